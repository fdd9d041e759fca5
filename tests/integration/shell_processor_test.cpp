// The processor's buses, sample sizes, context requirements and activation.

#include "pluginfixture.h"

#include "host/audiobuffers.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Uses the shared PluginTest fixture unchanged; each test gets a fresh `instance`.
class ShellProcessor : public bw3test::PluginTest
{};

// One bus request with its expected result. Input and output names are expected separately, but
// the channel count is shared because both buses must always match.
struct BusCase
{
	SpeakerArrangement input;
	SpeakerArrangement output;
	tresult result;
	const char* inputName;
	const char* outputName;
	int32 channels;
};

TEST_F (ShellProcessor, StartsWithStereoBuses)
{
	EXPECT_EQ (instance->busName (kInput), "Stereo In");
	EXPECT_EQ (instance->busName (kOutput), "Stereo Out");
	EXPECT_EQ (instance->channelCount (kInput), 2);
	EXPECT_EQ (instance->channelCount (kOutput), 2);
}

TEST_F (ShellProcessor, NegotiatesMonoOrStereoAndKeepsStereoOtherwise)
{
	// Cases run in order on one instance, so each starts from the previous outcome. A refused
	// request does not keep the prior mono layout: after row 1 sets mono, row 2's refusal leaves
	// stereo.
	const BusCase cases[] = {
	    {SpeakerArr::kMono, SpeakerArr::kMono, kResultOk, "Mono In", "Mono Out", 1},
	    {SpeakerArr::kMono, SpeakerArr::kStereo, kResultFalse, "Stereo In", "Stereo Out", 2},
	    {SpeakerArr::kStereo, SpeakerArr::kStereo, kResultOk, "Stereo In", "Stereo Out", 2},
	    {SpeakerArr::kMono, SpeakerArr::kMono, kResultOk, "Mono In", "Mono Out", 1},
	    {SpeakerArr::k51, SpeakerArr::k51, kResultFalse, "Stereo In", "Stereo Out", 2},
	    {SpeakerArr::kStereo, SpeakerArr::kMono, kResultFalse, "Stereo In", "Stereo Out", 2},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ (instance->setBusArrangements (c.input, c.output), c.result);
		EXPECT_EQ (instance->busName (kInput), c.inputName);
		EXPECT_EQ (instance->busName (kOutput), c.outputName);
		EXPECT_EQ (instance->channelCount (kInput), c.channels);
		EXPECT_EQ (instance->channelCount (kOutput), c.channels);
	}
}

TEST_F (ShellProcessor, RefusesOtherBusCounts)
{
	SpeakerArrangement stereo[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
	// Two inputs with one output, and one input with no output, are both refused; the input bus
	// stays stereo.
	EXPECT_EQ (instance->processor ()->setBusArrangements (stereo, 2, stereo, 1), kResultFalse);
	EXPECT_EQ (instance->processor ()->setBusArrangements (stereo, 1, stereo, 0), kResultFalse);
	EXPECT_EQ (instance->busName (kInput), "Stereo In");
}

TEST_F (ShellProcessor, ProcessesThirtyTwoAndSixtyFourBitSamplesOnly)
{
	EXPECT_EQ (instance->processor ()->canProcessSampleSize (kSample32), kResultTrue);
	EXPECT_EQ (instance->processor ()->canProcessSampleSize (kSample64), kResultTrue);
	// Only the two SDK sample sizes are accepted; an unknown value and a negative one are refused.
	EXPECT_EQ (instance->processor ()->canProcessSampleSize (2), kResultFalse);
	EXPECT_EQ (instance->processor ()->canProcessSampleSize (-1), kResultFalse);
}

TEST_F (ShellProcessor, RefusesSampleRatesThatAreNoAudioRateAndKeepsTheLast)
{
	// NaN, both infinities, zero, a negative rate and an absurdly large rate are each refused.
	for (const double rate : {std::nan (""), HUGE_VAL, -HUGE_VAL, 0.0, -44100.0, 1e300})
	{
		ProcessSetup setup {kRealtime, kSample32, 512, rate};
		EXPECT_EQ (instance->processor ()->setupProcessing (setup), kResultFalse) << rate;
	}
	// After all the refusals, a normal 48 kHz setup still starts and a full 512-sample block
	// processes.
	bw3host::ProcessingSetup setup;
	setup.sampleRate = 48000;
	ASSERT_EQ (instance->start (setup), kResultOk);
	bw3host::AudioBuffers<float> buffers (2, 2, 512);
	EXPECT_EQ (instance->process (buffers, 512), kResultOk);
}

TEST_F (ShellProcessor, RequestsEveryProcessContextItem)
{
	FUnknownPtr<IProcessContextRequirements> requirements (instance->processor ());
	ASSERT_TRUE (requirements);
	// 0x7FF sets bits 0 to 10, so every one of these requirement bits must be requested.
	EXPECT_EQ (requirements->getProcessContextRequirements (), 0x7FFu);
}

// The same input gives the same output at both sample sizes (to float precision), from a fresh
// activation each time.
template <typename Sample>
std::vector<double> processRamp (bw3host::PluginInstance& plugin, bool doublePrecision)
{
	// One block of 256 samples per channel, started with the chosen precision.
	constexpr int32 kBlock = 256;
	bw3host::ProcessingSetup setup;
	setup.doublePrecision = doublePrecision;
	setup.maxBlockSize = kBlock;
	// Calls `start` on the given plugin, so each call gets its own activation.
	EXPECT_EQ (plugin.start (setup), kResultOk);
	bw3host::AudioBuffers<Sample> buffers (2, 2, kBlock);
	for (int32 channel = 0; channel < 2; ++channel)
		for (int32 i = 0; i < kBlock; ++i)
			buffers.input (channel)[i] = static_cast<Sample> ((i % 64) / 64. - 0.5);
	EXPECT_EQ (plugin.process (buffers, kBlock), kResultOk);
	// Deactivates so the next `processRamp` call starts from a new activation, not from the
	// leftover engine state.
	EXPECT_EQ (plugin.setProcessing (false), kResultOk);
	EXPECT_EQ (plugin.setActive (false), kResultOk);
	std::vector<double> output;
	for (int32 channel = 0; channel < 2; ++channel)
		output.insert (output.end (), buffers.output (channel), buffers.output (channel) + kBlock);
	return output;
}

TEST_F (ShellProcessor, ProcessesBothSampleSizesAlike)
{
	const std::vector<double> single = processRamp<float> (*instance, false);
	const std::vector<double> twice = processRamp<double> (*instance, true);
	ASSERT_EQ (single.size (), twice.size ());
	double largest = 0.;
	for (size_t i = 0; i < single.size (); ++i)
	{
		// 1e-6 allows for float rounding in the 32-bit run.
		EXPECT_NEAR (single[i], twice[i], 1e-6) << i;
		largest = std::max (largest, std::abs (twice[i]));
	}
	// Guards against both runs being silent, which would also pass the comparison.
	EXPECT_GT (largest, 0.1) << "the input reaches the output";
}

} // namespace

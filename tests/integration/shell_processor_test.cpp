// The processor's buses, sample sizes, context requirements and activation.

#include "pluginfixture.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

class ShellProcessor : public bw3test::PluginTest
{
};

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
	EXPECT_EQ (instance->processor ()->setBusArrangements (stereo, 2, stereo, 1), kResultFalse);
	EXPECT_EQ (instance->processor ()->setBusArrangements (stereo, 1, stereo, 0), kResultFalse);
	EXPECT_EQ (instance->busName (kInput), "Stereo In");
}

TEST_F (ShellProcessor, ProcessesThirtyTwoAndSixtyFourBitSamplesOnly)
{
	EXPECT_EQ (instance->processor ()->canProcessSampleSize (kSample32), kResultTrue);
	EXPECT_EQ (instance->processor ()->canProcessSampleSize (kSample64), kResultTrue);
	EXPECT_EQ (instance->processor ()->canProcessSampleSize (2), kResultFalse);
	EXPECT_EQ (instance->processor ()->canProcessSampleSize (-1), kResultFalse);
}

TEST_F (ShellProcessor, RequestsEveryProcessContextItem)
{
	FUnknownPtr<IProcessContextRequirements> requirements (instance->processor ());
	ASSERT_TRUE (requirements);
	EXPECT_EQ (requirements->getProcessContextRequirements (), 0x7FFu);
}

TEST_F (ShellProcessor, ActivatesAtBothSampleSizes)
{
	for (bool doublePrecision : {false, true})
	{
		bw3host::ProcessingSetup setup;
		setup.doublePrecision = doublePrecision;
		ASSERT_EQ (instance->setupProcessing (setup), kResultOk);
		ASSERT_EQ (instance->setActive (true), kResultOk);
		ASSERT_EQ (instance->setActive (false), kResultOk);
	}
}

} // namespace

// One automation played through both entries of the bundle: the VST 3 instance gets each block
// whole with its points at their sample offsets; the VST 2 effect gets the blocks cut at the points,
// each value set right before the piece it starts, as a VST 2 host that splits its blocks does.
// The two outputs must agree sample for sample.

#include "enginefixture.h"
#include "host/vst2effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::kBeat;

struct Point
{
	int64_t sample;
	ParamID id;
	double value;
};

// The Ardour session's Bypass step at 95,525 (block 186 of 512 starts at 95,232) among runs of
// points on several ids, some sharing a sample. Values that a float holds exactly, as VST 2 carries
// them.
const std::vector<Point> kAutomation = {
    {0, kLoopSize, 3.0f / 11},
    {0, kLoopSize + 1, 5.0f / 11},
    {0, kLoopFxOn, 1},
    {0, kLoopFxType, 0.8f},
    {30123, kLoopOn, 1},
    {50186, kLoopFxParam, 0.125},
    {50376, kLoopFxParam, 0.5},
    {50376, kLoopDryWet, 0.5},
    {50487, kLoopFxParam, 0.875},
    {50487, kLoopPitch, 0.625},
    {50626, kLoopDryWet, 0.75},
    {60493, kLoopOn + 1, 1},
    {70005, kLoopFxOn + 1, 1},
    {70005, kLoopFxType + 1, 0.2f},
    {70300, kLoopReverse + 1, 1},
    {70301, kLoopPitch + 1, 0.375},
    {95525, kBypass, 1},
    {97000, kBypass, 0},
    {97001, kLoopFxType + 1, 0.6f},
    {97002, kLoopFxType + 1, 0.4f},
    {97003, kLoopFxType + 1, 1},
    {110111, kLoopOn + 1, 0},
    {117036, kLoopOn + 1, 1}, // after the end of a host cycle of beats 2 to 5.3, in the same block: waits for the beat
    {120222, kLoopOn, 0},
};
constexpr int64_t kBypassAt = 95525;
constexpr int64_t kLength = 140000;

class Vst2Automation : public bw3test::EngineTest
{
protected:
	void SetUp () override
	{
		EngineTest::SetUp ();
		input = [] (int64_t n) {
			const auto value = static_cast<float> (0.5 * std::sin (0.031 * n) + 0.25 * std::sin (0.0017 * n));
			return bw3test::Frame {value, -0.5f * value};
		};
		startEngine ();
	}

	// Both entries from the same start, with or without a host cycle.
	void playBoth (bool cycle)
	{
		restart ();
		transport ().setPlaying (true);
		transport ().setCycle (cycle, 2, 5.3);
		const bw3host::Transport start = transport ();
		playVst3 ();
		playVst2 (start);
	}

	// The VST 3 instance, block by block, each block's points at their offsets.
	void playVst3 ()
	{
		while (processed () < kLength)
		{
			const int64_t start = processed ();
			for (const Point& point : kAutomation)
			{
				if (point.sample >= start && point.sample < start + options.blockSize)
				{
					ASSERT_TRUE (instance->inputChanges ().add (
					    point.id, static_cast<Steinberg::int32> (point.sample - start), point.value));
				}
			}
			run (options.blockSize);
		}
	}

	// The VST 2 effect, the same blocks cut where a point falls.
	void playVst2 (const bw3host::Transport& transportAtStart)
	{
		std::string error;
		module2 = bw3host::Vst2Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (module2) << error;
		auto effect = bw3host::Vst2Effect::create (module2, error);
		ASSERT_TRUE (effect) << error;
		ASSERT_TRUE (effect->resume (options.sampleRate, options.blockSize));
		effect->transport () = transportAtStart;
		vst2Left.clear ();
		vst2Right.clear ();
		bw3host::AudioBuffers<float> buffers (2, 2, options.blockSize);
		for (int64_t start = 0; start < kLength;)
		{
			int64_t end = (start / options.blockSize + 1) * options.blockSize;
			for (const Point& point : kAutomation)
			{
				if (point.sample == start)
					effect->setParameter (static_cast<std::int32_t> (point.id), static_cast<float> (point.value));
				if (point.sample > start)
					end = std::min (end, point.sample);
			}
			const auto length = static_cast<std::int32_t> (end - start);
			for (std::int32_t i = 0; i < length; ++i)
			{
				const bw3test::Frame frame = input (start + i);
				buffers.input (0)[i] = frame.left;
				buffers.input (1)[i] = frame.right;
			}
			effect->process (buffers.inputPointers (), buffers.outputPointers (), length);
			vst2Left.insert (vst2Left.end (), buffers.output (0), buffers.output (0) + length);
			vst2Right.insert (vst2Right.end (), buffers.output (1), buffers.output (1) + length);
			start = end;
		}
	}

	std::shared_ptr<bw3host::Vst2Module> module2;
	std::vector<float> vst2Left;
	std::vector<float> vst2Right;
};

TEST_F (Vst2Automation, PointsInsideBlocksSoundAsTheBlocksSplitAtThem)
{
	for (const bool cycle : {false, true})
	{
		SCOPED_TRACE (cycle ? "host cycle" : "no cycle");
		playBoth (cycle);
		ASSERT_EQ (vst2Left.size (), outLeft.size ());
		for (size_t t = 0; t < outLeft.size (); ++t)
		{
			ASSERT_TRUE (vst2Left[t] == outLeft[t] && vst2Right[t] == outRight[t])
			    << "sample " << t << ": VST 2 (" << vst2Left[t] << ", " << vst2Right[t] << "), VST 3 (" << outLeft[t]
			    << ", " << outRight[t] << ")";
		}
		// The scene loops, and the bypass step lands on its sample, not at its block's start.
		EXPECT_FALSE (passesThrough (kBypassAt - 1, kBypassAt));
		EXPECT_TRUE (passesThrough (kBypassAt, 97000));
		EXPECT_FALSE (passesThrough (97000, 97000 + kBeat));
	}
}

} // namespace

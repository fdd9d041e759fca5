// processReplacing and processDoubleReplacing never allocate, in any state of the engine and with
// the host changing parameters on the audio thread between blocks.

#include "allocationcounter.h"
#include "vst2fixture.h"

#include "paramids.h"

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::Vst2Test;

constexpr std::int32_t kBeat = 22050;

class Vst2Allocation : public Vst2Test
{
protected:
	template <typename Sample>
	long allocationsDuring (std::int32_t samples, std::int32_t blockSize, bw3host::AudioBuffers<Sample>& buffers)
	{
		// The counter only grows, so the difference between readings is what happened in between.
		const long before = bw3test::allocationsInScopes ();
		// Steps by whole blocks and may run past samples: 4096 samples in blocks of 333 make 13
		// blocks, 4329 samples.
		for (std::int32_t done = 0; done < samples; done += blockSize)
		{
			for (std::int32_t i = 0; i < blockSize; ++i)
			{
				buffers.input (0)[i] = static_cast<Sample> ((done + i) % 100) / 100;
				buffers.input (1)[i] = -buffers.input (0)[i];
			}
			// The scope covers only the process call, so filling the input ramp is not counted.
			bw3test::AllocationScope scope;
			effect->process (buffers.inputPointers (), buffers.outputPointers (), blockSize);
		}
		return bw3test::allocationsInScopes () - before;
	}

	// Parameter changes as a host's automation makes them: on the audio thread, between blocks.
	long setParameter (std::int32_t index, float value)
	{
		const long before = bw3test::allocationsInScopes ();
		{
			bw3test::AllocationScope scope;
			effect->setParameter (index, value);
			// Every parameter change also sends effSetBypass, turned on only for kBypass above
			// 0.5, so the dispatch path is counted too.
			effect->dispatch (vst2::effSetBypass, 0, index == kBypass && value > 0.5f);
		}
		return bw3test::allocationsInScopes () - before;
	}

	template <typename Sample>
	void runEveryState (std::int32_t blockSize)
	{
		bw3host::AudioBuffers<Sample> buffers (2, 2, blockSize);
		EXPECT_EQ (allocationsDuring (4096, blockSize, buffers), 0) << "stopped";
		effect->transport ().setPlaying (true);
		EXPECT_EQ (allocationsDuring (kBeat * 5, blockSize, buffers), 0) << "playing, recording";
		EXPECT_EQ (setParameter (kLoopOn, 1.f), 0);
		EXPECT_EQ (allocationsDuring (kBeat * 2, blockSize, buffers), 0) << "capture and looping";
		for (int effectType = 0; effectType < 6; ++effectType)
		{
			// effectType / 5 gives 0, 0.2, 0.4, 0.6, 0.8 and 1.0 for the six types.
			EXPECT_EQ (setParameter (kLoopFxOn, 1.f) + setParameter (kLoopFxType, effectType / 5.f), 0);
			EXPECT_EQ (allocationsDuring (kBeat, blockSize, buffers), 0) << "effect " << effectType;
		}
		// Offsetting by 1 addresses the next slot's loop and reverse parameters.
		EXPECT_EQ (setParameter (kLoopOn + 1, 1.f) + setParameter (kLoopReverse + 1, 1.f), 0);
		EXPECT_EQ (allocationsDuring (kBeat * 2, blockSize, buffers), 0) << "slot change, reverse";
		effect->transport ().locate (7.3);
		effect->transport ().setCycle (true, 0, 2);
		EXPECT_EQ (allocationsDuring (kBeat * 3, blockSize, buffers), 0) << "jump, cycle";
		EXPECT_EQ (setParameter (kBypass, 1.f), 0);
		EXPECT_EQ (allocationsDuring (4096, blockSize, buffers), 0) << "bypass";
		effect->transport ().setPlaying (false);
		EXPECT_EQ (allocationsDuring (4096, blockSize, buffers), 0) << "stop";
	}
};

TEST_F (Vst2Allocation, ProcessReplacingAllocatesNothing)
{
	ASSERT_TRUE (effect->resume (44100, 512));
	runEveryState<float> (512);
}

TEST_F (Vst2Allocation, ProcessDoubleReplacingAllocatesNothing)
{
	ASSERT_TRUE (effect->resume (44100, 333, true));
	runEveryState<double> (333);
}

TEST_F (Vst2Allocation, LongerBlocksThanAnnouncedAreSplitWithoutAllocating)
{
	// Announces 128 samples but then processes blocks of 1000.
	ASSERT_TRUE (effect->resume (44100, 128));
	bw3host::AudioBuffers<float> buffers (2, 2, 1000);
	effect->transport ().setPlaying (true);
	EXPECT_EQ (allocationsDuring (kBeat * 3, 1000, buffers), 0);
}

TEST_F (Vst2Allocation, TheCounterSeesThePlugInsAllocations)
{
	const long before = bw3test::allocationsInScopes ();
	{
		bw3test::AllocationScope scope;
		// A positive count here shows the counter sees the plug-in's allocations at all, so the
		// zeros above mean something.
		ASSERT_TRUE (effect->resume (44100, 512)); // activation allocates the buffers
	}
	EXPECT_GT (bw3test::allocationsInScopes () - before, 0);
}

} // namespace

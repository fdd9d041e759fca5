// The host's transport as the loop engine follows it: start, stop, jumps, cycles, count-in, bypass.

#include "enginefixture.h"

#include "host/message.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineTest;
using bw3test::kBar;
using bw3test::kBeat;
using bw3test::kSwitchAt;

class EngineTransport : public EngineTest
{
protected:
	void SetUp () override
	{
		EngineTest::SetUp ();
		startEngine ();
	}

	// Slot 1 ("1 bar") switched on at kSwitchAt while playing; returns the capture beat.
	int64_t loopOneBar ()
	{
		transport ().setPlaying (true);
		runTo (kSwitchAt);
		switchLoop (0, true);
		runTo (kSwitchAt + kBeat);
		return nextMultiple (kSwitchAt, kBeat);
	}
};

TEST_F (EngineTransport, HostCycleWrapKeepsTheLoopRunning)
{
	const double cycleEnd = 15; // beats; not a whole number of bars
	transport ().setCycle (true, 0, cycleEnd);
	const int64_t capture = loopOneBar ();
	const auto wrap = static_cast<int64_t> (cycleEnd * kBeat);
	runTo (wrap + 40000);
	ASSERT_LT (transport ().positionBeats (), cycleEnd / 2) << "the host wrapped";
	EXPECT_TRUE (playsLoop ({capture, capture - kBar, 0, kBar}, wrap + 40000 - capture));
}

struct JumpCase
{
	const char* name;
	double tempo;
	bool resynchronises;
};

TEST_F (EngineTransport, TimelineClickResynchronisesButNotWithATempoChange)
{
	const double target = 1.25; // beats
	for (const JumpCase c : {JumpCase {"click", 120, true}, JumpCase {"click with new tempo", 140, false}})
	{
		SCOPED_TRACE (c.name);
		restart ();
		const int64_t capture = loopOneBar ();
		const int64_t jump = capture + 30000;
		runTo (jump);
		transport ().setTempo (c.tempo);
		transport ().locate (target);
		run (20000);
		EXPECT_TRUE (playsLoop ({capture, capture - kBar, 0, kBar}, jump - capture));
		if (c.resynchronises)
		{
			// The loop continues at fmod(rate × position, length), faded in from the last output.
			const double position = std::fmod (target * kBeat, static_cast<double> (kBar));
			EXPECT_EQ (outLeft[jump], outLeft[jump - 1]);
			EXPECT_TRUE (playsLoop ({jump, capture - kBar, position, kBar}, 20000));
		}
		else
			EXPECT_TRUE (playsLoop ({capture, capture - kBar, 0, kBar}, jump + 20000 - capture));
	}
}

TEST_F (EngineTransport, StopFadesFromTheLoopToTheInputAndTheScopeShowsSilence)
{
	input = [] (int64_t n) {
		// Level 0.5 (scope byte 63) with a little ramp so the loop differs from the input.
		const float value = 0.25f + static_cast<float> (n % 1000) / 4000.f;
		return bw3test::Frame {value, value};
	};
	const int64_t capture = loopOneBar ();
	runTo (capture + 30000);
	runLoop.advance (10);
	const auto* playing =
	    instance->messages ().last (bw3host::Direction::kProcessorToController, "BinaryMessage", "AudioData");
	ASSERT_TRUE (playing);
	const bw3host::Bytes* playingBytes = playing->binary ("AudioData");
	ASSERT_TRUE (playingBytes && !playingBytes->empty ());
	EXPECT_TRUE (std::any_of (playingBytes->begin (), playingBytes->end (), [] (uint8_t b) { return b != 0; }));

	const int64_t stop = processed ();
	const float last = outLeft[stop - 1];
	transport ().setPlaying (false);
	run (2048);
	// The fade-out buffer is a straight ramp from the last output; the input fades in along √.
	for (int64_t k = 0; k < fadeLength (); k += 20)
	{
		const double gain = std::sqrt (static_cast<double> (k) / fadeLength ());
		const double ramp = last - k * (static_cast<double> (last) / fadeLength ());
		EXPECT_NEAR (outLeft[stop + k], ramp * (1 - gain) + input (stop + k).left * gain, 1e-4) << k;
	}
	EXPECT_TRUE (passesThrough (stop + fadeLength (), processed ()));

	instance->messages ().clear ();
	runLoop.advance (10);
	const auto* stopped =
	    instance->messages ().last (bw3host::Direction::kProcessorToController, "BinaryMessage", "AudioData");
	ASSERT_TRUE (stopped);
	const bw3host::Bytes* stoppedBytes = stopped->binary ("AudioData");
	ASSERT_TRUE (stoppedBytes);
	EXPECT_EQ (stoppedBytes->size (), 2048u);
	EXPECT_TRUE (std::all_of (stoppedBytes->begin (), stoppedBytes->end (), [] (uint8_t b) { return b == 0; }));
}

struct HoldCase
{
	const char* name;
	enum
	{
		kBypass,
		kCountIn,
		kNoContext
	} hold;
};

TEST_F (EngineTransport, PassesThroughUntilTheTransportIsSeenThenLoopsTheLiveInput)
{
	for (const HoldCase c : {HoldCase {"bypass", HoldCase::kBypass}, HoldCase {"count-in", HoldCase::kCountIn},
	                         HoldCase {"no context", HoldCase::kNoContext}})
	{
		SCOPED_TRACE (c.name);
		restart ();
		transport ().setPlaying (true);
		switchLoop (0, true);
		if (c.hold == HoldCase::kBypass)
			setParam (kBypass, 0.3); // any value but 0
		if (c.hold == HoldCase::kCountIn)
			transport ().locate (-2);
		transport ().setContextEnabled (c.hold != HoldCase::kNoContext);
		if (c.hold == HoldCase::kCountIn)
		{
			while (transport ().positionBeats () < 0)
				processBlock (512);
		}
		else
			runTo (kSwitchAt);
		const int64_t start = processed ();
		setParam (kBypass, 0);
		transport ().setContextEnabled (true);
		run (2 * kBar + 10000);

		EXPECT_TRUE (passesThrough (0, start));
		// The transport start with a slot on plays the live input through the loop from position 0,
		// and repeats it after one loop length.
		EXPECT_TRUE (playsLoop ({start, start, 0, kBar}, 2 * kBar + 10000));
	}
}

TEST_F (EngineTransport, BypassRecordsNothing)
{
	transport ().setPlaying (true);
	setParam (kBypass, 1);
	runTo (kSwitchAt);
	setParam (kBypass, 0);
	run (512); // a slot switched on with the transport start would loop the live input instead
	switchLoop (0, true);
	run (2 * kBar);
	const int64_t capture = nextMultiple (kSwitchAt + 512, kBeat);
	// The captured bar reaches back before the bypass ended: that part of the ring is still empty.
	const int64_t recorded = kBar - (capture - kSwitchAt);
	for (int64_t k = fadeLength (); k < recorded; ++k)
		ASSERT_EQ (outLeft[capture + k], 0.f) << k;
	EXPECT_TRUE (delayed (capture + recorded, capture + kBar, kBar));
}

} // namespace

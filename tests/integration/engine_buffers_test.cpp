// The record ring and loop buffer live from the first activation to terminate: switching the
// component off and on keeps what was recorded, also at another sample rate, terminate gives fresh
// zeroed buffers. Down to 20 bpm, the slowest tempo they are made for, a bar captured and the input
// recorded after the capture play in full.

#include "enginefixture.h"

#include "pluginterfaces/vst/ivstcomponent.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace {

using namespace Steinberg;
using bw3test::counterInput;
using bw3test::Frame;

// 20 bpm at 48 kHz.
constexpr double kSlowTempo = 20;
constexpr double kSlowRate = 48000;
constexpr int64_t kSlowBeat = 144000;
constexpr int64_t kSlowBar = 4 * kSlowBeat;
// More than the buffers hold at 48 kHz (a bar at 20 bpm and a little more): the captures below
// read across the ring's end.
constexpr int64_t kPastTheRingEnd = 1250000;

class EngineBuffers : public bw3test::EngineTest
{
protected:
	// Records two bars of counter input, then stops the transport.
	void recordTwoBars ()
	{
		startEngine ();
		input = bw3test::counterInput;
		transport ().setPlaying (true);
		run (static_cast<int64_t> (8 * samplesPerBeat ()));
		transport ().setPlaying (false);
		run (options.blockSize);
	}

	// Plays silence and switches loop 1 ("1 bar") on once the transport runs: the capture at the
	// next beat takes the last bar of the ring, mostly what was recorded before. Returns the
	// loudest output sample.
	float loudestLoopSample ()
	{
		const int64_t start = processed ();
		input = [] (int64_t) { return bw3test::Frame {0.f, 0.f}; };
		transport ().setPlaying (true);
		run (options.blockSize);
		switchLoop (0, true);
		run (static_cast<int64_t> (6 * samplesPerBeat ()));
		float loudest = 0;
		for (int64_t t = start; t < processed (); ++t)
			loudest = std::max (loudest, std::fabs (outLeft[t]));
		return loudest;
	}

	void deactivate ()
	{
		instance->setProcessing (false);
		ASSERT_EQ (instance->setActive (false), kResultOk);
	}

	static bw3test::EngineOptions at (double sampleRate, double tempo = 120)
	{
		bw3test::EngineOptions engineOptions;
		engineOptions.sampleRate = sampleRate;
		engineOptions.tempo = tempo;
		return engineOptions;
	}
	// Activates the instance and starts the transport.
	void playAt (double sampleRate, double tempo = 120)
	{
		startEngine (at (sampleRate, tempo));
		transport ().setPlaying (true);
	}

	// Counter input up to `recorded`, silence after it.
	static std::function<Frame (int64_t)> counterUpTo (int64_t recorded)
	{
		return [recorded] (int64_t n) { return n < recorded ? counterInput (n) : Frame {0.f, 0.f}; };
	}
};

TEST_F (EngineBuffers, ActivatingAgainKeepsTheRecording)
{
	recordTwoBars ();
	deactivate ();
	ASSERT_EQ (instance->start ({options.sampleRate, options.blockSize, false}), kResultOk);
	EXPECT_GE (loudestLoopSample (), 1.f) << "the loop plays recorded counter samples";
}

TEST_F (EngineBuffers, TerminateFreesThemAndTheNextActivationStartsSilent)
{
	recordTwoBars ();
	deactivate ();
	Vst::IComponent* component = instance->component ();
	ASSERT_EQ (component->terminate (), kResultOk);
	ASSERT_EQ (component->initialize (&instance->hostContext ()), kResultOk);
	ASSERT_EQ (instance->start ({options.sampleRate, options.blockSize, false}), kResultOk);
	EXPECT_EQ (loudestLoopSample (), 0.f);
}

struct RateChange
{
	double before;
	double after;
};

std::string rateChangeName (const ::testing::TestParamInfo<RateChange>& info)
{
	return "From" + std::to_string (std::lround (info.param.before)) + "To" +
	       std::to_string (std::lround (info.param.after));
}

void PrintTo (const RateChange& c, std::ostream* os) { *os << c.before << " Hz, then " << c.after << " Hz"; }

class EngineBuffersAtAnotherRate
: public EngineBuffers
, public ::testing::WithParamInterface<RateChange>
{};

TEST_P (EngineBuffersAtAnotherRate, ActivationKeepsTheNewestRecording)
{
	playAt (GetParam ().before);
	const auto recorded = static_cast<int64_t> (12 * samplesPerBeat ());
	input = counterUpTo (recorded);
	run (recorded);
	transport ().setPlaying (false);
	run (options.blockSize); // not recorded
	deactivate ();

	playAt (GetParam ().after);
	transport ().locate (0);
	run (options.blockSize);
	const int64_t switchAt = processed ();
	switchLoop (0, true);
	const auto beat = static_cast<int64_t> (samplesPerBeat ());
	run (3 * 4 * beat);
	const int64_t capture = nextMultiple (switchAt, beat);
	// The bar before the capture, the stopped block left out: the end of the first recording, then
	// the silence played since.
	EXPECT_TRUE (playsLoop ({capture, capture - 4 * beat - options.blockSize, 0, 4.0 * beat}, 2 * 4 * beat));
}

TEST_P (EngineBuffersAtAnotherRate, ACaptureStillBeingCopiedPlaysOn)
{
	playAt (GetParam ().before);
	const auto bar = static_cast<int64_t> (4 * samplesPerBeat ());
	// More than a bar recorded, between two beats.
	const int64_t switchAt = bar + bar / 8 + 1;
	runTo (switchAt);
	switchLoop (0, true);
	const int64_t capture = nextMultiple (switchAt, bar / 4);
	// The bar is copied into the loop buffer over the blocks after the capture.
	runTo (capture + 2 * options.blockSize);
	EXPECT_TRUE (playsLoop ({capture, capture - bar, 0, static_cast<double> (bar)}, processed () - capture));
	const int64_t reactivated = processed ();
	deactivate ();
	playAt (GetParam ().after);
	run (3 * bar);
	EXPECT_TRUE (playsLoop (
	    {reactivated, capture - bar, static_cast<double> (reactivated - capture), static_cast<double> (bar)}, 3 * bar));
}

INSTANTIATE_TEST_SUITE_P (Rates, EngineBuffersAtAnotherRate,
                          ::testing::Values (RateChange {44100, 96000}, RateChange {96000, 44100}), rateChangeName);

TEST_F (EngineBuffers, OneBarAtTheSlowestTempoAcrossTheRingsEnd)
{
	playAt (kSlowRate, kSlowTempo);
	runTo (kPastTheRingEnd);
	switchLoop (0, true);
	run (3 * kSlowBar);
	const int64_t capture = nextMultiple (kPastTheRingEnd, kSlowBeat);
	EXPECT_TRUE (passesThrough (0, capture));
	EXPECT_TRUE (playsLoop ({capture, capture - kSlowBar, 0, kSlowBar}, 2 * kSlowBar + 1000));
}

TEST_F (EngineBuffers, OneBarRightAfterATempoDropFrom240BpmToTheSlowest)
{
	playAt (kSlowRate, 240);
	// 108 beats at 240 bpm; from there a beat lasts 144 000 samples.
	const int64_t drop = 1296000;
	runTo (drop);
	transport ().setTempo (kSlowTempo);
	// A block at the new tempo first: the slot's "1 bar", chosen again, is then a bar at 20 bpm.
	setLoopSize (0, 3);
	run (options.blockSize);
	setLoopSize (0, 0);
	run (options.blockSize);
	switchLoop (0, true);
	run (3 * kSlowBar);
	const int64_t capture = drop + kSlowBeat;
	EXPECT_TRUE (passesThrough (0, capture));
	// Three quarters of the bar were recorded at 240 bpm.
	EXPECT_TRUE (playsLoop ({capture, capture - kSlowBar, 0, kSlowBar}, 2 * kSlowBar + 1000));
}

TEST_F (EngineBuffers, ABarChosenAfterABeatAtTheSlowestTempoPlaysTheInputRecordedAfterTheCapture)
{
	playAt (kSlowRate, kSlowTempo);
	runTo (kPastTheRingEnd);
	switchLoop (1, true); // "1/4 "
	const int64_t capture = nextMultiple (kPastTheRingEnd, kSlowBeat);
	const int64_t second = capture + 200000;
	runTo (second);
	switchLoop (0, true); // "1 bar"
	run (2 * kSlowBar);
	const int64_t beat = nextMultiple (second, kSlowBeat);
	EXPECT_TRUE (playsLoop ({capture, capture - kSlowBeat, 0, kSlowBeat}, second - capture));
	// Aligned to the bar position: loop index 288 000 on, the input that followed the capture.
	EXPECT_TRUE (
	    playsLoop ({beat, capture - kSlowBeat, static_cast<double> (beat - capture), kSlowBar}, kSlowBar + 1000));
}

} // namespace

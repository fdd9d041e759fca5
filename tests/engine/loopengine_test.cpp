// The loop engine driven directly with plain blocks: a counting input (input sample n has the
// value n), the transport playing from the song's start at 120 bpm and 48 kHz (a beat is 24 000
// samples), and parameter points at sample offsets. The output tells which input sample plays where.

#include "engine/loopengine.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace bw3;

constexpr double kSampleRate = 48000;
constexpr std::int64_t kBeat = 24000;
constexpr std::int32_t kBlock = 512;
// "1/4 " in the loop-size list: a loop of one beat.
constexpr double kOneBeat = 3.0 / 12.0;

// The length of the crossfades that cover a capture's start, a wrap or a switch (10 ms).
std::int32_t fadeSamples ()
{
	Crossfader2 fade;
	fade.setSamplerate (static_cast<int> (kSampleRate));
	return fade.getSize ();
}

class EngineRun
{
public:
	EngineRun ()
	: engine (std::make_unique<LoopEngine> ())
	{
		engine->prepare (kSampleRate, LoopBuffers::allocate (LoopBuffers::kMaxSamples));
	}

	// Runs `samples` samples in blocks of kBlock; the points belong to the first block.
	void run (std::int64_t samples, std::vector<ParameterPoint> points = {})
	{
		for (std::int64_t done = 0; done < samples;)
		{
			const auto length = static_cast<std::int32_t> (std::min<std::int64_t> (kBlock, samples - done));
			block (length, points);
			points.clear ();
			done += length;
		}
	}

	// `adjust` changes the block's transport before it runs.
	void block (std::int32_t length, const std::vector<ParameterPoint>& points, double tempo = 120,
	            void (*adjust) (TransportInfo&) = nullptr)
	{
		std::vector<float> left (static_cast<size_t> (length));
		std::vector<float> right (static_cast<size_t> (length));
		for (std::int32_t i = 0; i < length; ++i)
			left[static_cast<size_t> (i)] = right[static_cast<size_t> (i)] = static_cast<float> (position + i);
		float* channels[] = {left.data (), right.data ()};
		TransportInfo transport;
		transport.sampleRate = kSampleRate;
		transport.tempo = tempo;
		transport.state = TransportInfo::kPlaying | TransportInfo::kTempoValid | TransportInfo::kProjectTimeMusicValid;
		transport.projectTimeMusic = static_cast<double> (position) / kBeat;
		transport.projectTimeSamples = position;
		if (adjust)
			adjust (transport);
		EngineBlock plain;
		plain.numSamples = length;
		plain.input = {2, channels, nullptr};
		plain.output = {2, channels, nullptr};
		plain.transport = &transport;
		engine->process (plain, points.data (), points.data () + points.size ());
		output.insert (output.end (), left.begin (), left.end ());
		position += length;
	}

	float at (std::int64_t sample) const { return output[static_cast<size_t> (sample)]; }
	// The first sample from `from` on whose output is not the input.
	std::int64_t firstNotInput (std::int64_t from) const
	{
		for (std::int64_t n = from; n < static_cast<std::int64_t> (output.size ()); ++n)
		{
			if (at (n) != static_cast<float> (n))
				return n;
		}
		return -1;
	}
	// Whether a loop of one beat captured at `beat` plays, once its fade-in is over, the beat before.
	bool playsBeatBefore (std::int64_t beat) const
	{
		for (std::int64_t k = fadeSamples (); k < kBeat; ++k)
		{
			if (at (beat + k) != static_cast<float> (beat - kBeat + k))
				return false;
		}
		return true;
	}

	std::unique_ptr<LoopEngine> engine;
	std::int64_t position = 0;
	std::vector<float> output;
};

// A loop of one beat switched on at `switchAt` plays from the next beat on, where it starts with the
// beat before it (the capture's fade starting from the input); it then repeats those input samples
// once a beat.
TEST (LoopEngine, ACaptureStartsOnTheNextBeatWithTheBeatBeforeItAndRepeatsIt)
{
	EngineRun run;
	const std::int64_t switchAt = 30000;
	run.run (switchAt, {{0, kLoopSize, kOneBeat}});
	run.run (4 * kBeat - switchAt, {{0, kLoopOn, 1.0}});

	const std::int64_t captureStart = 2 * kBeat;
	EXPECT_EQ (run.firstNotInput (0), captureStart + 1);
	EXPECT_TRUE (run.playsBeatBefore (captureStart));
	const std::int32_t fade = fadeSamples ();
	for (std::int64_t k = fade; k < kBeat; ++k)
		ASSERT_EQ (run.at (captureStart + kBeat + k), static_cast<float> (captureStart - kBeat + k)) << k;
}

// A parameter point applies at its own sample: a switch up to a beat's sample catches that beat, one
// just after it waits for the next.
TEST (LoopEngine, AParameterPointAppliesAtItsSampleInsideTheBlock)
{
	struct Case
	{
		std::int32_t offset;
		std::int64_t captureStart;
	};
	const std::int64_t blockStart = 2 * kBeat - 100; // the beat is this block's sample 100
	for (const Case& c : {Case {99, 2 * kBeat}, Case {100, 2 * kBeat}, Case {101, 3 * kBeat}})
	{
		EngineRun run;
		run.run (blockStart, {{0, kLoopSize, kOneBeat}});
		run.run (4 * kBeat - blockStart, {{c.offset, kLoopOn, 1.0}});
		EXPECT_EQ (run.firstNotInput (0), c.captureStart + 1) << "offset " << c.offset;
		EXPECT_TRUE (run.playsBeatBefore (c.captureStart)) << "offset " << c.offset;
	}
}

// Bypass switched on inside a block while a loop plays: the loop up to the point's sample, the
// input from there on.
TEST (LoopEngine, BypassAtAnOffsetPassesTheInputFromThatSampleOn)
{
	EngineRun run;
	run.run (kBeat / 2, {{0, kLoopSize, kOneBeat}});
	run.run (2 * kBeat, {{0, kLoopOn, 1.0}}); // captured on beat 1, playing beat 0
	const std::int64_t blockStart = run.position;
	const std::int32_t offset = 200;
	run.run (kBlock, {{offset, kBypass, 1.0}});

	for (std::int64_t n = blockStart; n < blockStart + offset; ++n)
		ASSERT_EQ (run.at (n), static_cast<float> (n - 2 * kBeat)) << n;
	EXPECT_EQ (run.firstNotInput (blockStart + offset), -1);
}

// A transport whose values are out of range (a tempo that is no number, a position beyond any
// song) is repaired, not refused: the block runs, at the default tempo, with its points applied.
TEST (LoopEngine, ATransportOutOfRangeIsRepairedAndTheBlockRuns)
{
	EngineRun run;
	run.block (kBlock, {{0, kLoopSize, kOneBeat}}, std::numeric_limits<double>::quiet_NaN ());
	run.position = std::numeric_limits<std::int64_t>::max () / 2;
	run.block (kBlock, {{10, kBypass, 1.0}}, std::numeric_limits<double>::infinity ());
	EXPECT_EQ (run.output.size (), 2u * kBlock);
	for (std::int32_t n = 0; n < kBlock; ++n)
		ASSERT_EQ (run.at (n), static_cast<float> (n)) << n;
}

// A cycle that ends inside a block split at a point, at a tempo so near zero that the cycle spans
// more samples than any position holds: the block runs (under the sanitizers: without undefined
// arithmetic when its second piece is moved back to the cycle's start).
TEST (LoopEngine, ACycleEndingInsideABlockAtATempoNearZeroRunsTheBlock)
{
	EngineRun run;
	run.block (kBlock, {{10, kBypass, 1.0}}, 1e-300, [] (TransportInfo& transport) {
		transport.state |= TransportInfo::kCycleActive;
		transport.cycleStartMusic = -1e9;
		transport.cycleEndMusic = 1e-310; // passed within the first ten samples
	});
	ASSERT_EQ (run.output.size (), static_cast<size_t> (kBlock));
	for (std::int32_t n = 0; n < kBlock; ++n)
		ASSERT_EQ (run.at (n), static_cast<float> (n)) << n;
}

// At every rate the engine accepts, the buffers hold a bar at the slowest full tempo and the few
// frames read past it, up to the longest buffers, which the highest rates get; a rate that is not
// a number gets the longest too.
TEST (LoopEngine, BuffersHoldABarAtTheSlowestFullTempoUpToTheLongest)
{
	for (const double rate : {1000.0, 44100.0, 48000.0, 96000.0, 192000.0, 698965.0, 699009.0, 1.0e7})
	{
		SCOPED_TRACE (rate);
		const std::int32_t samples = LoopBuffers::samplesFor (rate);
		const double bar = 4 * 60 * rate / LoopBuffers::kSlowestFullTempo;
		EXPECT_LE (samples, LoopBuffers::kMaxSamples);
		if (samples < LoopBuffers::kMaxSamples)
			EXPECT_GE (samples, bar + 502) << "a bar and a grain's step past it";
		else
			EXPECT_GE (bar + 502, LoopBuffers::kMaxSamples);
	}
	EXPECT_EQ (LoopBuffers::samplesFor (std::numeric_limits<double>::quiet_NaN ()), LoopBuffers::kMaxSamples);
}

} // namespace

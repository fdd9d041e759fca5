// A playing loop through the combinations that the engine runs on paths of their own: forward and
// reverse, a host cycle, sequenced pitch and loop size, each effect, several block sizes and both
// sample types. Each case's output and oscilloscope bytes are summed up in one number (a hash of
// their bits) and compared with the number this engine gave before its sample loop was split into
// stretches; the output must also be the loop, not the input.

#include "engine/loopengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace bw3;

constexpr double kSampleRate = 44100;
constexpr std::int64_t kSamples = 12 * 44100;

constexpr int kGate = 0;
constexpr int kBitReducer = 1;
constexpr int kAutopan = 2;
constexpr int kHipass = 3;
constexpr int kPhaser = 4;
constexpr int kTimeExpand = 5;

// An effect's value in the FxType list.
double effectValue (int effect) { return (effect + 0.5) / kNumFxTypes; }

struct Case
{
	const char* name;
	double tempo;
	std::int32_t block;
	bool reverse;
	int effect; // -1: none
	bool cycle;
	bool sequencedPitch;
	bool sequencedSize;
	bool doublePrecision;
	double pitch;
	std::uint64_t expected;
};

// FNV-1a over the bytes of the values.
class Hash
{
public:
	template <typename Value>
	void add (const Value& value)
	{
		unsigned char bytes[sizeof (Value)];
		std::memcpy (bytes, &value, sizeof (Value));
		for (const unsigned char byte : bytes)
		{
			sum ^= byte;
			sum *= 1099511628211u;
		}
	}
	std::uint64_t value () const { return sum; }

private:
	std::uint64_t sum = 14695981039346656037u;
};

// The input: a tone with noise, and now and then a spike far beyond full scale (the oscilloscope's
// levels beyond its range).
float inputAt (std::int64_t n, int channel)
{
	if (n % 9973 == 0)
		return channel == 0 ? 1.0e8f : -3.0e9f;
	const auto noise = static_cast<float> ((n * 7919 + channel * 104729) % 2001 - 1000) / 4000.f;
	return 0.4f * std::sin (0.013f * static_cast<float> (n) + static_cast<float> (channel)) + noise;
}

class CaseRun
{
public:
	explicit CaseRun (const Case& settings)
	: c (settings)
	, engine (std::make_unique<LoopEngine> ())
	, samplesPerBeat (60.0 * kSampleRate / c.tempo)
	{
		engine->prepare (kSampleRate, LoopBuffers::allocate (LoopBuffers::kMaxSamples));
		for (const std::int32_t track : {kPitchTrack, kLoopSizeTrack, kParamTrack})
		{
			const bool on = track == kLoopSizeTrack ? c.sequencedSize : c.sequencedPitch;
			StepTrack& steps = engine->stepTrack (0, track);
			for (std::int32_t step = 0; step < kNumSteps; ++step)
				steps.setStepValue (step, track == kLoopSizeTrack ? 0.25 * (step % 3) : 0.1 + 0.05 * ((step * 7) % 16));
			steps.setEmpty (false);
			steps.setActive (on);
		}
	}

	std::uint64_t run ()
	{
		std::vector<ParameterPoint> points = {{0, kLoopSize, 0.0},
		                                      {0, kLoopReverse, c.reverse ? 1.0 : 0.0},
		                                      {0, kLoopFxOn, c.effect >= 0 ? 1.0 : 0.0},
		                                      {0, kLoopFxType, effectValue (c.effect >= 0 ? c.effect : 0)},
		                                      {0, kLoopFxParam, 0.6},
		                                      {0, kLoopDryWet, 0.8},
		                                      {0, kLoopPitch, c.pitch}};
		Hash hash;
		std::int64_t switched = -1;
		for (std::int64_t done = 0; done < kSamples;)
		{
			const auto length = static_cast<std::int32_t> (std::min<std::int64_t> (c.block, kSamples - done));
			const double beat = position / samplesPerBeat;
			// On after a bar and a half of input; later the loop's length, its direction and its
			// effect change, and the host jumps once.
			if (switched < 0 && beat >= 5.5)
			{
				points.push_back ({length / 2, kLoopOn, 1.0});
				switched = done;
			}
			if (done <= 7 * 44100 && 7 * 44100 < done + length)
				points.push_back ({0, kLoopSize, 0.25});
			if (done <= 9 * 44100 && 9 * 44100 < done + length)
			{
				points.push_back ({1, kLoopReverse, c.reverse ? 0.0 : 1.0});
				// TimeExpand's grains followed the loop all along, whichever effect played.
				points.push_back ({2, kLoopFxOn, 1.0});
				points.push_back ({2, kLoopFxType, effectValue (kTimeExpand)});
			}
			if (done <= 10 * 44100 && 10 * 44100 < done + length)
				position += 3 * samplesPerBeat + 17;
			block (length, points, hash);
			points.clear ();
			done += length;
		}
		return hash.value ();
	}

	bool playsTheLoop () const { return loopSamples > kSamples / 2; }

private:
	void block (std::int32_t length, const std::vector<ParameterPoint>& points, Hash& hash)
	{
		std::vector<float> left (static_cast<size_t> (length));
		std::vector<float> right (static_cast<size_t> (length));
		for (std::int32_t i = 0; i < length; ++i)
		{
			left[static_cast<size_t> (i)] = inputAt (position + i, 0);
			right[static_cast<size_t> (i)] = inputAt (position + i, 1);
		}
		std::vector<double> left64 (left.begin (), left.end ());
		std::vector<double> right64 (right.begin (), right.end ());
		float* channels32[] = {left.data (), right.data ()};
		double* channels64[] = {left64.data (), right64.data ()};
		const std::vector<float> input = left;

		TransportInfo transport;
		transport.sampleRate = kSampleRate;
		transport.tempo = c.tempo;
		transport.state = TransportInfo::kPlaying | TransportInfo::kTempoValid | TransportInfo::kProjectTimeMusicValid;
		transport.projectTimeMusic = position / samplesPerBeat;
		transport.projectTimeSamples = static_cast<std::int64_t> (position);
		if (c.cycle)
		{
			transport.state |= TransportInfo::kCycleActive;
			transport.cycleStartMusic = kCycleStart;
			transport.cycleEndMusic = kCycleEnd;
		}
		EngineBlock plain;
		plain.numSamples = length;
		plain.doublePrecision = c.doublePrecision;
		plain.input = {2, channels32, channels64};
		plain.output = {2, channels32, channels64};
		plain.transport = &transport;
		engine->process (plain, points.data (), points.data () + points.size ());

		for (std::int32_t i = 0; i < length; ++i)
		{
			const auto k = static_cast<size_t> (i);
			const float outLeft = c.doublePrecision ? static_cast<float> (left64[k]) : left[k];
			hash.add (c.doublePrecision ? left64[k] : static_cast<double> (left[k]));
			hash.add (c.doublePrecision ? right64[k] : static_cast<double> (right[k]));
			loopSamples += outLeft != input[k] ? 1 : 0;
		}
		std::vector<std::int8_t> scope (LoopEngine::kScopeRingSize);
		const std::int32_t bytes = engine->drainScope (scope.data ());
		for (std::int32_t i = 0; i < bytes; ++i)
			hash.add (scope[static_cast<size_t> (i)]);

		// The host's cycle: a block that reaches its end goes on from its start.
		position += length;
		if (c.cycle && position >= kCycleEnd * samplesPerBeat)
			position -= (kCycleEnd - kCycleStart) * samplesPerBeat;
	}

	static constexpr double kCycleStart = 4;
	static constexpr double kCycleEnd = 14;

	const Case& c;
	std::unique_ptr<LoopEngine> engine;
	const double samplesPerBeat;
	double position = 0;
	std::int64_t loopSamples = 0;
};

TEST (PlayingLoop, GivesTheNumbersItGaveBeforeItsLoopRanInStretches)
{
	const Case cases[] = {
	    {"plain", 120, 512, false, -1, false, false, false, false, 0.5, 5228216877140567373u},
	    {"reverse", 128, 512, true, -1, false, false, false, false, 0.5, 14747352711288765859u},
	    {"cycle", 128, 300, false, -1, true, false, false, false, 0.5, 7681252528329807639u},
	    {"reverse cycle sequenced pitch", 128, 512, true, kPhaser, true, true, false, false, 0.5,
	     10187199343093422150u},
	    {"sequenced pitch and size", 120, 1000, false, kTimeExpand, false, true, true, false, 0.5,
	     15363734509319529509u},
	    {"reverse sequenced size, 64 bit", 97, 512, true, kHipass, true, false, true, true, 0.5, 17227305272902312243u},
	    {"gate at a lower pitch", 128, 64, false, kGate, true, false, false, false, 0.3, 667414618331006203u},
	    {"bit reducer at double speed", 120, 512, false, kBitReducer, false, false, false, false, 1.0,
	     2909413588395603030u},
	    {"autopan reverse", 133, 4096, true, kAutopan, false, false, false, false, 0.5, 10430810438772915609u},
	    {"time expand reverse cycle", 128, 512, true, kTimeExpand, true, false, false, false, 0.7,
	     11821182836544906369u},
	    {"phaser, 64 bit", 128, 512, false, kPhaser, false, false, false, true, 0.5, 15862193955817515708u},
	};
	for (const Case& c : cases)
	{
		CaseRun run (c);
		EXPECT_EQ (run.run (), c.expected) << c.name;
		EXPECT_TRUE (run.playsTheLoop ()) << c.name;
	}
}

} // namespace

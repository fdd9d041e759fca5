// The six loop effects: Gate, Bit Reducer, Autopan, Hipass, Phaser and TimeExpand.

#include "engine/listindex.h"
#include "engine/loopengine.h"

#include <algorithm>
#include <cmath>

namespace bw3 {

namespace {
// Entries in the order of the effect list that fxTypeIndex chooses from; effectKind switches on
// these values, so the two orders must stay in step.
enum EffectType : std::int32_t
{
	kGate = 0,
	kBitReducer,
	kAutopan,
	kHipass,
	kPhaser,
	kTimeExpand
};

constexpr float kPhaserGain = 0.67f;
constexpr int kHighPassMode = 2;
} // namespace

//------------------------------------------------------------------------ Gate
void Gate::buildTable ()
{
	// At 44100 Hz and 10 ms this is 441 entries; a size truncated to zero leaves the table empty,
	// so the gain drops to 0 as soon as the open time is passed.
	const auto size = static_cast<std::int32_t> (sampleRate * decayMs / 1000);
	tableSize = size > 0 ? size : 0;
	table.assign (static_cast<size_t> (tableSize), 0.0);
	for (std::int32_t i = 0; i < tableSize; ++i)
		table[static_cast<size_t> (i)] = 1 - std::sqrt (static_cast<double> (i) / tableSize);
	prevValue = 1.0;
	prevThreshold = 0;
	fade.setSamplerate (sampleRate);
}

double Gate::process (float x, double pos, double loopLength, double samplesPerBeat)
{
	// Written so that a value that is not a number opens the gate for the shortest time.
	const double w = x > 0.1f ? x : 0.1f;
	// Loops longer than a beat stay open until their last beat; shorter ones close after w of them.
	const double openTime =
	    samplesPerBeat < loopLength ? w * samplesPerBeat + (loopLength - samplesPerBeat) : w * loopLength;
	double gain = 1;
	// Example: s 22050, L 88200 and x 0.5 give an open time of 11025 + 66150 = 77175; at pos
	// 77400, k is 225 and the gain 1 − √(225/441) ≈ 0.29, and from 441 samples past the open time
	// it is 0.
	if (!(openTime > pos))
	{
		const auto k = static_cast<std::int64_t> (pos - openTime);
		gain = k < tableSize ? table[static_cast<size_t> (k)] : 0;
	}
	// Only a jump from a new open time is faded, starting from the previous gain; steps along the
	// decay under an unchanged open time start no fade.
	if (openTime != prevThreshold && gain != prevValue)
	{
		fade.setFadeOutBuffer (static_cast<float> (prevValue), static_cast<float> (prevValue));
		fade.start ();
	}
	prevValue = gain;
	prevThreshold = openTime;
	if (fade.isFading ())
	{
		float left = static_cast<float> (gain);
		float right = left;
		fade.process (left, right);
		gain = left;
	}
	return gain;
}

//------------------------------------------------------------------------ Hipass targets
float hipassCutoffTarget (float x)
{
	// x 0 gives 0.1² = 0.01, x 0.5 gives 0.375² ≈ 0.14, and x 1 gives 0.75² ≈ 0.56.
	const float cutoff = std::clamp (x * 0.75f, 0.1f, 1.f);
	return cutoff * cutoff;
}

// x 0 gives 0.25, x 0.2 gives 0.57, x 0.5 gives 0.375 and x 1 gives 0, which hipass raises to its
// lower clamp of 0.1.
float hipassResonanceTarget (float x) { return x < 0.25f ? 8.f * x * x + 0.25f : 0.75f * (1.f - x); }

//------------------------------------------------------------------------ Processor side
double LoopEngine::setAutopanRate (double x) const
{
	// Returns a half period in samples: x 0.35 chooses entry 3, two thirds of a beat, and x 1 or
	// more chooses entry 9, a sixteenth of a beat.
	const std::int32_t k = entryWithin (10 * x, 9);
	const double spb = samplesPerBeat;
	double samples = 0;
	switch (k)
	{
		case 0: samples = 2 * spb; break;
		case 1: samples = (4 * spb) / 3; break;
		case 2: samples = spb; break;
		case 3: samples = (2 * spb) / 3; break;
		case 4: samples = 0.5 * spb; break;
		case 5: samples = spb / 3; break;
		case 6: samples = 0.25 * spb; break;
		case 7: samples = spb / 6; break;
		case 8: samples = 0.125 * spb; break;
		case 9: samples = 0.0625 * spb; break;
		default: break;
	}
	return samples;
}

void LoopEngine::autopan (float x, float& left, float& right, double panStep)
{
	// The sides change on the song position's grid of exact half periods.
	const double halfPeriod = std::max (setAutopanRate (x), 1.0);
	double counter = panCounter;
	double gain = panGain;
	if (halfPeriod <= counter)
	{
		panSide = !panSide;
		panGain = 1.0;
		// The remainder is kept, so swaps stay on the grid of half periods instead of drifting by
		// the overshoot.
		counter = std::fmod (counter, halfPeriod);
		gain = 1.0;
	}
	const auto fadeIn = static_cast<float> (gain);
	const auto fadeOut = static_cast<float> (1 - gain);
	// Right after a swap the gain is 1, so the fade-out side is silent; as the gain falls by
	// panStep per sample, the sound moves over to that side.
	if (panSide)
	{
		left *= fadeOut;
		right *= fadeIn;
	}
	else
	{
		right *= fadeOut;
		left *= fadeIn;
	}
	panGain = std::max (0.0, gain - panStep);
	panCounter = counter + 1;
}

void LoopEngine::hipass (float x, float& left, float& right)
{
	const float cutoff = cutoffSmoother.process (hipassCutoffTarget (x));
	const float resonance = std::clamp (resonanceSmoother.process (hipassResonanceTarget (x)), 0.1f, 1.f);
	left = hipassLeft.work (left, cutoff, resonance, kHighPassMode);
	right = hipassRight.work (right, cutoff, resonance, kHighPassMode);
}

// A null slot or one with its effect off gets no effect; Autopan on a mono block and an unknown
// type index only mix.
EffectKind LoopEngine::effectKind (const Loop* slot, bool stereo)
{
	if (!slot || !slot->fxOn)
		return EffectKind::kOff;
	switch (slot->fxType)
	{
		case kGate: return EffectKind::kGate;
		case kBitReducer: return EffectKind::kBitReducer;
		case kAutopan: return stereo ? EffectKind::kAutopan : EffectKind::kMixOnly;
		case kHipass: return EffectKind::kHipass;
		case kPhaser: return EffectKind::kPhaser;
		case kTimeExpand: return EffectKind::kTimeExpand;
		default: return EffectKind::kMixOnly;
	}
}

void LoopEngine::applyGate (float x, double position, float& left, float& right)
{
	const auto gain = static_cast<float> (gate.process (x, position, loopLength, samplesPerBeat));
	left *= gain;
	right *= gain;
}

template <typename Frames>
void LoopEngine::bitReduce (float x, double position, float& left, float& right, const Frames& frames)
{
	// The frame held from earlier is output first and the hold moves afterwards, so a new hold is
	// heard from the next sample on.
	const std::int32_t held = bufferIndex (holdIndex);
	frames.read (held, left, right);
	// x 0.5 gives a step of 11 frames; a step of at least 1 keeps the modulo defined, also when x
	// is not a number.
	const std::int32_t step = std::max (entryWithin (x * 20 + 1, 21), 1);
	const std::int32_t index = bufferIndex (position);
	if (index % step == 0)
		holdIndex = index;
}

template <typename Frames>
void LoopEngine::timeExpand (float& left, float& right, const EffectContext& block, const Frames& frames)
{
	const std::int32_t position = bufferIndex (stretchPos);
	const auto env = static_cast<float> (block.env);
	frames.read (position, left, right);
	left *= env;
	right *= env;
}

template void LoopEngine::bitReduce (float, double, float&, float&, const LoopFrameReader<false>&);
template void LoopEngine::bitReduce (float, double, float&, float&, const LoopFrameReader<true>&);
template void LoopEngine::timeExpand (float&, float&, const EffectContext&, const LoopFrameReader<false>&);
template void LoopEngine::timeExpand (float&, float&, const EffectContext&, const LoopFrameReader<true>&);

void LoopEngine::applyPhaser (float x, float* left, float* right, std::int32_t count)
{
	phaser.process (x, left, right, count);
	for (std::int32_t k = 0; k < count; ++k)
	{
		left[k] *= kPhaserGain;
		right[k] *= kPhaserGain;
	}
}

} // namespace bw3

#pragma once
// What the processor state holds (StateImage), and the one place that knows the order of its
// fields (visitStateStream). Reading, writing and applying a restore all walk that order.

#include "paramids.h"

#include <cstddef>
#include <cstdint>

namespace bw3 {

constexpr std::uint64_t kStateVersion = 3;

// The nine floats of a slot, in stream order.
enum class SlotField : std::int32_t
{
	kOn,
	kSize,
	kPitch,
	kReverse,
	kFxOn,
	kFxType,
	kDryWet,
	kParam,
	kFreePitch,
	kCount
};

// The parameter of each slot field, for slot 0; slot n's is this id + n.
constexpr std::uint32_t kSlotFieldIds[] = {kLoopOn,     kLoopSize,   kLoopPitch,   kLoopReverse,  kLoopFxOn,
                                           kLoopFxType, kLoopDryWet, kLoopFxParam, kLoopFreePitch};
static_assert (sizeof (kSlotFieldIds) / sizeof (kSlotFieldIds[0]) == static_cast<size_t> (SlotField::kCount),
               "one parameter per slot field");

constexpr std::uint32_t slotFieldParameter (std::int32_t slot, SlotField field)
{
	return kSlotFieldIds[static_cast<std::int32_t> (field)] + static_cast<std::uint32_t> (slot);
}

// The editor and sequencer selections that follow the sequencers, in stream order.
enum class Selection : std::int32_t
{
	kSeqLoop,
	kSeqParam,
	kTab,
	kViewSize,
	kButtonMode,
	kScopeSpeed,
	kCount
};

struct TrackImage
{
	bool hasData = false;
	bool active = false;
	double speed = 1.0;
	double steps[kNumSteps] = {};
	// Not in the stream: what clear() restores, and whether the next manual change is forgiven.
	double defaultValue = 0;
	bool ignoreNextChange = false;
};

struct SequencerImage
{
	std::int32_t trackCount = kNumSeqTracks;
	TrackImage tracks[kNumSeqTracks];
};

// Everything the state stream carries, as plain values.
struct StateImage
{
	std::uint64_t version = kStateVersion;
	float slots[kNumLoops][static_cast<std::int32_t> (SlotField::kCount)] = {};
	SequencerImage sequencers[kNumLoops];
	float selections[static_cast<std::int32_t> (Selection::kCount)] = {};
	bool bypass = false;
	double seqFollow = 0;
	double programValue = 0;

	float& slot (std::int32_t index, SlotField field) { return slots[index][static_cast<std::int32_t> (field)]; }
	float slot (std::int32_t index, SlotField field) const { return slots[index][static_cast<std::int32_t> (field)]; }
	float& selection (Selection which) { return selections[static_cast<std::int32_t> (which)]; }
	float selection (Selection which) const { return selections[static_cast<std::int32_t> (which)]; }
};

// Tracks that a sequencer block holds data for: the stored count, of which at most four exist.
inline std::int32_t storedTrackCount (const SequencerImage& sequencer)
{
	return sequencer.trackCount < 0 ? 0 : (sequencer.trackCount > kNumSeqTracks ? kNumSeqTracks : sequencer.trackCount);
}

// Version 2 stored loop and target together as one of sixteen choices; only the target is kept.
inline float seqParamSelectFromVersion2 (float stored)
{
	// Any stored value, even one that is not a number, must convert without overflow.
	const float clamped = stored > 0.f ? (stored < 1.f ? stored : 1.f) : 0.f;
	const auto choice = static_cast<std::int32_t> (15.f * clamped);
	return static_cast<float> (choice % kNumSeqTracks) / 3.f;
}

// Walks the fields of `image` (const for writing and applying) in stream order and hands each to
// `visitor`, which reads, writes or applies it. The walk ends at the first field the visitor refuses; returns whether it got through.
// The version and each sequencer's track count are taken from `image` once visited, so a reader
// fills them before the walk depends on them.
//
// Visitor: version (std::uint64_t&), slotValue (slot, SlotField, float&), trackCount (sequencer, std::int32_t&),
// trackHeader (sequencer, track, TrackImage&), stepValue (sequencer, track, step, double&),
// selection (Selection, float&), bypass (bool&), seqFollow (double&), programValue (double&);
// each returns bool.
template <typename Image, typename Visitor>
bool visitStateStream (Image& image, Visitor& visitor)
{
	if (!visitor.version (image.version))
		return false;
	for (std::int32_t slot = 0; slot < kNumLoops; ++slot)
		for (std::int32_t field = 0; field < static_cast<std::int32_t> (SlotField::kCount); ++field)
			if (!visitor.slotValue (slot, static_cast<SlotField> (field), image.slots[slot][field]))
				return false;
	for (std::int32_t s = 0; s < kNumLoops; ++s)
	{
		auto& sequencer = image.sequencers[s];
		if (!visitor.trackCount (s, sequencer.trackCount))
			return false;
		for (std::int32_t t = 0; t < storedTrackCount (sequencer); ++t)
		{
			auto& track = sequencer.tracks[t];
			if (!visitor.trackHeader (s, t, track))
				return false;
			for (std::int32_t step = 0; step < kNumSteps; ++step)
				if (!visitor.stepValue (s, t, step, track.steps[step]))
					return false;
		}
	}
	for (std::int32_t which = 0; which < static_cast<std::int32_t> (Selection::kCount); ++which)
		if (!visitor.selection (static_cast<Selection> (which), image.selections[which]))
			return false;
	if (!visitor.bypass (image.bypass))
		return false;
	if (image.version == 1)
		return true;
	return visitor.seqFollow (image.seqFollow) && visitor.programValue (image.programValue);
}

} // namespace bw3

#pragma once
// The processor state stream: what it holds (StateImage), and the one place that knows the order
// of its fields (visitStateStream). Reading, writing and applying a restore all walk that order.

#include "paramids.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ftypes.h"

#include <cmath>

namespace Steinberg {
namespace Vst {

constexpr uint64 kStateVersion = 3;
constexpr int64 kStateSizeVersion1 = 2434;
constexpr int64 kStateSize = 2450;

// The nine floats of a slot, in stream order.
enum class SlotField : int32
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
constexpr ParamID kSlotFieldIds[] = {kLoopOn,     kLoopSize,   kLoopPitch,   kLoopReverse,  kLoopFxOn,
                                     kLoopFxType, kLoopDryWet, kLoopFxParam, kLoopFreePitch};
static_assert (sizeof (kSlotFieldIds) / sizeof (ParamID) == static_cast<size_t> (SlotField::kCount),
               "one parameter per slot field");

constexpr ParamID slotFieldParameter (int32 slot, SlotField field)
{
	return kSlotFieldIds[static_cast<int32> (field)] + static_cast<ParamID> (slot);
}

// The editor and sequencer selections that follow the sequencers, in stream order.
enum class Selection : int32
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
	int32 trackCount = kNumSeqTracks;
	TrackImage tracks[kNumSeqTracks];
};

// Everything the state stream carries, as plain values.
struct StateImage
{
	uint64 version = kStateVersion;
	float slots[kNumLoops][static_cast<int32> (SlotField::kCount)] = {};
	SequencerImage sequencers[kNumLoops];
	float selections[static_cast<int32> (Selection::kCount)] = {};
	bool bypass = false;
	double seqFollow = 0;
	double programValue = 0;

	float& slot (int32 index, SlotField field) { return slots[index][static_cast<int32> (field)]; }
	float slot (int32 index, SlotField field) const { return slots[index][static_cast<int32> (field)]; }
	float& selection (Selection which) { return selections[static_cast<int32> (which)]; }
	float selection (Selection which) const { return selections[static_cast<int32> (which)]; }
};

// Tracks that a sequencer block holds data for: the stored count, of which at most four exist.
inline int32 storedTrackCount (const SequencerImage& sequencer)
{
	return sequencer.trackCount < 0 ? 0 : (sequencer.trackCount > kNumSeqTracks ? kNumSeqTracks : sequencer.trackCount);
}

// Version 2 stored loop and target together as one of sixteen choices; only the target is kept.
inline float seqParamSelectFromVersion2 (float stored)
{
	// Any stored value, even one that is not a number, must convert without overflow.
	const float clamped = stored > 0.f ? (stored < 1.f ? stored : 1.f) : 0.f;
	const auto choice = static_cast<int32> (15.f * clamped);
	return static_cast<float> (choice % kNumSeqTracks) / 3.f;
}

// Walks the fields of `image` (const for writing and applying) in stream order and hands each to
// `visitor`, which reads, writes or applies it. The walk ends at the first field the visitor refuses; returns whether it got through.
// The version and each sequencer's track count are taken from `image` once visited, so a reader
// fills them before the walk depends on them.
//
// Visitor: version (uint64&), slotValue (slot, SlotField, float&), trackCount (sequencer, int32&),
// trackHeader (sequencer, track, TrackImage&), stepValue (sequencer, track, step, double&),
// selection (Selection, float&), bypass (bool&), seqFollow (double&), programValue (double&);
// each returns bool.
template <typename Image, typename Visitor>
bool visitStateStream (Image& image, Visitor& visitor)
{
	if (!visitor.version (image.version))
		return false;
	for (int32 slot = 0; slot < kNumLoops; ++slot)
		for (int32 field = 0; field < static_cast<int32> (SlotField::kCount); ++field)
			if (!visitor.slotValue (slot, static_cast<SlotField> (field), image.slots[slot][field]))
				return false;
	for (int32 s = 0; s < kNumLoops; ++s)
	{
		auto& sequencer = image.sequencers[s];
		if (!visitor.trackCount (s, sequencer.trackCount))
			return false;
		for (int32 t = 0; t < storedTrackCount (sequencer); ++t)
		{
			auto& track = sequencer.tracks[t];
			if (!visitor.trackHeader (s, t, track))
				return false;
			for (int32 step = 0; step < kNumSteps; ++step)
				if (!visitor.stepValue (s, t, step, track.steps[step]))
					return false;
		}
	}
	for (int32 which = 0; which < static_cast<int32> (Selection::kCount); ++which)
		if (!visitor.selection (static_cast<Selection> (which), image.selections[which]))
			return false;
	if (!visitor.bypass (image.bypass))
		return false;
	if (image.version == 1)
		return true;
	return visitor.seqFollow (image.seqFollow) && visitor.programValue (image.programValue);
}

// Writes the stream, version 3, from an image; stops at the first write the stream refuses.
class StateWriter
{
public:
	explicit StateWriter (IBStreamer& out)
	: streamer (out)
	{}

	bool version (uint64) { return streamer.writeInt64u (kStateVersion); }
	bool slotValue (int32, SlotField, float value) { return streamer.writeFloat (value); }
	bool trackCount (int32, int32) { return streamer.writeInt32 (kNumSeqTracks); }
	bool trackHeader (int32, int32, const TrackImage& track)
	{
		return writeBool (track.hasData) && writeBool (track.active) && streamer.writeDouble (track.speed);
	}
	bool stepValue (int32, int32, int32, double value) { return streamer.writeDouble (value); }
	bool selection (Selection, float value) { return streamer.writeFloat (value); }
	bool bypass (bool value) { return writeBool (value); }
	bool seqFollow (double value) { return streamer.writeDouble (value); }
	bool programValue (double value) { return streamer.writeDouble (value); }

private:
	bool writeBool (bool value) { return streamer.writeInt16 (value ? 1 : 0); }

	IBStreamer& streamer;
};

// Reads a stream into an image and counts the fields it got, so that a restore can apply exactly
// those. Values a host could never have stored (not finite, or a version other than 1-3) count as
// unreadable; normalized values are kept within 0-1 and speeds within the sequencer's 1/4-1.
class StateReader
{
public:
	explicit StateReader (IBStreamer& in)
	: streamer (in)
	{}

	int32 fieldsRead () const { return count; }

	bool version (uint64& value)
	{
		return streamer.readInt64u (value) && value >= 1 && value <= kStateVersion && counted ();
	}
	bool slotValue (int32, SlotField, float& value) { return readNormalized (value) && counted (); }
	bool trackCount (int32, int32& value) { return streamer.readInt32 (value) && counted (); }
	bool trackHeader (int32, int32, TrackImage& track)
	{
		return readBool (track.hasData) && readBool (track.active) && readDouble (track.speed, kMinSpeed, 1.0) &&
		       counted ();
	}
	bool stepValue (int32, int32, int32, double& value) { return readDouble (value, 0.0, 1.0) && counted (); }
	bool selection (Selection, float& value) { return readNormalized (value) && counted (); }
	bool bypass (bool& value) { return readBool (value) && counted (); }
	bool seqFollow (double& value) { return readDouble (value, 0.0, 1.0) && counted (); }
	bool programValue (double& value) { return readDouble (value, 0.0, 1.0) && counted (); }

	static constexpr double kMinSpeed = 0.25;

private:
	bool counted () { return ++count, true; }

	bool readBool (bool& value)
	{
		int16 raw = 0;
		if (!streamer.readInt16 (raw))
			return false;
		value = raw != 0;
		return true;
	}
	bool readNormalized (float& value)
	{
		if (!streamer.readFloat (value) || !std::isfinite (value))
			return false;
		value = value < 0.f ? 0.f : (value > 1.f ? 1.f : value);
		return true;
	}
	bool readDouble (double& value, double low, double high)
	{
		if (!streamer.readDouble (value) || !std::isfinite (value))
			return false;
		value = value < low ? low : (value > high ? high : value);
		return true;
	}

	IBStreamer& streamer;
	int32 count = 0;
};

} // namespace Vst
} // namespace Steinberg

#pragma once
// The rules of a restore, in one place for the engine and for the main thread's image of the
// settings: the fields that were read apply in stream order; a version-2 track selection is
// converted; a sequencer's tracks are cleared before its stored ones apply; and every restored
// track forgives the next manual change, because the host will send the restored values back.
//
// Target: slotValue (slot, SlotField, float), clearSequencer (sequencer), restoreTrack (sequencer,
// track, const TrackImage&), forgiveNextChange (sequencer, track), stepValue (sequencer, track,
// step, double), selection (Selection, float), bypass (bool), seqFollow (double).

#include "engine/stateimage.h"

namespace bw3 {

template <typename Target>
class RestoreRules
{
public:
	RestoreRules (Target& changed, std::int32_t fieldsRead)
	: target (changed)
	, budget (fieldsRead)
	{}

	bool version (std::uint64_t value)
	{
		storedVersion = value;
		return take ();
	}
	bool slotValue (std::int32_t slot, SlotField field, float value)
	{
		return take () && (target.slotValue (slot, field, value), true);
	}
	bool trackCount (std::int32_t sequencer, std::int32_t)
	{
		return take () && (target.clearSequencer (sequencer), true);
	}
	bool trackHeader (std::int32_t sequencer, std::int32_t index, const TrackImage& stored)
	{
		if (!take ())
			return false;
		target.restoreTrack (sequencer, index, stored);
		target.forgiveNextChange (sequencer, index);
		return true;
	}
	bool stepValue (std::int32_t sequencer, std::int32_t index, std::int32_t step, double value)
	{
		return take () && (target.stepValue (sequencer, index, step, value), true);
	}
	bool selection (Selection which, float value)
	{
		if (which == Selection::kSeqParam && storedVersion == 2)
			value = seqParamSelectFromVersion2 (value);
		return take () && (target.selection (which, value), true);
	}
	bool bypass (bool value) { return take () && (target.bypass (value), true); }
	bool seqFollow (double value) { return take () && (target.seqFollow (value), true); }
	bool programValue (double) { return take (); }

private:
	bool take ()
	{
		if (budget == 0)
			return false;
		--budget;
		return true;
	}

	Target& target;
	std::int32_t budget;
	std::uint64_t storedVersion = kStateVersion;
};

} // namespace bw3

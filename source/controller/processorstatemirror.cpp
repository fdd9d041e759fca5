#include "processorstatemirror.h"

#include "paramids.h"
#include "processor/statestream.h"

namespace bw3 {

using Steinberg::Vst::ParamID;

namespace {
// Reads each field with the processor's own reader and sets the parameter that shows it. Step
// values and speeds are not parameters: the editor gets them from the processor's messages.
class MirrorVisitor
{
public:
	MirrorVisitor (IBStreamer& streamer, EditController& target)
	: reader (streamer)
	, controller (target)
	{}

	bool version (std::uint64_t& value) { return reader.version (value) && (storedVersion = value, true); }
	bool slotValue (int32 slot, SlotField field, float& value)
	{
		return reader.slotValue (slot, field, value) && set (slotFieldParameter (slot, field), value);
	}
	bool trackCount (int32 sequencer, int32& count)
	{
		if (!reader.trackCount (sequencer, count) || count < 0 || count > kNumSeqTracks)
			return false;
		selectedTrack[sequencer] = 0;
		return true;
	}
	bool trackHeader (int32 sequencer, int32 index, TrackImage& track)
	{
		if (!reader.trackHeader (sequencer, index, track))
			return false;
		// Older versions kept no target per loop; the last active track stands for it.
		if (track.active)
			selectedTrack[sequencer] = index;
		return true;
	}
	bool stepValue (int32 sequencer, int32 index, int32 step, double& value)
	{
		return reader.stepValue (sequencer, index, step, value);
	}
	bool selection (Selection which, float& value)
	{
		if (!reader.selection (which, value))
			return false;
		switch (which)
		{
			case Selection::kSeqLoop: return set (kSeqLoopSelect, value);
			case Selection::kSeqParam: return storedVersion < kStateVersion ? setOlderTargets (value) : true;
			case Selection::kTab: return set (kTabSelect, value);
			case Selection::kViewSize: return set (kViewSize, value);
			case Selection::kButtonMode: return set (kButtonMode, value);
			case Selection::kScopeSpeed: return set (kScopeSpeed, value);
			default: return true;
		}
	}
	bool bypass (bool& value) { return reader.bypass (value) && set (kBypass, value ? 1. : 0.); }
	bool seqFollow (double& value) { return reader.seqFollow (value) && set (kSeqFollow, value); }
	bool programValue (double& value) { return reader.programValue (value) && set (kProgram, value); }

private:
	// Version 3 keeps the targets in the controller's own state.
	bool setOlderTargets (float target)
	{
		for (int32 loop = 0; loop < kNumLoops; ++loop)
			set (kLoopSeqParam + loop, selectedTrack[loop] / 3.);
		return set (kSeqParamSelect, storedVersion == 2 ? seqParamSelectFromVersion2 (target) : target);
	}
	bool set (ParamID id, double value)
	{
		controller.setParamNormalized (id, value);
		return true;
	}

	StateReader reader;
	EditController& controller;
	uint64 storedVersion = kStateVersion;
	int32 selectedTrack[kNumLoops] = {};
};
} // namespace

bool ProcessorStateMirror::read (IBStreamer& streamer)
{
	StateImage image;
	MirrorVisitor visitor (streamer, controller);
	return visitStateStream (image, visitor);
}

} // namespace bw3

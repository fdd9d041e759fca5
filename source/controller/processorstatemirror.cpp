#include "processorstatemirror.h"

#include "paramids.h"

#include <cmath>

namespace Steinberg {
namespace Vst {

namespace {
// Per slot, the ids in the order the processor writes its nine slot floats.
constexpr ParamID kSlotFieldIds[] = {kLoopOn,   kLoopSize,   kLoopPitch,  kLoopReverse,  kLoopFxOn,
                                     kLoopFxType, kLoopDryWet, kLoopFxParam, kLoopFreePitch};
constexpr int32 kTrackValueCount = 17; // speed and sixteen steps

bool readBool (IBStreamer& streamer, bool& value)
{
	int16 raw = 0;
	if (!streamer.readInt16 (raw))
		return false;
	value = raw != 0;
	return true;
}

// Version 2 stored loop and target together as one of sixteen choices.
float targetFromVersion2 (float stored)
{
	const auto choice = static_cast<int32> (15.f * stored);
	return static_cast<float> (choice % 4) / 3.f;
}
} // namespace

bool ProcessorStateMirror::readFloatInto (IBStreamer& streamer, ParamID id)
{
	float value = 0;
	if (!streamer.readFloat (value))
		return false;
	controller.setParamNormalized (id, value);
	return true;
}

bool ProcessorStateMirror::readLoopSlots (IBStreamer& streamer)
{
	for (int32 slot = 0; slot < kNumLoops; ++slot)
		for (ParamID base : kSlotFieldIds)
			if (!readFloatInto (streamer, base + slot))
				return false;
	return true;
}

bool ProcessorStateMirror::readSequencers (IBStreamer& streamer, int32 selectedTrack[])
{
	for (int32 slot = 0; slot < kNumLoops; ++slot)
	{
		int32 trackCount = 0;
		if (!streamer.readInt32 (trackCount) || trackCount < 0 || trackCount > kNumSeqTracks)
			return false;
		selectedTrack[slot] = 0;
		for (int32 track = 0; track < trackCount; ++track)
		{
			bool hasData = false;
			bool active = false;
			if (!readBool (streamer, hasData) || !readBool (streamer, active))
				return false;
			for (int32 k = 0; k < kTrackValueCount; ++k)
			{
				double ignored = 0;
				if (!streamer.readDouble (ignored))
					return false;
			}
			if (active)
				selectedTrack[slot] = track;
		}
	}
	return true;
}

bool ProcessorStateMirror::read (IBStreamer& streamer)
{
	uint64 version = 0;
	if (!streamer.readInt64u (version) || version < 1 || version > 3)
		return false;
	if (!readLoopSlots (streamer))
		return false;
	int32 selectedTrack[kNumLoops] = {};
	if (!readSequencers (streamer, selectedTrack))
		return false;
	if (!readFloatInto (streamer, kSeqLoopSelect))
		return false;
	float target = 0;
	if (!streamer.readFloat (target))
		return false;
	if (version < 3)
	{
		for (int32 slot = 0; slot < kNumLoops; ++slot)
			controller.setParamNormalized (kLoopSeqParam + slot, selectedTrack[slot] / 3.);
		if (version == 2)
			target = targetFromVersion2 (target);
		controller.setParamNormalized (kSeqParamSelect, target);
	}
	for (ParamID id : {kTabSelect, kViewSize, kButtonMode, kScopeSpeed})
		if (!readFloatInto (streamer, id))
			return false;
	bool bypass = false;
	if (!readBool (streamer, bypass))
		return false;
	controller.setParamNormalized (kBypass, bypass ? 1. : 0.);
	if (version == 1)
		return true;
	for (ParamID id : {kSeqFollow, kProgram})
	{
		double value = 0;
		if (!streamer.readDouble (value))
			return false;
		controller.setParamNormalized (id, value);
	}
	return true;
}

} // namespace Vst
} // namespace Steinberg

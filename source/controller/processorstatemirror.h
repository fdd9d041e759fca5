#pragma once
// Brings the controller's parameters in line with a processor state stream (versions 1 to 3).

#include "base/source/fstreamer.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {

class ProcessorStateMirror
{
public:
	explicit ProcessorStateMirror (EditController& target) : controller (target) {}

	// Applies values as they are read; false at the first failed read or invalid field.
	bool read (IBStreamer& streamer);

private:
	bool readLoopSlots (IBStreamer& streamer);
	bool readSequencers (IBStreamer& streamer, int32 selectedTrack[]);
	bool readFloatInto (IBStreamer& streamer, ParamID id);

	EditController& controller;
};

} // namespace Vst
} // namespace Steinberg

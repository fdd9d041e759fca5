#pragma once
// Brings the controller's parameters in line with a processor state stream (versions 1 to 3).

#include "base/source/fstreamer.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace bw3 {

using Steinberg::IBStreamer;
using Steinberg::Vst::EditController;

class ProcessorStateMirror
{
public:
	explicit ProcessorStateMirror (EditController& target)
	: controller (target)
	{}

	// Applies values as they are read; false at the first field that cannot be read or is invalid
	// (an unknown version, a track count outside 0-4, a value that is not a finite number).
	bool read (IBStreamer& streamer);

private:
	EditController& controller;
};

} // namespace bw3

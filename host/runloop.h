#pragma once

#include "steppedrunloop.h"

namespace bw3host {

// The host's main-thread run loop: every instance gets the same one as its IRunLoop, as from a DAW's
// single main loop, with time stepped by the caller.
using RunLoop = Steinberg::SteppedRunLoop;

} // namespace bw3host

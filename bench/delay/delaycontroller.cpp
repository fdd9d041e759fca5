#include "delaycontroller.h"

#include "delayids.h"

#include "base/source/fstreamer.h"

namespace referencedelay {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult PLUGIN_API DelayController::initialize (FUnknown* context)
{
	const tresult result = EditController::initialize (context);
	if (result != kResultOk)
		return result;
	parameters.addParameter (new RangeParameter (STR16 ("Delay"), kDelayId, STR16 ("s"), 0.0, kMaxDelaySeconds,
	                                             kDefaultDelay, 0, ParameterInfo::kCanAutomate));
	return kResultOk;
}

tresult PLUGIN_API DelayController::setComponentState (IBStream* state)
{
	IBStreamer stream (state, kLittleEndian);
	double value = 0;
	if (!stream.readDouble (value))
		return kResultFalse;
	setParamNormalized (kDelayId, value);
	return kResultOk;
}

} // namespace referencedelay

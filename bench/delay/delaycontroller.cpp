/*
 * Sets up the delay controller's parameters and restores the delay from the processor's saved
 * state. initialize registers one ranged delay parameter in seconds, then plain automatable
 * parameters up to the flavour's count. setComponentState puts the stored delay into the delay
 * parameter.
 */
#include "delaycontroller.h"

#include "delaystate.h"

#include <string>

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
	// Ids from kDelayId + 1 to parameterCount - 1 are named from their id, e.g. "Idle 3"; a count
	// of kDelayId + 1 or less adds none.
	for (int32 id = kDelayId + 1; id < parameterCount; ++id)
	{
		const std::string ascii = "Idle " + std::to_string (id);
		// Widening each ASCII char into a char16_t gives the UTF-16 title.
		const std::u16string title (ascii.begin (), ascii.end ());
		parameters.addParameter (reinterpret_cast<const TChar*> (title.c_str ()), nullptr, 0, 0,
		                         ParameterInfo::kCanAutomate, static_cast<ParamID> (id));
	}
	return kResultOk;
}

tresult PLUGIN_API DelayController::setComponentState (IBStream* state)
{
	const std::optional<double> delay = readDelayState (state);
	if (!delay)
		return kResultFalse;
	setParamNormalized (kDelayId, *delay);
	return kResultOk;
}

} // namespace referencedelay

#pragma once
// The reference delay's controller: its delay parameter (and, for the many-parameter flavour, idle
// ones that only a host sees), no editor.

#include "delayids.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace referencedelay {

class DelayController : public Steinberg::Vst::EditController
{
public:
	explicit DelayController (const DelayFlavour& flavour)
	: parameterCount (flavour.parameterCount)
	{}

	// The context is the flavour.
	static Steinberg::FUnknown* createInstance (void* flavour)
	{
		return static_cast<Steinberg::Vst::IEditController*> (
		    new DelayController (*static_cast<const DelayFlavour*> (flavour)));
	}

	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
	Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override;

private:
	const Steinberg::int32 parameterCount;
};

} // namespace referencedelay

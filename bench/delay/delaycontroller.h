#pragma once
// The reference delay's controller: its one parameter, no editor.

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace referencedelay {

class DelayController : public Steinberg::Vst::EditController
{
public:
	static Steinberg::FUnknown* createInstance (void*)
	{
		return static_cast<Steinberg::Vst::IEditController*> (new DelayController);
	}

	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
	Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override;
};

} // namespace referencedelay

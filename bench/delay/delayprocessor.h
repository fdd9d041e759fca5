#pragma once
// A plain stereo delay: one line per channel, the delay time its only parameter. The reference an
// effect's cost per block is held against in a DAW.

#include "audioeffect.h"
#include "delayids.h"

#include <vector>

namespace referencedelay {

class DelayProcessor : public Steinberg::Vst::AudioEffect
{
public:
	explicit DelayProcessor (const DelayFlavour& flavour);

	// The context is the flavour.
	static Steinberg::FUnknown* createInstance (void* flavour)
	{
		return static_cast<Steinberg::Vst::IAudioProcessor*> (
		    new DelayProcessor (*static_cast<const DelayFlavour*> (flavour)));
	}

	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
	Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;
	Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
	Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
	Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
	Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;
	Steinberg::uint32 PLUGIN_API getProcessContextRequirements () override { return contextRequirements; }

private:
	void takeParameterChanges (Steinberg::Vst::IParameterChanges* changes);
	Steinberg::int32 delaySamples () const;

	const Steinberg::uint32 contextRequirements;
	double delay = kDefaultDelay;
	std::vector<float> lines[2];
	Steinberg::int32 position = 0;
};

} // namespace referencedelay

// The reference delay module's factory and hooks.

#include "delaycontroller.h"
#include "delayids.h"
#include "delayprocessor.h"
#include "moduleentry.h"
#include "pluginfactory.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace referencedelay;

// Nothing needs setting up or tearing down when the module loads or unloads, so both hooks report
// success.
bool InitModule () { return true; }
bool DeinitModule () { return true; }

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	// Only the first call builds the factory; each later call hands out the same one with one more
	// reference.
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	const PFactoryInfo info ("Brindlewave3 bench", "", "", PFactoryInfo::kUnicode);
	auto* factory = new CPluginFactory (info);
	// Both flavours are registered, each as a processor and a controller, with the flavour itself
	// as the context its createInstance receives.
	for (const DelayFlavour* flavour : {&kPlainDelay, &kManyParameterDelay})
	{
		// registerClass takes a non-const pointer; DelayProcessor::createInstance casts it back to
		// a const DelayFlavour.
		void* context = const_cast<DelayFlavour*> (flavour);
		const PClassInfo2 processor (flavour->processor.toTUID (), PClassInfo::kManyInstances, kVstAudioEffectClass,
		                             flavour->name, kDistributable, "Fx|Delay", nullptr, "1.0.0", kVstVersionString);
		factory->registerClass (&processor, DelayProcessor::createInstance, context);
		const PClassInfo2 controller (flavour->controller.toTUID (), PClassInfo::kManyInstances,
		                              kVstComponentControllerClass, flavour->name, 0, "", nullptr, "1.0.0",
		                              kVstVersionString);
		// The controller shares the flavour's name and version with its processor.
		factory->registerClass (&controller, DelayController::createInstance, context);
	}
	gPluginFactory = factory;
	return gPluginFactory;
}

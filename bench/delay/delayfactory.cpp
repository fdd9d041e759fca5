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

bool InitModule () { return true; }
bool DeinitModule () { return true; }

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	const PFactoryInfo info ("Brindlewave3 bench", "", "", PFactoryInfo::kUnicode);
	auto* factory = new CPluginFactory (info);
	const PClassInfo2 processor (referencedelay::kProcessorUID.toTUID (), PClassInfo::kManyInstances,
	                             kVstAudioEffectClass, "Reference Delay", kDistributable, "Fx|Delay", nullptr, "1.0.0",
	                             kVstVersionString);
	factory->registerClass (&processor, referencedelay::DelayProcessor::createInstance);
	const PClassInfo2 controller (referencedelay::kControllerUID.toTUID (), PClassInfo::kManyInstances,
	                              kVstComponentControllerClass, "Reference Delay Controller", 0, "", nullptr, "1.0.0",
	                              kVstVersionString);
	factory->registerClass (&controller, referencedelay::DelayController::createInstance);
	gPluginFactory = factory;
	return gPluginFactory;
}

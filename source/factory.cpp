// The module's entry: its factory with the processor and controller classes, the VST 2 effect
// made of them, and the module initialisation.

#include "controller/controller.h"
#include "moduleentry.h"
#include "pluginfactory.h"
#include "pluginids.h"
#include "processor/brindlewave3.h"
#include "vst2entry.h"
#include "vst2wrapper.h"

#include "base/source/updatehandler.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

using bw3::Brindlewave3;
using bw3::Brindlewave3Controller;
using bw3::kBrindlewave3ControllerUID;
using bw3::kBrindlewave3ProcessorUID;
using bw3::kPluginVersion;
using bw3::kSdkVersionString;
using bw3::kVendorEmail;
using bw3::kVendorName;
using bw3::kVendorUrl;
using bw3::kVst2UniqueId;
using Steinberg::CPluginFactory;
using Steinberg::gPluginFactory;
using Steinberg::IPluginFactory;
using Steinberg::IPtr;
using Steinberg::owned;
using Steinberg::PClassInfo;
using Steinberg::PClassInfo2;
using Steinberg::PFactoryInfo;
using Steinberg::UpdateHandler;
using Steinberg::Vst::kDistributable;
using Steinberg::Vst::Vst2Wrapper;

namespace {
// Parameter objects notify their dependents (the editor) through this handler.
UpdateHandler* updateHandler = nullptr;
} // namespace

// Makes the update handler only when none exists, so repeated initialisation keeps the first one;
// it always reports success.
bool InitModule ()
{
	if (!updateHandler)
		updateHandler = new UpdateHandler;
	return true;
}

// Releases the handler and clears the pointer, so a later InitModule makes a fresh one; it reports
// success even when there was nothing to release.
bool DeinitModule ()
{
	if (updateHandler)
	{
		updateHandler->release ();
		updateHandler = nullptr;
	}
	return true;
}

// Builds the factory only once: later calls hand out the same object after adding a reference for
// the new caller.
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	const PFactoryInfo factoryInfo (kVendorName, kVendorUrl, kVendorEmail, PFactoryInfo::kUnicode);
	auto* factory = new CPluginFactory (factoryInfo);

	// The processor is registered as a distributable audio effect in the "Fx" category, with many
	// instances allowed.
	const PClassInfo2 processorClass (kBrindlewave3ProcessorUID.toTUID (), PClassInfo::kManyInstances,
	                                  kVstAudioEffectClass, "Brindlewave3", kDistributable, "Fx", nullptr,
	                                  kPluginVersion, kSdkVersionString);
	factory->registerClass (&processorClass, Brindlewave3::createInstance);

	// The controller class takes no flags and no subcategory, and is tied to the processor by the
	// controller id the processor sets.
	const PClassInfo2 controllerClass (kBrindlewave3ControllerUID.toTUID (), PClassInfo::kManyInstances,
	                                   kVstComponentControllerClass, "Brindlewave3Controller", 0, "", nullptr,
	                                   kPluginVersion, kSdkVersionString);
	factory->registerClass (&controllerClass, Brindlewave3Controller::createInstance);

	gPluginFactory = factory;
	return gPluginFactory;
}

vst2::AEffect* createEffectInstance (vst2::HostCallback host)
{
	// `owned` adopts the reference that GetPluginFactory returns, so this pointer gives it back
	// when the function returns.
	const IPtr<IPluginFactory> factory = owned (GetPluginFactory ());
	// The VST 2 effect wraps the processor class from the factory and identifies itself to the
	// host by the VST 2 unique id.
	return Vst2Wrapper::create (factory, kBrindlewave3ProcessorUID.toTUID (), kVst2UniqueId, host);
}

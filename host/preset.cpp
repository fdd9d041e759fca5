/*
 * Saves and loads standard .vstpreset files for a PluginInstance. Each function opens a file
 * stream and passes it to the SDK's PresetFile, together with the processor's class id, the
 * component and, for a split plug-in, the controller. Each returns false and fills the error text
 * when the file cannot be opened or the SDK call fails.
 */
#include "host/preset.h"

#include "host/plugininstance.h"

#include "public.sdk/source/vst/vstpresetfile.h"

namespace bw3host {

using namespace Steinberg;

namespace {

IPtr<IBStream> openFile (const std::string& path, const char* mode)
{
	// owned takes over the reference that FileStream::open returns, so the stream is released with
	// the IPtr; a failed open gives an empty pointer, which the callers test.
	return owned (Vst::FileStream::open (path.c_str (), mode));
}

FUID processorId (const PluginInstance& instance) { return FUID::fromTUID (instance.processorClass ().cid); }

} // namespace

bool savePreset (PluginInstance& instance, const std::string& path, std::string& error)
{
	const IPtr<IBStream> file = openFile (path, "wb");
	if (!file)
	{
		error = "cannot write '" + path + "'";
		return false;
	}
	// For a single-component plug-in the controller is the component itself, so only the component
	// is passed.
	Vst::IEditController* controller = instance.isSingleComponent () ? nullptr : instance.controller ();
	if (!Vst::PresetFile::savePreset (file, processorId (instance), instance.component (), controller))
	{
		error = "the plug-in's state could not be written to '" + path + "'";
		return false;
	}
	return true;
}

bool loadPreset (PluginInstance& instance, const std::string& path, std::string& error)
{
	const IPtr<IBStream> file = openFile (path, "rb");
	if (!file)
	{
		error = "cannot read '" + path + "'";
		return false;
	}
	Vst::IEditController* controller = instance.isSingleComponent () ? nullptr : instance.controller ();
	if (!Vst::PresetFile::loadPreset (file, processorId (instance), instance.component (), controller))
	{
		error = "'" + path + "' is no preset of this plug-in, or the plug-in refused it";
		return false;
	}
	return true;
}

} // namespace bw3host

#pragma once

#include <string>

namespace bw3host {

class PluginInstance;

// Standard .vstpreset files through the SDK's PresetFile, so that presets written by DAWs and by
// this host are interchangeable. Both return false and a reason in `error` on failure.
// save: the processor's state and the controller's state, under the processor's class id.
bool savePreset (PluginInstance& instance, const std::string& path, std::string& error);
// load: the processor state into the processor and into the controller (setComponentState), then
// the controller's own state when the file has one.
bool loadPreset (PluginInstance& instance, const std::string& path, std::string& error);

} // namespace bw3host

#pragma once
// The plug-in's parameters as a Markdown table (id, name, values, kind), as the plug-in itself
// names them: what `set`, `get` and `learn` take.

#include "host/plugininstance.h"

#include <iosfwd>

namespace bw3live {

void printParameterTable (const bw3host::PluginInstance& instance, std::ostream& out);

} // namespace bw3live

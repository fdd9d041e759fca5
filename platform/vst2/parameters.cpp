/*
 * Holds the controller's parameter infos, read once at construction and sorted by id, with an id
 * list in the same order, and answers host queries by that index. Names, units and value texts
 * come from the controller and are converted to UTF-8; copyToHost writes them into the host's
 * fixed-size buffers.
 */
#include "parameters.h"

#include "stringconvert.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {
namespace Vst {

Vst2Parameters::Vst2Parameters (IEditController* editController)
: controller (editController)
{
	const int32 total = controller->getParameterCount ();
	for (int32 i = 0; i < total; ++i)
	{
		ParameterInfo parameterInfo {};
		// A parameter whose info cannot be read is left out, so count can be lower than the
		// controller's own count.
		if (controller->getParameterInfo (i, parameterInfo) != kResultOk)
			continue;
		infos.push_back (parameterInfo);
	}
	// Hosts number parameters by index; ours are numbered by id, so that index = id.
	std::sort (infos.begin (), infos.end (),
	           [] (const ParameterInfo& a, const ParameterInfo& b) { return a.id < b.id; });
	// idList follows the sorted infos, so id(index) and info(index) always describe the same
	// parameter.
	for (const ParameterInfo& parameterInfo : infos)
		idList.push_back (parameterInfo.id);
}

int32 Vst2Parameters::indexOf (ParamID parameter) const
{
	const auto found = std::find (idList.begin (), idList.end (), parameter);
	// Linear search over the ids.
	return found == idList.end () ? kNone : static_cast<int32> (found - idList.begin ());
}

int32 Vst2Parameters::indexWithFlag (int32 flag) const
{
	const auto found =
	    std::find_if (infos.begin (), infos.end (), [flag] (const ParameterInfo& i) { return (i.flags & flag) != 0; });
	// The first flagged parameter in id order wins.
	return found == infos.end () ? kNone : static_cast<int32> (found - infos.begin ());
}

std::string Vst2Parameters::name (int32 index) const
{
	return valid (index) ? VST3::StringConvert::convert (info (index).title) : std::string ();
}

std::string Vst2Parameters::label (int32 index) const
{
	return valid (index) ? VST3::StringConvert::convert (info (index).units) : std::string ();
}

std::string Vst2Parameters::display (int32 index, ParamValue normalized) const
{
	String128 text {};
	// An invalid index and a text the controller refuses both give an empty string.
	if (!valid (index) || controller->getParamStringByValue (id (index), normalized, text) != kResultOk)
		return {};
	return VST3::StringConvert::convert (text);
}

bool Vst2Parameters::valueOf (int32 index, const char* text, ParamValue& normalized) const
{
	if (!valid (index) || !text)
		return false;
	String128 wide {};
	// The host's UTF-8 text becomes the 128-unit string the controller reads.
	VST3::StringConvert::convert (text, wide, 128);
	return controller->getParamValueByString (id (index), wide, normalized) == kResultOk;
}

void copyToHost (const std::string& text, void* destination, size_t size)
{
	if (!destination || size == 0)
		return;
	auto* out = static_cast<char*> (destination);
	// size - 1 leaves room for the terminator: "Gain" into a 3-byte buffer becomes "Ga" and a
	// zero.
	const size_t length = std::min (text.size (), size - 1);
	std::memcpy (out, text.data (), length);
	out[length] = 0;
}

} // namespace Vst
} // namespace Steinberg

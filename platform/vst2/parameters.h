#pragma once
// The controller's parameters as a VST 2 host numbers them: by index, with their infos and texts.

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {

class Vst2Parameters
{
public:
	static constexpr int32 kNone = -1;

	explicit Vst2Parameters (IEditController* controller);

	int32 count () const { return static_cast<int32> (infos.size ()); }
	bool valid (int32 index) const { return index >= 0 && index < count (); }
	const ParamID* ids () const { return idList.data (); }
	ParamID id (int32 index) const { return idList[static_cast<size_t> (index)]; }
	const ParameterInfo& info (int32 index) const { return infos[static_cast<size_t> (index)]; }
	int32 indexOf (ParamID id) const;
	// The index of the parameter with the given flag (kIsBypass, kIsProgramChange), or kNone.
	int32 indexWithFlag (int32 flag) const;

	std::string name (int32 index) const;
	std::string label (int32 index) const;
	std::string display (int32 index, ParamValue normalized) const;
	// The controller's value for a text, or false when it reads none.
	bool valueOf (int32 index, const char* text, ParamValue& normalized) const;

private:
	IEditController* controller;
	std::vector<ParameterInfo> infos;
	std::vector<ParamID> idList;
};

// Copies UTF-8 text into a host buffer of `size` bytes, cut to fit and zero-terminated.
void copyToHost (const std::string& text, void* destination, size_t size);

} // namespace Vst
} // namespace Steinberg

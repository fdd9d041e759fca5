#pragma once
// What a VST 2 host learns about a parameter beyond its name and value (effGetParameterProperties):
// the steps of a list or switch, so that it shows and automates entries rather than a 0-1 range;
// the place in the order the VST 3 controller gives; and the unit it belongs to, as a category.

#include "parameters.h"
#include "vst2abi.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {

class Vst2ParameterProperties
{
public:
	Vst2ParameterProperties (IEditController* controller, const Vst2Parameters& parameters);

	// False for an index the effect has no parameter for.
	bool fill (int32 index, vst2::VstParameterProperties& properties) const;

private:
	struct Category
	{
		UnitID unit;
		std::string label;
		int16 size;
	};

	void findDisplayOrder (IEditController* controller);
	void findCategories (IEditController* controller);
	const Category* categoryOf (UnitID unit, int16& number) const;

	const Vst2Parameters& parameters;
	std::vector<int16> displayIndex; // by VST 2 index
	std::vector<Category> categories;
};

} // namespace Vst
} // namespace Steinberg

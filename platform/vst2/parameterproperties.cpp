/*
 * Answers a VST 2 host's parameter-properties query from what the VST 3 controller reports. The
 * constructor asks the controller everything up front: its display order, mapped onto VST 2
 * indices, and one category for each non-root unit that owns at least one parameter, with its
 * label and parameter count. fill then reads only that stored data and the shared Vst2Parameters,
 * so a query makes no controller calls.
 */
#include "parameterproperties.h"

#include "stringconvert.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <algorithm>

namespace Steinberg {
namespace Vst {

namespace {
// Lists longer than this get a coarser large step.
constexpr int32 kLargeStepDivisions = 10;
} // namespace

// displayIndex starts at 0 for every index, so a parameter missing from the controller's own list
// keeps display index 0.
Vst2ParameterProperties::Vst2ParameterProperties (IEditController* controller, const Vst2Parameters& effectParameters)
: parameters (effectParameters)
, displayIndex (static_cast<size_t> (effectParameters.count ()), 0)
{
	// Both steps map ids through Vst2Parameters, which must already hold the sorted list.
	findDisplayOrder (controller);
	findCategories (controller);
}

void Vst2ParameterProperties::findDisplayOrder (IEditController* controller)
{
	// The host numbers parameters by id; the controller's own order is the one to show them in.
	int16 shown = 0;
	// Example: the controller lists ids 7, 3, 9 in that order; sorted by id they are indices 0, 1,
	// 2, so displayIndex becomes [1, 0, 2].
	for (int32 i = 0; i < controller->getParameterCount (); ++i)
	{
		ParameterInfo info {};
		if (controller->getParameterInfo (i, info) != kResultOk)
			continue;
		const int32 index = parameters.indexOf (info.id);
		if (index != Vst2Parameters::kNone)
			displayIndex[static_cast<size_t> (index)] = shown++;
	}
}

void Vst2ParameterProperties::findCategories (IEditController* controller)
{
	FUnknownPtr<IUnitInfo> units (controller);
	if (!units)
		return;
	for (int32 i = 0; i < units->getUnitCount (); ++i)
	{
		UnitInfo unit {};
		// Parameters in the root unit get no category.
		if (units->getUnitInfo (i, unit) != kResultOk || unit.id == kRootUnitId)
			continue;
		// Counted over every parameter, so a unit with none is never made a category.
		int16 size = 0;
		for (int32 index = 0; index < parameters.count (); ++index)
			size += parameters.info (index).unitId == unit.id ? 1 : 0;
		if (size > 0)
			categories.push_back ({unit.id, VST3::StringConvert::convert (unit.name), size});
	}
}

const Vst2ParameterProperties::Category* Vst2ParameterProperties::categoryOf (UnitID unit, int16& number) const
{
	const auto found =
	    std::find_if (categories.begin (), categories.end (), [unit] (const Category& c) { return c.unit == unit; });
	if (found == categories.end ())
		return nullptr;
	// Categories are numbered from 1 in the order they were found: the first unit found is
	// category 1.
	number = static_cast<int16> (found - categories.begin () + 1);
	return &*found;
}

bool Vst2ParameterProperties::fill (int32 index, vst2::VstParameterProperties& properties) const
{
	if (!parameters.valid (index))
		return false;
	// Clears every flag and text the host may have left in its record.
	properties = {};
	const ParameterInfo& info = parameters.info (index);
	const std::string name = parameters.name (index);
	copyToHost (name, properties.label, sizeof (properties.label));
	copyToHost (name, properties.shortLabel, sizeof (properties.shortLabel));

	properties.flags = vst2::kVstParameterSupportsDisplayIndex;
	properties.displayIndex = displayIndex[static_cast<size_t> (index)];

	if (info.stepCount > 0)
	{
		// Steps of the normalized value, one per entry. Integer bounds are not declared: a host
		// that gets them (Ardour) sends the entry number itself to setParameter, not entry / steps.
		const float step = 1.f / static_cast<float> (info.stepCount);
		properties.flags |= vst2::kVstParameterUsesFloatStep;
		properties.stepFloat = step;
		properties.smallStepFloat = step;
		// Example: 50 steps give a large step of 5/50 = 0.1; 4 steps give max(1, 0) = 1, so the
		// large step equals the step, 0.25.
		properties.largeStepFloat = step * static_cast<float> (std::max (1, info.stepCount / kLargeStepDivisions));
		// One step means two values, 0 and 1.
		if (info.stepCount == 1)
			properties.flags |= vst2::kVstParameterIsSwitch;
	}

	int16 number = 0;
	if (const Category* category = categoryOf (info.unitId, number))
	{
		properties.flags |= vst2::kVstParameterSupportsDisplayCategory;
		properties.category = number;
		properties.numParametersInCategory = category->size;
		copyToHost (category->label, properties.categoryLabel, sizeof (properties.categoryLabel));
	}
	return true;
}

} // namespace Vst
} // namespace Steinberg

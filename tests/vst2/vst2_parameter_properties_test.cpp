// Parameter properties as a VST 2 host asks for them (effGetParameterProperties): lists and switches
// step from entry to entry in the normalized value that setParameter takes, continuous parameters
// have no steps, every parameter comes in the VST 3 order, and the per-slot parameters are grouped
// by their unit.

#include "vst2fixture.h"

#include "paramids.h"

#include <map>
#include <set>
#include <string>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::Vst2Test;

class Vst2ParameterProperties : public Vst2Test
{
protected:
	// Hands back the dispatcher's answer through answer, so tests that expect a refusal can check
	// it. The record starts zeroed, so a field the plug-in never writes reads as zero.
	vst2::VstParameterProperties properties (std::int32_t index, intptr_t& answer)
	{
		vst2::VstParameterProperties filled {};
		answer = effect->dispatch (vst2::effGetParameterProperties, index, 0, &filled);
		return filled;
	}
	// For indexes that must be accepted: the dispatcher has to answer 1, and a failure names the
	// index.
	vst2::VstParameterProperties properties (std::int32_t index)
	{
		intptr_t answer = 0;
		vst2::VstParameterProperties filled = properties (index, answer);
		EXPECT_EQ (answer, 1) << index;
		return filled;
	}
};

constexpr std::int32_t kSteps = vst2::kVstParameterUsesFloatStep;
// A switch reports the float-step flag as well as the switch flag.
constexpr std::int32_t kSwitch = kSteps | vst2::kVstParameterIsSwitch;

TEST_F (Vst2ParameterProperties, ListsAndSwitchesStepFromEntryToEntry)
{
	struct Case
	{
		std::int32_t index;
		const char* label;
		std::int32_t stepFlags; // besides display index and category
		// The number of distinct values the parameter takes; the step is derived from it below.
		int entries;            // 0: continuous
		// How many entries one large step spans. For the pitch case, 20 entries of 1/200 give a
		// large step of 0.1.
		int largeStepEntries;
		std::int16_t category;
		const char* categoryLabel;
	};
	const Case cases[] = {
	    {kLoopOn + 0, "Loop1", kSwitch, 2, 1, 1, "L1"},
	    {kLoopSize + 1, "Loop2 value", kSteps, 12, 1, 2, "L2"},
	    {kLoopPitch + 2, "Loop3 pitch", kSteps, 201, 20, 3, "L3"},
	    {kLoopFxType + 3, "Loop4 Fx Id", kSteps, 6, 1, 4, "L4"},
	    {kLoopFxParam + 0, "Loop1 param", 0, 0, 0, 1, "L1"},
	    {kLoopDryWet + 1, "Loop2 dry/wet", 0, 0, 0, 2, "L2"},
	    {kSeqLoopSelect, "seqLoopSelect", kSteps, 4, 1, 0, ""},
	    {kSeqStep + 3, "step4", 0, 0, 0, 0, ""},
	    {kViewSize, "resize view", kSteps, 4, 1, 0, ""},
	    {kLoopSeqParam, "l1sp", kSteps, 5, 1, 0, ""},
	    {kBypass, "Bypass", kSwitch, 2, 1, 0, ""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.label);
		const vst2::VstParameterProperties p = properties (c.index);
		EXPECT_STREQ (p.label, c.label);
		// The display-index and display-category flags are masked off here and checked on their
		// own further down.
		EXPECT_EQ (p.flags & ~(vst2::kVstParameterSupportsDisplayIndex | vst2::kVstParameterSupportsDisplayCategory),
		           c.stepFlags);
		// Entries are spread evenly from 0 to 1, so entry n sits at n/(entries-1). With 12 entries
		// the step is 1/11, and entry 11 lands exactly on 1.0. A continuous parameter expects
		// every step to be 0.
		const float step = c.entries ? 1.f / static_cast<float> (c.entries - 1) : 0.f;
		EXPECT_FLOAT_EQ (p.stepFloat, step);
		EXPECT_FLOAT_EQ (p.smallStepFloat, step);
		EXPECT_FLOAT_EQ (p.largeStepFloat, step * static_cast<float> (c.largeStepEntries));
		EXPECT_EQ ((p.flags & vst2::kVstParameterSupportsDisplayCategory) != 0, c.category != 0);
		EXPECT_EQ (p.category, c.category);
		EXPECT_STREQ (p.categoryLabel, c.categoryLabel);
		// Each slot category holds that slot's nine parameters; uncategorised parameters report 0.
		EXPECT_EQ (p.numParametersInCategory, c.category ? 9 : 0);
		// The short label is the label cut to seven characters: "Loop2 value" gives "Loop2 v".
		EXPECT_EQ (std::string (p.shortLabel), std::string (c.label).substr (0, 7));
		// Each step is another entry of the display strings, all the way to the last.
		if (c.entries)
		{
			// The distinct display strings are collected. If two steps showed the same entry, the
			// set would hold fewer than entries strings.
			std::set<std::string> shown;
			for (int entry = 0; entry < c.entries; ++entry)
			{
				effect->setParameter (c.index, static_cast<float> (entry) * step);
				shown.insert (effect->text (vst2::effGetParamDisplay, c.index));
			}
			EXPECT_EQ (shown.size (), static_cast<size_t> (c.entries));
		}
	}
}

TEST_F (Vst2ParameterProperties, DisplayOrderIsTheControllersAndCategoriesAreConsecutive)
{
	std::map<std::int16_t, std::int32_t> byDisplayIndex;
	std::map<std::int16_t, std::set<std::int16_t>> displayIndexesOfCategory;
	for (std::int32_t index = 0; index < aeffect ().numParams; ++index)
	{
		const vst2::VstParameterProperties p = properties (index);
		ASSERT_TRUE (p.flags & vst2::kVstParameterSupportsDisplayIndex);
		// emplace fails when the display index is already in the map, which flags a duplicate.
		EXPECT_TRUE (byDisplayIndex.emplace (p.displayIndex, index).second) << "display index used twice";
		if (p.category)
			displayIndexesOfCategory[p.category].insert (p.displayIndex);
	}
	// Sixty-seven distinct display indexes running from 0 to 66 leave no gap in the display order.
	ASSERT_EQ (byDisplayIndex.size (), 67u);
	EXPECT_EQ (byDisplayIndex.begin ()->first, 0);
	EXPECT_EQ (byDisplayIndex.rbegin ()->first, 66);
	// Slot 1 in creation order: on, length, pitch, reverse, effect on, effect, dry/wet, param, free pitch.
	const std::int32_t slotOne[] = {0, 4, 8, 12, 16, 20, 28, 24, 32};
	for (std::int16_t shown = 0; shown < 9; ++shown)
		EXPECT_EQ (byDisplayIndex[shown], slotOne[shown]) << shown;
	ASSERT_EQ (displayIndexesOfCategory.size (), 4u);
	for (const auto& category : displayIndexesOfCategory)
	{
		const std::set<std::int16_t>& shown = category.second;
		EXPECT_EQ (shown.size (), 9u);
		// Nine distinct indexes whose largest minus smallest is 8 must be nine consecutive
		// numbers.
		EXPECT_EQ (*shown.rbegin () - *shown.begin (), 8) << "category " << category.first << " is consecutive";
	}
}

TEST_F (Vst2ParameterProperties, UnknownIndexesAndMissingRecordsAreRefused)
{
	intptr_t answer = 1;
	// -1 is below the range, 67 is one past the last parameter, and 1000 is far beyond it.
	for (const std::int32_t index : {-1, 67, 1000})
	{
		properties (index, answer);
		EXPECT_EQ (answer, 0) << index;
	}
	// A host that passes no record to fill is refused with 0.
	EXPECT_EQ (effect->dispatch (vst2::effGetParameterProperties, 0, 0, nullptr), 0);
}

} // namespace

// Parameters as a VST 2 host sees them: by index = id, with the controller's names, display
// strings and labels, set and read through setParameter/getParameter.

#include "vst2fixture.h"

#include "paramids.h"

#include <cmath>
#include <string>

namespace {

using bw3test::Vst2Test;

// One parameter check. A null display means only the name, the label and the value round trip are
// checked.
struct ParameterCase
{
	std::int32_t index;
	const char* name;
	float value;
	const char* display;
};

TEST_F (Vst2Test, ParametersByIndexEqualIdHaveTheControllersNamesAndDisplayStrings)
{
	ASSERT_EQ (aeffect ().numParams, 67);
	// Values sit on list entries: 3/11 is the fourth of twelve lengths, 0.2 and 1.0 pick two of
	// the effect types, and 1/3 picks the second of four sequencer targets.
	const ParameterCase cases[] = {
	    {0, "Loop1", 0.f, "OFF"},
	    {0, "Loop1", 1.f, "ON"},
	    {4, "Loop1 value", 0.f, "1 bar"},
	    {5, "Loop2 value", 3 / 11.f, "1/4 "},
	    {7, "Loop4 value", 1.f, "1/128 "},
	    {10, "Loop3 pitch", 0.5f, "0"},
	    {10, "Loop3 pitch", 1.f, "100"},
	    {21, "Loop2 Fx Id", 0.2f, "Bit Reducer"},
	    {23, "Loop4 Fx Id", 1.f, "TimeExpand"},
	    {28, "Loop1 dry/wet", 1.f, nullptr},
	    {36, "seqLoopSelect", 1.f, "seqLoop4"},
	    {37, "seqParamSelect", 1 / 3.f, "Dry/Wet"},
	    {54, "step16", 0.5f, nullptr},
	    {55, "resize view", 1.f, "size 75%"},
	    {57, "tab select", 0.f, "SEQ"},
	    {61, "l1sp", 0.f, nullptr},
	    {65, "Factory Presets", 0.f, "Brindlewave3"},
	    {66, "Bypass", 1.f, nullptr},
	};
	for (const ParameterCase& c : cases)
	{
		SCOPED_TRACE (c.index);
		EXPECT_EQ (effect->text (vst2::effGetParamName, c.index), c.name);
		// No parameter carries a unit label.
		EXPECT_EQ (effect->text (vst2::effGetParamLabel, c.index), "");
		effect->setParameter (c.index, c.value);
		// getParameter must return the very value that was set, with no snapping or rescaling
		// visible to the host.
		EXPECT_FLOAT_EQ (effect->getParameter (c.index), c.value);
		if (c.display)
		{
			EXPECT_EQ (effect->text (vst2::effGetParamDisplay, c.index), c.display);
		}
	}
}

TEST_F (Vst2Test, StartValuesAreTheControllersAfterTheProcessorStateReachedIt)
{
	// Slots 1-4 start with sizes "1 bar", "1/4 ", "1/8 ", "1/16 ".
	EXPECT_FLOAT_EQ (effect->getParameter (bw3::kLoopSize + 1), 0.25f);
	EXPECT_EQ (effect->text (vst2::effGetParamDisplay, bw3::kLoopSize + 3), "1/16 ");
	EXPECT_FLOAT_EQ (effect->getParameter (bw3::kLoopDryWet), 1.f);
}

TEST_F (Vst2Test, OutOfRangeIndexesAreRefusedWithoutTouchingTheBuffer)
{
	for (const std::int32_t index : {-1, 67, 1000})
	{
		// The buffer starts as "keep", so any write into it by a refused call would show.
		char buffer[8] = "keep";
		EXPECT_EQ (effect->dispatch (vst2::effGetParamName, index, 0, buffer), 0);
		EXPECT_STREQ (buffer, "keep");
		effect->setParameter (index, 0.5f);
		// A set on an unknown index is dropped, and a read of one answers 0.
		EXPECT_EQ (effect->getParameter (index), 0.f);
	}
}

TEST_F (Vst2Test, ValuesThatAreNoNumbersLeaveEveryParameterAndItsTextAsTheyWere)
{
	// Resumed so that process() below runs a real audio block.
	ASSERT_TRUE (effect->resume (44100, 256));
	for (std::int32_t index = 0; index < aeffect ().numParams; ++index)
	{
		const float before = effect->getParameter (index);
		const std::string text = effect->text (vst2::effGetParamDisplay, index);
		// NaN, plus infinity and minus infinity. None of them may change the value the host reads
		// back.
		for (const float hostile : {std::nanf (""), HUGE_VALF, -HUGE_VALF})
		{
			effect->setParameter (index, hostile);
			EXPECT_EQ (effect->getParameter (index), before) << index << " " << hostile;
		}
		bw3host::AudioBuffers<float> buffers (2, 2, 256);
		// One audio block and one editor idle follow, so a hostile value passed on by processing
		// or by the idle would show in the checks after them.
		effect->process (buffers.inputPointers (), buffers.outputPointers (), 256);
		effect->dispatch (vst2::effEditIdle);
		EXPECT_EQ (effect->getParameter (index), before) << index;
		EXPECT_EQ (effect->text (vst2::effGetParamDisplay, index), text) << index;
	}
}

TEST_F (Vst2Test, TextToValueAndAutomatability)
{
	EXPECT_EQ (effect->dispatch (vst2::effString2Parameter, bw3::kLoopFxType, 0, const_cast<char*> ("Phaser")), 1);
	// "Phaser" maps to 0.8 on the effect-type list.
	EXPECT_FLOAT_EQ (effect->getParameter (bw3::kLoopFxType), 0.8f);
	// An unknown name is refused with 0, and the value stays where "Phaser" put it.
	EXPECT_EQ (effect->dispatch (vst2::effString2Parameter, bw3::kLoopFxType, 0, const_cast<char*> ("no such effect")),
	           0);
	EXPECT_FLOAT_EQ (effect->getParameter (bw3::kLoopFxType), 0.8f);

	EXPECT_EQ (effect->dispatch (vst2::effCanBeAutomated, bw3::kLoopOn), 1);
	EXPECT_EQ (effect->dispatch (vst2::effCanBeAutomated, bw3::kBypass), 1);
	// Index 36 and index 65 report that they cannot be automated.
	EXPECT_EQ (effect->dispatch (vst2::effCanBeAutomated, 36), 0) << "hidden";
	EXPECT_EQ (effect->dispatch (vst2::effCanBeAutomated, 65), 0) << "program change";
}

TEST_F (Vst2Test, BypassSetsTheBypassParameter)
{
	// The dispatcher's value argument is the bypass state: 1 turns bypass on and 0 turns it off,
	// and either call answers 1.
	EXPECT_EQ (effect->dispatch (vst2::effSetBypass, 0, 1), 1);
	EXPECT_FLOAT_EQ (effect->getParameter (bw3::kBypass), 1.f);
	EXPECT_EQ (effect->dispatch (vst2::effSetBypass, 0, 0), 1);
	EXPECT_FLOAT_EQ (effect->getParameter (bw3::kBypass), 0.f);
}

} // namespace

// The parameter set, units and program list exactly as hosts see them.

#include "pluginfixture.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstmidilearn.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <cstdio>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// One expected row of the host-visible parameter info. The test compares fields from id through
// flags against `parameterAt`, and compares `initialValue` against the controller's current
// normalized value.
struct ExpectedParameter
{
	// Rows are kept in creation order, not id order, so a row's position must match the host's
	// index.
	ParamID id;
	std::string title;
	UnitID unit;
	int32 stepCount;
	// Compared with EXPECT_DOUBLE_EQ against `defaultNormalizedValue`, so it must be exact as a
	// double.
	double defaultValue;
	// Bit flags compared as a whole integer, so every bit must match.
	int32 flags;
	// The value after the fresh processor state reached the controller, which can differ from
	// `defaultValue`; for example, the "Loop2 value" default is 0 but its initial value is 0.25.
	double initialValue;
};

// Formats one integer into a 32-byte buffer; snprintf cuts any longer result short, which is
// enough for titles such as "Loop4 dry/wet".
std::string numbered (const char* format, int number)
{
	char text[32];
	snprintf (text, sizeof (text), format, number);
	return text;
}

// In the order hosts see the parameters. The values are those after the host handed the fresh
// processor's state to the controller: slots 1-4 start with sizes "1 bar", "1/4 ", "1/8 ", "1/16 "
// and effects 0-3.
std::vector<ExpectedParameter> expectedParameters ()
{
	// Normalized size per slot; each is read back from the controller as a float and compared
	// within 1e-6.
	const double initialSizes[4] = {0, 0.25, 0.4875, 0.595};
	std::vector<ExpectedParameter> rows;
	for (int loop = 0; loop < 4; ++loop)
	{
		// Slots count from 1 in titles and unit ids, and from 0 in parameter ids.
		const int n = loop + 1;
		const ParamID i = static_cast<ParamID> (loop);
		// Each field has a block of four ids, one per slot, so slot index `i` is added to the
		// field's base, e.g. Loop3 pitch is 8 + 2 = 10.
		rows.push_back ({i, numbered ("Loop%d", n), n, 1, 0, 9, 0});
		rows.push_back ({4 + i, numbered ("Loop%d value", n), n, 11, 0, 9, initialSizes[loop]});
		rows.push_back ({8 + i, numbered ("Loop%d pitch", n), n, 200, 0.5, 1, 0.5});
		rows.push_back ({12 + i, numbered ("Loop%d reverse", n), n, 1, 0, 9, 0});
		rows.push_back ({16 + i, numbered ("Loop%d FX", n), n, 1, 0, 9, 0});
		// Slot n starts with effect n-1, expected at `loop / 6.`, matching the effect field of a
		// fresh processor state.
		rows.push_back ({20 + i, numbered ("Loop%d Fx Id", n), n, 5, 0, 9, loop / 6.});
		// Dry/wet (base 28) is created before param (base 24), so the host index order differs
		// from id order here.
		rows.push_back ({28 + i, numbered ("Loop%d dry/wet", n), n, 0, 1.0, 1, 1.0});
		rows.push_back ({24 + i, numbered ("Loop%d param", n), n, 0, 0.5, 1, 0.5});
		rows.push_back ({32 + i, numbered ("Loop%d freepitch", n), n, 1, 0, 9, 1.0});
	}
	// The global parameters all sit in unit 0, the root unit.
	rows.push_back ({36, "seqLoopSelect", 0, 3, 0, 24, 0});
	rows.push_back ({37, "seqParamSelect", 0, 3, 0, 26, 0});
	rows.push_back ({38, "seqSpeedSelect", 0, 2, 0, 26, 1.0});
	// The sixteen step parameters take ids 39 to 54.
	for (int step = 1; step <= 16; ++step)
		rows.push_back ({static_cast<ParamID> (38 + step), numbered ("step%d", step), 0, 0, 0.5, 18, 0.5});
	rows.push_back ({55, "resize view", 0, 3, 0, 26, 0});
	// Id 57 is created before id 56, so again creation order is not id order.
	rows.push_back ({57, "tab select", 0, 1, 0, 26, 1.0});
	rows.push_back ({56, "recall", 0, 1, 0, 8, 0});
	rows.push_back ({58, "button mode", 0, 1, 0, 26, 0});
	rows.push_back ({59, "scope speed", 0, 3, 0, 26, 0});
	rows.push_back ({60, "seq follow", 0, 1, 0, 26, 0});
	// Id 65 is also the program list id that `UnitTreeAndProgramList` expects on the root unit.
	rows.push_back ({65, "Factory Presets", 0, 0, 0, 32776, 0});
	rows.push_back ({66, "Bypass", 0, 1, 0, 65537, 0});
	// The per-loop "l1sp" to "l4sp" ids 61 to 64 come after ids 65 and 66 in creation order.
	for (int loop = 1; loop <= 4; ++loop)
		rows.push_back ({static_cast<ParamID> (60 + loop), numbered ("l%dsp", loop), 0, 4, 0, 26, 0});
	return rows;
}

class ShellParameters : public bw3test::PluginTest
{};

TEST_F (ShellParameters, MatchTheTableInCreationOrder)
{
	const auto expected = expectedParameters ();
	// Checked first with ASSERT so the loop never indexes past the expected table.
	ASSERT_EQ (instance->parameterCount (), static_cast<int32> (expected.size ()));
	for (int32 index = 0; index < instance->parameterCount (); ++index)
	{
		const ExpectedParameter& row = expected[static_cast<size_t> (index)];
		// Every failure inside the loop is tagged with its index and title.
		SCOPED_TRACE ("index " + std::to_string (index) + " \"" + row.title + "\"");
		const auto actual = instance->parameterAt (index);
		ASSERT_TRUE (actual);
		EXPECT_EQ (actual->id, row.id);
		EXPECT_EQ (actual->title, row.title);
		EXPECT_EQ (actual->shortTitle, "");
		EXPECT_EQ (actual->units, "");
		EXPECT_EQ (actual->unitId, row.unit);
		EXPECT_EQ (actual->stepCount, row.stepCount);
		EXPECT_DOUBLE_EQ (actual->defaultNormalizedValue, row.defaultValue);
		EXPECT_EQ (actual->flags, row.flags);
		// Reads the live value by id, not by index, so a wrong id shows up in the value as well as
		// in the id check.
		EXPECT_NEAR (instance->normalized (row.id), row.initialValue, 1e-6); // stored as float
	}
}

struct ValueStringCase
{
	ParamID id;
	double normalized;
	const char* text;
};

TEST_F (ShellParameters, ShowValueStringsWithTheirTrailingBlanks)
{
	// Stepped values are given as k/stepCount, e.g. size k/11. Expected texts keep their trailing
	// blanks exactly, so "1/4 " and "1/4" are different results. Pitch id 10 maps 0, 0.5 and 1 to
	// "-100", "0" and "100".
	const ValueStringCase cases[] = {
	    {0, 0, "OFF"},
	    {0, 1, "ON"},
	    {4, 0, "1 bar"},
	    {4, 1 / 11., "1/2 "},
	    {4, 2 / 11., "1/2T"},
	    {5, 3 / 11., "1/4 "},
	    {5, 4 / 11., "1/4 T"},
	    {6, 5 / 11., "1/8 "},
	    {6, 6 / 11., "1/8 T"},
	    {7, 7 / 11., "1/16 "},
	    {4, 8 / 11., "1/16T "},
	    {4, 9 / 11., "1/32 "},
	    {4, 10 / 11., "1/64 "},
	    {4, 1, "1/128 "},
	    {10, 0.5, "0"},
	    {10, 0, "-100"},
	    {10, 1, "100"},
	    {20, 0, "Gate"},
	    {21, 0.2, "Bit Reducer"},
	    {22, 0.4, "Autopan"},
	    {23, 0.6, "Hipass"},
	    {20, 0.8, "Phaser"},
	    {20, 1, "TimeExpand"},
	    {32, 1, "ON"},
	    {36, 1, "seqLoop4"},
	    {37, 1 / 3., "Dry/Wet"},
	    {37, 1, "Pitch"},
	    {38, 0, "/4"},
	    {38, 1, "x1"},
	    {55, 0, "size 100%"},
	    {55, 1 / 3., "size 150% "},
	    {55, 2 / 3., "size 200%"},
	    {55, 1, "size 75%"},
	    {56, 0, "ON"},
	    {56, 1, "OFF"},
	    {57, 0, "SEQ"},
	    {57, 1, "OSC"},
	    {58, 1, "TOGGLE"},
	    {59, 1, "TURBO"},
	    {60, 1, "FOLLOW"},
	    {65, 0, "Brindlewave3"},
	};
	// Streams the id and normalized value so a failing case can be told apart from the others.
	for (const auto& c : cases)
		EXPECT_EQ (instance->parameterString (c.id, c.normalized), c.text) << "id " << c.id << " at " << c.normalized;
}

TEST_F (ShellParameters, UnitTreeAndProgramList)
{
	// Queries the controller for IUnitInfo; the pointer is empty if the controller does not
	// provide the interface.
	FUnknownPtr<IUnitInfo> units (instance->controller ());
	ASSERT_TRUE (units);
	ASSERT_EQ (units->getUnitCount (), 5);
	// Five units: the root owns program list 65, and each loop unit L1 to L4 has the root as
	// parent and no list (-1). These ids are the unit values used in the parameter table.
	const struct
	{
		UnitID id;
		std::u16string name;
		UnitID parent;
		ProgramListID programList;
	} expected[] = {{0, u"Root", -1, 65}, {1, u"L1", 0, -1}, {2, u"L2", 0, -1}, {3, u"L3", 0, -1}, {4, u"L4", 0, -1}};
	for (int32 i = 0; i < 5; ++i)
	{
		UnitInfo info {};
		ASSERT_EQ (units->getUnitInfo (i, info), kResultOk);
		EXPECT_EQ (info.id, expected[i].id);
		// UnitInfo names are fixed UTF-16 arrays; they are read as char16_t up to the terminator.
		EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (info.name)), expected[i].name);
		EXPECT_EQ (info.parentUnitId, expected[i].parent);
		EXPECT_EQ (info.programListId, expected[i].programList);
	}

	ASSERT_EQ (units->getProgramListCount (), 1);
	ProgramListInfo list {};
	ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
	EXPECT_EQ (list.id, 65);
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (list.name)), u"Presets");
	EXPECT_EQ (list.programCount, 1);
	// Only one list exists, so index 1 is refused.
	EXPECT_EQ (units->getProgramListInfo (1, list), kResultFalse);

	String128 name {};
	ASSERT_EQ (units->getProgramName (65, 0, name), kResultOk);
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (name)), u"Brindlewave3");
	// 64 is no program list id, so the name lookup fails.
	EXPECT_EQ (units->getProgramName (64, 0, name), kResultFalse);
}

TEST_F (ShellParameters, ProgramChangeAsksTheHostToRereadValuesOthersDoNot)
{
	auto& handler = instance->componentHandler ();
	// Empties the recorded calls so the counts below see only this test's changes.
	handler.clear ();
	// A loop switch, a size, the sequencer target, the view size and bypass: none of these may
	// trigger a restart.
	for (ParamID id : {0u, 4u, 37u, 55u, 66u})
		ASSERT_EQ (instance->setNormalized (id, 1.0), kResultOk);
	EXPECT_EQ (handler.count (bw3host::ComponentHandler::CallKind::kRestartComponent), 0u);

	// Changing the program parameter must cause exactly one restart, carrying only
	// kParamValuesChanged.
	ASSERT_EQ (instance->setNormalized (65, 0.0), kResultOk);
	ASSERT_EQ (handler.count (bw3host::ComponentHandler::CallKind::kRestartComponent), 1u);
	EXPECT_EQ (handler.calls ().back ().restartFlags, kParamValuesChanged);
}

TEST_F (ShellParameters, NoMidiControllerIsMapped)
{
	// A host that finds no MIDI mapping maps no controller to a parameter.
	EXPECT_FALSE (FUnknownPtr<IMidiMapping> (instance->controller ()));
	// Nothing can be learned either, so a host is not offered live MIDI learn.
	EXPECT_FALSE (FUnknownPtr<IMidiLearn> (instance->controller ()));
}

} // namespace

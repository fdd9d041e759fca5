/*
 * Builds the controller's units, parameters and factory program list in one pass of create(),
 * which calls the add steps in a fixed order. Units and the program list go to the controller, and
 * parameters go to the container. Each loop parameter takes the 0-based loop index as an offset
 * from its base ID, and the 1-based number as its unit and title number. A few parameters get a
 * starting value through setInitial after they are added.
 */
#include "parameterset.h"

#include "paramids.h"
#include "stringconvert.h"

namespace bw3 {

using Steinberg::Vst::kNoParentUnitId;
using Steinberg::Vst::kNoProgramListId;
using Steinberg::Vst::kRootUnitId;
using Steinberg::Vst::Parameter;
using Steinberg::Vst::ParameterInfo;
using Steinberg::Vst::ProgramList;
using Steinberg::Vst::RangeParameter;
using Steinberg::Vst::String128;
using Steinberg::Vst::StringListParameter;
using Steinberg::Vst::Unit;

namespace {
constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
constexpr int32 kList = ParameterInfo::kIsList;
constexpr int32 kHidden = ParameterInfo::kIsHidden;
constexpr int32 kReadOnly = ParameterInfo::kIsReadOnly;
// Flags for lists the host neither shows nor may change; seqLoopSelect below leaves out kReadOnly.
constexpr int32 kHiddenList = kList | kHidden | kReadOnly;

// Converts a UTF-8 title to String128, cut to 128 characters; as a temporary it lives to the end
// of the full expression, so .text stays valid for the constructor it is passed to.
struct String128Buffer
{
	explicit String128Buffer (const std::string& utf8) { VST3::StringConvert::convert (utf8, text, 128); }
	String128 text {};
};

// Formats one integer into at most 63 characters, e.g. ("Loop%d pitch", 2) gives "Loop2 pitch";
// snprintf truncates anything longer.
std::string loopTitle (const char* format, int32 loopNumber)
{
	char title[64];
	snprintf (title, sizeof (title), format, loopNumber);
	return title;
}
} // namespace

// With twelve entries, entry i of the loop-size list has the normalized value i / 11.
const char* const ParameterSet::kLoopSizeNames[12] = {"1 bar", "1/2 ",  "1/2T",   "1/4 ",  "1/4 T", "1/8 ",
                                                      "1/8 T", "1/16 ", "1/16T ", "1/32 ", "1/64 ", "1/128 "};

void ParameterSet::create ()
{
	addUnits ();
	for (int32 loop = 0; loop < kNumLoops; ++loop)
		addLoopParameters (loop);
	addSequencerParameters ();
	addEditorParameters ();
	addProgramList ();
	addBypassAndRememberedTargets ();
}

void ParameterSet::addUnits ()
{
	// The root unit carries program list kProgram, the ID addProgramList gives the factory list;
	// loop units 1 to kNumLoops carry none.
	controller.addUnit (new Unit (String128Buffer ("Root").text, kRootUnitId, kNoParentUnitId, kProgram));
	for (int32 loop = 1; loop <= kNumLoops; ++loop)
		controller.addUnit (
		    new Unit (String128Buffer (loopTitle ("L%d", loop)).text, loop, kRootUnitId, kNoProgramListId));
}

void ParameterSet::addLoopParameters (int32 loop)
{
	// Loop index 0 becomes number 1, both the title number and the ID of its unit from addUnits.
	const int32 n = loop + 1;
	const UnitID unit = n;
	const int32 listFlags = kAutomate | kList;
	addList (kLoopOn + loop, loopTitle ("Loop%d", n), {"OFF", "ON"}, listFlags, unit);

	auto* size = new StringListParameter (String128Buffer (loopTitle ("Loop%d value", n)).text, kLoopSize + loop,
	                                      nullptr, listFlags, unit);
	for (const char* name : kLoopSizeNames)
		size->appendString (String128Buffer (name).text);
	parameters.addParameter (size);

	// Pitch runs from -100 to 100 in 200 steps, one unit per step; the plain default 0 sits at
	// normalized 0.5.
	parameters.addParameter (new RangeParameter (String128Buffer (loopTitle ("Loop%d pitch", n)).text,
	                                             kLoopPitch + loop, nullptr, -100., 100., 0., 200, kAutomate, unit));
	addList (kLoopReverse + loop, loopTitle ("Loop%d reverse", n), {"OFF", "ON"}, listFlags, unit);
	addList (kLoopFxOn + loop, loopTitle ("Loop%d FX", n), {"OFF", "ON"}, listFlags, unit);
	addList (kLoopFxType + loop, loopTitle ("Loop%d Fx Id", n),
	         {"Gate", "Bit Reducer", "Autopan", "Hipass", "Phaser", "TimeExpand"}, listFlags, unit);
	addContinuous (kLoopDryWet + loop, loopTitle ("Loop%d dry/wet", n), 1.0, kAutomate, unit);
	addContinuous (kLoopFxParam + loop, loopTitle ("Loop%d param", n), 0.5, kAutomate, unit);
	addList (kLoopFreePitch + loop, loopTitle ("Loop%d freepitch", n), {"OFF", "ON"}, listFlags, unit);
	// Normalized 1.0 on a two-entry list selects the second entry, so free pitch starts ON.
	setInitial (kLoopFreePitch + loop, 1.0);
}

void ParameterSet::addSequencerParameters ()
{
	addList (kSeqLoopSelect, "seqLoopSelect", {"seqLoop1", "seqLoop2", "seqLoop3", "seqLoop4"}, kList | kHidden,
	         kRootUnitId);
	addList (kSeqParamSelect, "seqParamSelect", {"LoopSize", "Dry/Wet", "Param", "Pitch"}, kHiddenList, kRootUnitId);
	addList (kSeqSpeedSelect, "seqSpeedSelect", {"/4", "/2", "x1"}, kHiddenList, kRootUnitId);
	// 1.0 is the last of the three entries, x1.
	setInitial (kSeqSpeedSelect, 1.0);
	for (int32 step = 0; step < kNumSteps; ++step)
		addContinuous (kSeqStep + step, loopTitle ("step%d", step + 1), 0.5, kReadOnly | kHidden, kRootUnitId);
}

void ParameterSet::addEditorParameters ()
{
	addList (kViewSize, "resize view", {"size 100%", "size 150% ", "size 200%", "size 75%"}, kHiddenList, kRootUnitId);
	addList (kTabSelect, "tab select", {"SEQ", "OSC"}, kHiddenList, kRootUnitId);
	// Starts on the second tab, OSC.
	setInitial (kTabSelect, 1.0);
	addList (kRecall, "recall", {"ON", "OFF"}, kList, kRootUnitId);
	addList (kButtonMode, "button mode", {"PUSH", "TOGGLE"}, kHiddenList, kRootUnitId);
	addList (kScopeSpeed, "scope speed", {"SLOW", "NORMAL", "FAST", "TURBO"}, kHiddenList, kRootUnitId);
	addList (kSeqFollow, "seq follow", {"NOFOLLOW", "FOLLOW"}, kHiddenList, kRootUnitId);
}

void ParameterSet::addProgramList ()
{
	auto* programList = new ProgramList (String128Buffer ("Factory Presets").text, kProgram, kRootUnitId);
	programList->addProgram (String128Buffer ("Brindlewave3").text);
	controller.addProgramList (programList);
	Parameter* programParameter = programList->getParameter ();
	// The program change parameter is taken from the list and made non-automatable before it joins
	// the container.
	programParameter->getInfo ().flags &= ~ParameterInfo::kCanAutomate;
	parameters.addParameter (programParameter);
}

void ParameterSet::addBypassAndRememberedTargets ()
{
	// One step gives Bypass two states, off at 0 and on at 1.
	addStepped (kBypass, "Bypass", 1, kAutomate | ParameterInfo::kIsBypass, kRootUnitId);
	for (int32 loop = 0; loop < kNumLoops; ++loop)
		addStepped (kLoopSeqParam + loop, loopTitle ("l%dsp", loop + 1), 4, kHiddenList, kRootUnitId);
}

void ParameterSet::addList (ParamID id, const std::string& title, std::initializer_list<const char*> entries,
                            int32 flags, UnitID unit)
{
	// Entries are appended in order, so entry i of n has the normalized value i / (n - 1).
	auto* parameter = new StringListParameter (String128Buffer (title).text, id, nullptr, flags, unit);
	for (const char* entry : entries)
		parameter->appendString (String128Buffer (entry).text);
	parameters.addParameter (parameter);
}

void ParameterSet::addContinuous (ParamID id, const std::string& title, ParamValue defaultValue, int32 flags,
                                  UnitID unit)
{
	// A step count of 0 makes the parameter continuous; defaultValue is normalized.
	parameters.addParameter (new Parameter (String128Buffer (title).text, id, nullptr, defaultValue, 0, flags, unit));
}

void ParameterSet::addStepped (ParamID id, const std::string& title, int32 stepCount, int32 flags, UnitID unit)
{
	parameters.addParameter (new Parameter (String128Buffer (title).text, id, nullptr, 0., stepCount, flags, unit));
}

void ParameterSet::setInitial (ParamID id, ParamValue normalized)
{
	// An unknown ID is ignored; only the current value changes, and the default in the parameter's
	// info stays as constructed.
	if (Parameter* parameter = parameters.getParameter (id))
		parameter->setNormalized (normalized);
}

} // namespace bw3

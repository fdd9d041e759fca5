// Preset files dropped on the window: a preset of this plug-in loads into the controller and goes
// to the processor as "LoadPreset"; anything else changes nothing and sends nothing.
#include "editorfixture.h"

#include "pluginids.h"
#include "processor/statestream.h"
#include "ui/controls/button.h"
#include "ui/controls/knob.h"
#include "ui/controls/simpledisplay.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>

#include <array>
#include <fstream>
#include <iterator>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

using Bytes = std::vector<uint8_t>;

// Indexed by SlotField value, so this order must match that enum's order. The id of a field for
// loop n is the listed id plus n: loop 2's dry/wet is kLoopDryWet + 1.
constexpr ParamID kSlotIds[] = {kLoopOn,     kLoopSize,   kLoopPitch,   kLoopReverse,  kLoopFxOn,
                                kLoopFxType, kLoopDryWet, kLoopFxParam, kLoopFreePitch};
// Indexed by Selection value, so this order must match that enum's order. These parameters exist
// once, not once per loop.
constexpr ParamID kSelectionIds[] = {kSeqLoopSelect, kSeqParamSelect, kTabSelect, kViewSize, kButtonMode, kScopeSpeed};

// The processor state that matches a controller's parameters, as the processor would store it.
Bytes processorStateOf (EditorHarness& source)
{
	// Each loop slot gets one float per SlotField, read from the controller's parameter of that
	// field for that loop.
	StateImage image;
	for (int32 slot = 0; slot < kNumLoops; ++slot)
		for (int32 field = 0; field < static_cast<int32> (SlotField::kCount); ++field)
			image.slot (slot, static_cast<SlotField> (field)) =
			    static_cast<float> (source.value (kSlotIds[field] + slot));
	// The view-wide selections follow, each read from its single parameter through kSelectionIds.
	for (int32 which = 0; which < static_cast<int32> (Selection::kCount); ++which)
		image.selection (static_cast<Selection> (which)) = static_cast<float> (source.value (kSelectionIds[which]));
	// Bypass is kept as a flag, so any value above 0.5 counts as on and exactly 0.5 counts as off.
	image.bypass = source.value (kBypass) > 0.5;
	image.seqFollow = source.value (kSeqFollow);
	image.programValue = source.value (kProgram);

	// The image goes out little-endian through visitStateStream with a StateWriter. The const cast
	// hands the image over read-only, so the visit only reads from it.
	MemoryStream stream;
	IBStreamer streamer (&stream, kLittleEndian);
	StateWriter writer (streamer);
	visitStateStream (static_cast<const StateImage&> (image), writer);
	// Returns every byte the writer produced. This is the same byte form that a preset's component
	// chunk and a LoadPreset message carry.
	return Bytes (stream.getData (), stream.getData () + stream.getSize ());
}

// Returns the controller's own chunk, as its getState writes it. The result code of getState is
// not checked.
Bytes controllerStateOf (EditorHarness& source)
{
	MemoryStream stream;
	source.controller ().getState (&stream);
	return Bytes (stream.getData (), stream.getData () + stream.getSize ());
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector.
Bytes readFile (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	return Bytes (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ());
}

// Replaces any earlier content, so a case can rewrite a path that an earlier run left behind.
void writeFile (const std::string& path, const Bytes& bytes)
{
	std::ofstream out (path, std::ios::binary | std::ios::trunc);
	out.write (reinterpret_cast<const char*> (bytes.data ()), static_cast<std::streamsize> (bytes.size ()));
}

// Per process: other test runs on the machine may write presets of the same name at the same time.
std::string tempPath (const std::string& name)
{
	// The process id keeps runs apart, and the caller's name keeps cases within one run apart.
	return ::testing::TempDir () + "bw3_editor_" + std::to_string (::getpid ()) + "_" + name;
}

// A preset file saved with the SDK from a component state and a controller state.
std::string savePreset (const std::string& name, const Bytes& componentState, const Bytes& controllerState,
                        const FUID& classId = kBrindlewave3ProcessorUID)
{
	// The extension is added here, so callers pass bare names.
	const std::string path = tempPath (name + ".vstpreset");
	MemoryStream component;
	component.write (const_cast<uint8_t*> (componentState.data ()), static_cast<int32> (componentState.size ()),
	                 nullptr);
	// Writing leaves the read position at the end of the stream, so it is rewound to the start.
	// Without this, savePreset would copy an empty chunk.
	component.seek (0, IBStream::kIBSeekSet, nullptr);
	MemoryStream controller;
	controller.write (const_cast<uint8_t*> (controllerState.data ()), static_cast<int32> (controllerState.size ()),
	                  nullptr);
	// Rewound for the same reason as the component stream.
	controller.seek (0, IBStream::kIBSeekSet, nullptr);
	// owned takes over the reference from open, so the file is closed when this pointer goes out
	// of scope at the function's end. That happens before any test drops the file.
	IPtr<IBStream> file = Steinberg::owned (FileStream::open (path.c_str (), "wb"));
	// EXPECT rather than ASSERT keeps the function returning a path, so the failure is reported in
	// the test that uses the file.
	EXPECT_TRUE (file);
	// An empty controller state writes no controller chunk at all. The component-only test depends
	// on this.
	EXPECT_TRUE (PresetFile::savePreset (file, classId, &component, controllerState.empty () ? nullptr : &controller));
	return path;
}

// A preset of a controller whose loop slot 2 dry/wet and a few more parameters were changed.
struct SavedPreset
{
	std::string path;
	Bytes componentState;
};

// Builds a preset from a fresh controller with several values set and returns the path together
// with the exact component bytes. Tests can then compare those bytes with what is sent to the
// processor. kLoopSeqParam + 2 is changed so that the controller chunk carries a value of its own.
SavedPreset presetWithDryWet (const std::string& name, double dryWet)
{
	EditorHarness source;
	source.hostSets (kLoopDryWet + 1, dryWet);
	source.hostSets (kLoopFxType + 2, 0.8);
	source.hostSets (kLoopOn + 3, 1.);
	source.hostSets (kLoopPitch + 3, 0.75);
	source.hostSets (kSeqFollow, 1.);
	source.hostSets (kLoopSeqParam + 2, 2. / 3.);
	const Bytes state = processorStateOf (source);
	// The generated processor state must have the full expected size, so later truncations cut a
	// known layout.
	EXPECT_EQ (state.size (), static_cast<size_t> (kStateSize));
	return {savePreset (name, state, controllerStateOf (source)), state};
}

// Snapshots every parameter id from 0 to kParamCount - 1. Comparing two snapshots shows whether
// anything at all changed.
std::array<double, kParamCount> allValues (const EditorHarness& host)
{
	std::array<double, kParamCount> values {};
	for (int32 id = 0; id < static_cast<int32> (kParamCount); ++id)
		values[static_cast<size_t> (id)] = host.value (static_cast<ParamID> (id));
	return values;
}

// A point inside the window at default zoom, used for drops that do not depend on where they land.
const CPoint kDropPoint (168, 300);

TEST (PresetDrop, LoadsIntoControllerAndProcessor)
{
	const SavedPreset preset = presetWithDryWet ("one", 0.734);
	EditorHarness host;
	host.open ();
	// Clears calls and messages recorded while opening, so the checks below count only the drop's
	// effects.
	host.forgetHistory ();
	EXPECT_TRUE (Testing::dropFiles (host.frame (), kDropPoint, {preset.path}));

	// A tolerance of 1e-6 is needed because the state stores floats. 0.734 does not survive the
	// round trip through float exactly.
	EXPECT_NEAR (host.value (kLoopDryWet + 1), 0.734, 1e-6);
	EXPECT_NEAR (host.value (kLoopFxType + 2), 0.8, 1e-6);
	EXPECT_DOUBLE_EQ (host.value (kLoopOn + 3), 1.);
	EXPECT_DOUBLE_EQ (host.value (kSeqFollow), 1.);
	// The controller's own chunk: the target remembered for loop 3.
	EXPECT_NEAR (host.value (kLoopSeqParam + 2), 2. / 3., 1e-9);
	// The window shows it.
	EXPECT_EQ (host.editor ().getMainPanel ().getStrip (1).dryWetDisplay->getText (), "73%");
	// The control reflects the loaded value as well as the parameter.
	EXPECT_FLOAT_EQ (host.editor ().getControl (kLoopOn + 3)->getValue (), 1.f);

	// Exactly one LoadPreset message goes out, and its binary payload is the component chunk byte
	// for byte.
	const auto sent = host.peer.withId (MessageIds::kLoadPreset);
	ASSERT_EQ (sent.size (), 1u);
	ASSERT_NE (sent[0]->binary (MessageIds::kLoadPreset), nullptr);
	EXPECT_EQ (*sent[0]->binary (MessageIds::kLoadPreset), preset.componentState);
	// The load sends no other message besides LoadPreset.
	EXPECT_EQ (host.peer.messages.size (), 1u);
	// A load is no edit of the user's.
	EXPECT_EQ (host.gestureCount (), 0u);
}

TEST (PresetDrop, TwoPresetsLoadInOrderAndTheSecondWins)
{
	const SavedPreset first = presetWithDryWet ("first", 0.2);
	const SavedPreset second = presetWithDryWet ("second", 0.9);
	EditorHarness host;
	host.open ();
	host.forgetHistory ();
	// Both files come in one drop. Each is loaded and sent in list order, so the second file's 0.9
	// is the value that remains.
	Testing::dropFiles (host.frame (), kDropPoint, {first.path, second.path});
	EXPECT_NEAR (host.value (kLoopDryWet + 1), 0.9, 1e-6);
	const auto sent = host.peer.withId (MessageIds::kLoadPreset);
	// One LoadPreset message per file, in drop order.
	ASSERT_EQ (sent.size (), 2u);
	EXPECT_EQ (*sent[0]->binary (MessageIds::kLoadPreset), first.componentState);
	EXPECT_EQ (*sent[1]->binary (MessageIds::kLoadPreset), second.componentState);
}

TEST (PresetDrop, AtAnyZoomAnywhereOnTheWindow)
{
	const SavedPreset preset = presetWithDryWet ("zoomed", 0.4);
	EditorHarness host;
	// A view-size value of 2/3 opens the window at zoom 2, as the assertion below checks.
	host.hostSets (kViewSize, 2. / 3.);
	host.open ();
	// ASSERT stops the test if the zoom differs, because the drop point below depends on the
	// scaled layout.
	ASSERT_DOUBLE_EQ (host.frame ().getZoom (), 2.);
	// Over a knob near the bottom right of the 200 % window.
	Testing::dropFiles (host.frame (), host.inWindow (*host.editor ().getMainPanel ().getStrip (3).pitchKnob),
	                    {preset.path});
	EXPECT_NEAR (host.value (kLoopDryWet + 1), 0.4, 1e-6);
}

TEST (PresetDrop, WithoutControllerChunkLoadsTheProcessorState)
{
	EditorHarness source;
	// kLoopDryWet with no offset is loop 1's dry/wet.
	source.hostSets (kLoopDryWet, 0.3);
	const std::string path = savePreset ("component_only", processorStateOf (source), {});
	EditorHarness host;
	// Loop 2's remembered target lives only in controller state. Setting it before the drop shows
	// whether a file with no controller chunk resets it.
	host.hostSets (kLoopSeqParam + 1, 1.);
	host.open ();
	Testing::dropFiles (host.frame (), kDropPoint, {path});
	EXPECT_NEAR (host.value (kLoopDryWet), 0.3, 1e-6);
	// With no controller chunk in the file, this value stays at its earlier 1.
	EXPECT_DOUBLE_EQ (host.value (kLoopSeqParam + 1), 1.);
	// The component-only file is still sent to the processor once.
	EXPECT_EQ (host.peer.withId (MessageIds::kLoadPreset).size (), 1u);
}

// A whole file whose processor state ends early: the controller and the processor both apply it as
// far as it goes, so that they never disagree.
TEST (PresetDrop, ShortStateReachesControllerAndProcessorAlike)
{
	EditorHarness source;
	source.hostSets (kLoopDryWet + 1, 0.734);
	source.hostSets (kLoopDryWet + 3, 0.2);
	// Loop 2's dry/wet lies inside the first 100 bytes and loop 4's lies beyond them.
	const Bytes whole = processorStateOf (source);
	// The version and the first two slots, and a part of the third.
	const Bytes start (whole.begin (), whole.begin () + 100);
	// No controller chunk, so only the truncated processor state is loaded.
	const std::string path = savePreset ("short_state", start, {});
	EditorHarness host;
	host.open ();
	host.forgetHistory ();
	Testing::dropFiles (host.frame (), kDropPoint, {path});
	EXPECT_NEAR (host.value (kLoopDryWet + 1), 0.734, 1e-6);
	// Loop 4's dry/wet lies past the cut, so it reads 1 rather than the source's 0.2.
	EXPECT_DOUBLE_EQ (host.value (kLoopDryWet + 3), 1.);
	const auto sent = host.peer.withId (MessageIds::kLoadPreset);
	ASSERT_EQ (sent.size (), 1u);
	// The processor receives exactly the 100 bytes in the file, not a padded state.
	EXPECT_EQ (*sent[0]->binary (MessageIds::kLoadPreset), start);
}

// What must be refused: every case leaves the controller as it was and sends nothing.
enum class Refused
{
	// Text is dropped instead of a file, so nothing is written to disk for this case.
	kText,
	kNotAPreset,
	kMissingFile,
	kEmptyFile,
	// A well-formed preset saved under a class id other than the processor's.
	kOtherClass,
	kTruncatedHeader,
	kTruncatedChunkList,
	// In the preset format the chunk list ends the file, so cutting the last byte or the last 20
	// bytes damages that list.
	kTruncatedLastByte,
	kTruncatedLastEntry,
	// A directory path, which exists but is not a file.
	kFolder,
};

// Pairs a readable label with the kind, and the label is used in test names and file names.
struct RefusedCase
{
	const char* label;
	Refused kind;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo (const RefusedCase& c, std::ostream* out) { *out << c.label; }

// Runs the same checks once for every Refused kind listed in the instantiation below.
class PresetDropRefuses : public ::testing::TestWithParam<RefusedCase>
{};

TEST_P (PresetDropRefuses, ChangesNothingAndSendsNothing)
{
	const RefusedCase& c = GetParam ();
	// Each case makes its own valid preset under a label-specific name. It is used both to derive
	// damaged copies and to show that loading still works afterwards.
	const SavedPreset valid = presetWithDryWet (std::string ("valid_") + c.label, 0.1);
	const Bytes validBytes = readFile (valid.path);
	// The file must be larger than the bare state, since the preset format adds a header and a
	// chunk list around it. The truncations below cut into that file.
	ASSERT_GT (validBytes.size (), static_cast<size_t> (kStateSize));

	// The default path is only written for the cases that create a file.
	std::string path = tempPath (std::string ("refused_") + c.label);
	switch (c.kind)
	{
		// The path string itself is what gets dropped as text.
		case Refused::kText: break;
		case Refused::kNotAPreset: writeFile (path, Bytes {'h', 'e', 'l', 'l', 'o', '\n'}); break;
		// The suffix names a file that is never written.
		case Refused::kMissingFile: path += ".absent"; break;
		case Refused::kEmptyFile: writeFile (path, {}); break;
		case Refused::kOtherClass:
		{
			// Any class id differs from the processor's.
			const FUID otherClass (0x12345678, 0x9ABCDEF0, 0x12345678, 0x9ABCDEF0);
			// The damaged file's path replaces the default one.
			path = savePreset (std::string ("other_") + c.label, valid.componentState, {}, otherClass);
			break;
		}
		// Keeps only the first 30 bytes.
		case Refused::kTruncatedHeader: writeFile (path, Bytes (validBytes.begin (), validBytes.begin () + 30)); break;
		case Refused::kTruncatedChunkList:
			// Keeps the first half of the file.
			writeFile (path, Bytes (validBytes.begin (), validBytes.begin () + validBytes.size () / 2));
			break;
		case Refused::kTruncatedLastByte: writeFile (path, Bytes (validBytes.begin (), validBytes.end () - 1)); break;
		case Refused::kTruncatedLastEntry: writeFile (path, Bytes (validBytes.begin (), validBytes.end () - 20)); break;
		// The temp directory itself is dropped as if it were a file.
		case Refused::kFolder: path = ::testing::TempDir (); break;
	}

	EditorHarness host;
	host.open ();
	host.forgetHistory ();
	// Taken after forgetHistory and before the drop, so any change the drop makes shows up in the
	// comparison.
	const auto before = allValues (host);
	// The text case goes through the text drop path, and every other case drops a file list.
	const bool accepted = c.kind == Refused::kText ? Testing::dropText (host.frame (), kDropPoint, path)
	                                               : Testing::dropFiles (host.frame (), kDropPoint, {path});
	// The window still accepts the drop even though it loads nothing.
	EXPECT_TRUE (accepted);
	// No parameter changes, no message goes to the processor, and the host handler sees no call.
	EXPECT_EQ (allValues (host), before);
	EXPECT_TRUE (host.peer.messages.empty ());
	EXPECT_TRUE (host.handler.calls ().empty ());

	// The window keeps working.
	host.click (*host.editor ().getMainPanel ().getStrip (0).fxButton);
	// A click on loop 1's effect button must still produce an edit.
	EXPECT_FALSE (host.editedIds ().empty ());
	// And a good preset still loads afterwards.
	Testing::dropFiles (host.frame (), kDropPoint, {valid.path});
	// The valid preset sets loop 2's dry/wet to 0.1, which shows the refused drop left the window
	// able to load.
	EXPECT_NEAR (host.value (kLoopDryWet + 1), 0.1, 1e-6);
}

// The generator returns the label, so each case is named after its label, such as TruncatedHeader.
INSTANTIATE_TEST_SUITE_P (
    Editor, PresetDropRefuses,
    ::testing::Values (RefusedCase {"Text", Refused::kText}, RefusedCase {"NotAPreset", Refused::kNotAPreset},
                       RefusedCase {"MissingFile", Refused::kMissingFile},
                       RefusedCase {"EmptyFile", Refused::kEmptyFile}, RefusedCase {"OtherClass", Refused::kOtherClass},
                       RefusedCase {"TruncatedHeader", Refused::kTruncatedHeader},
                       RefusedCase {"TruncatedChunkList", Refused::kTruncatedChunkList},
                       RefusedCase {"TruncatedLastByte", Refused::kTruncatedLastByte},
                       RefusedCase {"TruncatedLastEntry", Refused::kTruncatedLastEntry},
                       RefusedCase {"Folder", Refused::kFolder}),
    [] (const ::testing::TestParamInfo<RefusedCase>& testInfo) { return std::string (testInfo.param.label); });

} // namespace

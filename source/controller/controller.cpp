/*
 * Implements the plug-in's edit controller on top of EditControllerEx1. initialize builds the
 * parameters through ParameterSet and records the host's name, which createView later uses to
 * choose the editor size. The processor's state reaches the parameters through
 * ProcessorStateMirror, while the controller's own state is a version word followed by doubles for
 * the loop sequencer targets and Bypass. Normalized values coming into the setter, the string
 * conversion and the plain conversion first pass through takeNormalized. Binary messages from the
 * processor go to the editor registered as open, and the program list is derived from the kProgram
 * parameter's range.
 */
#include "controller.h"

#include "parameterset.h"
#include "normalizedvalue.h"
#include "paramids.h"
#include "processor/messagetypes.h"
#include "processorstatemirror.h"
#include "stringconvert.h"
#include "ui/brindlewave3editor.h"
#include "ui/editorsize.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bw3 {

using Steinberg::FUnknownPtr;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::uint32;
using Steinberg::uint64;
using Steinberg::Vst::IAttributeList;
using Steinberg::Vst::IHostApplication;
using Steinberg::Vst::kLinearMode;
using Steinberg::Vst::kParamValuesChanged;
using Steinberg::Vst::Parameter;
namespace ViewType = Steinberg::Vst::ViewType;

namespace {
constexpr uint64 kControllerStateVersion = 3;
constexpr int32 kHostNameLength = 128;
// The oscilloscope's share of one "AudioData" message.
constexpr uint32 kScopeBufferSize = 16384;
} // namespace

tresult PLUGIN_API Brindlewave3Controller::initialize (FUnknown* context)
{
	// Parameters are built only after the base class has initialized, and a failing base result is
	// returned untouched.
	const tresult result = EditControllerEx1::initialize (context);
	if (result != kResultOk)
		return result;

	FUnknownPtr<IHostApplication> host (context);
	if (host)
	{
		String128 name {};
		// A host without IHostApplication, or whose getName fails, leaves hostName as it was.
		if (host->getName (name) == kResultOk)
			hostName = VST3::StringConvert::convert (name, kHostNameLength);
	}
	editor = nullptr;
	ParameterSet (*this, parameters).create ();
	return result;
}

tresult PLUGIN_API Brindlewave3Controller::terminate () { return EditControllerEx1::terminate (); }

tresult PLUGIN_API Brindlewave3Controller::setComponentState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	return ProcessorStateMirror (*this).read (streamer) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Brindlewave3Controller::setState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	uint64 version = 0;
	// A missing or different version word refuses the state before anything is applied.
	if (!streamer.readInt64u (version) || version != kControllerStateVersion)
		return kResultFalse;
	// The four remembered targets, then Bypass, which is restored from the processor state. A state
	// holding a value that no parameter can have is refused whole; one cut short applies what it has.
	double stored[kNumLoops + 1] = {};
	int32 count = 0;
	for (; count < kNumLoops + 1 && streamer.readDouble (stored[count]); ++count)
	{
		// The test is written negated so that a NaN, for which every comparison is false, is
		// refused too.
		if (!(stored[count] >= 0 && stored[count] <= 1))
			return kResultFalse;
	}
	// Only the loop targets are applied; the value read for Bypass is checked and then dropped.
	// With two doubles in the stream, count is 2, the first two targets change and kResultFalse is
	// returned.
	for (int32 loop = 0; loop < std::min (count, kNumLoops); ++loop)
		setParamNormalized (kLoopSeqParam + loop, stored[loop]);
	return count == kNumLoops + 1 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Brindlewave3Controller::getState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	bool whole = streamer.writeInt64u (kControllerStateVersion);
	for (int32 loop = 0; loop < kNumLoops; ++loop)
		whole = whole && streamer.writeDouble (getParamNormalized (kLoopSeqParam + loop));
	whole = whole && streamer.writeDouble (getParamNormalized (kBypass));
	// A stream that took less than the whole state holds no state.
	return whole ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Brindlewave3Controller::setParamNormalized (ParamID tag, ParamValue value)
{
	// The parameter objects would keep a value that is not a number, and the editor reads them.
	if (!takeNormalized (value))
		return kResultFalse;
	const tresult result = EditControllerEx1::setParamNormalized (tag, value);
	// After a program change the host is told to reread all parameter values.
	if (result == kResultOk && tag == kProgram && componentHandler)
		componentHandler->restartComponent (kParamValuesChanged);
	return result;
}

tresult PLUGIN_API Brindlewave3Controller::getParamStringByValue (ParamID tag, ParamValue valueNormalized,
                                                                  String128 string)
{
	// List parameters turn the value into an index.
	if (!takeNormalized (valueNormalized))
		return kResultFalse;
	return EditControllerEx1::getParamStringByValue (tag, valueNormalized, string);
}

ParamValue PLUGIN_API Brindlewave3Controller::normalizedParamToPlain (ParamID tag, ParamValue valueNormalized)
{
	// A refused value is replaced by the parameter's current one instead of failing, because this
	// call has no error result.
	if (!takeNormalized (valueNormalized))
		valueNormalized = getParamNormalized (tag);
	return EditControllerEx1::normalizedParamToPlain (tag, valueNormalized);
}

IPlugView* PLUGIN_API Brindlewave3Controller::createView (FIDString name)
{
	if (!name || std::strcmp (name, ViewType::kEditor) != 0)
		return nullptr;
	ViewRect rect (0, 0, EditorSize::kLayoutWidth, EditorSize::kInitialHeight);
	// Hosts recognised as fixed-size get the size stored in kViewSize rather than the initial
	// height.
	if (EditorSize::isFixedSizeHost (hostName))
		rect = EditorSize::rectOf (EditorSize::sizeIndexForFixedHost (getParamNormalized (kViewSize)));
	auto* view = new Brindlewave3Editor (this, &rect);
	view->setHostName (hostName);
	return view;
}

tresult PLUGIN_API Brindlewave3Controller::notify (IMessage* message)
{
	if (!message)
		return kInvalidArgument;
	IAttributeList* attributes = message->getAttributes ();
	const char* id = message->getMessageID ();
	if (!attributes || !id || std::strcmp (id, MessageIds::kBinaryMessage) != 0)
		return EditControllerEx1::notify (message);

	const void* data = nullptr;
	uint32 size = 0;
	if (attributes->getBinary (MessageIds::kAudioData, data, size) == kResultOk)
	{
		// Display data is answered with kResultOk even when no editor is open, so it never reaches
		// the base class.
		if (editor && editor->isEditorOpen () && data)
		{
			char buffer[kScopeBufferSize];
			// The copy is capped at the buffer size: a 20000-byte payload hands the editor its
			// first 16384 bytes.
			const uint32 used = std::min<uint32> (size, sizeof (buffer));
			std::memcpy (buffer, data, used);
			editor->processOscilloscope (buffer, static_cast<int32> (used));
		}
		return kResultOk;
	}
	if (attributes->getBinary (MessageIds::kUpdateSequencer, data, size) == kResultOk)
	{
		if (editor && editor->isEditorOpen () && data)
		{
			LoopSequencerData record;
			// A payload shorter than the record fills only the record's first bytes.
			std::memcpy (&record, data, std::min<uint32> (size, sizeof (record)));
			editor->updateStepSequencer (record);
		}
		return kResultOk;
	}
	return EditControllerEx1::notify (message);
}

tresult PLUGIN_API Brindlewave3Controller::setKnobMode (KnobMode /*mode*/)
{
	// The knobs only work with linear dragging.
	hostKnobMode = kLinearMode;
	return kResultOk;
}

tresult Brindlewave3Controller::receiveText (const char8* text)
{
	// Text from the processor is only logged to standard error.
	if (text)
		fprintf (stderr, "[BrindlewaveController] received: %s\n", text);
	return kResultOk;
}

// One program list exists exactly when the kProgram parameter does.
int32 PLUGIN_API Brindlewave3Controller::getProgramListCount () { return getParameterObject (kProgram) ? 1 : 0; }

tresult PLUGIN_API Brindlewave3Controller::getProgramListInfo (int32 listIndex, ProgramListInfo& info)
{
	Parameter* program = getParameterObject (kProgram);
	if (listIndex != 0 || !program)
		return kResultFalse;
	info.id = kProgram;
	VST3::StringConvert::convert ("Presets", info.name, 128);
	// The plain value at the top of the range is the last index, so a top of 9 gives 10 programs.
	info.programCount = static_cast<int32> (program->toPlain (1.0)) + 1;
	return kResultOk;
}

tresult PLUGIN_API Brindlewave3Controller::getProgramName (ProgramListID listId, int32 programIndex, String128 name)
{
	Parameter* program = getParameterObject (kProgram);
	if (listId != kProgram || !program)
		return kResultFalse;
	// The index is converted to a normalized value so that the name comes from the parameter's own
	// string for it.
	program->toString (program->toNormalized (programIndex), name);
	return kResultOk;
}

} // namespace bw3

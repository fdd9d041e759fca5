/*
 * Implements the VST 2 effect around a VST 3 component and controller. create allocates the
 * wrapper and gives the host only the address of the AEffect inside it. effect.object points back
 * at the wrapper, so the static trampolines recover the wrapper from the host's pointer and
 * forward to member functions. construct initialises the component and controller, connects them,
 * copies the processor state into the controller, then builds the parameter, transfer, processing,
 * state and editor helpers that dispatch relies on. Host-side values go into the transfer object
 * first and reach the controller only at idle, editor open and chunk save. effClose destroys the
 * wrapper and releases the module reference.
 */
#include "vst2wrapper.h"

#include "moduleentry.h"
#include "stringconvert.h"

#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace Steinberg {
namespace Vst {

namespace {
// Returned as-is for effGetVstVersion.
constexpr intptr_t kVstVersion = 2400;

bool sameClass (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }

// On failure, or when the factory reports success but gives no object, it returns null. owned
// adopts the reference createInstance handed out without adding another.
template <typename Interface>
IPtr<Interface> createFrom (IPluginFactory* factory, const TUID classId)
{
	void* created = nullptr;
	if (factory->createInstance (classId, Interface::iid, &created) != kResultOk || !created)
		return nullptr;
	return owned (static_cast<Interface*> (created));
}
} // namespace

// When construct fails, deleting the wrapper runs the destructor, which terminates only the parts
// whose initialised flag was set.
vst2::AEffect* Vst2Wrapper::create (IPluginFactory* factory, const TUID processorClassId, int32 uniqueId,
                                    vst2::HostCallback hostCallback)
{
	if (!factory || !hostCallback)
		return nullptr;
	auto* wrapper = new Vst2Wrapper (factory, hostCallback);
	if (!wrapper->construct (processorClassId, uniqueId))
	{
		delete wrapper;
		return nullptr;
	}
	return &wrapper->effect;
}

Vst2Wrapper::Vst2Wrapper (IPluginFactory* classFactory, vst2::HostCallback hostCallback)
: host (hostCallback, &effect)
, factory (classFactory)
, runLoop (Vst2IdleRunLoop::shared ())
{}

// Teardown runs in reverse dependency order. The editor and processing helpers go first, so
// nothing still uses the plug-in objects. The handler is unhooked before the controller is
// terminated, and the component is terminated last. The flags make this work for a partly built
// wrapper as well.
Vst2Wrapper::~Vst2Wrapper ()
{
	editor.reset ();
	processing.reset ();
	disconnect ();
	if (controller)
		controller->setComponentHandler (nullptr);
	if (controllerInitialized)
		controller->terminate ();
	if (componentInitialized)
		component->terminate ();
}

// findProcessorClass must run before vendorVersion, which parses the processorVersion it sets. The
// context must exist before either initialize call. The component handler is installed only after
// the state sync, so changes the controller reports during setComponentState do not reach the
// host.
bool Vst2Wrapper::construct (const TUID processorClassId, int32 uniqueId)
{
	initEffect (uniqueId);
	context = std::make_unique<Vst2HostContext> (host.productString (), runLoop);

	findProcessorClass (processorClassId);
	effect.version = vendorVersion ();
	component = createFrom<IComponent> (factory, processorClassId);
	if (!component || component->initialize (context.get ()) != kResultOk)
		return false;
	componentInitialized = true;
	processor = FUnknownPtr<IAudioProcessor> (component);
	if (!processor || !createController ())
		return false;

	parameters = std::make_unique<Vst2Parameters> (controller);
	parameterProperties = std::make_unique<Vst2ParameterProperties> (controller, *parameters);
	transfer = std::make_unique<Vst2ParameterTransfer> (parameters->count ());
	componentHandler = std::make_unique<Vst2ComponentHandler> (host, *parameters, *transfer,
	                                                           [this] (int32 flags) { restart (flags); });
	connect ();
	syncControllerToProcessor ();
	controller->setComponentHandler (componentHandler.get ());

	processing = std::make_unique<Vst2Processing> (component, processor, host, *transfer, parameters->ids ());
	state = std::make_unique<Vst2State> (component, controller);
	editor = std::make_unique<Vst2Editor> (
	    controller, runLoop, [this] (int32 width, int32 height) { return host.sizeWindow (width, height); });

	effect.numParams = parameters->count ();
	effect.numPrograms = programCount ();
	// A view is created only to learn whether an editor exists and is released at once;
	// effFlagsHasEditor stays clear when createView returns null.
	if (IPtr<IPlugView> probe = owned (controller->createView (ViewType::kEditor)))
		effect.flags |= vst2::effFlagsHasEditor;
	return true;
}

// A single component leaves controllerInitialized false, so the controller is neither terminated a
// second time nor connected to itself.
bool Vst2Wrapper::createController ()
{
	TUID controllerClass {};
	if (component->getControllerClassId (controllerClass) != kResultOk)
	{
		// A single component is its own controller.
		controller = FUnknownPtr<IEditController> (component);
		return controller != nullptr;
	}
	controller = createFrom<IEditController> (factory, controllerClass);
	if (!controller || controller->initialize (context.get ()) != kResultOk)
		return false;
	controllerInitialized = true;
	return true;
}

void Vst2Wrapper::connect ()
{
	FUnknownPtr<IConnectionPoint> processorPoint (component);
	FUnknownPtr<IConnectionPoint> controllerPoint (controller);
	if (!processorPoint || !controllerPoint || !controllerInitialized)
		return;
	processorPoint->connect (controllerPoint);
	controllerPoint->connect (processorPoint);
	connected = true;
}

void Vst2Wrapper::disconnect ()
{
	if (!connected)
		return;
	FUnknownPtr<IConnectionPoint> processorPoint (component);
	FUnknownPtr<IConnectionPoint> controllerPoint (controller);
	processorPoint->disconnect (controllerPoint);
	controllerPoint->disconnect (processorPoint);
	connected = false;
}

// Every class is scanned. If none matches, processorName and processorVersion stay empty, and
// vendorVersion then yields 0.
void Vst2Wrapper::findProcessorClass (const TUID processorClassId)
{
	FUnknownPtr<IPluginFactory2> factory2 (factory);
	for (int32 i = 0; i < factory->countClasses (); ++i)
	{
		PClassInfo info {};
		if (factory->getClassInfo (i, &info) == kResultOk && sameClass (info.cid, processorClassId))
			processorName = info.name;
		PClassInfo2 info2 {};
		if (factory2 && factory2->getClassInfo2 (i, &info2) == kResultOk && sameClass (info2.cid, processorClassId))
			processorVersion = info2.version;
	}
}

void Vst2Wrapper::initEffect (int32 uniqueId)
{
	effect.magic = vst2::kEffectMagic;
	effect.object = this;
	effect.dispatcher = dispatchProc;
	// Hosts from before processReplacing get the same replacing call.
	effect.process = processProc;
	effect.processReplacing = processProc;
	effect.processDoubleReplacing = processDoubleProc;
	effect.setParameter = setParameterProc;
	effect.getParameter = getParameterProc;
	effect.numInputs = Vst2Processing::kChannels;
	effect.numOutputs = Vst2Processing::kChannels;
	effect.flags = vst2::effFlagsCanReplacing | vst2::effFlagsCanDoubleReplacing | vst2::effFlagsProgramChunks;
	effect.ioRatio = 1.f;
	effect.uniqueID = uniqueId;
}

// getState leaves the stream positioned at its end, so it is rewound before the controller reads
// it. The transfer is refreshed even when no state came back.
void Vst2Wrapper::syncControllerToProcessor ()
{
	MemoryStream stream;
	if (component->getState (&stream) == kResultOk)
	{
		stream.seek (0, IBStream::kIBSeekSet, nullptr);
		controller->setComponentState (&stream);
	}
	refreshValuesFromController ();
}

// After this, getParameter and the display text answer with the controller's current normalized
// values.
void Vst2Wrapper::refreshValuesFromController ()
{
	for (int32 i = 0; i < parameters->count (); ++i)
		transfer->fromController (i, controller->getParamNormalized (parameters->id (i)));
}

void Vst2Wrapper::deliverHostValuesToController ()
{
	transfer->collectForController (
	    [this] (int32 index, ParamValue value) { controller->setParamNormalized (parameters->id (index), value); });
}

// Only these three flags are acted on; every other restart flag is ignored.
void Vst2Wrapper::restart (int32 flags)
{
	if (flags & kParamValuesChanged)
	{
		refreshValuesFromController ();
		host.updateDisplay ();
	}
	if (flags & (kLatencyChanged | kIoChanged))
		host.ioChanged ();
}

void Vst2Wrapper::idle ()
{
	deliverHostValuesToController ();
	runLoop->idle ();
}

// Any opcode not listed answers 0. For effMainsChanged, a value of 0 suspends and any other value
// resumes.
intptr_t Vst2Wrapper::dispatch (int32 opcode, int32 index, intptr_t value, void* ptr, float opt)
{
	switch (opcode)
	{
		case vst2::effClose: return close ();
		case vst2::effSetSampleRate: processing->setSampleRate (opt); return 1;
		case vst2::effSetBlockSize: processing->setBlockSize (static_cast<int32> (value)); return 1;
		case vst2::effMainsChanged:
			if (!value)
			{
				processing->suspend ();
				return 1;
			}
			return processing->resume () ? 1 : 0;
		case vst2::effSetProcessPrecision:
			// The precision can only change while processing is stopped; the bool result becomes 1
			// or 0 for the host.
			return !processing->isRunning () && processing->setDoublePrecision (value == vst2::kVstProcessPrecision64);

		case vst2::effGetParamName:
		case vst2::effGetParamLabel:
		case vst2::effGetParamDisplay: return copyParameterText (opcode, index, ptr);
		case vst2::effString2Parameter: return stringToParameter (index, static_cast<const char*> (ptr));
		case vst2::effGetParameterProperties: return parameterPropertiesOf (index, ptr);
		case vst2::effCanBeAutomated:
			return parameters->valid (index) && (parameters->info (index).flags & ParameterInfo::kCanAutomate);

		case vst2::effSetProgram: return setProgram (value);
		case vst2::effGetProgram: return currentProgram;
		case vst2::effGetProgramName:
			copyToHost (programName (currentProgram), ptr, vst2::kVstMaxProgNameLen);
			return 1;
		case vst2::effGetProgramNameIndexed:
			if (index < 0 || index >= programCount ())
				return 0;
			copyToHost (programName (index), ptr, vst2::kVstMaxProgNameLen);
			return 1;

		case vst2::effGetChunk: return getChunk (ptr);
		case vst2::effSetChunk: return setChunk (ptr, value);
		case vst2::effSetBypass: return setBypass (value != 0);

		case vst2::effEditGetRect: return editorRect (ptr);
		case vst2::effEditOpen: return openEditor (ptr);
		case vst2::effEditClose: editor->close (); return 1;
		case vst2::effEditIdle:
		case vst2::effIdle: idle (); return 1;

		case vst2::effGetEffectName: copyToHost (processorName, ptr, vst2::kVstMaxEffectNameLen); return 1;
		case vst2::effGetProductString: copyToHost (processorName, ptr, vst2::kVstMaxProductStrLen); return 1;
		case vst2::effGetVendorString: copyToHost (vendor (), ptr, vst2::kVstMaxVendorStrLen); return 1;
		case vst2::effGetVendorVersion: return vendorVersion ();
		case vst2::effGetVstVersion: return kVstVersion;
		case vst2::effGetPlugCategory: return vst2::kPlugCategEffect;
		case vst2::effCanDo: return canDo (static_cast<const char*> (ptr));
		case vst2::effGetInputProperties: return pinProperties (true, index, ptr);
		case vst2::effGetOutputProperties: return pinProperties (false, index, ptr);
		// 1: no tail, the loops stop with the transport.
		case vst2::effGetTailSize: return processor->getTailSamples () == kNoTail ? 1 : processor->getTailSamples ();
		default: return 0;
	}
}

// The wrapper is deleted before the module reference is released, so its destructor still runs
// inside a loaded module. Nothing may touch members after the delete.
intptr_t Vst2Wrapper::close ()
{
	delete this;
	Steinberg::exitModule ();
	return 1;
}

// The display text is built from the transfer's current value, which a host write may have changed
// before the controller has seen it.
intptr_t Vst2Wrapper::copyParameterText (int32 opcode, int32 index, void* ptr) const
{
	if (!parameters->valid (index))
		return 0;
	std::string text;
	if (opcode == vst2::effGetParamName)
		text = parameters->name (index);
	else if (opcode == vst2::effGetParamLabel)
		text = parameters->label (index);
	else
		text = parameters->display (index, transfer->value (index));
	copyToHost (text, ptr, vst2::kVstExtMaxParamStrLen);
	return 1;
}

intptr_t Vst2Wrapper::parameterPropertiesOf (int32 index, void* ptr) const
{
	return ptr && parameterProperties->fill (index, *static_cast<vst2::VstParameterProperties*> (ptr)) ? 1 : 0;
}

// A null text is the host asking whether parsing is supported: the answer is 1 for a valid index.
intptr_t Vst2Wrapper::stringToParameter (int32 index, const char* text)
{
	if (!parameters->valid (index))
		return 0;
	if (!text)
		return 1; // the question whether texts are understood
	ParamValue value = 0;
	if (!parameters->valueOf (index, text, value))
		return 0;
	transfer->fromHost (index, value);
	return 1;
}

// For this opcode, ptr points at the host's ERect pointer. It is cleared first, so on failure the
// host never reads a stale pointer.
intptr_t Vst2Wrapper::editorRect (void* ptr)
{
	if (!ptr)
		return 0;
	auto** result = static_cast<vst2::ERect**> (ptr);
	*result = nullptr;
	return editor->getRect (*result) ? 1 : 0;
}

intptr_t Vst2Wrapper::openEditor (void* parent)
{
	deliverHostValuesToController ();
	return editor->open (parent) ? 1 : 0;
}

// Host-set values are delivered first, so the saved controller state includes them. savedChunk
// owns the bytes handed out, and the pointer stays valid until the next successful save or until
// the wrapper is destroyed.
intptr_t Vst2Wrapper::getChunk (void* ptr)
{
	if (!ptr)
		return 0;
	deliverHostValuesToController ();
	std::vector<uint8_t> chunk = state->save ();
	// Nothing to store when a side could not save; the chunk handed out before stays as it was.
	if (chunk.empty ())
	{
		*static_cast<void**> (ptr) = nullptr;
		return 0;
	}
	savedChunk = std::move (chunk);
	*static_cast<void**> (ptr) = savedChunk.data ();
	return static_cast<intptr_t> (savedChunk.size ());
}

// After a restore, the transfer is re-read from the controller and the host is told to redraw.
intptr_t Vst2Wrapper::setChunk (const void* data, intptr_t size)
{
	if (!data || size <= 0 || !state->restore (data, static_cast<size_t> (size)))
		return 0;
	refreshValuesFromController ();
	host.updateDisplay ();
	return 1;
}

// The program maps to a normalized value: with 5 programs, program 2 becomes 2 / 4 = 0.5. With one
// program it is always 0.0. With no program list, every program is rejected.
intptr_t Vst2Wrapper::setProgram (intptr_t program)
{
	const int32 count = programCount ();
	const int32 parameter = parameters->indexWithFlag (ParameterInfo::kIsProgramChange);
	if (program < 0 || program >= count)
		return 0;
	currentProgram = static_cast<int32> (program);
	if (parameter != Vst2Parameters::kNone)
		transfer->fromHost (parameter, count > 1 ? static_cast<double> (program) / (count - 1) : 0.0);
	return 1;
}

// It answers 0 when no parameter carries kIsBypass, so the host handles bypass itself.
intptr_t Vst2Wrapper::setBypass (bool bypass)
{
	const int32 parameter = parameters->indexWithFlag (ParameterInfo::kIsBypass);
	if (parameter == Vst2Parameters::kNone)
		return 0;
	transfer->fromHost (parameter, bypass ? 1.0 : 0.0);
	return 1;
}

// A match answers 1 for yes or -1 for no; an unknown or null text answers 0.
intptr_t Vst2Wrapper::canDo (const char* what) const
{
	if (!what)
		return 0;
	struct Answer
	{
		const char* what;
		intptr_t answer;
	};
	static constexpr Answer answers[] = {{"receiveVstTimeInfo", 1},
	                                     {"bypass", 1},
	                                     {"plugAsChannelInsert", 1},
	                                     {"plugAsSend", 1},
	                                     {"2in2out", 1},
	                                     {"receiveVstEvents", -1},
	                                     {"receiveVstMidiEvent", -1},
	                                     {"sendVstEvents", -1},
	                                     {"sendVstMidiEvent", -1},
	                                     {"offline", -1},
	                                     {"midiProgramNames", -1}};
	for (const Answer& entry : answers)
	{
		if (std::strcmp (entry.what, what) == 0)
			return entry.answer;
	}
	return 0;
}

// Index 0 is labelled as the left channel and any other valid index as the right, for example "In
// L" or "Out R"; the record is zeroed before filling.
intptr_t Vst2Wrapper::pinProperties (bool input, int32 index, void* ptr) const
{
	if (!ptr || index < 0 || index >= Vst2Processing::kChannels)
		return 0;
	auto* pin = static_cast<vst2::VstPinProperties*> (ptr);
	*pin = {};
	char label[sizeof (pin->label)];
	std::snprintf (label, sizeof (label), "%s %s", input ? "In" : "Out", index == 0 ? "L" : "R");
	copyToHost (label, pin->label, sizeof (pin->label));
	copyToHost (label, pin->shortLabel, sizeof (pin->shortLabel));
	pin->flags = vst2::kVstPinIsActive | vst2::kVstPinIsStereo;
	pin->arrangementType = 1; // stereo
	return 1;
}

// Only the first program list counts; a controller without unit info has no programs.
int32 Vst2Wrapper::programCount () const
{
	FUnknownPtr<IUnitInfo> units (controller);
	ProgramListInfo list {};
	if (!units || units->getProgramListCount () < 1 || units->getProgramListInfo (0, list) != kResultOk)
		return 0;
	return list.programCount;
}

std::string Vst2Wrapper::programName (int32 program) const
{
	FUnknownPtr<IUnitInfo> units (controller);
	ProgramListInfo list {};
	String128 name {};
	if (!units || units->getProgramListInfo (0, list) != kResultOk ||
	    units->getProgramName (list.id, program, name) != kResultOk)
		return {};
	return VST3::StringConvert::convert (name);
}

std::string Vst2Wrapper::vendor () const
{
	PFactoryInfo info;
	if (factory->getFactoryInfo (&info) != kResultOk)
		return {};
	return info.vendor;
}

// sscanf stops at the first part it cannot read, and missing parts stay 0, so "1.3" gives 1300.
int32 Vst2Wrapper::vendorVersion () const
{
	// "1.3.0.1" → 1301, the way VST 2 hosts show versions.
	int parts[4] = {};
	std::sscanf (processorVersion.c_str (), "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]);
	return parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3];
}

Vst2Wrapper* Vst2Wrapper::from (vst2::AEffect* effect)
{
	return effect ? static_cast<Vst2Wrapper*> (effect->object) : nullptr;
}

intptr_t Vst2Wrapper::dispatchProc (vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                    float opt)
{
	Vst2Wrapper* wrapper = from (effect);
	return wrapper ? wrapper->dispatch (opcode, index, value, ptr, opt) : 0;
}

// Both process and processReplacing point here, so either host call replaces the output.
void Vst2Wrapper::processProc (vst2::AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
	if (Vst2Wrapper* wrapper = from (effect))
		wrapper->processing->process (inputs, outputs, frames);
}

void Vst2Wrapper::processDoubleProc (vst2::AEffect* effect, double** inputs, double** outputs, int32_t frames)
{
	if (Vst2Wrapper* wrapper = from (effect))
		wrapper->processing->process (inputs, outputs, frames);
}

// The value goes only into the transfer; the controller sees it at the next delivery.
void Vst2Wrapper::setParameterProc (vst2::AEffect* effect, int32_t index, float value)
{
	if (Vst2Wrapper* wrapper = from (effect))
		wrapper->transfer->fromHost (index, value);
}

float Vst2Wrapper::getParameterProc (vst2::AEffect* effect, int32_t index)
{
	Vst2Wrapper* wrapper = from (effect);
	return wrapper ? static_cast<float> (wrapper->transfer->value (index)) : 0.f;
}

} // namespace Vst
} // namespace Steinberg

/*
 * Drives one plug-in instance through the VST 3 life cycle as a host does. create builds the
 * instance and runs construct, which creates and initializes the component, gets or creates the
 * controller, connects the two through recording message channels, copies the processor state to
 * the controller and activates the main audio buses. start then sets up processing, activates and
 * starts processing; processBlock passes one block of the first input and output bus with the
 * pending parameter changes and transport context, and sends the processor's output changes to the
 * controller. teardown, run by the destructor, undoes these steps in reverse order.
 */
#include "host/plugininstance.h"

#include "host/strings.h"

#include "stringconvert.h"

#include "public.sdk/source/common/memorystream.h"

namespace bw3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Seeks to the end to learn the size, rewinds and reads it all; false when either seek fails or
// the read comes up short, true without reading for an empty stream.
bool readAll (IBStream& stream, Bytes& bytes)
{
	int64 size = 0;
	if (stream.seek (0, IBStream::kIBSeekEnd, &size) != kResultOk ||
	    stream.seek (0, IBStream::kIBSeekSet, nullptr) != kResultOk)
		return false;
	bytes.resize (static_cast<size_t> (size));
	int32 read = 0;
	return size == 0 || (stream.read (bytes.data (), static_cast<int32> (size), &read) == kResultOk && read == size);
}

IPtr<MemoryStream> streamOf (const Bytes& bytes)
{
	auto stream = owned (new MemoryStream);
	int32 written = 0;
	if (!bytes.empty ())
		stream->write (const_cast<std::uint8_t*> (bytes.data ()), static_cast<int32> (bytes.size ()), &written);
	// Rewound so the plug-in reads the state from its first byte.
	stream->seek (0, IBStream::kIBSeekSet, nullptr);
	return stream;
}

ParameterDescription describe (const ParameterInfo& info)
{
	ParameterDescription description;
	description.id = info.id;
	description.title = VST3::StringConvert::convert (info.title, 128);
	description.shortTitle = VST3::StringConvert::convert (info.shortTitle, 128);
	description.units = VST3::StringConvert::convert (info.units, 128);
	description.stepCount = info.stepCount;
	description.defaultNormalizedValue = info.defaultNormalizedValue;
	description.unitId = info.unitId;
	description.flags = info.flags;
	return description;
}

} // namespace

std::unique_ptr<PluginInstance> PluginInstance::create (std::shared_ptr<Module> module, RunLoop& runLoop,
                                                        std::string& error, const InstanceOptions& options)
{
	if (!module)
	{
		error = "no module";
		return nullptr;
	}
	std::unique_ptr<PluginInstance> instance (new PluginInstance (std::move (module), runLoop, options));
	// On failure the instance is destroyed here, and its destructor's teardown terminates only
	// what the flags mark as initialized.
	if (!instance->construct (error))
		return nullptr;
	return instance;
}

PluginInstance::PluginInstance (std::shared_ptr<Module> module, RunLoop& runLoop, const InstanceOptions& options)
: module_ (std::move (module))
, hostContext_ (runLoop, options.hostName, options.offerRunLoopInContext)
, processorToController_ (runLoop, messages_, Direction::kProcessorToController)
, controllerToProcessor_ (runLoop, messages_, Direction::kControllerToProcessor)
{
	// Controller edits are queued as input changes at sample offset 0 and reach the processor with
	// the next processBlock.
	if (options.forwardEditsToProcessor)
		componentHandler_.setEditListener ([this] (ParamID id, ParamValue value) { inputChanges_.add (id, 0, value); });
}

PluginInstance::~PluginInstance () { teardown (); }

bool PluginInstance::construct (std::string& error)
{
	if (!module_->findClass (kVstAudioEffectClass, processorClass_))
	{
		error = "'" + module_->path () + "' offers no audio effect class";
		return false;
	}
	IComponent* component = nullptr;
	if (module_->factory ()->createInstance (processorClass_.cid, IComponent::iid,
	                                         reinterpret_cast<void**> (&component)) != kResultOk ||
	    !component)
	{
		error = "the factory could not create '" + processorClass_.name + "'";
		return false;
	}
	component_ = owned (component);
	if (component_->initialize (static_cast<IHostApplication*> (&hostContext_)) != kResultOk)
	{
		error = "'" + processorClass_.name + "' failed to initialize";
		return false;
	}
	// Set only after initialize succeeded, so a failed initialize is never followed by terminate.
	componentInitialized_ = true;
	processor_ = FUnknownPtr<IAudioProcessor> (component_);
	if (!processor_)
	{
		error = "'" + processorClass_.name + "' is no IAudioProcessor";
		return false;
	}
	if (!createController (error))
		return false;
	// From here on construct cannot fail; a single-component plug-in skips connect and the state
	// sync because processor and controller are one object.
	controller_->setComponentHandler (&componentHandler_);
	connect ();
	if (!singleComponent_)
		syncControllerToProcessor ();
	activateMainBuses ();
	return true;
}

bool PluginInstance::createController (std::string& error)
{
	TUID controllerId {};
	// An invalid class id means the component names no separate controller, and the component
	// itself is then tried as the controller.
	if (component_->getControllerClassId (controllerId) == kResultOk && FUID::fromTUID (controllerId).isValid ())
	{
		IEditController* controller = nullptr;
		if (module_->factory ()->createInstance (controllerId, IEditController::iid,
		                                         reinterpret_cast<void**> (&controller)) != kResultOk ||
		    !controller)
		{
			error = "the factory could not create the controller " + toHex (controllerId);
			return false;
		}
		controller_ = owned (controller);
		if (controller_->initialize (static_cast<IHostApplication*> (&hostContext_)) != kResultOk)
		{
			error = "the controller " + toHex (controllerId) + " failed to initialize";
			return false;
		}
		controllerInitialized_ = true;
		return true;
	}
	// Same object as component_, so nothing is initialized a second time and
	// controllerInitialized_ stays false; teardown then terminates it once, through component_.
	controller_ = FUnknownPtr<IEditController> (component_);
	if (!controller_)
	{
		error = "'" + processorClass_.name + "' names no controller and is none itself";
		return false;
	}
	singleComponent_ = true;
	return true;
}

void PluginInstance::connect ()
{
	if (singleComponent_)
		return;
	FUnknownPtr<IConnectionPoint> processorPoint (component_);
	FUnknownPtr<IConnectionPoint> controllerPoint (controller_);
	if (!processorPoint || !controllerPoint)
		return;
	// One channel per direction, each recording into messages_ with its Direction.
	processorToController_.link (processorPoint, controllerPoint);
	controllerToProcessor_.link (controllerPoint, processorPoint);
}

void PluginInstance::activateMainBuses ()
{
	// Only bus 0 of each audio direction is activated, and only where the plug-in has one;
	// processBlock passes that bus alone.
	for (const BusDirection direction : {kInput, kOutput})
		if (component_->getBusCount (kAudio, direction) > 0)
			component_->activateBus (kAudio, direction, 0, true);
}

void PluginInstance::teardown ()
{
	// Reverse of setup: stop processing, deactivate, unlink the channels and drop the handler
	// before the controller and then the component are terminated, and only then release the
	// interfaces.
	if (processing_)
		setProcessing (false);
	if (active_)
		setActive (false);
	processorToController_.unlink ();
	controllerToProcessor_.unlink ();
	if (controller_)
		controller_->setComponentHandler (nullptr);
	if (controllerInitialized_)
		controller_->terminate ();
	if (componentInitialized_)
		component_->terminate ();
	controllerInitialized_ = componentInitialized_ = false;
	controller_ = nullptr;
	processor_ = nullptr;
	component_ = nullptr;
}

tresult PluginInstance::setBusArrangements (SpeakerArrangement input, SpeakerArrangement output)
{
	SpeakerArrangement inputs[] = {input};
	SpeakerArrangement outputs[] = {output};
	// One arrangement per direction, matching the single main bus that processBlock uses.
	return processor_->setBusArrangements (inputs, 1, outputs, 1);
}

int32 PluginInstance::channelCount (BusDirection direction) const
{
	BusInfo info {};
	if (component_->getBusCount (kAudio, direction) < 1 ||
	    component_->getBusInfo (kAudio, direction, 0, info) != kResultOk)
		return 0;
	return info.channelCount;
}

std::string PluginInstance::busName (BusDirection direction) const
{
	BusInfo info {};
	if (component_->getBusCount (kAudio, direction) < 1 ||
	    component_->getBusInfo (kAudio, direction, 0, info) != kResultOk)
		return {};
	return VST3::StringConvert::convert (info.name, 128);
}

tresult PluginInstance::setupProcessing (const ProcessingSetup& setup)
{
	// An unsupported sample size is refused with kNotImplemented before setupProcessing is called.
	const int32 sampleSize = setup.doublePrecision ? kSample64 : kSample32;
	if (processor_->canProcessSampleSize (sampleSize) != kResultTrue)
		return kNotImplemented;
	ProcessSetup processSetup {setup.processMode, sampleSize, setup.maxBlockSize, setup.sampleRate};
	const tresult result = processor_->setupProcessing (processSetup);
	if (result == kResultOk)
	{
		// Stored only when accepted, so the process overloads and processBlock check against the
		// last setup the plug-in took.
		setup_ = setup;
		transport_.setSampleRate (setup.sampleRate);
	}
	return result;
}

tresult PluginInstance::setActive (bool active)
{
	const tresult result = component_->setActive (active);
	if (result == kResultOk)
	{
		active_ = active;
		// The bus arrangement holds while the component is active; hosts read it once.
		activeChannels_ = {channelCount (kInput), channelCount (kOutput)};
	}
	return result;
}

tresult PluginInstance::setProcessing (bool processing)
{
	// Plug-ins may answer kNotImplemented; the host goes on as if they had agreed.
	const tresult result = processor_->setProcessing (processing);
	processing_ = processing;
	return result;
}

tresult PluginInstance::start (const ProcessingSetup& setup)
{
	tresult result = setupProcessing (setup);
	if (result == kResultOk)
		result = setActive (true);
	if (result == kResultOk)
		setProcessing (true);
	return result;
}

tresult PluginInstance::process (AudioBuffers<float>& buffers, int32 numSamples)
{
	// Float buffers on a double-precision setup, and double buffers on a single-precision one, are
	// refused with kInvalidArgument.
	if (setup_.doublePrecision)
		return kInvalidArgument;
	return processBlock (buffers, numSamples);
}

tresult PluginInstance::process (AudioBuffers<double>& buffers, int32 numSamples)
{
	if (!setup_.doublePrecision)
		return kInvalidArgument;
	return processBlock (buffers, numSamples);
}

template <typename Sample>
tresult PluginInstance::processBlock (AudioBuffers<Sample>& buffers, int32 numSamples)
{
	if (!active_ || !processing_)
		return kNotInitialized;
	const auto [inputChannels, outputChannels] = activeChannels_;
	// Example: with maxBlockSize 512, a block of 600 samples is refused, and so are buffers with
	// fewer channels than the active bus reported at setActive.
	if (numSamples < 0 || numSamples > setup_.maxBlockSize || numSamples > buffers.capacity () ||
	    buffers.inputChannels () < inputChannels || buffers.outputChannels () < outputChannels)
		return kInvalidArgument;

	AudioBusBuffers input {};
	input.numChannels = inputChannels;
	AudioBusBuffers output {};
	output.numChannels = outputChannels;
	if constexpr (std::is_same_v<Sample, double>)
	{
		input.channelBuffers64 = buffers.inputPointers ();
		output.channelBuffers64 = buffers.outputPointers ();
	}
	else
	{
		input.channelBuffers32 = buffers.inputPointers ();
		output.channelBuffers32 = buffers.outputPointers ();
	}

	ProcessContext context = transport_.context ();
	ProcessData data;
	data.processMode = setup_.processMode;
	data.symbolicSampleSize = setup_.doublePrecision ? kSample64 : kSample32;
	data.numSamples = numSamples;
	// A direction without channels is passed as zero buses and a null pointer rather than an empty
	// bus.
	data.numInputs = inputChannels > 0 ? 1 : 0;
	data.numOutputs = outputChannels > 0 ? 1 : 0;
	data.inputs = inputChannels > 0 ? &input : nullptr;
	data.outputs = outputChannels > 0 ? &output : nullptr;
	data.inputParameterChanges = &inputChanges_;
	data.outputParameterChanges = &outputChanges_;
	// processContext is null when the transport is disabled; the local copy lives until process
	// returns.
	data.processContext = transport_.contextEnabled () ? &context : nullptr;

	// Output changes are cleared before process so they hold only this block's; input changes are
	// cleared after it, so edits arriving between blocks go into the next one.
	outputChanges_.clear ();
	const tresult result = processor_->process (data);
	inputChanges_.clear ();
	// The transport moves on by the block length whatever process returned.
	transport_.advance (numSamples);
	forwardOutputChangesToController ();
	return result;
}

void PluginInstance::forwardOutputChangesToController ()
{
	// A DAW shows what the processor reports: the last value of each changed parameter.
	outputChanges_.forEachLastValue (
	    [this] (ParamID id, ParamValue value) { controller_->setParamNormalized (id, value); });
}

bool PluginInstance::getProcessorState (Bytes& state) const
{
	auto stream = owned (new MemoryStream);
	// readAll rewinds and reads back whatever getState wrote.
	return component_->getState (stream) == kResultOk && readAll (*stream, state);
}

bool PluginInstance::setProcessorState (const Bytes& state)
{
	return component_->setState (streamOf (state)) == kResultOk;
}

bool PluginInstance::getControllerState (Bytes& state) const
{
	auto stream = owned (new MemoryStream);
	return controller_->getState (stream) == kResultOk && readAll (*stream, state);
}

bool PluginInstance::setControllerState (const Bytes& state)
{
	return controller_->setState (streamOf (state)) == kResultOk;
}

bool PluginInstance::syncControllerToProcessor ()
{
	Bytes state;
	// The controller is given the processor's current state, as a host does after connecting them.
	return getProcessorState (state) && controller_->setComponentState (streamOf (state)) == kResultOk;
}

tresult PluginInstance::sendToProcessor (IMessage* message) { return controllerToProcessor_.send (message); }

int32 PluginInstance::parameterCount () const { return controller_->getParameterCount (); }

std::optional<ParameterDescription> PluginInstance::parameterAt (int32 index) const
{
	ParameterInfo info {};
	if (controller_->getParameterInfo (index, info) != kResultOk)
		return std::nullopt;
	return describe (info);
}

std::optional<ParameterDescription> PluginInstance::parameter (ParamID id) const
{
	// Linear scan over getParameterInfo; indices whose info cannot be read are skipped.
	for (int32 i = 0; i < parameterCount (); ++i)
	{
		auto description = parameterAt (i);
		if (description && description->id == id)
			return description;
	}
	return std::nullopt;
}

std::string PluginInstance::parameterString (ParamID id, ParamValue normalizedValue) const
{
	String128 text {};
	// Empty string when the plug-in cannot format the value.
	if (controller_->getParamStringByValue (id, normalizedValue, text) != kResultOk)
		return {};
	return VST3::StringConvert::convert (text, 128);
}

ParamValue PluginInstance::normalized (ParamID id) const { return controller_->getParamNormalized (id); }

tresult PluginInstance::setNormalized (ParamID id, ParamValue value)
{
	return controller_->setParamNormalized (id, value);
}

} // namespace bw3host

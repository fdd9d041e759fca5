#pragma once

#include "host/audiobuffers.h"
#include "host/componenthandler.h"
#include "host/connection.h"
#include "host/hostcontext.h"
#include "host/message.h"
#include "host/module.h"
#include "host/parameterchanges.h"
#include "host/runloop.h"
#include "host/transport.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace bw3host {

struct InstanceOptions
{
	std::string hostName = "bw3-host";
	// Pass the controller's performEdit values to the processor in the next block, as DAWs do.
	bool forwardEditsToProcessor = true;
	// Offer the run loop in the host context (false: only plug frames of open views offer one).
	bool offerRunLoopInContext = true;
};

struct ProcessingSetup
{
	double sampleRate = 44100.0;
	Steinberg::int32 maxBlockSize = 512;
	bool doublePrecision = false;
	Steinberg::int32 processMode = Steinberg::Vst::kRealtime;
};

// A controller parameter with its texts in UTF-8.
struct ParameterDescription
{
	Steinberg::Vst::ParamID id = 0;
	std::string title;
	std::string shortTitle;
	std::string units;
	Steinberg::int32 stepCount = 0;
	Steinberg::Vst::ParamValue defaultNormalizedValue = 0.0;
	Steinberg::Vst::UnitID unitId = 0;
	Steinberg::int32 flags = 0;
};

// One plug-in instance driven like a DAW drives it. create() makes the component from the module's
// audio-effect class, initialises it with this instance's host context, makes and initialises the
// controller it names (or uses the component when it is a single component), connects the two
// through queueing proxies, hands the component state to the controller and activates the main
// buses. The destructor tears down in the reverse order.
//
// Processing: setBusArrangements → setupProcessing → setActive(true) → setProcessing(true) →
// process(...) per block. Before each block fill transport() and inputChanges(); the block gets a
// ProcessContext from the transport, which then advances by the block; the input changes are
// consumed, and the processor's output changes are readable until the next block.
//
// Messages between processor and controller are recorded in messages() when sent and delivered
// when the run loop runs (RunLoop::advance or pump).
class PluginInstance
{
public:
	static std::unique_ptr<PluginInstance> create (std::shared_ptr<Module> module, RunLoop& runLoop, std::string& error,
	                                               const InstanceOptions& options = {});
	~PluginInstance ();
	PluginInstance (const PluginInstance&) = delete;
	PluginInstance& operator= (const PluginInstance&) = delete;

	Steinberg::Vst::IComponent* component () const { return component_.get (); }
	Steinberg::Vst::IAudioProcessor* processor () const { return processor_.get (); }
	Steinberg::Vst::IEditController* controller () const { return controller_.get (); }
	const ClassInfo& processorClass () const { return processorClass_; }
	bool isSingleComponent () const { return singleComponent_; }
	HostContext& hostContext () { return hostContext_; }
	ComponentHandler& componentHandler () { return componentHandler_; }
	MessageLog& messages () { return messages_; }
	const std::shared_ptr<Module>& module () const { return module_; }

	// Buses
	Steinberg::tresult setBusArrangements (Steinberg::Vst::SpeakerArrangement input,
	                                       Steinberg::Vst::SpeakerArrangement output);
	// Channels of the main audio bus of a direction (0 when there is none).
	Steinberg::int32 channelCount (Steinberg::Vst::BusDirection direction) const;
	std::string busName (Steinberg::Vst::BusDirection direction) const;

	// Processing life cycle
	Steinberg::tresult setupProcessing (const ProcessingSetup& setup);
	Steinberg::tresult setActive (bool active);
	Steinberg::tresult setProcessing (bool processing);
	// setupProcessing, setActive(true) and setProcessing(true) in one go.
	Steinberg::tresult start (const ProcessingSetup& setup);
	bool isActive () const { return active_; }
	bool isProcessing () const { return processing_; }
	const ProcessingSetup& setup () const { return setup_; }

	// One block. The buffers must have at least the buses' channels and the sample size of the
	// setup; anything else is refused with kInvalidArgument before the plug-in is called.
	Steinberg::tresult process (AudioBuffers<float>& buffers, Steinberg::int32 numSamples);
	Steinberg::tresult process (AudioBuffers<double>& buffers, Steinberg::int32 numSamples);

	Transport& transport () { return transport_; }
	ParameterChanges& inputChanges () { return inputChanges_; }
	ParameterChanges& outputChanges () { return outputChanges_; }

	// State, through memory streams
	bool getProcessorState (Bytes& state) const;
	bool setProcessorState (const Bytes& state);
	bool getControllerState (Bytes& state) const;
	bool setControllerState (const Bytes& state);
	// What a host does after changing the processor's state: component getState → controller setComponentState.
	bool syncControllerToProcessor ();

	// A message from the host side of the connection: queued like the plug-in's own and delivered
	// when the run loop runs.
	Steinberg::tresult sendToProcessor (Steinberg::Vst::IMessage* message);

	// Controller parameters
	Steinberg::int32 parameterCount () const;
	std::optional<ParameterDescription> parameterAt (Steinberg::int32 index) const;
	std::optional<ParameterDescription> parameter (Steinberg::Vst::ParamID id) const;
	std::string parameterString (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalized) const;
	Steinberg::Vst::ParamValue normalized (Steinberg::Vst::ParamID id) const;
	Steinberg::tresult setNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

private:
	PluginInstance (std::shared_ptr<Module> module, RunLoop& runLoop, const InstanceOptions& options);

	bool construct (std::string& error);
	bool createController (std::string& error);
	void connect ();
	void activateMainBuses ();
	void teardown ();
	template <typename Sample>
	Steinberg::tresult processBlock (AudioBuffers<Sample>& buffers, Steinberg::int32 numSamples);
	void forwardOutputChangesToController ();

	// Declared first so that it is released last, after every plug-in object.
	std::shared_ptr<Module> module_;
	HostContext hostContext_;
	ComponentHandler componentHandler_;
	MessageLog messages_;
	ConnectionProxy processorToController_;
	ConnectionProxy controllerToProcessor_;

	ClassInfo processorClass_;
	Steinberg::IPtr<Steinberg::Vst::IComponent> component_;
	Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor_;
	Steinberg::IPtr<Steinberg::Vst::IEditController> controller_;
	bool componentInitialized_ = false;
	bool controllerInitialized_ = false;
	bool singleComponent_ = false;

	ProcessingSetup setup_;
	bool active_ = false;
	std::pair<Steinberg::int32, Steinberg::int32> activeChannels_ {0, 0}; // input, output
	bool processing_ = false;
	Transport transport_;
	ParameterChanges inputChanges_;
	ParameterChanges outputChanges_;
};

} // namespace bw3host

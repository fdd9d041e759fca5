#pragma once
// A VST 2 effect made of a VST 3 processor and its controller, created through the module's
// factory: the VST 2 host sees one AEffect; the adapter drives the two VST 3 objects like a VST 3
// host would (initialise, connect, hand the processor state to the controller, process with
// parameter queues and a process context, save and restore both states, open the editor).

#include "componenthandler.h"
#include "editor.h"
#include "host.h"
#include "hostcontext.h"
#include "idlerunloop.h"
#include "parameterproperties.h"
#include "parameters.h"
#include "parametertransfer.h"
#include "processing.h"
#include "state.h"
#include "vst2abi.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <memory>
#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {

class Vst2Wrapper
{
public:
	// The effect, or null when the host callback is missing or the classes cannot be made. The
	// effect holds one module reference, which its effClose gives back (moduleentry.h).
	static vst2::AEffect* create (IPluginFactory* factory, const TUID processorClassId, int32 uniqueId,
	                              vst2::HostCallback hostCallback);

	~Vst2Wrapper ();
	Vst2Wrapper (const Vst2Wrapper&) = delete;
	Vst2Wrapper& operator= (const Vst2Wrapper&) = delete;

private:
	Vst2Wrapper (IPluginFactory* factory, vst2::HostCallback hostCallback);

	bool construct (const TUID processorClassId, int32 uniqueId);
	void findProcessorClass (const TUID processorClassId);
	bool createController ();
	void connect ();
	void disconnect ();
	void initEffect (int32 uniqueId);
	void syncControllerToProcessor ();
	void refreshValuesFromController ();
	void deliverHostValuesToController ();
	void restart (int32 flags);
	void idle ();

	intptr_t dispatch (int32 opcode, int32 index, intptr_t value, void* ptr, float opt);
	intptr_t close ();
	intptr_t copyParameterText (int32 opcode, int32 index, void* ptr) const;
	intptr_t parameterPropertiesOf (int32 index, void* ptr) const;
	intptr_t stringToParameter (int32 index, const char* text);
	intptr_t editorRect (void* ptr);
	intptr_t openEditor (void* parent);
	intptr_t getChunk (void* ptr);
	intptr_t setChunk (const void* data, intptr_t size);
	intptr_t setProgram (intptr_t program);
	intptr_t setBypass (bool bypass);
	intptr_t canDo (const char* what) const;
	intptr_t pinProperties (bool input, int32 index, void* ptr) const;
	int32 programCount () const;
	std::string programName (int32 program) const;
	int32 vendorVersion () const;
	std::string vendor () const;

	static Vst2Wrapper* from (vst2::AEffect* effect);
	static intptr_t dispatchProc (vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
	                              float opt);
	static void processProc (vst2::AEffect* effect, float** inputs, float** outputs, int32_t frames);
	static void processDoubleProc (vst2::AEffect* effect, double** inputs, double** outputs, int32_t frames);
	static void setParameterProc (vst2::AEffect* effect, int32_t index, float value);
	static float getParameterProc (vst2::AEffect* effect, int32_t index);

	vst2::AEffect effect {};
	Vst2Host host;
	IPtr<IPluginFactory> factory;
	std::shared_ptr<Vst2IdleRunLoop> runLoop;
	// The SDK's host application counts no references: it lives exactly as long as the effect.
	std::unique_ptr<Vst2HostContext> context;
	std::string processorName;
	std::string processorVersion;
	IPtr<IComponent> component;
	IPtr<IAudioProcessor> processor;
	IPtr<IEditController> controller;
	bool componentInitialized = false;
	bool controllerInitialized = false;
	bool connected = false;

	std::unique_ptr<Vst2Parameters> parameters;
	std::unique_ptr<Vst2ParameterProperties> parameterProperties;
	std::unique_ptr<Vst2ParameterTransfer> transfer;
	std::unique_ptr<Vst2ComponentHandler> componentHandler;
	std::unique_ptr<Vst2Processing> processing;
	std::unique_ptr<Vst2State> state;
	std::unique_ptr<Vst2Editor> editor;
	std::vector<uint8_t> savedChunk;
	int32 currentProgram = 0;
};

} // namespace Vst
} // namespace Steinberg

#pragma once

#include "host/audiobuffers.h"
#include "host/message.h"
#include "host/transport.h"
#include "host/vst2module.h"

#include "platform/vst2/vst2abi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bw3host {

struct Vst2HostOptions
{
	// What audioMasterVersion answers; 0 is a host that knows no VST 2.
	intptr_t vstVersion = 2400;
	std::string productName = "bw3-vst2-host";
	// Whether audioMasterSizeWindow succeeds.
	bool canSizeWindow = true;
};

// What the plug-in told the host through its callback.
struct Vst2HostLog
{
	struct Automation
	{
		std::int32_t index;
		float value;
	};
	std::vector<Automation> automation;
	std::vector<std::int32_t> beginEdits;
	std::vector<std::int32_t> endEdits;
	std::vector<std::pair<std::int32_t, std::int32_t>> windowSizes;
	int timeRequests = 0;
	std::int32_t lastTimeRequestFlags = 0;
	int displayUpdates = 0;
};

// One VST 2 effect driven the way a Linux VST 2 host drives it. create() calls the module's entry
// with this host's callback and then effOpen; the destructor suspends and sends effClose. Time
// info comes from transport(), which moves on by every processed block like a playing DAW's.
class Vst2Effect
{
public:
	static std::unique_ptr<Vst2Effect> create (std::shared_ptr<Vst2Module> module, std::string& error,
	                                           const Vst2HostOptions& options = {});
	// The entry called directly (VSTPluginMain, or "main" when `legacy`), to see what it returns.
	static vst2::AEffect* callEntry (const Vst2Module& module, vst2::HostCallback callback, bool legacy = false);
	// A callback that answers only audioMasterVersion, with this version.
	static vst2::HostCallback versionOnlyCallback (intptr_t version);
	~Vst2Effect ();
	Vst2Effect (const Vst2Effect&) = delete;
	Vst2Effect& operator= (const Vst2Effect&) = delete;

	vst2::AEffect* effect () const { return effect_; }
	intptr_t dispatch (std::int32_t opcode, std::int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
	                   float opt = 0.f);
	// A text opcode (parameter name/label/display, program name, vendor…) into a generous buffer.
	std::string text (std::int32_t opcode, std::int32_t index = 0);
	bool canDo (const char* what, intptr_t& answer);

	// effSetSampleRate, effSetBlockSize, effSetProcessPrecision, effMainsChanged(1).
	bool resume (double sampleRate, std::int32_t blockSize, bool doublePrecision = false);
	void suspend ();

	void setParameter (std::int32_t index, float value) { effect_->setParameter (effect_, index, value); }
	float getParameter (std::int32_t index) { return effect_->getParameter (effect_, index); }

	// One block through processReplacing / processDoubleReplacing; then the transport moves on.
	void process (float** inputs, float** outputs, std::int32_t frames);
	void process (double** inputs, double** outputs, std::int32_t frames);

	Bytes chunk ();
	bool setChunk (const Bytes& chunk);

	Transport& transport () { return transport_; }
	const Vst2HostLog& log () const { return log_; }
	Vst2HostLog& log () { return log_; }

private:
	Vst2Effect (std::shared_ptr<Vst2Module> module, const Vst2HostOptions& options);

	static intptr_t callback (vst2::AEffect* effect, std::int32_t opcode, std::int32_t index, intptr_t value, void* ptr,
	                          float opt);
	intptr_t answer (std::int32_t opcode, std::int32_t index, intptr_t value, void* ptr, float opt);
	const vst2::VstTimeInfo* timeInfo (std::int32_t requested);

	// Declared first so that it is released last, after the effect is closed.
	std::shared_ptr<Vst2Module> module_;
	Vst2HostOptions options_;
	vst2::AEffect* effect_ = nullptr;
	bool resumed_ = false;
	Transport transport_;
	vst2::VstTimeInfo timeInfo_ {};
	Vst2HostLog log_;
};

// The VstTimeInfo a host gives for a VST 3 process context (the same transport, told the VST 2 way).
vst2::VstTimeInfo timeInfoFor (const Steinberg::Vst::ProcessContext& context);

} // namespace bw3host

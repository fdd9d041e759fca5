/*
 * Hosts one VST 2 effect. The static callback finds its Vst2Effect through AEffect::user or, while
 * the entry is running, through a thread-local pointer. answer() logs what the plug-in reports and
 * serves time info built from the transport. The transport moves on after every processed block.
 * timeInfoFor translates a VST 3 process context into VstTimeInfo fields and flags.
 */
#include "host/vst2effect.h"

#include <cstring>

namespace bw3host {

namespace {
// The effect being created: its callback comes before the host knows its AEffect.
thread_local Vst2Effect* creating = nullptr;
// Shared by every version-only callback, so the most recent versionOnlyCallback() call sets the
// answer for all of them.
intptr_t versionAnswer = 0;

intptr_t answerVersionOnly (vst2::AEffect*, std::int32_t opcode, std::int32_t, intptr_t, void*, float)
{
	return opcode == vst2::audioMasterVersion ? versionAnswer : 0;
}

void setFlag (std::int32_t& flags, bool condition, std::int32_t flag)
{
	if (condition)
		flags |= flag;
}
} // namespace

vst2::VstTimeInfo timeInfoFor (const Steinberg::Vst::ProcessContext& context)
{
	using Steinberg::Vst::ProcessContext;
	vst2::VstTimeInfo info {};
	// Each VST 2 flag below is set only when the matching context bit is set. Fields are copied
	// whether or not their flag is valid.
	const auto has = [&context] (std::uint32_t flag) { return (context.state & flag) != 0; };
	info.samplePos = static_cast<double> (context.projectTimeSamples);
	info.sampleRate = context.sampleRate;
	info.nanoSeconds = static_cast<double> (context.systemTime);
	info.ppqPos = context.projectTimeMusic;
	info.tempo = context.tempo;
	info.barStartPos = context.barPositionMusic;
	info.cycleStartPos = context.cycleStartMusic;
	info.cycleEndPos = context.cycleEndMusic;
	info.timeSigNumerator = context.timeSigNumerator;
	info.timeSigDenominator = context.timeSigDenominator;
	info.samplesToNextClock = context.samplesToNextClock;
	setFlag (info.flags, has (ProcessContext::kPlaying), vst2::kVstTransportPlaying);
	setFlag (info.flags, has (ProcessContext::kCycleActive), vst2::kVstTransportCycleActive);
	setFlag (info.flags, has (ProcessContext::kRecording), vst2::kVstTransportRecording);
	setFlag (info.flags, has (ProcessContext::kSystemTimeValid), vst2::kVstNanosValid);
	setFlag (info.flags, has (ProcessContext::kProjectTimeMusicValid), vst2::kVstPpqPosValid);
	setFlag (info.flags, has (ProcessContext::kTempoValid), vst2::kVstTempoValid);
	setFlag (info.flags, has (ProcessContext::kBarPositionValid), vst2::kVstBarsValid);
	setFlag (info.flags, has (ProcessContext::kCycleValid), vst2::kVstCyclePosValid);
	setFlag (info.flags, has (ProcessContext::kTimeSigValid), vst2::kVstTimeSigValid);
	setFlag (info.flags, has (ProcessContext::kClockValid), vst2::kVstClockValid);
	return info;
}

std::unique_ptr<Vst2Effect> Vst2Effect::create (std::shared_ptr<Vst2Module> module, std::string& error,
                                                const Vst2HostOptions& options)
{
	if (!module)
	{
		error = "no module";
		return nullptr;
	}
	std::unique_ptr<Vst2Effect> effect (new Vst2Effect (module, options));
	// Callbacks made from inside the entry arrive before effect_ and user exist, so they find this
	// instance here. Because the pointer is thread_local, creations on other threads do not see
	// it.
	creating = effect.get ();
	effect->effect_ = module->entry () (&Vst2Effect::callback);
	creating = nullptr;
	if (!effect->effect_)
	{
		error = "the entry returned no effect";
		return nullptr;
	}
	if (effect->effect_->magic != vst2::kEffectMagic)
	{
		error = "the entry returned no VST 2 effect";
		// Cleared so that the destructor skips suspend and effClose on an object that failed the
		// magic check.
		effect->effect_ = nullptr;
		return nullptr;
	}
	// From here on, callback() routes through user rather than the thread-local pointer.
	effect->effect_->user = effect.get ();
	effect->dispatch (vst2::effOpen);
	return effect;
}

vst2::AEffect* Vst2Effect::callEntry (const Vst2Module& module, vst2::HostCallback callback, bool legacy)
{
	const vst2::PluginEntryProc entry = legacy ? module.legacyEntry () : module.entry ();
	// When the module has no "main", a legacy call returns null.
	return entry ? entry (callback) : nullptr;
}

vst2::HostCallback Vst2Effect::versionOnlyCallback (intptr_t version)
{
	versionAnswer = version;
	return &answerVersionOnly;
}

Vst2Effect::Vst2Effect (std::shared_ptr<Vst2Module> module, const Vst2HostOptions& options)
: module_ (std::move (module))
, options_ (options)
{}

Vst2Effect::~Vst2Effect ()
{
	if (!effect_)
		return;
	// Turns processing off before closing, as a host does. An effect that was never opened returns
	// early instead.
	suspend ();
	dispatch (vst2::effClose);
}

intptr_t Vst2Effect::dispatch (std::int32_t opcode, std::int32_t index, intptr_t value, void* ptr, float opt)
{
	return effect_->dispatcher (effect_, opcode, index, value, ptr, opt);
}

std::string Vst2Effect::text (std::int32_t opcode, std::int32_t index)
{
	// Larger than any VST 2 text, and filled with a marker so that a missing terminator shows.
	char buffer[256];
	std::memset (buffer, 'x', sizeof (buffer));
	// The last byte stays zero, so the string always ends. A plug-in that writes nothing yields
	// 255 'x' characters.
	buffer[sizeof (buffer) - 1] = 0;
	dispatch (opcode, index, 0, buffer);
	return buffer;
}

bool Vst2Effect::canDo (const char* what, intptr_t& answer)
{
	answer = dispatch (vst2::effCanDo, 0, 0, const_cast<char*> (what));
	// The raw answer is kept for the caller, but only a positive answer counts as yes.
	return answer > 0;
}

bool Vst2Effect::resume (double sampleRate, std::int32_t blockSize, bool doublePrecision)
{
	dispatch (vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float> (sampleRate));
	dispatch (vst2::effSetBlockSize, 0, blockSize);
	// If the plug-in refuses 64-bit processing, resume() stops before effMainsChanged and leaves
	// the transport's rate unchanged.
	if (doublePrecision && dispatch (vst2::effSetProcessPrecision, 0, vst2::kVstProcessPrecision64) == 0)
		return false;
	transport_.setSampleRate (sampleRate);
	// A zero reply counts as not resumed, so suspend() later sends no mains-off.
	resumed_ = dispatch (vst2::effMainsChanged, 0, 1) != 0;
	return resumed_;
}

void Vst2Effect::suspend ()
{
	if (resumed_)
		dispatch (vst2::effMainsChanged, 0, 0);
	resumed_ = false;
}

void Vst2Effect::process (float** inputs, float** outputs, std::int32_t frames)
{
	effect_->processReplacing (effect_, inputs, outputs, frames);
	// Advanced after the block, so a time request during the block describes the block's start.
	transport_.advance (frames);
}

void Vst2Effect::process (double** inputs, double** outputs, std::int32_t frames)
{
	effect_->processDoubleReplacing (effect_, inputs, outputs, frames);
	transport_.advance (frames);
}

Bytes Vst2Effect::chunk ()
{
	void* data = nullptr;
	const intptr_t size = dispatch (vst2::effGetChunk, 0, 0, &data);
	// A non-positive size or a null pointer gives empty Bytes. Otherwise the plug-in's memory is
	// copied out.
	if (size <= 0 || !data)
		return {};
	const auto* bytes = static_cast<const std::uint8_t*> (data);
	return Bytes (bytes, bytes + size);
}

bool Vst2Effect::setChunk (const Bytes& chunk)
{
	Bytes copy (chunk); // the plug-in gets memory that only lives for the call, as from a host
	return dispatch (vst2::effSetChunk, 0, static_cast<intptr_t> (copy.size ()), copy.data ()) != 0;
}

const vst2::VstTimeInfo* Vst2Effect::timeInfo (std::int32_t requested)
{
	// Every request is logged, even when the context is off and the reply is null.
	++log_.timeRequests;
	log_.lastTimeRequestFlags = requested;
	if (!transport_.contextEnabled ())
		return nullptr;
	// Kept in a member, so the returned pointer stays valid until the next request overwrites it.
	timeInfo_ = timeInfoFor (transport_.context ());
	return &timeInfo_;
}

intptr_t Vst2Effect::callback (vst2::AEffect* effect, std::int32_t opcode, std::int32_t index, intptr_t value,
                               void* ptr, float opt)
{
	// With neither user nor a creation in progress, for example when callEntry() passes this
	// callback directly, only audioMasterVersion gets an answer, 2400.
	Vst2Effect* host = effect && effect->user ? static_cast<Vst2Effect*> (effect->user) : creating;
	if (!host)
		return opcode == vst2::audioMasterVersion ? 2400 : 0;
	return host->answer (opcode, index, value, ptr, opt);
}

intptr_t Vst2Effect::answer (std::int32_t opcode, std::int32_t index, intptr_t value, void* ptr, float opt)
{
	switch (opcode)
	{
		case vst2::audioMasterVersion: return options_.vstVersion;
		// value carries the flags the plug-in asked for. The pointer travels back as an integer.
		case vst2::audioMasterGetTime: return reinterpret_cast<intptr_t> (timeInfo (static_cast<std::int32_t> (value)));
		case vst2::audioMasterAutomate: log_.automation.push_back ({index, opt}); return 1;
		case vst2::audioMasterBeginEdit: log_.beginEdits.push_back (index); return 1;
		case vst2::audioMasterEndEdit: log_.endEdits.push_back (index); return 1;
		case vst2::audioMasterSizeWindow:
			log_.windowSizes.emplace_back (index, static_cast<std::int32_t> (value));
			// The size is logged even when the resize is refused.
			return options_.canSizeWindow ? 1 : 0;
		case vst2::audioMasterUpdateDisplay: ++log_.displayUpdates; return 1;
		case vst2::audioMasterGetProductString:
			// The name is cut to kVstMaxProductStrLen - 1 characters.
			std::strncpy (static_cast<char*> (ptr), options_.productName.c_str (), vst2::kVstMaxProductStrLen - 1);
			return 1;
		// Truncated to an integer, so 44100.5 Hz is answered as 44100.
		case vst2::audioMasterGetSampleRate: return static_cast<intptr_t> (transport_.sampleRate ());
		default: return 0;
	}
}

} // namespace bw3host

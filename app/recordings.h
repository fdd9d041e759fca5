#pragma once
// The application's two kinds of takes, fed from the audio thread after the plug-in: a recording
// of the output (and, when asked, the input as channels 3 and 4) until it is stopped, and the export
// of one loop length of the output from the next start of the playing loop.

#include "app/liveengine.h"
#include "app/loopanchor.h"
#include "app/recorder.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace bw3live {

class Recordings : public BlockTap
{
public:
	explicit Recordings (bool withInput, size_t ringFrames = Recorder::kDefaultRingFrames);

	// Main thread, before the audio thread runs: the slots that are on (bit n: slot n + 1).
	void setSlotsOn (std::uint8_t mask) { anchor_.setSlotsOn (mask); }
	// Main thread. False with a reason.
	bool startRecording (const std::string& path, double sampleRate, std::string& error);
	bool stopRecording (std::string& error);
	bool startExport (const std::string& path, double sampleRate, double loopLength, std::string& error);
	// Main thread: ends both takes (the export cut short); busy() until their endings are taken.
	void stopAll ();
	bool busy () const { return recording_.running () || export_.running (); }
	// Main thread: tells `report` of every take that ended since the last call.
	void takeEndings (const std::function<void (const char* kind, const Recorder::Ending&)>& report);

	// Audio thread.
	void tap (const Block& block, const Steinberg::Vst::ProcessContext& context,
	          bw3host::ParameterChanges& applied) override;

private:
	void tapExport (const float* const* outputs, std::int32_t frames);

	const bool withInput_;
	Recorder recording_;
	Recorder export_;
	LoopAnchor anchor_;
	std::atomic<double> exportLength_ {0.0};
	std::atomic<std::uint32_t> exportTakes_ {0};
	std::uint32_t exportTakeSeen_ = 0; // audio thread
	std::int64_t exportLeft_ = -1;     // audio thread: frames still to write; −1 before the loop start
	// Audio thread → main thread: the loop stopped before the export could begin.
	std::atomic<bool> exportAbandoned_ {false};
};

} // namespace bw3live

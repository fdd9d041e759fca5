#pragma once

#include "host/message.h"
#include "host/plugininstance.h"
#include "host/runloop.h"
#include "host/timeline.h"
#include "host/timelineplayer.h"
#include "host/wav.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bw3host {

// The 24-byte payload of the processor's "SetStepValue" and "SetSpeed" messages: loop slot, track,
// an unused byte, padding, step, value; little-endian.
Bytes stepMessagePayload (std::int32_t loop, std::int32_t track, std::int32_t step, double value);
// The editor's step edit: a "SetStepValue" message carrying that payload.
Steinberg::IPtr<Message> stepValueMessage (std::int32_t loop, std::int32_t track, std::int32_t step, double value);

struct RenderStatistics
{
	std::int64_t blocks = 0;
	std::int64_t runLoopTicks = 0;
	// "id/attribute" (or just "id") → number of messages the processor sent.
	std::map<std::string, std::int64_t> processorMessages;
};

// Plays an input through a started plug-in instance with a TimelinePlayer: transport events move
// the instance's transport, parameter events go into the input queue at their sample offset, step
// edits are messages from the controller's side.
// The instance must be set up (buses, setupProcessing, active, processing) before render().
class Renderer
{
public:
	Renderer (PluginInstance& instance, RunLoop& runLoop);

	// The output has the input's length and the instance's output channel count.
	bool render (const Audio& input, const Timeline& timeline, double tempo, Audio& output, std::string& error);

	const std::vector<AppliedEvent>& appliedEvents () const { return applied_; }
	const RenderStatistics& statistics () const { return statistics_; }

private:
	template <typename Sample>
	class Target;

	template <typename Sample>
	bool renderWith (const Audio& input, const Timeline& timeline, Audio& output, std::string& error);
	void applyEvent (const TimelineEvent& event);
	void countMessages ();

	PluginInstance& instance_;
	RunLoop& runLoop_;
	std::vector<AppliedEvent> applied_;
	RenderStatistics statistics_;
};

} // namespace bw3host

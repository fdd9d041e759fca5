/*
 * The live engine serves as the timeline player's target. Play, stop and jump are posted to the
 * engine, and tempo goes to the transport. Step edits become messages to the plugin's processor,
 * and parameter events reach both the controller and the engine with their frame offset. process()
 * runs one engine block over a slice of the input and output audio held in memory.
 */
#include "app/enginetarget.h"

#include "host/renderer.h"

#include <algorithm>
#include <ostream>

namespace bw3live {

using bw3host::TimelineEvent;

EngineTimelineTarget::EngineTimelineTarget (LiveEngine& engine, LiveTransport& transport,
                                            bw3host::PluginInstance& instance, const bw3host::Audio& input,
                                            bw3host::Audio& output, std::function<void (const Notice&)> handleNotice,
                                            std::ostream& err)
: engine_ (engine)
, transport_ (transport)
, instance_ (instance)
, input_ (input)
, output_ (output)
, handleNotice_ (std::move (handleNotice))
, err_ (err)
{}

// Example: 48000 Hz at 120 bpm gives 60 * 48000 / 120 = 24000 samples per beat.
double EngineTimelineTarget::samplesPerBeat () const { return 60.0 * engine_.sampleRate () / transport_.tempo (); }

void EngineTimelineTarget::apply (const TimelineEvent& event)
{
	switch (event.kind)
	{
		case TimelineEvent::Kind::kPlay:
		case TimelineEvent::Kind::kStop: engine_.postPlay (event.kind == TimelineEvent::Kind::kPlay); break;
		case TimelineEvent::Kind::kJump: engine_.postLocate (event.first); break;
		case TimelineEvent::Kind::kTempo: transport_.setTempo (event.first); break;
		case TimelineEvent::Kind::kStep:
			instance_.sendToProcessor (bw3host::stepValueMessage (event.loop, event.track, event.step, event.first));
			break;
		case TimelineEvent::Kind::kCycle:
		case TimelineEvent::Kind::kCycleOff:
			// Cycle events are reported on the error stream and otherwise ignored, so the render
			// goes on.
			err_ << "brindlewave3-live: " << bw3host::describe (event) << " is not played in --render\n";
			break;
		case TimelineEvent::Kind::kParam: break; // at its sample, through applyParameter
	}
}

void EngineTimelineTarget::applyParameter (const TimelineEvent& event, std::int32_t offset)
{
	// Both sides get the value: the controller keeps it as its normalized state, and the engine
	// receives it with its offset into the block.
	instance_.controller ()->setParamNormalized (event.parameterId, event.first);
	engine_.postEdit (event.parameterId, event.first, offset);
}

bool EngineTimelineTarget::process (size_t first, std::int32_t frames, std::string&)
{
	const float* inputs[LiveEngine::kChannels];
	float* outputs[LiveEngine::kChannels];
	for (size_t channel = 0; channel < LiveEngine::kChannels; ++channel)
	{
		// The source channel index is clamped to the input's last channel, so a mono input feeds
		// every engine channel. `first` is the slice's start frame in both buffers.
		inputs[channel] = input_.channels[std::min (channel, input_.channels.size () - 1)].data () + first;
		outputs[channel] = output_.channels[channel].data () + first;
	}
	Block block;
	block.inputs = inputs;
	block.outputs = outputs;
	block.frames = frames;
	engine_.process (block);
	// Notices are drained after every block, so they cannot pile up over a long render.
	engine_.takeNotices (handleNotice_);
	// Messages queued on the plugin instance are discarded after every block.
	instance_.messages ().clear ();
	return true;
}

} // namespace bw3live

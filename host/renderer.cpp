/*
 * Drives a started PluginInstance through a Timeline. render checks the instance and the tempo,
 * then picks float or double buffers from the setup; renderWith hands a Target to a
 * TimelinePlayer, which calls back for events, parameter changes and blocks. Each block copies the
 * input audio into the host buffers, processes it, copies the output back as float and tallies the
 * processor's messages. Transport events move the instance's transport, step edits become
 * SetStepValue messages to the processor, and parameter events are queued at their sample offset.
 */
#include "host/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bw3host {

using namespace Steinberg;

namespace {

// Stores value low byte first at offset to offset+3; the cast to unsigned keeps shifts of negative
// values defined. For example, 258 gives the bytes 02 01 00 00.
void putInt32 (Bytes& bytes, size_t offset, std::int32_t value)
{
	for (size_t i = 0; i < 4; ++i)
		bytes[offset + i] = static_cast<std::uint8_t> (static_cast<std::uint32_t> (value) >> (8 * i));
}

// Frames past the input's end give silence, and so does an input with no channels, so a final
// short block is padded with zeros.
template <typename Sample>
void fillInputs (AudioBuffers<Sample>& buffers, const Audio& input, size_t firstFrame, std::int32_t frames)
{
	const size_t sourceChannels = input.channels.size ();
	for (std::int32_t channel = 0; channel < buffers.inputChannels (); ++channel)
	{
		Sample* destination = buffers.input (channel);
		for (std::int32_t i = 0; i < frames; ++i)
		{
			const size_t frame = firstFrame + static_cast<size_t> (i);
			double value = 0.0;
			if (frame < input.frames () && sourceChannels > 0)
			{
				if (buffers.inputChannels () == 1 && sourceChannels > 1)
				{
					// Mono buses get the average of the file's channels.
					for (const auto& source : input.channels)
						value += source[frame];
					value /= static_cast<double> (sourceChannels);
				}
				else
				{
					// When the bus has more channels than the file, the channels wrap around: a
					// stereo bus fed a mono file gets the file's channel 0 on both, and a stereo
					// bus fed a 3-channel file gets channels 0 and 1.
					value = input.channels[static_cast<size_t> (channel) % sourceChannels][frame];
				}
			}
			destination[i] = static_cast<Sample> (value);
		}
	}
}

// Statistics key: the id, then each attribute name in the order the recorded message holds them;
// for example, id X with attributes a and b gives "X/a/b".
std::string messageKey (const RecordedMessage& message)
{
	std::string key = message.id;
	for (const auto& attribute : message.attributes)
		key += "/" + attribute.first;
	return key;
}

} // namespace

Bytes stepMessagePayload (std::int32_t loop, std::int32_t track, std::int32_t step, double value)
{
	// Bytes 8 to 11 are never written and stay zero.
	Bytes payload (24, 0);
	putInt32 (payload, 0, loop);
	putInt32 (payload, 4, track);
	putInt32 (payload, 12, step);
	// memcpy takes the double's bit pattern without aliasing the types; the loop then writes it
	// low byte first, whatever the machine's own byte order.
	std::uint64_t bits;
	std::memcpy (&bits, &value, sizeof bits);
	for (size_t i = 0; i < 8; ++i)
		payload[16 + i] = static_cast<std::uint8_t> (bits >> (8 * i));
	return payload;
}

Steinberg::IPtr<Message> stepValueMessage (std::int32_t loop, std::int32_t track, std::int32_t step, double value)
{
	const Bytes payload = stepMessagePayload (loop, track, step, value);
	auto message = Message::create ("SetStepValue");
	message->getAttributes ()->setBinary ("StepValue", payload.data (),
	                                      static_cast<Steinberg::uint32> (payload.size ()));
	return message;
}

Renderer::Renderer (PluginInstance& instance, RunLoop& runLoop)
: instance_ (instance)
, runLoop_ (runLoop)
{}

bool Renderer::render (const Audio& input, const Timeline& timeline, double tempo, Audio& output, std::string& error)
{
	// Refused before anything is reset, so the applied events and statistics of an earlier render
	// survive a refused call.
	if (!instance_.isActive () || !instance_.isProcessing ())
	{
		error = "the plug-in is not processing";
		return false;
	}
	if (tempo <= 0.0)
	{
		error = "the tempo must be positive";
		return false;
	}
	applied_.clear ();
	statistics_ = {};
	// The tempo is set before the first block, so the first ProcessContext already carries it;
	// timeline tempo events may change it later.
	instance_.transport ().setTempo (tempo);
	// The sample type follows the setup, because process refuses buffers whose sample size differs
	// from it.
	return instance_.setup ().doublePrecision ? renderWith<double> (input, timeline, output, error)
	                                          : renderWith<float> (input, timeline, output, error);
}

template <typename Sample>
class Renderer::Target : public TimelineTarget
{
public:
	// The buffers are sized once, for the buses' channel counts and the largest block; each block
	// fills and processes only its first frames.
	Target (Renderer& renderer, const Audio& input, Audio& output)
	: renderer_ (renderer)
	, input_ (input)
	, output_ (output)
	, buffers_ (renderer.instance_.channelCount (Vst::kInput), renderer.instance_.channelCount (Vst::kOutput),
	            renderer.instance_.setup ().maxBlockSize)
	{}

	double samplesPerBeat () const override { return renderer_.instance_.transport ().samplesPerBeat (); }
	void apply (const TimelineEvent& event) override { renderer_.applyEvent (event); }
	void applyParameter (const TimelineEvent& event, std::int32_t offset) override
	{
		// The change goes into the processor's queue at the event's sample offset within the
		// block; setNormalized separately updates the controller's value.
		renderer_.instance_.inputChanges ().add (event.parameterId, offset, event.first);
		// A DAW playing automation shows it in the plug-in's controls too.
		renderer_.instance_.setNormalized (event.parameterId, event.first);
	}
	// first is the block's first frame in both input and output, so output frames line up with
	// input frames one for one; a failure message names that frame.
	bool process (size_t first, std::int32_t frames, std::string& error) override
	{
		fillInputs (buffers_, input_, first, frames);
		const tresult result = renderer_.instance_.process (buffers_, frames);
		if (result != kResultOk)
		{
			error = "process failed at sample " + std::to_string (first) + " (result " + std::to_string (result) + ")";
			return false;
		}
		// Every output channel is converted to float whatever the sample type; output_ has exactly
		// the instance's output channel count, set in renderWith, so it matches the buffers.
		for (size_t channel = 0; channel < output_.channels.size (); ++channel)
			for (std::int32_t i = 0; i < frames; ++i)
				output_.channels[channel][first + static_cast<size_t> (i)] =
				    static_cast<float> (buffers_.output (static_cast<std::int32_t> (channel))[i]);
		// Counting after each block keeps the message log down to about one block's traffic.
		renderer_.countMessages ();
		return true;
	}

private:
	Renderer& renderer_;
	const Audio& input_;
	Audio& output_;
	AudioBuffers<Sample> buffers_;
};

template <typename Sample>
bool Renderer::renderWith (const Audio& input, const Timeline& timeline, Audio& output, std::string& error)
{
	const ProcessingSetup& setup = instance_.setup ();
	// The sample rate is truncated to whole hertz for the output; for example, 44100.5 becomes
	// 44100.
	output.sampleRate = static_cast<std::uint32_t> (setup.sampleRate);
	// The output is pre-sized to the input's length, so Target writes each block in place at its
	// frame position.
	output.channels.assign (static_cast<size_t> (instance_.channelCount (Vst::kOutput)),
	                        std::vector<float> (input.frames ()));
	Target<Sample> target (*this, input, output);
	TimelinePlayer player (timeline, runLoop_);
	const bool played = player.play (target, input.frames (), setup.maxBlockSize, setup.sampleRate, error);
	// The last block's run-loop ticks come after its process call: what they sent counts too.
	countMessages ();
	applied_ = player.appliedEvents ();
	statistics_.blocks = player.blocks ();
	statistics_.runLoopTicks = player.runLoopTicks ();
	return played;
}

// Parameter events change nothing here; queuing them is applyParameter's job, since it has the
// sample offset.
void Renderer::applyEvent (const TimelineEvent& event)
{
	Transport& transport = instance_.transport ();
	switch (event.kind)
	{
		case TimelineEvent::Kind::kPlay: transport.setPlaying (true); break;
		case TimelineEvent::Kind::kStop: transport.setPlaying (false); break;
		case TimelineEvent::Kind::kJump: transport.locate (event.first); break;
		case TimelineEvent::Kind::kCycle: transport.setCycle (true, event.first, event.second); break;
		case TimelineEvent::Kind::kCycleOff:
			// Turning the cycle off keeps its current bounds; only the flag changes.
			transport.setCycle (false, transport.cycleStart (), transport.cycleEnd ());
			break;
		case TimelineEvent::Kind::kTempo: transport.setTempo (event.first); break;
		case TimelineEvent::Kind::kStep:
			// The message goes out from the host side and is queued, so a step edit reaches the
			// processor only when the run loop turns, as an editor's edit would.
			instance_.sendToProcessor (stepValueMessage (event.loop, event.track, event.step, event.first));
			break;
		case TimelineEvent::Kind::kParam: break;
	}
}

// Only messages from processor to controller are tallied, but the log is cleared of both
// directions on each call.
void Renderer::countMessages ()
{
	// Counted and dropped as we go: a long render would otherwise keep every scope payload.
	for (const RecordedMessage& message : instance_.messages ().all ())
		if (message.direction == Direction::kProcessorToController)
			++statistics_.processorMessages[messageKey (message)];
	instance_.messages ().clear ();
}

} // namespace bw3host

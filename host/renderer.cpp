#include "host/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bw3host {

using namespace Steinberg;

namespace {

constexpr double kBeatTolerance = 1e-9;
constexpr std::int64_t kRunLoopStepMilliseconds = 10;

void putInt32 (Bytes& bytes, size_t offset, std::int32_t value)
{
	for (size_t i = 0; i < 4; ++i)
		bytes[offset + i] = static_cast<std::uint8_t> (static_cast<std::uint32_t> (value) >> (8 * i));
}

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
					value = input.channels[static_cast<size_t> (channel) % sourceChannels][frame];
				}
			}
			destination[i] = static_cast<Sample> (value);
		}
	}
}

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
	Bytes payload (24, 0);
	putInt32 (payload, 0, loop);
	putInt32 (payload, 4, track);
	putInt32 (payload, 12, step);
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
	instance_.transport ().setTempo (tempo);
	return instance_.setup ().doublePrecision ? renderWith<double> (input, timeline, output, error)
	                                          : renderWith<float> (input, timeline, output, error);
}

template <typename Sample>
bool Renderer::renderWith (const Audio& input, const Timeline& timeline, Audio& output, std::string& error)
{
	const std::int32_t blockSize = instance_.setup ().maxBlockSize;
	const double sampleRate = instance_.setup ().sampleRate;
	const std::int32_t inputChannels = instance_.channelCount (Vst::kInput);
	const std::int32_t outputChannels = instance_.channelCount (Vst::kOutput);
	AudioBuffers<Sample> buffers (inputChannels, outputChannels, blockSize);
	Transport& transport = instance_.transport ();

	const size_t frames = input.frames ();
	output.sampleRate = static_cast<std::uint32_t> (sampleRate);
	output.channels.assign (static_cast<size_t> (outputChannels), std::vector<float> (frames));

	const std::vector<TimelineEvent>& events = timeline.events;
	std::vector<bool> done (events.size (), false);
	double blockStartBeat = 0.0;
	std::int64_t ticksDone = 0;
	for (size_t first = 0; first < frames; first += static_cast<size_t> (blockSize))
	{
		const auto blockFrames =
		    static_cast<std::int32_t> (std::min<size_t> (static_cast<size_t> (blockSize), frames - first));
		const auto blockStartSample = static_cast<std::int64_t> (first);

		for (size_t i = 0; i < events.size (); ++i)
		{
			if (!done[i] && events[i].kind != TimelineEvent::Kind::kParam &&
			    events[i].beat <= blockStartBeat + kBeatTolerance)
			{
				applyAtBlockStart (events[i], blockStartSample);
				done[i] = true;
			}
		}
		// Step edits reach the processor before the block, as a GUI edit on the main thread would.
		runLoop_.pump ();

		const double samplesPerBeat = transport.samplesPerBeat ();
		const double blockEndBeat = blockStartBeat + blockFrames / samplesPerBeat;
		for (size_t i = 0; i < events.size (); ++i)
		{
			if (done[i] || events[i].kind != TimelineEvent::Kind::kParam ||
			    events[i].beat >= blockEndBeat - kBeatTolerance)
				continue;
			const auto offset = static_cast<std::int32_t> (std::clamp<double> (
			    std::round ((events[i].beat - blockStartBeat) * samplesPerBeat), 0.0, blockFrames - 1.0));
			instance_.inputChanges ().add (events[i].parameterId, offset, events[i].first);
			// A DAW playing automation shows it in the plug-in's controls too.
			instance_.setNormalized (events[i].parameterId, events[i].first);
			applied_.push_back ({events[i], blockStartSample + offset});
			done[i] = true;
		}

		fillInputs (buffers, input, first, blockFrames);
		const tresult result = instance_.process (buffers, blockFrames);
		if (result != kResultOk)
		{
			error = "process failed at sample " + std::to_string (first) + " (result " + std::to_string (result) + ")";
			return false;
		}
		for (std::int32_t channel = 0; channel < outputChannels; ++channel)
			for (std::int32_t i = 0; i < blockFrames; ++i)
				output.channels[static_cast<size_t> (channel)][first + static_cast<size_t> (i)] =
				    static_cast<float> (buffers.output (channel)[i]);
		++statistics_.blocks;
		blockStartBeat = blockEndBeat;

		const auto rendered = static_cast<std::int64_t> (first) + blockFrames;
		const auto ticksDue =
		    static_cast<std::int64_t> (std::floor (rendered * 1000.0 / kRunLoopStepMilliseconds / sampleRate));
		for (; ticksDone < ticksDue; ++ticksDone)
			runLoop_.advance (kRunLoopStepMilliseconds);
		countMessages ();
	}
	statistics_.runLoopTicks = ticksDone;
	return true;
}

void Renderer::applyAtBlockStart (const TimelineEvent& event, std::int64_t sample)
{
	Transport& transport = instance_.transport ();
	switch (event.kind)
	{
		case TimelineEvent::Kind::kPlay: transport.setPlaying (true); break;
		case TimelineEvent::Kind::kStop: transport.setPlaying (false); break;
		case TimelineEvent::Kind::kJump: transport.locate (event.first); break;
		case TimelineEvent::Kind::kCycle: transport.setCycle (true, event.first, event.second); break;
		case TimelineEvent::Kind::kCycleOff:
			transport.setCycle (false, transport.cycleStart (), transport.cycleEnd ());
			break;
		case TimelineEvent::Kind::kTempo: transport.setTempo (event.first); break;
		case TimelineEvent::Kind::kStep:
			instance_.sendToProcessor (stepValueMessage (event.loop, event.track, event.step, event.first));
			break;
		case TimelineEvent::Kind::kParam: break;
	}
	applied_.push_back ({event, sample});
}

void Renderer::countMessages ()
{
	// Counted and dropped as we go: a long render would otherwise keep every scope payload.
	for (const RecordedMessage& message : instance_.messages ().all ())
		if (message.direction == Direction::kProcessorToController)
			++statistics_.processorMessages[messageKey (message)];
	instance_.messages ().clear ();
}

} // namespace bw3host

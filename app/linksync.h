#pragma once
// The looper in an Ableton Link session: tempo, the phase of the bar (quantum 4) and start/stop
// shared with the other peers on the network. Either the session leads the own clock, or a
// position given elsewhere (a JACK timebase master, a MIDI clock) leads the session. The audio
// thread uses Link's real-time session state only; the main thread its application state.

#include "host/transport.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace ableton {
class Link;
}

namespace bw3live {

// The looper's beat when a period is heard, on Link's clock: published by the audio thread as one
// (a sequence lock), so that the main thread never reads a beat with another period's time.
struct BeatAtTime
{
	std::int64_t micros = 0;
	double beats = 0.0;
	double tempo = 0.0;
	bool playing = false;

	// The beat at `at`, counted on at the tempo while playing.
	double beatsAt (std::int64_t at) const
	{
		return playing ? beats + static_cast<double> (at - micros) * 1e-6 * tempo / 60.0 : beats;
	}
};

class PublishedBeat
{
public:
	void publish (const BeatAtTime& beat);
	BeatAtTime read () const;

private:
	std::atomic<std::uint64_t> sequence_ {0};
	std::atomic<std::int64_t> micros_ {0};
	std::atomic<double> beats_ {0.0};
	std::atomic<double> tempo_ {0.0};
	std::atomic<bool> playing_ {false};
};

class LinkSync
{
public:
	static constexpr double kQuantum = 4.0;

	LinkSync ();
	~LinkSync ();
	LinkSync (const LinkSync&) = delete;
	LinkSync& operator= (const LinkSync&) = delete;

	// Link's clock (the host clock it exchanges times in), in microseconds.
	static std::int64_t clockMicros ();

	// Main thread. Joining, the session starts from the looper's tempo and play state; a session
	// that is there already keeps its own.
	void enable (double tempo, bool playing);
	void disable ();
	bool enabled () const { return active_.load () != nullptr; }
	std::size_t peers () const;
	double tempo () const;
	void setTempo (double tempo);
	void setPlaying (bool playing);
	// The beat at the next moment with the session's phase.
	void requestBeat (double beats);
	// "link=on link_peers=1" or "link=off"
	std::string describe () const;

	// Audio thread; `outputMicros` is when the period's first frame is heard, on Link's clock.
	// The own clock takes tempo, play state and position from the session.
	void lead (bw3host::Transport& clock, std::int64_t outputMicros);
	// The session takes tempo, play state and phase from a position that leads.
	void follow (const Steinberg::Vst::ProcessContext& context, std::int64_t outputMicros);

private:
	std::unique_ptr<ableton::Link> link_; // made when first enabled, kept for the audio thread
	std::atomic<ableton::Link*> active_ {nullptr};
	bool wasPlaying_ = false; // audio thread
};

} // namespace bw3live

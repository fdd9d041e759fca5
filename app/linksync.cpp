/*
 * Shares the looper's tempo, play state and bar phase with an Ableton Link session. The main
 * thread creates the Link object once, commits application session state and publishes the object
 * through `active_`; the audio thread reads only that pointer and works on the real-time session
 * state. Each audio period calls either `lead`, where the session drives a Transport, or `follow`,
 * where a leading position drives the session, and both keep `wasPlaying_` up to date.
 * `PublishedBeat` hands one beat snapshot from the audio thread to readers as a sequence lock.
 */
#include "app/linksync.h"

#include <ableton/Link.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace bw3live {

using Steinberg::Vst::ProcessContext;
using Micros = std::chrono::microseconds;

namespace {
// The range `follow` clamps the leading tempo into before it reaches the session; a host tempo of
// 1200 goes out as 999.
constexpr double kLinkMinTempo = 20.0;
constexpr double kLinkMaxTempo = 999.0;
// How far the session's beat may be from the leading position before it is moved: half a millisecond.
constexpr double kPhaseToleranceSeconds = 0.0005;
} // namespace

// Writer side of the sequence lock: the count turns odd before the fields change and even after,
// for example 4, then 5 while writing, then 6. The plain load followed by a store is not an atomic
// increment, so only one thread may publish.
void PublishedBeat::publish (const BeatAtTime& beat)
{
	const std::uint64_t sequence = sequence_.load (std::memory_order_relaxed);
	sequence_.store (sequence + 1, std::memory_order_relaxed);
	// Keeps the odd count visible before any of the field stores below.
	std::atomic_thread_fence (std::memory_order_release);
	micros_.store (beat.micros, std::memory_order_relaxed);
	beats_.store (beat.beats, std::memory_order_relaxed);
	tempo_.store (beat.tempo, std::memory_order_relaxed);
	playing_.store (beat.playing, std::memory_order_relaxed);
	// A reader that acquires this even value also sees all four fields written above.
	sequence_.store (sequence + 2, std::memory_order_release);
}

// Spins instead of blocking the writer. A start count of 5 means a write is under way and the loop
// tries again; a count of 6 that is still 6 after the loads gives a consistent snapshot.
BeatAtTime PublishedBeat::read () const
{
	for (;;)
	{
		const std::uint64_t before = sequence_.load (std::memory_order_acquire);
		BeatAtTime beat;
		beat.micros = micros_.load (std::memory_order_relaxed);
		beat.beats = beats_.load (std::memory_order_relaxed);
		beat.tempo = tempo_.load (std::memory_order_relaxed);
		beat.playing = playing_.load (std::memory_order_relaxed);
		// Orders the field loads before the second load of the count, so a write that overlaps
		// them changes the count and forces a retry.
		std::atomic_thread_fence (std::memory_order_acquire);
		if (before % 2 == 0 && sequence_.load (std::memory_order_relaxed) == before)
			return beat;
	}
}

LinkSync::LinkSync () = default;

// Leaves the session on destruction so the peers stop counting this looper.
LinkSync::~LinkSync ()
{
	if (link_)
		link_->enable (false);
}

// Builds a fresh platform clock and reads it, so callers can compute `outputMicros` on the same
// timeline `lead` and `follow` expect.
std::int64_t LinkSync::clockMicros () { return ableton::link::platform::Clock {}.micros ().count (); }

// The Link object is created only on the first call and is then reused. Tempo and play state are
// committed before the session is joined, and the pointer is published last, so the audio thread
// never sees a Link that has not been set up.
void LinkSync::enable (double tempo, bool playing)
{
	if (!link_)
	{
		link_ = std::make_unique<ableton::Link> (tempo);
		link_->enableStartStopSync (true);
	}
	auto state = link_->captureAppSessionState ();
	const auto now = link_->clock ().micros ();
	state.setTempo (tempo, now);
	state.setIsPlaying (playing, now);
	link_->commitAppSessionState (state);
	link_->enable (true);
	active_.store (link_.get ());
}

void LinkSync::disable ()
{
	// The pointer is cleared before Link is disabled, so the audio thread stops using it first.
	// `link_` itself is kept, so an audio call that already holds the pointer still points at a
	// live object.
	active_.store (nullptr);
	if (link_)
		link_->enable (false);
}

// Returns 0 while disabled, without touching `link_`.
std::size_t LinkSync::peers () const { return enabled () ? link_->numPeers () : 0; }

// These main-thread setters dereference `link_` without a check, so `enable` must have run at
// least once before they are called.
double LinkSync::tempo () const { return link_->captureAppSessionState ().tempo (); }

void LinkSync::setTempo (double tempo)
{
	auto state = link_->captureAppSessionState ();
	state.setTempo (tempo, link_->clock ().micros ());
	link_->commitAppSessionState (state);
}

void LinkSync::setPlaying (bool playing)
{
	auto state = link_->captureAppSessionState ();
	state.setIsPlaying (playing, link_->clock ().micros ());
	link_->commitAppSessionState (state);
}

void LinkSync::requestBeat (double beats)
{
	auto state = link_->captureAppSessionState ();
	// Mapped with quantum 4, so the requested beat falls at the next moment that matches the
	// session's bar phase.
	state.requestBeatAtTime (beats, link_->clock ().micros (), kQuantum);
	link_->commitAppSessionState (state);
}

std::string LinkSync::describe () const
{
	std::ostringstream text;
	text << "link=" << (enabled () ? "on" : "off");
	if (enabled ())
		text << " link_peers=" << peers ();
	return text.str ();
}

// On a rise of the session's play state, the looper's current position is asked for at the start
// time and committed. After that, the clock takes the tempo on every call, and it takes the
// position only while playing.
void LinkSync::lead (bw3host::Transport& clock, std::int64_t outputMicros)
{
	ableton::Link* link = active_.load ();
	if (!link)
		return;
	auto state = link->captureAudioSessionState ();
	const bool playing = state.isPlaying ();
	if (playing && !wasPlaying_)
	{
		// Whoever started the session, the looper goes on from where it stood, in the session's phase.
		state.requestBeatAtStartPlayingTime (clock.positionBeats (), kQuantum);
		link->commitAudioSessionState (state);
	}
	wasPlaying_ = playing;
	clock.setTempo (state.tempo ());
	if (playing)
		clock.locate (state.beatAtTime (Micros (outputMicros), kQuantum));
	clock.setPlaying (playing);
}

// Each check compares the session with the host and changes the copy only on a difference, so the
// state is committed only when something moved.
void LinkSync::follow (const ProcessContext& context, std::int64_t outputMicros)
{
	ableton::Link* link = active_.load ();
	if (!link)
		return;
	auto state = link->captureAudioSessionState ();
	const Micros time (outputMicros);
	const bool playing = (context.state & ProcessContext::kPlaying) != 0;
	const double tempo = std::clamp (context.tempo, kLinkMinTempo, kLinkMaxTempo);
	bool changed = false;
	// The 1e-6 BPM margin keeps tiny float differences from causing a commit every period.
	if (std::abs (state.tempo () - tempo) > 1e-6)
	{
		state.setTempo (tempo, time);
		changed = true;
	}
	if (state.isPlaying () != playing)
	{
		state.setIsPlaying (playing, time);
		changed = true;
	}
	// While stopped the leading position stands still; the session's beats go on.
	if (playing &&
	    std::abs (state.beatAtTime (time, kQuantum) - context.projectTimeMusic) > tempo / 60.0 * kPhaseToleranceSeconds)
	{
		// Force moves the whole session timeline to the host's position, instead of waiting for
		// the next quantum.
		state.forceBeatAtTime (context.projectTimeMusic, time, kQuantum);
		changed = true;
	}
	if (changed)
		link->commitAudioSessionState (state);
	// Stored here too, so a later `lead` call starts from the play state `follow` last saw.
	wasPlaying_ = playing;
}

} // namespace bw3live

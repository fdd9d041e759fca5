/*
 * Sends play, stop, locate and tempo either to the JACK transport or to the engine's own clock,
 * choosing anew on each call through usesJackTransport, which first claims the timebase again when
 * the role is wanted. On the own clock, commands go to the Link session when it runs the clock,
 * and otherwise they are posted straight to the engine. tempo_ is the tempo of the own clock and
 * of this client's timebase: setTempo, tap, setLink and the own-clock notice write it and pass it
 * on to JACK. claimTimebase and keepTimebase share claim_ and lastClaim_, so claims repeat on a
 * period and only a changed answer is printed. Until attach gives a client, jack_ is null and
 * every command goes to the own clock.
 */
#include "app/livetransport.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>

namespace bw3live {

using Clock = std::chrono::steady_clock;

namespace {
// With at most four taps kept, the tempo is the average of the last three intervals.
constexpr size_t kTapsKept = 4;
// A pause longer than this between taps starts a new sequence.
constexpr auto kTapTimeout = std::chrono::seconds (2);
// keepTimebase claims at most this often; usesJackTransport claims on every call.
constexpr auto kClaimPeriod = std::chrono::milliseconds (100);
} // namespace

LiveTransport::LiveTransport (LiveEngine& engine, std::ostream& out)
: engine_ (engine)
, out_ (out)
{}

void LiveTransport::setInitialTempo (double tempo)
{
	tempo_ = tempo;
	engine_.setInitialTempo (tempo);
}

void LiveTransport::attach (JackHost* jack, bool wantMaster)
{
	jack_ = jack;
	// Without a client, wantMaster_ stays false, so nothing ever calls claimTimebase on a null
	// jack_.
	wantMaster_ = jack && wantMaster;
	// Forgets the previous client's answer, so the first answer from this client is always
	// printed.
	claim_.reset ();
	if (jack_)
		jack_->setMasterTempo (tempo_);
	if (wantMaster_)
		claimTimebase ();
}

void LiveTransport::claimTimebase ()
{
	// Stamped on every claim, including those made from usesJackTransport, so keepTimebase's
	// period counts from the latest claim.
	lastClaim_ = Clock::now ();
	const JackHost::TimebaseClaim claim = jack_->claimTimebase ();
	// The same answer repeated prints nothing; for example, kHeldByAnother every 100 ms is printed
	// once.
	if (claim == claim_)
		return;
	claim_ = claim;
	switch (claim)
	{
		case JackHost::TimebaseClaim::kOurs: out_ << "brindlewave3-live: timebase master" << std::endl; break;
		case JackHost::TimebaseClaim::kHeldByAnother:
			out_ << "brindlewave3-live: another JACK client is the timebase master; following it until it lets go"
			     << std::endl;
			break;
		case JackHost::TimebaseClaim::kRefused:
			out_ << "brindlewave3-live: the JACK server refused the timebase master role" << std::endl;
			break;
	}
}

void LiveTransport::keepTimebase ()
{
	if (wantMaster_ && Clock::now () - lastClaim_ >= kClaimPeriod)
		claimTimebase ();
}

bool LiveTransport::usesJackTransport ()
{
	if (!jack_)
		return false;
	if (wantMaster_)
		claimTimebase ();
	// Also true when another client is the master: play and stop then go to the JACK transport,
	// while locate is limited.
	return jack_->isTimebaseMaster () || jack_->timebaseMasterPresent ();
}

// An incoming MIDI clock takes the lead over Link: with both on, commands are posted straight to
// the engine.
bool LiveTransport::linkRunsOwnClock () const { return engine_.link ().enabled () && !engine_.midiClockIn (); }

void LiveTransport::setPlaying (bool playing)
{
	if (!usesJackTransport ())
	{
		if (linkRunsOwnClock ())
			engine_.link ().setPlaying (playing);
		else
			engine_.postPlay (playing);
	}
	else if (playing)
		jack_->startTransport ();
	else
		jack_->stopTransport ();
}

void LiveTransport::togglePlaying () { setPlaying (!engine_.transportStatus ().playing); }

NumberRule LiveTransport::locateRule () const
{
	// An unknown rate (zero or below) falls back to 48000. A beat is 60 × rate / tempo frames, so
	// at 48000 Hz and 120 bpm a beat is 24000 frames.
	const double rate = engine_.sampleRate () > 0.0 ? engine_.sampleRate () : 48000.0;
	// The JACK transport counts 32-bit frames: up to the last whole beat before its end. The own
	// clock keeps the same bound, so that a position means the same with and without a master.
	const double last = std::floor (JackHost::kLastFrame * tempo_ / (60.0 * rate));
	return {"position", 0.0, last, false, " beats"};
}

void LiveTransport::locate (double beats)
{
	// As master, beats become frames as beats × 60 / tempo × rate; for example, 8 beats at 120 bpm
	// and 48000 Hz gives frame 192000.
	if (!usesJackTransport ())
	{
		// Stopped, the looper stands at the position; playing with Link, the session moves it there.
		engine_.postLocate (beats);
		if (linkRunsOwnClock ())
			engine_.link ().requestBeat (beats);
	}
	else if (jack_->isTimebaseMaster ())
		jack_->locate (std::llround (beats * 60.0 / tempo_ * engine_.sampleRate ()));
	else if (beats == 0.0)
		jack_->locate (0); // the start is frame 0 for any master
	else
		out_ << "error: the position follows the JACK timebase master" << std::endl;
}

void LiveTransport::setTempo (double tempo)
{
	// Refused while another client is the master, and, below, while a MIDI clock sets the tempo;
	// tempo_ then stays unchanged.
	if (jack_ && !jack_->isTimebaseMaster () && jack_->timebaseMasterPresent ())
	{
		out_ << "error: the tempo follows the JACK timebase master" << std::endl;
		return;
	}
	if (engine_.midiClockIn ())
	{
		out_ << "error: the tempo follows the MIDI clock (clock own lets it go)" << std::endl;
		return;
	}
	tempo_ = tempo;
	engine_.postTempo (tempo);
	if (engine_.link ().enabled ())
		engine_.link ().setTempo (tempo);
	if (jack_)
		jack_->setMasterTempo (tempo);
	out_ << "tempo " << tempo << std::endl;
}

void LiveTransport::tap ()
{
	const auto now = Clock::now ();
	// Taps more than two seconds apart start over, so a two-tap tempo is never below 30 bpm.
	if (!taps_.empty () && now - taps_.back () > kTapTimeout)
		taps_.clear ();
	taps_.push_back (now);
	if (taps_.size () > kTapsKept)
		taps_.erase (taps_.begin ());
	if (taps_.size () < 2)
		return;
	const std::chrono::duration<double> span = taps_.back () - taps_.front ();
	// Example: four taps spanning 1.5 s are three intervals, giving 60 × 3 / 1.5 = 120 bpm. Two
	// taps 10 ms apart would give 6000 bpm, which is clamped to 999.
	setTempo (std::clamp (60.0 * static_cast<double> (taps_.size () - 1) / span.count (), kMinTempo, kMaxTempo));
}

void LiveTransport::startSync (bool link, bool midiClock)
{
	if (link)
		setLink (true);
	if (midiClock)
		setMidiClock (true);
}

void LiveTransport::setLink (bool on)
{
	LinkSync& link = engine_.link ();
	// A request matching the current state does nothing and prints nothing.
	if (on == link.enabled ())
		return;
	if (on)
		link.enable (tempo_, engine_.transportStatus ().playing);
	else
	{
		// On leaving Link, the own clock carries on at the session's last tempo.
		tempo_ = link.tempo ();
		link.disable ();
	}
	out_ << "link " << (on ? "on" : "off") << std::endl;
}

void LiveTransport::setMidiClock (bool on)
{
	engine_.setMidiClockIn (on);
	out_ << "clock " << (on ? "midi" : "own") << std::endl;
}

bool LiveTransport::handleSyncCommand (CommandWords& words)
{
	const std::string& command = words.command ();
	if (command == "beat")
	{
		// The looper's beat now on Link's clock: two loopers' answers compare at a common time.
		const std::int64_t now = LinkSync::clockMicros ();
		// The engine's last beat is extended to the Link clock's present time.
		const BeatAtTime beat = engine_.lastBeat ();
		out_ << "beat link_time=" << now << " beats=" << std::fixed << std::setprecision (6) << beat.beatsAt (now)
		     << " tempo=" << beat.tempo << std::defaultfloat << std::endl;
		return true;
	}
	const bool link = command == "link";
	if (!link && command != "clock")
		return false;
	const char* const on = link ? "on" : "midi";
	const char* const off = link ? "off" : "own";
	const std::string usage = link ? "link on|off" : "clock midi|own";
	// A wrong argument count still counts as handled; the usage text stays in words.problem().
	if (!words.takes (1, usage))
		return true;
	if (words.word (0) != on && words.word (0) != off)
		out_ << "error: " << usage << std::endl;
	else if (link)
		setLink (words.word (0) == on);
	else
		setMidiClock (words.word (0) == on);
	return true;
}

std::string LiveTransport::syncStatus () const
{
	return engine_.link ().describe () + " clock=" + (engine_.midiClockIn () ? "midi" : "own");
}

void LiveTransport::handleNotice (const Notice& notice)
{
	switch (notice.kind)
	{
		// Locating before playing makes a MIDI Start begin at beat 0.
		case Notice::Kind::kStart:
			locate (0.0);
			setPlaying (true);
			break;
		case Notice::Kind::kContinue: setPlaying (true); break;
		case Notice::Kind::kStop: setPlaying (false); break;
		case Notice::Kind::kSongPosition: locate (notice.value); break;
		case Notice::Kind::kOwnClock:
			// For this notice, value is the tempo that the own clock continues at.
			tempo_ = notice.value;
			if (jack_)
				jack_->setMasterTempo (tempo_);
			out_ << "brindlewave3-live: the timebase master went away; the own clock goes on at " << tempo_ << " bpm"
			     << std::endl;
			break;
		case Notice::Kind::kParameter:
		case Notice::Kind::kController: break;
	}
}

} // namespace bw3live

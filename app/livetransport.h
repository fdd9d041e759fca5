#pragma once
// Play, stop, locate and tempo from the keyboard, the window and MIDI: through the JACK transport
// while a timebase master (this client or another) gives the position, else on the engine's own
// clock. Asked to be the timebase master, it holds the role, takes it back whenever it is free, and
// says when another client holds it. The own clock can run with a Link session or at the tempo of
// an incoming MIDI clock.

#include "app/jackhost.h"
#include "app/liveengine.h"
#include "app/numbers.h"

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace bw3live {

class LiveTransport
{
public:
	LiveTransport (LiveEngine& engine, std::ostream& out);

	// The tempo of the own clock and of this client's timebase; the session keeps it.
	void setInitialTempo (double tempo);
	double tempo () const { return engine_.link ().enabled () ? engine_.link ().tempo () : tempo_; }
	// The JACK client to drive (nullptr: none); with `wantMaster` it claims the timebase at once.
	void attach (JackHost* jack, bool wantMaster);
	// Main thread, every turn of its loop: claims the timebase again when it is free.
	void keepTimebase ();
	bool isTimebaseMaster () const { return jack_ && jack_->isTimebaseMaster (); }

	void setPlaying (bool playing);
	void togglePlaying ();
	// Positions from 0 to the last frame of the JACK transport at the tempo and sample rate.
	NumberRule locateRule () const;
	void locate (double beats);
	void setTempo (double tempo);
	void tap ();
	// Joins the Link session and/or takes the tempo from the MIDI clock (the command-line choices).
	void startSync (bool link, bool midiClock);
	// `link on|off`, `clock midi|own` and `beat`; false for any other command.
	bool handleSyncCommand (CommandWords& words);
	// "link=on link_peers=1 clock=own"
	std::string syncStatus () const;
	// What the audio thread saw: MIDI start, continue and song position, or the own clock taking over.
	void handleNotice (const Notice& notice);

private:
	// True when play, stop and locate go to the JACK transport (after claiming the role if wanted).
	bool usesJackTransport ();
	void claimTimebase ();
	// Without a timebase master, play and locate go to the Link session unless a MIDI clock leads.
	bool linkRunsOwnClock () const;
	void setLink (bool on);
	void setMidiClock (bool on);

	LiveEngine& engine_;
	std::ostream& out_;
	JackHost* jack_ = nullptr;
	bool wantMaster_ = false;
	std::optional<JackHost::TimebaseClaim> claim_; // the last answer, to report changes only
	double tempo_ = 120.0;
	std::chrono::steady_clock::time_point lastClaim_ {};
	std::vector<std::chrono::steady_clock::time_point> taps_;
};

} // namespace bw3live

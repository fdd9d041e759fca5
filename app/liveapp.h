#pragma once
// The application around the engine: loads the bundle, restores the session, runs the JACK client,
// the editor window and the keyboard and MIDI commands on the main thread, and saves on the way out.

#include "app/commandecho.h"
#include "app/connectionkeeper.h"
#include "app/jackhost.h"
#include "app/liveengine.h"
#include "app/livetransport.h"
#include "app/midimap.h"
#include "app/numbers.h"
#include "app/options.h"
#include "app/osccontrol.h"
#include "app/recordings.h"
#include "app/session.h"
#include "app/sessionlock.h"

#include "host/editorwindow.h"
#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bw3live {

class LiveApp
{
public:
	LiveApp (const LiveOptions& options, std::ostream& out, std::ostream& err);
	~LiveApp ();

	// The exit code.
	int run ();

private:
	bool loadPlugin ();
	// Checks that the session file can be written and locks it against other instances.
	bool claimSession ();
	bool restoreSession ();
	bool startJack ();
	// A client on the server, set up and active (at the start and when the server returns).
	bool openJackClient (std::string& error);
	void closeJackClient ();
	void updateConnections ();
	// The server stopped: save, and wait for it (or quit when asked to).
	void handleServerLoss ();
	void reconnect (std::chrono::steady_clock::time_point now);
	bool openWindow ();
	int renderOffline ();
	void mainLoop ();
	bool saveSession ();

	void serviceMainThread (std::chrono::steady_clock::time_point now);
	void readKeyboard ();
	void handleCommand (const std::string& line);
	// Runs a command for another sender than the keyboard: what it printed.
	std::string runCommandFor (const std::string& line);
	bool startOsc ();
	void readOscState (OscState& state) const;
	void record (const std::string& argument);
	void exportLoop (const std::string& path);
	void followPlayingSlot ();
	void reportTakes ();
	void endTakesAtNewRate (double rate);
	void finishRecording ();
	void handleNotice (const Notice& notice);
	void reconfigureForServer ();

	void handleParameterCommand (CommandWords& words);
	void writeScreenshot (const std::string& path);
	bool setParameter (Steinberg::Vst::ParamID id, double value);
	void learnFrom (std::uint8_t channel, std::uint8_t controller);
	std::string statusLine () const;
	void refreshTransportBar ();
	bool parameterExists (Steinberg::Vst::ParamID id, bool mustBeAutomatable) const;

	const LiveOptions options_;
	// The output, with a copy of each network command's answer for its sender.
	CommandEcho echo_;
	std::ostream out_;
	std::ostream& err_;
	int exitCode_ = 0;
	bool quit_ = false;

	// Released in reverse: the window and the JACK client before the engine, the engine before the
	// plug-in, the plug-in before its module and run loop.
	bw3host::RunLoop runLoop_;
	std::shared_ptr<bw3host::Module> module_;
	std::unique_ptr<bw3host::PluginInstance> instance_;
	MidiMap midiMap_;
	std::unique_ptr<Recordings> recordings_;
	std::unique_ptr<LiveEngine> engine_;
	std::unique_ptr<LiveTransport> transport_;
	std::unique_ptr<JackHost> jack_;
	Steinberg::IPtr<bw3host::EditorWindow> window_;
	std::unique_ptr<OscControl> osc_;

	std::unique_ptr<SessionLock> sessionLock_;
	ConnectionKeeper connections_;
	std::optional<TransportStatus> resumeTransport_;
	std::chrono::steady_clock::time_point nextReconnect_ {};
	NumberRule parameterIds_ {"parameter id", 0.0, 0.0, true, ""};
	std::optional<Steinberg::Vst::ParamID> learnTarget_;
	bool learnArmed_ = false; // waiting for a parameter touched in the editor
	std::string keyboardBuffer_;
	bool keyboardOpen_ = true;
	std::chrono::steady_clock::time_point lastTransportBar_ {};
	// The slot that the plug-in last reported playing (0-3), none while no slot is on.
	std::optional<int> playingSlot_;
};

} // namespace bw3live

/*
 * Runs the live looper host: it loads the plug-in, claims and restores an optional session file,
 * and then either renders a WAV file offline or runs as a JACK client. The main loop waits on
 * stdin for at most one loop period and advances the run loop by the whole milliseconds that
 * passed. It then drains engine notices, keeps the JACK connections and settings current, and
 * reconnects after the server goes away. Typed commands and OSC commands share `handleCommand`;
 * for OSC, the output is captured through `echo_`. On exit, recordings are finished before the
 * session is saved.
 */
#include "app/liveapp.h"

#include "app/enginetarget.h"
#include "app/filereplacer.h"
#include "app/parametertable.h"

#include "host/timeline.h"
#include "host/wav.h"

#include "paramids.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <cairo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>
#include <thread>

namespace bw3live {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using Clock = std::chrono::steady_clock;

namespace {

// Written only by the signal handler and polled by the main loop; a volatile sig_atomic_t is the
// type a handler may write.
volatile std::sig_atomic_t stopSignal = 0;

void requestStop (int signal) { stopSignal = signal; }

// The value-initialised `sigaction` has no SA_RESTART, so a signal interrupts a waiting `poll`,
// and the loop sees `stopSignal` at once.
void installSignalHandlers ()
{
	struct sigaction action
	{};
	action.sa_handler = &requestStop;
	sigemptyset (&action.sa_mask);
	for (const int signal : {SIGTERM, SIGINT, SIGHUP})
		sigaction (signal, &action, nullptr);
	// A recording that reaches the file size limit ends with a message instead of ending the looper.
	std::signal (SIGXFSZ, SIG_IGN);
}

// Also the keyboard poll timeout, so the loop runs at least every 5 ms, and sooner when input
// arrives.
constexpr auto kLoopPeriod = std::chrono::milliseconds (5);
constexpr auto kTransportBarPeriod = std::chrono::milliseconds (250);
constexpr int kTransportBarHeight = 24;
constexpr auto kFirstPeriodTimeout = std::chrono::seconds (2);
constexpr auto kReconnectPeriod = std::chrono::milliseconds (500);
const NumberRule kNormalizedValue {"value", 0.0, 1.0, false, ""};
// Channels are typed 1-based (1 to kChannels) and stored 0-based.
const NumberRule kMidiChannel {"MIDI channel", 1.0, MidiMap::kChannels, true, ""};
const NumberRule kMidiController {"controller", 0.0, MidiMap::kControllers - 1, true, ""};

} // namespace

// `out_` writes through `echo_`, which is what lets `runCommandFor` capture a command's output.
// Reading the keyboard is off when stdin is not to be read.
LiveApp::LiveApp (const LiveOptions& options, std::ostream& out, std::ostream& err)
: options_ (options)
, echo_ (out)
, out_ (&echo_)
, err_ (err)
, keyboardOpen_ (options.readStdin)
{}

// The window closes first. The JACK client, opened with a reference to the engine, is released
// before the engine.
LiveApp::~LiveApp ()
{
	if (window_)
		window_->close ();
	jack_.reset ();
	engine_.reset ();
}

// Every setup failure returns 1 before the main loop. Listing parameters exits before any session
// lock is taken. Offline rendering skips signals, JACK, the window and OSC.
int LiveApp::run ()
{
	if (!loadPlugin ())
		return 1;
	if (options_.listParameters)
	{
		printParameterTable (*instance_, out_);
		return 0;
	}
	if (!claimSession () || !restoreSession ())
		return 1;
	if (options_.noJack)
		return renderOffline ();
	installSignalHandlers ();
	if (!startJack () || (!options_.headless && !openWindow ()) || (options_.oscPort >= 0 && !startOsc ()))
		return 1;
	// Link and MIDI clock sync start only once JACK and the optional window and OSC are up.
	transport_->startSync (options_.link, options_.midiClock);
	out_ << "brindlewave3-live: running as JACK client '" << jack_->clientName () << "' at " << engine_->sampleRate ()
	     << " Hz; type q to quit" << std::endl;
	mainLoop ();
	if (stopSignal)
		out_ << "brindlewave3-live: stopping on signal " << stopSignal << std::endl;
	finishRecording ();
	if (!options_.sessionPath.empty () && !saveSession ())
		exitCode_ = 1;
	return exitCode_;
}

// The order matters: the module, then the instance, then the MIDI map and id range from its
// parameters, then recordings, engine and transport. The edit listener is installed last, when the
// engine it posts to exists.
bool LiveApp::loadPlugin ()
{
	const std::string bundle = findBundle (options_.bundle);
	if (bundle.empty ())
	{
		err_ << "brindlewave3-live: no Brindlewave3.vst3 in ~/.vst3, /usr/local/lib/vst3 or /usr/lib/vst3 "
		        "(install it with scripts/demo, or name it with --bundle)\n";
		return false;
	}
	std::string error;
	module_ = bw3host::Module::load (bundle, error);
	if (!module_)
	{
		err_ << "brindlewave3-live: cannot load the plug-in " << bundle << ": " << error << "\n";
		return false;
	}
	bw3host::InstanceOptions instanceOptions;
	instanceOptions.hostName = "Brindlewave3 Live";
	// Edits go to the audio thread through the engine's queue, not the host's block list.
	instanceOptions.forwardEditsToProcessor = false;
	instance_ = bw3host::PluginInstance::create (module_, runLoop_, error, instanceOptions);
	if (!instance_)
	{
		err_ << "brindlewave3-live: the plug-in in " << bundle << " does not start: " << error << "\n";
		return false;
	}
	instance_->setBusArrangements (SpeakerArr::kStereo, SpeakerArr::kStereo);
	midiMap_.loadFromController (*instance_->controller ());
	// The ids that typed commands accept, from the lowest to the highest the plug-in has.
	parameterIds_.low = std::numeric_limits<double>::max ();
	parameterIds_.high = 0.0;
	for (int32 i = 0; i < instance_->parameterCount (); ++i)
	{
		const auto parameter = instance_->parameterAt (i);
		if (!parameter)
			continue;
		// Program-change parameters are handed to the MIDI map with their step count.
		if (parameter->flags & ParameterInfo::kIsProgramChange)
			midiMap_.setProgramParameter (parameter->id, parameter->stepCount);
		parameterIds_.low = std::min<double> (parameterIds_.low, parameter->id);
		parameterIds_.high = std::max<double> (parameterIds_.high, parameter->id);
	}
	recordings_ = std::make_unique<Recordings> (options_.recordInput);
	engine_ = std::make_unique<LiveEngine> (*instance_, midiMap_);
	engine_->setBlockTap (recordings_.get ());
	transport_ = std::make_unique<LiveTransport> (*engine_, out_);
	// Every editor edit goes to the audio thread. While learn is armed, the first edit of an
	// automatable parameter becomes the learn target and disarms it.
	instance_->componentHandler ().setEditListener ([this] (ParamID id, ParamValue value) {
		engine_->postEdit (id, value);
		if (learnArmed_ && parameterExists (id, true))
		{
			learnArmed_ = false;
			learnTarget_ = id;
			out_ << "learn: move a MIDI controller for parameter " << id << std::endl;
		}
	});
	return true;
}

// Without a session path there is nothing to claim. Otherwise the file must be writable and the
// lock must be taken, with a holder text naming the client and pid; `sessionLock_` keeps it for
// the app's life.
bool LiveApp::claimSession ()
{
	if (options_.sessionPath.empty ())
		return true;
	const FileReplacer file (options_.sessionPath);
	const std::string holder =
	    "brindlewave3-live '" + options_.clientName + "' (pid " + std::to_string (::getpid ()) + ")";
	std::string error;
	if (!file.checkWritable (error) || !(sessionLock_ = SessionLock::take (file.target (), holder, error)))
	{
		err_ << "brindlewave3-live: cannot use the session " << options_.sessionPath << ": " << error << "\n";
		return false;
	}
	return true;
}

// A missing file counts as a new session, with the tempo from the option or 120. Any refusal
// leaves the file untouched. The processor class is compared byte by byte over the stored id's
// size.
bool LiveApp::restoreSession ()
{
	if (options_.sessionPath.empty () || ::access (options_.sessionPath.c_str (), F_OK) != 0)
	{
		transport_->setInitialTempo (options_.tempo.value_or (120.0));
		return true;
	}
	Bytes bytes;
	std::string error;
	Session session;
	const auto refuse = [&] (const std::string& reason) {
		err_ << "brindlewave3-live: refusing the session " << options_.sessionPath << ": " << reason
		     << "; the file is left as it is\n";
		return false;
	};
	if (!readFile (options_.sessionPath, bytes, error))
		return refuse (error);
	if (!decodeSession (bytes, session, error))
		return refuse (error);
	if (std::memcmp (session.processorClass.data (), instance_->processorClass ().cid,
	                 session.processorClass.size ()) != 0)
		return refuse ("it belongs to another plug-in");
	// The processor state goes first, then the controller is synced to it, and only a non-empty
	// saved controller state is applied on top.
	if (!instance_->setProcessorState (session.processorState) || !instance_->syncControllerToProcessor () ||
	    (!session.controllerState.empty () && !instance_->setControllerState (session.controllerState)))
		return refuse ("the plug-in does not accept its state");
	for (const MidiAssignment& assignment : session.midiAssignments)
		midiMap_.assign (assignment);
	// A tempo given as an option overrides the saved one.
	transport_->setInitialTempo (options_.tempo.value_or (session.tempo));
	// The connections are only noted here; `updateConnections` makes them once JACK runs.
	connections_.expect (session.connections);
	out_ << "brindlewave3-live: restored " << options_.sessionPath << std::endl;
	return true;
}

// Waits at most 200 ms for queued commands. If the plug-in gives no state, the existing file is
// kept.
bool LiveApp::saveSession ()
{
	// Edits still on their way to the audio thread belong in the saved state.
	engine_->waitForCommands (std::chrono::milliseconds (200));
	Session session;
	std::memcpy (session.processorClass.data (), instance_->processorClass ().cid, session.processorClass.size ());
	if (!instance_->getProcessorState (session.processorState) ||
	    !instance_->getControllerState (session.controllerState))
	{
		err_ << "brindlewave3-live: the plug-in gave no state; " << options_.sessionPath << " is left as it is\n";
		return false;
	}
	session.midiAssignments = midiMap_.learned ();
	// Refreshes the connection list from the live graph before it is stored.
	updateConnections ();
	session.connections = connections_.all ();
	session.tempo = transport_->tempo ();
	std::string error;
	// Writing atomically means a failed save leaves the previous file whole.
	if (!writeFileAtomically (options_.sessionPath, encodeSession (session), error))
	{
		err_ << "brindlewave3-live: cannot save the session: " << error << "\n";
		return false;
	}
	out_ << "brindlewave3-live: saved " << options_.sessionPath << std::endl;
	return true;
}

bool LiveApp::startJack ()
{
	// Builds a bitmask from the loop-on parameters: slots 0 and 2 at 0.5 or more give 0b101 = 5.
	std::uint8_t slotsOn = 0;
	for (int slot = 0; slot < LoopAnchor::kSlots; ++slot)
		if (instance_->normalized (static_cast<ParamID> (kLoopOn + slot)) >= 0.5)
			slotsOn = static_cast<std::uint8_t> (slotsOn | (1u << slot));
	recordings_->setSlotsOn (slotsOn);
	std::string error;
	if (!openJackClient (error))
	{
		err_ << "brindlewave3-live: " << error << "\n";
		return false;
	}
	// A silent server is only reported, not treated as a failure.
	if (!engine_->waitForFirstPeriod (kFirstPeriodTimeout))
		err_ << "brindlewave3-live: the JACK server has not run a period yet\n";
	if (options_.connect && !jack_->connectToSystem (error))
	{
		err_ << "brindlewave3-live: cannot connect to the system ports: " << error << "\n";
		return false;
	}
	updateConnections ();
	// Ports that do not exist yet are reported once and connected when they appear.
	for (const PortConnection& connection : connections_.waiting ())
		out_ << "brindlewave3-live: " << connection.otherPort << " is not there yet; " << connection.ownPort
		     << " connects to it when it appears" << std::endl;
	return true;
}

// Takes end first if the server's rate differs. The transport is attached before activation starts
// the callbacks. Any failed step closes the client again, so `jack_` is null exactly when no
// client runs.
bool LiveApp::openJackClient (std::string& error)
{
	jack_ = JackHost::open (options_.clientName, *engine_, error);
	if (jack_)
		endTakesAtNewRate (jack_->sampleRate ());
	if (jack_ && engine_->configure (jack_->sampleRate (), jack_->bufferSize (), error))
	{
		transport_->attach (jack_.get (), options_.master);
		if (jack_->activate (error))
			return true;
	}
	closeJackClient ();
	return false;
}

// The transport is detached before the client it points to is released.
void LiveApp::closeJackClient ()
{
	transport_->attach (nullptr, false);
	jack_.reset ();
}

void LiveApp::updateConnections ()
{
	std::string error;
	// A session's connections that cannot be made although both ports exist are reported, not fatal.
	if (jack_ && !connections_.update (*jack_, error))
		err_ << "brindlewave3-live: some connections of the session are not restored: " << error << "\n";
}

// The transport position is kept only when this client was the timebase master, so `reconnect` can
// restore it. All connections are marked as waiting so they are remade. Unless the option says to
// exit, the session is saved and the loop keeps trying to reconnect.
void LiveApp::handleServerLoss ()
{
	err_ << "brindlewave3-live: the JACK server went away\n";
	const TransportStatus transport = engine_->transportStatus ();
	resumeTransport_ = jack_->isTimebaseMaster () ? std::optional<TransportStatus> (transport) : std::nullopt;
	connections_.waitForAll ();
	closeJackClient ();
	if (options_.exitOnServerLoss)
	{
		exitCode_ = 1;
		quit_ = true;
		return;
	}
	if (!options_.sessionPath.empty ())
		saveSession ();
	out_ << "brindlewave3-live: waiting for the JACK server to come back (q quits)" << std::endl;
}

// Tries at most once per 500 ms, however often the loop runs.
void LiveApp::reconnect (Clock::time_point now)
{
	if (now < nextReconnect_)
		return;
	nextReconnect_ = now + kReconnectPeriod;
	std::string error;
	if (!openJackClient (error))
		return;
	updateConnections ();
	if (resumeTransport_)
	{
		// As the timebase master, the transport goes on where it stood.
		jack_->locate (resumeTransport_->positionSamples);
		if (resumeTransport_->playing)
			jack_->startTransport ();
		resumeTransport_.reset ();
	}
	out_ << "brindlewave3-live: the JACK server is back; running as JACK client '" << jack_->clientName () << "' at "
	     << engine_->sampleRate () << " Hz" << std::endl;
}

// On failure `window_` is reset to null, so the loop, the destructor and the bar refresh skip it.
bool LiveApp::openWindow ()
{
	window_ = owned (new bw3host::EditorWindow (runLoop_, kTransportBarHeight));
	std::string error;
	if (!window_->open (*instance_->controller (), "Brindlewave3 Live", error))
	{
		err_ << "brindlewave3-live: cannot open the window: " << error << " (use --headless without a display)\n";
		window_ = nullptr;
		return false;
	}
	// A click on the bar starts and stops the transport, like `p` on the keyboard.
	window_->setFooterClickHandler ([this] (int) { transport_->togglePlaying (); });
	refreshTransportBar ();
	return true;
}

// `lastAdvance` is moved by the whole milliseconds it handed on, not set to `now`. With 7.6 ms
// elapsed, the run loop advances 7 ms and the 0.6 ms carries into the next pass.
void LiveApp::mainLoop ()
{
	auto lastAdvance = Clock::now ();
	while (!quit_ && !stopSignal)
	{
		readKeyboard ();
		const auto now = Clock::now ();
		const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds> (now - lastAdvance);
		if (elapsed.count () > 0)
		{
			runLoop_.advance (static_cast<std::uint64_t> (elapsed.count ()));
			lastAdvance += elapsed;
		}
		serviceMainThread (now);
		// Only one of these runs per pass: a lost server is handled once, and reconnecting is
		// tried only while no client exists.
		if (jack_ && jack_->serverGone ())
			handleServerLoss ();
		else if (!jack_)
			reconnect (now);
		if (window_ && window_->closeRequested ())
			quit_ = true;
	}
}

// `followPlayingSlot` runs before the message log is cleared, so it sees the snapshots sent since
// the last pass.
void LiveApp::serviceMainThread (Clock::time_point now)
{
	followPlayingSlot ();
	// The host's records of messages and edits are for tests; a live session would grow them forever.
	instance_->messages ().clear ();
	instance_->componentHandler ().clear ();
	engine_->takeNotices ([this] (const Notice& notice) { handleNotice (notice); });
	if (jack_)
	{
		reconfigureForServer ();
		transport_->keepTimebase ();
	}
	// Connections are retried on each graph change and while earlier ones are still settling.
	if (jack_ && (jack_->takeGraphChange () || connections_.settling ()))
		updateConnections ();
	reportTakes ();
	if (osc_)
	{
		osc_->receive ();
		osc_->publish (now);
	}
	// Repaints the bar at most every 250 ms.
	if (window_ && now - lastTransportBar_ >= kTransportBarPeriod)
	{
		lastTransportBar_ = now;
		refreshTransportBar ();
	}
}

// A zero or negative value from the change queries keeps the current setting. If only the buffer
// goes from 256 to 512 frames, the rate stays and the engine is reconfigured.
void LiveApp::reconfigureForServer ()
{
	const double rate = jack_->takeSampleRateChange ();
	const std::int32_t frames = jack_->takeBufferSizeChange ();
	const double newRate = rate > 0.0 ? rate : engine_->sampleRate ();
	const std::int32_t newFrames = frames > 0 ? frames : engine_->maxFrames ();
	// The server also reports its settings once at activation: only a change counts.
	if (newRate == engine_->sampleRate () && newFrames == engine_->maxFrames ())
		return;
	// Takes end before the engine switches rate, because one WAV file holds one rate.
	endTakesAtNewRate (newRate);
	std::string error;
	// A configuration that fails ends the looper with exit code 1.
	if (!engine_->configure (newRate, newFrames, error))
	{
		err_ << "brindlewave3-live: " << error << "\n";
		exitCode_ = 1;
		quit_ = true;
		return;
	}
	out_ << "brindlewave3-live: now " << newRate << " Hz, periods of " << newFrames << " frames" << std::endl;
}

void LiveApp::readKeyboard ()
{
	pollfd descriptor {STDIN_FILENO, POLLIN, 0};
	const int timeout = static_cast<int> (kLoopPeriod.count ());
	// The poll timeout also paces the loop. Once the keyboard is closed, a poll on no descriptors
	// just sleeps for the same time.
	if (!keyboardOpen_ || ::poll (&descriptor, 1, timeout) <= 0)
	{
		if (!keyboardOpen_)
			::poll (nullptr, 0, timeout);
		return;
	}
	char buffer[256];
	const ssize_t count = ::read (STDIN_FILENO, buffer, sizeof buffer);
	if (count <= 0)
	{
		// The end of the input ends the session like q; a service without a terminal says --no-stdin.
		if (count == 0 || (errno != EINTR && errno != EAGAIN))
		{
			out_ << "brindlewave3-live: end of the input, quitting" << std::endl;
			keyboardOpen_ = false;
			quit_ = true;
		}
		return;
	}
	keyboardBuffer_.append (buffer, static_cast<size_t> (count));
	size_t end = 0;
	// Only complete lines run. A trailing part without a newline stays in `keyboardBuffer_` for
	// the next read.
	while ((end = keyboardBuffer_.find ('\n')) != std::string::npos)
	{
		const std::string line = keyboardBuffer_.substr (0, end);
		keyboardBuffer_.erase (0, end + 1);
		handleCommand (line);
	}
}

// Argument checks in the branches record their problem in `words`, and the report at the end
// covers every branch.
void LiveApp::handleCommand (const std::string& line)
{
	CommandWords words (line);
	const std::string& command = words.command ();
	if (command.empty ())
		return;
	if (command == "q" || command == "quit")
		quit_ = true;
	else if (command == "p" || command == "play" || command == "stop")
		command == "p" ? transport_->togglePlaying () : transport_->setPlaying (command == "play");
	else if (command == "t" || command == "tap")
		transport_->tap ();
	else if (command == "tempo")
	{
		if (words.takes (1, "tempo BPM (" + describeRange (kTempoRule) + ")"))
			if (const auto tempo = words.number (0, kTempoRule))
				transport_->setTempo (*tempo);
	}
	else if (command == "locate")
	{
		const NumberRule rule = transport_->locateRule ();
		if (words.takes (1, "locate BEATS (" + describeRange (rule) + ")"))
			if (const auto beats = words.number (0, rule))
				transport_->locate (*beats);
	}
	else if (command == "set" || command == "get" || command == "learn" || command == "forget")
		handleParameterCommand (words);
	else if (command == "mappings")
	{
		for (const MidiAssignment& assignment : midiMap_.learned ())
			out_ << "mapping channel " << int (assignment.channel) + 1 << " cc " << int (assignment.controller)
			     << " -> " << assignment.parameter << std::endl;
		out_ << "mappings " << midiMap_.learned ().size () << std::endl;
	}
	else if (transport_->handleSyncCommand (words))
	{}
	else if (command == "s" || command == "status")
		out_ << statusLine () << std::endl;
	else if (command == "save")
	{
		if (options_.sessionPath.empty ())
			out_ << "error: no --session file" << std::endl;
		else
			saveSession ();
	}
	else if (command == "record")
	{
		if (words.takes (1, "record FILE.wav, or record stop"))
			record (words.word (0));
	}
	else if (command == "export")
	{
		if (words.takes (1, "export FILE.wav"))
			exportLoop (words.word (0));
	}
	else if (command == "screenshot")
	{
		if (words.takes (1, "screenshot FILE.png"))
			writeScreenshot (words.word (0));
	}
	else
		out_ << "error: unknown command '" << line << "'\n" << kUsage << std::flush;
	if (!words.problem ().empty ())
		out_ << "error: " << words.problem () << std::endl;
}

// `forget` takes a channel and a controller. `learn` with no words arms learning from the window,
// and `set`, `get` and `learn ID` take a parameter id from the plug-in's range.
void LiveApp::handleParameterCommand (CommandWords& words)
{
	const std::string& command = words.command ();
	if (command == "forget")
	{
		if (!words.takes (2, "forget CHANNEL CC (channel " + describeRange (kMidiChannel) + ", controller " +
		                         describeRange (kMidiController) + ")"))
			return;
		const auto channel = words.number (0, kMidiChannel);
		const auto controller = words.number (1, kMidiController);
		if (channel && controller)
			out_ << (midiMap_.forget (static_cast<std::uint8_t> (*channel - 1), static_cast<std::uint8_t> (*controller))
			             ? "forgot"
			             : "no such mapping")
			     << std::endl;
		return;
	}
	if (command == "learn" && words.count () == 0)
	{
		learnArmed_ = true;
		out_ << "learn: touch a control in the window, then move a MIDI controller" << std::endl;
		return;
	}
	const bool set = command == "set";
	if (!words.takes (set ? 2 : 1, command + (set ? " ID VALUE (value 0-1)" : " ID") + " (ids " +
	                                   describeRange (parameterIds_) + ")"))
		return;
	const auto number = words.number (0, parameterIds_);
	// `get` and `learn` need no value, so a placeholder 0.0 lets them pass the check below.
	const auto value = set ? words.number (1, kNormalizedValue) : std::optional<double> (0.0);
	if (!number || !value)
		return;
	const auto id = static_cast<ParamID> (*number);
	// Learn requires an automatable parameter, while set and get only require that the id exists.
	if (!parameterExists (id, command == "learn"))
		out_ << "error: " << command << ": parameter " << id
		     << (command == "learn" ? " cannot be automated" : " does not exist") << std::endl;
	else if (set)
	{
		// False comes from `postEdit`, and the message reports it as the audio thread being
		// behind.
		if (!setParameter (id, *value))
			out_ << "error: set: the audio thread is behind; try again" << std::endl;
	}
	else if (command == "get")
	{
		const double normalized = instance_->normalized (id);
		out_ << "value " << id << " " << std::fixed << std::setprecision (6) << normalized << std::defaultfloat << " "
		     << instance_->parameterString (id, normalized) << std::endl;
	}
	else
	{
		learnTarget_ = id;
		out_ << "learn: move a MIDI controller for parameter " << id << std::endl;
	}
}

// Returns everything `handleCommand` wrote to `out_` during this call. OSC uses it to answer a
// command.
std::string LiveApp::runCommandFor (const std::string& line)
{
	echo_.beginCapture ();
	handleCommand (line);
	out_ << std::flush;
	return echo_.endCapture ();
}

// The parameter list follows the instance's order, and `readOscState` fills its values by the same
// index.
bool LiveApp::startOsc ()
{
	std::string error;
	auto socket = OscSocket::open (options_.oscBind, options_.oscPort, error);
	if (!socket)
	{
		err_ << "brindlewave3-live: cannot take OSC on " << options_.oscBind << " port " << options_.oscPort << ": "
		     << error << "\n";
		return false;
	}
	std::vector<OscParameter> parameters;
	for (int32 i = 0; i < instance_->parameterCount (); ++i)
		if (const auto parameter = instance_->parameterAt (i))
			parameters.push_back ({parameter->id, parameter->title});
	osc_ = std::make_unique<OscControl> (
	    std::move (socket), std::move (parameters), [this] (const std::string& line) { return runCommandFor (line); },
	    [this] (OscState& state) { readOscState (state); });
	out_ << "brindlewave3-live: OSC on " << options_.oscBind << " port " << osc_->port () << std::endl;
	return true;
}

void LiveApp::readOscState (OscState& state) const
{
	const TransportStatus status = engine_->transportStatus ();
	state.playing = status.playing;
	state.tempo = status.tempo;
	state.beats = status.positionBeats;
	// Bounded by both the plug-in's count and the size of `state.values`.
	for (int32 i = 0; i < instance_->parameterCount () && static_cast<size_t> (i) < state.values.size (); ++i)
		if (const auto parameter = instance_->parameterAt (i))
			state.values[static_cast<size_t> (i)] = instance_->normalized (parameter->id);
}

// `stop` works without a server. Starting needs JACK, for the sample rate the file is written at.
void LiveApp::record (const std::string& argument)
{
	std::string error;
	if (argument == "stop")
	{
		if (!recordings_->stopRecording (error))
			out_ << "error: record stop: " << error << std::endl;
		return;
	}
	if (!jack_)
		out_ << "error: record: no JACK server" << std::endl;
	else if (!recordings_->startRecording (argument, engine_->sampleRate (), error))
		out_ << "error: record: " << argument << ": " << error << std::endl;
	else
		out_ << "record: recording to " << argument << (options_.recordInput ? " (output and input)" : "") << std::endl;
}

// Exporting needs a running client, a playing slot and a playing transport. The length in frames
// comes from the slot's loop-size parameter, the tempo and the rate, and is rounded only for the
// message.
void LiveApp::exportLoop (const std::string& path)
{
	const TransportStatus status = engine_->transportStatus ();
	if (!jack_ || !playingSlot_ || !status.playing)
	{
		out_ << "error: export: no loop plays" << std::endl;
		return;
	}
	const double size = instance_->normalized (static_cast<ParamID> (kLoopSize + *playingSlot_));
	const double length = loopLength (size, status.tempo, engine_->sampleRate ());
	std::string error;
	if (!recordings_->startExport (path, engine_->sampleRate (), length, error))
		out_ << "error: export: " << path << ": " << error << std::endl;
	else
		out_ << "export: " << std::llround (length) << " frames of loop " << *playingSlot_ + 1
		     << " from its next start to " << path << std::endl;
}

// Uses the newest sequencer message from processor to controller. A buffer no longer than the flag
// offset is ignored, and the previous value is kept.
void LiveApp::followPlayingSlot ()
{
	// The plug-in's sequencer snapshot names the playing slot.
	constexpr size_t kPlayingLoopAt = 2880;
	constexpr size_t kAnyLoopOnAt = 2884;
	const auto* snapshot =
	    instance_->messages ().last (bw3host::Direction::kProcessorToController, "BinaryMessage", "UpdateSequencer");
	const bw3host::Bytes* bytes = snapshot ? snapshot->binary ("UpdateSequencer") : nullptr;
	if (!bytes || bytes->size () <= kAnyLoopOnAt)
		return;
	std::int32_t slot = 0;
	// Copied with memcpy, since the offset need not be aligned for an int32.
	std::memcpy (&slot, bytes->data () + kPlayingLoopAt, sizeof slot);
	// A slot is kept only when the flag byte is non-zero and the index lies within the slots;
	// otherwise there is none.
	playingSlot_ =
	    (*bytes)[kAnyLoopOnAt] && slot >= 0 && slot < LoopAnchor::kSlots ? std::optional<int> (slot) : std::nullopt;
}

// A take that failed is reported as an error, but the frames written up to that point are still
// counted.
void LiveApp::reportTakes ()
{
	recordings_->takeEndings ([this] (const char* kind, const Recorder::Ending& ending) {
		if (!ending.error.empty ())
			out_ << "error: " << kind << ": " << ending.path << ": " << ending.error << "; the file ends there, ";
		else
			out_ << kind << ": ";
		out_ << "wrote " << ending.frames << " frames to " << ending.path << ", " << ending.dropped << " dropped"
		     << std::endl;
	});
}

// Does nothing when no take runs or when the rate is unchanged.
void LiveApp::endTakesAtNewRate (double rate)
{
	// A WAV file has one sample rate.
	if (!recordings_->busy () || rate == engine_->sampleRate ())
		return;
	out_ << "record: the sample rate changes to " << rate << " Hz; the recording and export end" << std::endl;
	recordings_->stopAll ();
}

// Stops all takes, then reports endings every 5 ms until none is busy or 10 s have passed.
void LiveApp::finishRecording ()
{
	recordings_->stopAll ();
	const auto end = Clock::now () + std::chrono::seconds (10);
	while (recordings_->busy () && Clock::now () < end)
	{
		reportTakes ();
		std::this_thread::sleep_for (std::chrono::milliseconds (5));
	}
}

// Controller notices matter only while a learn target waits. The transport notice kinds all go to
// the transport.
void LiveApp::handleNotice (const Notice& notice)
{
	switch (notice.kind)
	{
		case Notice::Kind::kParameter: instance_->controller ()->setParamNormalized (notice.id, notice.value); break;
		case Notice::Kind::kController:
			if (learnTarget_)
				learnFrom (notice.channel, notice.controller);
			break;
		case Notice::Kind::kStart:
		case Notice::Kind::kContinue:
		case Notice::Kind::kStop:
		case Notice::Kind::kSongPosition:
		case Notice::Kind::kOwnClock: transport_->handleNotice (notice); break;
	}
}

// `channel + 1` promotes to int, so channel 0 prints as 1. The target is cleared, so one
// controller move makes one mapping.
void LiveApp::learnFrom (std::uint8_t channel, std::uint8_t controller)
{
	midiMap_.assign ({channel, controller, *learnTarget_});
	out_ << "learned channel " << channel + 1 << " cc " << int (controller) << " -> parameter " << *learnTarget_
	     << std::endl;
	learnTarget_.reset ();
}

// False for an unknown id, and for a known one without the automate flag when that flag is
// required.
bool LiveApp::parameterExists (ParamID id, bool mustBeAutomatable) const
{
	const auto parameter = instance_->parameter (id);
	return parameter && (!mustBeAutomatable || (parameter->flags & ParameterInfo::kCanAutomate));
}

// Refreshes the bar and lets the window settle first, so the image shows current figures.
void LiveApp::writeScreenshot (const std::string& path)
{
	std::string error;
	if (!window_)
	{
		out_ << "error: no window" << std::endl;
		return;
	}
	refreshTransportBar ();
	window_->settle ();
	out_ << (window_->writeScreenshot (path, error) ? "screenshot " + path : "error: " + error) << std::endl;
}

// The controller shows the value even when the queue refuses it; the result reports only the
// queueing.
bool LiveApp::setParameter (ParamID id, double value)
{
	instance_->controller ()->setParamNormalized (id, value);
	return engine_->postEdit (id, value);
}

// Bars are counted 4 beats each and shown from 1: at 9.5 beats, bar = floor(2.375) + 1 = 3 and
// beat = 9.5 − 8 + 1 = 2.5. The JACK figures are 0 with no client.
std::string LiveApp::statusLine () const
{
	const TransportStatus status = engine_->transportStatus ();
	const double beatsPerBar = 4.0;
	const auto bar = static_cast<long> (std::floor (status.positionBeats / beatsPerBar));
	std::ostringstream line;
	line << std::fixed << std::setprecision (3) << "status playing=" << status.playing
	     << " following=" << status.followingTimebaseMaster << " master=" << transport_->isTimebaseMaster ()
	     << " tempo=" << status.tempo << " bar=" << bar + 1
	     << " beat=" << status.positionBeats - bar * beatsPerBar + 1.0 << " beats=" << status.positionBeats
	     << " samples=" << status.positionSamples << " xruns=" << (jack_ ? jack_->xruns () : 0)
	     << " cpu=" << std::setprecision (1) << (jack_ ? jack_->cpuLoad () : 0.f)
	     << " looper_load=" << (jack_ ? jack_->callbackLoad ().averagePercent () : 0.0)
	     << " looper_peak=" << (jack_ ? jack_->callbackLoad ().peakPercent () : 0.0)
	     << " silent=" << engine_->silentPeriods () << " " << transport_->syncStatus ();
	return line.str ();
}

// The same bar arithmetic, with a whole beat: 9.5 beats shows as "3.2". "gone" appears both
// without a client and with a lost server.
void LiveApp::refreshTransportBar ()
{
	const TransportStatus status = engine_->transportStatus ();
	const auto bar = static_cast<long> (std::floor (status.positionBeats / 4.0));
	const auto beat = static_cast<long> (std::floor (status.positionBeats - bar * 4.0));
	const bool jackRuns = jack_ && !jack_->serverGone ();
	std::ostringstream text;
	text << std::fixed << std::setprecision (1) << status.tempo << " bpm  " << bar + 1 << "." << beat + 1 << "  JACK "
	     << (jackRuns ? "ok" : "gone") << (status.followingTimebaseMaster ? " (sync)" : "") << ": CPU "
	     << std::setprecision (0) << (jack_ ? jack_->cpuLoad () : 0.f) << "% xruns " << (jack_ ? jack_->xruns () : 0);
	// The server's figures are the whole graph's; ours is the looper's own callback.
	if (jack_)
		text << "  looper: " << std::setprecision (1) << jack_->callbackLoad ().averagePercent () << "% (peak "
		     << jack_->callbackLoad ().peakPercent () << "%)";
	const std::string line = text.str ();
	window_->setTitle (std::string ("Brindlewave3 Live   ") + (status.playing ? "playing  " : "stopped  ") + line);
	// The footer is a dark background, a round light of radius height/4 at the left, and text
	// starting one bar height in. The text turns reddish while JACK is not running.
	window_->paintFooter ([&] (cairo_t* context, int, int height) {
		cairo_set_source_rgb (context, 0.12, 0.12, 0.14);
		cairo_paint (context);
		// A light that tells at a glance whether the transport runs.
		cairo_arc (context, height / 2.0, height / 2.0, height / 4.0, 0, 2 * M_PI);
		if (status.playing)
			cairo_set_source_rgb (context, 0.2, 0.85, 0.3);
		else
			cairo_set_source_rgb (context, 0.45, 0.45, 0.45);
		cairo_fill (context);
		cairo_select_font_face (context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
		cairo_set_font_size (context, height * 0.46);
		cairo_set_source_rgb (context, jackRuns ? 0.92 : 1.0, jackRuns ? 0.92 : 0.4, jackRuns ? 0.92 : 0.4);
		cairo_move_to (context, height, height * 0.68);
		cairo_show_text (context, line.c_str ());
	});
}

// Reads the input WAV and an optional timeline, configures the engine with the file's rate and the
// block size, and plays the timeline over the input into an output of the engine's channel count
// and the same length. The result is written as a WAV, and the session is saved if one is named.
int LiveApp::renderOffline ()
{
	bw3host::Audio input;
	std::string error;
	if (!bw3host::readWav (options_.renderIn, input, error) || input.channels.empty ())
	{
		err_ << "brindlewave3-live: cannot read " << options_.renderIn << ": " << error << "\n";
		return 1;
	}
	bw3host::Timeline timeline;
	std::vector<std::string> errors;
	if (!options_.timelinePath.empty () && !bw3host::readTimeline (options_.timelinePath, timeline, errors))
	{
		for (const std::string& problem : errors)
			err_ << "brindlewave3-live: " << options_.timelinePath << ": " << problem << "\n";
		return 1;
	}
	if (!engine_->configure (input.sampleRate, options_.blockSize, error))
	{
		err_ << "brindlewave3-live: " << error << "\n";
		return 1;
	}
	bw3host::Audio output;
	output.sampleRate = input.sampleRate;
	output.channels.assign (LiveEngine::kChannels, std::vector<float> (input.frames ()));
	// The transport is set playing before the timeline starts, so the render runs from its first
	// block.
	engine_->postPlay (true);
	EngineTimelineTarget target (
	    *engine_, *transport_, *instance_, input, output, [this] (const Notice& notice) { handleNotice (notice); },
	    err_);
	bw3host::TimelinePlayer player (timeline, runLoop_);
	if (!player.play (target, input.frames (), options_.blockSize, input.sampleRate, error))
	{
		err_ << "brindlewave3-live: " << error << "\n";
		return 1;
	}
	if (!bw3host::writeWav (options_.renderOut, output, error))
	{
		err_ << "brindlewave3-live: cannot write " << options_.renderOut << ": " << error << "\n";
		return 1;
	}
	out_ << "brindlewave3-live: rendered " << input.frames () << " frames to " << options_.renderOut << std::endl;
	if (!options_.sessionPath.empty () && !saveSession ())
		return 1;
	return 0;
}

} // namespace bw3live

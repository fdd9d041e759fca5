#include "app/liveapp.h"

#include "app/filereplacer.h"
#include "app/parametertable.h"

#include "host/renderer.h"
#include "host/strings.h"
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
#include <ostream>
#include <sstream>
#include <thread>

namespace bw3live {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Clock = std::chrono::steady_clock;

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void requestStop (int signal) { stopSignal = signal; }

void installSignalHandlers ()
{
	struct sigaction action
	{};
	action.sa_handler = &requestStop;
	sigemptyset (&action.sa_mask);
	for (const int signal : {SIGTERM, SIGINT, SIGHUP})
		sigaction (signal, &action, nullptr);
}

constexpr auto kLoopPeriod = std::chrono::milliseconds (5);
constexpr auto kTransportBarPeriod = std::chrono::milliseconds (250);
constexpr int kTransportBarHeight = 24;
constexpr size_t kTapsKept = 4;
constexpr auto kTapTimeout = std::chrono::seconds (2);
constexpr auto kReconnectPeriod = std::chrono::milliseconds (500);

} // namespace

LiveApp::LiveApp (const LiveOptions& options, std::ostream& out, std::ostream& err)
: options_ (options)
, echo_ (out)
, out_ (&echo_)
, err_ (err)
, keyboardOpen_ (options.readStdin)
{}

LiveApp::~LiveApp ()
{
	if (window_)
		window_->close ();
	jack_.reset ();
	engine_.reset ();
}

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
	for (int32 i = 0; i < instance_->parameterCount (); ++i)
	{
		const auto parameter = instance_->parameterAt (i);
		if (parameter && (parameter->flags & ParameterInfo::kIsProgramChange))
			midiMap_.setProgramParameter (parameter->id, parameter->stepCount);
	}
	recordings_ = std::make_unique<Recordings> (options_.recordInput);
	engine_ = std::make_unique<LiveEngine> (*instance_, midiMap_);
	engine_->setBlockTap (recordings_.get ());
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

bool LiveApp::restoreSession ()
{
	tempo_ = options_.tempo > 0.0 ? options_.tempo : 120.0;
	if (options_.sessionPath.empty () || ::access (options_.sessionPath.c_str (), F_OK) != 0)
	{
		engine_->setInitialTempo (tempo_);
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
	if (!instance_->setProcessorState (session.processorState) || !instance_->syncControllerToProcessor () ||
	    (!session.controllerState.empty () && !instance_->setControllerState (session.controllerState)))
		return refuse ("the plug-in does not accept its state");
	for (const MidiAssignment& assignment : session.midiAssignments)
		midiMap_.assign (assignment);
	if (options_.tempo <= 0.0)
		tempo_ = session.tempo;
	engine_->setInitialTempo (tempo_);
	connections_.expect (session.connections);
	out_ << "brindlewave3-live: restored " << options_.sessionPath << std::endl;
	return true;
}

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
	updateConnections ();
	session.connections = connections_.all ();
	session.tempo = tempo_;
	std::string error;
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
	if (options_.connect && !jack_->connectToSystem (error))
	{
		err_ << "brindlewave3-live: cannot connect to the system ports: " << error << "\n";
		return false;
	}
	updateConnections ();
	for (const PortConnection& connection : connections_.waiting ())
		out_ << "brindlewave3-live: " << connection.otherPort << " is not there yet; " << connection.ownPort
		     << " connects to it when it appears" << std::endl;
	return true;
}

bool LiveApp::openJackClient (std::string& error)
{
	jack_ = JackHost::open (options_.clientName, *engine_, error);
	if (jack_ && engine_->configure (jack_->sampleRate (), jack_->bufferSize (), error) &&
	    (!options_.master || jack_->becomeTimebaseMaster (tempo_, error)) && jack_->activate (error))
		return true;
	jack_.reset ();
	return false;
}

void LiveApp::updateConnections ()
{
	std::string error;
	// A session's connections that cannot be made although both ports exist are reported, not fatal.
	if (jack_ && !connections_.update (*jack_, error))
		err_ << "brindlewave3-live: some connections of the session are not restored: " << error << "\n";
}

void LiveApp::handleServerLoss ()
{
	err_ << "brindlewave3-live: the JACK server went away\n";
	const TransportStatus transport = engine_->transportStatus ();
	resumeTransport_ = jack_->isTimebaseMaster () ? std::optional<TransportStatus> (transport) : std::nullopt;
	connections_.waitForAll ();
	jack_.reset ();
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
	window_->setFooterClickHandler ([this] (int) { togglePlaying (); });
	refreshTransportBar ();
	return true;
}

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
		if (jack_ && jack_->serverGone ())
			handleServerLoss ();
		else if (!jack_)
			reconnect (now);
		if (window_ && window_->closeRequested ())
			quit_ = true;
	}
}

void LiveApp::serviceMainThread (Clock::time_point now)
{
	followPlayingSlot ();
	// The host's records of messages and edits are for tests; a live session would grow them forever.
	instance_->messages ().clear ();
	instance_->componentHandler ().clear ();
	engine_->takeNotices ([this] (const Notice& notice) { handleNotice (notice); });
	if (jack_)
		reconfigureForServer ();
	if (jack_ && (jack_->takeGraphChange () || connections_.settling ()))
		updateConnections ();
	reportTakes ();
	if (osc_)
	{
		osc_->receive ();
		osc_->publish (now);
	}
	if (window_ && now - lastTransportBar_ >= kTransportBarPeriod)
	{
		lastTransportBar_ = now;
		refreshTransportBar ();
	}
}

void LiveApp::reconfigureForServer ()
{
	const double rate = jack_->takeSampleRateChange ();
	const std::int32_t frames = jack_->takeBufferSizeChange ();
	const double newRate = rate > 0.0 ? rate : engine_->sampleRate ();
	const std::int32_t newFrames = frames > 0 ? frames : engine_->maxFrames ();
	// The server also reports its settings once at activation: only a change counts.
	if (newRate == engine_->sampleRate () && newFrames == engine_->maxFrames ())
		return;
	std::string error;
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
	while ((end = keyboardBuffer_.find ('\n')) != std::string::npos)
	{
		const std::string line = keyboardBuffer_.substr (0, end);
		keyboardBuffer_.erase (0, end + 1);
		handleCommand (line);
	}
}

void LiveApp::handleCommand (const std::string& line)
{
	std::istringstream words (line);
	std::string command;
	words >> command;
	double first = 0.0;
	double second = 0.0;
	std::string text;
	if (command.empty ())
		return;
	if (command == "q" || command == "quit")
		quit_ = true;
	else if (command == "p" || command == "play" || command == "stop")
		command == "p" ? togglePlaying () : setPlaying (command == "play");
	else if (command == "t" || command == "tap")
		tapTempo ();
	else if (command == "tempo" && words >> first && first >= 1.0 && first <= 999.0)
		setTempo (first);
	else if (command == "locate" && words >> first && first >= 0.0)
		locate (first);
	else if (command == "set" && words >> first >> second)
	{
		if (!setParameter (static_cast<ParamID> (first), second))
			out_ << "error: no parameter " << first << " or value outside 0..1" << std::endl;
	}
	else if (command == "get" && words >> first && parameterExists (static_cast<ParamID> (first), false))
	{
		const auto id = static_cast<ParamID> (first);
		const double value = instance_->normalized (id);
		out_ << "value " << id << " " << std::fixed << std::setprecision (6) << value << std::defaultfloat << " "
		     << instance_->parameterString (id, value) << std::endl;
	}
	else if (command == "learn")
	{
		if (words >> first)
		{
			if (!parameterExists (static_cast<ParamID> (first), true))
			{
				out_ << "error: parameter " << first << " cannot be automated" << std::endl;
				return;
			}
			learnTarget_ = static_cast<ParamID> (first);
			out_ << "learn: move a MIDI controller for parameter " << *learnTarget_ << std::endl;
		}
		else
		{
			learnArmed_ = true;
			out_ << "learn: touch a control in the window, then move a MIDI controller" << std::endl;
		}
	}
	else if (command == "forget" && words >> first >> second)
		out_ << (midiMap_.forget (static_cast<std::uint8_t> (first), static_cast<std::uint8_t> (second))
		             ? "forgot"
		             : "no such mapping")
		     << std::endl;
	else if (command == "mappings")
	{
		for (const MidiAssignment& assignment : midiMap_.learned ())
			out_ << "mapping channel " << int (assignment.channel) + 1 << " cc " << int (assignment.controller)
			     << " -> " << assignment.parameter << std::endl;
		out_ << "mappings " << midiMap_.learned ().size () << std::endl;
	}
	else if (command == "s" || command == "status")
		out_ << statusLine () << std::endl;
	else if (command == "save")
	{
		if (options_.sessionPath.empty ())
			out_ << "error: no --session file" << std::endl;
		else
			saveSession ();
	}
	else if (command == "record" && words >> text)
		record (text);
	else if (command == "export" && words >> text)
		exportLoop (text);
	else if (command == "screenshot" && words >> text)
	{
		std::string error;
		if (!window_)
			out_ << "error: no window" << std::endl;
		else
		{
			refreshTransportBar ();
			window_->settle ();
			out_ << (window_->writeScreenshot (text, error) ? "screenshot " + text : "error: " + error) << std::endl;
		}
	}
	else
		out_ << "error: unknown command '" << line << "'\n" << kUsage << std::flush;
}

std::string LiveApp::runCommandFor (const std::string& line)
{
	out_ << "osc: " << line << std::endl;
	echo_.beginCapture ();
	handleCommand (line);
	out_ << std::flush;
	return echo_.endCapture ();
}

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
	for (int32 i = 0; i < instance_->parameterCount () && static_cast<size_t> (i) < state.values.size (); ++i)
		if (const auto parameter = instance_->parameterAt (i))
			state.values[static_cast<size_t> (i)] = instance_->normalized (parameter->id);
}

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
	std::memcpy (&slot, bytes->data () + kPlayingLoopAt, sizeof slot);
	playingSlot_ =
	    (*bytes)[kAnyLoopOnAt] && slot >= 0 && slot < LoopAnchor::kSlots ? std::optional<int> (slot) : std::nullopt;
}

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

void LiveApp::handleNotice (const Notice& notice)
{
	switch (notice.kind)
	{
		case Notice::Kind::kParameter: instance_->controller ()->setParamNormalized (notice.id, notice.value); break;
		case Notice::Kind::kController:
			if (learnTarget_)
				learnFrom (notice.channel, notice.controller);
			break;
		case Notice::Kind::kStart: setPlaying (true); break;
		case Notice::Kind::kStop: setPlaying (false); break;
	}
}

void LiveApp::learnFrom (std::uint8_t channel, std::uint8_t controller)
{
	midiMap_.assign ({channel, controller, *learnTarget_});
	out_ << "learned channel " << channel + 1 << " cc " << int (controller) << " -> parameter " << *learnTarget_
	     << std::endl;
	learnTarget_.reset ();
}

bool LiveApp::parameterExists (ParamID id, bool mustBeAutomatable) const
{
	const auto parameter = instance_->parameter (id);
	return parameter && (!mustBeAutomatable || (parameter->flags & ParameterInfo::kCanAutomate));
}

bool LiveApp::setParameter (ParamID id, double value)
{
	if (!parameterExists (id, false) || !(value >= 0.0 && value <= 1.0))
		return false;
	instance_->controller ()->setParamNormalized (id, value);
	return engine_->postEdit (id, value);
}

void LiveApp::setPlaying (bool playing)
{
	if (jack_ && (jack_->isTimebaseMaster () || jack_->timebaseMasterPresent ()))
		playing ? jack_->startTransport () : jack_->stopTransport ();
	else
		engine_->postPlay (playing);
}

void LiveApp::locate (double beats)
{
	if (jack_ && jack_->isTimebaseMaster ())
		jack_->locate (static_cast<std::int64_t> (std::llround (beats * 60.0 / tempo_ * engine_->sampleRate ())));
	else if (jack_ && jack_->timebaseMasterPresent ())
		out_ << "error: the position follows the JACK timebase master" << std::endl;
	else
		engine_->postLocate (beats);
}

void LiveApp::togglePlaying () { setPlaying (!engine_->transportStatus ().playing); }

void LiveApp::setTempo (double tempo)
{
	if (jack_ && !jack_->isTimebaseMaster () && jack_->timebaseMasterPresent ())
	{
		out_ << "error: the tempo follows the JACK timebase master" << std::endl;
		return;
	}
	tempo_ = tempo;
	engine_->postTempo (tempo);
	if (jack_)
		jack_->setMasterTempo (tempo);
	out_ << "tempo " << tempo << std::endl;
}

void LiveApp::tapTempo ()
{
	const auto now = Clock::now ();
	if (!taps_.empty () && now - taps_.back () > kTapTimeout)
		taps_.clear ();
	taps_.push_back (now);
	if (taps_.size () > kTapsKept)
		taps_.erase (taps_.begin ());
	if (taps_.size () < 2)
		return;
	const std::chrono::duration<double> span = taps_.back () - taps_.front ();
	setTempo (std::clamp (60.0 * static_cast<double> (taps_.size () - 1) / span.count (), 1.0, 999.0));
}

std::string LiveApp::statusLine () const
{
	const TransportStatus status = engine_->transportStatus ();
	const double beatsPerBar = 4.0;
	const auto bar = static_cast<long> (std::floor (status.positionBeats / beatsPerBar));
	std::ostringstream line;
	line << std::fixed << std::setprecision (3) << "status playing=" << status.playing
	     << " following=" << status.followingTimebaseMaster << " master=" << (jack_ && jack_->isTimebaseMaster ())
	     << " tempo=" << status.tempo << " bar=" << bar + 1
	     << " beat=" << status.positionBeats - bar * beatsPerBar + 1.0 << " beats=" << status.positionBeats
	     << " samples=" << status.positionSamples << " xruns=" << (jack_ ? jack_->xruns () : 0)
	     << " cpu=" << std::setprecision (1) << (jack_ ? jack_->cpuLoad () : 0.f)
	     << " looper_load=" << (jack_ ? jack_->callbackLoad ().averagePercent () : 0.0)
	     << " looper_peak=" << (jack_ ? jack_->callbackLoad ().peakPercent () : 0.0)
	     << " silent=" << engine_->silentPeriods ();
	return line.str ();
}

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
	engine_->postPlay (true);

	// Timeline beats count render time at the tempo in force, as in the offline host's renders.
	double eventTempo = tempo_;
	double lastBeat = 0.0;
	double eventSample = 0.0;
	size_t nextEvent = 0;
	const auto applyDue = [&] (size_t position) {
		for (; nextEvent < timeline.events.size (); ++nextEvent)
		{
			const bw3host::TimelineEvent& event = timeline.events[nextEvent];
			const double at = eventSample + (event.beat - lastBeat) * 60.0 / eventTempo * input.sampleRate;
			if (at > static_cast<double> (position))
				return;
			eventSample = at;
			lastBeat = event.beat;
			using Kind = bw3host::TimelineEvent::Kind;
			if (event.kind == Kind::kPlay || event.kind == Kind::kStop)
				engine_->postPlay (event.kind == Kind::kPlay);
			else if (event.kind == Kind::kTempo)
				setTempo (eventTempo = event.first);
			else if (event.kind == Kind::kJump)
				engine_->postLocate (event.first);
			else if (event.kind == Kind::kParam)
				setParameter (event.parameterId, event.first);
			else if (event.kind == Kind::kStep)
				instance_->sendToProcessor (
				    bw3host::stepValueMessage (event.loop, event.track, event.step, event.first));
			else
				err_ << "brindlewave3-live: " << bw3host::describe (event) << " is not played in --render\n";
		}
	};

	const auto framesPerTick = static_cast<size_t> (input.sampleRate / 100);
	size_t nextTick = framesPerTick;
	for (size_t position = 0; position < input.frames ();)
	{
		applyDue (position);
		const auto frames = std::min<size_t> (static_cast<size_t> (options_.blockSize), input.frames () - position);
		const float* inputs[LiveEngine::kChannels];
		float* outputs[LiveEngine::kChannels];
		for (size_t channel = 0; channel < LiveEngine::kChannels; ++channel)
		{
			inputs[channel] = input.channels[std::min (channel, input.channels.size () - 1)].data () + position;
			outputs[channel] = output.channels[channel].data () + position;
		}
		Block block;
		block.inputs = inputs;
		block.outputs = outputs;
		block.frames = static_cast<std::int32_t> (frames);
		engine_->process (block);
		position += frames;
		for (; nextTick <= position; nextTick += framesPerTick)
			runLoop_.advance (10);
		engine_->takeNotices ([this] (const Notice& notice) { handleNotice (notice); });
		instance_->messages ().clear ();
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

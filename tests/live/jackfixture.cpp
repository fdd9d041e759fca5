/*
 * Starts, feeds and stops the processes that live tests need. A forked child runs each program
 * with the standard streams the caller asks to have piped back. JackServer launches a dummy-driver
 * jackd under a name unique to the test process, then polls it with probe clients until it
 * answers; PrivateXServer starts Xvfb and reads back its display number. LiveProcess drives the
 * live program through its input and collects its output as lines. TestClient joins the server,
 * plays a frame-numbered ramp, records what comes back and queues MIDI for its process callback,
 * while InProcessLive runs plug-in, engine and JACK host inside the test process.
 */
#include "jackfixture.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <jack/midiport.h>

#include <fcntl.h>
#include <sched.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace bw3;

namespace bw3test {

namespace {

// Returns the child's pid or fork's own result. Each non-null pointer receives this process's end
// of a pipe joined to the matching stream of the child; a null pointer sends that stream to
// /dev/null. If a pipe cannot be made it returns -1 before forking.
pid_t spawn (const std::vector<std::string>& arguments, int* input, int* output, int* error)
{
	int in[2] = {-1, -1};
	int out[2] = {-1, -1};
	int err[2] = {-1, -1};
	// Closed on exec: a child that kept another end open (its own input's writer above all) would
	// never see the end of its input.
	if ((input && ::pipe2 (in, O_CLOEXEC) != 0) || (output && ::pipe2 (out, O_CLOEXEC) != 0) ||
	    (error && ::pipe2 (err, O_CLOEXEC) != 0))
		return -1;
	// The pointers borrow the strings of arguments, and execv needs the array to end with a null
	// pointer.
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back (const_cast<char*> (argument.c_str ()));
	argv.push_back (nullptr);
	const pid_t pid = ::fork ();
	// In the child the dup2 copies survive exec, while the O_CLOEXEC originals close; 127 becomes
	// the exit code when execv fails.
	if (pid == 0)
	{
		const int null = ::open ("/dev/null", O_RDWR);
		::dup2 (input ? in[0] : null, STDIN_FILENO);
		::dup2 (output ? out[1] : null, STDOUT_FILENO);
		::dup2 (error ? err[1] : null, STDERR_FILENO);
		::execv (argv[0], argv.data ());
		::_exit (127);
	}
	// ours is the index this process keeps: 1, the write end, for the child's input, and 0, the
	// read end, for its output and error. The other end belongs to the child and is closed here.
	const auto keep = [] (int* end, int pipeEnds[2], int ours) {
		if (!end)
			return;
		::close (pipeEnds[1 - ours]);
		*end = pipeEnds[ours];
	};
	keep (input, in, 1);
	keep (output, out, 0);
	keep (error, err, 0);
	return pid;
}

// Polls every 10 ms without blocking. On exit, code holds the exit status or 128 plus the signal
// number, so SIGKILL gives 137. Returns false and leaves code unchanged if the timeout passes
// first.
bool waitForExit (pid_t pid, std::chrono::milliseconds timeout, int& code)
{
	const auto end = std::chrono::steady_clock::now () + timeout;
	while (std::chrono::steady_clock::now () < end)
	{
		int status = 0;
		if (::waitpid (pid, &status, WNOHANG) == pid)
		{
			code = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
			return true;
		}
		std::this_thread::sleep_for (std::chrono::milliseconds (10));
	}
	return false;
}

} // namespace

namespace {
// JACK keeps a registry of at most eight servers in /dev/shm, and a server that is killed keeps its
// entry: after a few killed servers on a machine, no new one starts. Where it is allowed, each test
// process gets a /dev/shm of its own (a private mount namespace with a tmpfs there, inherited by the
// servers and applications it starts), so no run sees what another left or runs beside it.
void takePrivateJackRegistry ()
{
	// The static initialiser runs once per process. Making every mount private before the tmpfs
	// goes on /dev/shm keeps it from propagating to the parent namespace. A failing step skips the
	// rest, and the system's /dev/shm stays in use.
	static const bool taken = [] {
		return ::unshare (CLONE_NEWNS) == 0 && ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
		       ::mount ("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0;
	}();
	static_cast<void> (taken);
}
} // namespace

// JACK_DEFAULT_SERVER makes later JACK clients of this process, the probes and TestClient
// included, find this server. The serial keeps servers of one process apart, e.g. bw3test1234_0
// and then bw3test1234_1. extra follows "-d dummy", so jackd reads it as driver options.
JackServer::JackServer (std::vector<std::string> extra, int period)
{
	takePrivateJackRegistry ();
	static int serial = 0;
	name_ = "bw3test" + std::to_string (::getpid ()) + "_" + std::to_string (serial++);
	::setenv ("JACK_DEFAULT_SERVER", name_.c_str (), 1);
	::setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
	arguments_ = {"/usr/bin/jackd",       "-S", "-n", name_, "-d", "dummy", "-r", std::to_string (kRate), "-p",
	              std::to_string (period)};
	arguments_.insert (arguments_.end (), extra.begin (), extra.end ());
	start ();
}

// May be called again after stop with the same arguments. It returns true only if a probe that is
// not allowed to start a server connects within 15 s. A failed spawn leaves pid_ at -1 and ends
// the loop at once.
bool JackServer::start ()
{
	ready_ = false;
	pid_ = spawn (arguments_, nullptr, nullptr, nullptr);
	// Each failed probe while the server starts would print a page of complaints.
	jack_set_error_function ([] (const char*) {});
	const auto end = std::chrono::steady_clock::now () + std::chrono::seconds (15);
	while (pid_ > 0 && !ready_ && std::chrono::steady_clock::now () < end)
	{
		jack_status_t status {};
		if (jack_client_t* probe = jack_client_open ("probe", JackNoStartServer, &status))
		{
			jack_client_close (probe);
			ready_ = true;
		}
		else
			std::this_thread::sleep_for (std::chrono::milliseconds (50));
	}
	jack_set_error_function ([] (const char* message) { std::fprintf (stderr, "jack: %s\n", message); });
	return ready_;
}

namespace {
// Asks a server of the test's own to end, and makes sure it does.
void stopServer (pid_t pid)
{
	// SIGTERM first. If the process has not exited after 10 s, SIGKILL follows, and a blocking
	// waitpid reaps it so no zombie stays.
	if (pid <= 0)
		return;
	::kill (pid, SIGTERM);
	int code = 0;
	if (!waitForExit (pid, std::chrono::seconds (10), code))
	{
		::kill (pid, SIGKILL);
		::waitpid (pid, nullptr, 0);
	}
}
} // namespace

JackServer::~JackServer () { stopServer (pid_); }

// With pid_ at -1 the destructor does nothing more, and start can spawn anew.
void JackServer::stop ()
{
	stopServer (pid_);
	pid_ = -1;
	ready_ = false;
}

PrivateXServer::PrivateXServer ()
{
	int output = -1;
	// With -displayfd 1, Xvfb picks a free display and writes its number and a newline to fd 1,
	// which here is the pipe.
	pid_ = spawn ({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1600x1600x24", "-nolisten", "tcp"}, nullptr,
	              &output, nullptr);
	if (pid_ <= 0)
		return;
	std::string number;
	pollfd descriptor {output, POLLIN, 0};
	char character = 0;
	// Reads one character at a time until the newline. It gives up when 10 s pass with nothing to
	// read or the pipe ends, e.g. "42\n" gives ":42". With no number, DISPLAY keeps its old value.
	while (::poll (&descriptor, 1, 10000) > 0 && ::read (output, &character, 1) == 1 && character != '\n')
		number += character;
	::close (output);
	if (!number.empty ())
	{
		display_ = ":" + number;
		::setenv ("DISPLAY", display_.c_str (), 1);
	}
}

PrivateXServer::~PrivateXServer () { stopServer (pid_); }

std::vector<std::string> liveCommand (std::vector<std::string> extra, bool headless)
{
	std::vector<std::string> command = {BW3_LIVE_PATH, "--bundle", BW3_BUNDLE_PATH};
	if (headless)
		command.push_back ("--headless");
	command.insert (command.end (), extra.begin (), extra.end ());
	return command;
}

// Only stderr is made non-blocking, so readErrors can drain it without waiting; stdout is read
// only after poll reports data.
LiveProcess::LiveProcess (const std::vector<std::string>& arguments)
{
	pid_ = spawn (arguments, &input_, &output_, &error_);
	::fcntl (error_, F_SETFL, O_NONBLOCK);
}

LiveProcess::~LiveProcess ()
{
	if (!ended_ && pid_ > 0)
	{
		::kill (pid_, SIGKILL);
		::waitpid (pid_, nullptr, 0);
	}
	for (const int fd : {input_, output_, error_})
		if (fd >= 0)
			::close (fd);
}

// A failed write is dropped, as happens after closeInput has set input_ to -1.
void LiveProcess::send (const std::string& line)
{
	const std::string text = line + "\n";
	if (::write (input_, text.data (), text.size ()) < 0)
		return;
}

void LiveProcess::closeInput ()
{
	::close (input_);
	input_ = -1;
}

bool LiveProcess::started () { return waitFor ("brindlewave3-live: running").has_value (); }

int LiveProcess::quit ()
{
	send ("q");
	return wait ();
}

// Reads at most one chunk, and only if output_ becomes readable within timeoutMs. Complete lines
// move to lines_, and a partial last line waits in pending_ for its newline, e.g. "a\nb" adds "a"
// and keeps "b". Returns false on timeout, end of output or a read error.
bool LiveProcess::readOutput (int timeoutMs)
{
	pollfd descriptor {output_, POLLIN, 0};
	if (::poll (&descriptor, 1, timeoutMs) <= 0)
		return false;
	char buffer[4096];
	const ssize_t count = ::read (output_, buffer, sizeof buffer);
	if (count <= 0)
		return false;
	pending_.append (buffer, static_cast<size_t> (count));
	size_t end = 0;
	while ((end = pending_.find ('\n')) != std::string::npos)
	{
		lines_.push_back (pending_.substr (0, end));
		pending_.erase (0, end + 1);
	}
	return true;
}

// Unconsumed lines are scanned in order. Lines passed over before the match count as consumed too,
// so each line is seen by at most one call. Between scans it reads in slices of at most 100 ms
// until the timeout.
std::optional<std::string> LiveProcess::waitFor (const std::string& prefix, std::chrono::milliseconds timeout)
{
	const auto end = std::chrono::steady_clock::now () + timeout;
	while (true)
	{
		for (; consumed_ < lines_.size (); ++consumed_)
			if (lines_[consumed_].compare (0, prefix.size (), prefix) == 0)
				return lines_[consumed_++];
		const auto left =
		    std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now ());
		if (left.count () <= 0)
			return std::nullopt;
		readOutput (static_cast<int> (std::min<long> (left.count (), 100)));
	}
}

void LiveProcess::signal (int number) { ::kill (pid_, number); }

// The exit code is cached, so later calls return at once. On timeout the process is killed and the
// code is -1. Output the program left behind is then drained without waiting, so waitFor can still
// find it.
int LiveProcess::wait (std::chrono::milliseconds timeout)
{
	if (ended_)
		return exitCode_;
	if (!waitForExit (pid_, timeout, exitCode_))
	{
		::kill (pid_, SIGKILL);
		::waitpid (pid_, nullptr, 0);
		exitCode_ = -1;
	}
	ended_ = true;
	while (readOutput (0))
	{}
	return exitCode_;
}

// error_ is non-blocking, so the loop stops once nothing is waiting.
void LiveProcess::readErrors ()
{
	char buffer[4096];
	ssize_t count = 0;
	while ((count = ::read (error_, buffer, sizeof buffer)) > 0)
		errors_.append (buffer, static_cast<size_t> (count));
}

const std::string& LiveProcess::errors ()
{
	readErrors ();
	return errors_;
}

// When no server answers, client_ stays null and every method but the recording accessors finds
// nothing to do; no server is started. frames_ starts at -1, the value a stopped transport
// records.
TestClient::TestClient (const std::string& name, const Options& options)
: options_ (options)
, frames_ (options.recordCapacity, -1)
, left_ (options.recordCapacity, 0.f)
{
	jack_status_t status {};
	client_ = jack_client_open (name.c_str (), JackNoStartServer, &status);
	if (!client_)
		return;
	for (int i = 0; i < 2; ++i)
	{
		outputs_[i] = jack_port_register (client_, ("out_" + std::to_string (i + 1)).c_str (), JACK_DEFAULT_AUDIO_TYPE,
		                                  JackPortIsOutput, 0);
		inputs_[i] = jack_port_register (client_, ("in_" + std::to_string (i + 1)).c_str (), JACK_DEFAULT_AUDIO_TYPE,
		                                 JackPortIsInput, 0);
	}
	midiOutput_ = jack_port_register (client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
	jack_set_process_callback (client_, &TestClient::onProcess, this);
	// The comma expression counts the xrun and returns 0 to JACK.
	jack_set_xrun_callback (
	    client_, [] (void* self) { return static_cast<TestClient*> (self)->xruns_.fetch_add (1), 0; }, this);
	if (options_.timebaseMaster)
		jack_set_timebase_callback (client_, 0, &TestClient::onTimebase, this);
	jack_activate (client_);
}

TestClient::~TestClient ()
{
	if (!client_)
		return;
	releaseTimebase ();
	jack_deactivate (client_);
	jack_client_close (client_);
}

bool TestClient::connectTo (const std::string& liveClient)
{
	const std::string own = jack_get_client_name (client_);
	bool all = true;
	for (int i = 1; i <= 2; ++i)
	{
		const std::string n = std::to_string (i);
		// connect comes before && so every connection is tried even after one has failed.
		all = connect (own + ":out_" + n, liveClient + ":in_" + n) && all;
		all = connect (liveClient + ":out_" + n, own + ":in_" + n) && all;
	}
	return connect (own + ":midi_out", liveClient + ":midi_in") && all;
}

bool TestClient::connect (const std::string& source, const std::string& destination)
{
	// A restored session may have made the connection already.
	const int result = jack_connect (client_, source.c_str (), destination.c_str ());
	return result == 0 || result == EEXIST;
}

void TestClient::releaseTimebase ()
{
	if (options_.timebaseMaster)
		jack_release_timebase (client_);
	// Cleared so the destructor's call releases the timebase only once.
	options_.timebaseMaster = false;
}

void TestClient::sendControlChange (std::uint8_t channel, std::uint8_t controller, std::uint8_t value)
{
	midiMessages_.push ({{static_cast<std::uint8_t> (0xb0 | channel), controller, value}, 3});
}

void TestClient::sendRealtime (std::uint8_t status) { midiMessages_.push ({{status, 0, 0}, 1}); }

void TestClient::sendSongPosition (int sixteenths)
{
	// The position's 14 bits go out low seven first, e.g. 200 sixteenths gives 0x48 and then 0x01.
	midiMessages_.push (
	    {{0xf2, static_cast<std::uint8_t> (sixteenths & 0x7f), static_cast<std::uint8_t> ((sixteenths >> 7) & 0x7f)},
	     3});
}

// lastFrame_ advances only while the transport rolls, so a stopped transport ends in a timeout.
bool TestClient::waitForFrame (std::int64_t frame, std::chrono::milliseconds timeout)
{
	const auto end = std::chrono::steady_clock::now () + timeout;
	while (lastFrame_.load () < frame)
	{
		if (std::chrono::steady_clock::now () > end)
			return false;
		std::this_thread::sleep_for (std::chrono::milliseconds (5));
	}
	return true;
}

// Runs on JACK's process thread. The other methods share state with it only through atomics, the
// buffers sized in the constructor and the message queue.
int TestClient::onProcess (jack_nframes_t frames, void* self)
{
	auto& client = *static_cast<TestClient*> (self);
	jack_position_t position {};
	const bool rolling = jack_transport_query (client.client_, &position) == JackTransportRolling;
	auto* left = static_cast<float*> (jack_port_get_buffer (client.outputs_[0], frames));
	auto* right = static_cast<float*> (jack_port_get_buffer (client.outputs_[1], frames));
	const auto* returned = static_cast<const float*> (jack_port_get_buffer (client.inputs_[0], frames));
	// Input sample n of the transport is n + 1 on the left and −(n + 1) on the right.
	for (jack_nframes_t i = 0; i < frames; ++i)
	{
		// The + 1 keeps rolling samples apart from the zeros written while stopped, e.g. transport
		// frame 1024 and i = 0 give 1025 on the left and −1025 on the right.
		const float value = rolling ? static_cast<float> (position.frame + i + 1) : 0.f;
		left[i] = value;
		right[i] = -value;
	}
	if (rolling)
		client.lastFrame_.store (position.frame + frames);
	if (client.recording_.load ())
	{
		// Each returned left sample is stored beside the transport frame it arrived in, or -1 if
		// stopped. Once the preallocated capacity is full, further blocks are dropped.
		size_t at = client.recorded_.load ();
		for (jack_nframes_t i = 0; i < frames && at < client.frames_.size (); ++i, ++at)
		{
			client.frames_[at] = rolling ? static_cast<std::int64_t> (position.frame + i) : -1;
			client.left_[at] = returned[i];
		}
		client.recorded_.store (at);
	}
	void* midi = jack_port_get_buffer (client.midiOutput_, frames);
	// Every queued message is written at offset 0 of this cycle, so none carries timing within the
	// block.
	jack_midi_clear_buffer (midi);
	while (client.midiMessages_.consume (
	    [midi] (const MidiMessage& message) { jack_midi_event_write (midi, 0, message.bytes, message.size); }))
	{}
	return 0;
}

void TestClient::onTimebase (jack_transport_state_t, jack_nframes_t, jack_position_t* position, int, void* self)
{
	bw3live::fillBarBeatTick (*position, static_cast<TestClient*> (self)->options_.tempo);
}

// Each step needs the one before: the engine wraps the instance with its stereo buses, and the
// JACK host feeds the engine. configure takes JACK's rate and buffer size before activate starts
// processing. On the first failure it returns false, and error holds the reason.
bool InProcessLive::start (std::string& error, bool withRecordings)
{
	module_ = bw3host::Module::load (BW3_BUNDLE_PATH, error);
	if (!module_)
		return false;
	bw3host::InstanceOptions options;
	options.forwardEditsToProcessor = false;
	instance_ = bw3host::PluginInstance::create (module_, runLoop_, error, options);
	if (!instance_)
		return false;
	instance_->setBusArrangements (Steinberg::Vst::SpeakerArr::kStereo, Steinberg::Vst::SpeakerArr::kStereo);
	engine_ = std::make_unique<bw3live::LiveEngine> (*instance_, midiMap_);
	if (withRecordings)
	{
		recordings_ = std::make_unique<bw3live::Recordings> (true);
		engine_->setBlockTap (recordings_.get ());
	}
	jack_ = bw3live::JackHost::open (kClientName, *engine_, error);
	return jack_ && engine_->configure (jack_->sampleRate (), jack_->bufferSize (), error) && jack_->activate (error);
}

// Each turn, about every 10 ms plus the work, advances the run loop, clears the instance's
// messages and applies the engine's parameter notices to the controller. Then it runs chore if one
// was given.
void InProcessLive::serve (std::chrono::milliseconds duration, const std::function<void ()>& chore)
{
	const auto end = std::chrono::steady_clock::now () + duration;
	while (std::chrono::steady_clock::now () < end)
	{
		runLoop_.advance (5);
		instance_->messages ().clear ();
		engine_->takeNotices ([this] (const bw3live::Notice& notice) {
			if (notice.kind == bw3live::Notice::Kind::kParameter)
				instance_->controller ()->setParamNormalized (notice.id, notice.value);
		});
		if (chore)
			chore ();
		std::this_thread::sleep_for (std::chrono::milliseconds (5));
	}
}

} // namespace bw3test

#pragma once
// A JACK server of the test's own (dummy driver, unique name), the application as a child process
// driven through its keyboard commands, and a JACK client of the test that plays a counter signal,
// records what comes back, sends MIDI and can be the timebase master.

#include "app/jackhost.h"
#include "app/liveengine.h"
#include "app/midimap.h"
#include "app/recordings.h"
#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"
#include "handover/spscqueue.h"

#include <jack/jack.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bw3test {

constexpr int kRate = 48000;
constexpr int kPeriod = 64;

class JackServer
{
public:
	// Starts `jackd -d dummy` under a name of its own and points this process's clients (and the
	// children it starts) at it. `extra` goes to the dummy driver (e.g. "-C", "0").
	explicit JackServer (std::vector<std::string> extra = {}, int period = kPeriod);
	~JackServer ();
	JackServer (const JackServer&) = delete;
	JackServer& operator= (const JackServer&) = delete;

	bool ready () const { return ready_; }
	const std::string& name () const { return name_; }
	// Stops the server, as its user would; start() brings it back under the same name.
	void stop ();
	bool start ();

private:
	std::string name_;
	std::vector<std::string> arguments_;
	pid_t pid_ = -1;
	bool ready_ = false;
};

// An X server of the test's own (Xvfb on a display it picks), so that a window test neither sees
// nor moves the windows of tests that run beside it; DISPLAY points at it while it lives.
class PrivateXServer
{
public:
	PrivateXServer ();
	~PrivateXServer ();
	PrivateXServer (const PrivateXServer&) = delete;
	PrivateXServer& operator= (const PrivateXServer&) = delete;

	bool ready () const { return !display_.empty (); }

private:
	pid_t pid_ = -1;
	std::string display_;
};

// brindlewave3-live as a child process, with pipes for its standard streams.
class LiveProcess
{
public:
	explicit LiveProcess (const std::vector<std::string>& arguments);
	~LiveProcess ();
	LiveProcess (const LiveProcess&) = delete;
	LiveProcess& operator= (const LiveProcess&) = delete;

	void send (const std::string& line);
	// Closes its standard input: the end of the keyboard.
	void closeInput ();
	// Until it says that it runs, false when it does not in time.
	bool started ();
	// Asks it to quit; its exit code.
	int quit ();
	// The next output line that starts with `prefix` (earlier lines are passed over).
	std::optional<std::string> waitFor (const std::string& prefix,
	                                    std::chrono::milliseconds timeout = std::chrono::seconds (10));
	void signal (int number);
	// The exit code, or -1 when it did not end in time (it is killed then).
	int wait (std::chrono::milliseconds timeout = std::chrono::seconds (15));
	const std::string& errors ();
	const std::vector<std::string>& lines () const { return lines_; }

private:
	bool readOutput (int timeoutMs);
	void readErrors ();

	pid_t pid_ = -1;
	int input_ = -1;
	int output_ = -1;
	int error_ = -1;
	std::string pending_;
	std::vector<std::string> lines_;
	size_t consumed_ = 0;
	std::string errors_;
	bool ended_ = false;
	int exitCode_ = -1;
};

// A command line for the application: the built binary, the built bundle, headless.
std::vector<std::string> liveCommand (std::vector<std::string> extra, bool headless = true);

class TestClient
{
public:
	struct Options
	{
		bool timebaseMaster = false;
		double tempo = 120.0;
		size_t recordCapacity = 0; // frames
	};

	TestClient (const std::string& name, const Options& options);
	~TestClient ();
	TestClient (const TestClient&) = delete;
	TestClient& operator= (const TestClient&) = delete;

	bool isOpen () const { return client_ != nullptr; }
	jack_client_t* client () const { return client_; }
	// Audio out → the application's inputs, its outputs → our inputs, our MIDI → its MIDI input.
	bool connectTo (const std::string& liveClient);
	void sendControlChange (std::uint8_t channel, std::uint8_t controller, std::uint8_t value);
	// A one-byte real-time message (start 0xfa, continue 0xfb, stop 0xfc).
	void sendRealtime (std::uint8_t status);
	// A song position pointer: sixteenth notes since the start, 0-16383.
	void sendSongPosition (int sixteenths);
	void releaseTimebase ();

	void startRecording () { recording_.store (true); }
	void stopRecording () { recording_.store (false); }
	size_t recorded () const { return recorded_.load (); }
	// Per recorded sample: the transport frame of that sample (−1 while stopped) and the left channel.
	const std::vector<std::int64_t>& frames () const { return frames_; }
	const std::vector<float>& left () const { return left_; }

	// Waits until the transport frame reaches `frame` (rolling) or the timeout passes.
	bool waitForFrame (std::int64_t frame, std::chrono::milliseconds timeout = std::chrono::seconds (30));
	// Cycles the server reported as late since the client started.
	long xruns () const { return xruns_.load (); }

private:
	bool connect (const std::string& source, const std::string& destination);
	static int onProcess (jack_nframes_t frames, void* self);
	static void onTimebase (jack_transport_state_t, jack_nframes_t, jack_position_t* position, int, void* self);

	struct MidiMessage
	{
		std::uint8_t bytes[3];
		std::uint8_t size;
	};

	jack_client_t* client_ = nullptr;
	Options options_;
	jack_port_t* outputs_[2] = {};
	jack_port_t* inputs_[2] = {};
	jack_port_t* midiOutput_ = nullptr;
	bw3::SpscQueue<MidiMessage, 64> midiMessages_;
	std::atomic<bool> recording_ {false};
	std::atomic<size_t> recorded_ {0};
	std::atomic<std::int64_t> lastFrame_ {-1};
	std::atomic<long> xruns_ {0};
	std::vector<std::int64_t> frames_;
	std::vector<float> left_;
};

// The application's engine and JACK client inside the test's own process, for counting what the
// audio thread does: the bundle, the engine, the JACK client, and the main-thread chores.
class InProcessLive
{
public:
	static constexpr const char* kClientName = "inprocess";

	// With `recordings`, the application's recordings see every period (and are reachable through
	// recordings()).
	bool start (std::string& error, bool withRecordings = false);
	// Runs the main thread's part (run loop, notices to the controller, and `chore`) for this long.
	void serve (std::chrono::milliseconds duration, const std::function<void ()>& chore = {});

	bw3host::PluginInstance& instance () { return *instance_; }
	bw3live::MidiMap& midiMap () { return midiMap_; }
	bw3live::LiveEngine& engine () { return *engine_; }
	bw3live::JackHost& jack () { return *jack_; }
	bw3live::Recordings& recordings () { return *recordings_; }

private:
	bw3host::RunLoop runLoop_;
	std::shared_ptr<bw3host::Module> module_;
	std::unique_ptr<bw3host::PluginInstance> instance_;
	bw3live::MidiMap midiMap_;
	std::unique_ptr<bw3live::Recordings> recordings_;
	std::unique_ptr<bw3live::LiveEngine> engine_;
	std::unique_ptr<bw3live::JackHost> jack_;
};

} // namespace bw3test

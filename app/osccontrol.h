#pragma once
// OSC control of the application: each message becomes the typed command that means the same, run
// through the same command handler (and its range checks) on the main thread, and whatever that
// command reports as an error goes back to the sender as /bw3/error. Registered addresses get the
// parameters, the transport and the position as they change, at most 30 times a second.

#include "app/oscsocket.h"

#include "pluginterfaces/vst/vsttypes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bw3live {

struct OscParameter
{
	Steinberg::Vst::ParamID id = 0;
	std::string title;
};

// What the registered addresses follow.
struct OscState
{
	bool playing = false;
	double tempo = 0.0;
	double beats = 0.0;
	std::vector<double> values; // in the order of the parameters given to OscControl
};

class OscControl
{
public:
	static constexpr size_t kMaxClients = 8;
	static constexpr auto kFeedbackPeriod = std::chrono::microseconds (1000000 / 30);
	static constexpr int kMessagesPerCall = 256;

	// Runs a typed command line and gives back what it printed.
	using RunCommand = std::function<std::string (const std::string& line)>;
	using ReadState = std::function<void (OscState& state)>;

	OscControl (std::unique_ptr<OscSocket> socket, std::vector<OscParameter> parameters, RunCommand run,
	            ReadState read);

	int port () const { return socket_->port (); }
	// Main thread: handles the messages that wait.
	void receive ();
	// One datagram from `from`, as receive() handles it.
	void handleDatagram (std::vector<char>& datagram, const OscPeer& from);
	// Main thread: sends what changed to the registered addresses when the last sending is long enough ago.
	void publish (std::chrono::steady_clock::time_point now);

	// The name of a parameter in an address: its title, each run of other characters than letters
	// and digits made one '_' ("Loop1 dry/wet" → "Loop1_dry_wet").
	static std::string addressName (const std::string& title);

private:
	struct Client
	{
		OscPeer peer;
		std::optional<OscState> sent;
	};

	void handle (const char* path, lo_message message, const OscPeer& from);
	// The typed command for a message, or nothing and `error` saying why the message is refused.
	std::optional<std::string> commandFor (const std::string& path, const std::string& types, lo_arg** arguments,
	                                       std::string& error) const;
	void registerClient (const std::string& url, const OscPeer& from);
	void unregisterClient (const std::string& url, const OscPeer& from);
	void reply (const OscPeer& to, const char* path, const std::string& text);
	void sendChanges (Client& client, const OscState& now);

	std::unique_ptr<OscSocket> socket_;
	std::vector<OscParameter> parameters_;
	RunCommand run_;
	ReadState read_;
	std::vector<Client> clients_;
	std::chrono::steady_clock::time_point lastPublished_ {};
	std::vector<char> datagram_;
};

} // namespace bw3live

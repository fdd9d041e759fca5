// Any datagram as an OSC message to the live application: no crash, no sanitizer report, and what
// reaches the command handler is one line of a command that the address table names, with at most
// one argument, never a second command smuggled in.

#include "app/osccontrol.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>

namespace {

void require (bool condition, const char* what)
{
	if (condition)
		return;
	std::fprintf (stderr, "broken: %s\n", what);
	__builtin_trap ();
}

std::string checkCommand (const std::string& line)
{
	static const std::set<std::string> commands = {"play",   "stop",   "tap",    "save",  "status", "tempo",
	                                               "locate", "record", "export", "learn", "set"};
	require (line.find_first_of ("\n\r") == std::string::npos, "one line");
	std::istringstream words (line);
	std::string command;
	words >> command;
	require (commands.count (command) == 1, "a command of the table");
	std::string word;
	int count = 0;
	while (words >> word)
		++count;
	require (count <= (command == "set" ? 2 : 1), "its arguments");
	return {};
}

bw3live::OscControl& control ()
{
	static bw3live::OscControl instance = [] {
		std::string error;
		auto socket = bw3live::OscSocket::open ("127.0.0.1", 0, error);
		require (socket != nullptr, "a local socket");
		return bw3live::OscControl (std::move (socket), {{0, "Loop1"}, {28, "Loop1 dry/wet"}}, &checkCommand,
		                            [] (bw3live::OscState&) {});
	}();
	return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	std::vector<char> datagram (data, data + size);
	bw3live::OscPeer from;
	require (bw3live::numericPeer ("127.0.0.1", "9", from), "a sender");
	control ().handleDatagram (datagram, from);
	return 0;
}

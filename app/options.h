#pragma once

#include <optional>
#include <string>

namespace bw3live {

struct LiveOptions
{
	std::string bundle; // empty: the usual VST 3 folders
	std::string clientName = "brindlewave3-live";
	std::string sessionPath;     // empty: no session
	std::optional<double> tempo; // none: the session's, else 120
	bool connect = false;
	bool master = false;
	bool link = false;      // join the Ableton Link session
	bool midiClock = false; // the own clock's tempo from the MIDI clock on the MIDI input
	bool headless = false;
	bool readStdin = true;         // false: --no-stdin, for running without a terminal
	bool exitOnServerLoss = false; // else wait for the JACK server to come back
	bool listParameters = false;
	bool noJack = false;
	std::string renderIn;
	std::string renderOut;
	std::string timelinePath;          // --render only
	int blockSize = 64;                // --render only
	int oscPort = -1;                  // -1: no OSC; 0: any free port
	std::string oscBind = "127.0.0.1"; // the address OSC listens on
	bool recordInput = false;          // recordings carry the input as channels 3 and 4
	bool showHelp = false;
};

extern const char* const kUsage;

// False with a reason for anything the application cannot run with.
bool parseOptions (int argc, char** argv, LiveOptions& options, std::string& problem);

// The bundle to load: the given path, else the first Brindlewave3.vst3 in ~/.vst3, /usr/local/lib/vst3
// and /usr/lib/vst3; empty when there is none.
std::string findBundle (const std::string& given);

// Why JACK would not take `name` as a client name; empty when it would.
std::string clientNameProblem (const std::string& name);

} // namespace bw3live

/*
 * Parses the command line in one pass, filling LiveOptions; options that take values consume the
 * following argument, and numeric values go through readNumber with a range per option. Parsing
 * stops at the first problem, returning false with a message in problem. After the loop, checks
 * across options run, and the client name is validated against JACK's limits. findBundle returns
 * the given bundle path, or else the first standard location where something exists.
 */
#include "app/options.h"

#include "app/numbers.h"

#include <jack/jack.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

namespace bw3live {

// Printed by main after a parse problem, and on --help.
const char* const kUsage =
    "usage: brindlewave3-live [options]\n"
    "  --connect            connect the inputs and outputs to the system ports (and MIDI sources)\n"
    "  --session FILE       restore the session from FILE and save it there on quit\n"
    "  --tempo BPM          tempo of the own clock (without a JACK timebase master)\n"
    "  --master             be the JACK timebase master for other applications\n"
    "  --link               join the Ableton Link session on the local network (see the README)\n"
    "  --clock midi|own     take the own clock's tempo from the MIDI clock on midi_in (default own)\n"
    "  --headless           no window: keyboard (stdin) and MIDI only\n"
    "  --no-stdin           ignore the standard input (a service without a terminal); else its end\n"
    "                       quits like q\n"
    "  --exit-on-server-loss  save and exit (code 1) when the JACK server stops, instead of waiting\n"
    "                       for it to come back\n"
    "  --list-params        print the plug-in's parameters (id, name, values) and exit\n"
    "  --name NAME          JACK client name (default brindlewave3-live)\n"
    "  --osc-port N         take OSC commands on UDP port N (0: any free port, printed at the start)\n"
    "  --osc-bind ADDRESS   the numeric address OSC listens on (default 127.0.0.1, this machine only)\n"
    "  --record-input       recordings also carry the input, as channels 3 and 4\n"
    "  --bundle PATH        the plug-in bundle (default: Brindlewave3.vst3 in ~/.vst3 or /usr/lib/vst3)\n"
    "  --no-jack --render IN.wav OUT.wav [--timeline FILE] [--block N]\n"
    "                       play a file through the same engine offline, transport running\n"
    "commands on stdin: p (play/stop), play, stop, t or tap (tap tempo), tempo BPM (1-999),\n"
    "  locate BEATS, set ID VALUE (0-1), get ID, learn [ID] (then move a controller),\n"
    "  forget CHANNEL CC, mappings, s or status, save, screenshot FILE, link on|off, clock midi|own,\n"
    "  beat (the beat now on Link's clock), record FILE.wav, record stop, export FILE.wav (one loop\n"
    "  length from the playing loop's next start), q or quit\n"
    "  (--list-params prints the parameter ids)\n";

std::string clientNameProblem (const std::string& name)
{
	// The size includes the terminating zero; JACK cuts longer names short or refuses them.
	const auto longest = static_cast<size_t> (jack_client_name_size ()) - 1;
	// An empty name, a ':' anywhere or an over-long name each give one message; an empty string
	// means the name is accepted.
	if (name.empty ())
		return "--name wants a JACK client name, not an empty one";
	if (name.find (':') != std::string::npos)
		return "--name '" + name + "': JACK client names cannot contain ':' (it separates client and port)";
	// For example, if jack_client_name_size returned 64, names of up to 63 bytes would pass.
	if (name.size () > longest)
		return "--name '" + name + "' is longer than JACK's " + std::to_string (longest) + " bytes";
	return {};
}

bool parseOptions (int argc, char** argv, LiveOptions& options, std::string& problem)
{
	// Moves i onto the value, so the loop's ++i goes on to the next option; an option given last,
	// with no value after it, fails.
	const auto needValue = [&] (int& i, std::string& value) {
		if (i + 1 >= argc)
		{
			problem = std::string (argv[i]) + " needs a value";
			return false;
		}
		// Any next argument is taken as the value: "--session --tempo" makes "--tempo" the session
		// path.
		value = argv[++i];
		return true;
	};
	for (int i = 1; i < argc; ++i)
	{
		const std::string name = argv[i];
		std::string value;
		// A repeated option is allowed; for options with values, the last one wins.
		if (name == "--help" || name == "-h")
			options.showHelp = true;
		else if (name == "--connect")
			options.connect = true;
		else if (name == "--master")
			options.master = true;
		else if (name == "--link")
			options.link = true;
		else if (name == "--clock")
		{
			if (!needValue (i, value))
				return false;
			if (value != "midi" && value != "own")
			{
				problem = "--clock wants midi or own, not '" + value + "'";
				return false;
			}
			options.midiClock = value == "midi";
		}
		else if (name == "--headless")
			options.headless = true;
		else if (name == "--no-jack")
			options.noJack = true;
		else if (name == "--no-stdin")
			options.readStdin = false;
		else if (name == "--exit-on-server-loss")
			options.exitOnServerLoss = true;
		else if (name == "--record-input")
			options.recordInput = true;
		else if (name == "--osc-bind")
		{
			if (!needValue (i, options.oscBind))
				return false;
		}
		else if (name == "--list-params")
			options.listParameters = true;
		else if (name == "--session" || name == "--bundle" || name == "--name" || name == "--timeline")
		{
			// The chained conditional chooses which string member receives the value.
			if (!needValue (i, value))
				return false;
			(name == "--session"  ? options.sessionPath
			 : name == "--bundle" ? options.bundle
			 : name == "--name"   ? options.clientName
			                      : options.timelinePath) = value;
		}
		else if (name == "--tempo" || name == "--block" || name == "--osc-port")
		{
			// Allowed ranges: tempo 1 to 999 with fractions allowed, block 1 to 8192 whole frames,
			// port 0 to 65535 whole.
			const NumberRule rule = name == "--tempo"   ? kTempoRule
			                        : name == "--block" ? NumberRule {"frames", 1.0, 8192.0, true, ""}
			                                            : NumberRule {"UDP port", 0.0, 65535.0, true, ""};
			if (!needValue (i, value))
				return false;
			const auto number = readNumber (value, rule, problem);
			if (!number)
			{
				// Prefixed with the option name, for example "--block: frames 0 is outside
				// 1-8192".
				problem = name + ": " + problem;
				return false;
			}
			// Only tempo is stored as a double; whole rules make the int cast exact.
			if (name == "--tempo")
				options.tempo = number;
			else
				(name == "--block" ? options.blockSize : options.oscPort) = static_cast<int> (*number);
		}
		else if (name == "--render")
		{
			// --render needs two more arguments, the input path and the output path.
			if (i + 2 >= argc)
			{
				problem = "--render wants IN.wav OUT.wav";
				return false;
			}
			options.renderIn = argv[++i];
			options.renderOut = argv[++i];
		}
		else
		{
			// Positional words also land here, since every argument must be an option or an
			// option's value.
			problem = "unknown option '" + name + "'";
			return false;
		}
	}
	// --no-jack without --render, or --render without --no-jack, both fail here.
	if (options.noJack != !options.renderIn.empty ())
	{
		problem = "--no-jack and --render go together";
		return false;
	}
	if (!options.timelinePath.empty () && options.renderIn.empty ())
	{
		problem = "--timeline belongs to --render";
		return false;
	}
	// Runs on the default name too; a success leaves problem empty and returns true.
	problem = clientNameProblem (options.clientName);
	return problem.empty ();
}

std::string findBundle (const std::string& given)
{
	// A given path is returned without checking that it exists.
	if (!given.empty ())
		return given;
	std::vector<std::string> candidates;
	if (const char* home = std::getenv ("HOME"))
		candidates.push_back (std::string (home) + "/.vst3/Brindlewave3.vst3");
	candidates.push_back ("/usr/local/lib/vst3/Brindlewave3.vst3");
	candidates.push_back ("/usr/lib/vst3/Brindlewave3.vst3");
	// Candidates are tried in order: home, then /usr/local, then /usr. When none exists, the
	// result is empty.
	for (const std::string& candidate : candidates)
	{
		struct stat info
		{};
		// A successful stat only shows that something exists at the path.
		if (::stat (candidate.c_str (), &info) == 0)
			return candidate;
	}
	return {};
}

} // namespace bw3live

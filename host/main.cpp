// bw3-host: loads a VST 3 bundle the way a Linux DAW does, describes it, dumps its state, and
// renders audio through it offline.
#include "host/commands.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace {

// One text serves every problem, printed on standard error after the problem itself.
const char* const kUsage =
    "usage:\n"
    "  bw3-host describe <bundle>\n"
    "  bw3-host state <bundle>\n"
    "  bw3-host render --bundle B --out out.wav [--in in.wav | --generate drumbass:SECONDS]\n"
    "                  [--rate 44100] [--block 512] [--tempo 120] [--timeline timeline.txt]\n"
    "                  [--picture wave.png] [--mono] [--double] [--preset-in x.vstpreset]\n"
    "                  [--preset-out y.vstpreset] [--editor-picture editor.png [--editor-size 100]]\n"
    "  bw3-host editor --bundle B [--tempo 120] [--editor-size 100] [--seconds N]\n"
    "      (window sizes: 75, 100, 150, 200)\n";

int usage (const std::string& problem)
{
	std::cerr << "bw3-host: " << problem << "\n" << kUsage;
	// Exit status 2 marks a command-line problem, apart from what the commands themselves return.
	return 2;
}

bool toNumber (const std::string& text, double& value)
{
	char* end = nullptr;
	value = std::strtod (text.c_str (), &end);
	// The whole text must be a number: "120" passes, while "120bpm" fails. strtod skips leading
	// spaces, so " 120" passes. The empty check is needed because strtod leaves end on the
	// terminator of an empty string.
	return !text.empty () && end && *end == '\0';
}

// Options with a value ("--tempo 120") and flags ("--mono").
class RenderArguments
{
public:
	bool parse (int argc, char** argv, std::string& problem)
	{
		static const char* const flags[] = {"--mono", "--double"};
		// render and editor share this list, so each command accepts options it then ignores, such
		// as --rate for editor.
		static const char* const valued[] = {
		    "--bundle",   "--out",     "--in",        "--generate",   "--rate",           "--block",       "--tempo",
		    "--timeline", "--picture", "--preset-in", "--preset-out", "--editor-picture", "--editor-size", "--seconds"};
		// Options start after the program and command names; a repeated option keeps its last
		// value, and a flag is stored as "1".
		for (int i = 2; i < argc; ++i)
		{
			const std::string name = argv[i];
			if (isOneOf (name, flags))
			{
				values_[name] = "1";
				continue;
			}
			if (!isOneOf (name, valued))
			{
				problem = "unknown option '" + name + "'";
				return false;
			}
			if (i + 1 >= argc)
			{
				problem = name + " needs a value";
				return false;
			}
			// The next argument is taken as the value even if it looks like an option: "--out
			// --mono" stores "--mono" as the output path.
			values_[name] = argv[++i];
		}
		return true;
	}

	bool has (const std::string& name) const { return values_.count (name) != 0; }
	std::string get (const std::string& name) const { return has (name) ? values_.at (name) : std::string (); }

private:
	template <size_t N>
	static bool isOneOf (const std::string& name, const char* const (&names)[N])
	{
		for (const char* candidate : names)
			if (name == candidate)
				return true;
		return false;
	}

	std::map<std::string, std::string> values_;
};

bool readEditorSize (const RenderArguments& arguments, int& percent, std::string& problem)
{
	if (!arguments.has ("--editor-size"))
		return true;
	double number = 0.0;
	// A viewSizeValue below zero marks a percent with no window size. The last test rejects
	// fractions such as 100.5, which the cast would turn into an accepted 100.
	if (!toNumber (arguments.get ("--editor-size"), number) ||
	    bw3host::viewSizeValue (static_cast<int> (number)) < 0.0 || number != static_cast<int> (number))
	{
		problem = "--editor-size wants 75, 100, 150 or 200";
		return false;
	}
	percent = static_cast<int> (number);
	return true;
}

bool readTempo (const RenderArguments& arguments, double& tempo, std::string& problem)
{
	if (!arguments.has ("--tempo"))
		return true;
	double number = 0.0;
	if (!toNumber (arguments.get ("--tempo"), number) || number < 1.0 || number > 999.0)
	{
		problem = "--tempo wants beats per minute from 1 to 999";
		return false;
	}
	tempo = number;
	return true;
}

bool readEditorCommand (const RenderArguments& arguments, bw3host::EditorCommand& command, std::string& problem)
{
	command.bundle = arguments.get ("--bundle");
	if (command.bundle.empty ())
	{
		problem = "editor needs --bundle";
		return false;
	}
	// --seconds 0 is accepted and, per the message, means until the window is closed; negatives
	// are refused.
	if (arguments.has ("--seconds") &&
	    (!toNumber (arguments.get ("--seconds"), command.seconds) || command.seconds < 0.0))
	{
		problem = "--seconds wants a number of seconds (0: until the window is closed)";
		return false;
	}
	// Size is checked before tempo, so when both are wrong only the size problem is reported.
	return readEditorSize (arguments, command.sizePercent, problem) && readTempo (arguments, command.tempo, problem);
}

bool readRenderCommand (const RenderArguments& arguments, bw3host::RenderCommand& command, std::string& problem)
{
	// The editor size is validated even when --editor-picture is absent.
	command.editorPicturePath = arguments.get ("--editor-picture");
	if (!readEditorSize (arguments, command.editorSizePercent, problem))
		return false;
	command.bundle = arguments.get ("--bundle");
	command.outPath = arguments.get ("--out");
	command.inPath = arguments.get ("--in");
	command.timelinePath = arguments.get ("--timeline");
	command.picturePath = arguments.get ("--picture");
	command.presetIn = arguments.get ("--preset-in");
	command.presetOut = arguments.get ("--preset-out");
	command.mono = arguments.has ("--mono");
	command.doublePrecision = arguments.has ("--double");
	if (command.bundle.empty () || command.outPath.empty ())
	{
		problem = "render needs --bundle and --out";
		return false;
	}
	// Equal answers mean both or neither was given; either case is refused.
	if (arguments.has ("--in") == arguments.has ("--generate"))
	{
		problem = "render needs exactly one of --in and --generate";
		return false;
	}
	if (arguments.has ("--generate"))
	{
		const std::string generate = arguments.get ("--generate");
		const std::string prefix = "drumbass:";
		// "drumbass:8" gives 8 seconds. A missing prefix, "drumbass:" with no number, 0, or more
		// than 3600 is refused.
		if (generate.compare (0, prefix.size (), prefix) != 0 ||
		    !toNumber (generate.substr (prefix.size ()), command.generateSeconds) || command.generateSeconds <= 0.0 ||
		    command.generateSeconds > 3600.0)
		{
			problem = "--generate wants drumbass:SECONDS (0 < SECONDS <= 3600)";
			return false;
		}
	}
	double number = 0.0;
	if (arguments.has ("--rate"))
	{
		if (!toNumber (arguments.get ("--rate"), number) || number < 8000.0 || number > 384000.0)
		{
			problem = "--rate wants a sample rate from 8000 to 384000";
			return false;
		}
		// The cast truncates, so 44100.7 becomes 44100.
		command.sampleRate = static_cast<std::uint32_t> (number);
	}
	if (arguments.has ("--block"))
	{
		if (!toNumber (arguments.get ("--block"), number) || number < 1.0 || number > 65536.0 ||
		    number != static_cast<int> (number))
		{
			problem = "--block wants a whole number of samples from 1 to 65536";
			return false;
		}
		// Only whole block sizes pass: 512.5 fails the comparison with its truncation.
		command.blockSize = static_cast<std::int32_t> (number);
	}
	return readTempo (arguments, command.tempo, problem);
}

} // namespace

int main (int argc, char** argv)
{
	// argv[0] is the program, argv[1] the command.
	if (argc < 2)
		return usage ("no command");
	const std::string command = argv[1];
	if (command == "describe" || command == "state")
	{
		// describe and state take exactly one argument, the bundle path, and no options.
		if (argc != 3)
			return usage (command + " takes one bundle path");
		return command == "describe" ? bw3host::describeBundle (argv[2], std::cout, std::cerr)
		                             : bw3host::printState (argv[2], std::cout, std::cerr);
	}
	if (command == "render")
	{
		RenderArguments arguments;
		bw3host::RenderCommand render;
		std::string problem;
		// Parse errors and invalid values both end in usage with the first problem found.
		if (!arguments.parse (argc, argv, problem) || !readRenderCommand (arguments, render, problem))
			return usage (problem);
		// The command's own return value becomes the exit status.
		return bw3host::render (render, std::cout, std::cerr);
	}
	if (command == "editor")
	{
		RenderArguments arguments;
		bw3host::EditorCommand editor;
		std::string problem;
		if (!arguments.parse (argc, argv, problem) || !readEditorCommand (arguments, editor, problem))
			return usage (problem);
		return bw3host::showEditor (editor, std::cout, std::cerr);
	}
	// Anything else, including an option in command position, is an unknown command.
	return usage ("unknown command '" + command + "'");
}

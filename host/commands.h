#pragma once

#include <iosfwd>
#include <string>

namespace bw3host {

struct RenderCommand
{
	std::string bundle;
	std::string outPath;
	std::string inPath;
	double generateSeconds = 0.0; // used when inPath is empty
	std::uint32_t sampleRate = 0; // 0: the input file's rate (44100 for generated input)
	std::int32_t blockSize = 512;
	double tempo = 120.0;
	std::string timelinePath; // empty: play from the start
	std::string picturePath;
	bool mono = false;
	bool doublePrecision = false;
	std::string presetIn;
	std::string presetOut;
	// The editor, open in an X11 window while the timeline plays, pictured at the end.
	std::string editorPicturePath;
	int editorSizePercent = 100; // 75, 100, 150 or 200
};

// The editor of a bundle in a window for a person: a generated input plays in a loop, in real
// time, with the transport running, until the window is closed or `seconds` have passed (0: no limit).
struct EditorCommand
{
	std::string bundle;
	double tempo = 120.0;
	int sizePercent = 100;
	double seconds = 0.0;
};

// The size parameter's value for a window size in percent; negative when there is none.
double viewSizeValue (int percent);

// The tool's commands. Each writes its report to `out`, problems to `err`, and returns the exit code.
int describeBundle (const std::string& bundle, std::ostream& out, std::ostream& err);
int printState (const std::string& bundle, std::ostream& out, std::ostream& err);
int render (const RenderCommand& command, std::ostream& out, std::ostream& err);
int showEditor (const EditorCommand& command, std::ostream& out, std::ostream& err);

} // namespace bw3host

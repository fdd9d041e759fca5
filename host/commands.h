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
	std::uint32_t sampleRate = 0;  // 0: the input file's rate (44100 for generated input)
	std::int32_t blockSize = 512;
	double tempo = 120.0;
	std::string timelinePath;     // empty: play from the start
	std::string picturePath;
	bool mono = false;
	bool doublePrecision = false;
	std::string presetIn;
	std::string presetOut;
};

// The tool's commands. Each writes its report to `out`, problems to `err`, and returns the exit code.
int describeBundle(const std::string& bundle, std::ostream& out, std::ostream& err);
int printState(const std::string& bundle, std::ostream& out, std::ostream& err);
int render(const RenderCommand& command, std::ostream& out, std::ostream& err);

} // namespace bw3host

/*
 * Carries out the host tool's commands: listing a bundle's factory, classes and parameters,
 * dumping its saved state as hex, rendering audio through the plug-in along a timeline, and
 * showing its editor in real time. Every command loads the module and an instance the same way,
 * prints its report to `out`, prefixes each problem with "bw3-host: " on `err`, and returns an
 * exit code: 0 on success, 1 on failure, and 2 from `render` for a timeline that cannot be read.
 * `render` keeps a fixed order: timeline, input, instance, buses, preset in, start, editor,
 * rendering, screenshot, WAV, picture, preset out.
 */
#include "host/commands.h"

#include "host/drumbass.h"
#include "host/editorwindow.h"
#include "host/plugininstance.h"
#include "host/preset.h"
#include "host/renderer.h"
#include "host/strings.h"
#include "host/waveformpicture.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <thread>

namespace bw3host {

using namespace Steinberg;

namespace {

// The parameter id that `setEditorSize` writes the window size to, on both the controller and the
// component handler.
constexpr Vst::ParamID kViewSizeId = 55;

// The module is declared before the instance, so on destruction the instance goes first and the
// module it came from outlives it.
struct LoadedInstance
{
	std::shared_ptr<Module> module;
	std::unique_ptr<PluginInstance> instance;
};

// If the module fails to load, no instance is created and the loader's own error is printed. If
// only `create` fails, `loaded.module` stays set, but the call still returns false.
bool loadInstance (const std::string& bundle, RunLoop& runLoop, LoadedInstance& loaded, std::ostream& err)
{
	std::string error;
	loaded.module = Module::load (bundle, error);
	if (loaded.module)
		loaded.instance = PluginInstance::create (loaded.module, runLoop, error);
	if (!loaded.instance)
	{
		err << "bw3-host: " << error << "\n";
		return false;
	}
	return true;
}

// What a user's choice in the size menu does: the controller changes, the processor follows.
void setEditorSize (PluginInstance& instance, int percent)
{
	// For a size that `viewSizeValue` does not know, such as 120, it returns -1, and the editor
	// size is left unchanged without a message.
	const double value = viewSizeValue (percent);
	if (value < 0.0)
		return;
	// Sets the value on the controller directly, then reports the same edit through the instance's
	// component handler, the way an edit made in the editor would arrive.
	instance.controller ()->setParamNormalized (kViewSizeId, value);
	instance.componentHandler ().performEdit (kViewSizeId, value);
}

std::string quoted (const std::string& text) { return "\"" + text + "\""; }

// Builds the hex value followed by the names of the known bits set in it. For example, flags 9
// (can automate and list) give "0x9 (automate,list)". Bits without a name appear only in the hex.
std::string parameterFlags (int32 flags)
{
	static const std::pair<int32, const char*> names[] = {
	    {Vst::ParameterInfo::kCanAutomate, "automate"}, {Vst::ParameterInfo::kIsReadOnly, "read-only"},
	    {Vst::ParameterInfo::kIsWrapAround, "wrap"},    {Vst::ParameterInfo::kIsList, "list"},
	    {Vst::ParameterInfo::kIsHidden, "hidden"},      {Vst::ParameterInfo::kIsProgramChange, "program-change"},
	    {Vst::ParameterInfo::kIsBypass, "bypass"},
	};
	std::string text;
	for (const auto& [bit, name] : names)
		if (flags & bit)
			text += (text.empty () ? "" : ",") + std::string (name);
	std::ostringstream hex;
	hex << "0x" << std::hex << flags;
	return hex.str () + (text.empty () ? "" : " (" + text + ")");
}

void printParameters (PluginInstance& instance, std::ostream& out)
{
	const int32 count = instance.parameterCount ();
	out << "Parameters (" << count << ")\n";
	for (int32 i = 0; i < count; ++i)
	{
		const auto parameter = instance.parameterAt (i);
		// Any index for which `parameterAt` gives nothing is skipped, so fewer rows than `count`
		// may be printed.
		if (!parameter)
			continue;
		out << "  id " << std::setw (3) << parameter->id << "  " << std::left << std::setw (22)
		    << quoted (parameter->title) << std::right << "  unit " << parameter->unitId << "  steps "
		    << parameter->stepCount << "  default " << parameter->defaultNormalizedValue << "  flags "
		    << parameterFlags (parameter->flags) << "\n";
		// Only list parameters with at least one step get their values spelled out. The check also
		// keeps `stepCount` from being 0 in the division below. With `stepCount` 3, the normalized
		// values 0, 1/3, 2/3 and 1 give four strings.
		if (!(parameter->flags & Vst::ParameterInfo::kIsList) || parameter->stepCount <= 0)
			continue;
		out << "        values:";
		for (int32 step = 0; step <= parameter->stepCount; ++step)
			out << " "
			    << quoted (instance.parameterString (parameter->id, static_cast<double> (step) / parameter->stepCount));
		out << "\n";
	}
}

// Prints 16 bytes per row: the offset as eight hex digits, then the bytes in hex, then their text,
// with every byte outside 0x20 to 0x7E shown as '.'. In a short last row, each missing byte is
// padded with three spaces so the text column stays aligned.
void hexDump (const Bytes& bytes, std::ostream& out)
{
	char line[100];
	for (size_t offset = 0; offset < bytes.size (); offset += 16)
	{
		std::string hex;
		std::string text;
		for (size_t i = offset; i < offset + 16; ++i)
		{
			if (i < bytes.size ())
			{
				char digits[4];
				std::snprintf (digits, sizeof digits, "%02x ", bytes[i]);
				hex += digits;
				text += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char> (bytes[i]) : '.';
			}
			else
			{
				hex += "   ";
			}
		}
		std::snprintf (line, sizeof line, "%08zx  ", offset);
		out << line << hex << " " << text << "\n";
	}
}

// Silence maps to negative infinity instead of calling log10(0). Full scale 1.0 gives 0 dB, and
// 0.5 gives about -6.0 dB.
double decibels (double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : -INFINITY; }

// Peak and RMS are taken over every sample of every channel together, not per channel. Empty audio
// gives an RMS of 0 and so -inf dBFS. The stream's float format is set back afterwards, so later
// output on `out` is not stuck at one fixed decimal.
void printLevels (const Audio& audio, std::ostream& out)
{
	double peak = 0.0;
	double sum = 0.0;
	size_t count = 0;
	for (const auto& channel : audio.channels)
	{
		for (const float sample : channel)
		{
			peak = std::max (peak, static_cast<double> (std::abs (sample)));
			sum += static_cast<double> (sample) * sample;
		}
		count += channel.size ();
	}
	const double rms = count ? std::sqrt (sum / static_cast<double> (count)) : 0.0;
	out << std::fixed << std::setprecision (1) << "peak " << decibels (peak) << " dBFS, RMS " << decibels (rms)
	    << " dBFS" << std::defaultfloat << std::setprecision (6);
}

// For example, 88200 frames of stereo at 44100 Hz read "2.00 s, 2 channels, 44100 Hz".
std::string describeAudio (const Audio& audio)
{
	std::ostringstream text;
	text << std::fixed << std::setprecision (2) << static_cast<double> (audio.frames ()) / audio.sampleRate << " s, "
	     << audio.channels.size () << (audio.channels.size () == 1 ? " channel, " : " channels, ") << audio.sampleRate
	     << " Hz";
	return text.str ();
}

// A file path takes precedence over generation. A generated loop uses the requested rate or 44100
// Hz, together with the command's tempo and `generateSeconds`.
bool loadInput (const RenderCommand& command, Audio& input, std::ostream& out, std::ostream& err)
{
	std::string error;
	if (!command.inPath.empty ())
	{
		if (!readWav (command.inPath, input, error))
		{
			err << "bw3-host: " << error << "\n";
			return false;
		}
		// A requested rate of 0 accepts whatever rate the file has. Any other rate must match
		// exactly, because nothing here converts between rates.
		if (command.sampleRate && command.sampleRate != input.sampleRate)
		{
			err << "bw3-host: '" << command.inPath << "' is at " << input.sampleRate << " Hz, not "
			    << command.sampleRate << " Hz (no resampling here)\n";
			return false;
		}
		out << "  input      " << command.inPath << ": " << describeAudio (input) << "\n";
		return true;
	}
	DrumBassSettings settings;
	settings.sampleRate = command.sampleRate ? command.sampleRate : 44100;
	settings.tempo = command.tempo;
	settings.seconds = command.generateSeconds;
	input = generateDrumBass (settings);
	out << "  input      generated drum-and-bass loop at " << command.tempo << " bpm: " << describeAudio (input)
	    << "\n";
	return true;
}

bool loadTimeline (const RenderCommand& command, Timeline& timeline, std::ostream& err)
{
	std::vector<std::string> errors;
	// Without a timeline the transport plays from the start, which is what a looper needs.
	if (command.timelinePath.empty ())
		return parseTimeline ("0 play", timeline, errors);
	// When reading fails, every collected error is printed, each prefixed with the timeline's
	// path.
	if (readTimeline (command.timelinePath, timeline, errors))
		return true;
	for (const std::string& error : errors)
		err << "bw3-host: " << command.timelinePath << ": " << error << "\n";
	return false;
}

} // namespace

// The factory and class list are printed before an instance is created. If creation then fails,
// the exit code is 1 even though part of the report has already been written. The extended class
// fields appear only when `hasExtendedInfo` is set.
int describeBundle (const std::string& bundle, std::ostream& out, std::ostream& err)
{
	std::string error;
	const auto module = Module::load (bundle, error);
	if (!module)
	{
		err << "bw3-host: " << error << "\n";
		return 1;
	}
	const FactoryInfo factory = module->factoryInfo ();
	out << "Module " << module->path () << "\n";
	out << "Factory\n  vendor " << quoted (factory.vendor) << "\n  url    " << quoted (factory.url) << "\n  email  "
	    << quoted (factory.email) << "\n  flags  " << factory.flags << "\n";
	const auto classes = module->classes ();
	out << "Classes (" << classes.size () << ")\n";
	for (size_t i = 0; i < classes.size (); ++i)
	{
		const ClassInfo& info = classes[i];
		out << "  [" << i << "] " << quoted (info.name) << "\n      cid         " << toHex (info.cid)
		    << "\n      category    " << quoted (info.category) << "\n      cardinality " << info.cardinality << "\n";
		if (info.hasExtendedInfo)
			out << "      flags       " << info.classFlags << "\n      subCategories " << quoted (info.subCategories)
			    << "\n      vendor      " << quoted (info.vendor) << "\n      version     " << quoted (info.version)
			    << "\n      sdkVersion  " << quoted (info.sdkVersion) << "\n";
	}
	RunLoop runLoop;
	auto instance = PluginInstance::create (module, runLoop, error);
	if (!instance)
	{
		err << "bw3-host: " << error << "\n";
		return 1;
	}
	printParameters (*instance, out);
	return 0;
}

// A processor that gives no state is an error. The controller's state, by contrast, is only
// attempted when the controller is a separate component, and it is silently left out if it cannot
// be fetched.
int printState (const std::string& bundle, std::ostream& out, std::ostream& err)
{
	RunLoop runLoop;
	LoadedInstance loaded;
	if (!loadInstance (bundle, runLoop, loaded, err))
		return 1;
	Bytes processorState;
	Bytes controllerState;
	if (!loaded.instance->getProcessorState (processorState))
	{
		err << "bw3-host: the processor did not give its state\n";
		return 1;
	}
	out << "processor state: " << processorState.size () << " bytes\n";
	hexDump (processorState, out);
	if (!loaded.instance->isSingleComponent () && loaded.instance->getControllerState (controllerState))
	{
		out << "controller state: " << controllerState.size () << " bytes\n";
		hexDump (controllerState, out);
	}
	return 0;
}

// The timeline is read before anything is printed or loaded, so a bad timeline fails first and on
// its own exit code, 2.
int render (const RenderCommand& command, std::ostream& out, std::ostream& err)
{
	Timeline timeline;
	if (!loadTimeline (command, timeline, err))
		return 2;
	out << "bw3-host render\n";
	Audio input;
	if (!loadInput (command, input, out, err))
		return 1;

	RunLoop runLoop;
	LoadedInstance loaded;
	if (!loadInstance (command.bundle, runLoop, loaded, err))
		return 1;
	PluginInstance& instance = *loaded.instance;
	out << "  plug-in    " << instance.processorClass ().name << " " << instance.processorClass ().version << " from "
	    << loaded.module->path () << "\n";

	// A refused arrangement is not fatal. Processing continues with whatever buses the plug-in
	// keeps.
	const Vst::SpeakerArrangement arrangement = command.mono ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
	if (instance.setBusArrangements (arrangement, arrangement) != kResultOk)
		err << "bw3-host: the plug-in refused " << (command.mono ? "mono" : "stereo")
		    << " buses; going on with its own\n";
	ProcessingSetup setup;
	setup.sampleRate = input.sampleRate;
	setup.maxBlockSize = command.blockSize;
	setup.doublePrecision = command.doublePrecision;
	std::string error;
	// The preset is loaded before `start`, so it is already in place when processing begins.
	if (!command.presetIn.empty ())
	{
		if (!loadPreset (instance, command.presetIn, error))
		{
			err << "bw3-host: " << error << "\n";
			return 1;
		}
		out << "  preset in  " << command.presetIn << "\n";
	}
	if (instance.start (setup) != kResultOk)
	{
		err << "bw3-host: the plug-in did not start processing (" << (command.doublePrecision ? "64" : "32") << "-bit, "
		    << setup.sampleRate << " Hz, blocks of " << setup.maxBlockSize << ")\n";
		return 1;
	}
	out << "  processing " << setup.sampleRate << " Hz, blocks of " << setup.maxBlockSize << ", "
	    << (command.doublePrecision ? "64-bit" : "32-bit") << ", buses " << quoted (instance.busName (Vst::kInput))
	    << " -> " << quoted (instance.busName (Vst::kOutput)) << ", tempo " << command.tempo << " bpm\n";

	// The window object always exists, but it is opened only when an editor picture is requested.
	// `isOpen` later decides whether a screenshot is taken.
	const auto window = owned (new EditorWindow (runLoop));
	if (!command.editorPicturePath.empty ())
	{
		// The size is set before the window opens.
		setEditorSize (instance, command.editorSizePercent);
		if (!window->open (*instance.controller (), "Brindlewave3", error))
		{
			err << "bw3-host: " << error << "\n";
			return 1;
		}
	}

	Renderer renderer (instance, runLoop);
	Audio output;
	if (!renderer.render (input, timeline, command.tempo, output, error))
	{
		err << "bw3-host: " << error << "\n";
		return 1;
	}
	// The window is closed whether or not the screenshot was written, before any error return. Its
	// size is read after closing.
	if (window->isOpen ())
	{
		window->settle ();
		const bool written = window->writeScreenshot (command.editorPicturePath, error);
		window->close ();
		if (!written)
		{
			err << "bw3-host: " << error << "\n";
			return 1;
		}
		out << "  editor     " << command.editorPicturePath << " (" << window->size ().getWidth () << " x "
		    << window->size ().getHeight () << ")\n";
	}
	const RenderStatistics& statistics = renderer.statistics ();
	out << "  events     " << renderer.appliedEvents ().size () << " of " << timeline.events.size ()
	    << " carried out\n";
	// Each marker is placed in seconds: for example, sample 88200 at 44100 Hz gives 2.0 s.
	std::vector<PictureMarker> markers;
	for (const AppliedEvent& applied : renderer.appliedEvents ())
	{
		out << "             sample " << std::setw (9) << applied.sample << "  " << describe (applied.event) << "\n";
		markers.push_back ({static_cast<double> (applied.sample) / setup.sampleRate, describe (applied.event)});
	}
	out << "  blocks     " << statistics.blocks << ", run loop " << statistics.runLoopTicks << " ticks of 10 ms\n";
	out << "  messages   from the processor:";
	if (statistics.processorMessages.empty ())
		out << " none";
	for (const auto& [key, count] : statistics.processorMessages)
		out << " " << key << " x" << count;
	out << "\n";

	// The WAV is written before the picture and the preset, so a later failure still leaves the
	// audio file on disk while returning 1.
	if (!writeWav (command.outPath, output, error))
	{
		err << "bw3-host: " << error << "\n";
		return 1;
	}
	out << "  output     " << command.outPath << ": " << describeAudio (output) << ", ";
	printLevels (output, out);
	out << "\n";
	if (!command.picturePath.empty ())
	{
		if (!writeWaveformPicture (command.picturePath, input, output, markers, error))
		{
			err << "bw3-host: " << error << "\n";
			return 1;
		}
		out << "  picture    " << command.picturePath << "\n";
	}
	if (!command.presetOut.empty ())
	{
		if (!savePreset (instance, command.presetOut, error))
		{
			err << "bw3-host: " << error << "\n";
			return 1;
		}
		out << "  preset out " << command.presetOut << "\n";
	}
	return 0;
}

// Maps the four sizes onto the steps of a four-value normalized list: 100 to 0, 150 to 1/3, 200 to
// 2/3 and 75 to 1. Any other percent gives -1, which `setEditorSize` ignores.
double viewSizeValue (int percent)
{
	switch (percent)
	{
		case 100: return 0.0;
		case 150: return 1.0 / 3.0;
		case 200: return 2.0 / 3.0;
		case 75: return 1.0;
		default: return -1.0;
	}
}

// The result of the stereo request is not checked, and processing starts with a default
// `ProcessingSetup`.
int showEditor (const EditorCommand& command, std::ostream& out, std::ostream& err)
{
	RunLoop runLoop;
	LoadedInstance loaded;
	if (!loadInstance (command.bundle, runLoop, loaded, err))
		return 1;
	PluginInstance& instance = *loaded.instance;
	instance.setBusArrangements (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo);
	ProcessingSetup setup;
	if (instance.start (setup) != kResultOk)
	{
		err << "bw3-host: the plug-in did not start processing\n";
		return 1;
	}
	DrumBassSettings settings;
	settings.tempo = command.tempo;
	// The loop lasts 16 beats: at 120 bpm that is 16 × 60 / 120 = 8 s.
	settings.seconds = 16.0 * 60.0 / command.tempo;
	const Audio input = generateDrumBass (settings);

	setEditorSize (instance, command.sizePercent);
	const auto window = owned (new EditorWindow (runLoop));
	std::string error;
	if (!window->open (*instance.controller (), "Brindlewave3", error))
	{
		err << "bw3-host: " << error << "\n";
		return 1;
	}
	out << "bw3-host editor: " << loaded.module->path () << ", close the window to quit\n";

	// Blocks of 10 ms, paced by the clock, with the transport playing.
	const auto blockSize = static_cast<std::int32_t> (setup.sampleRate / 100.0);
	// At 44100 Hz the block is 44100 / 100 = 441 samples.
	AudioBuffers<float> buffers (2, 2, blockSize);
	instance.transport ().setTempo (command.tempo);
	instance.transport ().setPlaying (true);
	// `position` counts every sample fed. Taking it modulo the input's frames repeats the loop
	// without end, and taking the channel modulo the channel count feeds mono input to both sides.
	size_t position = 0;
	const auto start = std::chrono::steady_clock::now ();
	auto next = start;
	// The loop stops when the window asks to close, or, for a positive `seconds`, once that much
	// wall time has passed.
	while (!window->closeRequested ())
	{
		if (command.seconds > 0.0 &&
		    std::chrono::steady_clock::now () - start > std::chrono::duration<double> (command.seconds))
			break;
		for (std::int32_t i = 0; i < blockSize; ++i, ++position)
			for (std::int32_t channel = 0; channel < 2; ++channel)
				buffers.input (channel)[i] =
				    input.channels[static_cast<size_t> (channel) % input.channels.size ()][position % input.frames ()];
		instance.process (buffers, blockSize);
		// The run loop moves forward by the same 10 ms as each block.
		runLoop.advance (10);
		// Deadlines are counted from `start`, not from each wake-up, so sleep errors do not
		// accumulate. After an overrunning block, `sleep_until` returns at once until the pacing
		// catches up.
		next += std::chrono::milliseconds (10);
		std::this_thread::sleep_until (next);
	}
	window->close ();
	return 0;
}

} // namespace bw3host

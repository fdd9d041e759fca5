/*
 * Runs two Recorder takes from the audio thread's block tap: a recording that writes every block's
 * outputs (and inputs when asked) until stopped, and an export that writes exactly one loop
 * length, starting at the loop start the LoopAnchor finds. The main thread starts and stops takes
 * and collects their endings. Before feeding either take, tap updates the anchor from loop-on
 * parameter changes. The threads share only atomics: the export length, a take counter that marks
 * a new export, and an abandon flag raised back.
 */
#include "app/recordings.h"

#include "paramids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bw3live {

using namespace Steinberg::Vst;
using namespace bw3;

Recordings::Recordings (bool withInput, size_t ringFrames)
: withInput_ (withInput)
, recording_ (ringFrames)
, export_ (ringFrames)
{}

bool Recordings::startRecording (const std::string& path, double sampleRate, std::string& error)
{
	Recorder::Take take;
	take.path = path;
	take.sampleRate = static_cast<std::uint32_t> (sampleRate);
	// Four channels put the two inputs after the two outputs, matching the pointer array built in
	// tap.
	take.channels = withInput_ ? 4 : 2;
	return recording_.start (take, error);
}

bool Recordings::stopRecording (std::string& error)
{
	if (!recording_.running ())
	{
		error = "no recording runs";
		return false;
	}
	recording_.stop ();
	return true;
}

bool Recordings::startExport (const std::string& path, double sampleRate, double loopLength, std::string& error)
{
	Recorder::Take take;
	take.path = path;
	take.sampleRate = static_cast<std::uint32_t> (sampleRate);
	// The loop length is in frames, and its rounded value is where the export ends, e.g. 96000.4
	// gives 96000.
	take.frameLimit = static_cast<std::uint64_t> (std::llround (loopLength));
	if (export_.running ())
	{
		error = "an export to " + export_.path () + " runs";
		return false;
	}
	exportLength_.store (loopLength);
	// Bumped before the take starts, so the audio thread sees a new take and resets exportLeft_ to
	// wait for the next loop start.
	exportTakes_.fetch_add (1);
	return export_.start (take, error);
}

void Recordings::stopAll ()
{
	recording_.stop ();
	export_.stop ();
}

void Recordings::takeEndings (const std::function<void (const char*, const Recorder::Ending&)>& report)
{
	if (const auto ending = recording_.takeEnding ())
		report ("record", *ending);
	// The audio thread only raises this flag; the stop itself happens here on the main thread,
	// before the ending is taken.
	if (exportAbandoned_.exchange (false))
		export_.stop ();
	if (auto ending = export_.takeEnding ())
	{
		// A loop that stopped before it started again leaves nothing to take into a DAW.
		if (ending->frames == 0 && ending->error.empty ())
		{
			ending->error = "the loop stopped before its next start; nothing was written";
			std::remove (ending->path.c_str ());
		}
		report ("export", *ending);
	}
}

void Recordings::tap (const Block& block, const ProcessContext& context, bw3host::ParameterChanges& applied)
{
	std::uint8_t switched = 0;
	std::uint8_t on = 0;
	applied.forEachLastValue ([&] (ParamID id, ParamValue value) {
		// Loop-on parameters are consecutive ids from kLoopOn: id kLoopOn + 2 sets bit 2 (value 4)
		// in switched, and in on only when its value is at least 0.5.
		if (id >= kLoopOn && id < kLoopOn + LoopAnchor::kSlots)
		{
			const auto bit = static_cast<std::uint8_t> (1u << (id - kLoopOn));
			switched |= bit;
			on = static_cast<std::uint8_t> (value >= 0.5 ? on | bit : on);
		}
	});
	anchor_.period (context, block.frames, switched, on);

	if (recording_.accepting ())
	{
		const float* channels[] = {block.outputs[0], block.outputs[1], block.inputs[0], block.inputs[1]};
		recording_.write (channels, 0, block.frames);
	}
	if (export_.accepting ())
		tapExport (block.outputs, block.frames);
}

void Recordings::tapExport (const float* const* outputs, std::int32_t frames)
{
	const std::uint32_t take = exportTakes_.load ();
	if (take != exportTakeSeen_)
	{
		exportTakeSeen_ = take;
		// -1 makes this block search for the loop start again.
		exportLeft_ = -1;
	}
	std::int32_t offset = 0;
	if (exportLeft_ < 0)
	{
		const double length = exportLength_.load ();
		const std::int64_t start = anchor_.nextStart (anchor_.periodStart (), length);
		if (start < 0)
			exportAbandoned_.store (true);
		// A start beyond this block waits for a later block; a negative start means none will
		// come, which ends the export.
		if (start < 0 || start >= anchor_.periodStart () + frames)
			return;
		// Example: period start 1000, loop start 1200 and a 512-frame block, so writing begins 200
		// frames into the block.
		offset = static_cast<std::int32_t> (start - anchor_.periodStart ());
		exportLeft_ = std::llround (length);
	}
	// Only the frames left in the loop go out; once exportLeft_ reaches zero, count is zero and
	// nothing more is written.
	const auto count = static_cast<std::int32_t> (std::min<std::int64_t> (exportLeft_, frames - offset));
	if (count > 0)
		export_.write (outputs, offset, count);
	exportLeft_ -= count;
}

} // namespace bw3live

// The recorder's writer thread and file, and the loop grid, without a JACK server: this thread
// plays the audio thread.

#include "app/loopanchor.h"
#include "app/recorder.h"
#include "app/wavfilewriter.h"

#include "host/wav.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

using namespace std::chrono_literals;
using bw3live::LoopAnchor;
using bw3live::Recorder;
using Steinberg::Vst::ProcessContext;

std::string temporaryPath (const std::string& name)
{
	// The pid in the name keeps concurrent test processes from sharing a file in the common
	// temporary folder.
	return ::testing::TempDir () + std::to_string (::getpid ()) + "_" + name;
}

Recorder::Ending waitForEnding (Recorder& recorder)
{
	// Polls takeEnding up to 1000 times at 5 ms, about five seconds, then records a failure and
	// returns a default Ending so the test can go on.
	for (int i = 0; i < 1000; ++i)
	{
		if (const auto ending = recorder.takeEnding ())
			return *ending;
		std::this_thread::sleep_for (5ms);
	}
	ADD_FAILURE () << "the take did not end";
	return {};
}

// Plays `frames` of a counter (frame n carries n + 1 on the left, −(n + 1) on the right) in periods of 64.
void play (Recorder& recorder, std::int32_t frames, std::int32_t first = 0)
{
	constexpr std::int32_t kPeriod = 64;
	std::vector<float> left (kPeriod);
	std::vector<float> right (kPeriod);
	for (std::int32_t at = 0; at < frames; at += kPeriod)
	{
		for (std::int32_t i = 0; i < kPeriod; ++i)
		{
			// Counting from 1 means no frame holds zero, so a silent frame written by mistake
			// cannot pass for the first one; the min below shortens the last period when frames is
			// not a multiple of 64.
			left[static_cast<size_t> (i)] = static_cast<float> (first + at + i + 1);
			right[static_cast<size_t> (i)] = -left[static_cast<size_t> (i)];
		}
		const float* channels[] = {left.data (), right.data ()};
		recorder.write (channels, 0, std::min (kPeriod, frames - at));
	}
}

TEST (Recorder, WritesEveryFrameItWasGivenUntilItIsStopped)
{
	const std::string path = temporaryPath ("take.wav");
	std::remove (path.c_str ());
	Recorder recorder;
	std::string error;
	// A frame limit of 0 lets the take run until stop, as this test shows: all 48000 frames
	// arrive.
	ASSERT_TRUE (recorder.start ({path, 48000, 2, 0}, error)) << error;
	ASSERT_TRUE (recorder.accepting ());
	play (recorder, 48000);
	recorder.stop ();
	const Recorder::Ending ending = waitForEnding (recorder);
	EXPECT_EQ (ending.error, "");
	EXPECT_EQ (ending.frames, 48000u);
	EXPECT_EQ (ending.dropped, 0u);
	bw3host::Audio audio;
	ASSERT_TRUE (bw3host::readWav (path, audio, error)) << error;
	EXPECT_EQ (audio.sampleRate, 48000u);
	ASSERT_EQ (audio.frames (), 48000u);
	// Stepping by 997 puts the checks at changing positions inside the 64-frame periods; frame i
	// must hold i + 1 and −(i + 1).
	for (size_t i = 0; i < audio.frames (); i += 997)
	{
		EXPECT_EQ (audio.channels[0][i], static_cast<float> (i + 1));
		EXPECT_EQ (audio.channels[1][i], -static_cast<float> (i + 1));
	}

	// An existing file is never overwritten.
	EXPECT_FALSE (recorder.start ({path, 48000, 2, 0}, error));
	EXPECT_NE (error.find ("exists already"), std::string::npos) << error;
}

TEST (Recorder, AFullRingDropsAndCountsWhatDoesNotFit)
{
	const std::string path = temporaryPath ("dropped.wav");
	std::remove (path.c_str ());
	// A ring of 1024 frames and one write of 4096 made before the writer can drain it: exactly
	// 1024 fit and 3072 are counted as dropped.
	Recorder recorder (1024);
	std::string error;
	ASSERT_TRUE (recorder.start ({path, 48000, 2, 0}, error)) << error;
	std::vector<float> left (4096, 1.f);
	std::vector<float> right (4096, -1.f);
	const float* channels[] = {left.data (), right.data ()};
	recorder.write (channels, 0, 4096); // faster than any writer: one call
	recorder.stop ();
	const Recorder::Ending ending = waitForEnding (recorder);
	EXPECT_EQ (ending.frames, 1024u);
	EXPECT_EQ (ending.dropped, 4096u - 1024u);
}

TEST (Recorder, AFrameLimitEndsTheTakeByItself)
{
	const std::string path = temporaryPath ("limited.wav");
	std::remove (path.c_str ());
	Recorder recorder;
	std::string error;
	ASSERT_TRUE (recorder.start ({path, 44100, 2, 1000}, error)) << error;
	play (recorder, 1000);
	// No stop call: the limit of 1000 frames alone has to end the take and stop the recorder.
	const Recorder::Ending ending = waitForEnding (recorder);
	EXPECT_EQ (ending.frames, 1000u);
	EXPECT_FALSE (recorder.running ());
}

// A file size limit stands for a full disk: writes beyond it fail (EFBIG) as they would with ENOSPC.
class FileSizeLimit
{
public:
	explicit FileSizeLimit (rlim_t bytes)
	{
		::getrlimit (RLIMIT_FSIZE, &saved_);
		// Ignoring SIGXFSZ turns a write past the limit into an EFBIG error instead of killing the
		// test process; the destructor puts back both the limit and the handler.
		previous_ = std::signal (SIGXFSZ, SIG_IGN);
		rlimit limit = saved_;
		limit.rlim_cur = bytes;
		::setrlimit (RLIMIT_FSIZE, &limit);
	}
	~FileSizeLimit ()
	{
		::setrlimit (RLIMIT_FSIZE, &saved_);
		std::signal (SIGXFSZ, previous_);
	}

private:
	rlimit saved_ {};
	void (*previous_) (int) = nullptr;
};

TEST (Recorder, AFullDiskEndsTheTakeWithAReasonAndACompleteHeader)
{
	const std::string path = temporaryPath ("full.wav");
	std::remove (path.c_str ());
	// After the 44-byte header 65498 bytes fit; at 8 bytes a frame (two float channels) that is
	// 8187 whole frames, 65496 bytes, with 2 bytes over that must not be kept.
	constexpr rlim_t kLimit = 65536 + 6; // not a whole frame after the 44-byte header
	Recorder::Ending ending;
	{
		// The block lifts the size limit and destroys the recorder before the file is read back.
		FileSizeLimit limit (kLimit);
		Recorder recorder;
		std::string error;
		ASSERT_TRUE (recorder.start ({path, 48000, 2, 0}, error)) << error;
		play (recorder, 48000);
		ending = waitForEnding (recorder);
	}
	EXPECT_NE (ending.error, "");
	EXPECT_EQ (ending.frames, (kLimit - 44) / 8);
	bw3host::Audio audio;
	std::string error;
	ASSERT_TRUE (bw3host::readWav (path, audio, error)) << error;
	ASSERT_EQ (audio.frames (), ending.frames) << "the header states what the file holds";
	// The counter makes the last sample equal the frame count, so this proves no frame went
	// missing before the cut.
	EXPECT_EQ (audio.channels[0].back (), static_cast<float> (ending.frames));
	std::FILE* file = std::fopen (path.c_str (), "rb");
	ASSERT_TRUE (file);
	std::fseek (file, 0, SEEK_END);
	EXPECT_EQ (std::ftell (file), static_cast<long> (44 + ending.frames * 8)) << "no cut frame is left";
	std::fclose (file);
}

ProcessContext context (bool playing, double beats, std::int64_t samples)
{
	ProcessContext result {};
	// At 120 BPM and 48000 Hz a beat is 24000 samples, the kBeatSamples of the loop-anchor test.
	result.state = ProcessContext::kTempoValid | (playing ? ProcessContext::kPlaying : 0);
	result.sampleRate = 48000;
	result.tempo = 120;
	result.projectTimeMusic = beats;
	result.projectTimeSamples = samples;
	return result;
}

TEST (LoopAnchor, FollowsWhereTheLooperStartsItsLoops)
{
	constexpr std::int64_t kBeatSamples = 24000;
	constexpr std::int32_t kPeriod = 1024;
	struct Case
	{
		const char* name;
		std::uint8_t onAtStart; // slots on before the transport starts
		std::int64_t switchAt;  // period start at which slot 1 goes on (−1: never)
		std::int64_t jumpTo;    // a relocation after the switch (−1: none)
		double length;          // loop length asked about
		std::int64_t from;      // asked from
		std::int64_t expected;
	};
	// Worked cases: slot 1 goes on at 30720 samples, beat 1.28, so the loop starts at beat 2,
	// 48000; a 96000-sample bar loop asked from 61440 comes round at 48000 + 96000 = 144000; after
	// the jump to 102400, a bar loop asked from 107520 starts at the next multiple of 96000 from
	// the song's start, 192000.
	const std::vector<Case> cases = {
	    {"none on", 0, -1, -1, 24000, 50000, -1},
	    {"captured at the next beat", 0, 30 * kPeriod, -1, 24000, 30 * kPeriod, 2 * kBeatSamples},
	    {"a bar loop wraps a bar after its capture beat", 0, 30 * kPeriod, -1, 96000, 60 * kPeriod,
	     2 * kBeatSamples + 96000},
	    {"on at the start: from the start position", 1, -1, -1, 96000, 10 * kPeriod, 96000},
	    {"a relocation puts the loop on the song's grid", 0, 30 * kPeriod, 100 * kPeriod, 96000, 105 * kPeriod,
	     2 * 96000},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		LoopAnchor anchor;
		anchor.setSlotsOn (c.onAtStart);
		// One stopped period first, so slots that are on before the transport starts are seen at
		// position 0.
		anchor.period (context (false, 0, 0), kPeriod, 0, 0);
		std::int64_t position = 0;
		// Advances a period at a time until the period that holds `from`; when a jump is set, the
		// position is replaced once, ten periods after the switch.
		for (int period = 0; position <= c.from; ++period)
		{
			if (c.jumpTo >= 0 && position == c.switchAt + 10 * kPeriod)
				position = c.jumpTo;
			const std::uint8_t switched = position == c.switchAt ? 1 : 0;
			anchor.period (context (true, static_cast<double> (position) / kBeatSamples, position), kPeriod, switched,
			               switched);
			if (position + kPeriod > c.from)
				break;
			position += kPeriod;
		}
		EXPECT_EQ (anchor.nextStart (c.from, c.length), c.expected);
	}
}

TEST (LoopAnchor, LoopLengthsFollowTheSizeListAndTheTempo)
{
	EXPECT_DOUBLE_EQ (bw3live::loopLength (0.0, 120, 48000), 96000);
	// At 120 BPM and 48000 Hz a bar is 96000 samples and a beat 24000. At 240 BPM the 750 samples
	// of the line above would halve to 375, below the 480 samples of 10 ms, and are doubled back
	// to 750.
	EXPECT_DOUBLE_EQ (bw3live::loopLength (3.0 / 11.0, 120, 48000), 24000);
	EXPECT_DOUBLE_EQ (bw3live::loopLength (4.0 / 11.0, 120, 48000), 16000);
	EXPECT_DOUBLE_EQ (bw3live::loopLength (1.0, 120, 48000), 750);
	// Shorter than the 10 ms crossfade: doubled, as the looper does.
	EXPECT_DOUBLE_EQ (bw3live::loopLength (1.0, 240, 48000), 750);
}

} // namespace

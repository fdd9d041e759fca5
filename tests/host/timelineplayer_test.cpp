/*
 * Drives TimelinePlayer against a recording target to check where timeline events land. Transport
 * events such as play, tempo and jump go in before the block that starts at their sample.
 * Parameter changes go in at their exact frame, with beats turned into samples at the tempo in
 * force. A second test checks that the run loop moves in 10 ms ticks in step with the audio
 * played, at any sample rate.
 */
#include "host/timelineplayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bw3host {
namespace {

// Records what the player asks for; tempo events change the beat length as a transport would.
class RecordingTarget : public TimelineTarget
{
public:
	explicit RecordingTarget (double sampleRate)
	: sampleRate_ (sampleRate)
	{}

	// At 48 kHz and the starting 120 bpm this is 24000 samples a beat; after the tempo 60 event it
	// is 48000, which is how the jump at beat 3 lands on frame 96000.
	double samplesPerBeat () const override { return 60.0 * sampleRate_ / tempo_; }
	void apply (const TimelineEvent& event) override
	{
		if (event.kind == TimelineEvent::Kind::kTempo)
			tempo_ = event.first;
		// nextFrame_ is the first frame of the next process call, so the log shows which block the
		// event came before.
		log.push_back (describe (event) + " before frame " + std::to_string (nextFrame_));
	}
	void applyParameter (const TimelineEvent& event, std::int32_t offset) override
	{
		// The offset counts from the start of the block about to be processed; beat 1.5 gives 1.5
		// × 24000 = 36000.
		log.push_back (describe (event) + " at frame " + std::to_string (nextFrame_ + static_cast<size_t> (offset)));
	}
	bool process (size_t first, std::int32_t frames, std::string&) override
	{
		// Fails if the player skips or repeats frames between blocks.
		EXPECT_EQ (first, nextFrame_);
		nextFrame_ = first + static_cast<size_t> (frames);
		return true;
	}

	std::vector<std::string> log;

private:
	double sampleRate_;
	double tempo_ = 120.0;
	size_t nextFrame_ = 0;
};

Timeline timelineOf (const std::string& text)
{
	Timeline timeline;
	std::vector<std::string> errors;
	EXPECT_TRUE (parseTimeline (text, timeline, errors));
	return timeline;
}

TEST (HostTimelinePlayer, TransportAtBlockStartsParametersAtTheirSampleBeatsAtTheTempoInForce)
{
	// 48 kHz at 120 bpm: 24000 samples a beat; blocks of 1000.
	const Timeline timeline = timelineOf ("0 play\n1.5 param 3 0.5\n2 tempo 60\n3 jump 0\n");
	RunLoop runLoop;
	TimelinePlayer player (timeline, runLoop);
	RecordingTarget target (48000.0);
	std::string error;
	ASSERT_TRUE (player.play (target, 200000, 1000, 48000.0, error)) << error;
	const std::vector<std::string> expected = {
	    "beat 0: play before frame 0",
	    "beat 1.5: parameter 3 = 0.5 at frame 36000",
	    "beat 2: tempo 60 bpm before frame 48000",
	    // One beat at 60 bpm after beat 2: 48000 samples later.
	    "beat 3: jump to beat 0 before frame 96000",
	};
	EXPECT_EQ (target.log, expected);
	EXPECT_EQ (player.blocks (), 200);
	EXPECT_EQ (player.appliedEvents ().size (), 4u);
}

TEST (HostTimelinePlayer, TheRunLoopMovesTenMillisecondsPerTenMillisecondsOfAudioAtAnyRate)
{
	struct Case
	{
		double rate;
		size_t frames;
		std::int32_t block;
		std::int64_t ticks;
	};
	// Below 100 Hz a tick is more than a frame long; at 1 Hz each frame is 100 ticks.
	const Case cases[] = {{48000.0, 48000, 64, 100}, {50.0, 150, 64, 300}, {1.0, 3, 1, 300}, {99.0, 99, 7, 100}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.rate);
		RunLoop runLoop;
		const Timeline timeline;
		TimelinePlayer player (timeline, runLoop);
		RecordingTarget target (c.rate);
		std::string error;
		ASSERT_TRUE (player.play (target, c.frames, c.block, c.rate, error)) << error;
		EXPECT_EQ (player.runLoopTicks (), c.ticks);
		EXPECT_EQ (runLoop.nowMilliseconds (), static_cast<std::uint64_t> (c.ticks) * 10);
	}
}

} // namespace
} // namespace bw3host

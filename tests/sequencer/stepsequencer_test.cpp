/*
 * Checks StepSequencer, which owns four StepTracks and drives them together. The tests cover three
 * things: clear, which resets step values, activity, emptiness and queued entries but keeps speed
 * and position; process and processAll, which advance the tracks and fill each track's list of
 * step entries (step index, sample offset, value); and updateTempo, which sets every track's
 * timing. Most tests replay the same changes and block sizes on lone StepTracks and assert exact
 * equality of positions and entries. So any shared or batched path must produce the very same
 * doubles as a single track.
 */
#include "sequencer/stepsequencer.h"

#include <gtest/gtest.h>

#include <array>

using namespace bw3;

namespace {

// Loop length, dry/wet, effect parameter, pitch: the defaults of the targets.
constexpr std::array<double, StepSequencer::trackCount> kTrackDefaults {0.0, 1.0, 0.5, 0.5};

// Every step starts at its track's default from kTrackDefaults; the tests of clear and of entry
// values rely on this.
StepSequencer makeProcessorSequencer ()
{
	StepSequencer sequencer;
	for (int t = 0; t < StepSequencer::trackCount; ++t)
		sequencer.getStepTrack (t)->setAllDefaultValue (kTrackDefaults[t], true);
	return sequencer;
}

// The processor sets the speed of each track on its own; the tests set all four alike.
void setSpeed (StepSequencer& sequencer, double speed)
{
	for (int t = 0; t < StepSequencer::trackCount; ++t)
		sequencer.getStepTrack (t)->setSpeed (speed);
}

TEST (StepSequencer, ClearRestoresEachTrackToItsDefaultsButKeepsSpeedAndPosition)
{
	StepSequencer sequencer = makeProcessorSequencer ();
	setSpeed (sequencer, 0.5);
	sequencer.play (1.0);
	for (int t = 0; t < StepSequencer::trackCount; ++t)
	{
		StepTrack& track = *sequencer.getStepTrack (t);
		for (int s = 0; s < StepTrack::stepCount; ++s)
			track.setStepValue (s, 0.123 * (s % 3));
		track.setActive (true);
		track.setEmpty (false);
	}
	// Moves the position off the play point and queues entries, so clear has entries to drop and a
	// position to keep.
	sequencer.process (64);
	const double position = sequencer.getStepTrack (0)->getPosition ();

	sequencer.clear ();

	for (int t = 0; t < StepSequencer::trackCount; ++t)
	{
		const StepTrack& track = *sequencer.getStepTrack (t);
		for (int s = 0; s < StepTrack::stepCount; ++s)
			EXPECT_EQ (track.getStep (s)->value, kTrackDefaults[t]) << "track " << t << " step " << s;
		EXPECT_FALSE (track.isActive ()) << "track " << t;
		EXPECT_TRUE (track.isEmpty ()) << "track " << t;
		EXPECT_EQ (track.getFifoCount (), 0) << "track " << t;
		EXPECT_EQ (track.getSpeed (), 0.5) << "track " << t;
		EXPECT_EQ (track.getPosition (), position) << "track " << t;
	}
}

TEST (StepSequencer, DrivesAllTracksTogether)
{
	StepSequencer sequencer = makeProcessorSequencer ();
	sequencer.updateTempo (70.0, 48000.0); // 41142.86 samples per beat
	setSpeed (sequencer, 0.5);             // a step every 20571.43 samples
	sequencer.play (2.0);                  // position 1.0: step 4
	// 20600 samples cover the step at the play point (offset 0) and the next one at 20571.43, but
	// not the one after it at 41142.86.
	sequencer.process (20600);

	for (int t = 0; t < StepSequencer::trackCount; ++t)
	{
		const StepTrack& track = *sequencer.getStepTrack (t);
		ASSERT_EQ (track.getFifoCount (), 2) << "track " << t;
		const StepFifoEntry* entries = sequencer.getTrackFifoStep (t);
		// getTrackFifoStep hands out the track's own list, not a separate one.
		ASSERT_EQ (entries, track.getFifoStep ());
		EXPECT_EQ (entries[0].stepIndex, 4);
		EXPECT_EQ (entries[0].sampleOffset, 0);
		EXPECT_EQ (entries[0].value, kTrackDefaults[t]);
		EXPECT_EQ (entries[1].stepIndex, 5);
		// The step boundary at 20571.43 lands on the first whole sample at or after it, 20572.
		EXPECT_EQ (entries[1].sampleOffset, 20572);
	}
}

TEST (StepSequencer, EachTrackRunsAsItWouldAlone)
{
	// Tracks sharing their timing share the work of quiet blocks; one at another speed, a jump and
	// a tempo change must not bend any of them. Each block is compared with four lone tracks.
	StepSequencer sequencer;
	std::array<StepTrack, StepSequencer::trackCount> alone;
	// Applies one change to the sequencer's track t and to lone track t, so both share the same
	// history.
	const auto both = [&] (auto&& change) {
		for (int t = 0; t < StepSequencer::trackCount; ++t)
		{
			change (*sequencer.getStepTrack (t), t);
			change (alone[t], t);
		}
	};
	// Values differ for every track and step, so an entry taken from the wrong track or step fails
	// the value check.
	both ([] (StepTrack& track, int t) {
		track.setSamplesPerBeat (22050.0);
		for (int s = 0; s < StepTrack::stepCount; ++s)
			track.setStepValue (s, 0.01 * (16 * t + s));
	});
	// The sizes 7 and 1 put block edges at uneven spots around step boundaries; the five sizes
	// repeat in turn.
	const int blockSizes[] = {32, 512, 7, 1024, 1};
	for (int block = 0; block < 3000; ++block)
	{
		if (block == 700)
			both ([] (StepTrack& track, int t) {
				// Only track 2 changes speed, so it leaves the timing it shared with the other
				// three tracks.
				if (t == 2)
					track.setSpeed (0.5);
			});
		if (block == 1400)
			both ([] (StepTrack& track, int) { track.play (2.75); });
		if (block == 2100)
			both ([] (StepTrack& track, int) { track.setSamplesPerBeat (44100.0 * 60 / 137); });
		const int count = blockSizes[block % 5];
		sequencer.process (count);
		for (int t = 0; t < StepSequencer::trackCount; ++t)
		{
			alone[t].process (count);
			const StepTrack& track = *sequencer.getStepTrack (t);
			// Exact equality: positions are doubles built by repeated additions, and any other
			// grouping of those additions could differ in the last bits.
			ASSERT_EQ (track.getPosition (), alone[t].getPosition ()) << "block " << block << ", track " << t;
			ASSERT_EQ (track.getCurrentStep (), alone[t].getCurrentStep ());
			ASSERT_EQ (track.hasTick (), alone[t].hasTick ());
			ASSERT_EQ (track.getFifoCount (), alone[t].getFifoCount ());
			for (int e = 0; e < track.getFifoCount (); ++e)
			{
				ASSERT_EQ (track.getFifoStep ()[e].stepIndex, alone[t].getFifoStep ()[e].stepIndex);
				ASSERT_EQ (track.getFifoStep ()[e].sampleOffset, alone[t].getFifoStep ()[e].sampleOffset);
				ASSERT_EQ (track.getFifoStep ()[e].value, alone[t].getFifoStep ()[e].value);
			}
		}
	}
}

TEST (StepSequencer, SequencersProcessedTogetherRunAsTheirTracksWouldAlone)
{
	// Sequencers whose first tracks run in step share the first one's block; leads that part (a
	// speed changed, and back), a jump, a tempo change and a block that overflows the lists must not
	// bend any track.
	constexpr int kSequencers = 3;
	StepSequencer sequencers[kSequencers];
	std::array<std::array<StepTrack, StepSequencer::trackCount>, kSequencers> alone;
	const auto all = [&] (auto&& change) {
		for (int q = 0; q < kSequencers; ++q)
		{
			for (int t = 0; t < StepSequencer::trackCount; ++t)
			{
				change (*sequencers[q].getStepTrack (t), q, t);
				change (alone[q][t], q, t);
			}
		}
	};
	all ([] (StepTrack& track, int q, int t) {
		track.setSamplesPerBeat (22050.0);
		for (int s = 0; s < StepTrack::stepCount; ++s)
			track.setStepValue (s, 0.001 * (64 * q + 16 * t + s));
	});
	// Builds a change that sets the speed of one sequencer's first track only. At 0.5 or 2.0 that
	// track leaves the timing of the other first tracks; at 1.0 it rejoins it.
	const auto lead = [] (int sequencer, double speed) {
		return [sequencer, speed] (StepTrack& track, int q, int t) {
			if (q == sequencer && t == 0)
				track.setSpeed (speed);
		};
	};
	const int blockSizes[] = {32, 512, 7, 1024, 1};
	for (int block = 0; block < 3000; ++block)
	{
		if (block == 500)
			all (lead (1, 0.5));
		if (block == 900)
			all (lead (1, 1.0));
		if (block == 1400)
			all ([] (StepTrack& track, int, int) { track.play (2.75); });
		if (block == 1800)
			all (lead (0, 2.0));
		if (block == 2100)
			all ([] (StepTrack& track, int, int) { track.setSamplesPerBeat (44100.0 * 60 / 137); });
		if (block == 2500)
			all ([] (StepTrack& track, int, int) { track.setSpeed (4.0); });
		// Block 2600 is far longer than the others and runs at speed 4.0, so the lists overflow;
		// hasFifoOverflow must then match the lone tracks as well.
		const int count = block == 2600 ? 400000 : blockSizes[block % 5];
		StepSequencer::processAll (sequencers, count);
		for (int q = 0; q < kSequencers; ++q)
		{
			for (int t = 0; t < StepSequencer::trackCount; ++t)
			{
				StepTrack& single = alone[q][t];
				single.process (count);
				const StepTrack& track = *sequencers[q].getStepTrack (t);
				const auto where = testing::Message () << "block " << block << ", sequencer " << q << ", track " << t;
				ASSERT_EQ (track.getPosition (), single.getPosition ()) << where;
				ASSERT_EQ (track.getCurrentStep (), single.getCurrentStep ()) << where;
				ASSERT_EQ (track.hasTick (), single.hasTick ()) << where;
				ASSERT_EQ (track.hasFifoOverflow (), single.hasFifoOverflow ()) << where;
				ASSERT_EQ (track.getFifoCount (), single.getFifoCount ()) << where;
				for (int e = 0; e < track.getFifoCount (); ++e)
				{
					ASSERT_EQ (track.getFifoStep ()[e].stepIndex, single.getFifoStep ()[e].stepIndex) << where;
					ASSERT_EQ (track.getFifoStep ()[e].sampleOffset, single.getFifoStep ()[e].sampleOffset) << where;
					ASSERT_EQ (track.getFifoStep ()[e].value, single.getFifoStep ()[e].value) << where;
				}
			}
		}
		if (block == 2600)
		{
			// Confirms the long block really overflowed, so the overflow comparison above tested
			// something.
			ASSERT_TRUE (sequencers[0].getStepTrack (0)->hasFifoOverflow ());
		}
	}
}

TEST (StepSequencer, TempoWithoutRateOrBeatKeepsPreviousTiming)
{
	StepSequencer sequencer;
	sequencer.updateTempo (70.0, 48000.0); // a step every 10285.71 samples
	// A zero tempo and then a zero rate are both ignored; had either been taken, the second entry
	// would not land at 10286.
	sequencer.updateTempo (0.0, 48000.0);
	sequencer.updateTempo (120.0, 0.0);
	sequencer.play (0.0);
	sequencer.process (10300);
	const StepTrack& track = *sequencer.getStepTrack (3);
	ASSERT_EQ (track.getFifoCount (), 2);
	EXPECT_EQ (track.getFifoStep ()[1].sampleOffset, 10286);
}

TEST (StepSequencer, OutOfRangeTrackIndexesYieldNull)
{
	StepSequencer sequencer;
	// 4 is one past the last of the four tracks; -1 and 100 lie further outside.
	for (const int i : {-1, 4, 100})
	{
		EXPECT_EQ (sequencer.getStepTrack (i), nullptr) << i;
		EXPECT_EQ (sequencer.getTrackFifoStep (i), nullptr) << i;
	}
	EXPECT_NE (sequencer.getStepTrack (3), nullptr);
}

} // namespace

// The processor state through the built bundle: layout, round trip, older versions, refusals,
// truncated streams, and restores while blocks are processed.

#include "state_fixture.h"

#include "paramids.h"

#include <gmock/gmock.h>

namespace bw3test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
namespace Off = StateOffsets;

// Fresh step value for tracks 0 to 3, the same in every sequencer.
constexpr double kTrackDefaults[] = {0.0, 1.0, 0.5, 0.5};

// A complete stream of the given version with every field distinct from a new processor's.
Bytes editedStream (std::uint64_t version)
{
	// Layout: u64 version (8 bytes), then 4 slots of 9 floats (144 bytes), which reaches offset
	// 152. Then 4 sequencers of an int32 count plus 4 tracks of 140 bytes (two int16, one double,
	// 16 step doubles), 564 bytes each, which reaches 2408. Six floats reach 2432, bypass int16
	// reaches 2434, and two doubles reach 2450.
	StreamBuilder stream;
	stream.add<std::uint64_t> (version);
	for (int slot = 0; slot < 4; ++slot)
	{
		// Even slots are switched on and odd slots off.
		const float on = slot % 2 == 0 ? 1.f : 0.f;
		const float fields[] = {on, 3.f / 11.f, 0.75f, 1.f, 1.f, 5.f / 6.f, 0.25f, 0.125f, 0.f};
		for (float field : fields)
			stream.add (field);
	}
	for (int s = 0; s < 4; ++s)
	{
		stream.add<std::int32_t> (4);
		for (int t = 0; t < 4; ++t)
		{
			// Only track 1 has both flags set, and it has the double 0.5 instead of 1.0.
			stream.addBool (t == 1).addBool (t == 1).add (t == 1 ? 0.5 : 1.0);
			for (int step = 0; step < 16; ++step)
				stream.add ((s * 64 + t * 16 + step) / 256.0);
		}
	}
	for (float selection : {2.f / 3.f, 1.f / 3.f, 0.f, 1.f / 3.f, 1.f, 2.f / 3.f})
		stream.add (selection);
	stream.addBool (true);
	if (version >= 2)
		stream.add (1.0).add (0.0);
	return stream.bytes;
}

using StateTest = PluginFixture;

TEST_F (StateTest, FreshStateHasTheDocumentedLayout)
{
	const Bytes bytes = state ();
	// A fresh state is always written as version 3, so it is the full 2450 bytes.
	ASSERT_EQ (bytes.size (), Off::kSize);
	EXPECT_EQ (valueAt<std::uint64_t> (bytes, 0), 3u);
	const float slot0[] = {0.f, 0.f, 0.5f, 0.f, 0.f, 0.f, 1.f, 0.5f, 1.f};
	for (int field = 0; field < 9; ++field)
		EXPECT_EQ (valueAt<float> (bytes, Off::slotField (0, field)), slot0[field]) << "field " << field;
	const float sizes[] = {0.f, 0.25f, 0.4875f, 0.595f};
	for (int slot = 0; slot < 4; ++slot)
	{
		EXPECT_EQ (valueAt<float> (bytes, Off::slotField (slot, 1)), sizes[slot]);
		// Slot n starts with effect n stored as n/6, compared with float tolerance.
		EXPECT_FLOAT_EQ (valueAt<float> (bytes, Off::slotField (slot, 5)), slot / 6.f);
	}
	for (int s = 0; s < 4; ++s)
	{
		// Each sequencer begins with its track count of 4.
		EXPECT_EQ (valueAt<std::int32_t> (bytes, Off::kSequencers + Off::kSequencerSize * s), 4);
		for (int t = 0; t < 4; ++t)
		{
			EXPECT_EQ (valueAt<std::int16_t> (bytes, Off::track (s, t)), 0);
			EXPECT_EQ (valueAt<std::int16_t> (bytes, Off::track (s, t) + 2), 0);
			EXPECT_EQ (valueAt<double> (bytes, Off::track (s, t) + 4), 1.0);
			for (int step = 0; step < 16; ++step)
				EXPECT_EQ (valueAt<double> (bytes, Off::step (s, t, step)), kTrackDefaults[t]);
		}
	}
	// Tab defaults to 1, while bypass, follow and program start at zero.
	EXPECT_EQ (valueAt<float> (bytes, Off::kTabSelect), 1.f);
	EXPECT_EQ (valueAt<std::int16_t> (bytes, Off::kBypass), 0);
	EXPECT_EQ (valueAt<double> (bytes, Off::kSeqFollow), 0.0);
	EXPECT_EQ (valueAt<double> (bytes, Off::kProgram), 0.0);
}

TEST_F (StateTest, WrittenStateRestoresIntoAnotherInstance)
{
	// Restoring and then saving must give back the exact stream, so every field round-trips.
	ASSERT_EQ (setState (editedStream (3)), kResultOk);
	const Bytes written = state ();
	EXPECT_EQ (firstDifference (written, editedStream (3)), -1);

	auto second = createInstance ();
	ASSERT_EQ (setStateOf (*second, written), kResultOk);
	EXPECT_EQ (firstDifference (stateOf (*second), written), -1);
}

TEST_F (StateTest, StateCarriesSettingsMadeByParametersAndNotTheAudio)
{
	startProcessing ();
	// The transport plays over 100 blocks of constant input; the checks show only the
	// parameter-set fields changed, and a second instance reproduces the bytes.
	instance->transport ().setPlaying (true);
	setParam (kLoopOn + 2, 1.0);
	setParam (kLoopPitch + 2, 0.8);
	setParam (kSeqLoopSelect, 1.0);
	setParam (kScopeSpeed, 1.0);
	for (int i = 0; i < 100; ++i)
		processBlock (512, 0.5f);
	const Bytes written = state ();
	ASSERT_EQ (written.size (), Off::kSize);
	EXPECT_EQ (valueAt<float> (written, Off::slotField (2, 0)), 1.f);
	EXPECT_FLOAT_EQ (valueAt<float> (written, Off::slotField (2, 2)), 0.8f);
	EXPECT_EQ (valueAt<float> (written, Off::kSeqLoopSelect), 1.f);
	EXPECT_EQ (valueAt<float> (written, Off::kScopeSpeed), 1.f);

	auto second = createInstance ();
	ASSERT_EQ (setStateOf (*second, written), kResultOk);
	EXPECT_EQ (firstDifference (stateOf (*second), written), -1);
}

TEST_F (StateTest, VersionOneIsAcceptedAndKeepsFollow)
{
	startProcessing ();
	// Follow is set through a processed block first; a version 1 stream ends at 2434 bytes without
	// follow, so the value 1.0 must remain.
	setParam (kSeqFollow, 1.0);
	processBlock (64);
	const Bytes version1 = editedStream (1);
	ASSERT_EQ (version1.size (), 2434u);
	EXPECT_EQ (setState (version1), kResultOk);
	const Bytes after = state ();
	EXPECT_EQ (valueAt<double> (after, Off::kSeqFollow), 1.0);
	EXPECT_EQ (valueAt<float> (after, Off::kSeqLoopSelect), 2.f / 3.f);
}

TEST_F (StateTest, VersionTwoTargetKeepsOnlyTheTrack)
{
	struct Case
	{
		float stored;
		float expected;
	};
	// Version 2 targets keep only the track: 0.5 becomes 1, 6/15 becomes 2/3, and 4/15 becomes 0.
	for (const Case& c : {Case {0.5f, 1.f}, Case {6.f / 15.f, 2.f / 3.f}, Case {4.f / 15.f, 0.f}})
	{
		Bytes version2 = editedStream (2);
		putValue (version2, Off::kSeqParamSelect, c.stored);
		EXPECT_EQ (setState (version2), kResultOk);
		EXPECT_FLOAT_EQ (valueAt<float> (state (), Off::kSeqParamSelect), c.expected) << c.stored;
	}
}

TEST_F (StateTest, UnknownVersionsAreRefusedWithoutChange)
{
	const Bytes before = state ();
	// Zero, 4, and a value whose low 32 bits are 0 but whose upper bits hold 3: the whole 64-bit
	// field must name a known version.
	for (std::uint64_t version : {0ull, 4ull, 0x300000000ull})
	{
		Bytes stream = editedStream (3);
		putValue (stream, 0, version);
		EXPECT_EQ (setState (stream), kResultFalse) << version;
		EXPECT_EQ (state (), before) << version;
	}
	// Empty bytes and null streams are refused for both reading and writing, and the state stays
	// unchanged.
	EXPECT_EQ (setState (Bytes {}), kResultFalse);
	EXPECT_EQ (instance->component ()->setState (nullptr), kResultFalse);
	EXPECT_EQ (instance->component ()->getState (nullptr), kResultFalse);
	EXPECT_EQ (state (), before);
}

TEST_F (StateTest, TruncatedStreamKeepsWhatWasRead)
{
	const Bytes before = state ();
	Bytes stream = editedStream (3);
	// 80 bytes are the 8-byte version plus exactly two 36-byte slots, so slots 0 and 1 come from
	// the stream and slots 2 and 3 keep their old values.
	stream.resize (80);
	EXPECT_EQ (setState (stream), kResultFalse);
	const Bytes after = state ();
	for (int slot = 0; slot < 4; ++slot)
		for (int field = 0; field < 9; ++field)
		{
			const size_t offset = Off::slotField (slot, field);
			const float expected = valueAt<float> (slot < 2 ? stream : before, offset);
			EXPECT_EQ (valueAt<float> (after, offset), expected) << "slot " << slot << " field " << field;
		}
}

TEST_F (StateTest, StreamEndingInsideTheStepsKeepsTheStepsRead)
{
	Bytes stream = editedStream (3);
	// The cut is at 152 + 4 + 140 + 12 + 40 = 348, so track 1 of sequencer 0 keeps its flags, its
	// double and steps 0 to 4, while step 5 stays at the default.
	const size_t cut = Off::step (0, 1, 5);
	stream.resize (cut);
	EXPECT_EQ (setState (stream), kResultFalse);
	const Bytes after = state ();
	EXPECT_EQ (valueAt<std::int16_t> (after, Off::track (0, 1)), 1);
	EXPECT_EQ (valueAt<double> (after, Off::track (0, 1) + 4), 0.5);
	EXPECT_EQ (valueAt<double> (after, Off::step (0, 1, 4)), valueAt<double> (editedStream (3), Off::step (0, 1, 4)));
	EXPECT_EQ (valueAt<double> (after, Off::step (0, 1, 5)), kTrackDefaults[1]);
	// The sequencer was cleared before its tracks were read.
	EXPECT_EQ (valueAt<double> (after, Off::step (0, 2, 0)), kTrackDefaults[2]);
}

TEST_F (StateTest, ValuesNoHostCouldStoreNeverLeaveTheirRange)
{
	Bytes stream = editedStream (3);
	// Dry/wet 7.5 is clamped to 1, step -3.0 to 0, and the track double 0.0 rises to 0.25.
	putValue (stream, Off::slotField (0, 6), 7.5f);
	putValue (stream, Off::step (1, 2, 3), -3.0);
	putValue (stream, Off::track (2, 0) + 4, 0.0);
	EXPECT_EQ (setState (stream), kResultOk);
	Bytes after = state ();
	EXPECT_EQ (valueAt<float> (after, Off::slotField (0, 6)), 1.f);
	EXPECT_EQ (valueAt<double> (after, Off::step (1, 2, 3)), 0.0);
	EXPECT_EQ (valueAt<double> (after, Off::track (2, 0) + 4), 0.25);

	// A value that is not a number ends the restore there.
	putValue (stream, Off::slotField (1, 2), std::numeric_limits<float>::quiet_NaN ());
	// Slot 0 is read before slot 1, so its new 0.25 is applied before the NaN stops the restore;
	// slot 1's pitch keeps the 0.75 from the previous restore.
	putValue (stream, Off::slotField (0, 2), 0.25f);
	EXPECT_EQ (setState (stream), kResultFalse);
	after = state ();
	EXPECT_EQ (valueAt<float> (after, Off::slotField (0, 2)), 0.25f);
	EXPECT_EQ (valueAt<float> (after, Off::slotField (1, 2)), 0.75f);
}

// The host answers a restore by sending the restored values back; that first value must not
// switch the restored automation off, a later manual change must.
TEST_F (StateTest, FirstValueAfterRestoreKeepsTheAutomation)
{
	startProcessing ();
	Bytes stream = editedStream (3);
	// In editedStream, track 1 of every sequencer has its second flag set, so slot 0's automation
	// starts on.
	const int slot = 0;
	ASSERT_EQ (setState (stream), kResultOk);
	ASSERT_EQ (valueAt<std::int16_t> (state (), Off::track (slot, 1) + 2), 1);

	// The restored value sent back changes nothing; the first change only clears the guard.
	for (const double value : {0.25, 0.25, 0.6})
	{
		// 0.25 is the dry/wet that editedStream restores, so the first two sends match it and 0.6
		// is the first real change.
		setParam (kLoopDryWet + slot, value);
		processBlock (64);
		EXPECT_EQ (valueAt<std::int16_t> (state (), Off::track (slot, 1) + 2), 1) << value;
	}

	// A second change after the guard was cleared switches the track's second flag off.
	setParam (kLoopDryWet + slot, 0.7);
	processBlock (64);
	EXPECT_EQ (valueAt<std::int16_t> (state (), Off::track (slot, 1) + 2), 0);
}

TEST_F (StateTest, RestoreWhileProcessingShowsAtOnceAndReachesTheEngine)
{
	startProcessing ();
	instance->transport ().setPlaying (true);
	// One block while playing, so the restore below lands on a running engine.
	processBlock (512);
	const Bytes stream = editedStream (3);
	ASSERT_EQ (setState (stream), kResultOk);
	// Before the audio thread has run a block.
	EXPECT_EQ (firstDifference (state (), stream), -1);
	processBlock (512);
	EXPECT_EQ (firstDifference (state (), stream), -1);

	// Only slot 0's pitch and slot 1's param differ, and the 80-byte cut keeps both, so the
	// refused restore still applies exactly those two.
	Bytes partial = editedStream (3);
	putValue (partial, Off::slotField (0, 2), 0.125f);
	putValue (partial, Off::slotField (1, 7), 0.875f);
	partial.resize (80);
	EXPECT_EQ (setState (partial), kResultFalse);
	Bytes expected = stream;
	putValue (expected, Off::slotField (0, 2), 0.125f);
	putValue (expected, Off::slotField (1, 7), 0.875f);
	EXPECT_EQ (firstDifference (state (), expected), -1);
	processBlock (512);
	EXPECT_EQ (firstDifference (state (), expected), -1);

	// Stopping and deactivating must not drop or revert the restored values.
	instance->setProcessing (false);
	instance->setActive (false);
	EXPECT_EQ (firstDifference (state (), expected), -1);
}

// The main thread's view of restores that wait for the first block, and what the engine holds once
// it has applied them, agree with an instance that applied them at once, also before any block has
// told the engine the tempo: two size changes after a restore switch the LoopSize automation off.
TEST_F (StateTest, RestoresBeforeTheFirstBlockShowWhatTheEngineThenHolds)
{
	Bytes restored = editedStream (3);
	// Turns on both flags of sequencer 0, track 0, so the LoopSize automation is active after the
	// restore.
	putValue<std::int16_t> (restored, Off::track (0, 0), 1);
	putValue<std::int16_t> (restored, Off::track (0, 0) + 2, 1);
	auto sizeOnly = [&restored] (float size) {
		Bytes partial = restored;
		putValue (partial, Off::slotField (0, 1), size);
		// Cut at the sequencers, so the stream holds only the version and slot fields; the restore
		// fails after applying slot 0's new size.
		partial.resize (Off::kSequencers);
		return partial;
	};
	const Bytes streams[] = {restored, sizeOnly (0.5f), sizeOnly (0.25f)};

	// `idle` is never started and applies restores at once; the fixture instance is started but
	// runs no block before the checks.
	auto idle = createInstance ();
	startProcessing ();
	for (const Bytes& stream : streams)
	{
		// Results are ignored because the two partial streams are refused by design.
		setStateOf (*idle, stream);
		setState (stream);
	}
	const Bytes applied = stateOf (*idle);
	// After the two size changes that follow the restore, the idle instance has switched the
	// automation flag off.
	EXPECT_EQ (valueAt<std::int16_t> (applied, Off::track (0, 0) + 2), 0);
	EXPECT_EQ (firstDifference (state (), applied), -1) << "the view before the block";
	processBlock (64);
	EXPECT_EQ (firstDifference (state (), applied), -1) << "the engine after the block";
}

} // namespace
} // namespace bw3test

// Messages between the processor and the controller through the offline host's connection, with
// the run loop's clock stepped by hand: oscilloscope bytes, sequencer records and their triggers,
// and the editor's step, speed, clear and preset messages.

#include "state_fixture.h"

#include "paramids.h"
#include "processor/messagetypes.h"

#include <limits>

namespace bw3test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using bw3host::Direction;

constexpr std::int32_t kTickSamples = 441; // 10 ms at 44.1 kHz

// The oscilloscope byte for a sample pair of `value` on both channels.
std::int8_t scopeByteOf (float value) { return static_cast<std::int8_t> ((value + value) * 0.5f * 127.f); }

class MessagesTest : public PluginFixture
{
protected:
	void SetUp () override
	{
		PluginFixture::SetUp ();
		startProcessing (kTickSamples);
	}

	std::vector<const bw3host::RecordedMessage*> sent (const char* attribute) const
	{
		return instance->messages ().find (Direction::kProcessorToController, MessageIds::kBinaryMessage, attribute);
	}
	// The oscilloscope bytes of each tick since the log was last cleared.
	std::vector<Bytes> scopeTicks () const
	{
		std::vector<Bytes> ticks;
		for (const auto* message : sent (MessageIds::kAudioData))
			ticks.push_back (*message->binary (MessageIds::kAudioData));
		return ticks;
	}
	std::vector<LoopSequencerData> records () const
	{
		std::vector<LoopSequencerData> found;
		for (const auto* message : sent (MessageIds::kUpdateSequencer))
		{
			const Bytes& payload = *message->binary (MessageIds::kUpdateSequencer);
			EXPECT_EQ (payload.size (), sizeof (LoopSequencerData));
			LoopSequencerData record;
			std::memcpy (&record, payload.data (), std::min (payload.size (), sizeof (record)));
			found.push_back (record);
		}
		return found;
	}
	std::vector<std::int32_t> modes () const
	{
		std::vector<std::int32_t> found;
		for (const LoopSequencerData& record : records ())
			found.push_back (record.updateMode);
		return found;
	}

	// One block with the pending parameter changes, then one timer tick; the log keeps that tick only.
	void blockAndTick (float input = 0.f)
	{
		processBlock (kTickSamples, input);
		instance->messages ().clear ();
		runLoop.advance (10);
	}

	static IPtr<bw3host::Message> stepMessage (const char* id, const char* attribute, const StepMessage& payload,
	                                           uint32 size = sizeof (StepMessage))
	{
		auto message = bw3host::Message::create (id);
		message->getAttributes ()->setBinary (attribute, &payload, size);
		return message;
	}
	tresult sendStep (int loop, int track, int step, double value)
	{
		return notifyProcessor (stepMessage (MessageIds::kSetStepValue, MessageIds::kStepValue,
		                                     StepMessage {loop, track, 0, {}, step, value}));
	}
	tresult sendSpeed (int loop, int track, double speed)
	{
		return notifyProcessor (stepMessage (MessageIds::kSetSpeed, MessageIds::kSetSpeedValue,
		                                     StepMessage {loop, track, 0, {}, 0, speed}));
	}
	tresult sendClear (std::int64_t all)
	{
		auto message = bw3host::Message::create (MessageIds::kClear);
		message->getAttributes ()->setInt (MessageIds::kClear, all);
		return notifyProcessor (message);
	}
	// A full refresh is asked for by choosing the shown loop again.
	LoopSequencerData refreshedRecord ()
	{
		setParam (kSeqLoopSelect, 0.0);
		blockAndTick ();
		const auto found = records ();
		EXPECT_FALSE (found.empty ());
		return found.empty () ? LoopSequencerData {} : found.back ();
	}
};

TEST_F (MessagesTest, EveryTickCarriesTheBytesOfTheBlocksSinceTheLastOne)
{
	instance->transport ().setPlaying (true);
	blockAndTick (0.5f);
	auto ticks = scopeTicks ();
	ASSERT_EQ (ticks.size (), 1u);
	EXPECT_EQ (ticks[0], Bytes (kTickSamples, static_cast<std::uint8_t> (scopeByteOf (0.5f))));

	instance->transport ().setPlaying (false);
	processBlock (kTickSamples, 0.5f);
	blockAndTick (0.5f);
	processBlock (kTickSamples, 0.5f);
	instance->messages ().clear ();
	runLoop.advance (20);
	ticks = scopeTicks ();
	ASSERT_EQ (ticks.size (), 2u);
	EXPECT_EQ (ticks[0], Bytes (kTickSamples, 0));
	EXPECT_TRUE (ticks[1].empty ()) << "a tick without blocks still sends, with no bytes";
}

TEST_F (MessagesTest, StalledTimerDropsTheNewestBytes)
{
	instance->transport ().setPlaying (true);
	constexpr int kRingBytes = 16383;
	int processed = 0;
	while (processed < 20000)
	{
		processBlock (kTickSamples, processed + kTickSamples <= kRingBytes ? 0.5f : 1.f);
		processed += kTickSamples;
	}
	instance->messages ().clear ();
	runLoop.advance (10);
	auto ticks = scopeTicks ();
	ASSERT_EQ (ticks.size (), 1u);
	ASSERT_EQ (ticks[0].size (), static_cast<size_t> (kRingBytes));
	const auto oldest = static_cast<std::uint8_t> (scopeByteOf (0.5f));
	EXPECT_EQ (ticks[0].front (), oldest);
	EXPECT_EQ (ticks[0][kRingBytes / kTickSamples * kTickSamples - 1], oldest);
	EXPECT_EQ (ticks[0].back (), static_cast<std::uint8_t> (scopeByteOf (1.f)));

	blockAndTick (1.f);
	ticks = scopeTicks ();
	ASSERT_EQ (ticks.size (), 1u);
	EXPECT_EQ (ticks[0], Bytes (kTickSamples, static_cast<std::uint8_t> (scopeByteOf (1.f))));
}

TEST_F (MessagesTest, SwitchingASlotOnWithFollowSendsRefreshAndFollowOnOneTick)
{
	setParam (kSeqFollow, 1.0);
	blockAndTick ();
	setParam (kLoopOn + 2, 1.0);
	blockAndTick ();
	const auto sentRecords = sent (MessageIds::kUpdateSequencer);
	ASSERT_EQ (modes (), (std::vector<std::int32_t> {LoopSequencerData::kFullRefresh, LoopSequencerData::kFollow}));
	EXPECT_EQ (sentRecords[0]->sentAtMilliseconds, sentRecords[1]->sentAtMilliseconds);
	const LoopSequencerData follow = records ()[1];
	EXPECT_EQ (follow.playingLoop, 2);
	EXPECT_EQ (follow.anyLoopOn, 1);
}

TEST_F (MessagesTest, FollowRequestWaitsWhileFollowIsOff)
{
	setParam (kLoopOn + 1, 1.0);
	blockAndTick ();
	EXPECT_EQ (modes (), (std::vector<std::int32_t> {LoopSequencerData::kFullRefresh}));
	instance->messages ().clear ();
	runLoop.advance (30);
	EXPECT_TRUE (modes ().empty ());

	setParam (kSeqFollow, 1.0);
	blockAndTick ();
	EXPECT_EQ (modes (), (std::vector<std::int32_t> {LoopSequencerData::kFollow}));
	instance->messages ().clear ();
	runLoop.advance (30);
	EXPECT_TRUE (modes ().empty ());
}

TEST_F (MessagesTest, StepValueReachesTheNextRecordAtItsDocumentedOffset)
{
	EXPECT_EQ (sendStep (1, 2, 15, 0.8), kResultOk);
	blockAndTick ();
	EXPECT_TRUE (modes ().empty ()) << "a step edit asks for no refresh of its own";

	const LoopSequencerData record = refreshedRecord ();
	Bytes raw (sizeof (record));
	std::memcpy (raw.data (), &record, sizeof (record));
	const size_t track = 720 + 288;
	EXPECT_EQ (valueAt<double> (raw, track + 120), 0.8);
	EXPECT_EQ (raw[track + 136], 1) << "active";
	EXPECT_EQ (raw[track + 137], 0) << "empty";
	EXPECT_EQ (valueAt<double> (raw, track + 112), 0.5) << "the other steps keep their defaults";
	EXPECT_EQ (valueAt<double> (state (), StateOffsets::step (1, 2, 15)), 0.8);
}

TEST_F (MessagesTest, SpeedZeroMeansAQuarter)
{
	struct Case
	{
		double sent;
		double speed;
	};
	for (const Case& c : {Case {0.0, 0.25}, Case {0.5, 0.5}, Case {1.0, 1.0}, Case {7.0, 1.0}})
	{
		EXPECT_EQ (sendSpeed (3, 1, c.sent), kResultOk);
		EXPECT_EQ (refreshedRecord ().tracks[3][1].speed, c.speed) << c.sent;
	}
}

// A track slower than the shown loop reaches its steps between the shown loop's ticks: a record the
// timer sends after such a step shows it, though no setting changed and no tick came since the
// record was asked for.
TEST_F (MessagesTest, ARecordShowsTheStepsReachedAfterItWasAskedFor)
{
	constexpr std::int32_t kSlowLoop = 1;
	ASSERT_EQ (sendSpeed (kSlowLoop, 0, 0.7), kResultOk);
	instance->transport ().setTempo (120);
	instance->transport ().setPlaying (true);
	// At 120 bpm and 44.1 kHz the shown loop ticks every 5512.5 samples (blocks 12 and 25); the slow
	// track reaches its second step at 0.25 / 0.7 beats, sample 7875 (block 17).
	for (int block = 0; block < 15; ++block)
		blockAndTick ();
	setParam (kSeqLoopSelect, 0.0);
	for (int block = 15; block <= 17; ++block)
		processBlock (kTickSamples);
	instance->messages ().clear ();
	runLoop.advance (10);

	ASSERT_EQ (modes (), (std::vector<std::int32_t> {LoopSequencerData::kFullRefresh}));
	const LoopSequencerData record = records ().back ();
	EXPECT_EQ (record.tracks[kSlowLoop][0].lastStep, 1);
	EXPECT_EQ (record.tracks[kSlowLoop][1].lastStep, 1) << "a track at full speed passed step 1 at block 12";
}

// Between two edits only the tracks' steps move, and the processor's buffers take only those: an
// edit, from the editor or the host, must still show in every record and state after it, whichever
// buffer they come from.
TEST_F (MessagesTest, AnEditShowsInEveryRecordAndStateWhileOnlyTheStepsMove)
{
	instance->transport ().setTempo (120);
	instance->transport ().setPlaying (true);
	// A step tick every 12.5 blocks: more than three records before each edit, one per buffer.
	const auto expectShownFor80Blocks = [this] (const char* edit, const Bytes& before) {
		blockAndTick ();
		const Bytes edited = state ();
		EXPECT_NE (edited, before) << edit;
		std::vector<LoopSequencerData> seen;
		for (int block = 0; block < 80; ++block)
		{
			blockAndTick ();
			const auto found = records ();
			seen.insert (seen.end (), found.begin (), found.end ());
			EXPECT_EQ (state (), edited) << edit << ", state after block " << block;
		}
		ASSERT_GE (seen.size (), 6u);
		std::int32_t steps = 0;
		for (size_t i = 0; i < seen.size (); ++i)
		{
			EXPECT_EQ (seen[i].tracks[0][0].values[5], 0.9) << edit << ", record " << i;
			steps += i > 0 && seen[i].tracks[0][0].lastStep != seen[i - 1].tracks[0][0].lastStep ? 1 : 0;
		}
		EXPECT_GE (steps, 5) << edit << ": the records follow the steps";
	};
	for (int block = 0; block < 60; ++block)
		blockAndTick ();
	const Bytes unedited = state ();
	ASSERT_EQ (sendStep (0, 0, 5, 0.9), kResultOk);
	expectShownFor80Blocks ("a step edit", unedited);
	const Bytes stepEdited = state ();
	setParam (kScopeSpeed, 1.0);
	expectShownFor80Blocks ("a host's change of a setting", stepEdited);
}

TEST_F (MessagesTest, ClearZeroClearsOnlyTheShownTrack)
{
	for (int loop : {0, 3})
		for (int track : {0, 3})
			ASSERT_EQ (sendStep (loop, track, 4, 0.9), kResultOk);
	setParam (kSeqLoopSelect, 1.0);
	setParam (kSeqParamSelect, 1.0);
	processBlock (kTickSamples);
	sendClear (0);
	blockAndTick ();
	ASSERT_FALSE (records ().empty ()) << "clearing refreshes the display";
	const LoopSequencerData record = records ().back ();
	EXPECT_EQ (record.tracks[3][3].empty, 1);
	EXPECT_EQ (record.tracks[3][3].active, 0);
	EXPECT_EQ (record.tracks[3][3].values[4], 0.5);
	EXPECT_EQ (record.tracks[3][0].values[4], 0.9);
	EXPECT_EQ (record.tracks[0][3].values[4], 0.9);
	EXPECT_EQ (record.tracks[0][0].empty, 0);

	sendClear (1);
	const LoopSequencerData cleared = refreshedRecord ();
	EXPECT_EQ (cleared.tracks[3][0].values[4], 0.0);
	EXPECT_EQ (cleared.tracks[0][3].values[4], 0.5);
	EXPECT_EQ (cleared.tracks[0][0].empty, 1);
}

TEST_F (MessagesTest, PayloadsOutsideTheSequencersAreIgnored)
{
	const Bytes before = state ();
	EXPECT_EQ (sendStep (4, 0, 0, 0.3), kResultOk);
	EXPECT_EQ (sendStep (0, -1, 0, 0.3), kResultOk);
	EXPECT_EQ (sendStep (0, 0, 16, 0.3), kResultOk);
	EXPECT_EQ (sendStep (0, 0, 0, std::numeric_limits<double>::quiet_NaN ()), kResultOk);
	EXPECT_EQ (sendSpeed (-1, 0, 0.5), kResultOk);
	EXPECT_EQ (firstDifference (state (), before), -1);

	// A payload of another size is not this processor's message: the base class answers.
	const StepMessage payload {0, 0, 0, {}, 0, 0.3};
	EXPECT_EQ (notifyProcessor (stepMessage (MessageIds::kSetStepValue, MessageIds::kStepValue, payload, 23)),
	           kResultFalse);
	EXPECT_EQ (notifyProcessor (bw3host::Message::create (MessageIds::kSetSpeed)), kResultFalse);
	EXPECT_EQ (notifyProcessor (nullptr), kInvalidArgument);
	EXPECT_EQ (firstDifference (state (), before), -1);
}

TEST_F (MessagesTest, LoadPresetRestoresAsSetStateDoes)
{
	auto source = createInstance ();
	{
		bw3host::ProcessingSetup setup;
		ASSERT_EQ (source->start (setup), kResultOk);
		bw3host::AudioBuffers<float> sourceBuffers (2, 2, 64);
		source->inputChanges ().add (kLoopFxParam + 1, 0, 0.3);
		source->inputChanges ().add (kSeqLoopSelect, 0, 1.0);
		ASSERT_EQ (source->process (sourceBuffers, 64), kResultOk);
	}
	const Bytes preset = stateOf (*source);

	auto message = bw3host::Message::create (MessageIds::kLoadPreset);
	message->getAttributes ()->setBinary (MessageIds::kLoadPreset, preset.data (),
	                                      static_cast<uint32> (preset.size ()));
	EXPECT_EQ (sendToProcessor (message), kResultOk);
	EXPECT_EQ (firstDifference (state (), preset), -1);

	// A payload that ends early is applied as far as it goes.
	Bytes truncated = preset;
	putValue (truncated, StateOffsets::slotField (0, 2), 0.75f);
	truncated.resize (44);
	message->getAttributes ()->setBinary (MessageIds::kLoadPreset, truncated.data (),
	                                      static_cast<uint32> (truncated.size ()));
	EXPECT_EQ (notifyProcessor (message), kResultOk);
	EXPECT_EQ (valueAt<float> (state (), StateOffsets::slotField (0, 2)), 0.75f);
}

TEST_F (MessagesTest, EditsWhileBlocksRunShowAtOnceAndReachTheEngineWithTheNextBlock)
{
	instance->transport ().setPlaying (true);
	processBlock (kTickSamples);
	ASSERT_EQ (sendStep (2, 1, 3, 0.125), kResultOk);
	ASSERT_EQ (sendSpeed (2, 1, 0.5), kResultOk);
	EXPECT_EQ (valueAt<double> (state (), StateOffsets::step (2, 1, 3)), 0.125);
	EXPECT_EQ (valueAt<double> (state (), StateOffsets::track (2, 1) + 4), 0.5);
	const LoopSequencerData record = refreshedRecord ();
	EXPECT_EQ (record.tracks[2][1].values[3], 0.125);
	EXPECT_EQ (record.tracks[2][1].speed, 0.5);
	EXPECT_EQ (record.tracks[2][1].active, 1);
}

// A host that keeps processing on but stops calling process (a track made inactive): far more
// edits than the hand-over queue holds, a restore and a clear among them, are all accepted, show
// at once, and reach the engine in order once blocks run again.
TEST_F (MessagesTest, EditsBeyondTheQueueWaitForTheNextBlocksAndAllTakeEffect)
{
	instance->transport ().setPlaying (true);
	processBlock (kTickSamples);
	constexpr int kEarlyEdits = 150;
	for (int k = 0; k < kEarlyEdits; ++k)
		ASSERT_EQ (sendStep (k % 4, (k / 4) % 4, k % 16, 0.001 * k), kResultOk) << k;
	Bytes restored = state ();
	putValue (restored, StateOffsets::kViewSize, 0.75f);
	ASSERT_EQ (setState (restored), kResultOk);
	sendClear (1); // goes on to the base class, which answers for it
	ASSERT_EQ (sendStep (3, 2, 7, 0.25), kResultOk);
	ASSERT_EQ (sendSpeed (3, 2, 0.5), kResultOk);
	for (int tick = 0; tick < 5; ++tick)
		runLoop.advance (10);

	const Bytes shown = state ();
	EXPECT_EQ (valueAt<float> (shown, StateOffsets::kViewSize), 0.75f);
	EXPECT_EQ (valueAt<double> (shown, StateOffsets::step (3, 2, 7)), 0.25);
	EXPECT_EQ (valueAt<double> (shown, StateOffsets::step (1, 0, 1)), 0.0) << "cleared after the restore";

	for (int block = 0; block < 6; ++block)
		blockAndTick ();
	EXPECT_EQ (firstDifference (state (), shown), -1);
	const LoopSequencerData record = refreshedRecord ();
	EXPECT_EQ (record.tracks[3][2].values[7], 0.25);
	EXPECT_EQ (record.tracks[3][2].speed, 0.5);
	EXPECT_EQ (record.tracks[3][2].active, 1);
	EXPECT_EQ (record.tracks[1][0].values[1], 0.0);
	EXPECT_EQ (record.tracks[1][0].empty, 1);
}

} // namespace
} // namespace bw3test

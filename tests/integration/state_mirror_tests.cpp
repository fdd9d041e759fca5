// The controller's parameters follow a processor state handed to setComponentState.

#include "state_fixture.h"

#include "paramids.h"

#include <limits>

namespace bw3test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
namespace Off = StateOffsets;

// Per-slot parameter bases in the order the nine slot floats appear in the stream; slot n's id is
// base + n.
constexpr ParamID kSlotFieldIds[] = {kLoopOn,     kLoopSize,   kLoopPitch,   kLoopReverse,  kLoopFxOn,
                                     kLoopFxType, kLoopDryWet, kLoopFxParam, kLoopFreePitch};

// Version 3 leaves these to the controller's own state.
constexpr ParamID kControllerOwned[] = {kSeqParamSelect, kLoopSeqParam, kLoopSeqParam + 1, kLoopSeqParam + 2,
                                        kLoopSeqParam + 3};

// A distinct value for each slot and field, all in (0, 1] and exact in float; e.g. slot 3, field 8
// gives 36/64 = 0.5625.
float slotValue (int slot, int field) { return static_cast<float> (slot * 9 + field + 1) / 64.f; }

// Builds a version 1–3 processor stream whose slot fields are `slotValue` and whose sequencer and
// global fields are set by the members.
struct MirrorStream
{
	std::uint64_t version = 3;
	// Per slot, the tracks stored active.
	std::vector<int> activeTracks[4];
	// Written as each sequencer's track count, but at most four tracks follow it, so 5 makes a
	// stream whose count does not match its contents.
	std::int32_t trackCount = 4;
	// Stored as the second of the six trailing floats, after the loop selection.
	float seqParamSelect = 2.f / 3.f;

	Bytes build () const
	{
		StreamBuilder stream;
		stream.add (version);
		for (int slot = 0; slot < 4; ++slot)
			for (int field = 0; field < 9; ++field)
				stream.add (slotValue (slot, field));
		for (int s = 0; s < 4; ++s)
		{
			stream.add (trackCount);
			for (int t = 0; t < std::min (trackCount, 4); ++t)
			{
				// A track is active if its index appears in the slot's list; duplicates change
				// nothing.
				const bool active = std::count (activeTracks[s].begin (), activeTracks[s].end (), t) > 0;
				// Two int16 flags, a double of 1.0, then 16 step doubles of 0.5.
				stream.addBool (active).addBool (active).add (1.0);
				for (int step = 0; step < 16; ++step)
					stream.add (0.5);
			}
		}
		// In order: loop selection, target selection, tab, view size, button mode and scope speed,
		// matching the value checks in the version 3 test.
		for (float selection : {1.f / 3.f, seqParamSelect, 0.f, 1.f / 3.f, 1.f, 2.f / 3.f})
			stream.add (selection);
		// Bypass is the last field of version 1; only version 2 and later add the two doubles
		// checked as follow and program.
		stream.addBool (true);
		if (version >= 2)
			stream.add (1.0).add (1.0);
		return stream.bytes;
	}
};

class StateMirrorTest : public PluginFixture
{
protected:
	double value (ParamID id) const { return instance->normalized (id); }
	// Sets a value through the controller only; the processor never sees it.
	void set (ParamID id, double v) { ASSERT_EQ (instance->setNormalized (id, v), kResultOk); }
};

TEST_F (StateMirrorTest, VersionThreeSetsTheProcessorsParametersOnly)
{
	// Gives the controller-owned ids a value the stream cannot produce, so the end checks show the
	// mirror left them alone.
	for (ParamID id : kControllerOwned)
		set (id, 1.0 / 3.0);
	EXPECT_EQ (setComponentState (MirrorStream {}.build ()), kResultOk);

	for (int slot = 0; slot < 4; ++slot)
		for (int field = 0; field < 9; ++field)
			EXPECT_FLOAT_EQ (value (kSlotFieldIds[field] + slot), slotValue (slot, field))
			    << "slot " << slot << " field " << field;
	EXPECT_FLOAT_EQ (value (kSeqLoopSelect), 1.f / 3.f);
	EXPECT_FLOAT_EQ (value (kTabSelect), 0.0);
	EXPECT_FLOAT_EQ (value (kViewSize), 1.f / 3.f);
	EXPECT_FLOAT_EQ (value (kButtonMode), 1.0);
	EXPECT_FLOAT_EQ (value (kScopeSpeed), 2.f / 3.f);
	// Exact comparisons suffice because 1.0 is stored exactly.
	EXPECT_EQ (value (kBypass), 1.0);
	EXPECT_EQ (value (kSeqFollow), 1.0);
	EXPECT_EQ (value (kProgram), 1.0);
	for (ParamID id : kControllerOwned)
		EXPECT_DOUBLE_EQ (value (id), 1.0 / 3.0) << id;
}

TEST_F (StateMirrorTest, VersionTwoConvertsTheTargetAndDerivesThePerLoopTargets)
{
	struct Case
	{
		float stored;
		float expected;
	};
	// Version 2 targets are converted: 6/15 becomes 2/3, 7/15 becomes 1, and 4/15 becomes 0.
	for (const Case& c : {Case {6.f / 15.f, 2.f / 3.f}, Case {7.f / 15.f, 1.f}, Case {4.f / 15.f, 0.f}})
	{
		MirrorStream stream;
		stream.version = 2;
		stream.seqParamSelect = c.stored;
		// Per-loop targets come from the active tracks: slot 0 with track 2 gives 2/3, slot 1 with
		// tracks 1 and 3 gives 1, and slots 2 and 3 give 0.
		stream.activeTracks[0] = {2};
		stream.activeTracks[1] = {1, 3};
		stream.activeTracks[3] = {0};
		EXPECT_EQ (setComponentState (stream.build ()), kResultOk);
		EXPECT_FLOAT_EQ (value (kSeqParamSelect), c.expected) << c.stored;
		EXPECT_FLOAT_EQ (value (kLoopSeqParam), 2.f / 3.f);
		EXPECT_FLOAT_EQ (value (kLoopSeqParam + 1), 1.f);
		EXPECT_FLOAT_EQ (value (kLoopSeqParam + 2), 0.f);
		EXPECT_FLOAT_EQ (value (kLoopSeqParam + 3), 0.f);
	}
}

TEST_F (StateMirrorTest, VersionOneEndsAfterBypass)
{
	// Follow is set to 0 first; a version 1 stream carries no follow, so 0 must survive, and
	// program keeps its 0.
	set (kSeqFollow, 0.0);
	MirrorStream stream;
	stream.version = 1;
	EXPECT_EQ (setComponentState (stream.build ()), kResultOk);
	EXPECT_EQ (value (kBypass), 1.0);
	EXPECT_EQ (value (kSeqFollow), 0.0);
	EXPECT_EQ (value (kProgram), 0.0);
}

TEST_F (StateMirrorTest, RefusedStreamsStopWhereTheyFail)
{
	const double loopSelectBefore = value (kSeqLoopSelect);
	MirrorStream stream;
	// A count of 5 is refused, but only after all slot fields were applied: slot 3's free pitch
	// holds its stream value while the loop selection after the sequencers is unchanged.
	stream.trackCount = 5;
	EXPECT_EQ (setComponentState (stream.build ()), kResultFalse);
	EXPECT_FLOAT_EQ (value (kLoopFreePitch + 3), slotValue (3, 8));
	EXPECT_EQ (value (kSeqLoopSelect), loopSelectBefore);

	Bytes version4 = MirrorStream {}.build ();
	// Version 4 is refused before any field is applied, so loop 1 stays off although the stream
	// holds 1/64 for it.
	putValue<std::uint64_t> (version4, 0, 4);
	set (kLoopOn, 0.0);
	EXPECT_EQ (setComponentState (version4), kResultFalse);
	EXPECT_EQ (value (kLoopOn), 0.0);
	EXPECT_EQ (instance->controller ()->setComponentState (nullptr), kResultFalse);
}

TEST_F (StateMirrorTest, ValueThatIsNoNumberEndsTheMirrorAndNothingLeavesItsRange)
{
	set (kLoopPitch + 1, 0.5);
	Bytes stream = MirrorStream {}.build ();
	// 3.5 is out of range and is clamped to 1 for slot 0's size. The NaN in slot 1's pitch then
	// stops the mirror with kResultFalse, before the pitch changes from 0.5.
	putValue (stream, Off::slotField (0, 1), 3.5f);
	putValue (stream, Off::slotField (1, 2), std::numeric_limits<float>::quiet_NaN ());
	EXPECT_EQ (setComponentState (stream), kResultFalse);
	EXPECT_EQ (value (kLoopSize), 1.0);
	EXPECT_EQ (value (kLoopPitch + 1), 0.5);
}

} // namespace
} // namespace bw3test

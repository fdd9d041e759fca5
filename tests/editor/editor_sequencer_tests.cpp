// The sequencer tab: step edits and their messages, the loop, target and speed menus, clear and
// recall, and the records from the processor that redraw it.
#include "editorfixture.h"

#include "ui/controls/automationpoint.h"
#include "ui/controls/button.h"
#include "ui/controls/dropdownspin.h"
#include "ui/controls/slider.h"
#include "ui/controls/slidercontainer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

// The editor opened on the sequencer tab.
class Sequencer : public ::testing::Test
{
protected:
	// Runs before each test, so every editor starts on tab 0, the sequencer tab.
	void SetUp () override { host.hostSets (kTabSelect, 0.); }
	// Opens the editor, then drops everything recorded while opening, so a test counts only its
	// own actions.
	void openAndForget ()
	{
		host.open ();
		host.forgetHistory ();
	}
	// The sequencer panel's controls, read from the current editor each time.
	const SequencerPanel::Controls& controls () const { return host.editor ().getSequencerPanel ().getControls (); }
	// A vertical drag inside one step slider, from 3/4 of its height to 1/4.
	void dragStep (int32 step)
	{
		// Steps are zero-based, so step 4 is the fifth slider.
		const Slider& slider = *controls ().steps[static_cast<size_t> (step)];
		const CRect& box = slider.getViewSize ();
		// Both points are in the slider's own coordinates and are turned into window points.
		// Dragging upward from 75% to 25% of the height raises the value to about 0.75.
		Testing::drag (host.frame (), host.inWindow (slider, CPoint (box.getWidth () / 2, box.getHeight () * 0.75)),
		               host.inWindow (slider, CPoint (box.getWidth () / 2, box.getHeight () * 0.25)));
	}
	// A click on the lower (next) or upper (previous) spin arrow of a menu.
	void spinArrow (const DropdownSpin& menu, bool next)
	{
		const CRect& box = menu.getViewSize ();
		// x is the middle of the spin column at the right edge. y is in the lower quarter for next
		// and the upper quarter for previous: a 20-pixel-high menu gives y 15 or 5.
		const CPoint arrow (box.getWidth () - DropdownSpin::kSpinColumnWidth / 2,
		                    next ? box.getHeight () * 0.75 : box.getHeight () * 0.25);
		Testing::click (host.frame (), host.inWindow (menu, arrow));
	}

	EditorHarness host;
};

TEST_F (Sequencer, StepSlider5SendsStepIndex4AndEditsId39)
{
	openAndForget ();
	dragStep (4);
	const auto sent = host.peer.withId (MessageIds::kSetStepValue);
	ASSERT_FALSE (sent.empty ());
	// After the upward drag the slider ends near 0.75.
	const float finalValue = controls ().steps[4]->getValue ();
	EXPECT_NEAR (finalValue, 0.75f, 0.05f);
	// Every message sent during the drag names step 4 of loop 0, track 0, with its spare field at
	// 0.
	for (const auto* message : sent)
	{
		const StepMessage payload = stepPayload (*message, MessageIds::kStepValue);
		EXPECT_EQ (payload.step, 4);
		EXPECT_EQ (payload.loop, 0);
		EXPECT_EQ (payload.track, 0);
		EXPECT_EQ (payload.unused, 0);
	}
	// The last message carries the value the slider ended on.
	EXPECT_NEAR (stepPayload (*sent.back (), MessageIds::kStepValue).value, finalValue, 1e-6);

	const auto edits = host.calls (CallKind::kPerformEdit);
	// One host edit goes with each message.
	ASSERT_EQ (edits.size (), sent.size ());
	for (const auto& edit : edits)
		EXPECT_EQ (edit.id, static_cast<ParamID> (kSeqStep));
	EXPECT_NEAR (edits.back ().value, finalValue, 1e-6);
	EXPECT_NEAR (host.value (kSeqStep), finalValue, 1e-6);
	EXPECT_DOUBLE_EQ (host.value (kSeqStep + 4), 0.5);
}

TEST_F (Sequencer, StepRecordCarriesTheShownLoopAndTrack)
{
	struct Case
	{
		double loopValue, targetValue;
		int32 loop, track;
	};
	// A selection value times 3 gives the index. Loop 2/3 gives loop 2 and target 1 gives track 3,
	// while loop 1 gives loop 3 and target 1/3 gives track 1.
	for (const Case c : {Case {2. / 3., 1., 2, 3}, Case {1., 1. / 3., 3, 1}, Case {1. / 3., 2. / 3., 1, 2}})
	{
		EditorHarness each;
		each.hostSets (kTabSelect, 0.);
		each.hostSets (kSeqLoopSelect, c.loopValue);
		each.hostSets (kSeqParamSelect, c.targetValue);
		each.open ();
		each.forgetHistory ();
		const Slider& slider = *each.editor ().getSequencerPanel ().getControls ().steps[9];
		// A single click inside step 9 sends one message, tagged with the shown loop and track.
		Testing::click (each.frame (), each.inWindow (slider, CPoint (10, 20)));
		const auto sent = each.peer.withId (MessageIds::kSetStepValue);
		ASSERT_EQ (sent.size (), 1u);
		const StepMessage payload = stepPayload (*sent[0], MessageIds::kStepValue);
		EXPECT_EQ (payload.loop, c.loop);
		EXPECT_EQ (payload.track, c.track);
		EXPECT_EQ (payload.step, 9);
	}
}

TEST_F (Sequencer, LoopChoiceRecallsTheRememberedTarget)
{
	// A remembered target of 2/3 gives target index 2.
	host.hostSets (kLoopSeqParam + 2, 2. / 3.); // loop 3 last showed "Param"
	host.hostSets (kLoopSeqParam + 1, 1.);      // loop 2 last showed "Pitch"
	openAndForget ();
	// Next moves the loop from index 0 to 1. Loop 2 remembers 1, so the target menu jumps to index
	// 3 and the target parameter follows.
	spinArrow (*controls ().loopMenu, true);
	EXPECT_EQ (controls ().loopMenu->getSelectedIndex (), 1);
	EXPECT_EQ (controls ().targetMenu->getSelectedIndex (), 3);
	EXPECT_DOUBLE_EQ (host.value (kSeqParamSelect), 1.);

	// Loop 3 remembers 2/3, so the target menu shows index 2.
	spinArrow (*controls ().loopMenu, true);
	EXPECT_EQ (controls ().loopMenu->getSelectedIndex (), 2);
	EXPECT_EQ (controls ().targetMenu->getSelectedIndex (), 2);
	EXPECT_NEAR (host.value (kSeqLoopSelect), 2. / 3., 1e-6);
	EXPECT_NEAR (host.value (kSeqParamSelect), 2. / 3., 1e-6);
	const auto edits = host.calls (CallKind::kPerformEdit);
	ASSERT_GE (edits.size (), 2u);
	// The loop edit comes before the edit of the target it recalls.
	EXPECT_EQ (edits[edits.size () - 2].id, static_cast<ParamID> (kSeqLoopSelect));
	EXPECT_EQ (edits.back ().id, static_cast<ParamID> (kSeqParamSelect));
	EXPECT_NEAR (edits.back ().value, 2. / 3., 1e-6);
	// The remembered targets of the other loops stay as they were.
	EXPECT_NEAR (host.value (kLoopSeqParam + 1), 1., 1e-6);
	// Loop 1's remembered target is still 0, untouched by either choice.
	EXPECT_DOUBLE_EQ (host.value (kLoopSeqParam), 0.);
	// The loop's gesture, and one for the target that the choice recalls.
	std::vector<ParamID> gestures;
	for (const auto& call : host.calls (CallKind::kBeginEdit))
		gestures.push_back (call.id);
	// Each loop choice opens two gestures, loop then target, so the two choices give four.
	EXPECT_EQ (gestures, (std::vector<ParamID> {kSeqLoopSelect, kSeqParamSelect, kSeqLoopSelect, kSeqParamSelect}));
}

TEST_F (Sequencer, TargetChoiceIsRememberedForTheShownLoop)
{
	host.hostSets (kSeqLoopSelect, 1. / 3.);
	openAndForget ();
	// With loop index 1 shown, next moves the target from 0 to 1/3.
	spinArrow (*controls ().targetMenu, true);
	EXPECT_NEAR (host.value (kSeqParamSelect), 1. / 3., 1e-6);
	// The choice is stored in loop 2's memory, kLoopSeqParam + 1, and loop 1's stays 0.
	EXPECT_NEAR (host.value (kLoopSeqParam + 1), 1. / 3., 1e-6);
	EXPECT_DOUBLE_EQ (host.value (kLoopSeqParam), 0.);
	const auto ids = host.editedIds ();
	EXPECT_NE (std::find (ids.begin (), ids.end (), kLoopSeqParam + 1), ids.end ());
}

TEST_F (Sequencer, RememberedTargetOfAnotherLoopLeavesTheMenu)
{
	openAndForget ();
	// Loop 3 is not shown, so changing its memory leaves the menu at 0.
	host.hostSets (kLoopSeqParam + 2, 1.);
	EXPECT_EQ (controls ().targetMenu->getSelectedIndex (), 0);
	// Loop 1 is the shown loop, so 2/3 moves the menu to index 2.
	host.hostSets (kLoopSeqParam, 2. / 3.);
	EXPECT_EQ (controls ().targetMenu->getSelectedIndex (), 2);
}

TEST_F (Sequencer, QuarterSpeedSendsSpeed0AndEditsId38)
{
	// A speed value of 0.5 shows "/2".
	host.hostSets (kSeqSpeedSelect, 0.5);
	openAndForget ();
	EXPECT_EQ (controls ().speedMenu->getCurrentText (), "/2");
	// The previous arrow steps from "/2" to "/4".
	spinArrow (*controls ().speedMenu, false);
	EXPECT_EQ (controls ().speedMenu->getCurrentText (), "/4");
	const auto sent = host.peer.withId (MessageIds::kSetSpeed);
	ASSERT_EQ (sent.size (), 1u);
	// "/4" goes to the processor as speed 0 for step 0.
	const StepMessage payload = stepPayload (*sent[0], MessageIds::kSetSpeedValue);
	EXPECT_EQ (payload.step, 0);
	EXPECT_DOUBLE_EQ (payload.value, 0.);
	// The only parameter edited is the speed selection, set to 0.
	ASSERT_EQ (host.editedIds (), std::vector<ParamID> {kSeqSpeedSelect});
	EXPECT_DOUBLE_EQ (host.calls (CallKind::kPerformEdit)[0].value, 0.);
}

TEST_F (Sequencer, RefreshSetsTheSpeedMenuFromTheShownTrack)
{
	struct Case
	{
		double speed;
		const char* text;
	};
	openAndForget ();
	// Traced results: 0.5 shows "/2", 1 shows "x1", and both 0.25 and 0.75 show "/4".
	for (const Case c : {Case {0.5, "/2"}, Case {1.0, "x1"}, Case {0.25, "/4"}, Case {0.75, "/4"}})
	{
		// Only track 0 of loop 0, the shown loop and track, sets the menu.
		LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
		record.tracks[0][0].speed = c.speed;
		record.tracks[0][1].speed = 0.5; // another track of the loop does not count
		host.deliver (record);
		EXPECT_EQ (controls ().speedMenu->getCurrentText (), c.text) << c.speed;
	}
	// A refresh only redraws, with no edits and no messages.
	EXPECT_TRUE (host.handler.calls ().empty ());
	EXPECT_TRUE (host.peer.messages.empty ());
}

TEST_F (Sequencer, ClearSendsOnPressAndClearsAllWithTheControlModifier)
{
	openAndForget ();
	const Button& clear = *controls ().clearButton;
	// Clear sends on press with 0.
	host.press (clear);
	auto sent = host.peer.withId (MessageIds::kClear);
	ASSERT_EQ (sent.size (), 1u);
	EXPECT_EQ (sent[0]->integer (MessageIds::kClear), 0);
	host.release (clear);
	// Release adds no second message.
	EXPECT_EQ (host.peer.withId (MessageIds::kClear).size (), 1u);

	host.forgetHistory ();
	// A click with the control modifier sends 1 instead of 0, and nothing else goes out.
	host.click (clear, kLButton | kControl);
	sent = host.peer.withId (MessageIds::kClear);
	ASSERT_EQ (sent.size (), 1u);
	EXPECT_EQ (sent[0]->integer (MessageIds::kClear), 1);
	EXPECT_EQ (host.peer.messages.size (), 1u);
	EXPECT_TRUE (host.handler.calls ().empty ());
}

TEST_F (Sequencer, DarkRecallStaysDarkAndSendsNothing)
{
	openAndForget ();
	Button& recall = *controls ().recallButton;
	// With no record delivered, recall starts dark.
	EXPECT_FLOAT_EQ (recall.getValue (), 0.f);
	host.click (recall);
	// A click on the dark button does not light it and causes no edit or message.
	EXPECT_FLOAT_EQ (recall.getValue (), 0.f);
	EXPECT_FALSE (recall.isOn ());
	EXPECT_TRUE (host.calls (CallKind::kPerformEdit).empty ());
	EXPECT_TRUE (host.peer.messages.empty ());
}

TEST_F (Sequencer, LitRecallEditsRecallTo0AndGoesDark)
{
	openAndForget ();
	// A full refresh decides whether recall is lit.
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
	record.tracks[2][1].empty = 0; // a track with data that is switched off can be recalled
	host.deliver (record);
	Button& recall = *controls ().recallButton;
	// ASSERT stops the test if the button is not lit, since the click below needs it lit.
	ASSERT_FLOAT_EQ (recall.getValue (), 1.f);

	// The click edits kRecall to 0 and darkens the button, without a message to the processor.
	host.click (recall);
	EXPECT_FLOAT_EQ (recall.getValue (), 0.f);
	ASSERT_EQ (host.editedIds (), std::vector<ParamID> {kRecall});
	EXPECT_DOUBLE_EQ (host.calls (CallKind::kPerformEdit)[0].value, 0.);
	EXPECT_TRUE (host.peer.messages.empty ());

	// Nothing left to recall: the refresh darkens it again.
	record.tracks[2][1].active = 1;
	// The same record with that track now active leaves nothing to recall, so the button stays
	// dark.
	host.deliver (record);
	EXPECT_FLOAT_EQ (recall.getValue (), 0.f);
}

// Records from the processor ------------------------------------------------------------------------

TEST_F (Sequencer, FollowSwitchesOnlyWhenALoopIsOn)
{
	host.hostSets (kLoopSeqParam + 1, 1.); // loop 2 remembers "Pitch"
	openAndForget ();
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFollow);
	record.playingLoop = 1;
	// The playing loop is 1, but with no loop on, the follow record is ignored.
	record.anyLoopOn = 0;
	host.deliver (record);
	EXPECT_DOUBLE_EQ (host.value (kSeqLoopSelect), 0.);
	EXPECT_EQ (controls ().loopMenu->getSelectedIndex (), 0);
	EXPECT_TRUE (host.handler.calls ().empty ());

	// With a loop on, the shown loop follows to 1, which is 1/3. Its remembered target 1 sets the
	// target menu to index 3.
	record.anyLoopOn = 1;
	host.deliver (record);
	EXPECT_NEAR (host.value (kSeqLoopSelect), 1. / 3., 1e-6);
	EXPECT_EQ (controls ().loopMenu->getSelectedIndex (), 1);
	EXPECT_EQ (controls ().targetMenu->getSelectedIndex (), 3);
	EXPECT_DOUBLE_EQ (host.value (kSeqParamSelect), 1.);
	const auto ids = host.editedIds ();
	// The loop edit comes first, then the target edit it recalls.
	EXPECT_EQ (ids, (std::vector<ParamID> {kSeqLoopSelect, kSeqParamSelect}));

	// The shown loop playing: nothing to follow.
	host.forgetHistory ();
	// The same record again changes nothing, since the shown loop is already the playing one.
	host.deliver (record);
	EXPECT_TRUE (host.handler.calls ().empty ());
}

TEST_F (Sequencer, OtherUpdateKindsChangeNothing)
{
	openAndForget ();
	// Kind 1 is given as a plain number. Its record moves no step slider from 0.5 and no loop
	// selection, and makes no edits.
	LoopSequencerData record = EditorHarness::emptyRecord (1);
	record.playingLoop = 2;
	record.anyLoopOn = 1;
	record.tracks[0][0].values[0] = 0.1;
	host.deliver (record);
	EXPECT_FLOAT_EQ (controls ().steps[0]->getValue (), 0.5f);
	EXPECT_DOUBLE_EQ (host.value (kSeqLoopSelect), 0.);
	EXPECT_TRUE (host.handler.calls ().empty ());
}

TEST_F (Sequencer, StepTickMovesOnlyThePlayingLoopsActiveMarkers)
{
	openAndForget ();
	// First a refresh in which loops 1 and 3 have active tracks, loop 3 playing.
	LoopSequencerData refresh = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
	refresh.playingLoop = 2;
	refresh.anyLoopOn = 1;
	for (int32 track = 0; track < kNumSeqTracks; ++track)
	{
		refresh.tracks[2][track].active = 1;
		refresh.tracks[2][track].empty = 0;
	}
	refresh.tracks[0][0].active = 1;
	refresh.tracks[0][0].empty = 0;
	host.deliver (refresh);
	const auto point = [this] (int32 loop, int32 track) {
		return host.editor ().getMainPanel ().getStrip (loop).automation[static_cast<size_t> (track)];
	};
	// Traced results: active tracks of the playing loop are live, an active track of another loop
	// is parked, and a loop with no active track is hidden.
	EXPECT_EQ (point (2, 1)->state, AutomationPoint::kLive);
	EXPECT_EQ (point (2, 2)->state, AutomationPoint::kLive);
	EXPECT_EQ (point (0, 0)->state, AutomationPoint::kParked);
	EXPECT_EQ (point (1, 0)->state, AutomationPoint::kHidden);

	// Then a step of loop 3 in which its effect-parameter track has been switched off meanwhile.
	LoopSequencerData tick = refresh;
	tick.updateMode = LoopSequencerData::kStepTick;
	for (int32 track = 0; track < kNumSeqTracks; ++track)
	{
		tick.tracks[2][track].lastStep = 5;
		// The values at step 5 are 0.1, 0.3, 0.5 and 0.7 for tracks 0 to 3.
		tick.tracks[2][track].values[5] = 0.1 + 0.2 * track;
	}
	// Track 2 is switched off, so its marker shows 0 instead of 0.5.
	tick.tracks[2][2].active = 0;
	tick.tracks[0][0].lastStep = 7; // the shown track's step
	tick.tracks[0][0].values[7] = 0.9;
	host.deliver (tick);
	EXPECT_FLOAT_EQ (point (2, 0)->getValue (), 0.1f);
	EXPECT_FLOAT_EQ (point (2, 1)->getValue (), 0.3f);
	EXPECT_FLOAT_EQ (point (2, 2)->getValue (), 0.f);
	EXPECT_FLOAT_EQ (point (2, 3)->getValue (), 0.7f);
	// Loop 1 is not playing, so its marker stays at 0 despite its 0.9 at step 7.
	EXPECT_FLOAT_EQ (point (0, 0)->getValue (), 0.f);
	// The sliders mark the shown track's step.
	for (int32 step = 0; step < kNumSteps; ++step)
		EXPECT_EQ (controls ().steps[static_cast<size_t> (step)]->isCurrentStep, step == 7) << step;

	// With no loop on the markers stay.
	tick.anyLoopOn = 0;
	// A new value at step 5 shows whether the markers move while no loop is on.
	tick.tracks[2][0].values[5] = 0.95;
	host.deliver (tick);
	// The marker keeps 0.1.
	EXPECT_FLOAT_EQ (point (2, 0)->getValue (), 0.1f);
}

TEST_F (Sequencer, RefreshGreysOutAnInactiveShownTrack)
{
	// Loop 2 is shown with target 1/3, which is track 1.
	host.hostSets (kSeqLoopSelect, 1. / 3.);
	host.hostSets (kLoopSeqParam + 1, 1. / 3.); // loop 2 shows "Dry/Wet"
	openAndForget ();
	SliderContainer* sliders = controls ().sliders;
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
	// Only track 0 of loop 2 is on, so the shown track 1 is inactive.
	record.tracks[1][0].active = 1; // another track of the shown loop is on
	for (int32 step = 0; step < kNumSteps; ++step)
		record.tracks[1][1].values[step] = step % 2 ? 0.25 : 0.75;
	host.deliver (record);
	// An inactive shown track dims the sliders but still shows its values, and recall stays dark.
	EXPECT_LT (sliders->getAlphaValue (), 1.f);
	EXPECT_FLOAT_EQ (controls ().steps[0]->getValue (), 0.75f);
	EXPECT_FLOAT_EQ (controls ().steps[1]->getValue (), 0.25f);
	EXPECT_FLOAT_EQ (controls ().recallButton->getValue (), 0.f);

	// With the shown track active, the sliders are drawn at full alpha.
	record.tracks[1][1].active = 1;
	host.deliver (record);
	EXPECT_FLOAT_EQ (sliders->getAlphaValue (), 1.f);
	// Loop 2 is not playing, so its active tracks are parked, and track 2, still off, is hidden.
	EXPECT_EQ (host.editor ().getMainPanel ().getStrip (1).automation[1]->state, AutomationPoint::kParked);
	EXPECT_EQ (host.editor ().getMainPanel ().getStrip (1).automation[2]->state, AutomationPoint::kHidden);
}

} // namespace

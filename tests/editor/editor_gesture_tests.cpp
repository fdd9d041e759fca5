// What the host hears from every gesture of every control: each edit lies inside a gesture of the
// id it edits, gestures are balanced and never empty, and opening the window edits nothing.
#include "editorfixture.h"

#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/dropdownspin.h"
#include "ui/controls/knob.h"
#include "ui/controls/slider.h"
#include "ui/controls/switch.h"
#include "ui/controls/weblink.h"
#include "ui/controls/urlopener.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

// The host's view of one action, as "B36 P36 E36" (begin, perform, end with their ids).
std::string transcript (const std::vector<bw3host::ComponentHandler::Call>& calls)
{
	// Each call becomes a space, a letter for its kind and the id, so a push of id 36 reads " B36
	// P36 E36". The leading space lets callers print it straight after a colon.
	std::ostringstream text;
	for (const auto& call : calls)
	{
		switch (call.kind)
		{
			case CallKind::kBeginEdit: text << " B"; break;
			case CallKind::kPerformEdit: text << " P"; break;
			case CallKind::kEndEdit: text << " E"; break;
			// Any other kind of call, such as a restart request, prints as R, so it still shows in
			// the transcript even though the gesture rule ignores it.
			default: text << " R"; break;
		}
		text << call.id;
	}
	return text.str ();
}

// Every violation of the gesture rule in a sequence of calls, in words.
std::vector<std::string> gestureFaults (const std::vector<bw3host::ComponentHandler::Call>& calls)
{
	// Collects faults instead of stopping at the first, so one failed case reports every broken
	// rule at once.
	std::vector<std::string> faults;
	// The count is the number of perform edits seen since the id's begin; it is what lets an end
	// tell an empty gesture from a used one.
	std::map<ParamID, int> editsInOpenGesture; // absent: no gesture open for the id
	for (const auto& call : calls)
	{
		// Looked up once before the switch. The iterator stays valid for the kBeginEdit branch
		// because inserting into a std::map invalidates no iterators.
		const auto open = editsInOpenGesture.find (call.id);
		const std::string id = std::to_string (call.id);
		switch (call.kind)
		{
			case CallKind::kBeginEdit:
				if (open != editsInOpenGesture.end ())
					faults.push_back ("second begin of " + id + " inside its gesture");
				// A repeated begin is reported and then restarts the count at zero, so edits made
				// before it no longer keep the gesture from counting as empty.
				editsInOpenGesture[call.id] = 0;
				break;
			case CallKind::kPerformEdit:
				if (open == editsInOpenGesture.end ())
					faults.push_back ("edit of " + id + " outside a gesture of " + id);
				else
					++open->second;
				break;
			case CallKind::kEndEdit:
				if (open == editsInOpenGesture.end ())
					faults.push_back ("end of " + id + " without its begin");
				else
				{
					// A begin followed by its end with no edit between, as in " B5 E5", gives
					// "empty gesture of 5".
					if (open->second == 0)
						faults.push_back ("empty gesture of " + id);
					// Erasing closes the gesture, so a later perform edit of the same id is
					// reported as outside a gesture, and a later begin opens a fresh one.
					editsInOpenGesture.erase (open);
				}
				break;
			default: break;
		}
	}
	// Ids still in the map had a begin and no end. For example, " B3 P3" ends with "gesture of 3
	// left open".
	for (const auto& [id, edits] : editsInOpenGesture)
		faults.push_back ("gesture of " + std::to_string (id) + " left open");
	return faults;
}

// Only perform edits count, and the set drops repeats, so a drag that sends many edits of one id
// yields that single id.
std::set<ParamID> editedIds (const std::vector<bw3host::ComponentHandler::Call>& calls)
{
	std::set<ParamID> ids;
	for (const auto& call : calls)
		if (call.kind == CallKind::kPerformEdit)
			ids.insert (call.id);
	return ids;
}

// Counts begins only. Since gestureFaults already reports unbalanced or repeated begins, the begin
// count is taken as the number of gestures.
size_t gesturesOf (const std::vector<bw3host::ComponentHandler::Call>& calls)
{
	return static_cast<size_t> (std::count_if (calls.begin (), calls.end (),
	                                           [] (const auto& call) { return call.kind == CallKind::kBeginEdit; }));
}

using Action = std::function<void (EditorHarness&)>;

// One scripted user action and what the host may hear from it.
struct GestureCase
{
	// Printed in front of every transcript and failure, so the failing case can be found in the
	// output.
	const char* label;
	Action act;
	// The ids the action must edit; empty: the host must hear nothing at all.
	std::set<ParamID> edits;
	// Host gestures the action may take at most (a drag is one gesture, not one per step).
	size_t maxGestures;
};

const MainPanel::LoopStrip& strip (EditorHarness& h, int32 loop) { return h.editor ().getMainPanel ().getStrip (loop); }
const SequencerPanel::Controls& sequencer (EditorHarness& h) { return h.editor ().getSequencerPanel ().getControls (); }

// Turns fractions of the view's size into a window point. For example, fx 0.5 and fy 0.2 on a 20
// by 100 view give (10, 20) inside the view, and inWindow then converts that to window
// coordinates.
CPoint at (EditorHarness& h, const CView& view, double fx, double fy)
{
	return h.inWindow (view, CPoint (view.getWidth () * fx, view.getHeight () * fy));
}

// Moves only vertically, by dy. In VSTGUI y grows downward, so a negative dy drags upward.
void dragBy (EditorHarness& h, const CView& view, double dy, CButtonState buttons = kLButton)
{
	const CPoint from = h.inWindow (view);
	// The buttons, including modifiers such as kShift, are passed to the drag, so the fine-drag
	// case reaches the control through the same path as a plain drag.
	Testing::drag (h.frame (), from, CPoint (from.x, from.y + dy), buttons);
}

void wheel (EditorHarness& h, const CView& view, float distance)
{
	Testing::wheel (h.frame (), h.inWindow (view), distance);
}

// Sends the key straight to the editor's onKeyDown rather than through the frame, so the key
// reaches the open popup of a menu.
void key (EditorHarness& h, unsigned char virtualKey) { h.editor ().onKeyDown (0, virtualKey, 0); }

// The spin arrows lie in a column at the menu's right edge. The lower half (0.75 of the height)
// steps to the next entry and the upper half (0.25) to the previous one.
void spin (EditorHarness& h, const DropdownSpin& menu, bool next, CButtonState buttons = kLButton)
{
	// x is the middle of the spin column. For example, a 100 wide menu with a 16 wide column gives
	// x 92.
	const CPoint arrow (menu.getWidth () - DropdownSpin::kSpinColumnWidth / 2,
	                    menu.getHeight () * (next ? 0.75 : 0.25));
	Testing::click (h.frame (), h.inWindow (menu, arrow), buttons);
}

// Clicks at 30 % of the width, left of the spin column, so the click opens the popup instead of
// stepping.
void openPopup (EditorHarness& h, const DropdownSpin& menu) { Testing::click (h.frame (), at (h, menu, 0.3, 0.5)); }

// A click on an entry of the open popup of a menu (its list lies above the menu at 100 %).
void clickEntry (EditorHarness& h, const DropdownSpin& menu, int entry)
{
	// Uses the menu's top-left corner in window coordinates, because the popup's position is
	// measured from there.
	const CPoint topLeft = h.inWindow (menu, CPoint (0, 0));
	// The list is taken to end 5 above the menu, with 20 per entry. For example, a menu top at y
	// 600 with four entries puts the list top at 600 − 5 − 80 = 515.
	const double listTop = topLeft.y - 5 - 20 * menu.getItemCount ();
	// Aims 10 right of the menu's left edge and at the middle of the entry's row. In the example
	// above, entry 2 lies at y 515 + 40 + 10 = 565.
	Testing::click (h.frame (), CPoint (topLeft.x + 10, listTop + 20 * entry + 10));
}

void pickRow (EditorHarness& h, const DropDown& menu, int row)
{
	// Unfolds the menu first. The height read below is then the unfolded height, which covers the
	// box row plus one row per item.
	h.click (menu);
	// For example, an unfolded height of 180 with five items gives rows of 180 / 6 = 30.
	const double rowHeight = menu.getHeight () / (menu.getItemCount () + 1);
	// The + 1.5 skips the box row and aims at the middle of the wanted row. In the example above,
	// row 4 lies at 30 × 5.5 = 165.
	Testing::click (h.frame (), h.inWindow (menu, CPoint (menu.getWidth () / 2, rowHeight * (row + 1.5))));
}

void clickSwitch (EditorHarness& h, const Switch& toggle)
{
	// The switches live on the settings overlay, so it is shown before the click can reach them.
	h.editor ().showSettings ();
	// Clicks 3 in from the right edge and 5 down, the same spot the panel tests use to flip a
	// switch.
	Testing::click (h.frame (), h.inWindow (toggle, CPoint (toggle.getWidth () - 3, 5)));
}

LoopSequencerData followRecord (int32 playingLoop)
{
	// A follow-mode record that names the playing loop. anyLoopOn is set so that the record
	// reports a loop as on.
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFollow);
	record.playingLoop = playingLoop;
	record.anyLoopOn = 1;
	return record;
}

std::vector<GestureCase> stripCases ()
{
	return {
	    {"knob drag", [] (EditorHarness& h) { dragBy (h, *strip (h, 0).fxParamKnob, -30); }, {kLoopFxParam}, 1},
	    {"knob fine drag (Shift)",
	     [] (EditorHarness& h) { dragBy (h, *strip (h, 1).dryWetKnob, 30, kLButton | kShift); },
	     {kLoopDryWet + 1},
	     1},
	    {"knob click without a move", [] (EditorHarness& h) { h.click (*strip (h, 0).fxParamKnob); }, {}, 0},
	    {"knob right-click", [] (EditorHarness& h) { h.click (*strip (h, 0).sizeKnob, kRButton); }, {}, 0},
	    {"knob double-click reset",
	     [] (EditorHarness& h) {
		     // Moves the pitch away first, so the reset has a value to change and the case can
		     // demand exactly one edit.
		     h.hostSets (kLoopPitch + 2, 0.9);
		     h.click (*strip (h, 2).pitchKnob, kLButton | kDoubleClick);
	     },
	     {kLoopPitch + 2},
	     1},
	    {"knob Ctrl-click reset",
	     [] (EditorHarness& h) {
		     h.hostSets (kLoopDryWet + 3, 0.2);
		     h.click (*strip (h, 3).dryWetKnob, kLButton | kControl);
	     },
	     {kLoopDryWet + 3},
	     1},
	    {"knob wheel", [] (EditorHarness& h) { wheel (h, *strip (h, 1).sizeKnob, -1.f); }, {kLoopSize + 1}, 1},
	    {"loop button click (push)", [] (EditorHarness& h) { h.click (*strip (h, 0).loopButton); }, {kLoopOn}, 1},
	    {"loop button click (toggle mode)",
	     [] (EditorHarness& h) {
		     // Set on the panel directly and not through the host. The case expects only the loop
		     // button's id to be edited, so this setting must add no host call.
		     h.editor ().getMainPanel ().setButtonMode (1.f);
		     h.click (*strip (h, 1).loopButton);
	     },
	     {kLoopOn + 1},
	     1},
	    {"loop button right-click latch and release",
	     [] (EditorHarness& h) {
		     // The right-click latches the button and the left-click releases it. The case allows
		     // only one gesture in total, so the latch's gesture must span both clicks.
		     h.click (*strip (h, 2).loopButton, kRButton);
		     h.click (*strip (h, 2).loopButton);
	     },
	     {kLoopOn + 2},
	     1},
	    {"loop button Shift-click latch and release",
	     [] (EditorHarness& h) {
		     h.click (*strip (h, 3).loopButton, kLButton | kShift);
		     h.click (*strip (h, 3).loopButton);
	     },
	     {kLoopOn + 3},
	     1},
	    {"effect button click", [] (EditorHarness& h) { h.click (*strip (h, 2).fxButton); }, {kLoopFxOn + 2}, 1},
	    {"reverse button click", [] (EditorHarness& h) { h.click (*strip (h, 0).reverseButton); }, {kLoopReverse}, 1},
	    {"free-pitch button click",
	     [] (EditorHarness& h) { h.click (*strip (h, 1).freePitchButton); },
	     {kLoopFreePitch + 1},
	     1},
	    {"free-pitch button right-click",
	     [] (EditorHarness& h) { h.click (*strip (h, 1).freePitchButton, kRButton); },
	     {},
	     0},
	    {"effect menu unfold and fold on its box",
	     [] (EditorHarness& h) {
		     // Two clicks on the same point unfold the menu and fold it again without a pick, so
		     // nothing may reach the host.
		     const CPoint box = h.inWindow (*strip (h, 0).fxMenu);
		     Testing::click (h.frame (), box);
		     Testing::click (h.frame (), box);
	     },
	     {},
	     0},
	    {"effect menu pick", [] (EditorHarness& h) { pickRow (h, *strip (h, 1).fxMenu, 4); }, {kLoopFxType + 1}, 1},
	    {"effect menu fold by an outside click",
	     [] (EditorHarness& h) {
		     h.click (*strip (h, 0).fxMenu);
		     // (5, 5) is taken to lie outside the unfolded list, so this click only folds it.
		     Testing::click (h.frame (), CPoint (5, 5));
	     },
	     {},
	     0},
	    {"effect menu wheel", [] (EditorHarness& h) { wheel (h, *strip (h, 2).fxMenu, -1.f); }, {kLoopFxType + 2}, 1},
	    {"effect menu wheel at the first entry",
	     [] (EditorHarness& h) { wheel (h, *strip (h, 2).fxMenu, 1.f); },
	     {},
	     0},
	};
}

std::vector<GestureCase> tabAndSettingsCases ()
{
	return {
	    {"oscilloscope tab click",
	     [] (EditorHarness& h) { Testing::click (h.frame (), CPoint (225, 560 + 134)); },
	     {kTabSelect},
	     1},
	    {"settings opener, help and close",
	     [] (EditorHarness& h) {
		     // (310, 694) is the settings opener, at 134 below the tab area's top at y 560.
		     Testing::click (h.frame (), CPoint (310, 560 + 134));
		     // The replacement opens nothing and reports success. The previous opener is put back
		     // afterwards, so the help button and the link run without leaving the test.
		     const UrlOpener::Function previous = UrlOpener::replace ([] (const std::string&) { return true; });
		     h.click (*h.editor ().getSettingsPanel ().getControls ().helpButton);
		     h.click (*h.editor ().getSettingsPanel ().getControls ().webLink);
		     UrlOpener::replace (previous);
		     // The case expects no host call at all, so the overlay's buttons must not edit any
		     // parameter.
		     h.click (*h.editor ().getSettingsPanel ().getControls ().closeButton);
	     },
	     {},
	     0},
	    {"size menu pick",
	     [] (EditorHarness& h) {
		     h.editor ().showSettings ();
		     // Row 3 of the size menu changes kViewSize. Because the plug frame's grant flag is
		     // off, the case checks only the edit.
		     pickRow (h, *h.editor ().getSettingsPanel ().getControls ().sizeMenu, 3);
	     },
	     {kViewSize},
	     1},
	    {"scope menu pick",
	     [] (EditorHarness& h) {
		     h.editor ().showSettings ();
		     pickRow (h, *h.editor ().getSettingsPanel ().getControls ().scopeMenu, 2);
	     },
	     {kScopeSpeed},
	     1},
	    {"button-mode switch",
	     [] (EditorHarness& h) { clickSwitch (h, *h.editor ().getSettingsPanel ().getControls ().buttonModeSwitch); },
	     {kButtonMode},
	     1},
	    {"follow switch",
	     [] (EditorHarness& h) { clickSwitch (h, *h.editor ().getSettingsPanel ().getControls ().followSwitch); },
	     {kSeqFollow},
	     1},
	};
}

std::vector<GestureCase> stepCases ()
{
	// Indexes the sequencer's step sliders. Every slider edits kSeqStep, which is why each case
	// below names that one id.
	const auto step = [] (EditorHarness& h, int i) -> const Slider& {
		return *sequencer (h).steps[static_cast<size_t> (i)];
	};
	return {
	    {"step click",
	     [=] (EditorHarness& h) { Testing::click (h.frame (), at (h, step (h, 4), 0.5, 0.2)); },
	     {kSeqStep},
	     1},
	    {"step clicked twice at one height",
	     [=] (EditorHarness& h) {
		     // The second click lands on the value the first one set. With at most one gesture
		     // allowed, it must send nothing, not an empty gesture.
		     Testing::click (h.frame (), at (h, step (h, 4), 0.5, 0.5));
		     Testing::click (h.frame (), at (h, step (h, 4), 0.5, 0.5));
	     },
	     {kSeqStep},
	     1},
	    {"step drag across the row",
	     [=] (EditorHarness& h) {
		     Testing::drag (h.frame (), at (h, step (h, 1), 0.5, 0.2), at (h, step (h, 12), 0.5, 0.7));
	     },
	     {kSeqStep},
	     1},
	    {"step drag that starts on its own value",
	     [=] (EditorHarness& h) {
		     Testing::click (h.frame (), at (h, step (h, 2), 0.5, 0.5));
		     // Forgets the setup click, so only the drag is judged. The drag starts on the
		     // slider's own value, and only the move may edit.
		     h.handler.clear ();
		     Testing::drag (h.frame (), at (h, step (h, 2), 0.5, 0.5), at (h, step (h, 9), 0.5, 0.1));
	     },
	     {kSeqStep},
	     1},
	    {"step Shift-drag offsets every step",
	     [=] (EditorHarness& h) {
		     // The Shift-drag moves all steps by an offset but must still be one gesture of
		     // kSeqStep.
		     Testing::drag (h.frame (), at (h, step (h, 5), 0.5, 0.5), at (h, step (h, 5), 0.5, 0.2),
		                    kLButton | kShift);
	     },
	     {kSeqStep},
	     1},
	    {"step Shift+Ctrl-click resets every step",
	     [=] (EditorHarness& h) {
		     // A drag that does not move sets step 3 near its top, so the reset that follows has a
		     // value to change. That is why two gestures are allowed.
		     Testing::drag (h.frame (), at (h, step (h, 3), 0.5, 0.1), at (h, step (h, 3), 0.5, 0.1));
		     Testing::click (h.frame (), at (h, step (h, 7), 0.5, 0.9), kLButton | kShift | kControl);
	     },
	     {kSeqStep},
	     2},
	    {"step Ctrl-click reset",
	     [=] (EditorHarness& h) {
		     // Moves step 6 first so the Ctrl-click reset changes something, giving two gestures.
		     Testing::click (h.frame (), at (h, step (h, 6), 0.5, 0.1));
		     Testing::click (h.frame (), at (h, step (h, 6), 0.5, 0.9), kLButton | kControl);
	     },
	     {kSeqStep},
	     2},
	    {"step right-click and right-drag",
	     [=] (EditorHarness& h) {
		     // The right-click and the right-drag are two separate actions, so up to two gestures
		     // are allowed.
		     Testing::click (h.frame (), at (h, step (h, 8), 0.5, 0.5), kRButton);
		     Testing::drag (h.frame (), at (h, step (h, 9), 0.5, 0.5), at (h, step (h, 14), 0.5, 0.5), kRButton);
	     },
	     {kSeqStep},
	     2},
	    {"step double-click",
	     [=] (EditorHarness& h) {
		     Testing::click (h.frame (), at (h, step (h, 10), 0.5, 0.5), kLButton | kDoubleClick);
	     },
	     {kSeqStep},
	     1},
	    {"step wheel", [=] (EditorHarness& h) { wheel (h, step (h, 11), 1.f); }, {kSeqStep}, 1},
	    {"step wheel at the top",
	     [=] (EditorHarness& h) {
		     // Clicking at the very top sets step 11 to its maximum. The wheel step up then has
		     // nothing to change and must stay silent.
		     Testing::click (h.frame (), at (h, step (h, 11), 0.5, 0.));
		     h.handler.clear ();
		     wheel (h, step (h, 11), 1.f);
	     },
	     {},
	     0},
	};
}

std::vector<GestureCase> menuCases ()
{
	// Changing the loop also changes kSeqParamSelect, so these cases expect both ids and allow one
	// gesture each.
	return {
	    {"loop menu spin to the next loop",
	     [] (EditorHarness& h) { spin (h, *sequencer (h).loopMenu, true); },
	     {kSeqLoopSelect, kSeqParamSelect},
	     2},
	    {"loop menu spin before the first loop",
	     [] (EditorHarness& h) { spin (h, *sequencer (h).loopMenu, false); },
	     {},
	     0},
	    {"loop menu right-click",
	     [] (EditorHarness& h) { Testing::click (h.frame (), at (h, *sequencer (h).loopMenu, 0.3, 0.5), kRButton); },
	     {},
	     0},
	    {"loop menu wheel",
	     [] (EditorHarness& h) { wheel (h, *sequencer (h).loopMenu, -1.f); },
	     {kSeqLoopSelect, kSeqParamSelect},
	     2},
	    {"loop menu wheel at the first loop",
	     [] (EditorHarness& h) { wheel (h, *sequencer (h).loopMenu, 1.f); },
	     {},
	     0},
	    {"loop menu popup opened and left with Escape",
	     [] (EditorHarness& h) {
		     openPopup (h, *sequencer (h).loopMenu);
		     // Escape leaves the popup without a pick, so no edit may follow.
		     key (h, VKEY_ESCAPE);
	     },
	     {},
	     0},
	    {"loop menu popup closed by a click on the menu",
	     [] (EditorHarness& h) {
		     openPopup (h, *sequencer (h).loopMenu);
		     // The second click on the menu closes the popup it opened, again without a pick.
		     openPopup (h, *sequencer (h).loopMenu);
	     },
	     {},
	     0},
	    {"loop menu popup pick by click",
	     [] (EditorHarness& h) {
		     openPopup (h, *sequencer (h).loopMenu);
		     clickEntry (h, *sequencer (h).loopMenu, 2);
	     },
	     {kSeqLoopSelect, kSeqParamSelect},
	     2},
	    {"loop menu popup pick by keys",
	     [] (EditorHarness& h) {
		     openPopup (h, *sequencer (h).loopMenu);
		     // Two steps down and Return picks an entry by keyboard, and this must edit the same
		     // two ids as a pick by click.
		     for (const unsigned char k : {VKEY_DOWN, VKEY_DOWN, VKEY_RETURN})
			     key (h, k);
	     },
	     {kSeqLoopSelect, kSeqParamSelect},
	     2},
	    {"target menu popup pick",
	     [] (EditorHarness& h) {
		     openPopup (h, *sequencer (h).targetMenu);
		     // Picking a target edits kSeqParamSelect and also kLoopSeqParam.
		     clickEntry (h, *sequencer (h).targetMenu, 3);
	     },
	     {kSeqParamSelect, kLoopSeqParam},
	     2},
	    {"target menu spin",
	     [] (EditorHarness& h) { spin (h, *sequencer (h).targetMenu, true); },
	     {kSeqParamSelect, kLoopSeqParam},
	     2},
	    {"speed menu popup pick",
	     [] (EditorHarness& h) {
		     openPopup (h, *sequencer (h).speedMenu);
		     clickEntry (h, *sequencer (h).speedMenu, 0);
	     },
	     {kSeqSpeedSelect},
	     1},
	    {"speed menu spin at the last speed",
	     [] (EditorHarness& h) { spin (h, *sequencer (h).speedMenu, true); },
	     {},
	     0},
	    {"clear click and Ctrl-click",
	     [] (EditorHarness& h) {
		     h.click (*sequencer (h).clearButton);
		     // The clear button is no parameter, so neither a plain click nor a Ctrl-click may
		     // reach the host as an edit.
		     h.click (*sequencer (h).clearButton, kLButton | kControl);
	     },
	     {},
	     0},
	    {"dark recall click", [] (EditorHarness& h) { h.click (*sequencer (h).recallButton); }, {}, 0},
	    {"lit recall click",
	     [] (EditorHarness& h) {
		     // Lights the recall button from the host, then forgets that call, so only the click's
		     // calls are judged.
		     h.hostSets (kRecall, 1.);
		     h.handler.clear ();
		     h.click (*sequencer (h).recallButton);
	     },
	     {kRecall},
	     1},
	    {"sequencer follows the playing loop",
	     [] (EditorHarness& h) { h.deliver (followRecord (2)); },
	     {kSeqLoopSelect, kSeqParamSelect},
	     2},
	};
}

void checkCases (const std::vector<GestureCase>& cases)
{
	for (const GestureCase& c : cases)
	{
		// A fresh harness for each case keeps one case's values and gestures from leaking into the
		// next.
		EditorHarness host;
		// Shows the sequencer tab, which holds the step sliders and sequencer menus the cases
		// click.
		host.hostSets (kTabSelect, 0.);
		host.plugFrame.grant = false;
		host.open ();
		// Drops the calls made while opening, so the checks below judge the action alone.
		host.forgetHistory ();
		c.act (host);
		const auto& calls = host.handler.calls ();
		// Each case's transcript is printed even when the case passes, under the "[gestures]" tag,
		// so the host's view of every action can be read from the log.
		std::cout << "[gestures] " << c.label << ":" << transcript (calls) << "\n";
		for (const std::string& fault : gestureFaults (calls))
			ADD_FAILURE () << c.label << ": " << fault << " in" << transcript (calls);
		EXPECT_EQ (editedIds (calls), c.edits) << c.label << ":" << transcript (calls);
		// An empty edit set means no call of any kind. A begin and end pair with no edit between
		// would fail here as well.
		if (c.edits.empty ())
		{
			EXPECT_TRUE (calls.empty ()) << c.label << ":" << transcript (calls);
		}
		// A ceiling, not an exact count: cases allowed two gestures may use fewer.
		EXPECT_LE (gesturesOf (calls), c.maxGestures) << c.label << ":" << transcript (calls);
	}
}

TEST (Gestures, StripControls) { checkCases (stripCases ()); }

TEST (Gestures, TabsAndSettings) { checkCases (tabAndSettingsCases ()); }

TEST (Gestures, StepSliders) { checkCases (stepCases ()); }

TEST (Gestures, SequencerMenusAndButtons) { checkCases (menuCases ()); }

// A gesture of several controls on one id (the step sliders all edit id 39) reaches the host once.
TEST (Gestures, ADragAcrossStepsIsOneGestureOfTheEditedId)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.open ();
	host.forgetHistory ();
	// Slider index 4 to slider index 8: the drag crosses several controls that share one id.
	const Slider& from = *host.editor ().getSequencerPanel ().getControls ().steps[4];
	const Slider& to = *host.editor ().getSequencerPanel ().getControls ().steps[8];
	// Both points lie inside their sliders at 10 and 60 down, so the pointer leaves the first
	// slider and passes over others on the way.
	Testing::drag (host.frame (), host.inWindow (from, CPoint (10, 10)), host.inWindow (to, CPoint (10, 60)));
	const auto& calls = host.handler.calls ();
	// At least a begin, one edit and an end.
	ASSERT_GE (calls.size (), 3u);
	EXPECT_EQ (calls.front ().kind, CallKind::kBeginEdit);
	EXPECT_EQ (calls.back ().kind, CallKind::kEndEdit);
	for (const auto& call : calls)
		EXPECT_EQ (call.id, static_cast<ParamID> (kSeqStep)) << "slider 5's own id 43 is never edited";
	// One begin across all the sliders crossed.
	EXPECT_EQ (gesturesOf (calls), 1u);
}

// Opening shows the stored state and tells the host nothing, whatever is stored.
TEST (Gestures, OpeningTheWindowEditsNothing)
{
	struct Stored
	{
		ParamID id;
		double value;
	};
	// Three stored states: nothing stored, a sequencer selection, and settings that change how the
	// window looks when it opens.
	const std::vector<std::vector<Stored>> states = {
	    {},
	    {{kSeqParamSelect, 2. / 3.}, {kSeqLoopSelect, 1. / 3.}, {kLoopSeqParam + 1, 2. / 3.}},
	    {{kSeqParamSelect, 1.}, {kTabSelect, 0.}, {kButtonMode, 1.}, {kScopeSpeed, 1.}, {kViewSize, 1. / 3.}},
	};
	for (const auto& state : states)
	{
		EditorHarness host;
		for (const Stored& stored : state)
			host.hostSets (stored.id, stored.value);
		// Two open and close rounds, so reopening the same editor also edits nothing.
		for (int round = 0; round < 2; ++round)
		{
			host.open ();
			EXPECT_TRUE (host.handler.calls ().empty ()) << state.size () << ":" << transcript (host.handler.calls ());
			host.close ();
			EXPECT_TRUE (host.handler.calls ().empty ()) << state.size ();
		}
		// The stored values are still exactly what was set, so opening did not change them even
		// silently.
		for (const Stored& stored : state)
			EXPECT_DOUBLE_EQ (host.value (stored.id), stored.value);
	}
}

} // namespace

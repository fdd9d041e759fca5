// The main panel and the settings overlay: parameter changes shown by the controls, clicks turned
// into edits with their gestures, the tab area, the settings and the effect drop-downs.
#include "editorfixture.h"

#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/knob.h"
#include "ui/controls/oscilloscope.h"
#include "ui/controls/settingsview.h"
#include "ui/controls/simpledisplay.h"
#include "ui/controls/slider.h"
#include "ui/controls/switch.h"
#include "ui/controls/tabcontainer.h"
#include "ui/controls/urlopener.h"
#include "ui/controls/weblink.h"

#include "stringconvert.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>
#include <map>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

// Asks the controller for its own text for the value. Tests use this where the expected display is
// whatever the controller prints.
std::string parameterText (EditorHarness& host, ParamID id, double value)
{
	String128 text {};
	host.controller ().getParamStringByValue (id, value, text);
	return VST3::StringConvert::convert (text);
}

// setParameter -------------------------------------------------------------------------------------

struct DisplayCase
{
	const char* label;
	ParamID id;
	double value;
	// A fixed text checks an exact display. The null cases compare against the controller's string
	// instead.
	const char* text; // null: the parameter's own value string
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo (const DisplayCase& c, std::ostream* out) { *out << c.label; }

class DisplayFollows : public ::testing::TestWithParam<DisplayCase>
{};

// Relies on each per-loop base id being a multiple of four, since loop n's id is base + n. For
// example, kLoopDryWet + 1 gives loop 1 and base kLoopDryWet, so strip 1's dry/wet display is
// used.
const SimpleDisplay* displayFor (const Brindlewave3Editor& editor, ParamID id)
{
	const auto loop = static_cast<int32> (id % 4);
	const MainPanel::LoopStrip& strip = editor.getMainPanel ().getStrip (loop);
	switch (id - loop)
	{
		case kLoopSize: return strip.sizeDisplay;
		case kLoopPitch: return strip.pitchDisplay;
		case kLoopFxParam: return strip.fxParamDisplay;
		case kLoopDryWet: return strip.dryWetDisplay;
		// Other ids have no display. The test asserts that the result is not null, so such an id
		// fails the test.
		default: return nullptr;
	}
}

TEST_P (DisplayFollows, AHostChange)
{
	const DisplayCase& c = GetParam ();
	EditorHarness host;
	host.open ();
	host.hostSets (c.id, c.value);
	const SimpleDisplay* display = displayFor (host.editor (), c.id);
	ASSERT_NE (display, nullptr);
	// A null text in the case means the expected display is the controller's own string.
	const std::string expected = c.text ? c.text : parameterText (host, c.id, c.value);
	EXPECT_FALSE (expected.empty ());
	EXPECT_EQ (display->getText (), expected);
	// Besides the text, the control's own value must follow the host, compared as float.
	EXPECT_FLOAT_EQ (host.editor ().getControl (static_cast<int32> (c.id))->getValue (), static_cast<float> (c.value));
}

INSTANTIATE_TEST_SUITE_P (Editor, DisplayFollows,
                          ::testing::Values (DisplayCase {"Slot2DryWet", kLoopDryWet + 1, 0.734, "73%"},
                                             DisplayCase {"Slot1DryWetFull", kLoopDryWet, 1.0, "100%"},
                                             DisplayCase {"Slot3FxParam", kLoopFxParam + 2, 0.259, "25%"},
                                             DisplayCase {"Slot4Pitch", kLoopPitch + 3, 0.75, "50"},
                                             DisplayCase {"Slot4PitchDown", kLoopPitch + 3, 0.2, nullptr},
                                             DisplayCase {"Slot2Length", kLoopSize + 1, 3. / 11., "1/4 "},
                                             DisplayCase {"Slot1Length", kLoopSize, 0., "1 bar"}),
                          [] (const ::testing::TestParamInfo<DisplayCase>& testInfo) {
	                          // The case's label becomes the test's name.
	                          return std::string (testInfo.param.label);
                          });

TEST (Panel, Slot4PitchTextSitsUnderItsKnob)
{
	EditorHarness host;
	host.open ();
	const MainPanel::LoopStrip& strip = host.editor ().getMainPanel ().getStrip (3);
	const CRect& text = strip.pitchDisplay->getViewSize ();
	// The pitch text's box spans y 503 to 519.
	EXPECT_EQ (text.top, 503);
	EXPECT_EQ (text.bottom, 519);
	// 1.0 is the top of the normalised range.
	host.hostSets (kLoopPitch + 3, 1.0);
	EXPECT_EQ (strip.pitchDisplay->getText (), parameterText (host, kLoopPitch + 3, 1.0));
	// The knob shows its last frame for the top of the range.
	EXPECT_EQ (strip.pitchKnob->getFrameIndex (), strip.pitchKnob->getFrameCount () - 1);
}

TEST (Panel, OpensShowingTheStoredValues)
{
	EditorHarness host;
	// Stored before the window opens, so the values must be applied when the editor builds its
	// controls.
	host.hostSets (kLoopDryWet + 1, 0.734);
	host.hostSets (kLoopFxType + 2, 0.4);
	host.hostSets (kLoopOn + 3, 1.);
	host.open ();
	EXPECT_EQ (host.editor ().getMainPanel ().getStrip (1).dryWetDisplay->getText (), "73%");
	// An effect type of 0.4 selects index 2. With six entries, index = value × 5, so 0.4 gives 2,
	// 0.6 gives 3 and 1.0 gives 5, as the tests below use.
	EXPECT_EQ (host.editor ().getMainPanel ().getStrip (2).fxMenu->getSelectedIndex (), 2);
	EXPECT_FLOAT_EQ (host.editor ().getMainPanel ().getStrip (3).loopButton->getValue (), 1.f);
	// The pitch was never set, so the display shows the controller's text for 0.5.
	EXPECT_EQ (host.editor ().getMainPanel ().getStrip (0).pitchDisplay->getText (),
	           parameterText (host, kLoopPitch, 0.5));
}

// Tabs ---------------------------------------------------------------------------------------------

TEST (Panel, NewInstanceOpensOnTheOscilloscope)
{
	EditorHarness host;
	host.open ();
	// With no stored tab, index 1, the oscilloscope, is shown and the sequencer view is hidden.
	EXPECT_EQ (host.editor ().getMainPanel ().getTabContainer ()->getCurrentTabIndex (), 1);
	EXPECT_TRUE (host.editor ().getMainPanel ().getOscilloscope ()->isVisible ());
	EXPECT_FALSE (host.editor ().getSequencerPanel ().getControls ().view->isVisible ());
}

TEST (Panel, OpensOnTheStoredTabAndFollowsTheHost)
{
	EditorHarness host;
	// kTabSelect 0 selects tab 0, the sequencer.
	host.hostSets (kTabSelect, 0.);
	host.open ();
	TabContainer* tabs = host.editor ().getMainPanel ().getTabContainer ();
	EXPECT_EQ (tabs->getCurrentTabIndex (), 0);
	EXPECT_TRUE (host.editor ().getSequencerPanel ().getControls ().view->isVisible ());
	// Host changes after opening switch the tab as well, in both directions.
	host.hostSets (kTabSelect, 1.);
	EXPECT_EQ (tabs->getCurrentTabIndex (), 1);
	host.hostSets (kTabSelect, 0.);
	EXPECT_EQ (tabs->getCurrentTabIndex (), 0);
}

TEST (Panel, ClickingTheScopeTabEditsTabSelect)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.open ();
	// Drops the opening's calls, so the counts below come from the click alone.
	host.forgetHistory ();
	// The scope tab: (200, 115, 250, 153) inside the tab area at y 560.
	Testing::click (host.frame (), CPoint (225, 560 + 134));
	EXPECT_EQ (host.editor ().getMainPanel ().getTabContainer ()->getCurrentTabIndex (), 1);
	// The host's stored value changes along with the shown tab.
	EXPECT_DOUBLE_EQ (host.value (kTabSelect), 1.);
	const auto edits = host.calls (CallKind::kPerformEdit);
	ASSERT_FALSE (edits.empty ());
	EXPECT_EQ (edits.back ().id, kTabSelect);
	EXPECT_DOUBLE_EQ (edits.back ().value, 1.);
	// Exactly one begin and one end around the edits.
	EXPECT_EQ (host.handler.count (CallKind::kBeginEdit), 1u);
	EXPECT_EQ (host.handler.count (CallKind::kEndEdit), 1u);
}

// Gestures -----------------------------------------------------------------------------------------

TEST (Panel, LoopButtonClickIsOneGestureOfId0)
{
	EditorHarness host;
	host.open ();
	host.forgetHistory ();
	host.click (*host.editor ().getMainPanel ().getStrip (0).loopButton);
	const auto& calls = host.handler.calls ();
	// In push mode the press edits 1 and the release edits 0, both inside one gesture, so exactly
	// four calls.
	ASSERT_EQ (calls.size (), 4u);
	EXPECT_EQ (calls[0].kind, CallKind::kBeginEdit);
	EXPECT_EQ (calls[1].kind, CallKind::kPerformEdit);
	EXPECT_DOUBLE_EQ (calls[1].value, 1.);
	EXPECT_EQ (calls[2].kind, CallKind::kPerformEdit);
	EXPECT_DOUBLE_EQ (calls[2].value, 0.);
	EXPECT_EQ (calls[3].kind, CallKind::kEndEdit);
	for (const auto& call : calls)
		EXPECT_EQ (call.id, static_cast<ParamID> (kLoopOn));
}

TEST (Panel, ButtonsThatAreNoParametersSendNoGestures)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.open ();
	Brindlewave3Editor& editor = host.editor ();
	host.forgetHistory ();

	// The clear button is no parameter. Each click, plain or with Ctrl, sends a kClear message to
	// the peer instead of an edit, giving two messages.
	host.click (*editor.getSequencerPanel ().getControls ().clearButton);
	host.click (*editor.getSequencerPanel ().getControls ().clearButton, kLButton | kControl);
	EXPECT_EQ (host.peer.withId (MessageIds::kClear).size (), 2u);

	// The settings opener, its close button and the help button.
	Testing::click (host.frame (), CPoint (310, 560 + 134));
	ASSERT_TRUE (editor.getSettingsPanel ().getControls ().view->isVisible ());
	std::vector<std::string> opened;
	// Captures the URL instead of opening it, so the help button's target can be checked.
	const UrlOpener::Function previous = UrlOpener::replace ([&opened] (const std::string& url) {
		opened.push_back (url);
		return true;
	});
	host.click (*editor.getSettingsPanel ().getControls ().helpButton);
	// Put back at once, so a failing assertion below cannot leave the fake opener in place.
	UrlOpener::replace (previous);
	ASSERT_EQ (opened.size (), 1u);
	EXPECT_NE (opened[0].find ("manual.html"), std::string::npos) << opened[0];
	host.click (*editor.getSettingsPanel ().getControls ().closeButton);
	EXPECT_FALSE (editor.getSettingsPanel ().getControls ().view->isVisible ());

	// The clear button, the opener, help and close together produce no gesture and no edit.
	EXPECT_EQ (host.gestureCount (), 0u);
	EXPECT_TRUE (host.calls (CallKind::kPerformEdit).empty ());
}

// Every edit of a control's own id lies inside a gesture of that id, and every gesture is closed.
void expectEditsInsideGestures (const EditorHarness& host, ParamID ownId, const char* label)
{
	// Counts the open depth per id: a begin adds one and an end takes one. Unlike gestureFaults,
	// this check ignores empty gestures and edits of other ids.
	std::map<ParamID, int> open;
	bool edited = false;
	for (const auto& call : host.handler.calls ())
	{
		switch (call.kind)
		{
			case CallKind::kBeginEdit: ++open[call.id]; break;
			case CallKind::kEndEdit: --open[call.id]; break;
			case CallKind::kPerformEdit:
				if (call.id == ownId)
				{
					edited = true;
					// operator[] inserts zero for an id never begun, so an edit outside any
					// gesture fails here.
					EXPECT_GT (open[ownId], 0) << label << ": edit of " << ownId << " outside its gesture";
				}
				break;
			default: break;
		}
	}
	// The action must edit the control's own id, so a control that sends nothing also fails.
	EXPECT_TRUE (edited) << label;
	// A nonzero count left for an id means a begin without its end, or the reverse.
	for (const auto& [id, count] : open)
		EXPECT_EQ (count, 0) << label << ": gesture of " << id << " left open";
}

struct GestureCase
{
	const char* label;
	ParamID id;
	std::function<void (EditorHarness&)> act;
};

void dragUp (EditorHarness& host, const CView& view)
{
	const CPoint from = host.inWindow (view);
	// 30 upward, since y grows downward.
	Testing::drag (host.frame (), from, CPoint (from.x, from.y - 30));
}

void pickRow (EditorHarness& host, const DropDown& menu, int row)
{
	host.click (menu);
	// Read after the click, so the box is the unfolded list including its top row.
	const CRect& box = menu.getViewSize ();
	// Same row arithmetic as the gesture tests' pickRow: the height is shared by the box row and
	// each item.
	const double rowHeight = box.getHeight () / (menu.getItemCount () + 1);
	Testing::click (host.frame (), host.inWindow (menu, CPoint (box.getWidth () / 2, rowHeight * (row + 1.5))));
}

TEST (Panel, EveryControlEditsInsideItsGesture)
{
	const std::vector<GestureCase> cases = {
	    {"effect parameter knob", kLoopFxParam,
	     [] (EditorHarness& h) { dragUp (h, *h.editor ().getMainPanel ().getStrip (0).fxParamKnob); }},
	    {"length knob", kLoopSize + 1,
	     [] (EditorHarness& h) { dragUp (h, *h.editor ().getMainPanel ().getStrip (1).sizeKnob); }},
	    {"pitch knob", kLoopPitch + 3,
	     [] (EditorHarness& h) { dragUp (h, *h.editor ().getMainPanel ().getStrip (3).pitchKnob); }},
	    {"effect button", kLoopFxOn + 2,
	     [] (EditorHarness& h) { h.click (*h.editor ().getMainPanel ().getStrip (2).fxButton); }},
	    {"reverse button", kLoopReverse,
	     [] (EditorHarness& h) { h.click (*h.editor ().getMainPanel ().getStrip (0).reverseButton); }},
	    {"free-pitch button", kLoopFreePitch + 1,
	     [] (EditorHarness& h) { h.click (*h.editor ().getMainPanel ().getStrip (1).freePitchButton); }},
	    // A latch holds the button down, and its gesture, until the next click releases it.
	    {"right-click latch", kLoopOn + 2,
	     [] (EditorHarness& h) {
		     h.click (*h.editor ().getMainPanel ().getStrip (2).loopButton, kRButton);
		     // After the right-click the button stays at 1. The next left-click releases it to 0.
		     EXPECT_DOUBLE_EQ (h.value (kLoopOn + 2), 1.);
		     h.click (*h.editor ().getMainPanel ().getStrip (2).loopButton);
		     EXPECT_DOUBLE_EQ (h.value (kLoopOn + 2), 0.);
	     }},
	    {"effect menu", kLoopFxType + 1,
	     [] (EditorHarness& h) { pickRow (h, *h.editor ().getMainPanel ().getStrip (1).fxMenu, 4); }},
	    {"size menu", kViewSize,
	     [] (EditorHarness& h) {
		     h.editor ().showSettings ();
		     pickRow (h, *h.editor ().getSettingsPanel ().getControls ().sizeMenu, 3);
	     }},
	    {"scope menu", kScopeSpeed,
	     [] (EditorHarness& h) {
		     h.editor ().showSettings ();
		     pickRow (h, *h.editor ().getSettingsPanel ().getControls ().scopeMenu, 2);
	     }},
	    {"button-mode switch", kButtonMode,
	     [] (EditorHarness& h) {
		     h.editor ().showSettings ();
		     const Switch& toggle = *h.editor ().getSettingsPanel ().getControls ().buttonModeSwitch;
		     // Clicks 3 in from the switch's right edge and 5 down, which flips it.
		     Testing::click (h.frame (), h.inWindow (toggle, CPoint (toggle.getWidth () - 3, 5)));
	     }},
	    {"follow switch", kSeqFollow,
	     [] (EditorHarness& h) {
		     h.editor ().showSettings ();
		     const Switch& toggle = *h.editor ().getSettingsPanel ().getControls ().followSwitch;
		     Testing::click (h.frame (), h.inWindow (toggle, CPoint (toggle.getWidth () - 3, 5)));
	     }},
	};
	for (const GestureCase& c : cases)
	{
		// A fresh harness for each case, opened and then cleared, so each action is judged alone.
		EditorHarness host;
		host.plugFrame.grant = false;
		host.open ();
		host.forgetHistory ();
		c.act (host);
		expectEditsInsideGestures (host, c.id, c.label);
	}
}

// The host closes the window while the user still holds a control: the host's gesture still ends.
TEST (Panel, ClosingDuringAPressEndsTheGesture)
{
	const std::vector<GestureCase> cases = {
	    // A press alone edits nothing and so opens no gesture with the host; the turn does.
	    {"knob", kLoopFxParam,
	     [] (EditorHarness& h) {
		     // A press alone edits nothing, so a move of 10 upward follows while the button is
		     // still held, with no release.
		     const CPoint at = h.inWindow (*h.editor ().getMainPanel ().getStrip (0).fxParamKnob);
		     Testing::mouseDown (h.frame (), at);
		     Testing::mouseMove (h.frame (), CPoint (at.x, at.y - 10), kLButton);
	     }},
	    {"loop button", kLoopOn + 1,
	     [] (EditorHarness& h) { h.press (*h.editor ().getMainPanel ().getStrip (1).loopButton); }},
	    {"latched button", kLoopOn + 2,
	     [] (EditorHarness& h) { h.click (*h.editor ().getMainPanel ().getStrip (2).loopButton, kRButton); }},
	    // Every step slider edits the first step's id, and its gesture goes there.
	    {"step slider", kSeqStep,
	     [] (EditorHarness& h) {
		     // Shows the sequencer tab first, so the step slider can be pressed.
		     h.hostSets (kTabSelect, 0.);
		     h.press (*h.editor ().getSequencerPanel ().getControls ().steps[3]);
	     }},
	};
	for (const GestureCase& c : cases)
	{
		EditorHarness host;
		host.open ();
		host.forgetHistory ();
		c.act (host);
		// The action must have opened a gesture with the host before the window closes.
		ASSERT_GE (host.handler.count (CallKind::kBeginEdit), 1u) << c.label;
		host.close ();
		// Closing must end every gesture the press opened, so ends equal begins.
		EXPECT_EQ (host.handler.count (CallKind::kEndEdit), host.handler.count (CallKind::kBeginEdit)) << c.label;
		for (const auto& call : host.calls (CallKind::kEndEdit))
			EXPECT_EQ (call.id, c.id) << c.label;
	}
}

// Settings -----------------------------------------------------------------------------------------

TEST (Settings, ShownByTheOpenerAndHiddenOnTheCloseButtonsRelease)
{
	EditorHarness host;
	host.open ();
	const SettingsPanel::Controls& settings = host.editor ().getSettingsPanel ().getControls ();
	ASSERT_NE (settings.view, nullptr);
	EXPECT_FALSE (settings.view->isVisible ());

	// The opener lies at 134 below the tab area's top at y 560.
	Testing::click (host.frame (), CPoint (310, 560 + 134));
	EXPECT_TRUE (settings.view->isVisible ());

	host.press (*settings.closeButton);
	// A press alone keeps the overlay shown. It hides only on release.
	EXPECT_TRUE (settings.view->isVisible ());
	host.release (*settings.closeButton);
	EXPECT_FALSE (settings.view->isVisible ());

	// While hidden, a click where the close button lies reaches the panel under it, not the overlay.
	host.click (*settings.closeButton);
	EXPECT_FALSE (settings.view->isVisible ());
}

TEST (Settings, SwitchesAndLinkWork)
{
	EditorHarness host;
	host.open ();
	const SettingsPanel::Controls& settings = host.editor ().getSettingsPanel ().getControls ();
	const CPoint opener (310, 560 + 134);
	Testing::click (host.frame (), opener);
	// The opener lies under the overlay now: another click there keeps the settings shown.
	Testing::click (host.frame (), opener);
	EXPECT_TRUE (settings.view->isVisible ());

	// "TOGGLE" switches the twelve loop, effect and reverse buttons at once.
	const Switch& mode = *settings.buttonModeSwitch;
	// Clicking near the switch's right end selects its second position, which sets kButtonMode to
	// 1.
	Testing::click (host.frame (), host.inWindow (mode, CPoint (mode.getWidth () - 3, 5)));
	EXPECT_DOUBLE_EQ (host.value (kButtonMode), 1.);
	for (int32 loop = 0; loop < kNumLoops; ++loop)
		for (const Button* button : {host.editor ().getMainPanel ().getStrip (loop).loopButton,
		                             host.editor ().getMainPanel ().getStrip (loop).fxButton,
		                             host.editor ().getMainPanel ().getStrip (loop).reverseButton})
			EXPECT_EQ (button->getButtonMode (), Button::kToggle);

	// The web link turns blue under the pointer and opens the vendor's site on press.
	std::vector<std::string> opened;
	const UrlOpener::Function previous = UrlOpener::replace ([&opened] (const std::string& url) {
		opened.push_back (url);
		return true;
	});
	// Hovering alone changes the link's colour, before any press.
	Testing::mouseMove (host.frame (), host.inWindow (*settings.webLink));
	EXPECT_EQ (settings.webLink->getFontColor (), CColor (0, 0, 255, 255));
	host.press (*settings.webLink);
	UrlOpener::replace (previous);
	ASSERT_EQ (opened.size (), 1u);
	EXPECT_EQ (opened[0].rfind ("https://", 0), 0u) << opened[0];
	// Released after the real opener is back. The URL was already opened on press, so the release
	// must open nothing through the fake.
	host.release (*settings.webLink);
}

TEST (Settings, ControlsShowTheStoredSettings)
{
	EditorHarness host;
	host.hostSets (kSeqFollow, 1.);
	host.hostSets (kButtonMode, 1.);
	// A scope speed of 2/3 selects index 2 (value × 3). The size was never stored, so the size
	// menu shows index 0.
	host.hostSets (kScopeSpeed, 2. / 3.);
	host.open ();
	const SettingsPanel::Controls& settings = host.editor ().getSettingsPanel ().getControls ();
	EXPECT_EQ (settings.followSwitch->getCurrentStep (), 1);
	EXPECT_EQ (settings.buttonModeSwitch->getCurrentStep (), 1);
	EXPECT_EQ (settings.scopeMenu->getSelectedIndex (), 2);
	EXPECT_EQ (settings.sizeMenu->getSelectedIndex (), 0);
}

TEST (Settings, OpeningAppliesTheStoredButtonModeAndScopeSpeed)
{
	EditorHarness host;
	host.hostSets (kButtonMode, 1.);
	host.hostSets (kScopeSpeed, 1.);
	host.open ();
	for (int32 loop = 0; loop < kNumLoops; ++loop)
	{
		const MainPanel::LoopStrip& strip = host.editor ().getMainPanel ().getStrip (loop);
		EXPECT_EQ (strip.loopButton->getButtonMode (), Button::kToggle);
		EXPECT_EQ (strip.fxButton->getButtonMode (), Button::kToggle);
		EXPECT_EQ (strip.reverseButton->getButtonMode (), Button::kToggle);
		// The free-pitch button keeps its own toggle behaviour, checked through isToggle instead
		// of a button mode.
		EXPECT_TRUE (strip.freePitchButton->isToggle ());
	}
	// A stored speed of 1 gives 16 samples per point right at opening.
	EXPECT_EQ (host.editor ().getMainPanel ().getOscilloscope ()->getSamplesPerPoint (), 16);
}

TEST (Settings, ScopeSpeedAndButtonModeFollowChanges)
{
	struct Case
	{
		double value;
		int32 samplesPerPoint;
	};
	EditorHarness host;
	host.open ();
	// With nothing stored, the scope opens at 176 samples per point, which is the value for speed
	// 0.
	EXPECT_EQ (host.editor ().getMainPanel ().getOscilloscope ()->getSamplesPerPoint (), 176);
	// Speeds of 1, 2/3, 1/3 and 0 give 16, 48, 88 and 176 samples per point.
	for (const Case c : {Case {1., 16}, Case {2. / 3., 48}, Case {1. / 3., 88}, Case {0., 176}})
	{
		host.hostSets (kScopeSpeed, c.value);
		EXPECT_EQ (host.editor ().getMainPanel ().getOscilloscope ()->getSamplesPerPoint (), c.samplesPerPoint)
		    << c.value;
	}

	host.hostSets (kButtonMode, 1.);
	EXPECT_EQ (host.editor ().getMainPanel ().getStrip (2).reverseButton->getButtonMode (), Button::kToggle);
	// Toggle mode: the loop button stays lit after a click.
	host.click (*host.editor ().getMainPanel ().getStrip (0).loopButton);
	EXPECT_DOUBLE_EQ (host.value (kLoopOn), 1.);
	host.hostSets (kButtonMode, 0.);
	EXPECT_EQ (host.editor ().getMainPanel ().getStrip (2).reverseButton->getButtonMode (), Button::kPush);
}

TEST (Settings, SizeMenuEditsTheSizeAndAsksTheHost)
{
	EditorHarness host;
	host.open ();
	// Set after opening, so the open itself is unaffected and the size request below is still
	// recorded.
	host.plugFrame.grant = false;
	host.forgetHistory ();
	const SettingsPanel::Controls& settings = host.editor ().getSettingsPanel ().getControls ();
	host.editor ().showSettings ();
	// Unfold the size menu and pick its second row, "150%".
	host.click (*settings.sizeMenu);
	ASSERT_TRUE (settings.sizeMenu->isOpen ());
	const CRect& menu = settings.sizeMenu->getViewSize ();
	// Rows of 30: the box row spans 0 to 30 and the first entry 30 to 60, so 2.5 × 30 = 75 lands
	// in the second entry.
	const double rowHeight = 30;
	Testing::click (host.frame (), host.inWindow (*settings.sizeMenu, CPoint (menu.getWidth () / 2, rowHeight * 2.5)));
	EXPECT_FALSE (settings.sizeMenu->isOpen ());
	// The second row stores 1/3.
	EXPECT_NEAR (host.value (kViewSize), 1. / 3., 1e-6);
	ASSERT_EQ (host.plugFrame.requests.size (), 1u);
	// 504 wide is 150 % of the 336 width the window renders at 100 %. The height, 1068, is 150 %
	// of 712.
	EXPECT_EQ (host.plugFrame.requests[0].width, 504);
	EXPECT_EQ (host.plugFrame.requests[0].height, 1068);
}

// Choosing a size from the menu zooms the window inside the click; the window goes on working at
// the new size.
TEST (Settings, ChoosingASizeZoomsDuringTheClick)
{
	EditorHarness host;
	// A stored size of 2/3 opens the window at zoom 2.
	host.hostSets (kViewSize, 2. / 3.);
	host.open ();
	ASSERT_DOUBLE_EQ (host.frame ().getZoom (), 2.);
	host.editor ().showSettings ();
	const DropDown& sizeMenu = *host.editor ().getSettingsPanel ().getControls ().sizeMenu;
	host.click (sizeMenu);
	ASSERT_TRUE (sizeMenu.isOpen ());
	// The fourth row, "75%".
	Testing::click (host.frame (), host.inWindow (sizeMenu, CPoint (40, 30 * 4.5)));
	EXPECT_DOUBLE_EQ (host.value (kViewSize), 1.);
	// The value 1 means zoom 0.75, and 336 × 0.75 gives the 252 rendered width.
	EXPECT_DOUBLE_EQ (host.frame ().getZoom (), 0.75);
	EXPECT_FALSE (sizeMenu.isOpen ());
	EXPECT_EQ (host.render ().width (), 252);

	host.click (*host.editor ().getSettingsPanel ().getControls ().closeButton);
	EXPECT_FALSE (host.editor ().getSettingsPanel ().getControls ().view->isVisible ());
	// Forgets the resize's calls, so only the button click after the zoom is judged.
	host.forgetHistory ();
	host.click (*host.editor ().getMainPanel ().getStrip (2).fxButton);
	// The effect button in push mode edits its id twice, on press and on release, which shows that
	// clicks still land at the new zoom.
	EXPECT_EQ (host.editedIds (), (std::vector<ParamID> {kLoopFxOn + 2, kLoopFxOn + 2}));
}

// Effect drop-downs --------------------------------------------------------------------------------

TEST (Panel, ClickOutsideAnUnfoldedDropDownFoldsItAndReachesTheControlUnderIt)
{
	// Repeated at three stored sizes, among them zoom 2 (2/3) and zoom 0.75 (1), so the
	// fold-and-pass-through works at each scale.
	for (const double zoomValue : {0., 2. / 3., 1.})
	{
		EditorHarness host;
		host.hostSets (kViewSize, zoomValue);
		// 0.6 selects entry 3, which must still be selected after the outside click.
		host.hostSets (kLoopFxType, 0.6);
		host.open ();
		DropDown* menu = host.editor ().getMainPanel ().getStrip (0).fxMenu;
		host.click (*menu);
		ASSERT_TRUE (menu->isOpen ());
		host.forgetHistory ();

		// The loop button of strip 2 lies beside the unfolded list.
		host.click (*host.editor ().getMainPanel ().getStrip (1).loopButton);
		EXPECT_FALSE (menu->isOpen ()) << zoomValue;
		EXPECT_EQ (menu->getSelectedIndex (), 3) << zoomValue;
		EXPECT_DOUBLE_EQ (host.value (kLoopFxType), 0.6);
		const auto ids = host.editedIds ();
		// Only the loop button's id is edited: twice, once for press and once for release. The
		// effect type keeps 0.6.
		EXPECT_TRUE (std::all_of (ids.begin (), ids.end (), [] (ParamID id) { return id == kLoopOn + 1; }));
		EXPECT_EQ (ids.size (), 2u) << zoomValue;
	}
}

TEST (Panel, UnfoldedDropDownCoversTheTabArea)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.open ();
	DropDown* menu = host.editor ().getMainPanel ().getStrip (3).fxMenu;
	host.click (*menu);
	ASSERT_TRUE (menu->isOpen ());
	// The list of the lowest strip reaches into the tab area; a click on its last row picks it.
	const CRect& list = menu->getViewSize ();
	// The tab area starts at y 560, so the lowest strip's unfolded list reaches into it.
	ASSERT_GT (list.bottom, 560.);
	host.forgetHistory ();
	// 5 above the list's bottom lies in its last row, index 5, which stores 1.0.
	Testing::click (host.frame (), host.inWindow (*menu, CPoint (list.getWidth () / 2, list.getHeight () - 5)));
	EXPECT_FALSE (menu->isOpen ());
	EXPECT_EQ (menu->getSelectedIndex (), 5);
	EXPECT_DOUBLE_EQ (host.value (kLoopFxType + 3), 1.);
	// The pick is a parameter edit, not a message to the peer.
	EXPECT_TRUE (host.peer.messages.empty ());
}

} // namespace

// Every control's tooltip: its name, its value and the gestures nothing on screen shows; the
// gestures it names do what it says; it appears after the delay; pictures of it at every size.
#include "editorfixture.h"

#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/dropdownspin.h"
#include "ui/controls/knob.h"
#include "ui/controls/slider.h"
#include "ui/controls/switch.h"
#include "ui/controls/weblink.h"

#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/ctooltip.h"
#include "support/steppedframeloop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <typeinfo>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

using Strip = MainPanel::LoopStrip;
using ViewOf = std::function<const CView*(const Brindlewave3Editor&)>;

// Builds a lookup that reads the given member of strip `loop` each time it is called. The lambda
// copies both loop and member, so the entry can sit in a static table and serve a new editor in
// each test.
template <class T>
ViewOf inStrip (int32 loop, T* Strip::*member)
{
	return [=] (const Brindlewave3Editor& e) {
		return static_cast<const CView*> (e.getMainPanel ().getStrip (loop).*member);
	};
}

// name is also the test name after filtering. Each string in says must appear somewhere in the
// tooltip, in any order.
struct TooltipCase
{
	const char* name;
	ViewOf view;
	std::vector<std::string> says;
};

void PrintTo (const TooltipCase& c, std::ostream* out) { *out << c.name; }

// The values in this table follow from what the test sets before opening. Loop 2's dry/wet of
// 0.734 shows as "73%", and loop 4's effect type at 0.6 shows as "Hipass". Everything else is at
// its default, so loop 1 is OFF and step 5, which is steps[4], shows 50%.
const TooltipCase kTooltips[] = {
    {"loop button",
     inStrip (0, &Strip::loopButton),
     {"Loop 1: OFF", "only while the button is held", "Right-click or Shift-click latches it on"}},
    {"effect button", inStrip (2, &Strip::fxButton), {"Loop 3 effect: OFF", "PUSH mode", "latches"}},
    {"reverse button", inStrip (1, &Strip::reverseButton), {"Loop 2 reverse: OFF", "held"}},
    {"free pitch",
     inStrip (3, &Strip::freePitchButton),
     {"Loop 4 free pitch (ON/OFF under the pitch knob): ON", "plays at its own speed"}},
    {"size knob",
     inStrip (0, &Strip::sizeKnob),
     {"Loop 1 size: 1 bar", "Shift", "wheel", "Double-click or Ctrl-click resets it to 1 bar."}},
    {"dry/wet knob", inStrip (1, &Strip::dryWetKnob), {"Loop 2 dry/wet: 73%", "resets it to 100%."}},
    {"effect parameter knob", inStrip (0, &Strip::fxParamKnob), {"Loop 1 effect parameter: 50%", "resets it to 50%."}},
    {"pitch knob", inStrip (3, &Strip::pitchKnob), {"Loop 4 pitch: 0", "resets it to 0."}},
    {"effect type", inStrip (3, &Strip::fxMenu), {"Loop 4 effect type: Hipass", "wheel"}},
    {"step slider",
     [] (const Brindlewave3Editor& e) { return e.getSequencerPanel ().getControls ().steps[4]; },
     {"Step 5: 50%", "Right-click or right-drag: 0 %", "Double-click: 100 %", "Ctrl-click: 50 %",
      "Shift+Ctrl-click sets every step to 50 %"}},
    {"loop menu",
     [] (const Brindlewave3Editor& e) { return e.getSequencerPanel ().getControls ().loopMenu; },
     {"Sequencer loop: LOOP 1", "arrows"}},
    {"track menu",
     [] (const Brindlewave3Editor& e) { return e.getSequencerPanel ().getControls ().targetMenu; },
     {"Sequencer track: LoopSize"}},
    {"speed menu",
     [] (const Brindlewave3Editor& e) { return e.getSequencerPanel ().getControls ().speedMenu; },
     {"Step speed: x1"}},
    {"clear",
     [] (const Brindlewave3Editor& e) { return e.getSequencerPanel ().getControls ().clearButton; },
     {"Click: clears the steps of the shown track.", "Ctrl-click: clears every track of every loop."}},
    {"recall",
     [] (const Brindlewave3Editor& e) { return e.getSequencerPanel ().getControls ().recallButton; },
     {"Recall: dark", "switch them all back on"}},
    {"size setting",
     [] (const Brindlewave3Editor& e) { return e.getSettingsPanel ().getControls ().sizeMenu; },
     {"Plug-in size: 100%"}},
    {"scope setting",
     [] (const Brindlewave3Editor& e) { return e.getSettingsPanel ().getControls ().scopeMenu; },
     {"Scope speed: SLOW"}},
    {"button mode",
     [] (const Brindlewave3Editor& e) { return e.getSettingsPanel ().getControls ().buttonModeSwitch; },
     {"Button mode: PUSH", "TOGGLE: each click"}},
    {"follow",
     [] (const Brindlewave3Editor& e) { return e.getSettingsPanel ().getControls ().followSwitch; },
     {"Sequencer follow: OFF", "the loop that plays"}},
    {"help",
     [] (const Brindlewave3Editor& e) { return e.getSettingsPanel ().getControls ().helpButton; },
     {"Help", "user manual"}},
    {"web link",
     [] (const Brindlewave3Editor& e) { return e.getSettingsPanel ().getControls ().webLink; },
     {"Web site", "browser"}},
    {"close settings",
     [] (const Brindlewave3Editor& e) { return e.getSettingsPanel ().getControls ().closeButton; },
     {"Close the settings"}},
};

class ControlTooltip : public ::testing::TestWithParam<TooltipCase>
{};

TEST_P (ControlTooltip, NamesTheControlItsValueAndItsGestures)
{
	const TooltipCase& c = GetParam ();
	EditorHarness host;
	// The offsets select loop 2 and loop 4. Entries "dry/wet knob" and "effect type" in the table
	// depend on these two values.
	host.hostSets (kLoopDryWet + 1, 0.734);
	host.hostSets (kLoopFxType + 3, 0.6);
	host.open ();
	const CView* view = c.view (host.editor ());
	ASSERT_NE (view, nullptr);
	const std::string& text = view->getTooltipText ();
	for (const std::string& part : c.says)
		EXPECT_NE (text.find (part), std::string::npos) << "\"" << part << "\" missing in:\n" << text;
}

// gtest names allow only letters, digits and underscores, so every other character is dropped.
// "dry/wet knob" becomes "drywetknob".
INSTANTIATE_TEST_SUITE_P (Editor, ControlTooltip, ::testing::ValuesIn (kTooltips),
                          [] (const ::testing::TestParamInfo<TooltipCase>& testInfo) {
	                          std::string name;
	                          for (const char* c = testInfo.param.name; *c; ++c)
		                          if (std::isalnum (static_cast<unsigned char> (*c)))
			                          name += *c;
	                          return name;
                          });

// Every control the user can reach says something, whatever it is.
TEST (Tooltips, EveryControlHasOne)
{
	EditorHarness host;
	host.open ();
	int controls = 0;
	// Walks the whole view tree from the frame. Every control other than a plain label must have a
	// non-empty tooltip, and a failure names its type and position.
	std::function<void (const CView*)> visit = [&] (const CView* view) {
		// Labels are controls too, but show only what they say.
		const bool isLabel = dynamic_cast<const CTextLabel*> (view) && !dynamic_cast<const WebLink*> (view);
		if (dynamic_cast<const CControl*> (view) && !isLabel)
		{
			++controls;
			EXPECT_FALSE (view->getTooltipText ().empty ())
			    << "a " << typeid (*view).name () << " at " << view->getViewSize ().left << ", "
			    << view->getViewSize ().top;
		}
		if (const auto* container = dynamic_cast<const CViewContainer*> (view))
			container->forEachChild (visit);
	};
	// The expected total is 36 + 16 + 3 + 2 + 2 + 1 + 7 = 67. A new or removed control changes
	// this count.
	visit (&host.frame ());
	// 4 × 9 strip controls, 16 steps, 3 menus, clear, recall, 2 tabs, the opener, 7 in the settings.
	EXPECT_EQ (controls, 36 + 16 + 3 + 2 + 2 + 1 + 7);
}

// Tooltip texts are rebuilt when a value changes. rfind with position 0 returns 0 only when the
// text starts with the given line.
TEST (Tooltips, FollowTheValueAndTheButtonMode)
{
	EditorHarness host;
	host.open ();
	const Strip& strip = host.editor ().getMainPanel ().getStrip (0);
	host.hostSets (kLoopDryWet, 0.25);
	EXPECT_EQ (strip.dryWetKnob->getTooltipText ().rfind ("Loop 1 dry/wet: 25%\n", 0), 0u);
	host.hostSets (kLoopOn, 1.);
	EXPECT_EQ (strip.loopButton->getTooltipText ().rfind ("Loop 1: ON\n", 0), 0u);
	// In TOGGLE mode, all three strip buttons describe toggling and no longer mention latching.
	host.hostSets (kButtonMode, 1.);
	for (const Button* button : {strip.loopButton, strip.fxButton, strip.reverseButton})
	{
		EXPECT_NE (button->getTooltipText ().find ("TOGGLE mode: each click"), std::string::npos);
		EXPECT_EQ (button->getTooltipText ().find ("latches"), std::string::npos);
	}
	EXPECT_NE (host.editor ().getSettingsPanel ().getControls ().buttonModeSwitch->getTooltipText ().find (
	               "Button mode: TOGGLE"),
	           std::string::npos);
}

// The hidden gestures the tooltips name, tried as a user would.
TEST (Tooltips, TheGesturesTheyNameDoWhatTheySay)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.open ();
	const Strip& strip = host.editor ().getMainPanel ().getStrip (0);

	// Ctrl-click returns the size knob from 0.5 to its reset value 0, and a double-click returns
	// dry/wet from 0.2 to 1.
	host.hostSets (kLoopSize, 0.5);
	host.click (*strip.sizeKnob, CButtonState (kLButton | kControl));
	EXPECT_DOUBLE_EQ (host.value (kLoopSize), 0.) << "Ctrl-click resets the size knob to 1 bar";
	host.hostSets (kLoopDryWet, 0.2);
	host.click (*strip.dryWetKnob, CButtonState (kLButton | kDoubleClick));
	EXPECT_DOUBLE_EQ (host.value (kLoopDryWet), 1.) << "double-click resets dry/wet to 100%";

	host.press (*strip.loopButton);
	EXPECT_DOUBLE_EQ (host.value (kLoopOn), 1.);
	host.release (*strip.loopButton);
	EXPECT_DOUBLE_EQ (host.value (kLoopOn), 0.) << "PUSH: the loop plays only while held";
	// Right-click and Shift-click are each tried: either one must latch the loop on after release,
	// and the next plain click turns it off.
	for (const CButtonState latch : {CButtonState (kRButton), CButtonState (kLButton | kShift)})
	{
		host.click (*strip.loopButton, latch);
		EXPECT_DOUBLE_EQ (host.value (kLoopOn), 1.) << "latched after release";
		host.click (*strip.loopButton);
		EXPECT_DOUBLE_EQ (host.value (kLoopOn), 0.) << "the next click releases it";
	}

	// The message list is emptied first, so the one "Clear" message counted comes from this
	// Ctrl-click and carries 1.
	host.peer.messages.clear ();
	host.click (*host.editor ().getSequencerPanel ().getControls ().clearButton, CButtonState (kLButton | kControl));
	const auto clears = host.peer.withId ("Clear");
	ASSERT_EQ (clears.size (), 1u);
	EXPECT_EQ (clears.front ()->integer ("Clear"), 1) << "Ctrl-click clears every track";
}

// Opens an editor on the first tab at the given size. It then installs a stepped loop in the
// frame's run loop, so that tooltip timing moves only when a test calls advance. The loop is
// installed after open, on the frame that open created.
struct SteppedEditor
{
	SteppedEditor (double viewSize = 0.)
	{
		host.hostSets (kTabSelect, 0.);
		host.hostSets (kViewSize, viewSize);
		host.open ();
		host.frame ().getRunLoop ()->install (loop);
	}
	const CTooltip& tooltip () const { return host.frame ().getTooltip (); }
	void hover (const CView& view) { Testing::mouseMove (host.frame (), host.inWindow (view)); }

	EditorHarness host;
	std::shared_ptr<Testing::SteppedFrameLoop> loop = std::make_shared<Testing::SteppedFrameLoop> ();
};

// One millisecond before kDelayMs nothing is shown, and at kDelayMs the tooltip appears with "Loop
// 1: OFF" as its first line.
TEST (Tooltips, AppearInTheWindowAfterTheDelay)
{
	SteppedEditor e;
	const Button& loopButton = *e.host.editor ().getMainPanel ().getStrip (0).loopButton;
	e.hover (loopButton);
	e.loop->advance (CTooltip::kDelayMs - 1);
	EXPECT_FALSE (e.tooltip ().isShown ());
	e.loop->advance (1);
	ASSERT_TRUE (e.tooltip ().isShown ());
	EXPECT_EQ (e.tooltip ().getLines ().front (), "Loop 1: OFF");
	// A click hides it and acts on the button as usual.
	e.host.click (loopButton, CButtonState (kRButton));
	EXPECT_FALSE (e.tooltip ().isShown ());
	EXPECT_DOUBLE_EQ (e.host.value (kLoopOn), 1.);
}

TEST (Tooltips, NoneOverAnUnfoldedList)
{
	SteppedEditor e;
	const DropDown& menu = *e.host.editor ().getMainPanel ().getStrip (1).fxMenu;
	e.host.click (menu);
	ASSERT_TRUE (menu.isOpen ());
	// The pointer rests inside the unfolded list, at (20, 50) in the menu's own coordinates. Even
	// three delays long, no tooltip may appear.
	Testing::mouseMove (e.host.frame (), e.host.inWindow (menu, CPoint (20, 50)));
	e.loop->advance (3 * CTooltip::kDelayMs);
	EXPECT_FALSE (e.tooltip ().isShown ());
}

struct SizeCase
{
	const char* name;
	double viewSize;
};

// Each view-size value with its percentage, which also names the snapshot file: 1 is 75%, 0 is
// 100%, 1/3 is 150% and 2/3 is 200%.
const SizeCase kSizes[] = {{"75", 1.}, {"100", 0.}, {"150", 1. / 3.}, {"200", 2. / 3.}};

// For people to look at: at every size, an effect list unfolded with a tooltip over it, and the
// settings overlay with its size list unfolded.
TEST (Tooltips, PicturesAtEverySize)
{
	// Each scene sits in its own block, so its editor is destroyed before the next one opens.
	for (const SizeCase& size : kSizes)
	{
		{
			SteppedEditor e (size.viewSize);
			const Strip& strip = e.host.editor ().getMainPanel ().getStrip (1);
			e.host.click (*strip.fxMenu);
			// Moving over the unfolded list and then onto loop 3's pitch knob gives a tooltip
			// while the list stays open. Its rectangle must lie inside the frame's local
			// rectangle.
			Testing::mouseMove (e.host.frame (), e.host.inWindow (*strip.fxMenu, CPoint (30, 50)));
			e.hover (*e.host.editor ().getMainPanel ().getStrip (2).pitchKnob);
			e.loop->advance (CTooltip::kDelayMs);
			ASSERT_TRUE (e.tooltip ().isShown ()) << size.name;
			ASSERT_TRUE (strip.fxMenu->isOpen ()) << size.name;
			const Testing::Image image = e.host.render ();
			EXPECT_TRUE (image.savePNG (snapshotPath (std::string ("editor_tooltip_") + size.name)));
			const CRect inside = e.host.frame ().getLocalRect ();
			const CRect shown = e.tooltip ().getRect ();
			EXPECT_TRUE (shown.left >= inside.left && shown.right <= inside.right && shown.top >= inside.top &&
			             shown.bottom <= inside.bottom)
			    << size.name;
		}
		{
			// The second scene opens the settings overlay, unfolds its size list and hovers the
			// follow switch before the snapshot is taken.
			SteppedEditor e (size.viewSize);
			e.host.editor ().showSettings ();
			const DropDown& sizeMenu = *e.host.editor ().getSettingsPanel ().getControls ().sizeMenu;
			e.host.click (sizeMenu);
			ASSERT_TRUE (sizeMenu.isOpen ());
			e.hover (*e.host.editor ().getSettingsPanel ().getControls ().followSwitch);
			e.loop->advance (CTooltip::kDelayMs);
			EXPECT_TRUE (e.tooltip ().isShown ()) << size.name;
			EXPECT_TRUE (e.host.render ().savePNG (snapshotPath (std::string ("editor_settings_open_") + size.name)));
		}
	}
}

} // namespace

// The popup lists of the sequencer's loop, target and speed menus: drawn like an unfolded effect
// drop-down, closed by Escape and by a click elsewhere that still reaches what it hit, and driven
// by the arrow keys and Return as a host passes them to the view.
#include "editorfixture.h"

#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/dropdownspin.h"
#include "ui/controls/slider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

constexpr double kRowHeight = 20.;

class Popup : public ::testing::Test
{
protected:
	void SetUp () override { host.hostSets (kTabSelect, 0.); }
	void openAt (double sizeValue)
	{
		host.hostSets (kViewSize, sizeValue);
		host.open ();
		host.forgetHistory ();
	}
	const SequencerPanel::Controls& controls () const { return host.editor ().getSequencerPanel ().getControls (); }
	size_t viewsInFrame () const { return host.frame ().getNbViews (); }
	void openPopup (const DropdownSpin& menu)
	{
		Testing::click (host.frame (), host.inWindow (menu, CPoint (menu.getWidth () * 0.3, menu.getHeight () / 2)));
	}
	// The list's rectangle in window pixels: as wide as the menu, just above it.
	CRect listInWindow (const DropdownSpin& menu) const
	{
		const double scale = host.frame ().getScaleFactor ();
		const CPoint topLeft = host.inWindow (menu, CPoint (0, 0));
		const double height = kRowHeight * menu.getItemCount () * scale;
		const double bottom = topLeft.y - 5 * scale;
		return CRect (topLeft.x, bottom - height, topLeft.x + menu.getWidth () * scale, bottom);
	}
	CPoint rowCentre (const DropdownSpin& menu, int row) const
	{
		const CRect list = listInWindow (menu);
		const double rowHeight = list.getHeight () / menu.getItemCount ();
		return CPoint (list.left + list.getWidth () * 0.6, list.top + rowHeight * (row + 0.5));
	}
	tresult key (unsigned char virtualKey) { return host.editor ().onKeyDown (0, virtualKey, 0); }

	EditorHarness host;
};

bool near (const CColor& actual, const CColor& expected, int tolerance = 12)
{
	return std::abs (actual.red - expected.red) <= tolerance && std::abs (actual.green - expected.green) <= tolerance &&
	       std::abs (actual.blue - expected.blue) <= tolerance;
}

std::string describe (const CColor& c)
{
	return std::to_string (c.red) + "," + std::to_string (c.green) + "," + std::to_string (c.blue);
}

// The brightest pixel of a window-pixel rectangle, as a sum of its components.
int brightest (const Testing::Image& image, const CRect& area)
{
	int best = 0;
	for (int y = static_cast<int> (area.top); y < static_cast<int> (area.bottom); ++y)
		for (int x = static_cast<int> (area.left); x < static_cast<int> (area.right); ++x)
		{
			const CColor c = image.pixel (x, y);
			best = std::max (best, c.red + c.green + c.blue);
		}
	return best;
}

TEST_F (Popup, LooksLikeTheEffectListWithBorderMarkAndHoverAtEverySize)
{
	for (const double sizeValue : {0., 1. / 3., 2. / 3., 1.})
	{
		EditorHarness each;
		each.hostSets (kTabSelect, 0.);
		each.hostSets (kViewSize, sizeValue);
		each.hostSets (kSeqLoopSelect, 1. / 3.); // "LOOP 2" is current
		each.open ();
		const uint32_t closed = each.frame ().getNbViews ();
		const DropdownSpin& menu = *each.editor ().getSequencerPanel ().getControls ().loopMenu;
		Testing::click (each.frame (), each.inWindow (menu, CPoint (menu.getWidth () * 0.3, menu.getHeight () / 2)));
		ASSERT_EQ (each.frame ().getNbViews (), closed + 1) << "the list lies over the window";

		const double scale = each.frame ().getScaleFactor ();
		const CPoint topLeft = each.inWindow (menu, CPoint (0, 0));
		const double rowHeight = kRowHeight * scale;
		const CRect list (topLeft.x, topLeft.y - 5 * scale - 4 * rowHeight, topLeft.x + menu.getWidth () * scale,
		                  topLeft.y - 5 * scale);
		// The pointer over the fourth row lights it.
		Testing::mouseMove (each.frame (), CPoint (list.left + list.getWidth () / 2, list.top + rowHeight * 3.5));
		const Testing::Image image = each.render ();
		const std::string size = std::to_string (static_cast<int> (std::lround (scale * 100))) + "%";
		image.savePNG (snapshotPath ("popup_loop_menu_" + size));

		const int midY = static_cast<int> (list.top + rowHeight * 2.5);
		EXPECT_TRUE (near (image.pixel (static_cast<int> (std::floor (list.left + 0.5)), midY), CColor (127, 127, 127)))
		    << size << " border at the left: " << describe (image.pixel (static_cast<int> (list.left), midY));
		// A plain row: grey rows over the sequencer, like the effect list.
		const CColor plain =
		    image.pixel (static_cast<int> (list.right - 4 * scale), static_cast<int> (list.top + rowHeight * 0.5));
		EXPECT_TRUE (near (plain, CColor (80, 80, 92), 30)) << size << " plain row " << describe (plain);
		// The hovered row in the effect list's blue.
		const CColor hovered =
		    image.pixel (static_cast<int> (list.right - 4 * scale), static_cast<int> (list.top + rowHeight * 3.5));
		EXPECT_GT (hovered.blue, hovered.red + 100) << size << " hover row " << describe (hovered);
		// The mark sits before the current entry only: a white tick in the second row's margin.
		const auto markArea = [&] (int row) {
			return CRect (list.left + 6 * scale, list.top + rowHeight * row + 2 * scale, list.left + 20 * scale,
			              list.top + rowHeight * (row + 1) - 2 * scale);
		};
		EXPECT_GT (brightest (image, markArea (1)), 600) << size << " the current entry is marked";
		EXPECT_LT (brightest (image, markArea (0)), 450) << size << " other entries are not";
		EXPECT_LT (brightest (image, markArea (2)), 450) << size;
	}
}

TEST_F (Popup, EscapeClosesItAndOtherwiseTheHostKeepsItsKeys)
{
	openAt (0.);
	EXPECT_EQ (key (VKEY_ESCAPE), kResultFalse) << "no list open: the host keeps Escape";
	const size_t closed = viewsInFrame ();
	const int32 speed = controls ().speedMenu->getSelectedIndex ();
	openPopup (*controls ().speedMenu);
	ASSERT_EQ (viewsInFrame (), closed + 1);
	EXPECT_EQ (key (VKEY_UP), kResultTrue);
	EXPECT_EQ (key (VKEY_ESCAPE), kResultTrue);
	EXPECT_EQ (viewsInFrame (), closed);
	EXPECT_EQ (controls ().speedMenu->getSelectedIndex (), speed);
	EXPECT_TRUE (host.handler.calls ().empty ());
	EXPECT_TRUE (host.peer.messages.empty ());
	// Escape sent as a character, as some hosts do.
	openPopup (*controls ().speedMenu);
	EXPECT_EQ (host.editor ().onKeyDown (0x1B, 0, 0), kResultTrue);
	EXPECT_EQ (viewsInFrame (), closed);
}

TEST_F (Popup, ArrowKeysMoveFromTheCurrentEntryAndReturnPicks)
{
	host.hostSets (kSeqSpeedSelect, 0.5);
	openAt (0.);
	const DropdownSpin& menu = *controls ().speedMenu;
	ASSERT_EQ (menu.getSelectedIndex (), 1);
	openPopup (menu);
	EXPECT_EQ (key (VKEY_DOWN), kResultTrue);
	EXPECT_EQ (key (VKEY_DOWN), kResultTrue); // stays on the last entry
	EXPECT_EQ (key (VKEY_RETURN), kResultTrue);
	EXPECT_EQ (menu.getSelectedIndex (), 2);
	EXPECT_DOUBLE_EQ (host.value (kSeqSpeedSelect), 1.);
	ASSERT_EQ (host.peer.withId (MessageIds::kSetSpeed).size (), 1u);

	openPopup (menu);
	for (const unsigned char k : {VKEY_UP, VKEY_UP, VKEY_UP, VKEY_ENTER})
		EXPECT_EQ (key (k), kResultTrue);
	EXPECT_EQ (menu.getSelectedIndex (), 0);
	EXPECT_DOUBLE_EQ (host.value (kSeqSpeedSelect), 0.);
}

TEST_F (Popup, AClickOnAnEntryPicksIt)
{
	openAt (2. / 3.); // 200 %
	const DropdownSpin& menu = *controls ().targetMenu;
	openPopup (menu);
	Testing::click (host.frame (), rowCentre (menu, 2));
	EXPECT_EQ (menu.getSelectedIndex (), 2);
	EXPECT_NEAR (host.value (kSeqParamSelect), 2. / 3., 1e-6);
	EXPECT_NEAR (host.value (kLoopSeqParam), 2. / 3., 1e-6);
}

// A click beside the open list closes it and acts on the control under the pointer, at once.
TEST_F (Popup, AClickElsewhereClosesItAndReachesWhatWasClicked)
{
	for (const double sizeValue : {0., 1.})
	{
		EditorHarness each;
		each.hostSets (kTabSelect, 0.);
		each.hostSets (kViewSize, sizeValue);
		each.open ();
		const size_t closed = each.frame ().getNbViews ();
		const DropdownSpin& loopMenu = *each.editor ().getSequencerPanel ().getControls ().loopMenu;
		const auto open = [&] {
			Testing::click (each.frame (),
			                each.inWindow (loopMenu, CPoint (loopMenu.getWidth () * 0.3, loopMenu.getHeight () / 2)));
			ASSERT_EQ (each.frame ().getNbViews (), closed + 1);
			each.forgetHistory ();
		};

		open ();
		each.click (*each.editor ().getMainPanel ().getStrip (1).loopButton);
		EXPECT_EQ (each.frame ().getNbViews (), closed) << sizeValue;
		EXPECT_EQ (each.editedIds (), (std::vector<ParamID> {kLoopOn + 1, kLoopOn + 1})) << sizeValue;

		// The speed menu's up arrow beside the loop list ("x1" to "/2").
		open ();
		const DropdownSpin& speed = *each.editor ().getSequencerPanel ().getControls ().speedMenu;
		ASSERT_EQ (speed.getSelectedIndex (), 2);
		Testing::click (each.frame (),
		                each.inWindow (speed, CPoint (speed.getWidth () - 5, speed.getHeight () * 0.25)));
		EXPECT_EQ (each.frame ().getNbViews (), closed);
		EXPECT_EQ (speed.getSelectedIndex (), 1) << sizeValue;

		// A click on the loop menu itself only closes its list.
		open ();
		Testing::click (each.frame (),
		                each.inWindow (loopMenu, CPoint (loopMenu.getWidth () * 0.3, loopMenu.getHeight () / 2)));
		EXPECT_EQ (each.frame ().getNbViews (), closed) << sizeValue;
		EXPECT_TRUE (each.handler.calls ().empty ());
		EXPECT_EQ (loopMenu.getSelectedIndex (), 0);
	}
}

TEST_F (Popup, ClosingTheWindowWithAnOpenListLeavesNothingBehind)
{
	openAt (0.);
	openPopup (*controls ().loopMenu);
	host.close ();
	EXPECT_TRUE (host.handler.calls ().empty ());
	host.open ();
	EXPECT_EQ (key (VKEY_ESCAPE), kResultFalse) << "the new window has no list open";
}

} // namespace

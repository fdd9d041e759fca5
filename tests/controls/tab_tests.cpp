// TabContainer and TabButton: selection, reporting under the container's tag, and the separator.
#include "event_harness.h"

#include "ui/controls/tabbutton.h"
#include "ui/controls/tabcontainer.h"

#include <gtest/gtest.h>

using namespace bw3;
using namespace VSTGUI;
using namespace EventHarness;

namespace {

// Tag given to the container with setTag, so both the listener report and the host gesture in the
// first test carry 57 rather than anything from the button.
constexpr int32_t kTabSelect = 57;
// Window y at which the container starts, so a y in container coordinates is this much higher in
// the window.
constexpr CCoord kAreaTop = 100;
// Separator row in container coordinates, the bottom edge of the 115-high views and the top edge
// of the tab rects; in the window it falls on row 215.
constexpr CCoord kSeparatorY = 115;
// Tab rects are in container coordinates, and the scope tab sits 55 px to the right of the
// sequencer tab, matching the 55 * i offset each button gets.
const CRect kSequencerTab (145, 115, 195, 153);
const CRect kScopeTab (200, 115, 250, 153);

// Moves a tab's centre from container to window coordinates by adding kAreaTop to y, e.g.
// kScopeTab's centre (225, 134) becomes (225, 234).
CPoint centreInWindow (const CRect& tab) { return CPoint (tab.getCenter ().x, kAreaTop + tab.getCenter ().y); }

// The main panel's tab area: two views over a row of two tab buttons.
class TabArea
{
public:
	// Views are added before buttons and the listener is set before selectTab (0). Since selectTab
	// reports nothing, reports starts empty and tab 0's view is the one shown; tabs picks how many
	// of the three prepared name and colour rows are used.
	explicit TabArea (Window& window, int tabs = 2)
	: container (new TabContainer (CRect (0, kAreaTop, 336, kAreaTop + 154)))
	{
		container->setBackgroundColor (CColor (66, 68, 70, 255));
		const char* const names[][2] = {{"tab_seq_off.png", "tab_seq_on.png"},
		                                {"tab_scope_off.png", "tab_scope_on.png"},
		                                {"tab_seq_off.png", "tab_seq_on.png"}};
		const CColor colours[] = {CColor (106, 108, 110, 255), CColor (0, 0, 80, 255), CColor (0, 80, 0, 255)};
		for (int i = 0; i < tabs; ++i)
		{
			auto* view = new CViewContainer (CRect (0, 0, 336, 115));
			view->setBackgroundColor (colours[i]);
			views.push_back (view);
			container->addTabbedView (view);
		}
		for (int i = 0; i < tabs; ++i)
		{
			auto off = loadBitmap (names[i][0]);
			auto on = loadBitmap (names[i][1]);
			// Button i is the sequencer rect moved 55 * i to the right, so a third tab spans 255
			// to 305.
			auto* button = new TabButton (CRect (kSequencerTab).offset (55. * i, 0), nullptr, 0);
			button->setNormalPix (off);
			button->setPressedPix (on);
			button->setActivePix (on);
			offPix.push_back (off);
			onPix.push_back (on);
			buttons.push_back (button);
			container->addTabButton (button);
		}
		container->setSeparatorY (kSeparatorY);
		container->setTag (kTabSelect);
		container->setListener (&listener);
		container->selectTab (0);
		window.add (container);
	}

	// Kept after window.add so tests can select tabs and read getCurrentTabIndex and getTabControl
	// directly.
	TabContainer* container;
	std::vector<CView*> views;
	std::vector<TabButton*> buttons;
	// Both picture lists are held so tests can compare getCurrentPix against the exact bitmap
	// pointer.
	std::vector<SharedPointer<CBitmap>> offPix;
	std::vector<SharedPointer<CBitmap>> onPix;
	Listener listener;
};

TEST (Tabs, ClickingAnotherTabShowsItsViewAndReportsUnderTheContainerTag)
{
	Window window (336, 300);
	TabArea area (window);
	ASSERT_TRUE (area.views[0]->isVisible ());
	ASSERT_FALSE (area.views[1]->isVisible ());

	window.click (centreInWindow (kScopeTab));
	EXPECT_FALSE (area.views[0]->isVisible ());
	EXPECT_TRUE (area.views[1]->isVisible ());
	EXPECT_FLOAT_EQ (area.buttons[0]->getValue (), 0.f);
	// With two tabs, selecting tab 1 reads as value 1 on its button while the other drops to 0.
	EXPECT_FLOAT_EQ (area.buttons[1]->getValue (), 1.f);
	EXPECT_EQ (area.container->getCurrentTabIndex (), 1);
	ASSERT_EQ (area.listener.reports.size (), 1u);
	EXPECT_EQ (area.listener.reports[0].control, area.container->getTabControl ());
	EXPECT_EQ (area.listener.reports[0].tag, kTabSelect);
	EXPECT_FLOAT_EQ (area.listener.reports[0].value, 1.f);
	// Exactly one begin under the container tag, and allClosed then checks that the gesture was
	// ended as well.
	EXPECT_EQ (window.host.begun, std::vector<int32_t> {kTabSelect}) << "the gesture belongs to the tab parameter";
	EXPECT_TRUE (window.host.allClosed ());
}

TEST (Tabs, ClickingTheSelectedTabDoesNothing)
{
	Window window (336, 300);
	TabArea area (window);
	window.click (centreInWindow (kSequencerTab));
	EXPECT_TRUE (area.listener.reports.empty ());
	EXPECT_TRUE (window.host.begun.empty ());
	EXPECT_TRUE (area.views[0]->isVisible ());
	CPoint where (kSequencerTab.getCenter ());
	// When sent straight to the already active button, a left press is declined, which is why the
	// window click before it produced neither report nor gesture.
	EXPECT_EQ (area.buttons[0]->onMouseDown (where, kLButton), kMouseEventNotHandled);
}

TEST (Tabs, RightClickOnATabChangesNothing)
{
	Window window (336, 300);
	TabArea area (window);
	window.click (centreInWindow (kScopeTab), kRButton);
	EXPECT_TRUE (area.listener.reports.empty ());
	EXPECT_TRUE (area.views[0]->isVisible ());
	EXPECT_FLOAT_EQ (area.buttons[1]->getValue (), 0.f);
	EXPECT_TRUE (window.host.begun.empty ());
}

TEST (Tabs, SelectTabShowsWithoutReporting)
{
	Window window (336, 300);
	TabArea area (window);
	// Indexes 5 and -1 lie outside the two tabs and leave tab 0 selected.
	area.container->selectTab (5);
	area.container->selectTab (-1);
	EXPECT_EQ (area.container->getCurrentTabIndex (), 0);
	EXPECT_TRUE (area.views[0]->isVisible ());

	area.container->selectTab (1);
	EXPECT_TRUE (area.views[1]->isVisible ());
	EXPECT_FALSE (area.views[0]->isVisible ());
	EXPECT_FLOAT_EQ (area.buttons[1]->getValue (), 1.f);
	EXPECT_FLOAT_EQ (area.buttons[0]->getValue (), 0.f);
	EXPECT_EQ (area.buttons[1]->getCurrentPix (), area.onPix[1].get ());
	EXPECT_EQ (area.buttons[0]->getCurrentPix (), area.offPix[0].get ());
	EXPECT_TRUE (area.listener.reports.empty ());
}

TEST (Tabs, TabIOfNIsReportedAsIOverNMinusOne)
{
	// Tab i of three reports i / 2. The order 1, 2, 0 makes each click change the selection,
	// because clicking the selected tab reports nothing.
	const std::pair<int, float> cases[] = {{1, 0.5f}, {2, 1.f}, {0, 0.f}};
	Window window (336, 300);
	TabArea area (window, 3);
	for (const auto& [tab, reported] : cases)
	{
		area.listener.reports.clear ();
		window.click (CPoint (kSequencerTab.getCenter ().x + 55. * tab, kAreaTop + kSequencerTab.getCenter ().y));
		ASSERT_EQ (area.listener.reports.size (), 1u) << tab;
		EXPECT_FLOAT_EQ (area.listener.reports[0].value, reported);
		EXPECT_EQ (area.container->getCurrentTabIndex (), tab);
	}
}

// The columns of a window row where the separator line is white.
std::vector<int> whiteColumns (const Testing::Image& image, int y)
{
	std::vector<int> columns;
	for (int x = 0; x < image.width (); ++x)
		if (near (image.pixel (x, y), kWhiteCColor, 10))
			columns.push_back (x);
	return columns;
}

// Expected white columns across the 336-px row with the half-open gap [gapLeft, gapRight) left
// out, e.g. (145, 195) gives 0 to 144 and 195 to 335.
std::vector<int> lineWithGap (int gapLeft, int gapRight)
{
	std::vector<int> columns;
	for (int x = 0; x < 336; ++x)
		if (x < gapLeft || x >= gapRight)
			columns.push_back (x);
	return columns;
}

TEST (Tabs, SeparatorOpensExactlyUnderTheSelectedTab)
{
	Window window (336, 300);
	TabArea area (window);
	const int lineY = static_cast<int> (kAreaTop + kSeparatorY);

	const auto sequencer = window.snapshot ("tabs_sequencer_selected");
	EXPECT_EQ (whiteColumns (sequencer, lineY), lineWithGap (145, 195));

	window.click (centreInWindow (kScopeTab));
	const auto scope = window.snapshot ("tabs_scope_selected");
	EXPECT_EQ (whiteColumns (scope, lineY), lineWithGap (200, 250));
	// The row above holds fewer than ten white columns, so the separator is a single row thick.
	EXPECT_TRUE (whiteColumns (scope, lineY - 1).size () < 10) << "a one-pixel line";
}

TEST (TabButton, SetValueShowsTheLook)
{
	auto off = loadBitmap ("tab_seq_off.png");
	auto on = loadBitmap ("tab_seq_on.png");
	auto button = makeOwned<TabButton> (kSequencerTab, nullptr, 0);
	button->setNormalPix (off);
	button->setActivePix (on);
	button->setValue (1.f);
	EXPECT_EQ (button->getCurrentPix (), on.get ());
	// A value below 1, here 0.2, shows the normal picture.
	button->setValue (0.2f);
	EXPECT_EQ (button->getCurrentPix (), off.get ());
}

} // namespace

/*
 * Pairs tab buttons with pages by the order they are added, and acts as each button's listener.
 * When a button is clicked, the container shows its page, sets every other button to 0 and reports
 * the choice to its own listener through tabControl. The reported value is the tab index scaled to
 * 0 … 1. drawRect draws a separator line with a gap under the selected tab.
 */
#include "ui/controls/tabcontainer.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>

using namespace VSTGUI;

namespace bw3 {

TabContainer::TabContainer (const CRect& rect)
: CViewContainer (rect)
, tabControl (makeOwned<Button> (CRect (), nullptr, 0))
{}

void TabContainer::addTabbedView (CView* view)
{
	if (!view)
		return;
	tabbedViews.push_back (view);
	addView (view);
}

void TabContainer::addTabButton (CControl* button)
{
	if (!button)
		return;
	tabButtons.push_back (button);
	addView (button);
	button->setListener (this);
	// Every button carries the container's tag, and setTag keeps them in step.
	button->setTag (getTag ());
}

void TabContainer::setTag (int32_t tag)
{
	tabControl->setTag (tag);
	for (CControl* button : tabButtons)
		button->setTag (tag);
}

void TabContainer::setSeparatorY (double y)
{
	separatorY = y;
	invalid ();
}

void TabContainer::selectTab (int32_t index)
{
	// An index out of range is ignored. The selection is not reported to the listener.
	if (index < 0 || index >= static_cast<int32_t> (tabButtons.size ()))
		return;
	showCurrentView (index);
	tabButtons[static_cast<size_t> (index)]->setValue (1.f);
}

int32_t TabContainer::indexOf (const CControl* button) const
{
	const auto it = std::find (tabButtons.begin (), tabButtons.end (), button);
	return it == tabButtons.end () ? -1 : static_cast<int32_t> (it - tabButtons.begin ());
}

float TabContainer::reportedValue (int32_t index) const
{
	const auto count = static_cast<int32_t> (tabButtons.size ());
	// With 4 tabs, index 2 reports 2/3; a single tab always reports 0.
	return count > 1 ? static_cast<float> (index) / static_cast<float> (count - 1) : 0.f;
}

void TabContainer::valueChanged (CControl* control)
{
	const int32_t index = indexOf (control);
	if (index < 0)
		return;
	// A button set to 0 keeps the current page but is still reported.
	if (control->getValue () != 0.f)
		showCurrentView (index);
	if (listener)
	{
		tabControl->setValue (reportedValue (index));
		listener->valueChanged (tabControl);
	}
}

void TabContainer::showCurrentView (int32_t index)
{
	if (tabbedViews.empty () || tabButtons.empty ())
		return;
	// currentTab is set before the page checks, so the separator gap follows the tab even when its
	// page is missing.
	currentTab = index;
	if (index < 0 || index >= static_cast<int32_t> (tabbedViews.size ()) ||
	    index >= static_cast<int32_t> (tabButtons.size ()) || !tabbedViews[static_cast<size_t> (index)])
		return;
	// Hides the children by position 0 … n-1, which are the pages only if every page was added
	// before any button.
	for (uint32_t i = 0; i < tabbedViews.size (); ++i)
		if (CView* child = getView (i))
			child->setVisible (false);
	tabbedViews[static_cast<size_t> (index)]->setVisible (true);
	for (size_t i = 0; i < tabButtons.size (); ++i)
	{
		if (static_cast<int32_t> (i) == index)
			continue;
		tabButtons[i]->setValue (0.f);
		invalid ();
	}
}

void TabContainer::drawRect (CDrawContext* context, const CRect& updateRect)
{
	CViewContainer::drawRect (context, updateRect);

	const CRect& area = getViewSize ();
	const CCoord y = area.top + separatorY;
	context->setDrawMode (kAliasing);
	context->setFrameColor (kWhiteCColor);
	context->setLineWidth (1.);
	context->setLineStyle (kLineSolid);
	if (currentTab >= 0 && currentTab < static_cast<int32_t> (tabButtons.size ()))
	{
		// The line opens under the selected tab, exactly as wide as the tab.
		const CRect& tab = tabButtons[static_cast<size_t> (currentTab)]->getViewSize ();
		// The tab's rect is in container coordinates. With area.left 10 and a tab at x 40 … 100,
		// the lines run from 10 to 50 and from 110 to the right edge.
		context->drawLine (CPoint (area.left, y), CPoint (area.left + tab.left, y));
		context->drawLine (CPoint (area.left + tab.right, y), CPoint (area.right, y));
	}
	else
	{
		context->drawLine (CPoint (area.left, y), CPoint (area.right, y));
	}
}

} // namespace bw3

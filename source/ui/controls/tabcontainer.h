#pragma once

#include "ui/controls/button.h"

#include "vstgui/lib/controls/icontrollistener.h"
#include "vstgui/lib/cviewcontainer.h"

#include <vector>

namespace bw3 {

// Shows one of several stacked views at a time, chosen by a row of tab buttons, and draws a white
// separator line that opens under the selected tab. A user's choice of tab i of n is reported to
// the listener as the value i / (n - 1) of a control carrying the container's tag.
class TabContainer
: public VSTGUI::CViewContainer
, public VSTGUI::IControlListener
{
public:
	explicit TabContainer (const VSTGUI::CRect& size);

	// Tabbed views are added before any other child.
	void addTabbedView (VSTGUI::CView* view);
	// The container becomes the button's listener. The button edits under the container's tag,
	// so that the host's edit gesture belongs to the tab parameter.
	void addTabButton (VSTGUI::CControl* button);

	void setTag (int32_t tag);
	int32_t getTag () const { return tabControl->getTag (); }
	void setListener (VSTGUI::IControlListener* newListener) { listener = newListener; }
	// Distance of the separator line below the container's top.
	void setSeparatorY (double y);

	// Shows the tab at index without reporting it; an index without a tab button is ignored.
	void selectTab (int32_t index);
	int32_t getCurrentTabIndex () const { return currentTab; }
	VSTGUI::CControl* getTabControl () const { return tabControl; }

	// A tab button was clicked.
	void valueChanged (VSTGUI::CControl* control) override;

	void drawRect (VSTGUI::CDrawContext* context, const VSTGUI::CRect& updateRect) override;

private:
	void showCurrentView (int32_t index);
	int32_t indexOf (const VSTGUI::CControl* button) const;
	float reportedValue (int32_t index) const;

	std::vector<VSTGUI::CView*> tabbedViews;
	std::vector<VSTGUI::CControl*> tabButtons;
	int32_t currentTab {0};
	double separatorY {40.};
	VSTGUI::IControlListener* listener {nullptr};
	VSTGUI::SharedPointer<Button> tabControl;
};

} // namespace bw3

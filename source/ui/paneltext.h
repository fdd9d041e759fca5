#pragma once
// Texts that more than one panel writes: percentages as the value displays show them, and the
// tooltips in which each control names itself, shows its value and tells its hidden gestures.

#include "vstgui/lib/cview.h"

#include <string>

namespace bw3::PanelText {

constexpr const char* kListGestures = "Click to open the list; the wheel steps through it.";

// "%d%%" of 100 × value, as the value displays show it.
std::string percent (float value);

inline void describe (VSTGUI::CView* view, const std::string& text)
{
	if (view)
		view->setTooltipText (text.c_str ());
}

} // namespace bw3::PanelText

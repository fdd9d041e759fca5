#pragma once

#include "vstgui/vstgui.h"

namespace bw3 {

// The settings overlay: a dark, rounded, translucent panel with two separator bars, under
// the settings controls it holds.
class SettingsView : public VSTGUI::CViewContainer
{
public:
	explicit SettingsView (const VSTGUI::CRect& size);

	void drawRect (VSTGUI::CDrawContext* context, const VSTGUI::CRect& updateRect) override;

private:
	void drawPanel (VSTGUI::CDrawContext* context) const;
};

} // namespace bw3

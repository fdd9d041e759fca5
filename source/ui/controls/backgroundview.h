#pragma once

#include "vstgui/vstgui.h"

namespace bw3 {

// The main panel's background: the four coloured loop strips with their captions, drawn as
// vectors so that every zoom stays sharp. It also holds the main panel's controls.
class BackgroundView : public VSTGUI::CViewContainer
{
public:
	explicit BackgroundView (const VSTGUI::CRect& size);

	void drawRect (VSTGUI::CDrawContext* context, const VSTGUI::CRect& updateRect) override;

	static constexpr int kStripCount = 4;
	static constexpr VSTGUI::CCoord kStripHeight = 140.0;

private:
	void addCaptions ();
	void drawDesign (VSTGUI::CDrawContext* context, const VSTGUI::CRect& update) const;
};

} // namespace bw3

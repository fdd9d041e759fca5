/*
 * Draws the settings overlay: a rounded dark panel with two separator bars, then the child
 * controls on top, all at the same reduced global alpha. drawRect saves the context state, sets
 * the alpha, draws the panel in view-local coordinates, lets the container draw its children, then
 * restores the state.
 */
#include "ui/controls/settingsview.h"

using namespace VSTGUI;

namespace bw3 {

namespace {

constexpr float kPanelAlpha = 0.82f;
constexpr CCoord kCornerRadius = 12.0;
constexpr CColor kPanelColour {0, 0, 0, 255};
constexpr CColor kBarDark {52, 52, 52, 255};
constexpr CColor kBarLight {92, 92, 92, 255};

struct SeparatorBar
{
	CCoord top;
	CCoord lightInset; // the light middle part starts this far from either side
};

// Under the title, and above the settings rows.
constexpr SeparatorBar kSeparators[] = {{38, 108}, {412, 53}};
// Each bar is a dark strip inset 8 from both sides with a lighter middle drawn over it.
constexpr CCoord kBarHeight = 8.0;
constexpr CCoord kBarInset = 8.0;

} // namespace

SettingsView::SettingsView (const CRect& size)
: CViewContainer (size)
{}

void SettingsView::drawRect (CDrawContext* context, const CRect& updateRect)
{
	context->saveGlobalState ();
	// The panel's translucency also applies to the controls drawn on it.
	context->setGlobalAlpha (kPanelAlpha);
	{
		// drawPanel draws from (0,0), so the view's top-left is added here. The Transform object
		// drops this shift when the block ends, before the children draw.
		CGraphicsTransform toLocal;
		toLocal.translate (getViewSize ().left, getViewSize ().top);
		const CDrawContext::Transform transform (*context, toLocal);
		drawPanel (context);
	}
	CViewContainer::drawRect (context, updateRect);
	context->restoreGlobalState ();
}

void SettingsView::drawPanel (CDrawContext* context) const
{
	const CCoord width = getWidth ();
	context->setDrawMode (kAntiAliasing);
	context->setFillColor (kPanelColour);
	const auto outline = owned (context->createGraphicsPath ());
	outline->addRoundRect (CRect (0, 0, width, getHeight ()), kCornerRadius);
	context->drawGraphicsPath (outline, CDrawContext::kPathFilled);

	for (const auto& bar : kSeparators)
	{
		// For the first bar on a panel 300 wide, the dark part spans x 8 … 292 and the light part
		// spans x 108 … 192, both covering y 38 … 46.
		const CCoord bottom = bar.top + kBarHeight;
		context->setFillColor (kBarDark);
		context->drawRect (CRect (kBarInset, bar.top, width - kBarInset, bottom), kDrawFilled);
		context->setFillColor (kBarLight);
		context->drawRect (CRect (bar.lightInset, bar.top, width - bar.lightInset, bottom), kDrawFilled);
	}
}

} // namespace bw3

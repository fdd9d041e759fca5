/*
 * Paints the main panel's background under its child views. drawRect moves the drawing into the
 * view's own coordinates, draws the design and then lets the container draw its children on top.
 * The captions are ordinary text labels added once in the constructor, one set per strip, each
 * strip offset by kStripHeight. drawDesign repaints the coloured band and shading only for strips
 * that the update rectangle overlaps.
 */
#include "ui/controls/backgroundview.h"

#include <string>

using namespace VSTGUI;

namespace bw3 {

namespace {

// Height of the coloured band at the top of each 140-pixel strip.
constexpr CCoord kBandHeight = 28.0;

struct StripColours
{
	CColor band;
	CColor strip;
};

// Indexed by strip number; the kStripCount bound makes a fifth initializer a compile error.
const StripColours kStripColours[BackgroundView::kStripCount] = {
    {{233, 203, 193, 255}, {200, 51, 0, 255}},
    {{241, 217, 198, 255}, {245, 126, 29, 255}},
    {{192, 227, 240, 255}, {0, 174, 239, 255}},
    {{203, 228, 207, 255}, {57, 181, 74, 255}},
};

constexpr CColor kPanelColour {240, 242, 244, 255};
constexpr CColor kBottomBarColour {66, 66, 66, 255};
constexpr CColor kTitleColour {255, 255, 255, 255};
constexpr CColor kCaptionColour {0, 0, 0, 255};
constexpr CColor kSmallCaptionColour {70, 62, 64, 255};
constexpr CColor kProductNameColour {200, 200, 200, 255};

// Shared by all instances and alive until the process exits.
CFontRef captionFont ()
{
	// Created on first use and shared by every label that uses this font.
	static const SharedPointer<CFontDesc> font = makeOwned<CFontDesc> ("Tahoma", 12, kBoldFace);
	return font.get ();
}

CFontRef smallCaptionFont ()
{
	static const SharedPointer<CFontDesc> font = makeOwned<CFontDesc> ("Tahoma", 10, kNormalFace);
	return font.get ();
}

CFontRef productNameFont ()
{
	static const SharedPointer<CFontDesc> font = makeOwned<CFontDesc> ("Tahoma", 11, kBoldFace);
	return font.get ();
}

// Returns a new label that the container takes over through addView.
CTextLabel* makeLabel (const CRect& rect, const std::string& text, CFontRef font, const CColor& colour,
                       CHoriTxtAlign alignment)
{
	auto* label = new CTextLabel (rect, text.c_str ());
	label->setTransparency (true);
	label->setFont (font);
	label->setFontColor (colour);
	label->setHoriAlign (alignment);
	return label;
}

void fillRect (CDrawContext* context, const CRect& rect, const CColor& colour)
{
	context->setFillColor (colour);
	context->drawRect (rect, kDrawFilled);
}

// A dark line along both long edges of the band with a faint tint between them.
void drawShadingBand (CDrawContext* context, const CRect& band)
{
	const auto path = owned (context->createGraphicsPath ());
	path->addRect (band);
	const auto gradient = owned (path->createGradient (0.0, 0.05, CColor (0, 0, 0, 51), CColor (0, 0, 0, 3)));
	context->fillLinearGradient (path, *gradient, band.getTopLeft (), band.getBottomLeft ());
	context->fillLinearGradient (path, *gradient, band.getBottomLeft (), band.getTopLeft ());
}

} // namespace

BackgroundView::BackgroundView (const CRect& size)
: CViewContainer (size)
{
	setTransparency (true);
	addCaptions ();
}

void BackgroundView::addCaptions ()
{
	// Captions sit 1 pixel below their strip's top, so strip 2 starts at 281.
	const auto stripTop = [] (int k) { return 1.0 + kStripHeight * k; };
	const struct
	{
		const char* text;
		CCoord left;
		CCoord right;
		CColor colour;
	} titles[] = {{"LOOP %d SIZE", 6, 100, kTitleColour},
	              {"DRY / WET", 100, 174, kCaptionColour},
	              {"PARAM", 190, 264, kCaptionColour},
	              {"PITCH", 276, 350, kCaptionColour}};
	for (const auto& title : titles)
	{
		for (int k = 0; k < kStripCount; ++k)
		{
			std::string text = title.text;
			// The first occurrence of "%d" becomes the 1-based strip number, so strip 2 reads
			// "LOOP 3 SIZE"; titles without it are used as they are.
			if (const auto placeholder = text.find ("%d"); placeholder != std::string::npos)
				text.replace (placeholder, 2, std::to_string (k + 1));
			const CCoord y = stripTop (k);
			addView (makeLabel (CRect (title.left, y, title.right, y + kBandHeight), text, captionFont (), title.colour,
			                    kLeftText));
		}
	}

	const struct
	{
		const char* text;
		CCoord left;
		CCoord right;
	} buttonCaptions[] = {
	    {"LOOP", 23, 63}, {"FX", 66, 106}, {"FX SELECT", 139, 199}, {"REV", 234, 274}, {"ON/OFF", 268, 328}};
	for (int k = 0; k < kStripCount; ++k)
	{
		// Button captions are a 20-pixel row 120 pixels below the strip's top, for example 260 to
		// 280 for strip 1.
		const CCoord z = 120.0 + kStripHeight * k;
		for (const auto& caption : buttonCaptions)
			addView (makeLabel (CRect (caption.left, z, caption.right, z + 20), caption.text, smallCaptionFont (),
			                    kSmallCaptionColour, kCenterText));
	}

	// Placed at fixed coordinates inside the bottom bar, which spans 676 to 713.
	addView (makeLabel (CRect (6, 678, 106, 710), "BRINDLEWAVE", productNameFont (), kProductNameColour, kCenterText));
}

void BackgroundView::drawRect (CDrawContext* context, const CRect& updateRect)
{
	{
		CGraphicsTransform toLocal;
		toLocal.translate (getViewSize ().left, getViewSize ().top);
		const CDrawContext::Transform transform (*context, toLocal);
		CRect localUpdate (updateRect);
		// Shifts the update rectangle by the same amount as the transform: with the view at left
		// 10, an update starting at 10 becomes 0.
		localUpdate.offset (-getViewSize ().left, -getViewSize ().top);
		drawDesign (context, localUpdate);
	}
	CViewContainer::drawRect (context, updateRect);
}

void BackgroundView::drawDesign (CDrawContext* context, const CRect& update) const
{
	const CCoord width = getWidth ();
	context->setDrawMode (kAntiAliasing);
	// The panel colour covers the whole view on every call, whatever the update rectangle.
	fillRect (context, CRect (0, 0, width, getHeight ()), kPanelColour);
	// Only the strips that the update touches: the oscilloscope's refresh lies below them all.
	const auto touched = [&update, width] (CCoord top) {
		return update.rectOverlap (CRect (0, top, width, top + kStripHeight));
	};

	for (int k = 0; k < kStripCount; ++k)
	{
		const CCoord top = kStripHeight * k;
		if (!touched (top))
			continue;
		const StripColours& colours = kStripColours[k];
		// The band spans the full width, and the strip colour covers the title tab from 0 to 94.
		fillRect (context, CRect (0, top, width, top + kBandHeight), colours.band);
		fillRect (context, CRect (0, top, 94, top + kBandHeight), colours.strip);
		// The band's colour cuts a slanted right edge into the title tab.
		context->setFillColor (colours.band);
		// A triangle with its apex at x 94, 11 pixels below the strip's top, and its base from 84
		// to 104 on the band's bottom edge.
		context->drawPolygon ({CPoint (84, top + kBandHeight), CPoint (94, top + 11), CPoint (104, top + kBandHeight)},
		                      kDrawFilled);
	}

	// Drawn after the strips and before the shading.
	fillRect (context, CRect (0, 676, width, 713), kBottomBarColour);

	for (int k = 0; k < kStripCount; ++k)
	{
		const CCoord top = kStripHeight * k;
		if (touched (top))
			drawShadingBand (context, CRect (0, top + 101, width, top + 120.62));
	}
}

} // namespace bw3

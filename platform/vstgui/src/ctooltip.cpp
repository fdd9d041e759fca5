/*
 * Shows a tooltip box inside the frame after the pointer rests over a view. pointerMoved() records
 * the view and the point and restarts a one-shot timer; when it fires, show() wraps the view's
 * tooltip text, sizes and places the box near the point and invalidates it, and the frame later
 * paints it through draw(). hide() clears the target, the lines and the box, while textChanged()
 * and viewRemoved() keep a shown box in step with its view.
 */
#include "vstgui/lib/ctooltip.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/cvstguitimer.h"

#include <cairo.h>

#include <algorithm>
#include <sstream>

namespace VSTGUI {

namespace {

const CColor kTooltipBackground (38, 40, 42, 255);
const CColor kTooltipBorder (170, 172, 176, 255);
const CColor kTooltipText (255, 255, 255, 255);

// Splits text at '\n' and then between words, so that no line is wider than maxWidth (a single
// word wider than that keeps its own line).
std::vector<std::string> wrapLines (const std::string& text, CCoord maxWidth, CDrawContext& measure)
{
	// Example: "a\n\nb" gives the lines "a", "" and "b"; runs of spaces collapse to one because
	// words are read with >>.
	std::vector<std::string> result;
	std::istringstream paragraphs (text);
	std::string paragraph;
	while (std::getline (paragraphs, paragraph))
	{
		std::istringstream words (paragraph);
		std::string word;
		std::string line;
		while (words >> word)
		{
			const std::string longer = line.empty () ? word : line + " " + word;
			// The first word of a line is always kept, even when it alone is wider than maxWidth.
			if (!line.empty () && measure.getStringWidth (longer.c_str ()) > maxWidth)
			{
				result.push_back (line);
				line = word;
			}
			else
			{
				line = longer;
			}
		}
		result.push_back (line);
	}
	return result;
}

} // namespace

CTooltip::CTooltip (CFrame& owner)
: frame (owner)
, timer (makeOwned<CVSTGUITimer> ([this] (CVSTGUITimer*) { show (); }, kDelayMs, false))
{
	timer->setView (&frame);
}

CTooltip::~CTooltip () noexcept
{
	timer->stop ();
	timer->setView (nullptr);
}

void CTooltip::pointerMoved (const CPoint& where, CView* view, bool buttonsDown)
{
	// Pressing a button or moving onto another view drops any tooltip; while one is shown, moves
	// over the same view leave it in place.
	if (buttonsDown || view != target.get ())
		hide ();
	if (buttonsDown || !view || shown)
		return;
	// The pointer has to rest: every move starts the delay again.
	target = view;
	anchor = where;
	timer->stop ();
	timer->start ();
}

void CTooltip::hide ()
{
	// Stopping the timer keeps a pending show from appearing after the hide.
	timer->stop ();
	target = nullptr;
	setShownRect (CRect ());
	shown = false;
	lines.clear ();
}

void CTooltip::textChanged (CView* view)
{
	// Only the target's text matters, and only while its box is visible.
	if (shown && view == target.get ())
		layout ();
}

void CTooltip::viewRemoved (CView* view)
{
	// Removing the target or any of its ancestors hides the tooltip, since the target leaves the
	// frame with them.
	for (const CView* candidate = target.get (); candidate; candidate = candidate->getParentView ())
	{
		if (candidate == view)
		{
			hide ();
			return;
		}
	}
}

void CTooltip::show ()
{
	timer->stop ();
	// A target without text shows nothing and `shown` stays false.
	if (!target || target->getTooltipText ().empty ())
		return;
	shown = true;
	layout ();
}

void CTooltip::layout ()
{
	const CRect frameRect = frame.getLocalRect ();
	// Measured at the frame's scale, where the text is drawn.
	cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 1, 1);
	{
		// The 1x1 surface exists only to measure strings at the frame's scale; the block ends the
		// context before the surface is destroyed.
		CDrawContext measure (surface, CRect (0., 0., 1., 1.), frame.getScaleFactor ());
		measure.setFont (kNormalFontSmall);
		// The text may use the frame width minus a margin and a padding on each side.
		const CCoord maxTextWidth = frameRect.getWidth () - 2. * (kMargin + kPadding);
		lines = wrapLines (target->getTooltipText (), maxTextWidth, measure);
		CCoord textWidth = 0.;
		for (const auto& line : lines)
			textWidth = std::max (textWidth, measure.getStringWidth (line.c_str ()));
		const CCoord width = std::min (std::ceil (textWidth) + 2. * kPadding, frameRect.getWidth () - 2. * kMargin);
		// Example: 3 lines give 3 * kLineHeight plus the padding above and below.
		const CCoord height = static_cast<CCoord> (lines.size ()) * kLineHeight + 2. * kPadding;
		// Below the pointer where it fits, else above it; always inside the frame.
		CCoord top = anchor.y + kPointerGap;
		// Above the pointer the gap is halved; the max in the clamp pins a box taller than the
		// frame to the top margin.
		if (top + height > frameRect.bottom - kMargin)
			top = anchor.y - kPointerGap / 2. - height;
		top = std::clamp (top, frameRect.top + kMargin,
		                  std::max (frameRect.top + kMargin, frameRect.bottom - kMargin - height));
		const CCoord left =
		    std::clamp (anchor.x - width / 4., frameRect.left + kMargin, frameRect.right - kMargin - width);
		setShownRect (
		    CRect (std::floor (left), std::floor (top), std::floor (left) + width, std::floor (top) + height));
	}
	cairo_surface_destroy (surface);
}

void CTooltip::setShownRect (const CRect& newRect)
{
	// Both the old and the new box are invalidated, so the old spot is cleared and the new one
	// painted.
	if (!rect.isEmpty ())
		frame.invalidRect (rect);
	rect = newRect;
	if (!rect.isEmpty ())
		frame.invalidRect (rect);
}

void CTooltip::draw (CDrawContext* context, const CRect& updateRect) const
{
	if (!shown || !rect.rectOverlap (updateRect))
		return;
	context->saveGlobalState ();
	// Saving the state and forcing global alpha to 1 draws the box opaque whatever alpha the
	// caller had set, and restores it afterwards.
	context->setGlobalAlpha (1.f);
	context->setDrawMode (kAliasing);
	context->setFillColor (kTooltipBackground);
	context->setFrameColor (kTooltipBorder);
	context->setLineWidth (1.);
	context->drawRect (rect, kDrawFilledAndStroked);
	context->setFont (kNormalFontSmall);
	context->setFontColor (kTooltipText);
	CRect lineRect (rect.left + kPadding, rect.top + kPadding, rect.right - kPadding,
	                rect.top + kPadding + kLineHeight);
	for (const auto& line : lines)
	{
		context->drawString (line.c_str (), lineRect, kLeftText);
		lineRect.offset (0., kLineHeight);
	}
	context->restoreGlobalState ();
}

} // namespace VSTGUI

#pragma once

#include "ccolor.h"
#include "crect.h"
#include "vstguibase.h"

#include <string>
#include <vector>

namespace VSTGUI {

class CVSTGUITimer;

// The tooltip of a frame: after the pointer rests on a view with a tooltip text for kDelayMs, the
// text is drawn over everything inside the frame (no window of its own), near the pointer and kept
// within the frame. Moving to another view, pressing, leaving the window or zooming hides it.
// Lines break at '\n' and wherever a line is wider than the frame.
class CTooltip
{
public:
	static constexpr uint32_t kDelayMs = 700;
	static constexpr CCoord kMargin = 4.;  // from the frame's edges
	static constexpr CCoord kPadding = 4.; // between border and text
	static constexpr CCoord kLineHeight = 14.;
	static constexpr CCoord kPointerGap = 20.; // below the pointer

	explicit CTooltip (CFrame& frame);
	~CTooltip () noexcept;
	CTooltip (const CTooltip&) = delete;
	CTooltip& operator= (const CTooltip&) = delete;

	// The pointer moved to where (frame coordinates) over view, the innermost view under it that
	// has a tooltip text (null for none).
	void pointerMoved (const CPoint& where, CView* view, bool buttonsDown);
	// Hides the tooltip and forgets the pending one.
	void hide ();
	// A view's text changed: a shown tooltip of that view takes the new text.
	void textChanged (CView* view);
	// A view leaves the tree: forget it if the tooltip belongs to it or to a view inside it.
	void viewRemoved (CView* view);

	bool isShown () const { return shown; }
	CView* getView () const { return target; }
	// Where the tooltip is drawn, in frame coordinates (empty while hidden).
	CRect getRect () const { return shown ? rect : CRect (); }
	const std::vector<std::string>& getLines () const { return lines; }
	// Called by the frame at the end of its drawing, in frame coordinates.
	void draw (CDrawContext* context, const CRect& updateRect) const;

private:
	void show ();
	void layout ();
	void setShownRect (const CRect& newRect);

	CFrame& frame;
	SharedPointer<CVSTGUITimer> timer;
	SharedPointer<CView> target;
	CPoint anchor;
	std::vector<std::string> lines;
	CRect rect;
	bool shown {false};
};

} // namespace VSTGUI

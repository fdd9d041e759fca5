/*
 * Base view: keeps a rectangle in its parent's coordinates, a mouseable rectangle for hit tests,
 * optional background bitmaps held by reference count, visibility, alpha and transparency flags, a
 * link to its parent container and a list of listeners. Changes to appearance call invalid(),
 * which reaches the frame through invalidRect() on each parent in turn. The parent link is set and
 * cleared through attached() and removed(), and the default mouse handlers report not implemented
 * so a container moves on to other views.
 */
#include "vstgui/lib/cview.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/iviewlistener.h"

#include <algorithm>

namespace VSTGUI {

CView::CView (const CRect& rect)
: viewSize (rect)
, mouseableRect (rect)
{}

// The bitmaps are shared with the source, so each gets one more reference; the parent link and the
// listeners are not copied.
CView::CView (const CView& view)
: CBaseObject (view)
, viewSize (view.viewSize)
, mouseableRect (view.mouseableRect)
, backgroundBitmap (view.backgroundBitmap)
, disabledBitmap (view.disabledBitmap)
, viewDropTarget (view.viewDropTarget)
, tooltipText (view.tooltipText)
, viewAlpha (view.viewAlpha)
, visibleFlag (view.visibleFlag)
, mouseEnabledFlag (view.mouseEnabledFlag)
, transparentFlag (view.transparentFlag)
{
	if (backgroundBitmap)
		backgroundBitmap->remember ();
	if (disabledBitmap)
		disabledBitmap->remember ();
}

CView::~CView () noexcept
{
	// Listeners are called from a copy so one can unregister itself during the call.
	for (IViewListener* listener : std::vector<IViewListener*> (viewListeners))
		listener->viewWillDelete (this);
	if (backgroundBitmap)
		backgroundBitmap->forget ();
	if (disabledBitmap)
		disabledBitmap->forget ();
}

void CView::draw (CDrawContext* context)
{
	if (backgroundBitmap)
		backgroundBitmap->draw (context, getViewSize ());
	setDirty (false);
}

void CView::drawRect (CDrawContext* context, const CRect& updateRect)
{
	(void)updateRect;
	draw (context);
}

void CView::setTooltipText (UTF8StringPtr text)
{
	// A null text counts as empty; the frame is told only when the text changes and the view is in
	// a frame.
	const std::string newText = text ? text : "";
	if (newText == tooltipText)
		return;
	tooltipText = newText;
	if (CFrame* frame = getFrame ())
		frame->onTooltipTextChanged (this);
}

void CView::setDirty (bool state)
{
	// Clearing the flag does not repaint; only setting it invalidates.
	dirtyFlag = state;
	if (state)
		invalid ();
}

void CView::invalidRect (const CRect& rect)
{
	// Hidden or detached views invalidate nothing; the rect is in the parent's coordinates, which
	// is what the parent's invalidRect takes.
	if (parentContainerView && isVisible ())
		parentContainerView->invalidRect (rect);
}

CMouseEventResult CView::onMouseDown (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }

CMouseEventResult CView::onMouseUp (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }

CMouseEventResult CView::onMouseMoved (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }

CMouseEventResult CView::onMouseCancel () { return kMouseEventNotImplemented; }

CMouseEventResult CView::onMouseEntered (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }

CMouseEventResult CView::onMouseExited (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }

bool CView::onWheel (const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&) { return false; }

// Hit tests use the mouseable rect, which may differ from the view size.
bool CView::hitTest (const CPoint& where, const CButtonState&) { return mouseableRect.pointInside (where); }

void CView::setViewSize (const CRect& rect, bool doInvalid)
{
	// Invalidating before and after the change repaints both the old and the new position.
	if (rect == viewSize)
		return;
	if (doInvalid)
		invalid ();
	// A mouseable rect equal to the view size follows it exactly; any other is only moved by the
	// same offset and keeps its size, e.g. view (0,0,50,20) with mouseable (5,5,45,15) moved to
	// (10,0,60,20) gives mouseable (15,5,55,15).
	if (mouseableRect == viewSize)
		mouseableRect = rect;
	else
		mouseableRect.offset (rect.left - viewSize.left, rect.top - viewSize.top);
	viewSize = rect;
	if (doInvalid)
		invalid ();
}

CPoint& CView::frameToLocal (CPoint& point) const
{
	if (parentContainerView)
		return parentContainerView->frameToLocal (point);
	return point;
}

CPoint& CView::localToFrame (CPoint& point) const
{
	if (parentContainerView)
		return parentContainerView->localToFrame (point);
	return point;
}

void CView::setVisible (bool state)
{
	if (visibleFlag == state)
		return;
	if (state)
	{
		visibleFlag = true;
		invalid ();
	}
	else
	{
		// When hiding, the repaint request goes out before the flag clears, because invalidRect
		// ignores invisible views.
		invalid ();
		visibleFlag = false;
	}
}

void CView::setAlphaValue (float alpha)
{
	if (viewAlpha == alpha)
		return;
	viewAlpha = alpha;
	invalid ();
}

void CView::setTransparency (bool state)
{
	if (transparentFlag == state)
		return;
	transparentFlag = state;
	invalid ();
}

void CView::setBackground (CBitmap* newBackground)
{
	if (newBackground == backgroundBitmap)
		return;
	if (newBackground)
		newBackground->remember ();
	if (backgroundBitmap)
		backgroundBitmap->forget ();
	backgroundBitmap = newBackground;
	setDirty (true);
}

void CView::setDisabledBackground (CBitmap* newBackground)
{
	if (newBackground == disabledBitmap)
		return;
	if (newBackground)
		newBackground->remember ();
	if (disabledBitmap)
		disabledBitmap->forget ();
	disabledBitmap = newBackground;
	setDirty (true);
}

bool CView::attached (CView* parent)
{
	// A view that already has a parent refuses a second attach; removed() detaches only from the
	// recorded parent.
	if (parentContainerView)
		return false;
	parentContainerView = parent;
	return true;
}

bool CView::removed (CView* parent)
{
	if (parentContainerView != parent)
		return false;
	parentContainerView = nullptr;
	return true;
}

CFrame* CView::getFrame () const
{
	const CView* view = this;
	while (view->parentContainerView)
		view = view->parentContainerView;
	// Follows parent links to the root and returns null when the root is not a frame.
	return dynamic_cast<CFrame*> (const_cast<CView*> (view));
}

void CView::registerViewListener (IViewListener* listener)
{
	// Null and duplicate listeners are ignored.
	if (listener && std::find (viewListeners.begin (), viewListeners.end (), listener) == viewListeners.end ())
		viewListeners.push_back (listener);
}

void CView::unregisterViewListener (IViewListener* listener)
{
	viewListeners.erase (std::remove (viewListeners.begin (), viewListeners.end (), listener), viewListeners.end ());
}

void CView::frameMembershipChanged (bool inFrame)
{
	for (IViewListener* listener : std::vector<IViewListener*> (viewListeners))
	{
		if (inFrame)
			listener->viewAttached (this);
		else
			listener->viewRemoved (this);
	}
}

} // namespace VSTGUI

/*
 * Holds child views in a vector whose order is the z-order, the last child topmost, with each
 * child's rectangle in this container's own coordinates, whose origin is the container's top-left.
 * Drawing walks the children first to last under a translated, clipped context, and presses and
 * wheel events go to the topmost hit child. A child that returns kMouseEventHandled for a press
 * becomes mouseDownView and receives the following moves and the release. Points and rectangles
 * are converted between parent and local coordinates by the view size's offset, and removal tells
 * the frame while the child is still linked.
 */
#include "vstgui/lib/cviewcontainer.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"

#include <algorithm>

namespace VSTGUI {

CViewContainer::CViewContainer (const CRect& rect)
: CView (rect)
{}

CViewContainer::CViewContainer (const CViewContainer& other)
: CView (other)
, containerBackgroundColor (other.containerBackgroundColor)
{
	// Children are duplicated through newCopy(); a copy that is not a CView is not added.
	for (CView* child : other.childViews)
		if (auto* copy = dynamic_cast<CView*> (child->newCopy ()))
			addView (copy);
}

// Removing with forget releases the container's reference on every remaining child.
CViewContainer::~CViewContainer () noexcept { removeAll (true); }

bool CViewContainer::addView (CView* view) { return addView (view, nullptr); }

bool CViewContainer::addView (CView* view, CView* before)
{
	// A view already in a container is rejected; a `before` that is not a child puts the new view
	// on top.
	if (!view || view->isAttached ())
		return false;
	auto position = std::find (childViews.begin (), childViews.end (), before);
	childViews.insert (position, view);
	view->attached (this);
	// Frame membership is announced only when this container is itself inside a frame.
	if (getFrame ())
		view->frameMembershipChanged (true);
	view->invalid ();
	return true;
}

bool CViewContainer::removeView (CView* view, bool withForget)
{
	auto it = std::find (childViews.begin (), childViews.end (), view);
	if (it == childViews.end ())
		return false;
	// Invalidated while still linked here, since a detached view invalidates nothing.
	view->invalid ();
	if (auto* frame = getFrame ())
	{
		view->frameMembershipChanged (false);
		// The frame is told while the view is still linked to this container.
		frame->onViewRemoved (view);
	}
	if (mouseDownView == view)
		mouseDownView = nullptr;
	// A fresh find is used because the calls above may have changed the child list, which would
	// leave `it` stale.
	childViews.erase (std::find (childViews.begin (), childViews.end (), view));
	view->removed (this);
	// withForget releases the reference the container took over in addView.
	if (withForget)
		view->forget ();
	return true;
}

bool CViewContainer::removeAll (bool withForget)
{
	// Children are removed from the top of the z-order down.
	while (!childViews.empty ())
		removeView (childViews.back (), withForget);
	return true;
}

bool CViewContainer::changeViewZOrder (CView* view, uint32_t newIndex)
{
	auto it = std::find (childViews.begin (), childViews.end (), view);
	// newIndex is the position after the view is taken out and must be below the current size;
	// e.g. with 3 children, moving the first to 2 makes it topmost.
	if (it == childViews.end () || newIndex >= childViews.size ())
		return false;
	childViews.erase (it);
	childViews.insert (childViews.begin () + newIndex, view);
	view->invalid ();
	return true;
}

bool CViewContainer::isChild (CView* view, bool deep) const
{
	for (CView* child : childViews)
	{
		if (child == view)
			return true;
		if (deep)
			if (auto* container = dynamic_cast<CViewContainer*> (child); container && container->isChild (view, true))
				return true;
	}
	return false;
}

CView* CViewContainer::getView (uint32_t index) const
{
	return index < childViews.size () ? childViews[index] : nullptr;
}

void CViewContainer::forEachChild (const std::function<void (CView*)>& callback) const
{
	// Iterating a copy lets the callback add or remove children.
	const auto copy = childViews;
	for (CView* child : copy)
		callback (child);
}

void CViewContainer::setBackgroundColor (const CColor& color)
{
	if (containerBackgroundColor == color)
		return;
	containerBackgroundColor = color;
	setDirty (true);
}

CView* CViewContainer::getViewAt (const CPoint& where, const GetViewOptions& options) const
{
	const auto chain = getViewsAt (where, options);
	if (chain.empty ())
		return nullptr;
	// The chain runs from this container's direct child down to the deepest hit; e.g. panel then
	// button gives the panel when not deep, the button when deep, and with containers excluded the
	// deepest view that is not a container.
	if (!options.getDeep ())
		return chain.front ();
	if (options.getIncludeViewContainer ())
		return chain.back ();
	for (auto it = chain.rbegin (); it != chain.rend (); ++it)
		if (!dynamic_cast<CViewContainer*> (*it))
			return *it;
	return nullptr;
}

std::vector<CView*> CViewContainer::getViewsAt (const CPoint& where, const GetViewOptions& options) const
{
	std::vector<CView*> chain;
	const CViewContainer* container = this;
	CPoint local (where);
	// `where` is in this container's parent's coordinates, so it is first shifted into local
	// coordinates.
	local.offset (-getViewSize ().left, -getViewSize ().top);
	while (container)
	{
		const CViewContainer* next = nullptr;
		// Only the topmost matching child at each level is taken, and the search goes deeper only
		// through a container when deep is set.
		for (auto it = container->childViews.rbegin (); it != container->childViews.rend (); ++it)
		{
			CView* child = *it;
			if (!options.getIncludeInvisible () && !child->isVisible ())
				continue;
			if (options.getMouseEnabled () && !child->getMouseEnabled ())
				continue;
			if (!child->hitTest (local))
				continue;
			chain.push_back (child);
			if (auto* childContainer = dynamic_cast<CViewContainer*> (child); childContainer && options.getDeep ())
			{
				local.offset (-child->getViewSize ().left, -child->getViewSize ().top);
				next = childContainer;
			}
			break;
		}
		container = next;
	}
	return chain;
}

void CViewContainer::drawRect (CDrawContext* context, const CRect& updateRect)
{
	// updateRect is in the parent's coordinates; it is cut to this view and shifted to local
	// coordinates, and the transform makes the children draw at their local positions.
	CRect clientUpdate (updateRect);
	clientUpdate.bound (getViewSize ());
	if (clientUpdate.isEmpty ())
		return;
	clientUpdate.offset (-getViewSize ().left, -getViewSize ().top);
	CGraphicsTransform offset;
	offset.translate (getViewSize ().left, getViewSize ().top);
	CDrawContext::Transform transform (*context, offset);
	drawContent (context, clientUpdate);
	setDirty (false);
}

void CViewContainer::drawContent (CDrawContext* context, const CRect& clientRect)
{
	CRect oldClip;
	// The caller's clip is restored at the end so views drawn after this container are not cut to
	// it.
	context->getClipRect (oldClip);
	CRect clip (clientRect);
	clip.bound (oldClip);
	if (clip.isEmpty ())
		return;
	context->setClipRect (clip);
	drawBackgroundRect (context, clip);
	for (CView* child : childViews)
	{
		if (!child->isVisible () || !child->checkUpdate (clip))
			continue;
		const float alpha = context->getGlobalAlpha ();
		context->saveGlobalState ();
		// Alpha multiplies down the tree; e.g. 0.5 on a container and 0.5 on its child draws the
		// child at 0.25.
		context->setGlobalAlpha (alpha * child->getAlphaValue ());
		CRect childClip (child->getViewSize ());
		childClip.bound (clip);
		context->setClipRect (childClip);
		child->drawRect (context, childClip);
		context->restoreGlobalState ();
	}
	context->setClipRect (oldClip);
}

void CViewContainer::drawBackgroundRect (CDrawContext* context, const CRect& updateRect)
{
	if (getTransparency ())
		return;
	// A background bitmap is drawn over the whole client rect in place of the colour fill.
	const CRect client = getClientRect ();
	if (auto* bitmap = getDrawBackground ())
	{
		bitmap->draw (context, client);
		return;
	}
	(void)updateRect;
	context->setFillColor (containerBackgroundColor);
	context->setDrawMode (kAliasing);
	context->drawRect (client, kDrawFilled);
}

void CViewContainer::invalid () { invalidRect (getClientRect ()); }

void CViewContainer::invalidRect (const CRect& rect)
{
	CRect parentRect (rect);
	// Example: a container at (10,10,110,110) invalidating local (95,95,120,120) passes
	// (105,105,110,110) on to its parent.
	parentRect.offset (getViewSize ().left, getViewSize ().top);
	parentRect.bound (getViewSize ());
	if (!parentRect.isEmpty ())
		CView::invalidRect (parentRect);
}

CMouseEventResult CViewContainer::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	CPoint local (where);
	local.offset (-getViewSize ().left, -getViewSize ().top);
	// The snapshot and the SharedPointer keep each child alive even if a handler removes it or its
	// siblings.
	const auto snapshot = childViews;
	for (auto it = snapshot.rbegin (); it != snapshot.rend (); ++it)
	{
		SharedPointer<CView> child (*it);
		if (!child->isVisible () || !child->getMouseEnabled () || !child->hitTest (local, buttons))
			continue;
		CPoint childWhere (local);
		const CMouseEventResult result = child->onMouseDown (childWhere, buttons);
		// Any result other than not handled or not implemented ends the search.
		if (result != kMouseEventNotHandled && result != kMouseEventNotImplemented)
		{
			// A view that removed itself while handling the press gets no further events.
			if (result == kMouseEventHandled && isChild (child))
				mouseDownView = child;
			return result;
		}
		// A child that declines the press ends the search unless it is transparent, in which case
		// the children beneath get a turn; the option menu's overlay relies on this to let a click
		// outside its list through.
		if (!child->getTransparency ())
			return result;
	}
	return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp (CPoint& where, const CButtonState& buttons)
{
	if (!mouseDownView)
		return kMouseEventNotHandled;
	SharedPointer<CView> view (mouseDownView);
	// Capture is cleared before the call, so the handler runs with no view captured.
	mouseDownView = nullptr;
	CPoint local (where);
	local.offset (-getViewSize ().left, -getViewSize ().top);
	view->onMouseUp (local, buttons);
	return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!mouseDownView)
		return kMouseEventNotHandled;
	SharedPointer<CView> view (mouseDownView);
	CPoint local (where);
	local.offset (-getViewSize ().left, -getViewSize ().top);
	// The pressed view keeps the mouse until the release unless it says it needs no more moves,
	// so that its release always arrives.
	const CMouseEventResult result = view->onMouseMoved (local, buttons);
	if (result == kMouseMoveEventHandledButDontNeedMoreEvents)
	{
		if (mouseDownView == view)
			mouseDownView = nullptr;
		return kMouseEventHandled;
	}
	// A captured view that does not implement moves still counts as handled, so the move goes no
	// further.
	return result == kMouseEventNotImplemented ? kMouseEventHandled : result;
}

CMouseEventResult CViewContainer::onMouseCancel ()
{
	if (!mouseDownView)
		return kMouseEventNotHandled;
	SharedPointer<CView> view (mouseDownView);
	mouseDownView = nullptr;
	view->onMouseCancel ();
	return kMouseEventHandled;
}

bool CViewContainer::onWheel (const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                              const CButtonState& buttons)
{
	CPoint local (where);
	local.offset (-getViewSize ().left, -getViewSize ().top);
	const auto snapshot = childViews;
	for (auto it = snapshot.rbegin (); it != snapshot.rend (); ++it)
	{
		SharedPointer<CView> child (*it);
		if (!child->isVisible () || !child->getMouseEnabled () || !child->hitTest (local, buttons))
			continue;
		if (child->onWheel (local, axis, distance, buttons))
			return true;
		if (!child->getTransparency ())
			return false;
	}
	return false;
}

bool CViewContainer::removed (CView* parent)
{
	// A container that leaves its parent drops any captured child.
	mouseDownView = nullptr;
	return CView::removed (parent);
}

void CViewContainer::frameMembershipChanged (bool inFrame)
{
	CView::frameMembershipChanged (inFrame);
	// Every descendant hears of the membership change, walked from a copy of the list.
	for (CView* child : std::vector<CView*> (childViews))
		child->frameMembershipChanged (inFrame);
}

CPoint& CViewContainer::frameToLocal (CPoint& point) const
{
	// The point goes through the parents first and then loses this container's own offset;
	// localToFrame does the same steps in reverse order.
	CView::frameToLocal (point);
	return point.offset (-getViewSize ().left, -getViewSize ().top);
}

CPoint& CViewContainer::localToFrame (CPoint& point) const
{
	point.offset (getViewSize ().left, getViewSize ().top);
	return CView::localToFrame (point);
}

void CViewContainer::clearMouseDownView () { mouseDownView = nullptr; }

} // namespace VSTGUI

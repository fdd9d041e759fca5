/*
 * Acts as the root view that sits between a platform window and the view tree. Window coordinates
 * are divided by getScaleFactor to get frame coordinates, and localExtent keeps the unscaled size
 * from which the window size is derived again. Mouse, wheel, key and drag events are converted and
 * dispatched here. The frame keeps the mouse-over chain, the active drop target and view, and the
 * focus view, and onViewRemoved prunes them whenever a view leaves. Drawing scales the context
 * back up, and invalidations add up in dirtyRect until takeDirtyRect collects them.
 */
#include "vstgui/lib/cframe.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/ctooltip.h"
#include "vstgui/lib/platform/linux/x11runloop.h"
#include "x11frame.h"

#include <algorithm>

namespace VSTGUI {

CFrame::CFrame (const CRect& rect, VSTGUIEditorInterface* frameEditor)
: CViewContainer (rect)
, editor (frameEditor)
, runLoop (std::make_shared<X11::RunLoop> ())
, tooltip (std::make_unique<CTooltip> (*this))
{
	// originize keeps the size but moves the rect to 0,0, so (10,20,110,70) becomes (0,0,100,50).
	// CView::setViewSize is called qualified, which skips the override's platform resize and
	// invalidation.
	CRect origin (rect);
	origin.originize ();
	CView::setViewSize (origin, false);
	localExtent = origin.getSize ();
}

CFrame::~CFrame () noexcept
{
	// The tooltip is hidden before the views go, and the platform frame is dropped before the run
	// loop is given nullptr.
	tooltip->hide ();
	removeAll (true);
	platformFrame.reset ();
	runLoop->install (nullptr);
}

bool CFrame::open (void* parent, const PlatformType& platformType, IPlatformFrameConfig* config)
{
	(void)config;
	// A second open fails without touching the existing platform frame.
	if (opened)
		return false;
	// For an embedded X11 window, parent carries the window id. An offscreen frame needs no
	// platform frame, and any other platform type is refused.
	if (platformType == PlatformType::kX11EmbedWindowID)
	{
		platformFrame = X11::Frame::create (this, runLoop, reinterpret_cast<uintptr_t> (parent));
		if (!platformFrame)
			return false;
	}
	else if (platformType != PlatformType::kOffscreen)
	{
		return false;
	}
	opened = true;
	// Marks the whole local rect dirty so that the first paint covers everything.
	invalid ();
	return true;
}

void CFrame::close ()
{
	// Mirrors the destructor, and also drops every pointer the frame holds into views (observers,
	// drop state, focus).
	tooltip->hide ();
	clearMouseOver (CButtonState ());
	removeAll (true);
	mouseObservers.clear ();
	activeDropTarget = nullptr;
	activeDropView = nullptr;
	focusView = nullptr;
	platformFrame.reset ();
	runLoop->install (nullptr);
	opened = false;
	// forget comes last because it may release the last reference to this frame, and no member may
	// be touched after that.
	forget ();
}

bool CFrame::setZoom (double zoomFactor)
{
	// A zero or negative zoom is refused and leaves the current size alone.
	if (zoomFactor <= 0.)
		return false;
	zoom = zoomFactor;
	resizeToZoom ();
	return true;
}

void CFrame::platformScaleFactorChanged (double newScaleFactor)
{
	// An unchanged or non-positive scale does not resize anything.
	if (newScaleFactor <= 0. || newScaleFactor == contentScale)
		return;
	contentScale = newScaleFactor;
	resizeToZoom ();
}

void CFrame::resizeToZoom ()
{
	tooltip->hide ();
	// From the remembered extent: window sizes are rounded, and deriving the extent back from them
	// would let it drift a pixel with every zoom.
	setViewSize (
	    CRect (0., 0., std::round (localExtent.x * getScaleFactor ()), std::round (localExtent.y * getScaleFactor ())));
	invalid ();
}

bool CFrame::setSize (CCoord width, CCoord height)
{
	if (width <= 0. || height <= 0.)
		return false;
	// The width and height are in window pixels and are stored unscaled, so 450 at scale 1.5 keeps
	// an extent of 300.
	localExtent = CPoint (width / getScaleFactor (), height / getScaleFactor ());
	setViewSize (CRect (0., 0., width, height));
	return true;
}

bool CFrame::getSize (CRect& rect) const
{
	rect = getViewSize ();
	return true;
}

void CFrame::setViewSize (const CRect& rect, bool doInvalid)
{
	CRect origin (rect);
	origin.originize ();
	// Frame views always sit at the origin, so only the size of rect matters.
	CView::setViewSize (origin, false);
	if (platformFrame)
		platformFrame->setSize (origin);
	if (doInvalid)
		invalid ();
}

CRect CFrame::getLocalRect () const { return {0., 0., localExtent.x, localExtent.y}; }

void CFrame::registerMouseObserver (IMouseObserver* observer)
{
	// Null and duplicate observers are ignored, so each observer is called once per event.
	if (observer && std::find (mouseObservers.begin (), mouseObservers.end (), observer) == mouseObservers.end ())
		mouseObservers.push_back (observer);
}

void CFrame::unregisterMouseObserver (IMouseObserver* observer)
{
	mouseObservers.erase (std::remove (mouseObservers.begin (), mouseObservers.end (), observer),
	                      mouseObservers.end ());
}

// The chain is ordered outermost to innermost, so the last entry is the innermost view under the
// pointer.
CView* CFrame::getMouseOverView () const { return mouseOverChain.empty () ? nullptr : mouseOverChain.back ().get (); }

CGraphicsTransform CFrame::windowToFrame () const
{
	CGraphicsTransform t;
	// At scale 1.5, the window point (150,90) becomes the frame point (100,60).
	t.scale (1. / getScaleFactor (), 1. / getScaleFactor ());
	return t;
}

CPoint CFrame::toFrame (const CPoint& windowPoint) const { return windowToFrame ().transform (windowPoint); }

CPoint CFrame::toViewCoordinates (const CView* view, CPoint framePoint)
{
	// The result is in the coordinate space of the view's parent. A view without a parent gets the
	// frame point unchanged.
	if (const CView* parent = view->getParentView ())
		parent->frameToLocal (framePoint);
	return framePoint;
}

// Drawing ---------------------------------------------------------------------------------------

void CFrame::platformDrawRect (CDrawContext* context, const CRect& windowRect)
{
	// The reference keeps the frame alive until drawing returns, even if a view drops the frame's
	// last reference while drawing.
	SharedPointer<CFrame> self (this);
	CRect update (windowRect);
	// windowRect is clipped to the window size, and nothing is drawn if nothing is left.
	update.bound (getViewSize ());
	if (update.isEmpty ())
		return;
	context->setClipRect (update);
	drawRect (context, update);
}

void CFrame::drawRect (CDrawContext* context, const CRect& updateRect)
{
	CGraphicsTransform scale;
	scale.scale (getScaleFactor (), getScaleFactor ());
	CDrawContext::Transform transform (*context, scale);
	// The update rect arrives in window pixels. It is converted back to frame coordinates because
	// the context transform above scales view drawing up.
	CRect localUpdate = windowToFrame ().transform (updateRect);
	localUpdate.bound (getLocalRect ());
	drawContent (context, localUpdate);
	// The tooltip is drawn after the content so that it stays on top.
	tooltip->draw (context, localUpdate);
	setDirty (false);
}

void CFrame::invalid () { invalidRect (getLocalRect ()); }

void CFrame::invalidRect (const CRect& rect)
{
	CGraphicsTransform scale;
	scale.scale (getScaleFactor (), getScaleFactor ());
	CRect windowRect = scale.transform (rect);
	// Scaled edges can fall between pixels, so the rect is made integral before it is clipped to
	// the window.
	windowRect.makeIntegral ();
	windowRect.bound (getViewSize ());
	if (windowRect.isEmpty ())
		return;
	// The dirty area is kept for takeDirtyRect as well as being passed to the platform frame.
	dirtyRect.unite (windowRect);
	if (platformFrame)
		platformFrame->invalidRect (windowRect);
}

CRect CFrame::takeDirtyRect () { return std::exchange (dirtyRect, CRect ()); }

// Mouse -----------------------------------------------------------------------------------------

CMouseEventResult CFrame::platformOnMouseDown (CPoint& where, const CButtonState& buttons)
{
	// Mouse positions arrive in window pixels and are divided by the scale.
	CPoint local = toFrame (where);
	return onMouseDown (local, buttons);
}

CMouseEventResult CFrame::platformOnMouseMoved (CPoint& where, const CButtonState& buttons)
{
	CPoint local = toFrame (where);
	return onMouseMoved (local, buttons);
}

CMouseEventResult CFrame::platformOnMouseUp (CPoint& where, const CButtonState& buttons)
{
	CPoint local = toFrame (where);
	return onMouseUp (local, buttons);
}

CMouseEventResult CFrame::platformOnMouseExited (CPoint& where, const CButtonState& buttons)
{
	CPoint local = toFrame (where);
	return onMouseExited (local, buttons);
}

bool CFrame::platformOnMouseWheel (const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                                   const CButtonState& buttons)
{
	return onWheel (toFrame (where), axis, distance, buttons);
}

bool CFrame::platformOnKeyDown (VstKeyCode& keyCode)
{
	SharedPointer<CFrame> self (this);
	if (!focusView)
		return false;
	// Only the focus view receives keys, and a result of -1 counts as unhandled. The reference
	// keeps that view alive if handling the key removes it.
	SharedPointer<CView> target (focusView);
	return target->onKeyDown (keyCode) != -1;
}

CMouseEventResult CFrame::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	SharedPointer<CFrame> self (this);
	tooltip->hide ();
	// Entered and exited are sent before the observers or views see the press.
	updateMouseOver (where, buttons);
	// The loop runs over a copy so that an observer can unregister itself during the callback. The
	// first observer that handles the event stops the dispatch.
	for (IMouseObserver* observer : std::vector<IMouseObserver*> (mouseObservers))
		if (observer->onMouseDown (this, where, buttons) == kMouseEventHandled)
			return kMouseEventHandled;
	return CViewContainer::onMouseDown (where, buttons);
}

CMouseEventResult CFrame::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	SharedPointer<CFrame> self (this);
	for (IMouseObserver* observer : std::vector<IMouseObserver*> (mouseObservers))
		if (observer->onMouseMoved (this, where, buttons) == kMouseEventHandled)
			return kMouseEventHandled;
	updateMouseOver (where, buttons);
	// Passes whether any button is down, along with the innermost view that has tooltip text.
	tooltip->pointerMoved (where, tooltipViewUnderMouse (), buttons.getButtonState () != 0);
	// A view that took the mouse down receives every move through the container, wherever the
	// pointer is.
	if (getMouseDownView ())
		return CViewContainer::onMouseMoved (where, buttons);
	// Without a pressed view, moves go to the views under the pointer, innermost first.
	const auto chain = mouseOverChain;
	for (auto it = chain.rbegin (); it != chain.rend (); ++it)
	{
		CPoint local = toViewCoordinates (*it, where);
		const CMouseEventResult result = (*it)->onMouseMoved (local, buttons);
		// kMouseMoveEventHandledButDontNeedMoreEvents is reported to the platform as plain
		// handled.
		if (result == kMouseEventHandled || result == kMouseMoveEventHandledButDontNeedMoreEvents)
			return kMouseEventHandled;
	}
	return kMouseEventNotHandled;
}

CMouseEventResult CFrame::onMouseUp (CPoint& where, const CButtonState& buttons)
{
	SharedPointer<CFrame> self (this);
	const CMouseEventResult result = CViewContainer::onMouseUp (where, buttons);
	// Only the modifiers are passed on, so the views entered or exited after a release see no
	// pressed button.
	updateMouseOver (where, CButtonState (buttons.getModifierState ()));
	return result;
}

CMouseEventResult CFrame::onMouseExited (CPoint& where, const CButtonState& buttons)
{
	(void)where;
	SharedPointer<CFrame> self (this);
	tooltip->hide ();
	// While a view holds the mouse it keeps receiving moves from outside the window.
	if (!getMouseDownView ())
		clearMouseOver (buttons);
	return kMouseEventHandled;
}

bool CFrame::onWheel (const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                      const CButtonState& buttons)
{
	SharedPointer<CFrame> self (this);
	CPoint p (where);
	updateMouseOver (p, buttons);
	return CViewContainer::onWheel (where, axis, distance, buttons);
}

void CFrame::updateMouseOver (const CPoint& where, const CButtonState& buttons)
{
	std::vector<SharedPointer<CView>> newChain;
	// A pointer outside the local rect yields an empty chain, so every hovered view is exited.
	if (getLocalRect ().pointInside (where))
		for (CView* view : getViewsAt (where, GetViewOptions ().deep ().mouseEnabled ()))
			newChain.emplace_back (view);

	const auto contains = [] (const std::vector<SharedPointer<CView>>& chain, CView* view) {
		return std::find (chain.begin (), chain.end (), view) != chain.end ();
	};
	const auto oldChain = std::exchange (mouseOverChain, newChain);
	// Views that are no longer hovered are exited innermost first. Newly hovered views are then
	// entered in chain order. Detached views are skipped.
	for (auto it = oldChain.rbegin (); it != oldChain.rend (); ++it)
	{
		if (contains (newChain, *it) || !(*it)->isAttached ())
			continue;
		CPoint local = toViewCoordinates (*it, where);
		(*it)->onMouseExited (local, buttons);
		// Observers hear about each view right after that view has been told.
		for (IMouseObserver* observer : std::vector<IMouseObserver*> (mouseObservers))
			observer->onMouseExited (*it, this);
	}
	for (const auto& view : newChain)
	{
		if (contains (oldChain, view) || !view->isAttached ())
			continue;
		CPoint local = toViewCoordinates (view, where);
		view->onMouseEntered (local, buttons);
		for (IMouseObserver* observer : std::vector<IMouseObserver*> (mouseObservers))
			observer->onMouseEntered (view, this);
	}
}

CView* CFrame::tooltipViewUnderMouse () const
{
	for (auto it = mouseOverChain.rbegin (); it != mouseOverChain.rend (); ++it)
		if (!(*it)->getTooltipText ().empty ())
			return *it;
	return nullptr;
}

void CFrame::onTooltipTextChanged (CView* view) { tooltip->textChanged (view); }

void CFrame::clearMouseOver (const CButtonState& buttons)
{
	const auto oldChain = std::exchange (mouseOverChain, {});
	for (auto it = oldChain.rbegin (); it != oldChain.rend (); ++it)
	{
		if (!(*it)->isAttached ())
			continue;
		// There is no real position once the chain is cleared, so (-1,-1) is passed as a point
		// outside every view.
		CPoint local (-1., -1.);
		(*it)->onMouseExited (local, buttons);
		for (IMouseObserver* observer : std::vector<IMouseObserver*> (mouseObservers))
			observer->onMouseExited (*it, this);
	}
}

void CFrame::onViewRemoved (CView* view)
{
	tooltip->viewRemoved (view);
	// A removed container takes its children with it, so a view counts as removed if the removed
	// view appears anywhere in its parent chain.
	const auto isInside = [view] (const CView* candidate) {
		for (; candidate; candidate = candidate->getParentView ())
			if (candidate == view)
				return true;
		return false;
	};
	mouseOverChain.erase (std::remove_if (mouseOverChain.begin (), mouseOverChain.end (),
	                                      [&] (const SharedPointer<CView>& v) { return isInside (v); }),
	                      mouseOverChain.end ());
	if (activeDropView && isInside (activeDropView))
	{
		activeDropView = nullptr;
		activeDropTarget = nullptr;
	}
	// The mouse-down, drop and focus references are dropped only when the removed view contains
	// them.
	if (getMouseDownView () && isInside (getMouseDownView ()))
		clearMouseDownView ();
	if (focusView && isInside (focusView))
		focusView = nullptr;
}

// Drag and drop ---------------------------------------------------------------------------------

IDropTarget* CFrame::dropTargetAt (const CPoint& where, CView*& targetView)
{
	// Containers are included, and the innermost view that has a drop target wins. If there is
	// none, the frame's own target is used, with the frame as the view.
	auto chain = getViewsAt (where, GetViewOptions ().deep ().includeViewContainer ());
	for (auto it = chain.rbegin (); it != chain.rend (); ++it)
	{
		if (IDropTarget* target = (*it)->getDropTarget ())
		{
			targetView = *it;
			return target;
		}
	}
	targetView = this;
	return getDropTarget ();
}

DragEventData CFrame::toTargetData (DragEventData data, CView* targetView) const
{
	// The drag position arrives in window pixels and is converted into the coordinate space of the
	// target view's parent.
	data.pos = toViewCoordinates (targetView, toFrame (data.pos));
	return data;
}

DragOperation CFrame::platformOnDragEnter (DragEventData data)
{
	// Clearing the active state makes the following move call onDragEnter on whatever target lies
	// under the pointer.
	activeDropTarget = nullptr;
	activeDropView = nullptr;
	return platformOnDragMove (data);
}

DragOperation CFrame::platformOnDragMove (DragEventData data)
{
	SharedPointer<CFrame> self (this);
	CView* view = nullptr;
	IDropTarget* target = dropTargetAt (toFrame (data.pos), view);
	// A change of either target or view counts as leaving one target and entering the next, even
	// when two views share a target.
	if (target != activeDropTarget || view != activeDropView.get ())
	{
		if (activeDropTarget)
			activeDropTarget->onDragLeave (toTargetData (data, activeDropView));
		activeDropTarget = target;
		activeDropView = view;
		return target ? target->onDragEnter (toTargetData (data, view)) : DragOperation::None;
	}
	return target ? target->onDragMove (toTargetData (data, view)) : DragOperation::None;
}

void CFrame::platformOnDragLeave (DragEventData data)
{
	SharedPointer<CFrame> self (this);
	if (activeDropTarget)
		activeDropTarget->onDragLeave (toTargetData (data, activeDropView));
	activeDropTarget = nullptr;
	activeDropView = nullptr;
}

bool CFrame::platformOnDrop (DragEventData data)
{
	SharedPointer<CFrame> self (this);
	CView* view = nullptr;
	IDropTarget* target = dropTargetAt (toFrame (data.pos), view);
	// The previous target gets onDragLeave only if it differs from the target under the drop. The
	// drop target then gets onDrop, whether or not it received onDragEnter.
	if (activeDropTarget && activeDropTarget != target)
		activeDropTarget->onDragLeave (toTargetData (data, activeDropView));
	activeDropTarget = nullptr;
	activeDropView = nullptr;
	return target && target->onDrop (toTargetData (data, view));
}

} // namespace VSTGUI

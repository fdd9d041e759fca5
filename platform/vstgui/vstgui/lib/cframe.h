#pragma once

#include "cgraphicstransform.h"
#include "cviewcontainer.h"
#include "dragging.h"

#include <memory>
#include <vector>

namespace VSTGUI {

namespace X11 {
class RunLoop;
}
class CTooltip;

// What the frame calls back on the editor that owns it (edit gestures of controls).
class VSTGUIEditorInterface
{
public:
	virtual ~VSTGUIEditorInterface () noexcept = default;
	virtual void doIdleStuff () {}
	virtual int32_t getKnobMode () const { return -1; }
	virtual void beginEdit (int32_t index) { (void)index; }
	virtual void endEdit (int32_t index) { (void)index; }
	virtual CFrame* getFrame () const { return frame; }

protected:
	VSTGUIEditorInterface () = default;
	CFrame* frame {nullptr};
};

// Sees every mouse event of a frame before its views do (frame coordinates).
class IMouseObserver
{
public:
	virtual ~IMouseObserver () noexcept = default;
	virtual void onMouseEntered (CView* view, CFrame* frame) = 0;
	virtual void onMouseExited (CView* view, CFrame* frame) = 0;
	// Returning kMouseEventHandled stops the event before the views.
	virtual CMouseEventResult onMouseMoved (CFrame* frame, const CPoint& where, const CButtonState& buttons)
	{
		(void)frame;
		(void)where;
		(void)buttons;
		return kMouseEventNotHandled;
	}
	virtual CMouseEventResult onMouseDown (CFrame* frame, const CPoint& where, const CButtonState& buttons)
	{
		(void)frame;
		(void)where;
		(void)buttons;
		return kMouseEventNotHandled;
	}
};

class IPlatformFrameConfig
{
public:
	virtual ~IPlatformFrameConfig () noexcept = default;
};

// The window-system side of an open frame.
class IPlatformFrame
{
public:
	virtual ~IPlatformFrame () noexcept = default;
	// Schedules a redraw of a rectangle in window pixels.
	virtual void invalidRect (const CRect& windowRect) = 0;
	virtual void setSize (const CRect& windowSize) = 0;
	virtual double getScaleFactor () const { return 1.; }
};

// The root of a view tree, shown in a window (or offscreen).
// The frame's view size is in window pixels; its children live in frame coordinates, which the
// window shows scaled by getScaleFactor() (zoom times the display's content scale).
// Window events enter through the platformOn... methods, which undo that scale.
class CFrame : public CViewContainer
{
public:
	CFrame (const CRect& size, VSTGUIEditorInterface* editor);

	// parent is the X11 window id for kX11EmbedWindowID; kOffscreen opens without a window.
	bool open (void* parent, const PlatformType& platformType = PlatformType::kDefaultNative,
	           IPlatformFrameConfig* config = nullptr);
	// Removes all views, closes the window and releases the caller's reference (the frame may be
	// deleted by this call).
	void close ();
	bool isOpen () const { return opened; }
	// The run loop of this frame's window and of its views' timers; the editor installs the host's
	// loop in it. Closing the frame takes every registration off the installed loop.
	const std::shared_ptr<X11::RunLoop>& getRunLoop () const { return runLoop; }

	bool setZoom (double zoomFactor);
	double getZoom () const { return zoom; }
	// Window pixels per frame unit: zoom times content scale.
	double getScaleFactor () const { return zoom * contentScale; }
	// Window size in pixels.
	bool setSize (CCoord width, CCoord height);
	bool getSize (CRect& rect) const;
	// The frame's extent in frame coordinates.
	CRect getLocalRect () const;

	void registerMouseObserver (IMouseObserver* observer);
	void unregisterMouseObserver (IMouseObserver* observer);
	VSTGUIEditorInterface* getEditor () const { return editor; }
	IPlatformFrame* getPlatformFrame () const { return platformFrame.get (); }
	CView* getMouseOverView () const;
	// The view that receives the keys; it loses them when it leaves the frame.
	void setFocusView (CView* view) { focusView = view; }
	CView* getFocusView () const { return focusView; }

	// Window-system entry points (window pixels).
	void platformDrawRect (CDrawContext* context, const CRect& windowRect);
	CMouseEventResult platformOnMouseDown (CPoint& where, const CButtonState& buttons);
	CMouseEventResult platformOnMouseMoved (CPoint& where, const CButtonState& buttons);
	CMouseEventResult platformOnMouseUp (CPoint& where, const CButtonState& buttons);
	CMouseEventResult platformOnMouseExited (CPoint& where, const CButtonState& buttons);
	bool platformOnMouseWheel (const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
	                           const CButtonState& buttons);
	// A key for the focus view; false when no view used it, so that the host may.
	bool platformOnKeyDown (VstKeyCode& keyCode);
	DragOperation platformOnDragEnter (DragEventData data);
	DragOperation platformOnDragMove (DragEventData data);
	void platformOnDragLeave (DragEventData data);
	bool platformOnDrop (DragEventData data);
	void platformScaleFactorChanged (double newScaleFactor);

	// Pending redraw area in window pixels; taking it clears it.
	CRect getDirtyRect () const { return dirtyRect; }
	CRect takeDirtyRect ();

	void invalid () override;
	void invalidRect (const CRect& rect) override;
	void drawRect (CDrawContext* context, const CRect& updateRect) override;
	void setViewSize (const CRect& rect, bool invalid = true) override;

	// Frame coordinates (events call these after undoing the scale).
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseExited (CPoint& where, const CButtonState& buttons) override;
	bool onWheel (const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
	              const CButtonState& buttons) override;

	CPoint& frameToLocal (CPoint& point) const override { return point; }
	CPoint& localToFrame (CPoint& point) const override { return point; }

	// Called by containers before a view leaves the tree.
	void onViewRemoved (CView* view);
	// Called by a view of this frame whose tooltip text changed.
	void onTooltipTextChanged (CView* view);
	const CTooltip& getTooltip () const { return *tooltip; }

	CLASS_METHODS_NOCOPY (CFrame, CViewContainer)

protected:
	~CFrame () noexcept override;

private:
	CGraphicsTransform windowToFrame () const;
	CPoint toFrame (const CPoint& windowPoint) const;
	// A frame point in the coordinates of the view's rectangle.
	static CPoint toViewCoordinates (const CView* view, CPoint framePoint);
	void updateMouseOver (const CPoint& where, const CButtonState& buttons);
	// The innermost view under the pointer that has a tooltip text, or null.
	CView* tooltipViewUnderMouse () const;
	void clearMouseOver (const CButtonState& buttons);
	void resizeToZoom ();
	IDropTarget* dropTargetAt (const CPoint& where, CView*& targetView);
	DragEventData toTargetData (DragEventData data, CView* targetView) const;

	VSTGUIEditorInterface* editor;
	std::shared_ptr<X11::RunLoop> runLoop;
	// Shared so that a window can outlive a close started from its own event handling.
	std::shared_ptr<IPlatformFrame> platformFrame;
	std::vector<IMouseObserver*> mouseObservers;
	std::vector<SharedPointer<CView>> mouseOverChain; // outermost first
	std::unique_ptr<CTooltip> tooltip;
	IDropTarget* activeDropTarget {nullptr};
	SharedPointer<CView> activeDropView;
	CView* focusView {nullptr};
	CRect dirtyRect;
	CPoint localExtent; // the frame's size in frame coordinates
	double zoom {1.};
	double contentScale {1.};
	bool opened {false};
};

} // namespace VSTGUI

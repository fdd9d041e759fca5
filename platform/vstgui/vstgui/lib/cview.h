#pragma once

#include "cbuttonstate.h"
#include "ccolor.h"
#include "crect.h"
#include "vstguibase.h"
#include "vstkeycode.h"

#include <string>
#include <vector>

namespace VSTGUI {

// Base of everything drawn in a frame. The view's rectangle is in its parent's coordinates.
class CView : public CBaseObject
{
public:
	explicit CView (const CRect& size);
	CView (const CView& view);
	~CView () noexcept override;

	// Drawing
	virtual void draw (CDrawContext* context);
	virtual void drawRect (CDrawContext* context, const CRect& updateRect);
	virtual bool checkUpdate (const CRect& updateRect) const { return updateRect.rectOverlap (getViewSize ()); }
	virtual void setDirty (bool state = true);
	bool isDirty () const { return dirtyFlag; }
	virtual void invalid () { invalidRect (getViewSize ()); }
	virtual void invalidRect (const CRect& rect);

	// Mouse
	virtual CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseCancel ();
	virtual CMouseEventResult onMouseEntered (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseExited (CPoint& where, const CButtonState& buttons);
	virtual bool onWheel (const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
	                      const CButtonState& buttons);
	virtual bool hitTest (const CPoint& where, const CButtonState& buttons = -1);
	// Keyboard, for the frame's focus view: 1 when the key was used, -1 when not.
	virtual int32_t onKeyDown (VstKeyCode& keyCode)
	{
		(void)keyCode;
		return -1;
	}
	virtual void setMouseEnabled (bool state = true) { mouseEnabledFlag = state; }
	bool getMouseEnabled () const { return mouseEnabledFlag; }
	virtual void setMouseableArea (const CRect& rect) { mouseableRect = rect; }
	const CRect& getMouseableArea () const { return mouseableRect; }
	CRect& getMouseableArea (CRect& rect) const { return rect = mouseableRect; }

	// Drag and drop: a view that returns a target receives drops over it.
	virtual IDropTarget* getDropTarget () { return viewDropTarget; }
	void setDropTarget (IDropTarget* target) { viewDropTarget = target; }

	// Geometry
	const CRect& getViewSize () const { return viewSize; }
	CRect& getViewSize (CRect& rect) const { return rect = viewSize; }
	virtual void setViewSize (const CRect& rect, bool invalid = true);
	CCoord getWidth () const { return viewSize.getWidth (); }
	CCoord getHeight () const { return viewSize.getHeight (); }
	// Between frame coordinates and this view's local ones: those of getViewSize for a plain view,
	// those of the children for a container.
	virtual CPoint& frameToLocal (CPoint& point) const;
	virtual CPoint& localToFrame (CPoint& point) const;

	// Look
	virtual void setVisible (bool state);
	bool isVisible () const { return visibleFlag && viewAlpha > 0.f; }
	virtual void setAlphaValue (float alpha);
	float getAlphaValue () const { return viewAlpha; }
	virtual void setTransparency (bool state);
	bool getTransparency () const { return transparentFlag; }
	virtual void setBackground (CBitmap* background);
	CBitmap* getBackground () const { return backgroundBitmap; }
	virtual void setDisabledBackground (CBitmap* background);
	CBitmap* getDisabledBackground () const { return disabledBitmap; }
	CBitmap* getDrawBackground () const { return backgroundBitmap; }

	// Shown by the frame after the pointer rests on the view; empty for none.
	void setTooltipText (UTF8StringPtr text);
	virtual const std::string& getTooltipText () const { return tooltipText; }

	// Hierarchy
	virtual bool attached (CView* parent);
	virtual bool removed (CView* parent);
	bool isAttached () const { return parentContainerView != nullptr; }
	CView* getParentView () const { return parentContainerView; }
	CFrame* getFrame () const;

	// Listeners hear when the view enters or leaves a frame and when it is deleted.
	void registerViewListener (IViewListener* listener);
	void unregisterViewListener (IViewListener* listener);
	// Called by containers for a view (and, in a container, for the views inside it) that entered
	// or is about to leave a frame's tree.
	virtual void frameMembershipChanged (bool inFrame);

	CLASS_METHODS (CView, CBaseObject)

protected:
	CView& operator= (const CView&) = delete;

private:
	CRect viewSize;
	CRect mouseableRect;
	CView* parentContainerView {nullptr};
	CBitmap* backgroundBitmap {nullptr};
	CBitmap* disabledBitmap {nullptr};
	IDropTarget* viewDropTarget {nullptr};
	std::vector<IViewListener*> viewListeners;
	std::string tooltipText;
	float viewAlpha {1.f};
	bool visibleFlag {true};
	bool mouseEnabledFlag {true};
	bool transparentFlag {false};
	bool dirtyFlag {false};
};

} // namespace VSTGUI

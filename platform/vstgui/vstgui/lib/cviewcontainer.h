#pragma once

#include "ccolor.h"
#include "cview.h"

#include <functional>
#include <vector>

namespace VSTGUI {

// Which views CViewContainer::getViewAt considers.
struct GetViewOptions
{
	GetViewOptions () = default;
	GetViewOptions& deep (bool state = true) { return set (kDeep, state); }
	GetViewOptions& mouseEnabled (bool state = true) { return set (kMouseEnabled, state); }
	GetViewOptions& includeViewContainer (bool state = true) { return set (kIncludeViewContainer, state); }
	GetViewOptions& includeInvisible (bool state = true) { return set (kIncludeInvisible, state); }
	bool getDeep () const { return flags & kDeep; }
	bool getMouseEnabled () const { return flags & kMouseEnabled; }
	bool getIncludeViewContainer () const { return flags & kIncludeViewContainer; }
	bool getIncludeInvisible () const { return flags & kIncludeInvisible; }

private:
	enum
	{
		kDeep = 1 << 0,
		kMouseEnabled = 1 << 1,
		kIncludeViewContainer = 1 << 2,
		kIncludeInvisible = 1 << 3
	};
	GetViewOptions& set (uint32_t flag, bool state)
	{
		flags = state ? (flags | flag) : (flags & ~flag);
		return *this;
	}
	uint32_t flags = 0;
};

// A view that owns child views, drawn and hit-tested in z-order (the last added is on top).
// Children's rectangles are relative to the container's top-left corner.
class CViewContainer : public CView
{
public:
	explicit CViewContainer (const CRect& size);
	CViewContainer (const CViewContainer& other);
	~CViewContainer () noexcept override;

	// The container takes over the caller's reference.
	virtual bool addView (CView* view);
	virtual bool addView (CView* view, CView* before);
	virtual bool removeView (CView* view, bool withForget = true);
	virtual bool removeAll (bool withForget = true);
	virtual bool changeViewZOrder (CView* view, uint32_t newIndex);
	bool isChild (CView* view, bool deep = false) const;
	uint32_t getNbViews () const { return static_cast<uint32_t> (childViews.size ()); }
	CView* getView (uint32_t index) const;
	bool hasChildren () const { return !childViews.empty (); }
	void forEachChild (const std::function<void (CView*)>& callback) const;

	virtual void setBackgroundColor (const CColor& color);
	const CColor& getBackgroundColor () const { return containerBackgroundColor; }

	using GetViewOptions = VSTGUI::GetViewOptions;
	// Topmost child under a point given in this container's parent coordinates.
	virtual CView* getViewAt (const CPoint& where, const GetViewOptions& options = GetViewOptions ()) const;
	// The chain of views under a point, outermost first (without this container).
	std::vector<CView*> getViewsAt (const CPoint& where, const GetViewOptions& options) const;

	void drawRect (CDrawContext* context, const CRect& updateRect) override;
	virtual void drawBackgroundRect (CDrawContext* context, const CRect& updateRect);
	void invalid () override;
	void invalidRect (const CRect& rect) override;

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	bool onWheel (const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
	              const CButtonState& buttons) override;

	bool removed (CView* parent) override;
	void frameMembershipChanged (bool inFrame) override;

	CPoint& frameToLocal (CPoint& point) const override;
	CPoint& localToFrame (CPoint& point) const override;

	CView* getMouseDownView () const { return mouseDownView; }

	CLASS_METHODS (CViewContainer, CView)

protected:
	// Draws background and childViews in the container's own coordinates, clipped to clientRect.
	void drawContent (CDrawContext* context, const CRect& clientRect);
	CRect getClientRect () const { return {0., 0., getWidth (), getHeight ()}; }
	void clearMouseDownView ();

private:
	std::vector<CView*> childViews;
	CColor containerBackgroundColor {kBlackCColor};
	CView* mouseDownView {nullptr};
};

} // namespace VSTGUI

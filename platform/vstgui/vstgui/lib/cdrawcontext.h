#pragma once

#include "ccolor.h"
#include "cfont.h"
#include "cgraphicstransform.h"
#include "crect.h"
#include "cstring.h"
#include "vstguibase.h"

#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

struct CLineStyle
{
	enum LineCap
	{
		kLineCapButt = 0,
		kLineCapRound,
		kLineCapSquare
	};
	enum LineJoin
	{
		kLineJoinMiter = 0,
		kLineJoinRound,
		kLineJoinBevel
	};
	using CoordVector = std::vector<CCoord>;

	CLineStyle (LineCap lineCap = kLineCapButt, LineJoin lineJoin = kLineJoinMiter, CCoord dashPhase = 0.,
	            CoordVector dashLengths = {})
	: cap (lineCap)
	, join (lineJoin)
	, phase (dashPhase)
	, lengths (std::move (dashLengths))
	{}
	bool operator== (const CLineStyle& o) const
	{
		return cap == o.cap && join == o.join && phase == o.phase && lengths == o.lengths;
	}
	bool operator!= (const CLineStyle& o) const { return !(*this == o); }

	LineCap cap;
	LineJoin join;
	CCoord phase;
	CoordVector lengths; // dash lengths in multiples of the line width
};

extern const CLineStyle kLineSolid;
extern const CLineStyle kLineOnOffDash;

class CDrawMode
{
public:
	constexpr CDrawMode (int32_t m = kAliasing)
	: mode (m)
	{}
	constexpr int32_t modeIgnoringIntegralMode () const { return mode & ~kNonIntegralMode; }
	constexpr bool integralMode () const { return (mode & kNonIntegralMode) == 0; }
	constexpr bool antiAliasing () const { return modeIgnoringIntegralMode () == kAntiAliasing; }
	constexpr int32_t operator() () const { return mode; }
	constexpr bool operator== (const CDrawMode& o) const { return mode == o.mode; }
	constexpr bool operator!= (const CDrawMode& o) const { return mode != o.mode; }

private:
	int32_t mode;
};

// Drawing on a Cairo surface. Coordinates pass through the transform stack to device pixels.
class CDrawContext : public CBaseObject
{
public:
	// Draws on an existing Cairo context; surfaceRect is the drawable area in device pixels.
	CDrawContext (cairo_t* cairoContext, const CRect& surfaceRect, double scaleFactor = 1.);
	// Draws on a surface (for example an image surface).
	CDrawContext (cairo_surface_t* surface, const CRect& surfaceRect, double scaleFactor = 1.);
	~CDrawContext () noexcept override;
	CDrawContext (const CDrawContext&) = delete;
	CDrawContext& operator= (const CDrawContext&) = delete;

	enum PathDrawMode
	{
		kPathFilled,
		kPathFilledEvenOdd,
		kPathStroked
	};
	using LineList = std::vector<std::pair<CPoint, CPoint>>;

	// Lines
	void drawLine (const CPoint& start, const CPoint& end);
	void drawLine (const std::pair<CPoint, CPoint>& line) { drawLine (line.first, line.second); }
	void drawLines (const LineList& lines);
	void drawPolygon (const PointList& polygonPointList, const CDrawStyle drawStyle = kDrawStroked);
	void drawRect (const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
	// Angles in degrees, clockwise from three o'clock.
	void drawArc (const CRect& rect, const float startAngle, const float endAngle,
	              const CDrawStyle drawStyle = kDrawStroked);
	void drawEllipse (const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
	void drawPoint (const CPoint& point, const CColor& color);
	void clearRect (const CRect& rect);

	// Bitmaps: offset is the source position in points, alpha multiplies the global alpha.
	void drawBitmap (CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint (0, 0), float alpha = 1.f);

	// Text
	void setFont (const CFontRef font, const CCoord& size = 0, const int32_t& style = -1);
	CFontRef getFont () const { return currentState.font.get (); }
	void setFontColor (const CColor& color) { currentState.fontColor = color; }
	const CColor& getFontColor () const { return currentState.fontColor; }
	CCoord getStringWidth (UTF8StringPtr string);
	void drawString (UTF8StringPtr string, const CRect& rect, const CHoriTxtAlign hAlign = kCenterText,
	                 bool antialias = true);
	// Draws with the baseline starting at point.
	void drawString (UTF8StringPtr string, const CPoint& point, bool antialias = true);

	// State
	void setLineStyle (const CLineStyle& style) { currentState.lineStyle = style; }
	const CLineStyle& getLineStyle () const { return currentState.lineStyle; }
	void setLineWidth (CCoord width) { currentState.lineWidth = width; }
	CCoord getLineWidth () const { return currentState.lineWidth; }
	void setDrawMode (CDrawMode mode) { currentState.drawMode = mode; }
	CDrawMode getDrawMode () const { return currentState.drawMode; }
	void setFillColor (const CColor& color) { currentState.fillColor = color; }
	const CColor& getFillColor () const { return currentState.fillColor; }
	void setFrameColor (const CColor& color) { currentState.frameColor = color; }
	const CColor& getFrameColor () const { return currentState.frameColor; }
	void setGlobalAlpha (float newAlpha) { currentState.globalAlpha = newAlpha; }
	float getGlobalAlpha () const { return currentState.globalAlpha; }

	// The clip rectangle, in the current coordinates; it replaces the previous one.
	void setClipRect (const CRect& clip);
	CRect& getClipRect (CRect& clip) const;
	void resetClipRect ();

	void saveGlobalState ();
	void restoreGlobalState ();

	// Paths
	CGraphicsPath* createGraphicsPath ();
	void drawGraphicsPath (CGraphicsPath* path, PathDrawMode mode = kPathFilled,
	                       CGraphicsTransform* transformation = nullptr);
	void fillLinearGradient (CGraphicsPath* path, const CGradient& gradient, const CPoint& startPoint,
	                         const CPoint& endPoint, bool evenOdd = false,
	                         CGraphicsTransform* transformation = nullptr);

	// Transforms: applied on top of the current one while the Transform object lives.
	struct Transform
	{
		Transform (CDrawContext& context, const CGraphicsTransform& transformation);
		~Transform () noexcept;
		Transform (const Transform&) = delete;
		Transform& operator= (const Transform&) = delete;

	private:
		CDrawContext& context;
	};
	// The transform set through Transform objects (without the backing scale factor).
	const CGraphicsTransform& getCurrentTransform () const { return transformStack.back (); }

	// Backing scale factor of the surface (device pixels per unit before any transform).
	double getScaleFactor () const { return scaleFactor; }
	// Scale factor in effect for drawing now: the backing one times the current transform's scale.
	double getEffectiveScaleFactor () const;
	const CRect& getSurfaceRect () const { return surfaceRect; }

private:
	struct State
	{
		SharedPointer<CFontDesc> font;
		CColor fontColor {kWhiteCColor};
		CColor frameColor {kBlackCColor};
		CColor fillColor {kWhiteCColor};
		CLineStyle lineStyle {kLineSolid};
		CCoord lineWidth {1.};
		CDrawMode drawMode {kAliasing};
		float globalAlpha {1.f};
		CRect clipDevice {};
	};

	void init ();
	void beginDrawing (); // clip, matrix and antialias for one drawing call
	void endDrawing ();
	void setSourceColor (const CColor& color);
	void applyLineStyle ();
	void paintPath (CDrawStyle drawStyle); // fill and/or stroke the current path
	void strokeLines (const std::pair<CPoint, CPoint>* lines, size_t count);
	void applyPathTransform (const CGraphicsTransform* transformation); // path space on top of device
	void appendPath (const CGraphicsPath& path);
	CPoint alignForStroke (const CPoint& p) const;
	CRect alignForFill (const CRect& r) const;
	void selectFont (bool antialias = true);
	void pushTransform (const CGraphicsTransform& t);
	void popTransform ();
	CGraphicsTransform deviceTransform () const;

	cairo_t* cr {nullptr};
	CRect surfaceRect;
	double scaleFactor;
	State currentState;
	std::vector<State> stateStack;
	std::vector<CGraphicsTransform> transformStack;
};

} // namespace VSTGUI

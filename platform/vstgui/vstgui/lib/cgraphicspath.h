#pragma once

#include "ccolor.h"
#include "cgraphicstransform.h"
#include "crect.h"
#include "vstguibase.h"

#include <vector>

namespace VSTGUI {

// A vector path recorded as elements and replayed onto the drawing surface.
class CGraphicsPath : public CBaseObject
{
public:
	struct Element
	{
		enum class Type
		{
			kBeginSubpath,
			kLine,
			kBezierCurve,
			kArc,
			kEllipse,
			kRect,
			kRoundRect,
			kCloseSubpath
		};
		Type type;
		CRect rect {};       // arc, ellipse, rect, round rect
		CPoint points[3] {}; // begin subpath / line target / bezier control1, control2, end
		double radius {0.};
		double startAngle {0.};
		double endAngle {0.};
		bool clockwise {true};
	};
	using Elements = std::vector<Element>;

	// Angles in degrees; 0 is three o'clock, growing clockwise on screen.
	void addArc (const CRect& rect, double startAngle, double endAngle, bool clockwise);
	void addEllipse (const CRect& rect);
	void addRect (const CRect& rect);
	void addRoundRect (const CRect& size, CCoord radius);
	void addLine (const CPoint& to);
	void addBezierCurve (const CPoint& control1, const CPoint& control2, const CPoint& end);
	void beginSubpath (const CPoint& start);
	void closeSubpath ();
	void addPath (const CGraphicsPath& path, CGraphicsTransform* transformation = nullptr);

	CGradient* createGradient (double color1Start, double color2Start, const CColor& color1,
	                           const CColor& color2) const;

	CRect getBoundingBox () const;
	bool isEmpty () const { return elements.empty (); }
	const Elements& getElements () const { return elements; }

private:
	Elements elements;
};

} // namespace VSTGUI

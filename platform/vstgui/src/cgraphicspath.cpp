/*
 * Builds a path as a list of recorded elements, each tagged with a type and carrying a rect, up to
 * three points, angles or a radius. The add methods only append elements. addPath copies another
 * path's elements, optionally transformed, and getBoundingBox measures the recorded geometry.
 */
#include "vstgui/lib/cgraphicspath.h"

#include "vstgui/lib/cgradient.h"

namespace VSTGUI {

using Type = CGraphicsPath::Element::Type;

void CGraphicsPath::addArc (const CRect& rect, double startAngle, double endAngle, bool clockwise)
{
	Element e {Type::kArc};
	e.rect = rect;
	e.startAngle = startAngle;
	e.endAngle = endAngle;
	e.clockwise = clockwise;
	elements.push_back (e);
}

void CGraphicsPath::addEllipse (const CRect& rect)
{
	Element e {Type::kEllipse};
	e.rect = rect;
	elements.push_back (e);
}

void CGraphicsPath::addRect (const CRect& rect)
{
	Element e {Type::kRect};
	e.rect = rect;
	elements.push_back (e);
}

void CGraphicsPath::addRoundRect (const CRect& size, CCoord radius)
{
	Element e {Type::kRoundRect};
	e.rect = size;
	e.radius = radius;
	elements.push_back (e);
}

void CGraphicsPath::addLine (const CPoint& to)
{
	Element e {Type::kLine};
	e.points[0] = to;
	elements.push_back (e);
}

void CGraphicsPath::addBezierCurve (const CPoint& control1, const CPoint& control2, const CPoint& end)
{
	Element e {Type::kBezierCurve};
	e.points[0] = control1;
	e.points[1] = control2;
	e.points[2] = end;
	elements.push_back (e);
}

void CGraphicsPath::beginSubpath (const CPoint& start)
{
	Element e {Type::kBeginSubpath};
	e.points[0] = start;
	elements.push_back (e);
}

void CGraphicsPath::closeSubpath () { elements.push_back (Element {Type::kCloseSubpath}); }

void CGraphicsPath::addPath (const CGraphicsPath& path, CGraphicsTransform* transformation)
{
	// Each element is copied, so the source path stays unchanged.
	for (Element e : path.elements)
	{
		if (transformation)
		{
			// The rect and all three points are transformed whatever the element type, including
			// slots the type does not use.
			e.rect = transformation->transform (e.rect);
			for (auto& p : e.points)
				p = transformation->transform (p);
			// The radius is multiplied by m11, so a radius of 4 under m11 = 2 becomes 8.
			e.radius *= transformation->m11;
		}
		elements.push_back (e);
	}
}

CGradient* CGraphicsPath::createGradient (double color1Start, double color2Start, const CColor& color1,
                                          const CColor& color2) const
{
	// The gradient depends only on the given stops and colors, not on the path.
	return CGradient::create (color1Start, color2Start, color1, color2);
}

CRect CGraphicsPath::getBoundingBox () const
{
	// A path with no elements, or with only close elements, returns a default-constructed rect.
	CRect box;
	bool first = true;
	const auto include = [&] (const CRect& r) {
		if (first)
			box = r;
		else
			box = CRect (std::min (box.left, r.left), std::min (box.top, r.top), std::max (box.right, r.right),
			             std::max (box.bottom, r.bottom));
		first = false;
	};
	for (const auto& e : elements)
	{
		switch (e.type)
		{
			case Type::kArc:
			case Type::kEllipse:
			case Type::kRect:
			// An arc contributes its whole rect, not just the swept part.
			case Type::kRoundRect: include (e.rect); break;
			case Type::kBeginSubpath:
			// A point is included as a zero-size rect, so a subpath begun at (1,2) with a line to
			// (5,5) gives a box of (1,2,5,5).
			case Type::kLine: include (CRect (e.points[0], CPoint ())); break;
			case Type::kBezierCurve:
				// Both control points are included, so the box can be larger than the curve
				// itself.
				for (const auto& p : e.points)
					include (CRect (p, CPoint ()));
				break;
			case Type::kCloseSubpath: break;
		}
	}
	return box;
}

} // namespace VSTGUI

/*
 * Holds a 2D affine transform as six doubles, identity by default, and maps points and rectangles
 * through it. translate and scale change it in place and return it so calls chain. operator*
 * composes two transforms, and inverse undoes one.
 */
#pragma once

#include "crect.h"

namespace VSTGUI {

// Affine transform: x' = m11 x + m12 y + dx, y' = m21 x + m22 y + dy.
struct CGraphicsTransform
{
	double m11 {1.};
	double m12 {0.};
	double m21 {0.};
	double m22 {1.};
	double dx {0.};
	double dy {0.};

	CGraphicsTransform& translate (double x, double y)
	{
		// Only the offset moves, so the shift applies after the existing linear part: with m11 =
		// 2, translate (5, 0) maps x = 1 to 7.
		dx += x;
		dy += y;
		return *this;
	}
	CGraphicsTransform& translate (const CPoint& p) { return translate (p.x, p.y); }
	CGraphicsTransform& scale (double x, double y)
	{
		// Every row is scaled, the offset included, so the scale applies after what is already
		// there: translate (3, 0) then scale (2, 1) maps x = 1 to 8.
		m11 *= x;
		m12 *= x;
		dx *= x;
		m21 *= y;
		m22 *= y;
		dy *= y;
		return *this;
	}
	// this * t: applies t first, then this.
	CGraphicsTransform operator* (const CGraphicsTransform& t) const
	{
		CGraphicsTransform r;
		r.m11 = m11 * t.m11 + m12 * t.m21;
		r.m12 = m11 * t.m12 + m12 * t.m22;
		r.m21 = m21 * t.m11 + m22 * t.m21;
		r.m22 = m21 * t.m12 + m22 * t.m22;
		r.dx = m11 * t.dx + m12 * t.dy + dx;
		r.dy = m21 * t.dx + m22 * t.dy + dy;
		return r;
	}
	CGraphicsTransform inverse () const
	{
		const double det = m11 * m22 - m12 * m21;
		// A singular matrix has no inverse, so identity is returned instead.
		if (det == 0.)
			return {};
		CGraphicsTransform r;
		r.m11 = m22 / det;
		r.m12 = -m12 / det;
		r.m21 = -m21 / det;
		r.m22 = m11 / det;
		// The new offset is the inverted linear part applied to the old offset, negated: translate
		// (4, 0) inverts to dx = -4.
		r.dx = -(r.m11 * dx + r.m12 * dy);
		r.dy = -(r.m21 * dx + r.m22 * dy);
		return r;
	}
	CPoint transform (const CPoint& p) const { return {m11 * p.x + m12 * p.y + dx, m21 * p.x + m22 * p.y + dy}; }
	// Bounding box of the transformed rectangle.
	CRect transform (const CRect& r) const
	{
		const CPoint a = transform (r.getTopLeft ());
		const CPoint b = transform (r.getBottomRight ());
		const CPoint c = transform (r.getTopRight ());
		const CPoint d = transform (r.getBottomLeft ());
		return {std::min ({a.x, b.x, c.x, d.x}), std::min ({a.y, b.y, c.y, d.y}), std::max ({a.x, b.x, c.x, d.x}),
		        std::max ({a.y, b.y, c.y, d.y})};
	}
	bool isInvariant () const { return *this == CGraphicsTransform (); }
	bool operator== (const CGraphicsTransform& o) const
	{
		return m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22 && dx == o.dx && dy == o.dy;
	}
	bool operator!= (const CGraphicsTransform& o) const { return !(*this == o); }
};

} // namespace VSTGUI

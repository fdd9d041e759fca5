/*
 * An axis-aligned rectangle stored as its four edges, so width and height are derived and turn
 * negative when edges are reversed, until normalize swaps them back. Moves, insets and set
 * operations change it in place and return it so calls chain. Containment and overlap count the
 * left and top edges as inside and the right and bottom edges as outside.
 */
#pragma once

#include "cpoint.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

struct CRect
{
	constexpr CRect () = default;
	constexpr CRect (CCoord l, CCoord t, CCoord r, CCoord b)
	: left (l)
	, top (t)
	, right (r)
	, bottom (b)
	{}
	// The second point is a size, not a corner: origin (10, 20) with size (5, 5) gives right 15
	// and bottom 25.
	constexpr CRect (const CPoint& origin, const CPoint& size)
	: left (origin.x)
	, top (origin.y)
	, right (origin.x + size.x)
	, bottom (origin.y + size.y)
	{}

	constexpr CCoord getWidth () const { return right - left; }
	constexpr CCoord getHeight () const { return bottom - top; }
	CRect& setWidth (CCoord width)
	{
		right = left + width;
		return *this;
	}
	CRect& setHeight (CCoord height)
	{
		bottom = top + height;
		return *this;
	}
	constexpr CPoint getTopLeft () const { return {left, top}; }
	constexpr CPoint getTopRight () const { return {right, top}; }
	constexpr CPoint getBottomLeft () const { return {left, bottom}; }
	constexpr CPoint getBottomRight () const { return {right, bottom}; }
	constexpr CPoint getSize () const { return {getWidth (), getHeight ()}; }
	constexpr CPoint getCenter () const { return {left + getWidth () / 2., top + getHeight () / 2.}; }
	CRect& setTopLeft (const CPoint& p)
	{
		left = p.x;
		top = p.y;
		return *this;
	}
	CRect& setBottomRight (const CPoint& p)
	{
		right = p.x;
		bottom = p.y;
		return *this;
	}
	CRect& setSize (const CPoint& size)
	{
		setWidth (size.x);
		return setHeight (size.y);
	}

	CRect& offset (CCoord dx, CCoord dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
		return *this;
	}
	CRect& offset (const CPoint& delta) { return offset (delta.x, delta.y); }
	CRect& offsetInverse (const CPoint& delta) { return offset (-delta.x, -delta.y); }
	// Offsets by the difference, so the size is kept: (10, 10, 20, 20) moved to (0, 5) becomes (0,
	// 5, 10, 15).
	CRect& moveTo (CCoord x, CCoord y) { return offset (x - left, y - top); }
	CRect& moveTo (const CPoint& p) { return moveTo (p.x, p.y); }
	CRect& originize () { return offset (-left, -top); }
	// Positive values shrink both sides, so the width drops by 2 * dx. An inset above half the
	// width leaves right < left.
	CRect& inset (CCoord dx, CCoord dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
		return *this;
	}
	CRect& inset (const CPoint& delta) { return inset (delta.x, delta.y); }
	CRect& extend (CCoord dx, CCoord dy) { return inset (-dx, -dy); }
	CRect& normalize ()
	{
		if (left > right)
			std::swap (left, right);
		if (top > bottom)
			std::swap (top, bottom);
		return *this;
	}
	// Intersection; an empty result keeps a zero size at the clamped position.
	CRect& bound (const CRect& other)
	{
		// Each edge is clamped into other. For a rectangle outside other, such as (0, 0, 10, 10)
		// bounded by (20, 0, 30, 10), left and right both end at 20.
		left = std::clamp (left, other.left, other.right);
		right = std::clamp (right, other.left, other.right);
		top = std::clamp (top, other.top, other.bottom);
		bottom = std::clamp (bottom, other.top, other.bottom);
		if (right < left)
			right = left;
		if (bottom < top)
			bottom = top;
		return *this;
	}
	CRect& unite (const CRect& other)
	{
		// An empty rectangle adds nothing, so its position cannot stretch the result.
		if (isEmpty ())
			return *this = other;
		if (other.isEmpty ())
			return *this;
		left = std::min (left, other.left);
		top = std::min (top, other.top);
		right = std::max (right, other.right);
		bottom = std::max (bottom, other.bottom);
		return *this;
	}
	// Rounds outward so the result still covers the original.
	CRect& makeIntegral ()
	{
		left = std::floor (left);
		top = std::floor (top);
		right = std::ceil (right);
		bottom = std::ceil (bottom);
		return *this;
	}

	constexpr bool isEmpty () const { return right <= left || bottom <= top; }
	constexpr bool pointInside (const CPoint& p) const
	{
		return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
	}
	// The comparisons are strict, so rectangles that only share an edge do not overlap.
	constexpr bool rectOverlap (const CRect& other) const
	{
		return right > other.left && left < other.right && bottom > other.top && top < other.bottom;
	}

	constexpr bool operator== (const CRect& o) const
	{
		return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
	}
	constexpr bool operator!= (const CRect& o) const { return !(*this == o); }

	CCoord left {0.};
	CCoord top {0.};
	CCoord right {0.};
	CCoord bottom {0.};
};

inline bool CPoint::isInside (const CRect& r) const { return r.pointInside (*this); }

} // namespace VSTGUI

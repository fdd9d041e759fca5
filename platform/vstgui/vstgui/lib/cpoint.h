/*
 * A 2D point of CCoord values, zero by default. It has in-place offsets that return the point so
 * calls chain, and arithmetic operators that return new points.
 */
#pragma once

#include "vstguifwd.h"

#include <cmath>

namespace VSTGUI {

struct CPoint
{
	constexpr CPoint () = default;
	constexpr CPoint (CCoord xValue, CCoord yValue)
	: x (xValue)
	, y (yValue)
	{}

	CPoint& offset (CCoord dx, CCoord dy)
	{
		x += dx;
		y += dy;
		return *this;
	}
	CPoint& offset (const CPoint& delta) { return offset (delta.x, delta.y); }
	CPoint& offsetInverse (const CPoint& delta) { return offset (-delta.x, -delta.y); }
	CPoint& makeIntegral ()
	{
		// Rounds half up to the nearest integer: 2.5 becomes 3, and -2.5 becomes -2 because floor
		// (-2.0) is -2.
		x = std::floor (x + 0.5);
		y = std::floor (y + 0.5);
		return *this;
	}
	// Defined in crect.h once CRect is complete; it uses CRect::pointInside, so points on the
	// right or bottom edge count as outside.
	inline bool isInside (const CRect& r) const;

	constexpr bool operator== (const CPoint& other) const { return x == other.x && y == other.y; }
	constexpr bool operator!= (const CPoint& other) const { return !(*this == other); }
	constexpr CPoint operator+ (const CPoint& other) const { return {x + other.x, y + other.y}; }
	constexpr CPoint operator- (const CPoint& other) const { return {x - other.x, y - other.y}; }
	constexpr CPoint operator- () const { return {-x, -y}; }
	CPoint& operator+= (const CPoint& other) { return offset (other); }
	CPoint& operator-= (const CPoint& other) { return offsetInverse (other); }

	CCoord x {0.};
	CCoord y {0.};
};

} // namespace VSTGUI

/*
 * Holds a gradient as colour stops keyed by their start offset in a multimap, so the stops stay
 * sorted by offset and two stops may share one. Both create overloads return a new object built by
 * the matching constructor.
 */
#pragma once

#include "ccolor.h"
#include "vstguibase.h"

#include <map>

namespace VSTGUI {

class CGradient : public CBaseObject
{
public:
	using ColorStopMap = std::multimap<double, CColor>;

	static CGradient* create (const ColorStopMap& colorStopMap) { return new CGradient (colorStopMap); }
	static CGradient* create (double color1Start, double color2Start, const CColor& color1, const CColor& color2)
	{
		return new CGradient (color1Start, color2Start, color1, color2);
	}

	explicit CGradient (const ColorStopMap& colorStopMap)
	: colorStops (colorStopMap)
	{}
	CGradient (double color1Start, double color2Start, const CColor& color1, const CColor& color2)
	{
		addColorStop (color1Start, color1);
		addColorStop (color2Start, color2);
	}

	// emplace into the multimap never replaces a stop, so a stop with an equal offset is kept
	// after the existing ones.
	void addColorStop (double start, const CColor& color) { colorStops.emplace (start, color); }
	const ColorStopMap& getColorStops () const { return colorStops; }

private:
	ColorStopMap colorStops;
};

} // namespace VSTGUI

#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace bw3::artwork {

// One PNG resource: drawn in 1x coordinates, written at 1x and, when highResolution is set,
// also at 1.5x and 2x as "<name>_1.5x.png" and "<name>_2x.png".
struct Artwork
{
	std::string name; // without ".png"
	int width;        // 1x size in pixels
	int height;
	bool highResolution;
	std::function<void (cairo_t*)> paint;
};

std::vector<Artwork> catalog ();

} // namespace bw3::artwork

#pragma once

#include "../cpoint.h"
#include "../vstguibase.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

// One pixel representation of a bitmap. Its scale factor says how many pixels make one point.
class IPlatformBitmap : public NonAtomicReferenceCounted
{
public:
	// Loads a PNG file; null when it cannot be read.
	static SharedPointer<IPlatformBitmap> createFromPath (const std::string& path);
	// A transparent bitmap of the given pixel size.
	static SharedPointer<IPlatformBitmap> create (const CPoint& pixelSize);

	virtual CPoint getSize () const = 0; // in pixels
	virtual double getScaleFactor () const = 0;
	virtual void setScaleFactor (double factor) = 0;
	virtual cairo_surface_t* getSurface () const = 0;
};

using PlatformBitmapPtr = SharedPointer<IPlatformBitmap>;

} // namespace VSTGUI

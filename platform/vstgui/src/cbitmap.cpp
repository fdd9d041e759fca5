/*
 * Implements bitmaps on cairo image surfaces. CairoBitmap owns one surface together with the scale
 * factor it was made for. CBitmap keeps a list of such representations of the same picture and
 * picks the one closest to a drawing scale. Resource bitmaps are loaded as PNG files, from a path
 * built out of the resource description and a process-wide resource folder.
 */
#include "vstgui/lib/cbitmap.h"

#include "vstgui/lib/cdrawcontext.h"

#include <cairo.h>

#include <cmath>

namespace VSTGUI {

namespace {

class CairoBitmap : public IPlatformBitmap
{
public:
	explicit CairoBitmap (cairo_surface_t* imageSurface)
	: surface (imageSurface)
	{}
	// Each CairoBitmap owns one surface reference. Copying is deleted, so the surface is destroyed
	// exactly once.
	~CairoBitmap () noexcept override { cairo_surface_destroy (surface); }
	CairoBitmap (const CairoBitmap&) = delete;
	CairoBitmap& operator= (const CairoBitmap&) = delete;

	CPoint getSize () const override
	{
		return {static_cast<CCoord> (cairo_image_surface_get_width (surface)),
		        static_cast<CCoord> (cairo_image_surface_get_height (surface))};
	}
	double getScaleFactor () const override { return scaleFactor; }
	void setScaleFactor (double factor) override { scaleFactor = factor; }
	cairo_surface_t* getSurface () const override { return surface; }

private:
	cairo_surface_t* surface;
	// 1 means one surface pixel per point.
	double scaleFactor {1.};
};

std::string& resourcePath ()
{
	// A function-local static shared by setResourcePath, getResourcePath and resolveResourcePath
	// for the whole process.
	static std::string path;
	return path;
}

} // namespace

PlatformBitmapPtr IPlatformBitmap::createFromPath (const std::string& path)
{
	cairo_surface_t* surface = cairo_image_surface_create_from_png (path.c_str ());
	// On failure cairo returns an error surface rather than null, and that surface still has to be
	// destroyed.
	if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (surface);
		return nullptr;
	}
	return owned<IPlatformBitmap> (new CairoBitmap (surface));
}

PlatformBitmapPtr IPlatformBitmap::create (const CPoint& pixelSize)
{
	// Fractional sizes round up: 10.2 by 5 gives an 11 by 5 pixel surface.
	cairo_surface_t* surface = cairo_image_surface_create (
	    CAIRO_FORMAT_ARGB32, static_cast<int> (std::ceil (pixelSize.x)), static_cast<int> (std::ceil (pixelSize.y)));
	if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (surface);
		return nullptr;
	}
	return owned<IPlatformBitmap> (new CairoBitmap (surface));
}

void setResourcePath (const std::string& path) { resourcePath () = path; }

const std::string& getResourcePath () { return resourcePath (); }

std::string resolveResourcePath (const CResourceDescription& desc)
{
	std::string name;
	if (desc.type == CResourceDescription::kStringType && desc.u.name)
		name = desc.u.name;
	else if (desc.type == CResourceDescription::kIntegerType)
		name = std::to_string (desc.u.id) + ".png";
	// Example: id 42 with folder "/res" gives "/res/42.png", and so does "/res/". An absolute
	// name, or an empty folder, returns the name unchanged; a description that yields no name
	// gives an empty path.
	if (name.empty ())
		return {};
	if (name.front () == '/' || resourcePath ().empty ())
		return name;
	const std::string& folder = resourcePath ();
	return folder.back () == '/' ? folder + name : folder + "/" + name;
}

CBitmap::CBitmap (const CResourceDescription& desc)
: resourceDesc (desc)
{
	if (desc.type == CResourceDescription::kStringType && desc.u.name)
	{
		// The name is copied into the bitmap, so the stored description points at the bitmap's own
		// string rather than at the caller's.
		resourceName = desc.u.name;
		resourceDesc.u.name = resourceName.c_str ();
	}
	if (auto bitmap = IPlatformBitmap::createFromPath (resolveResourcePath (resourceDesc)))
		bitmaps.push_back (bitmap);
}

CBitmap::CBitmap (CCoord width, CCoord height)
{
	if (auto bitmap = IPlatformBitmap::create (CPoint (width, height)))
		bitmaps.push_back (bitmap);
}

CBitmap::CBitmap (const PlatformBitmapPtr& platformBitmap)
{
	if (platformBitmap)
		bitmaps.push_back (platformBitmap);
}

CCoord CBitmap::getWidth () const
{
	// The size is in points: a 200 pixel wide surface at scale 2 gives 100. Without a
	// representation the result is 0.
	return bitmaps.empty () ? 0. : bitmaps.front ()->getSize ().x / bitmaps.front ()->getScaleFactor ();
}

CCoord CBitmap::getHeight () const
{
	return bitmaps.empty () ? 0. : bitmaps.front ()->getSize ().y / bitmaps.front ()->getScaleFactor ();
}

PlatformBitmapPtr CBitmap::getPlatformBitmap () const { return bitmaps.empty () ? nullptr : bitmaps.front (); }

void CBitmap::setPlatformBitmap (const PlatformBitmapPtr& bitmap)
{
	bitmaps.clear ();
	if (bitmap)
		bitmaps.push_back (bitmap);
}

bool CBitmap::addBitmap (const PlatformBitmapPtr& platformBitmap)
{
	if (!platformBitmap)
		return false;
	if (bitmaps.empty ())
	{
		bitmaps.push_back (platformBitmap);
		return true;
	}
	// Every representation shows the same picture: its size in points must match (to a pixel).
	const double scale = platformBitmap->getScaleFactor ();
	const CPoint points (platformBitmap->getSize ().x / scale, platformBitmap->getSize ().y / scale);
	// Example: a 100 by 50 point bitmap accepts 200 by 100 pixels at scale 2. A 201 by 100 surface
	// at scale 2 is also accepted, since its width is only 0.5 points off. A second representation
	// at a scale already present is refused.
	if (std::abs (points.x - getWidth ()) >= 1. || std::abs (points.y - getHeight ()) >= 1.)
		return false;
	for (const auto& existing : bitmaps)
		if (existing->getScaleFactor () == scale)
			return false;
	bitmaps.push_back (platformBitmap);
	return true;
}

PlatformBitmapPtr CBitmap::getBestPlatformBitmapForScaleFactor (double scaleFactor) const
{
	PlatformBitmapPtr best;
	double bestDistance = 0.;
	for (const auto& bitmap : bitmaps)
	{
		const double distance = std::abs (bitmap->getScaleFactor () - scaleFactor);
		// The closest scale wins, and on a tie the larger scale wins. For 1.5 with representations
		// at 1 and 2, both are 0.5 away, so scale 2 is chosen. An empty list gives null.
		if (!best || distance < bestDistance ||
		    (distance == bestDistance && bitmap->getScaleFactor () > best->getScaleFactor ()))
		{
			best = bitmap;
			bestDistance = distance;
		}
	}
	return best;
}

void CBitmap::draw (CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha)
{
	context->drawBitmap (this, rect, offset, alpha);
}

} // namespace VSTGUI

#pragma once

#include "cpoint.h"
#include "cresourcedescription.h"
#include "platform/iplatformbitmap.h"
#include "vstguibase.h"

#include <string>
#include <vector>

namespace VSTGUI {

// A picture with one or more pixel representations of the same size in points.
class CBitmap : public CBaseObject
{
public:
	explicit CBitmap (const CResourceDescription& desc);
	CBitmap (CCoord width, CCoord height);
	explicit CBitmap (const PlatformBitmapPtr& platformBitmap);
	~CBitmap () noexcept override = default;

	// Size in points (pixels of the first representation divided by its scale factor).
	CCoord getWidth () const;
	CCoord getHeight () const;
	CPoint getSize () const { return {getWidth (), getHeight ()}; }
	bool isLoaded () const { return !bitmaps.empty (); }
	const CResourceDescription& getResourceDescription () const { return resourceDesc; }
	const std::string& getResourceName () const { return resourceName; }

	// The first (1x) representation, or null when the bitmap could not be loaded.
	PlatformBitmapPtr getPlatformBitmap () const;
	void setPlatformBitmap (const PlatformBitmapPtr& bitmap);
	// Adds a representation; refused when its size in points differs from the bitmap's.
	bool addBitmap (const PlatformBitmapPtr& platformBitmap);
	uint32_t getNumBitmaps () const { return static_cast<uint32_t> (bitmaps.size ()); }
	// Exact scale-factor match, else the nearest one (the larger on a tie).
	PlatformBitmapPtr getBestPlatformBitmapForScaleFactor (double scaleFactor) const;

	virtual void draw (CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint (0, 0),
	                   float alpha = 1.f);

private:
	CResourceDescription resourceDesc;
	std::string resourceName;
	std::vector<PlatformBitmapPtr> bitmaps;
};

} // namespace VSTGUI

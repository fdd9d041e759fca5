#pragma once

#include "vstgui/vstgui.h"

namespace bw3 {

// A bitmap that also carries high-resolution variants of its image (for example "_1.5x" and
// "_2x" files), so that drawing at any zoom picks the sharpest one.
class MyBitmap : public VSTGUI::CBitmap
{
public:
	explicit MyBitmap (const VSTGUI::CResourceDescription& description);

	// Loads the named image and adds it as a representation whose scale factor is its pixel
	// width over this bitmap's width. False when the image or this bitmap is missing, or when
	// the image does not have this bitmap's proportions.
	bool addScaledRepresentation (const char* variantName);
};

} // namespace bw3

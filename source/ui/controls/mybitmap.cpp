#include "ui/controls/mybitmap.h"

using namespace VSTGUI;

namespace bw3 {

MyBitmap::MyBitmap (const CResourceDescription& description)
: CBitmap (description)
{}

bool MyBitmap::addScaledRepresentation (const char* variantName)
{
	// Without a base image there is no width to derive a scale factor from.
	if (!isLoaded () || getWidth () <= 0.0)
		return false;
	const auto variant = makeOwned<CBitmap> (CResourceDescription (variantName));
	const PlatformBitmapPtr representation = variant->getPlatformBitmap ();
	if (!representation)
		return false;
	representation->setScaleFactor (representation->getSize ().x / getWidth ());
	return addBitmap (representation);
}

} // namespace bw3

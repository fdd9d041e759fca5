#include "ui/editorbitmaps.h"

#include "ui/bitmapcatalog.h"
#include "ui/controls/mybitmap.h"

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

using namespace VSTGUI;

namespace bw3 {

namespace {

// "name.png" → "name<suffix>.png"
std::string variantName (const std::string& name, const char* suffix)
{
	const auto dot = name.rfind (".png");
	return name.substr (0, dot) + suffix + ".png";
}

// The bundle's Contents/Resources, found from this module's own file.
std::string bundleResourceFolder ()
{
	Dl_info info {};
	if (dladdr (reinterpret_cast<void*> (&bundleResourceFolder), &info) == 0 || !info.dli_fname)
		return {};
	// Hosts may load the binary through a link (~/.vst/Brindlewave3.so): the bundle is where it points.
	char* resolved = realpath (info.dli_fname, nullptr);
	std::string path (resolved ? resolved : info.dli_fname);
	free (resolved);
	// .../Contents/x86_64-linux/Brindlewave3.so → .../Contents/Resources
	for (int level = 0; level < 2; ++level)
	{
		const auto slash = path.rfind ('/');
		if (slash == std::string::npos)
			return {};
		path.erase (slash);
	}
	path += "/Resources";
	// Outside a bundle (a test program linking the editor) the caller's folder stays in use.
	return access ((path + "/" + kEditorBitmaps.front ().name).c_str (), R_OK) == 0 ? path : std::string ();
}

SharedPointer<CBitmap> loadBitmap (const BitmapEntry& entry)
{
	if (!entry.hasScaledRepresentations)
		return makeOwned<CBitmap> (CResourceDescription (entry.name));
	auto bitmap = makeOwned<MyBitmap> (CResourceDescription (entry.name));
	const std::string medium = variantName (entry.name, "_1.5x");
	const std::string large = variantName (entry.name, "_2x");
	bitmap->addScaledRepresentation (medium.c_str ());
	bitmap->addScaledRepresentation (large.c_str ());
	return bitmap;
}

// Decoded pictures, shared by every editor of the process (all on the user-interface thread):
// decoding about a hundred PNGs would make each opening of a window take a noticeable moment.
// The key includes the folder, so a different resource folder never gets another's pictures.
std::map<std::string, SharedPointer<CBitmap>>& decodedBitmaps ()
{
	static std::map<std::string, SharedPointer<CBitmap>> cache;
	return cache;
}
} // namespace

void EditorBitmaps::load ()
{
	const std::string folder = bundleResourceFolder ();
	if (!folder.empty ())
		setResourcePath (folder);
	auto& cache = decodedBitmaps ();
	for (const auto& entry : kEditorBitmaps)
	{
		const std::string key = getResourcePath () + "/" + entry.name;
		auto cached = cache.find (key);
		if (cached == cache.end () || !cached->second->isLoaded ())
			cached = cache.insert_or_assign (key, loadBitmap (entry)).first;
		bitmaps[entry.name] = cached->second;
	}
}

CBitmap* EditorBitmaps::get (const std::string& name) const
{
	const auto it = bitmaps.find (name);
	return it == bitmaps.end () ? nullptr : it->second.get ();
}

CPoint EditorBitmaps::sizeOf (const std::string& name) const
{
	const CBitmap* bitmap = get (name);
	return bitmap ? bitmap->getSize () : CPoint ();
}

} // namespace bw3

#include "vstgui/lib/cfont.h"
#include "cfontfile.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <strings.h>
#include <vector>

namespace VSTGUI {

namespace {

// Cairo opens the file through FreeType and owns the face: it stays valid in Cairo's caches for as
// long as any scaled font uses it, whatever this module does, and no callback into this module is
// left behind when it is unloaded.
cairo_font_face_t* loadFace (const std::string& path)
{
	FcPattern* pattern = FcPatternCreate ();
	if (!pattern)
		return nullptr;
	FcPatternAddString (pattern, FC_FILE, reinterpret_cast<const FcChar8*> (path.c_str ()));
	FcPatternAddInteger (pattern, FC_INDEX, 0);
	cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern (pattern);
	FcPatternDestroy (pattern);
	if (cairo_font_face_status (face) != CAIRO_STATUS_SUCCESS)
	{
		cairo_font_face_destroy (face);
		return nullptr;
	}
	// Cairo opens the file lazily; a scaled font tells whether FreeType can read it.
	cairo_matrix_t identity;
	cairo_matrix_init_identity (&identity);
	cairo_font_options_t* options = cairo_font_options_create ();
	cairo_scaled_font_t* probe = cairo_scaled_font_create (face, &identity, &identity, options);
	const bool readable = cairo_scaled_font_status (probe) == CAIRO_STATUS_SUCCESS;
	cairo_scaled_font_destroy (probe);
	cairo_font_options_destroy (options);
	if (!readable)
	{
		cairo_font_face_destroy (face);
		return nullptr;
	}
	return face;
}

struct RegisteredFace
{
	std::string family;
	bool bold;
	std::string path;
	cairo_font_face_t* face;
};

// The registry of the module; its faces are released when the module is unloaded.
class FontFiles
{
public:
	~FontFiles () { clear (); }

	const RegisteredFace* find (const char* family, bool bold) const
	{
		const auto it = std::find_if (faces.begin (), faces.end (), [&] (const RegisteredFace& f) {
			return f.bold == bold && strcasecmp (f.family.c_str (), family) == 0;
		});
		return it == faces.end () ? nullptr : &*it;
	}

	bool add (const std::string& family, bool bold, const std::string& path)
	{
		if (const RegisteredFace* existing = find (family.c_str (), bold); existing && existing->path == path)
			return true;
		cairo_font_face_t* face = loadFace (path);
		if (!face)
			return false;
		remove (family, bold);
		faces.push_back ({family, bold, path, face});
		return true;
	}

	void clear ()
	{
		for (const auto& f : faces)
			cairo_font_face_destroy (f.face);
		faces.clear ();
	}

private:
	void remove (const std::string& family, bool bold)
	{
		const auto it = std::find_if (faces.begin (), faces.end (), [&] (const RegisteredFace& f) {
			return f.bold == bold && strcasecmp (f.family.c_str (), family.c_str ()) == 0;
		});
		if (it == faces.end ())
			return;
		cairo_font_face_destroy (it->face);
		faces.erase (it);
	}

	std::vector<RegisteredFace> faces;
};

FontFiles& fontFiles ()
{
	static FontFiles files;
	return files;
}

} // namespace

bool registerFontFile (const UTF8String& family, bool bold, const std::string& path)
{
	return fontFiles ().add (family.getString (), bold, path);
}

void unregisterFontFiles () { fontFiles ().clear (); }

std::string registeredFontFile (const UTF8String& family, bool bold)
{
	const RegisteredFace* f = fontFiles ().find (family.get (), bold);
	return f ? f->path : std::string ();
}

cairo_font_face_t* registeredFontFace (const char* family, bool bold)
{
	const RegisteredFace* f = fontFiles ().find (family, bold);
	return f ? f->face : nullptr;
}

} // namespace VSTGUI

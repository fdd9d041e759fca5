#pragma once
// The toolkit's side of the registered font files (see registerFontFile).

typedef struct _cairo_font_face cairo_font_face_t;

namespace VSTGUI {

// The face registered for a family and weight, or null; owned by the registry.
cairo_font_face_t* registeredFontFace (const char* family, bool bold);

} // namespace VSTGUI

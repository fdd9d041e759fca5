// The window's "Tahoma" comes from the bundle's face of Tahoma's metrics, for the plug-in alone;
// without the file the system's fonts stand in.
#include "editorfixture.h"

#include "ui/editorfonts.h"

#include "vstgui/lib/cdrawcontext.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

const std::string kBundleResources = BW3_BUNDLE_RESOURCES;

// Width of a text as the editor's drawing measures it, at 100 %.
CCoord drawnWidth (const char* text, CFontDesc& font)
{
	cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 1, 1);
	CCoord width = 0.;
	{
		CDrawContext context (surface, CRect (0, 0, 1, 1));
		context.setFont (&font);
		width = context.getStringWidth (text);
	}
	cairo_surface_destroy (surface);
	return width;
}

// The same text's advance from the font file's own metrics (the design advances FreeType reads),
// at a pixel size.
double fileAdvance (const std::string& path, const char* text, int pixelSize)
{
	FT_Library library = nullptr;
	FT_Face face = nullptr;
	double advance = -1.;
	if (FT_Init_FreeType (&library) == 0 && FT_New_Face (library, path.c_str (), 0, &face) == 0 &&
	    FT_Set_Pixel_Sizes (face, 0, static_cast<FT_UInt> (pixelSize)) == 0)
	{
		advance = 0.;
		for (const char* c = text; *c; ++c)
			if (FT_Load_Char (face, static_cast<FT_ULong> (*c), FT_LOAD_NO_HINTING) == 0)
				advance += face->glyph->linearHoriAdvance / 65536.;
	}
	if (face)
		FT_Done_Face (face);
	if (library)
		FT_Done_FreeType (library);
	return advance;
}

// Registers the bundle's fonts again when the test ends, as the fixture does for every test.
struct FontFileTest : ::testing::Test
{
	void TearDown () override { EditorFonts::useBundleFonts (kBundleResources); }
};

TEST_F (FontFileTest, TheBundleHoldsTheFacesAndTheirLicence)
{
	for (const char* file : {EditorFonts::kTahomaFile, EditorFonts::kTahomaBoldFile, "fonts-wine-copyright.txt"})
		EXPECT_EQ (access ((kBundleResources + "/" + file).c_str (), R_OK), 0) << file;
	ASSERT_TRUE (EditorFonts::useBundleFonts (kBundleResources));
	// Every spelling of the family the window uses.
	EXPECT_EQ (registeredFontFile ("TAHOMA", true), kBundleResources + "/" + EditorFonts::kTahomaBoldFile);
	EXPECT_EQ (registeredFontFile ("Tahoma", false), kBundleResources + "/" + EditorFonts::kTahomaFile);
	EXPECT_TRUE (registeredFontFile ("Arial", false).empty ());
}

TEST_F (FontFileTest, CaptionsHaveTahomasMetricsAndAreNarrowerThanTheFallback)
{
	const char* caption = "BUTTON MODE:";
	ASSERT_TRUE (EditorFonts::useBundleFonts (kBundleResources));
	const CCoord bundled = drawnWidth (caption, *EditorFonts::settingsSwitchFont ());
	const double expected = fileAdvance (kBundleResources + "/" + EditorFonts::kTahomaBoldFile, caption, 16);
	ASSERT_GT (expected, 0.);
	EXPECT_NEAR (bundled, expected, 0.5);

	unregisterFontFiles ();
	const CCoord fallback = drawnWidth (caption, *EditorFonts::settingsSwitchFont ());
	EXPECT_GT (fallback, bundled + 5.) << "system font " << fallback << ", bundled " << bundled;
	// The caption ends before "PUSH" starts (160 − 24, less the inset of 2).
	EXPECT_LT (bundled, 160. - 24. - 2.);
}

TEST_F (FontFileTest, AFolderWithoutTheFilesKeepsTheSystemsFonts)
{
	unregisterFontFiles ();
	const CCoord systemWidth = drawnWidth ("LOOP 1 SIZE", *EditorFonts::settingsSwitchFont ());
	char folder[] = "/tmp/bw3-nofonts-XXXXXX";
	ASSERT_NE (mkdtemp (folder), nullptr);
	EXPECT_FALSE (EditorFonts::useBundleFonts (folder));
	EXPECT_TRUE (registeredFontFile ("Tahoma", false).empty ());
	EXPECT_EQ (drawnWidth ("LOOP 1 SIZE", *EditorFonts::settingsSwitchFont ()), systemWidth);
	// A file that is not a font is refused the same way.
	const std::string notAFont = std::string (folder) + "/" + EditorFonts::kTahomaFile;
	if (FILE* f = std::fopen (notAFont.c_str (), "w"))
	{
		std::fputs ("not a font", f);
		std::fclose (f);
	}
	EXPECT_FALSE (EditorFonts::useBundleFonts (folder));
	EXPECT_TRUE (registeredFontFile ("Tahoma", false).empty ());
	std::remove (notAFont.c_str ());
	rmdir (folder);
}

// The faces belong to the module, not to a window: closing one of two editors leaves the other's
// text in Tahoma's metrics.
TEST_F (FontFileTest, OutliveEveryWindowOfTheModule)
{
	const char* caption = "BUTTON MODE:";
	auto first = std::make_unique<EditorHarness> ();
	EditorHarness second;
	first->open ();
	second.open ();
	const CCoord whileBothOpen = drawnWidth (caption, *EditorFonts::settingsSwitchFont ());
	first.reset ();
	EXPECT_EQ (registeredFontFile ("Tahoma", true), kBundleResources + "/" + EditorFonts::kTahomaBoldFile);
	EXPECT_EQ (drawnWidth (caption, *EditorFonts::settingsSwitchFont ()), whileBothOpen);
	second.editor ().showSettings ();
	EXPECT_EQ (second.render ().width (), 336);
}

// The editor opened from a folder without the faces still draws its captions.
TEST_F (FontFileTest, TheWindowOpensWithoutTheFaces)
{
	unregisterFontFiles ();
	EditorHarness host;
	unregisterFontFiles ();
	host.open ();
	EXPECT_TRUE (registeredFontFile ("Tahoma", true).empty ());
	EXPECT_EQ (host.render ().width (), 336);
}

} // namespace

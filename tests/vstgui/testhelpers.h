/*
 * Shared helpers for the VSTGUI tests. OffscreenFrame opens a frame with no window and closes it
 * when its scope ends. RecordingView and RecordingContainer turn mouse calls into strings that
 * tests compare in order. ColourView fills its rectangle so rendered pixels can be checked.
 * writeSolidPNG writes a one-colour image with cairo, and sameColour compares colours within a
 * tolerance. Tests create views with new and hand them to a frame or container without deleting
 * them.
 */
#pragma once

#include "vstgui/testing/offscreen.h"
#include "vstgui/vstgui.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace bw3test {

using namespace VSTGUI;

// BW3_TEST_OUTPUT_DIR has to be defined as a string literal at build time, or this line does not
// compile.
inline std::string outputPath (const std::string& name) { return std::string (BW3_TEST_OUTPUT_DIR) + "/" + name; }

// A frame without window, released when the test ends.
struct OffscreenFrame
{
	// The frame opens with no parent on the offscreen platform, and the destructor closes it.
	// Copying is deleted so that two wrappers can never close the same frame.
	explicit OffscreenFrame (CCoord width, CCoord height, VSTGUIEditorInterface* editor = nullptr)
	: frame (new CFrame (CRect (0, 0, width, height), editor))
	{
		frame->open (nullptr, PlatformType::kOffscreen);
	}
	~OffscreenFrame () { frame->close (); }
	OffscreenFrame (const OffscreenFrame&) = delete;
	OffscreenFrame& operator= (const OffscreenFrame&) = delete;
	CFrame* operator->() const { return frame; }
	CFrame& operator* () const { return *frame; }

	CFrame* frame;
};

// Records every mouse call it gets, in frame-independent form.
class RecordingView : public CView
{
public:
	// Each entry written to the log is the view's name followed by the event, such as "top:down".
	// This lets several views share one log and keep their order across views. Without a shared
	// log the view writes to its own ownLog.
	explicit RecordingView (const CRect& size, std::vector<std::string>* sharedLog = nullptr, std::string viewName = "")
	: CView (size)
	, log (sharedLog ? sharedLog : &ownLog)
	, name (std::move (viewName))
	{}

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override
	{
		record ("down", where, buttons);
		// Tests set downResult to kMouseEventNotHandled to make the view turn down a press, for
		// example to let it fall through a transparent view.
		return downResult;
	}
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override
	{
		record ("moved", where, buttons);
		return kMouseEventHandled;
	}
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override
	{
		record ("up", where, buttons);
		return kMouseEventHandled;
	}
	CMouseEventResult onMouseEntered (CPoint& where, const CButtonState& buttons) override
	{
		record ("entered", where, buttons);
		return kMouseEventHandled;
	}
	CMouseEventResult onMouseExited (CPoint& where, const CButtonState& buttons) override
	{
		record ("exited", where, buttons);
		return kMouseEventHandled;
	}
	bool onWheel (const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
	              const CButtonState& buttons) override
	{
		// Only the axis is logged. The distance is stored separately so tests can check its sign
		// and size.
		record (axis == kMouseWheelAxisY ? "wheelY" : "wheelX", where, buttons);
		lastWheelDistance = distance;
		return true;
	}

	// The point is kept exactly as the frame passed it, so tests can check which coordinate system
	// each call uses.
	void record (const std::string& what, const CPoint& where, const CButtonState& buttons)
	{
		log->push_back (name + what);
		lastWhere = where;
		lastButtons = buttons;
	}

	std::vector<std::string>* log;
	std::vector<std::string> ownLog;
	std::string name;
	CMouseEventResult downResult {kMouseEventHandled};
	CPoint lastWhere;
	CButtonState lastButtons;
	float lastWheelDistance {0.f};
};

// A container that records when the pointer enters and leaves it.
class RecordingContainer : public CViewContainer
{
public:
	RecordingContainer (const CRect& size, std::vector<std::string>* sharedLog)
	: CViewContainer (size)
	, log (sharedLog)
	{}
	CMouseEventResult onMouseEntered (CPoint&, const CButtonState&) override
	{
		log->push_back ("container:entered");
		return kMouseEventHandled;
	}
	CMouseEventResult onMouseExited (CPoint&, const CButtonState&) override
	{
		log->push_back ("container:exited");
		return kMouseEventHandled;
	}
	std::vector<std::string>* log;
};

// A view that fills its rectangle with one colour.
class ColourView : public CView
{
public:
	ColourView (const CRect& size, CColor fillColour)
	: CView (size)
	, colour (fillColour)
	{}
	void draw (CDrawContext* context) override
	{
		context->setFillColor (colour);
		context->drawRect (getViewSize (), kDrawFilled);
		// Clearing the dirty flag after each draw stops the view from asking to be drawn again.
		setDirty (false);
	}
	CColor colour;
};

// Writes a PNG of the given size filled with one colour; returns its path.
inline std::string writeSolidPNG (const std::string& path, int width, int height, CColor colour)
{
	// The ARGB32 surface is painted with components normalised to the 0..1 range that cairo
	// expects. The context is destroyed before the PNG is written.
	cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, width, height);
	cairo_t* cr = cairo_create (surface);
	cairo_set_source_rgba (cr, colour.normRed (), colour.normGreen (), colour.normBlue (), colour.normAlpha ());
	cairo_paint (cr);
	cairo_destroy (cr);
	cairo_surface_write_to_png (surface, path.c_str ());
	cairo_surface_destroy (surface);
	return path;
}

// The tolerance is checked per channel and includes its limit. With the default of 2, a red of 248
// against 250 passes and 247 fails.
inline bool sameColour (CColor a, CColor b, int tolerance = 2)
{
	const auto close = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
	return close (a.red, b.red) && close (a.green, b.green) && close (a.blue, b.blue) && close (a.alpha, b.alpha);
}

} // namespace bw3test

// The whole editor: opening it (building every view and loading the artwork), redrawing the whole
// window at 100 % and 200 %, and one oscilloscope frame inside the open window at 200 %.

#include "controller/controller.h"
#include "ui/brindlewave3editor.h"
#include "ui/controls/oscilloscope.h"
#include "ui/editorfonts.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"

#include "base/source/updatehandler.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>

using namespace VSTGUI;
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;

namespace {

// A controller as a host makes it, and its editor open without a window.
class OpenEditor
{
public:
	OpenEditor ()
	{
		controller->initialize (nullptr);
		setResourcePath (BW3_RESOURCE_DIR);
		// The faces the plug-in finds in its bundle.
		EditorFonts::useBundleFonts (BW3_BUNDLE_RESOURCES);
		view = Steinberg::owned (static_cast<Brindlewave3Editor*> (controller->createView (ViewType::kEditor)));
		view->open (nullptr, PlatformType::kOffscreen);
	}
	~OpenEditor ()
	{
		view->close ();
		view = nullptr;
		controller->terminate ();
	}
	OpenEditor (const OpenEditor&) = delete;
	OpenEditor& operator= (const OpenEditor&) = delete;

	IPtr<Brindlewave3Controller> controller = Steinberg::owned (new Brindlewave3Controller);
	IPtr<Brindlewave3Editor> view;
};

// A window-sized image surface and context, kept for all iterations.
class WindowCanvas
{
public:
	explicit WindowCanvas (const CRect& window)
	: surface (cairo_image_surface_create (CAIRO_FORMAT_ARGB32, static_cast<int> (window.getWidth ()),
	                                       static_cast<int> (window.getHeight ())))
	, context (surface, window)
	{}
	~WindowCanvas () { cairo_surface_destroy (surface); }
	WindowCanvas (const WindowCanvas&) = delete;
	WindowCanvas& operator= (const WindowCanvas&) = delete;

	cairo_surface_t* surface;
	CDrawContext context;
};

void editorOpen (benchmark::State& state)
{
	IPtr<Brindlewave3Controller> controller = Steinberg::owned (new Brindlewave3Controller);
	controller->initialize (nullptr);
	setResourcePath (BW3_RESOURCE_DIR);
	for (auto _ : state)
	{
		auto view = Steinberg::owned (static_cast<Brindlewave3Editor*> (controller->createView (ViewType::kEditor)));
		view->open (nullptr, PlatformType::kOffscreen);
		benchmark::DoNotOptimize (view->getFrame ());
		view->close ();
	}
	controller->terminate ();
}

void fullWindowRedraw (benchmark::State& state)
{
	OpenEditor editor;
	CFrame* frame = editor.view->getFrame ();
	frame->setZoom (static_cast<double> (state.range (0)) / 100.);
	WindowCanvas canvas (frame->getViewSize ());
	for (auto _ : state)
	{
		frame->platformDrawRect (&canvas.context, frame->getViewSize ());
		cairo_surface_flush (canvas.surface);
	}
}

// What the oscilloscope's 20 ms refresh costs: its own rectangle redrawn inside the open window.
void oscilloscopeFrame (benchmark::State& state)
{
	OpenEditor editor;
	CFrame* frame = editor.view->getFrame ();
	frame->setZoom (static_cast<double> (state.range (0)) / 100.);
	Oscilloscope* scope = editor.view->getMainPanel ().getOscilloscope ();
	for (int i = 0; i < 336; ++i)
	{
		const float level = std::fabs (std::sin (static_cast<float> (i) * 0.05f));
		scope->addValues (-0.6f * level, 0.8f * level);
	}
	CPoint topLeft (0, 0);
	scope->localToFrame (topLeft);
	const double zoom = frame->getScaleFactor ();
	const CRect windowRect (topLeft.x * zoom, topLeft.y * zoom, (topLeft.x + scope->getWidth ()) * zoom,
	                        (topLeft.y + scope->getHeight ()) * zoom);
	WindowCanvas canvas (frame->getViewSize ());
	for (auto _ : state)
	{
		frame->platformDrawRect (&canvas.context, windowRect);
		cairo_surface_flush (canvas.surface);
	}
}

// The module creates the parameters' update handler; a benchmark program is its own module.
const IPtr<UpdateHandler> updateHandler = Steinberg::owned (new UpdateHandler);

} // namespace

BENCHMARK (editorOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (fullWindowRedraw)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (oscilloscopeFrame)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

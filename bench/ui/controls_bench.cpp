// Redraw cost of the editor's busiest controls: the oscilloscope (50 redraws a second) and the
// sequencer's row of sixteen step sliders, at 100 % and 200 %.

#include "ui/controls/oscilloscope.h"
#include "ui/controls/slider.h"
#include "ui/controls/slidercontainer.h"

#include "vstgui/lib/cdrawcontext.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>

using namespace bw3;
using namespace VSTGUI;

namespace {

// An image surface with a drawing context at a scale, kept for all iterations.
class Canvas
{
public:
	// The surface is sized in device pixels, with each side multiplied by the scale and rounded
	// up: 336 × 115 at 200 % gives 672 × 230. The context receives that pixel rectangle together
	// with the scale.
	Canvas (const CRect& area, double scale)
	: surface (cairo_image_surface_create (CAIRO_FORMAT_ARGB32, static_cast<int> (std::ceil (area.getWidth () * scale)),
	                                       static_cast<int> (std::ceil (area.getHeight () * scale))))
	, context (std::make_unique<CDrawContext> (
	      surface, CRect (0., 0., cairo_image_surface_get_width (surface), cairo_image_surface_get_height (surface)),
	      scale))
	{}
	~Canvas ()
	{
		// The context is released before the surface it draws on is destroyed.
		context.reset ();
		cairo_surface_destroy (surface);
	}
	// A copy would destroy the same surface twice.
	Canvas (const Canvas&) = delete;
	Canvas& operator= (const Canvas&) = delete;

	CDrawContext* get () const { return context.get (); }
	// Makes cairo finish pending drawing, so each timed iteration includes it.
	void flush () const { cairo_surface_flush (surface); }

private:
	// Declared before `context`, so it is initialised first, as the context's initialiser
	// requires.
	cairo_surface_t* surface;
	std::unique_ptr<CDrawContext> context;
};

void oscilloscopeRedraw (benchmark::State& state)
{
	// The argument 100 or 200 becomes a scale of 1.0 or 2.0.
	const double scale = static_cast<double> (state.range (0)) / 100.;
	auto scope = makeOwned<Oscilloscope> (CRect (0., 0., 336., 115.));
	scope->setTraceColour (CColor (0, 170, 255, 254));
	scope->setLineColour (CColor (255, 255, 255, 0));
	for (int i = 0; i < 336; ++i)
	{
		const float level = std::fabs (std::sin (static_cast<float> (i) * 0.05f));
		// Fills the trace with 336 pairs following |sin(0.05 i)|, spanning -0.6 to 0.8 at each
		// peak.
		scope->addValues (-0.6f * level, 0.8f * level);
	}
	Canvas canvas (scope->getViewSize (), scale);
	for (auto _ : state)
	{
		scope->draw (canvas.get ());
		canvas.flush ();
	}
}

void sliderRowRedraw (benchmark::State& state)
{
	const double scale = static_cast<double> (state.range (0)) / 100.;
	auto row = makeOwned<SliderContainer> (CRect (0., 0., 336., 80.));
	row->setBackgroundColor (kWhiteCColor);
	for (int i = 0; i < 16; ++i)
	{
		// Columns are 21 wide, so the sixteenth slider spans 315 to 336 and ends exactly at the
		// row's edge.
		auto* slider = new Slider (CRect (i * 21., 0., i * 21. + 21., 80.), nullptr, 39 + i);
		// The values cycle through 0, 0.25, 0.5, 0.75 and 1.
		slider->setValue (static_cast<float> (i % 5) / 4.f);
		slider->isCurrentStep = i == 6;
		row->addView (slider);
	}
	row->setCurrentLoopColor (2.f / 3.f);
	Canvas canvas (row->getViewSize (), scale);
	for (auto _ : state)
	{
		// Passing the whole view size makes every slider redraw, along with the row's background.
		row->drawRect (canvas.get (), row->getViewSize ());
		canvas.flush ();
	}
}

} // namespace

BENCHMARK (oscilloscopeRedraw)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (sliderRowRedraw)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN ();

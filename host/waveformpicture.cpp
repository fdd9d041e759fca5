/*
 * Renders input and output Audio into one fixed-size PNG through a cairo image surface.
 * writeWaveformPicture derives one time span from the longer of the two signals and paints the
 * background. It then draws the input lane, the output lane below it, the time axis and the marker
 * lines, in that order, so the markers lie on top. Every drawer uses that span and the same layout
 * constants, so a given time maps to the same x in each part. unique_ptrs own the surface and
 * context and destroy them on every return.
 */
#include "host/waveformpicture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace bw3host {
namespace {

constexpr int kWidth = 1600;
constexpr int kLaneHeight = 220;
constexpr int kMargin = 40;
constexpr int kLaneGap = 8;
constexpr int kAxisHeight = 30;
// Two lanes stacked with a gap; with these numbers the picture is 1600 by 40+440+8+30+40 = 558
// pixels, and the plot runs from x 40 to 1560.
constexpr int kLanesBottom = kMargin + 2 * kLaneHeight + kLaneGap;
constexpr int kHeight = kLanesBottom + kAxisHeight + kMargin;
constexpr int kPlotWidth = kWidth - 2 * kMargin;

struct Colour
{
	double red, green, blue, alpha;
};

constexpr Colour kBackground {0.11, 0.12, 0.14, 1.0};
constexpr Colour kLaneBackground {0.16, 0.17, 0.20, 1.0};
// There are two colours, and drawLane draws at most two channels.
constexpr Colour kChannelColours[] = {{0.30, 0.75, 0.95, 1.0}, {0.98, 0.60, 0.25, 1.0}};
constexpr Colour kText {0.85, 0.86, 0.88, 1.0};
constexpr Colour kGrid {0.35, 0.36, 0.40, 1.0};
constexpr Colour kMarker {0.95, 0.35, 0.45, 0.9};

using Surface = std::unique_ptr<cairo_surface_t, decltype (&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype (&cairo_destroy)>;

void setColour (cairo_t* cr, const Colour& colour)
{
	cairo_set_source_rgba (cr, colour.red, colour.green, colour.blue, colour.alpha);
}

// One row per channel (left above right), min/max per pixel column.
void drawLane (cairo_t* cr, const Audio& audio, double seconds, int top, const char* title)
{
	setColour (cr, kLaneBackground);
	cairo_rectangle (cr, kMargin, top, kPlotWidth, kLaneHeight);
	cairo_fill (cr);
	// The channel count capped at two, but at least one so an empty Audio still divides the lane;
	// mono gets one 220-pixel row, stereo two of 110.
	const size_t rows = std::max<size_t> (1, std::min<size_t> (audio.channels.size (), 2));
	const double rowHeight = static_cast<double> (kLaneHeight) / static_cast<double> (rows);
	// Frames per plot column, of which there are 1520; e.g. 10 s at 48000 Hz gives about 315.8. It
	// comes from the shared span, not this Audio's length, so a shorter signal stops early.
	const double framesPerColumn = seconds * audio.sampleRate / kPlotWidth;
	for (size_t channel = 0; channel < std::min<size_t> (audio.channels.size (), 2); ++channel)
	{
		const double middle = top + rowHeight * (static_cast<double> (channel) + 0.5);
		// Half the row height less 3 pixels, so full scale stays inside the row.
		const double scale = rowHeight / 2.0 - 3.0;
		setColour (cr, kGrid);
		cairo_set_line_width (cr, 1.0);
		// Rounding and then adding 0.5 centres the 1-pixel line on a pixel row, so it is drawn
		// crisp.
		cairo_move_to (cr, kMargin, std::round (middle) + 0.5);
		cairo_line_to (cr, kMargin + kPlotWidth, std::round (middle) + 0.5);
		cairo_stroke (cr);

		const std::vector<float>& samples = audio.channels[channel];
		setColour (cr, kChannelColours[channel]);
		for (int column = 0; column < kPlotWidth; ++column)
		{
			const auto first = static_cast<size_t> (column * framesPerColumn);
			// Reaches one frame past the next column's start, so adjacent columns overlap and
			// there are no gaps when framesPerColumn is below 1. Clamping to the sample count
			// makes columns past the end skip.
			const auto last = std::min (samples.size (), static_cast<size_t> ((column + 1) * framesPerColumn) + 1);
			if (first >= last)
				continue;
			const auto [low, high] = std::minmax_element (samples.begin () + static_cast<long> (first),
			                                              samples.begin () + static_cast<long> (last));
			// Clamping to [-1, 1] flattens louder peaks at the row edge. The maximum gives the
			// upper y because y grows downward.
			const double y1 = middle - std::clamp (static_cast<double> (*high), -1.0, 1.0) * scale;
			const double y2 = middle - std::clamp (static_cast<double> (*low), -1.0, 1.0) * scale;
			// Each column is at least 1 pixel tall so flat stretches still show; the cairo_fill
			// after the loop fills all the columns as one path.
			cairo_rectangle (cr, kMargin + column, y1, 1.0, std::max (1.0, y2 - y1));
		}
		cairo_fill (cr);
	}
	setColour (cr, kText);
	cairo_move_to (cr, kMargin + 6, top + 16);
	cairo_show_text (cr, title);
}

void drawAxis (cairo_t* cr, double seconds, int top)
{
	// Ticks every 10 s above a minute, every 5 s above 20 s, otherwise every 1 s; e.g. 45 s gives
	// ticks at 0, 5, and so on up to 45.
	const double step = seconds > 60 ? 10.0 : seconds > 20 ? 5.0 : 1.0;
	setColour (cr, kGrid);
	cairo_set_line_width (cr, 1.0);
	// The 1e-9 slack keeps the last tick when repeated additions land just above seconds.
	for (double t = 0.0; t <= seconds + 1e-9; t += step)
	{
		const double x = kMargin + std::round (t / seconds * kPlotWidth) + 0.5;
		cairo_move_to (cr, x, top);
		cairo_line_to (cr, x, top + 6);
		cairo_stroke (cr);
		// Labels are truncated to whole seconds; a span under 1 s has only the 0 s tick.
		const std::string label = std::to_string (static_cast<int> (t)) + " s";
		setColour (cr, kText);
		cairo_move_to (cr, x - 8, top + 20);
		cairo_show_text (cr, label.c_str ());
		setColour (cr, kGrid);
	}
}

void drawMarkers (cairo_t* cr, const std::vector<PictureMarker>& markers, double seconds)
{
	cairo_set_line_width (cr, 1.0);
	cairo_set_font_size (cr, 10.0);
	double lastLabelEnd = -1e9;
	int row = 0;
	for (const PictureMarker& marker : markers)
	{
		// Markers outside the drawn span are skipped and do not affect label rows.
		if (marker.seconds < 0.0 || marker.seconds > seconds)
			continue;
		const double x = kMargin + std::round (marker.seconds / seconds * kPlotWidth) + 0.5;
		setColour (cr, kMarker);
		cairo_move_to (cr, x, kMargin);
		cairo_line_to (cr, x, kLanesBottom);
		cairo_stroke (cr);
		// Labels that would overlap step down a row.
		row = x < lastLabelEnd ? (row + 1) % 3 : 0;
		cairo_text_extents_t extents;
		cairo_text_extents (cr, marker.label.c_str (), &extents);
		// The rows sit 26, 16 and 6 pixels above the lanes, inside the top margin; after the third
		// row, an overlapping label goes back to the first.
		cairo_move_to (cr, x + 2, kMargin - 26 + 10 * row);
		cairo_show_text (cr, marker.label.c_str ());
		// Keeping the maximum means a short label after a long one still steps down if it starts
		// under the long one.
		lastLabelEnd = std::max (lastLabelEnd, x + 2 + extents.x_advance);
	}
}

} // namespace

bool writeWaveformPicture (const std::string& path, const Audio& input, const Audio& output,
                           const std::vector<PictureMarker>& markers, std::string& error)
{
	// Span in seconds from the longer signal at output's rate, with input's own rate unused. A
	// zero rate counts as 1, and the 1 ms floor keeps the later divisions by seconds finite.
	const double seconds = std::max (static_cast<double> (std::max (input.frames (), output.frames ())) /
	                                     std::max<std::uint32_t> (1, output.sampleRate),
	                                 1e-3);
	Surface surface (cairo_image_surface_create (CAIRO_FORMAT_ARGB32, kWidth, kHeight), cairo_surface_destroy);
	Context cr (cairo_create (surface.get ()), cairo_destroy);
	setColour (cr.get (), kBackground);
	cairo_paint (cr.get ());
	cairo_select_font_face (cr.get (), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
	cairo_set_font_size (cr.get (), 13.0);
	drawLane (cr.get (), input, seconds, kMargin, "Input");
	drawLane (cr.get (), output, seconds, kMargin + kLaneHeight + kLaneGap, "Output");
	drawAxis (cr.get (), seconds, kLanesBottom + 4);
	drawMarkers (cr.get (), markers, seconds);
	// Flushes the drawing to the surface before cairo writes out its pixels.
	cairo_surface_flush (surface.get ());
	const cairo_status_t status = cairo_surface_write_to_png (surface.get (), path.c_str ());
	if (status != CAIRO_STATUS_SUCCESS)
	{
		error = "cannot write '" + path + "': " + cairo_status_to_string (status);
		return false;
	}
	return true;
}

} // namespace bw3host

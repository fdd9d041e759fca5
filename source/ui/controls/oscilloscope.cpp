/*
 * Implements a min/max display of signed 8-bit samples: process folds each samplesPerPoint bytes
 * into one min/max pair, addValues appends it to two parallel arrays, and a repeating timer
 * invalidates the view so that draw shows whatever has accumulated. Drawing layers a grid screen,
 * cached in an offscreen bitmap unless a background bitmap is set, then three horizontal guide
 * lines and the trace, whose points fade from old to new. The arrays hold kMaxPoints entries, and
 * the view width divided by pointWidth caps how many of them are used.
 */
#include "ui/controls/oscilloscope.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cgradient.h"
#include "vstgui/lib/cgraphicspath.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

namespace bw3 {

namespace {

constexpr float kByteScale = 0.0078125f; // 1 / 128
constexpr int32_t kGridColumns = 24;
constexpr CColor kScreenColour {138, 209, 247, 255};
constexpr CColor kGridColour {255, 255, 255, 64};
constexpr CColor kShadeColour {0, 0, 0, 51};
constexpr CColor kShadeEndColour {0, 0, 0, 0};
constexpr double kShadeLength = 0.125; // of the height, at the top and at the bottom
constexpr float kOldestAlpha = 155.f;
constexpr float kAlphaRise = 100.f;

} // namespace

Oscilloscope::Oscilloscope (const CRect& size)
: CView (size)
, minPoints (kMaxPoints, 0.f)
, maxPoints (kMaxPoints, 0.f)
, timer (owned (new CVSTGUITimer (this, kRedrawMs, true)))
{}

Oscilloscope::~Oscilloscope () noexcept { timer->stop (); }

void Oscilloscope::setSamplesPerPoint (int32_t samples)
{
	// Zero or negative counts are ignored and the previous grouping stays.
	if (samples > 0)
		samplesPerPoint = samples;
}

int32_t Oscilloscope::getCapacity () const
{
	// Never more points than the arrays hold, however wide the view.
	return std::min (static_cast<int32_t> (getWidth () / pointWidth), kMaxPoints);
}

void Oscilloscope::process (const char* data, int32_t size)
{
	for (int32_t i = 0; i < size; ++i)
	{
		// A finished point is pushed only when the next byte arrives, so a buffer's last group
		// waits for later data: with 4 samples per point and 10 bytes, points go out at bytes 4
		// and 8, and bytes 8 and 9 stay pending.
		if (sampleCounter >= samplesPerPoint)
		{
			addValues (runningMin, runningMax);
			// Both extremes restart at 0, so every point's segment reaches the centre line.
			runningMin = 0.f;
			runningMax = 0.f;
			sampleCounter = 0;
		}
		// The byte is read as signed and scaled into -1..1: -128 gives -1.0 and 127 about 0.99.
		const float sample = static_cast<signed char> (data[i]) * kByteScale;
		if (sample > runningMax)
			runningMax = sample;
		if (sample < runningMin)
			runningMin = sample;
		++sampleCounter;
	}
}

void Oscilloscope::addValues (float min, float max)
{
	const int32_t capacity = getCapacity ();
	if (capacity < 1)
		return;
	// On a full buffer, wrap restarts writing at the left (a count equal to capacity drops to 0,
	// so older points stop being drawn); otherwise every point shifts left by one and the oldest
	// is dropped.
	if (pointCount >= capacity)
	{
		if (wrap)
		{
			pointCount -= capacity;
		}
		else
		{
			std::copy (minPoints.begin () + 1, minPoints.begin () + pointCount, minPoints.begin ());
			std::copy (maxPoints.begin () + 1, maxPoints.begin () + pointCount, maxPoints.begin ());
			--pointCount;
		}
	}
	minPoints[static_cast<size_t> (pointCount)] = min;
	maxPoints[static_cast<size_t> (pointCount)] = max;
	++pointCount;
}

CMessageResult Oscilloscope::notify (CBaseObject* sender, IdStringPtr message)
{
	// Only ticks of this view's own timer cause a redraw; kMessageUnknown is returned in every
	// case.
	if (message == CVSTGUITimer::kMsgTimer && sender == timer.get ())
		invalid ();
	return kMessageUnknown;
}

void Oscilloscope::drawGrid (CDrawContext* context) const
{
	const CRect& rect = getViewSize ();
	const auto left = static_cast<int32_t> (rect.left);
	const auto top = static_cast<int32_t> (rect.top);
	const auto height = static_cast<int32_t> (rect.getHeight ());

	context->setFillColor (kScreenColour);
	context->drawRect (rect, kDrawFilled);

	// Cells are square, since the column width also spaces the horizontal lines: a 240-pixel width
	// gives 10-pixel cells with lines at the centre and 10, 20 and 30 pixels above and below it.
	// The last vertical line lies on the right edge.
	const double cell = rect.getWidth () / kGridColumns;
	context->setFrameColor (kGridColour);
	context->setLineWidth (1.);
	CDrawContext::LineList grid;
	for (int32_t i = 1; i <= kGridColumns; ++i)
	{
		const double x = left + i * cell;
		grid.emplace_back (CPoint (x, top), CPoint (x, top + height));
	}
	const double midY = rect.top + rect.getHeight () / 2.;
	grid.emplace_back (CPoint (rect.left, midY), CPoint (rect.right, midY));
	for (int32_t k = 1; k <= 3; ++k)
	{
		grid.emplace_back (CPoint (rect.left, midY + k * cell), CPoint (rect.right, midY + k * cell));
		grid.emplace_back (CPoint (rect.left, midY - k * cell), CPoint (rect.right, midY - k * cell));
	}
	context->drawLines (grid);

	auto path = owned (context->createGraphicsPath ());
	if (!path)
		return;
	path->addRect (rect);
	// The gradient covers the first eighth of the fill's length; drawn top to bottom and again
	// bottom to top, it darkens both edges.
	const auto shade = owned (CGradient::create (0., kShadeLength, kShadeColour, kShadeEndColour));
	const CPoint topEdge (left, top);
	const CPoint bottomEdge (left, rect.bottom);
	context->fillLinearGradient (path, *shade, topEdge, bottomEdge);
	context->fillLinearGradient (path, *shade, bottomEdge, topEdge);
}

void Oscilloscope::drawScreen (CDrawContext* context)
{
	const CRect& rect = getViewSize ();
	const double scale = context->getEffectiveScaleFactor ();
	// The cached grid is rebuilt only when the scale factor or the view rectangle changes.
	if (!screen || screenScale != scale || screenRect != rect)
	{
		// Sized in device pixels: a 240 × 100 view at scale 2 gives a 480 × 200 picture.
		const CPoint pixels (std::ceil (rect.getWidth () * scale), std::ceil (rect.getHeight () * scale));
		const PlatformBitmapPtr picture = IPlatformBitmap::create (pixels);
		// Without an offscreen surface the grid is drawn straight into the view on every draw.
		if (!picture || !picture->getSurface ())
		{
			drawGrid (context);
			return;
		}
		picture->setScaleFactor (scale);
		{
			CDrawContext offscreen (picture->getSurface (), CRect (0., 0., pixels.x, pixels.y), scale);
			CGraphicsTransform toOrigin;
			// drawGrid works in view coordinates, so they are shifted to put the view's top-left
			// corner at the bitmap origin.
			toOrigin.translate (-rect.left, -rect.top);
			const CDrawContext::Transform transform (offscreen, toOrigin);
			drawGrid (&offscreen);
		}
		screen = makeOwned<CBitmap> (picture);
		screenScale = scale;
		screenRect = rect;
	}
	context->drawBitmap (screen, rect);
}

void Oscilloscope::drawTrace (CDrawContext* context) const
{
	const CRect& rect = getViewSize ();
	const auto left = static_cast<int32_t> (rect.left);
	const auto top = static_cast<int32_t> (rect.top);
	const auto height = static_cast<int32_t> (rect.getHeight ());
	const int32_t midY = top + height / 2;
	// Sample values of ±1 reach half the height above or below the centre line.
	const double scale = height * 0.5;

	CColor colour = traceColour;
	CDrawContext::LineList run;
	run.reserve (static_cast<size_t> (pointCount));
	// Points of one alpha are stroked together.
	const auto strokeRun = [&] () {
		context->setFrameColor (colour);
		context->drawLines (run);
		run.clear ();
	};
	for (int32_t i = 0; i < pointCount; ++i)
	{
		const auto yMin = static_cast<int32_t> (minPoints[static_cast<size_t> (i)] * scale);
		const auto yMax = static_cast<int32_t> (maxPoints[static_cast<size_t> (i)] * scale);
		// Older points fade out: 155 for the oldest, towards 255 for the newest.
		const auto alpha =
		    static_cast<uint8_t> (static_cast<float> (i) * kAlphaRise / static_cast<float> (pointCount) + kOldestAlpha);
		// Consecutive points with one alpha go out in a single drawLines call: with 400 points
		// alpha rises by one every 4 points, so each call strokes 4 segments.
		if (alpha != colour.alpha && !run.empty ())
			strokeRun ();
		colour.alpha = alpha;
		// The oldest point is at the left edge, and each next one is pointWidth further right.
		const double x = pointWidth * i + left;
		run.emplace_back (CPoint (x, midY - yMin), CPoint (x, midY - yMax));
	}
	if (!run.empty ())
		strokeRun ();
}

void Oscilloscope::draw (CDrawContext* context)
{
	// CView::draw draws the background bitmap when one is set; the cached grid screen is drawn
	// only when there is none.
	CView::draw (context);
	if (!getDrawBackground ())
		drawScreen (context);

	const CRect& rect = getViewSize ();
	const auto left = static_cast<int32_t> (rect.left);
	const auto top = static_cast<int32_t> (rect.top);
	const auto width = static_cast<int32_t> (rect.getWidth ());
	const auto height = static_cast<int32_t> (rect.getHeight ());
	context->setFrameColor (lineColour);
	// Guide lines at half and at the quarter heights; with height 101 their offsets are 50, 25 and
	// 75.
	for (const int32_t y : {top + height / 2, top + height / 4, top + 3 * (height / 4)})
		context->drawLine (CPoint (left, y), CPoint (left + width, y));

	drawTrace (context);
	setDirty (false);
}

} // namespace bw3

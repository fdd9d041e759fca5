/*
 * Draws a small dot at the position on a knob's arc given by a value from 0 to 1. The editor sets
 * the state directly. A live point follows setValue and shows its colour inside a grey rim, a
 * parked point keeps its last value and draws only the grey rim, and a hidden point draws nothing.
 */
#include "ui/controls/automationpoint.h"

#include "vstgui/lib/cdrawcontext.h"

#include <cmath>

using namespace VSTGUI;

namespace bw3 {

namespace {

// The knob artwork's arc: 278 degrees of sweep starting 131 degrees clockwise from three o'clock.
constexpr double kPi = 3.14159265358979323846;
constexpr double kArcSweep = 2. * kPi * 0.7722222208976746;
constexpr double kArcStart = 2.2863813201125716;
constexpr double kArcRadius = 23.;
constexpr CColor kDotRim {127, 127, 127, 255};

} // namespace

AutomationPoint::AutomationPoint (const CRect& size)
: CView (size)
{
	// Clicks pass through to the knob underneath.
	setMouseEnabled (false);
}

void AutomationPoint::setValue (float newValue)
{
	if (state != kLive)
		return;
	value = newValue;
	invalid ();
}

CPoint AutomationPoint::dotOffset (float forValue)
{
	// Value 0 gives an angle of about 2.286 rad, an offset of about (-15.1, 17.4), which is lower
	// left with y pointing down. Value 1 gives about (15.1, 17.4), which is lower right.
	const double angle = kArcSweep * forValue + kArcStart;
	return {kArcRadius * std::cos (angle), kArcRadius * std::sin (angle)};
}

void AutomationPoint::draw (CDrawContext* context)
{
	if (state != kHidden)
	{
		context->setDrawMode (kAntiAliasing);
		const CPoint centre = getViewSize ().getCenter () + dotOffset (value);
		CRect dot (centre.x - 3., centre.y - 3., centre.x + 2., centre.y + 2.);
		context->setFillColor (kDotRim);
		context->drawEllipse (dot, kDrawFilled);
		if (state == kLive)
		{
			context->setFillColor (color);
			// The inset leaves a one-pixel grey rim around the coloured core.
			context->drawEllipse (dot.inset (1., 1.), kDrawFilled);
		}
	}
	// Cleared even when hidden, so a hidden point is not redrawn again and again.
	setDirty (false);
}

} // namespace bw3

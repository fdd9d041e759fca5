/*
 * Tests the AutomationPoint overlay: the static dotOffset puts a normalised value on a 23-pixel
 * arc, and rendering draws a coloured dot with a grey rim at that offset. The public state field
 * decides whether setValue is followed (live), frozen (parked) or ignored, with nothing drawn (as
 * the fixture leaves it). The fixture opens a 94-pixel offscreen frame on black and puts a red
 * point in its middle. Other tests stack a point on a Knob to check that clicks pass through, and
 * write PNG snapshots at zoom 1 and 2.
 */
#include "ui/controls/automationpoint.h"
#include "ui/controls/knob.h"

#include "controlharness.h"

#include <gtest/gtest.h>

using namespace bw3;
using namespace VSTGUI;
using namespace ControlTests;

namespace {

// The colour given to the point; a live dot's core is drawn in exactly this colour.
constexpr CColor kRed {255, 0, 0, 255};
// The grey of the rim, which is also the whole colour of a parked dot.
constexpr CColor kRim {127, 127, 127, 255};

// A point over a 54-pixel knob, centre (47, 47) of the frame.
class AutomationPointTest : public ::testing::Test
{
protected:
	// The point's rectangle is 54 pixels square from 20 to 74, so its centre falls on the frame
	// centre (47, 47).
	AutomationPointTest ()
	: frame (CRect (0., 0., 94., 94.))
	{
		frame->setBackgroundColor (kBlackCColor);
		point = frame.add (new AutomationPoint (CRect (20., 20., 74., 74.)));
		point->setColor (kRed);
	}

	FrameHarness frame;
	AutomationPoint* point {nullptr};
};

// Value 0 sits at 131 degrees, 0.5 at 270 and 1 at 409 (49 degrees), a 278-degree sweep. Screen y
// grows downward, so 270 degrees points straight up.
TEST (AutomationPointArc, RunsFromLowerLeftOverTheTopToLowerRight)
{
	struct Case
	{
		float value;
		double degrees;
	};
	for (const auto& c : {Case {0.f, 131.}, Case {0.5f, 270.}, Case {1.f, 409.}})
	{
		// dotOffset is static, so no frame is needed; the offset is relative to the point's
		// centre.
		const CPoint offset = AutomationPoint::dotOffset (c.value);
		const double radians = c.degrees * 3.14159265358979323846 / 180.;
		EXPECT_NEAR (offset.x, 23. * std::cos (radians), 1e-5) << c.value;
		EXPECT_NEAR (offset.y, 23. * std::sin (radians), 1e-5) << c.value;
	}
	// At 0.5: cos 270 degrees = 0 and 23 times sin 270 degrees = -23, i.e. 23 pixels straight
	// above the centre.
	EXPECT_NEAR (AutomationPoint::dotOffset (0.5f).x, 0., 1e-5);
	EXPECT_NEAR (AutomationPoint::dotOffset (0.5f).y, -23., 1e-5);
}

TEST_F (AutomationPointTest, LiveDotSitsOnTheArcInItsColour)
{
	// The state is set before setValue because a point in the state it was created with ignores
	// values (see the hidden test).
	point->state = AutomationPoint::kLive;
	point->setValue (0.5f);
	const auto image = frame.render ();
	// Dot rectangle (44, 21, 49, 26): a red core in a grey rim, 23 pixels above the centre.
	EXPECT_EQ (image.pixel (46, 23), kRed);
	// Centre x 47 minus the 1-pixel offset of the sampled column; the dot sits away from the
	// centre.
	EXPECT_EQ (image.pixel (46, 47), kBlackCColor) << "nothing at the centre";
	// x 44 is the left edge of the dot rectangle, where the rim is drawn.
	const CColor rim = image.pixel (44, 23);
	// A red above 40 tells the rim from the black background, and equal red and green make it
	// grey, not red.
	EXPECT_GT (rim.red, 40);
	EXPECT_EQ (rim.red, rim.green) << "grey rim";
	// y 28 lies just below the dot rectangle, which ends at 26.
	EXPECT_EQ (image.pixel (46, 28), kBlackCColor);
}

TEST_F (AutomationPointTest, ParkedDotIsGreyAndFrozen)
{
	point->state = AutomationPoint::kLive;
	point->setValue (0.5f);
	// Once parked, setValue (0) is ignored: the value stays at 0.5 and the dot stays where it was,
	// drawn in rim grey instead of red.
	point->state = AutomationPoint::kParked;
	point->setValue (0.f);
	EXPECT_EQ (point->getValue (), 0.5f);
	const auto image = frame.render ();
	EXPECT_EQ (image.pixel (46, 23), kRim);
}

TEST_F (AutomationPointTest, HiddenDrawsNothingAndTakesNoMouse)
{
	// The fixture never sets the state, so this point is in the state it was created with and does
	// not take the value.
	point->setValue (0.8f);
	EXPECT_EQ (point->getValue (), 0.f) << "a hidden point does not follow";
	const auto image = frame.render ();
	// Every second pixel of the whole frame is sampled; any non-black sample fails at once.
	for (int y = 0; y < 94; y += 2)
		for (int x = 0; x < 94; x += 2)
			ASSERT_EQ (image.pixel (x, y), kBlackCColor) << x << "," << y;
	EXPECT_FALSE (point->getMouseEnabled ());
}

TEST (AutomationPointOverKnob, ClicksPassThroughToTheKnob)
{
	FrameHarness frame (CRect (0., 0., 94., 94.));
	ListenerLog listener;
	auto* knob = frame.add (new Knob (CRect (20., 20., 74., 74.), &listener, 3, nullptr));
	knob->setDefaultNormalizedValue (0.5f);
	// The point is added after the knob and covers the same rectangle, so it lies on top; the
	// double-click still has to reach the knob, which resets to its default 0.5.
	auto* point = frame.add (new AutomationPoint (CRect (20., 20., 74., 74.)));
	point->state = AutomationPoint::kLive;
	Testing::click (*frame, CPoint (47., 47.), kLButton | kDoubleClick);
	EXPECT_EQ (knob->getValue (), 0.5f);
}

TEST (AutomationPointSnapshot, OverTheKnobsInEachState)
{
	// Four 64-pixel cells side by side on a dark grey background.
	FrameHarness frame (CRect (0., 0., 4 * 64., 64.));
	frame->setBackgroundColor (CColor (60, 60, 60, 255));
	const auto bitmap = loadArtwork ("knob_red");
	const float values[] = {0.f, 0.5f, 1.f, 0.3f};
	const int32_t states[] = {AutomationPoint::kLive, AutomationPoint::kLive, AutomationPoint::kLive,
	                          AutomationPoint::kParked};
	for (int i = 0; i < 4; ++i)
	{
		// Each rectangle is inset 5 pixels in its cell, giving the same 54-pixel size as the
		// fixture.
		const CRect rect (i * 64. + 5., 5., i * 64. + 59., 59.);
		frame.add (new Knob (rect, nullptr, i, bitmap))->setValue (0.75f);
		auto* point = frame.add (new AutomationPoint (rect));
		point->setColor (kRed);
		// Live first so that setValue takes effect, then the final state; the fourth point is thus
		// parked at 0.3.
		point->state = AutomationPoint::kLive;
		point->setValue (values[i]);
		point->state = states[i];
	}
	EXPECT_TRUE (frame.render ().savePNG (snapshotPath ("automation_points")));
	// At zoom 2 the knob draws from the 2x artwork that loadArtwork attached.
	frame->setZoom (2.);
	EXPECT_TRUE (frame.render ().savePNG (snapshotPath ("automation_points_200")));
}

} // namespace

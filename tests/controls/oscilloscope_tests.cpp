/*
 * Exercises the Oscilloscope view: how process() folds signed 8-bit samples into min/max points,
 * how the point buffer scrolls or wraps within its capacity, the 20 ms redraw timer, and the
 * drawing of the trace, its fade and the grid. Each sample is divided by 128 and collected into
 * groups of setSamplesPerPoint samples, 176 unless changed. A group's point is added only when the
 * first sample of the next group arrives. addValues appends points directly, skipping the
 * grouping, and the drawing tests render the view alone through Testing::renderView.
 */
#include "ui/controls/oscilloscope.h"

#include "controlharness.h"

#include "support/steppedframeloop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace bw3;
using namespace VSTGUI;
using namespace ControlTests;

namespace {

// A width of 336 gives a capacity of 336 points, one per pixel.
const CRect kScopeRect (0., 0., 336., 115.);

std::vector<char> constantBlock (int size, int8_t sample)
{
	return std::vector<char> (static_cast<size_t> (size), static_cast<char> (sample));
}

void feed (Oscilloscope& scope, const std::vector<char>& block)
{
	scope.process (block.data (), static_cast<int32_t> (block.size ()));
}

// The first 177 samples give one point. After all 881 samples, (881 − 1) / 176 = 5 groups have
// been followed by a sample from the next group, so there are 5 points.
TEST (OscilloscopePoints, APointIsEmittedByTheFirstSampleOfTheNextGroup)
{
	auto scope = makeOwned<Oscilloscope> (kScopeRect);
	feed (*scope, constantBlock (176, 10));
	EXPECT_EQ (scope->getPointCount (), 0);
	feed (*scope, constantBlock (1, 10));
	ASSERT_EQ (scope->getPointCount (), 1);
	EXPECT_FLOAT_EQ (scope->getMaxPoint (0), 10.f / 128.f);
	feed (*scope, constantBlock (175, 0));
	EXPECT_EQ (scope->getPointCount (), 1);
	feed (*scope, constantBlock (176 * 3 + 1, 0));
	EXPECT_EQ (scope->getPointCount (), 5);
}

// The range of every point includes 0: a constant 64 gives min 0 and max 0.5, and a constant −128
// gives min −1 and max 0.
TEST (OscilloscopePoints, EveryPointSpansZero)
{
	struct Case
	{
		int8_t sample;
		float min;
		float max;
	};
	for (const auto& c :
	     {Case {64, 0.f, 0.5f}, Case {-128, -1.f, 0.f}, Case {127, 0.f, 127.f / 128.f}, Case {0, 0.f, 0.f}})
	{
		auto scope = makeOwned<Oscilloscope> (kScopeRect);
		feed (*scope, constantBlock (177, c.sample));
		ASSERT_EQ (scope->getPointCount (), 1);
		EXPECT_EQ (scope->getMinPoint (0), c.min) << int (c.sample);
		EXPECT_EQ (scope->getMaxPoint (0), c.max) << int (c.sample);
	}
}

// With groups of 4, the sample 1 starts the next group and emits min −40/128 and max 90/128 from
// the first four.
TEST (OscilloscopePoints, MinAndMaxOfAMixedGroup)
{
	auto scope = makeOwned<Oscilloscope> (kScopeRect);
	scope->setSamplesPerPoint (4);
	const std::vector<char> block {12, -40, 90, 3, /* next group */ 1};
	feed (*scope, block);
	ASSERT_EQ (scope->getPointCount (), 1);
	EXPECT_EQ (scope->getMinPoint (0), -40.f / 128.f);
	EXPECT_EQ (scope->getMaxPoint (0), 90.f / 128.f);
}

// Zero or negative lengths, including a null pointer with 0, are ignored. The 176 samples of value
// 20 stay as one group, so a single further sample emits max 20/128.
TEST (OscilloscopePoints, EmptyOrNegativeBlocksChangeNothing)
{
	auto scope = makeOwned<Oscilloscope> (kScopeRect);
	feed (*scope, constantBlock (176, 20));
	const char byte = 100;
	scope->process (&byte, 0);
	scope->process (&byte, -5);
	scope->process (nullptr, 0);
	EXPECT_EQ (scope->getPointCount (), 0);
	feed (*scope, constantBlock (1, 0));
	EXPECT_EQ (scope->getMaxPoint (0), 20.f / 128.f) << "the group was not disturbed";
}

// The 48 samples taken before the change become one point with max 64/128 = 0.5, not several
// points. Sixteen more samples then start another group, making 2 points.
TEST (OscilloscopePoints, SpeedChangeKeepsTheSamplesTaken)
{
	auto scope = makeOwned<Oscilloscope> (kScopeRect);
	feed (*scope, constantBlock (40, 0));
	feed (*scope, constantBlock (8, 64));
	scope->setSamplesPerPoint (16); // TURBO: 48 samples already exceed the new group size
	feed (*scope, constantBlock (1, 0));
	ASSERT_EQ (scope->getPointCount (), 1);
	EXPECT_EQ (scope->getMaxPoint (0), 0.5f);
	feed (*scope, constantBlock (16, 0));
	EXPECT_EQ (scope->getPointCount (), 2);
	scope->setSamplesPerPoint (0);
	EXPECT_EQ (scope->getSamplesPerPoint (), 16) << "a group of no samples is refused";
}

// The 337th point pushes out the first: index 0 holds i = 1 and index 335 holds i = 336. Each
// later point shifts the buffer by one more.
TEST (OscilloscopeBuffer, ScrollsOnePointPerPixelOfWidth)
{
	auto scope = makeOwned<Oscilloscope> (kScopeRect);
	EXPECT_EQ (scope->getCapacity (), 336);
	for (int i = 0; i < 337; ++i)
		scope->addValues (-static_cast<float> (i) / 1000.f, static_cast<float> (i) / 1000.f);
	EXPECT_EQ (scope->getPointCount (), 336);
	EXPECT_EQ (scope->getMaxPoint (0), 1.f / 1000.f) << "the oldest dropped out";
	EXPECT_EQ (scope->getMinPoint (335), -336.f / 1000.f);
	scope->addValues (-0.5f, 0.5f);
	EXPECT_EQ (scope->getPointCount (), 336);
	EXPECT_EQ (scope->getMaxPoint (0), 2.f / 1000.f);
	EXPECT_EQ (scope->getMaxPoint (335), 0.5f);
}

// The 10-pixel view holds 10 points. The 11th and 12th points are written from index 0 again, so
// the count is 2, while index 2 still holds 2 from the first pass.
TEST (OscilloscopeBuffer, WrapRestartsFromTheLeft)
{
	auto scope = makeOwned<Oscilloscope> (CRect (0., 0., 10., 20.));
	scope->setWrap (true);
	for (int i = 0; i < 12; ++i)
		scope->addValues (0.f, static_cast<float> (i));
	EXPECT_EQ (scope->getPointCount (), 2);
	EXPECT_EQ (scope->getMaxPoint (0), 10.f);
	EXPECT_EQ (scope->getMaxPoint (1), 11.f);
	EXPECT_EQ (scope->getMaxPoint (2), 2.f) << "older points stay until overwritten";
}

// A view 4000 pixels wide is capped at kMaxPoints. The ten extra points scroll the buffer, so the
// last slot holds kMaxPoints + 9.
TEST (OscilloscopeBuffer, AViewWiderThanTheArraysNeverWritesPastThem)
{
	auto scope = makeOwned<Oscilloscope> (CRect (0., 0., 4000., 100.));
	EXPECT_EQ (scope->getCapacity (), Oscilloscope::kMaxPoints);
	for (int i = 0; i < Oscilloscope::kMaxPoints + 10; ++i)
		scope->addValues (0.f, static_cast<float> (i));
	EXPECT_EQ (scope->getPointCount (), Oscilloscope::kMaxPoints);
	EXPECT_EQ (scope->getMaxPoint (Oscilloscope::kMaxPoints - 1), static_cast<float> (Oscilloscope::kMaxPoints + 9));
}

TEST (OscilloscopeTimer, RedrawsEveryTwentyMilliseconds)
{
	// Time in the stepped loop moves only through advance(), so the timer's firing can be checked
	// to the millisecond.
	auto runLoop = std::make_shared<Testing::SteppedFrameLoop> ();
	{
		FrameHarness frame (CRect (0., 0., 336., 200.));
		frame->getRunLoop ()->install (runLoop);
		auto* scope = frame.add (new Oscilloscope (CRect (0., 50., 336., 165.)));
		ASSERT_NE (scope->getTimer (), nullptr);
		EXPECT_TRUE (scope->getTimer ()->isRunning ());
		EXPECT_EQ (scope->getTimer ()->getFireTime (), 20u);
		// Clears the invalidation from adding the view, so only timer redraws are seen afterwards.
		frame->takeDirtyRect ();

		runLoop->advance (19);
		EXPECT_TRUE (frame->takeDirtyRect ().isEmpty ());
		runLoop->advance (1);
		// The first firing, at 20 ms, invalidates exactly the scope's rect.
		EXPECT_EQ (frame->takeDirtyRect (), CRect (0., 50., 336., 165.));
		runLoop->advance (20);
		EXPECT_FALSE (frame->takeDirtyRect ().isEmpty ());

		// Only its own timer's message redraws it.
		EXPECT_EQ (scope->notify (scope, CVSTGUITimer::kMsgTimer), kMessageUnknown);
		EXPECT_TRUE (frame->takeDirtyRect ().isEmpty ());
	}
	EXPECT_EQ (runLoop->timerCount (), 0u) << "the timer stops with the view";
}

// Renders a scope whose grid and lines are invisible, so that only the trace shows.
Testing::Image renderTraceOnly (Oscilloscope& scope)
{
	auto clear = makeOwned<CBitmap> (scope.getWidth (), scope.getHeight ());
	scope.setBackground (clear);
	// A fully transparent line colour hides the grid lines.
	scope.setLineColour (CColor (0, 0, 0, 0));
	return Testing::renderView (scope);
}

// With trace alpha 254, a lone point is drawn as the oldest at alpha 155. With 336 points the
// alpha climbs to 254 at x 335, and the middle value fits a straight ramp: 155 + 99 × 168 / 335 ≈
// 205.
TEST (OscilloscopeDrawing, TraceFadesFromOldToNew)
{
	auto scope = makeOwned<Oscilloscope> (kScopeRect);
	scope->setTraceColour (CColor (0, 170, 255, 254));
	scope->addValues (-0.5f, 0.5f);
	auto image = renderTraceOnly (*scope);
	EXPECT_EQ (image.pixel (0, 57).alpha, 155) << "a single point is the oldest";
	EXPECT_EQ (image.pixel (0, 57).blue, 255);
	EXPECT_EQ (image.pixel (1, 57).alpha, 0);

	for (int i = 1; i < 336; ++i)
		scope->addValues (-0.5f, 0.5f);
	image = renderTraceOnly (*scope);
	EXPECT_EQ (image.pixel (0, 57).alpha, 155);
	EXPECT_EQ (image.pixel (168, 57).alpha, 205);
	EXPECT_EQ (image.pixel (335, 57).alpha, 254);
}

TEST (OscilloscopeDrawing, TraceSpansMinToMax)
{
	auto scope = makeOwned<Oscilloscope> (kScopeRect);
	scope->addValues (-0.25f, 0.5f);
	const auto image = renderTraceOnly (*scope);
	// Middle row 57, scale 57.5: max 0.5 reaches 28 pixels up, min -0.25 reaches 14 down.
	EXPECT_EQ (image.pixel (0, 57 - 28).alpha, 155);
	// Row 27 lies beyond the 28-pixel reach of max 0.5, and row 73 lies beyond the 14-pixel reach
	// of min −0.25.
	EXPECT_EQ (image.pixel (0, 57 - 30).alpha, 0);
	EXPECT_EQ (image.pixel (0, 57 + 13).alpha, 155);
	EXPECT_EQ (image.pixel (0, 57 + 16).alpha, 0);
}

// With transparent lines, the pixel at (7, 64) has a fixed colour. The top and bottom rows are
// bluer-dark, and column 14 carries a grid line. A sine-shaped trace is then saved at zoom 1 and
// zoom 2 for people to look at.
TEST (OscilloscopeDrawing, ScreenGridAndShading)
{
	auto scope = makeOwned<Oscilloscope> (kScopeRect);
	scope->setTraceColour (CColor (0, 170, 255, 254));
	scope->setLineColour (CColor (255, 255, 255, 0));
	const auto image = Testing::renderView (*scope);
	const CColor middle = image.pixel (7, 64); // between grid lines, outside the shaded bands
	EXPECT_EQ (middle, CColor (138, 209, 247, 255));
	EXPECT_LT (image.pixel (7, 0).blue, middle.blue) << "shaded at the top";
	EXPECT_LT (image.pixel (7, 114).blue, middle.blue) << "shaded at the bottom";
	EXPECT_GT (image.pixel (14, 64).red, middle.red) << "vertical grid line every 14 pixels";

	for (int i = 0; i < 336; ++i)
		scope->addValues (-0.6f * std::fabs (std::sin (i * 0.05f)), 0.8f * std::fabs (std::sin (i * 0.05f)));
	EXPECT_TRUE (Testing::renderView (*scope).savePNG (snapshotPath ("oscilloscope")));
	EXPECT_TRUE (Testing::renderView (*scope, 2.).savePNG (snapshotPath ("oscilloscope_200")));
}

} // namespace

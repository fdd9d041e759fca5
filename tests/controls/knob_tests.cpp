/*
 * Exercises the filmstrip Knob: how its value picks a frame and how it draws, vertical dragging
 * with fine mode and pinning at the ends, zoom, reset by double-click or the control modifier,
 * wheel steps, filtering in setValue, range handling, copies and snapshots. The KnobTest fixture
 * puts a knob of range 100 into an open FrameHarness with a ListenerLog. Each test sends mouse or
 * wheel events through the frame with the Testing helpers, then checks position, value, listener
 * reports, and that every gesture that began also ended. Position runs from 0 to the range, and
 * value is position / range.
 */
#include "ui/controls/knob.h"

#include "controlharness.h"

#include <gtest/gtest.h>

using namespace bw3;
using namespace VSTGUI;
using namespace ControlTests;

namespace {

constexpr int32_t kKnobTag = 7;
const CRect kKnobRect (20., 200., 84., 264.);
// The centre of kKnobRect: ((20 + 84) / 2, (200 + 264) / 2).
const CPoint kKnobCentre (52., 232.);

// A knob of range 100 with a 128-pixel travel and its reset at 0.5, in an open frame.
class KnobTest : public ::testing::Test
{
protected:
	// Accelerator 128 spreads the range over 128 pixels, so one pixel of drag is 100 / 128 =
	// 0.78125 positions, as the drag tests assume.
	KnobTest ()
	: frame (CRect (0., 0., 120., 480.))
	{
		knob = frame.add (new Knob (kKnobRect, &listener, kKnobTag, nullptr));
		// A strip of 100 frames, each 64 pixels, matching the 64-pixel view; the draw test relies
		// on each frame's known colour.
		knob->setKnobPix (makeNumberedFilmstrip (64, 100));
		knob->setRange (100);
		knob->setAccelerator (128);
		knob->setDefaultNormalizedValue (0.5f);
	}

	// Called after each interaction: the frame's host must have ended every gesture it began, and
	// the listener's begins and ends must match.
	void expectGesturesClosed () const
	{
		EXPECT_TRUE (frame.gestures.allClosed ());
		EXPECT_EQ (listener.begins, listener.ends);
	}

	ListenerLog listener;
	FrameHarness frame;
	Knob* knob {nullptr};
};

// Each value maps to a frame index: 0.37 gives 37 and 0.999 gives 99. Value 1 also gives 99, the
// last of the 100 frames, instead of 100, which would lie past the strip.
TEST_F (KnobTest, FilmstripFramesFollowThePosition)
{
	EXPECT_EQ (knob->getFrameCount (), 100);
	EXPECT_EQ (knob->getFrameSize (), 64);
	struct Case
	{
		float value;
		int32_t frame;
	};
	for (const auto& c : {Case {0.f, 0}, Case {0.37f, 37}, Case {0.999f, 99}, Case {1.f, 99}})
	{
		knob->setValue (c.value);
		EXPECT_EQ (knob->getFrameIndex (), c.frame) << c.value;
	}
}

// The four corners and the centre must all show frame 37's colour, so exactly one frame covers the
// whole view; x 19 lies just outside it.
TEST_F (KnobTest, DrawsExactlyOneFrameOfTheStrip)
{
	knob->setValue (0.37f);
	const auto image = frame.render ();
	for (const CPoint corner : {CPoint (20, 200), CPoint (83, 200), CPoint (20, 263), CPoint (83, 263), kKnobCentre})
	{
		const CColor pixel = image.pixel (static_cast<int> (corner.x), static_cast<int> (corner.y));
		EXPECT_EQ (pixel, CColor (37, 218, 0, 255)) << corner.x << "," << corner.y;
	}
	EXPECT_EQ (image.pixel (19, 232), kBlackCColor) << "nothing drawn outside the view";
}

// Each case starts at 0 and drags up by pixelsUp in 16 moves. Full travel gives 100 and half gives
// 50; Shift alone cuts the rate by 8, so 128 pixels give 12.5. A downward drag pins at 0, and the
// right button leaves the knob where it was.
TEST_F (KnobTest, VerticalDragSweepsTheRange)
{
	struct Case
	{
		const char* name;
		int32_t buttons;
		double pixelsUp;
		double position;
	};
	const Case cases[] = {
	    {"plain drag of the full travel", kLButton, 128., 100.},
	    {"half the travel", kLButton, 64., 50.},
	    {"Shift alone is fine", kLButton | kShift, 128., 12.5},
	    {"Shift with Alt is not fine", kLButton | kShift | kAlt, 128., 100.},
	    {"downward drag pins at 0", kLButton, -40., 0.},
	    {"right button does not drag", kRButton, 128., 0.},
	};
	for (const auto& c : cases)
	{
		knob->setValue (0.f);
		// Screen y grows downward, so subtracting pixelsUp drags upward.
		Testing::drag (*frame, kKnobCentre, kKnobCentre + CPoint (0., -c.pixelsUp), c.buttons, 16);
		EXPECT_DOUBLE_EQ (knob->getPosition (), c.position) << c.name;
		EXPECT_FLOAT_EQ (knob->getValue (), static_cast<float> (c.position / 100.)) << c.name;
		expectGesturesClosed ();
	}
}

TEST_F (KnobTest, PinnedDragTurnsBackAtOnce)
{
	Testing::mouseDown (*frame, kKnobCentre);
	Testing::mouseMove (*frame, kKnobCentre + CPoint (0., 50.), kLButton);
	EXPECT_EQ (knob->getPosition (), 0.);
	Testing::mouseMove (*frame, kKnobCentre + CPoint (0., 40.), kLButton);
	EXPECT_DOUBLE_EQ (knob->getPosition (), 10. * 0.78125);
	Testing::mouseMove (*frame, kKnobCentre + CPoint (0., -200.), kLButton);
	EXPECT_EQ (knob->getPosition (), 100.);
	Testing::mouseMove (*frame, kKnobCentre + CPoint (0., -199.), kLButton);
	EXPECT_DOUBLE_EQ (knob->getPosition (), 100. - 0.78125);
	Testing::mouseUp (*frame, kKnobCentre);
	expectGesturesClosed ();
	// The whole drag, with its pins, is a single gesture.
	EXPECT_EQ (frame.gestures.begins, 1);
}

// At zoom 2 the points are in window pixels, so 128 of them are 64 frame pixels, which is half the
// 128-pixel travel.
TEST_F (KnobTest, ZoomedWindowDragsInFramePixels)
{
	frame->setZoom (2.);
	const CPoint centre (kKnobCentre.x * 2., kKnobCentre.y * 2.);
	Testing::drag (*frame, centre, centre + CPoint (0., -128.), kLButton, 32);
	EXPECT_DOUBLE_EQ (knob->getPosition (), 50.) << "128 window pixels are 64 frame pixels";
	expectGesturesClosed ();
}

// A reset sets the default 0.5, which is position 50; a click that is not a reset leaves the knob
// at 20. A double-click with either button resets, as does the control modifier alone with the
// left button; Shift, the kApple bit or the right button stop the control-click reset.
TEST_F (KnobTest, ResetGestures)
{
	struct Case
	{
		const char* name;
		int32_t buttons;
		bool resets;
	};
	const Case cases[] = {
	    {"double-click", kLButton | kDoubleClick, true},
	    {"right double-click", kRButton | kDoubleClick, true},
	    {"control modifier alone", kLButton | kControl, true},
	    {"control with Shift", kLButton | kControl | kShift, false},
	    {"macOS Control key", kLButton | kApple, false},
	    {"control modifier with the right button", kRButton | kControl, false},
	    {"plain click", kLButton, false},
	};
	for (const auto& c : cases)
	{
		knob->setValue (0.2f);
		Testing::click (*frame, kKnobCentre, c.buttons);
		EXPECT_EQ (knob->getPosition (), c.resets ? 50. : 20.) << c.name;
		expectGesturesClosed ();
	}
}

// The first double-click moves 0 to 50 and reports 0.5.
TEST_F (KnobTest, ResetReportsOnlyANewValue)
{
	Testing::click (*frame, kKnobCentre, kLButton | kDoubleClick);
	ASSERT_EQ (listener.reports.size (), 1u);
	EXPECT_EQ (listener.reports[0].tag, kKnobTag);
	EXPECT_EQ (listener.reports[0].value, 0.5f);

	Testing::click (*frame, kKnobCentre, kLButton | kDoubleClick);
	EXPECT_EQ (listener.reports.size (), 1u) << "already at the reset value";

	// The host moved the parameter away: the reset must reach it, or the knob would lie.
	knob->setValue (0.2f);
	Testing::click (*frame, kKnobCentre, kLButton | kControl);
	ASSERT_EQ (listener.reports.size (), 2u);
	EXPECT_EQ (listener.reports[1].value, 0.5f);
	expectGesturesClosed ();
	// Three clicks give three gestures, including the second click, which reported nothing.
	EXPECT_EQ (frame.gestures.begins, 3);
}

// Ten pixels up gives 7.8125, a value of 0.078125. The sideways move and the second move below the
// pin produce no report, so only two reports arrive, all inside one gesture.
TEST_F (KnobTest, DragReportsEachNewValueOnce)
{
	Testing::mouseDown (*frame, kKnobCentre);
	Testing::mouseMove (*frame, kKnobCentre + CPoint (0., -10.), kLButton);
	Testing::mouseMove (*frame, kKnobCentre + CPoint (5., -10.), kLButton); // sideways: no change
	Testing::mouseMove (*frame, kKnobCentre + CPoint (0., 40.), kLButton);  // pinned at 0
	Testing::mouseMove (*frame, kKnobCentre + CPoint (0., 60.), kLButton);  // still 0
	Testing::mouseUp (*frame, kKnobCentre);
	ASSERT_EQ (listener.reports.size (), 2u);
	EXPECT_FLOAT_EQ (listener.reports[0].value, 0.078125f);
	EXPECT_EQ (listener.reports[1].value, 0.f);
	EXPECT_EQ (listener.begins, 1);
	EXPECT_EQ (listener.ends, 1);
	EXPECT_EQ (frame.gestures.openPerTag.count (kKnobTag), 1u);
	expectGesturesClosed ();
}

// Each event moves one position, whatever its size: 0.2 and 3 each add one, 0 moves nothing, and
// −0.01 takes one away. The X-axis event at 100 stays pinned, so only three reports arrive.
TEST_F (KnobTest, WheelMovesOneStepPerEvent)
{
	struct Case
	{
		float distance;
		double position;
	};
	knob->setValue (0.5f);
	for (const auto& c : {Case {0.2f, 51.}, Case {3.f, 52.}, Case {0.f, 52.}, Case {-0.01f, 51.}})
	{
		EXPECT_TRUE (Testing::wheel (*frame, kKnobCentre, c.distance));
		EXPECT_EQ (knob->getPosition (), c.position) << c.distance;
	}
	knob->setValue (1.f);
	Testing::wheel (*frame, kKnobCentre, 1.f, kMouseWheelAxisX);
	EXPECT_EQ (knob->getPosition (), 100.) << "pinned";
	EXPECT_EQ (listener.reports.size (), 3u) << "51, 52, 51; nothing at the limit already shown";
	EXPECT_EQ (frame.gestures.begins, 0) << "the wheel opens no gesture";
}

TEST_F (KnobTest, SetValueIgnoresOutOfRangeAndRepeats)
{
	knob->setValue (0.4f);
	// Clears the invalidation from setting 0.4, so that each check below sees only the
	// invalidation of its own call.
	frame->takeDirtyRect ();
	for (const float ignored : {1.5f, -0.1f, 0.4f})
	{
		knob->setValue (ignored);
		EXPECT_EQ (knob->getPosition (), 40.) << ignored;
		EXPECT_TRUE (frame->takeDirtyRect ().isEmpty ()) << ignored;
	}
	knob->setValue (0.6f);
	EXPECT_FALSE (frame->takeDirtyRect ().isEmpty ());
	EXPECT_TRUE (listener.reports.empty ()) << "showing a value never reports it";
}

// A range of 100 with reset 0.5 gives default position 50. Ranges of −3 and 0 are refused, keeping
// 100 steps. A range of 60 keeps the default at 50, while a range of 10 sets it to 0.
TEST_F (KnobTest, RangeAndResetPosition)
{
	EXPECT_EQ (knob->getDefaultPosition (), 50);
	knob->setRange (-3);
	EXPECT_EQ (knob->getRangeSteps (), 100);
	knob->setRange (0);
	EXPECT_EQ (knob->getRangeSteps (), 100) << "a range of 0 would divide by zero";
	knob->setRange (60);
	EXPECT_EQ (knob->getDefaultPosition (), 50);
	knob->setRange (10);
	EXPECT_EQ (knob->getDefaultPosition (), 0);
}

// Bitmaps that are square or wider than tall, here 40×40 and 80×40, count as a single frame, so
// even value 1 shows frame 0.
TEST (KnobGeometry, BitmapsThatAreNotVerticalStripsShowAsOneFrame)
{
	for (const CPoint size : {CPoint (40., 40.), CPoint (80., 40.)})
	{
		auto bitmap = makeOwned<CBitmap> (size.x, size.y);
		auto knob = makeOwned<Knob> (CRect (0., 0., 40., 40.), nullptr, 0, bitmap);
		knob->setValue (1.f);
		EXPECT_EQ (knob->getFrameCount (), 1);
		EXPECT_EQ (knob->getFrameIndex (), 0);
	}
}

TEST (KnobCopy, ACopyShowsTheSameFilmstrip)
{
	auto knob = makeOwned<Knob> (CRect (0., 0., 10., 10.), nullptr, 0, makeNumberedFilmstrip (10, 10));
	auto copy = owned (static_cast<Knob*> (knob->newCopy ()));
	EXPECT_EQ (copy->getFrameCount (), 10);
}

// Four 54-pixel knobs at 64-pixel spacing show 0, 0.25, 0.5 and 1. They are saved at zoom 1 and
// zoom 2 for people to look at.
TEST (KnobSnapshot, RedKnobAtFourPositions)
{
	FrameHarness frame (CRect (0., 0., 4 * 64., 64.));
	const auto bitmap = loadArtwork ("knob_red");
	const float values[] = {0.f, 0.25f, 0.5f, 1.f};
	for (int i = 0; i < 4; ++i)
	{
		auto* knob = frame.add (new Knob (CRect (i * 64. + 5., 5., i * 64. + 59., 59.), nullptr, i, nullptr));
		knob->setKnobPix (bitmap);
		knob->setValue (values[i]);
	}
	frame->setBackgroundColor (CColor (60, 60, 60, 255));
	EXPECT_TRUE (frame.render ().savePNG (snapshotPath ("knob_red_positions")));
	frame->setZoom (2.);
	EXPECT_TRUE (frame.render ().savePNG (snapshotPath ("knob_red_positions_200")));
}

} // namespace

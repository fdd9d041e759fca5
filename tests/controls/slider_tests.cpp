/*
 * Tests the sequencer's row of steps, a SliderContainer holding sixteen Slider views tagged 39 to
 * 54, by sending simulated mouse and wheel events to a FrameHarness through the Testing helpers.
 * The fixture builds a fresh row for each test, and every slider reports to one ListenerLog that
 * records value reports and edit begins and ends. Alongside it, frame.gestures counts the gestures
 * per tag as the frame sees them. Events go to the frame, so a drag reaches every slider it
 * crosses. Most tests end with expectGesturesClosed, and the drawing tests read pixels back from
 * frame.render ().
 */
#include "ui/controls/slider.h"
#include "ui/controls/slidercontainer.h"

#include "controlharness.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bw3;
using namespace VSTGUI;
using namespace ControlTests;

namespace {

// Steps 0 to 15 carry tags 39 to 54.
constexpr int32_t kFirstStepTag = 39;
constexpr double kRowTop = 20.;
constexpr double kStepWidth = 21.;
// Sixteen steps of 21 pixels fill the 336-pixel width, and the row spans window y 20 to 100.
constexpr double kStepHeight = 80.;

// Window point inside step `step` at `fromTop` pixels below the top of the row.
CPoint inStep (int step, double fromTop) { return {step * kStepWidth + 10., kRowTop + fromTop}; }

// Pixel row of a step whose value under the pointer is v (v = 1 - y / 79).
double rowFor (double v) { return (1. - v) * (kStepHeight - 1.); }

// The sequencer's row of sixteen steps, 20 pixels down in an open frame.
class SliderRowTest : public ::testing::Test
{
protected:
	// The frame extends 40 pixels below the row, so a move to y 130 leaves it.
	SliderRowTest ()
	: frame (CRect (0., 0., 336., 140.))
	{
		// Slider rectangles are relative to the container, so step i spans window x 21 i to 21 (i
		// + 1).
		row = frame.add (new SliderContainer (CRect (0., kRowTop, 336., kRowTop + kStepHeight)));
		row->setBackgroundColor (kWhiteCColor);
		for (int i = 0; i < 16; ++i)
		{
			auto* slider = new Slider (CRect (i * kStepWidth, 0., (i + 1) * kStepWidth, kStepHeight), &listener,
			                           kFirstStepTag + i);
			row->addView (slider);
		}
	}

	// getSlider goes by child order, which is the tag order the constructor adds them in.
	Slider& step (int i) const { return *row->getSlider (static_cast<uint32_t> (i)); }
	// setValue sends no report. ShiftCommandClickResetsAllSixteen counts exactly 16 reports after
	// calling this.
	void setAll (float value) const
	{
		for (int i = 0; i < 16; ++i)
			step (i).setValue (value);
	}
	// Three sides of one rule: after release, no host gesture is open, each begin has its end, and
	// no step is still editing.
	void expectGesturesClosed () const
	{
		EXPECT_TRUE (frame.gestures.allClosed ());
		EXPECT_EQ (listener.begins, listener.ends);
		for (int i = 0; i < 16; ++i)
			EXPECT_FALSE (step (i).isEditing ()) << i;
	}

	// Declared before frame, so the listener outlives the sliders that point to it.
	ListenerLog listener;
	FrameHarness frame;
	SliderContainer* row {nullptr};
};

TEST_F (SliderRowTest, PressSetsTheHeightUnderThePointer)
{
	struct Case
	{
		double fromTop;
		float value;
	};
	// From v = 1 - y / 79: y 0 gives 1, y 79 gives 0, y 39.5 gives 0.5, and y 20 gives about
	// 0.747.
	const Case cases[] = {{0., 1.f}, {79., 0.f}, {39.5, 0.5f}, {20., static_cast<float> (1. - 20. / 79.)}};
	for (const auto& c : cases)
	{
		// Cleared each time, so every click must give exactly one report of its own.
		listener.reports.clear ();
		Testing::click (*frame, inStep (3, c.fromTop));
		EXPECT_FLOAT_EQ (step (3).getValue (), c.value) << c.fromTop;
		ASSERT_EQ (listener.reports.size (), 1u);
		EXPECT_EQ (listener.reports[0].tag, kFirstStepTag + 3);
		expectGesturesClosed ();
	}
}

TEST_F (SliderRowTest, DragPaintsEveryStepItCrosses)
{
	Testing::drag (*frame, inStep (0, 40.), inStep (15, 40.), kLButton, 64);
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ (step (i).getValue (), static_cast<float> (1. - 40. / 79.)) << i;
	expectGesturesClosed ();
	// Each painted step edits inside a gesture of its own; the editor joins them into one of the id
	// that all steps edit.
	EXPECT_EQ (frame.gestures.begins, 16);
}

TEST_F (SliderRowTest, ZoomedWindowPaintsTheSameSteps)
{
	frame->setZoom (2.);
	const CPoint from = inStep (2, 0.);
	const CPoint to = inStep (9, 0.);
	// At zoom 2 the frame takes device coordinates, so the points are doubled to reach steps 2 and
	// 9 at the top of the row. Untouched steps keep their initial 0.
	Testing::drag (*frame, CPoint (from.x * 2., from.y * 2.), CPoint (to.x * 2., to.y * 2.), kLButton, 40);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ (step (i).getValue (), (i >= 2 && i <= 9) ? 1.f : 0.f) << i;

	// The 1-pixel cap becomes two window pixels.
	const auto image = frame.render ();
	// x = 230 lies inside step 5, whose device columns are 210 to 251. Row 40 is the row's first
	// device row.
	const int x = 2 * 21 * 5 + 20;
	const int top = static_cast<int> (2 * kRowTop);
	EXPECT_EQ (image.pixel (x, top), step (5).getCapColor ());
	EXPECT_EQ (image.pixel (x, top + 1), step (5).getCapColor ());
	EXPECT_NE (image.pixel (x, top + 2), step (5).getCapColor ());
	expectGesturesClosed ();
}

TEST_F (SliderRowTest, LeavingTheRowStopsPaintingUntilTheNextPress)
{
	// The press at the top of step 0 sets it to 1, and moving into step 1 paints that too.
	Testing::mouseDown (*frame, inStep (0, 0.));
	Testing::mouseMove (*frame, inStep (1, 0.), kLButton);
	EXPECT_TRUE (row->isMouseDown ());
	Testing::mouseMove (*frame, CPoint (50., 130.), kLButton); // below the row
	// Going below the row ends the painting, so step 5, entered afterwards with the button still
	// down, keeps 0.
	EXPECT_FALSE (row->isMouseDown ());
	Testing::mouseMove (*frame, inStep (5, 0.), kLButton);
	Testing::mouseUp (*frame, inStep (5, 0.));
	EXPECT_EQ (step (1).getValue (), 1.f);
	EXPECT_EQ (step (5).getValue (), 0.f);
	expectGesturesClosed ();

	// A fresh press paints again.
	Testing::drag (*frame, inStep (4, 0.), inStep (5, 0.));
	EXPECT_EQ (step (5).getValue (), 1.f);
	expectGesturesClosed ();
}

TEST_F (SliderRowTest, ShiftDragOffsetsAllStepsAndRecoversAtTheLimits)
{
	setAll (0.5f);
	step (1).setValue (0.9f);
	step (2).setValue (0.1f);
	const int32_t shift = kLButton | kShift;

	// rowFor (0.5) = 39.5. A shift press only records where the drag starts.
	Testing::mouseDown (*frame, inStep (0, rowFor (0.5)), shift);
	EXPECT_EQ (step (0).getValue (), 0.5f) << "the press alone changes nothing";
	// +0.2 is added to every step's value at the press. Step 1 would reach 1.1 and is held at 1;
	// step 2 goes from 0.1 to 0.3.
	Testing::mouseMove (*frame, inStep (0, rowFor (0.7)), shift);
	EXPECT_NEAR (step (0).getValue (), 0.7f, 1e-6);
	EXPECT_EQ (step (1).getValue (), 1.f) << "pinned at the top";
	EXPECT_NEAR (step (2).getValue (), 0.3f, 1e-6);
	EXPECT_NEAR (step (15).getValue (), 0.7f, 1e-6);

	// The offset, now -0.2, still applies to the values at the press, so step 1 drops from 0.9 to
	// 0.7 rather than from its pinned 1. Step 2 would be -0.1 and is held at 0.
	Testing::mouseMove (*frame, inStep (0, rowFor (0.3)), shift);
	EXPECT_NEAR (step (1).getValue (), 0.7f, 1e-6) << "got its distance back";
	EXPECT_EQ (step (2).getValue (), 0.f) << "pinned at the bottom";

	// At offset 0 every step is back at its value from the press.
	Testing::mouseMove (*frame, inStep (0, rowFor (0.5)), shift);
	Testing::mouseUp (*frame, inStep (0, rowFor (0.5)), shift);
	EXPECT_NEAR (step (1).getValue (), 0.9f, 1e-6);
	EXPECT_NEAR (step (2).getValue (), 0.1f, 1e-6);
	EXPECT_NEAR (step (9).getValue (), 0.5f, 1e-6);
	expectGesturesClosed ();
}

TEST_F (SliderRowTest, ShiftCommandClickResetsAllSixteen)
{
	setAll (0.2f);
	// Every step goes to 0.5 and is reported once, in tag order.
	Testing::click (*frame, inStep (6, 10.), kLButton | kShift | kControl);
	ASSERT_EQ (listener.reports.size (), 16u);
	for (int i = 0; i < 16; ++i)
	{
		EXPECT_EQ (step (i).getValue (), 0.5f) << i;
		EXPECT_EQ (listener.reports[static_cast<size_t> (i)].tag, kFirstStepTag + i);
	}
	expectGesturesClosed ();
}

TEST_F (SliderRowTest, ClickGestures)
{
	struct Case
	{
		const char* name;
		int32_t buttons;
		float before;
		float after;
	};
	// Each case clicks step 8 at 70 pixels down, where a plain press would give about 0.11, so
	// each result shows which gesture won.
	const Case cases[] = {
	    {"Command-click resets one step", kLButton | kControl, 0.2f, 0.5f},
	    {"right-click clears", kRButton, 0.7f, 0.f},
	    {"double-click fills", kLButton | kDoubleClick, 0.3f, 1.f},
	    {"right double-click fills", kRButton | kDoubleClick, 0.3f, 1.f},
	    {"middle button does nothing", kMButton, 0.3f, 0.3f},
	};
	for (const auto& c : cases)
	{
		setAll (c.before);
		listener.reports.clear ();
		Testing::click (*frame, inStep (8, 70.), c.buttons);
		EXPECT_EQ (step (8).getValue (), c.after) << c.name;
		// Step 7 is untouched: a click changes one step only.
		EXPECT_EQ (step (7).getValue (), c.before) << c.name;
		// Only the final value is reported.
		if (c.after != c.before)
		{
			ASSERT_EQ (listener.reports.size (), 1u) << c.name;
			EXPECT_EQ (listener.reports[0].value, c.after) << c.name;
		}
		else
		{
			EXPECT_TRUE (listener.reports.empty ()) << c.name;
		}
		expectGesturesClosed ();
	}
}

TEST_F (SliderRowTest, RightDragClearsEveryStepCrossed)
{
	setAll (0.6f);
	// The drag crosses steps 2 to 6. Each goes to 0 and is reported once, which makes five
	// reports.
	Testing::drag (*frame, inStep (2, 30.), inStep (6, 10.), kRButton, 40);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ (step (i).getValue (), (i >= 2 && i <= 6) ? 0.f : 0.6f) << i;
	for (const auto& change : listener.reports)
		EXPECT_EQ (change.value, 0.f) << "no passing value reaches the listener";
	EXPECT_EQ (listener.reports.size (), 5u);
	expectGesturesClosed ();
}

TEST_F (SliderRowTest, CommandDragPaintsTheDefault)
{
	setAll (0.f);
	// Each step from 0 to 3 gets the default 0.5 instead of the value under the pointer; step 4 is
	// never reached.
	Testing::drag (*frame, inStep (0, 5.), inStep (3, 5.), kLButton | kControl, 12);
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ (step (i).getValue (), 0.5f) << i;
	EXPECT_EQ (step (4).getValue (), 0.f);
	expectGesturesClosed ();
}

TEST_F (SliderRowTest, WheelMovesOnePixelOfValuePerEvent)
{
	step (4).setValue (0.5f);
	// Any delta moves the value by one pixel of 1 / 80, whatever its size: +0.1 raises it once,
	// and each -5 lowers it once.
	EXPECT_TRUE (Testing::wheel (*frame, inStep (4, 10.), 0.1f));
	EXPECT_FLOAT_EQ (step (4).getValue (), 0.5f + 1.f / 80.f);
	EXPECT_TRUE (Testing::wheel (*frame, inStep (4, 10.), -5.f));
	EXPECT_TRUE (Testing::wheel (*frame, inStep (4, 10.), -5.f));
	EXPECT_FLOAT_EQ (step (4).getValue (), 0.5f - 1.f / 80.f);
	step (4).setValue (1.f);
	// A horizontal wheel event leaves the value as it is, so there are 3 reports in all.
	Testing::wheel (*frame, inStep (4, 10.), 1.f, kMouseWheelAxisX);
	EXPECT_EQ (step (4).getValue (), 1.f);
	EXPECT_EQ (listener.reports.size (), 3u);
	EXPECT_EQ (frame.gestures.begins, 3) << "one gesture per notch that changed the value";
	expectGesturesClosed ();
}

TEST_F (SliderRowTest, LoopColours)
{
	// 2 / 3 gives the blue loop colours. A value of 1.4 leaves the previous colours in place, and
	// 0 gives the red ones.
	row->setCurrentLoopColor (2.f / 3.f);
	for (int i = 0; i < 16; ++i)
	{
		EXPECT_EQ (step (i).getBarColor (), CColor (0, 174, 239, 255));
		EXPECT_EQ (step (i).getBackColor (), CColor (0, 174, 239, 128));
		EXPECT_EQ (step (i).getCapColor (), CColor (30, 204, 255, 255));
		EXPECT_EQ (step (i).getCurrentCapColor (), CColor (255, 81, 16, 255));
	}
	row->setCurrentLoopColor (1.f / 3.f);
	EXPECT_EQ (step (0).getBarColor (), CColor (247, 128, 29, 255));
	row->setCurrentLoopColor (1.4f); // no fifth loop
	EXPECT_EQ (step (0).getBarColor (), CColor (247, 128, 29, 255));
	row->setCurrentLoopColor (0.f);
	EXPECT_EQ (step (0).getCapColor (), CColor (230, 30, 30, 255));

	// Greying out sets the container's alpha to 0.375, and ungreying sets it back to 1.
	row->setGrayOut (true);
	EXPECT_EQ (row->getAlphaValue (), 0.375f);
	row->setGrayOut (false);
	EXPECT_EQ (row->getAlphaValue (), 1.f);
}

TEST_F (SliderRowTest, EmptyStepShowsAOnePixelBar)
{
	setAll (0.5f);
	step (0).setValue (0.f);
	step (1).isCurrentStep = true;
	const auto image = frame.render ();
	// Row 99 is the last pixel row of the row.
	const int bottom = static_cast<int> (kRowTop + kStepHeight) - 1;

	EXPECT_EQ (image.pixel (10, bottom), step (0).getCapColor ()) << "cap over the 1-pixel bar";
	EXPECT_NE (image.pixel (10, bottom - 1), step (0).getCapColor ());
	EXPECT_EQ (image.pixel (10, bottom - 1), image.pixel (10, static_cast<int> (kRowTop) + 5)) << "background";

	// Row 60, half way down, is the cap row for value 0.5. x 31 lies in step 1 and x 52 in step 2.
	const int capRow = static_cast<int> (kRowTop + kStepHeight / 2.);
	EXPECT_EQ (image.pixel (31, capRow), step (1).getCurrentCapColor ());
	EXPECT_EQ (image.pixel (52, capRow), step (2).getCapColor ());
	EXPECT_EQ (image.pixel (31, capRow + 5), CColor (0, 0, 255, 255)) << "current step: opaque bar";
	EXPECT_NE (image.pixel (52, capRow + 5), CColor (0, 0, 255, 255)) << "other steps: translucent bar";
	// x 42, the first column of step 2, differs from its bar colour at x 52.
	EXPECT_NE (image.pixel (42, capRow + 5), image.pixel (52, capRow + 5)) << "the bar leaves a 1-pixel gutter";
}

TEST (SliderSnapshot, RowInEachLoopColourAndGreyedOut)
{
	// Four rows 90 pixels apart, each 80 high, one per loop colour.
	FrameHarness frame (CRect (0., 0., 336., 4 * 90.));
	for (int loop = 0; loop < 4; ++loop)
	{
		auto* row = frame.add (new SliderContainer (CRect (0., loop * 90., 336., loop * 90. + 80.)));
		row->setBackgroundColor (kWhiteCColor);
		for (int i = 0; i < 16; ++i)
		{
			auto* slider = new Slider (CRect (i * 21., 0., i * 21. + 21., 80.), nullptr, i);
			// (5 i + 3 loop) mod 16 over 15 spreads the values from 0 to 1: i = 1 in loop 0 gives
			// 5 / 15.
			slider->setValue (static_cast<float> ((i * 5 + loop * 3) % 16) / 15.f);
			// The current step moves one to the right on each row.
			slider->isCurrentStep = i == 4 + loop;
			row->addView (slider);
		}
		row->setCurrentLoopColor (static_cast<float> (loop) / 3.f);
		row->setGrayOut (loop == 3);
	}
	// Snapshots at zoom 1 and 2 for a person to look at.
	EXPECT_TRUE (frame.render ().savePNG (snapshotPath ("slider_rows")));
	frame->setZoom (2.);
	EXPECT_TRUE (frame.render ().savePNG (snapshotPath ("slider_rows_200")));
}

} // namespace

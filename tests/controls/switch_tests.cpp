/*
 * Tests Switch, a control that picks the position matching the slice of its width or height under
 * the pointer. The fixture places a two-position switch 40 x 20 with tag 58 and a ListenerLog, and
 * reported () flattens the values that listener received. Tests drive clicks and drags through
 * FrameHarness and check the position, the reports and the host gestures. The cases show that a
 * report goes out only when the position differs from the last one the mouse reported. setValue
 * shows a position without reporting it.
 */
#include "ui/controls/switch.h"

#include "controlharness.h"

#include <gtest/gtest.h>

using namespace bw3;
using namespace VSTGUI;
using namespace ControlTests;

namespace {

constexpr int32_t kSwitchTag = 58;

// A two-position switch 40 pixels wide at x 10 … 50 of an open frame.
class SwitchTest : public ::testing::Test
{
protected:
	SwitchTest ()
	: frame (CRect (0., 0., 100., 60.))
	{
		// The tag and listener are set after construction, so the constructor's listener and tag
		// are left null and 0.
		control = frame.add (new Switch (CRect (10., 20., 50., 40.), nullptr, 0));
		control->setTag (kSwitchTag);
		control->setListener (&listener);
	}

	std::vector<float> reported () const
	{
		std::vector<float> values;
		for (const auto& change : listener.reports)
			values.push_back (change.value);
		return values;
	}

	ListenerLog listener;
	FrameHarness frame;
	Switch* control {nullptr};
};

TEST_F (SwitchTest, ClickSelectsTheSliceUnderThePointer)
{
	struct Case
	{
		double x;
		int32_t step;
		std::vector<float> reported;
	};
	// x is relative to the switch; a click on the position already reported says nothing.
	const Case cases[] = {{19., 0, {}}, {20., 1, {1.f}}, {39.9, 1, {1.f}}, {0., 0, {1.f, 0.f}}};
	// Clicks run in order and share state: at x 19 step 0 is already the last reported position, x
	// 39.9 repeats 1, and x 0 goes back to 0.
	for (const auto& c : cases)
	{
		Testing::click (*frame, CPoint (10. + c.x, 30.));
		EXPECT_EQ (control->getCurrentStep (), c.step) << c.x;
		EXPECT_EQ (reported (), c.reported) << c.x;
	}
	// Each click opens and closes a gesture even when nothing is reported, so four clicks make
	// four begins.
	EXPECT_EQ (frame.gestures.begins, 4);
	EXPECT_TRUE (frame.gestures.allClosed ());
	EXPECT_EQ (frame.gestures.openPerTag.count (kSwitchTag), 1u);
}

TEST_F (SwitchTest, DragAcrossReportsEachPositionWhenEntered)
{
	// Window x 15 is switch x 5, position 0. Position 1 begins at window x 30, so 31 reports 1
	// once, and points past the right edge stay at 1.
	Testing::mouseDown (*frame, CPoint (15., 30.));
	for (const double x : {25., 31., 49., 80., 200.})
		Testing::mouseMove (*frame, CPoint (x, 30.), kLButton);
	EXPECT_EQ (control->getCurrentStep (), 1) << "stays at the end past the edge";
	EXPECT_EQ (reported (), std::vector<float> ({1.f}));
	Testing::mouseMove (*frame, CPoint (29., 30.), kLButton);
	// Window x 29 goes back to 0, and x -50 past the left edge stays there. The whole drag is one
	// begin and one end.
	Testing::mouseMove (*frame, CPoint (-50., 30.), kLButton);
	Testing::mouseUp (*frame, CPoint (-50., 30.));
	EXPECT_EQ (reported (), std::vector<float> ({1.f, 0.f}));
	EXPECT_EQ (listener.begins, 1);
	EXPECT_EQ (listener.ends, 1);
	EXPECT_TRUE (frame.gestures.allClosed ());
}

TEST_F (SwitchTest, OtherButtonsAreIgnoredAndOpenNoGesture)
{
	// Any press that includes a button other than the left one is ignored.
	for (const int32_t buttons : {int32_t (kRButton), int32_t (kMButton), kLButton | kRButton, kRButton | kDoubleClick})
		Testing::click (*frame, CPoint (45., 30.), buttons);
	EXPECT_EQ (control->getCurrentStep (), 0);
	EXPECT_TRUE (listener.reports.empty ());
	EXPECT_EQ (frame.gestures.begins, 0);
	EXPECT_EQ (frame.gestures.ends, 0);

	Testing::click (*frame, CPoint (45., 30.), kLButton | kShift | kAlt);
	EXPECT_EQ (control->getCurrentStep (), 1) << "modifiers do not matter";
}

TEST_F (SwitchTest, SetValueShowsWithoutReporting)
{
	struct Case
	{
		float value;
		int32_t step;
	};
	// With two positions, values below 1 show 0 and values from 1 up show 1. 7 is held at 1 and -1
	// at 0.
	for (const auto& c : {Case {0.99f, 0}, Case {1.f, 1}, Case {0.f, 0}, Case {7.f, 1}, Case {-1.f, 0}})
	{
		control->setValue (c.value);
		EXPECT_EQ (control->getCurrentStep (), c.step) << c.value;
	}
	EXPECT_TRUE (listener.reports.empty ());

	// Shown at 1 by the host, but the mouse last reported 0: clicking 0 says nothing.
	control->setValue (1.f);
	Testing::click (*frame, CPoint (12., 30.));
	EXPECT_EQ (control->getCurrentStep (), 0);
	EXPECT_TRUE (listener.reports.empty ());
}

TEST_F (SwitchTest, VerticalSwitchUsesTheHeight)
{
	control->setOrientation (Switch::kVertical);
	control->setNbStep (4);
	// Four positions of 5 pixels over the 20-pixel height. y 36 is 16 down, position 3, value 3 /
	// 3 = 1. y 26 is 6 down, position 1, value 1 / 3.
	Testing::click (*frame, CPoint (12., 36.)); // 16 of 20 pixels down: the last quarter
	EXPECT_EQ (control->getCurrentStep (), 3);
	ASSERT_EQ (listener.reports.size (), 1u);
	EXPECT_EQ (listener.reports[0].value, 1.f);
	Testing::click (*frame, CPoint (48., 26.));
	EXPECT_EQ (control->getCurrentStep (), 1);
	EXPECT_FLOAT_EQ (listener.reports.back ().value, 1.f / 3.f);
}

TEST_F (SwitchTest, SinglePositionSwitchReportsZero)
{
	Testing::click (*frame, CPoint (45., 30.));
	// Zero positions are refused and the count stays at 2. A single position forces position 0,
	// even after setValue (1).
	control->setNbStep (0);
	EXPECT_EQ (control->getNbStep (), 2) << "ignored";
	control->setNbStep (1);
	EXPECT_EQ (control->getCurrentStep (), 0);
	control->setValue (1.f);
	EXPECT_EQ (control->getCurrentStep (), 0);
	Testing::click (*frame, CPoint (45., 30.));
	// The second click reports 0 because the last report was 1.
	ASSERT_EQ (reported (), std::vector<float> ({1.f, 0.f}));
}

TEST (SwitchDrawing, ShowsTheHalfOfTheBitmapForItsPosition)
{
	// switch_blue is 40 pixels high, two frames of 20. Each 36 x 20 switch shows one of them.
	FrameHarness frame (CRect (0., 0., 36., 40.));
	frame->setTransparency (true);
	const auto bitmap = loadArtwork ("switch_blue");
	ASSERT_EQ (bitmap->getHeight (), 40.);
	auto* off = frame.add (new Switch (CRect (0., 0., 36., 20.), nullptr, 0));
	auto* on = frame.add (new Switch (CRect (0., 20., 36., 40.), nullptr, 0));
	off->setPix (bitmap);
	on->setPix (bitmap);
	on->setValue (1.f);

	// Both halves together rebuild the bitmap itself.
	const auto image = frame.render ();
	EXPECT_TRUE (image.savePNG (snapshotPath ("switch_blue_off_on")));
	auto reference = makeOwned<CView> (CRect (0., 0., 36., 40.));
	reference->setBackground (bitmap);
	const auto expected = Testing::renderView (*reference);
	// The upper switch shows the top half and the lower the bottom half, so together they match
	// the bitmap drawn whole. Every 3rd row and 5th column are compared.
	for (int y = 0; y < 40; y += 3)
		for (int x = 0; x < 36; x += 5)
			EXPECT_EQ (image.pixel (x, y), expected.pixel (x, y)) << x << "," << y;

	on->setValue (0.f);
	const auto bothOff = frame.render ();
	// With both off, y 30 in the lower switch matches y 10 in the upper: both now show the top
	// half.
	EXPECT_EQ (bothOff.pixel (18, 30), image.pixel (18, 10));
	EXPECT_TRUE (bothOff.savePNG (snapshotPath ("switch_blue_off_off")));
}

} // namespace

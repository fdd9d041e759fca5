// Button and WebLink driven through an offscreen frame, as the window system would.
#include "event_harness.h"

#include "ui/controls/button.h"
#include "ui/controls/weblink.h"

#include <gtest/gtest.h>

using namespace bw3;
using namespace VSTGUI;
using namespace EventHarness;

namespace {

// The tag every button is made with; each gesture the host sees must carry it.
constexpr int32_t kTag = 5;
const CRect kButtonRect (10, 10, 30, 30);
// The centre of kButtonRect, where every press and release of the table lands.
const CPoint kInside (20, 20);

enum class Setup
{
	Push,     // setButtonMode (kPush): right-click latches
	Toggle,   // setButtonMode (kToggle)
	PlainPush // as created: push behaviour, right-click not accepted
};

// Which of the Buttons bitmaps getCurrentPix is expected to return.
enum class Look
{
	Normal,
	Pressed,
	Active
};

// One press (down true) or release at kInside, with the mouse button and modifier flags passed on
// unchanged.
struct Event
{
	bool down;
	int32_t buttons;
};

const Event kLeftDown {true, kLButton};
const Event kLeftUp {false, kLButton};
const Event kRightDown {true, kRButton};
const Event kRightUp {false, kRButton};
const Event kShiftDown {true, kLButton | kShift};
const Event kShiftUp {false, kLButton | kShift};
const Event kCommandDown {true, kLButton | kControl};
const Event kCommandUp {false, kLButton | kControl};
const Event kMiddleDown {true, kMButton};
const Event kMiddleUp {false, kMButton};

// One row of the click table: the events are played in order, then reported lists the values the
// listener got in order, and the remaining fields give the expected final value, bitmap, latch and
// whether an edit gesture is still open.
struct ClickCase
{
	const char* name;
	Setup setup;
	std::vector<Event> events;
	std::vector<float> reported;
	float value;
	Look look;
	bool latched;
	bool gestureOpen;
};

// gtest prints parameters through this, so a failing row shows its name.
std::ostream& operator<< (std::ostream& out, const ClickCase& c) { return out << c.name; }

class Buttons
{
public:
	// The three bitmaps are loaded once per Buttons and shared by every button it makes.
	Buttons ()
	: normal (loadBitmap ("push_off.png"))
	, pressed (loadBitmap ("push_red.png"))
	, active (loadBitmap ("push_blue.png"))
	{}

	// Only a toggle gets the active bitmap, and PlainPush leaves setButtonMode uncalled. The raw
	// pointer's creation reference goes to whoever takes it, window.add or owned.
	Button* make (const CRect& rect, IControlListener* listener, Setup setup) const
	{
		auto* button = new Button (rect, listener, kTag);
		button->setNormalPix (normal);
		button->setPressedPix (pressed);
		if (setup == Setup::Toggle)
			button->setActivePix (active);
		if (setup == Setup::Push)
			button->setButtonMode (Button::kPush);
		if (setup == Setup::Toggle)
			button->setButtonMode (Button::kToggle);
		return button;
	}

	// The final return is reached only for a value outside the three enumerators.
	CBitmap* bitmapFor (Look look) const
	{
		switch (look)
		{
			case Look::Normal: return normal;
			case Look::Pressed: return pressed;
			case Look::Active: return active;
		}
		return nullptr;
	}

	SharedPointer<CBitmap> normal;
	SharedPointer<CBitmap> pressed;
	SharedPointer<CBitmap> active;
};

class ButtonClicks : public testing::TestWithParam<ClickCase>
{};

TEST_P (ButtonClicks, ReportValuesLookAndGestures)
{
	const ClickCase& c = GetParam ();
	Buttons bitmaps;
	Listener listener;
	Window window (60, 60);
	Button* button = window.add (bitmaps.make (kButtonRect, &listener, c.setup));

	// Every event goes through the window's frame at kInside, as the window system would deliver
	// it.
	for (const Event& event : c.events)
	{
		if (event.down)
			window.down (kInside, event.buttons);
		else
			window.up (kInside, event.buttons);
	}

	EXPECT_EQ (listener.values (), c.reported);
	EXPECT_FLOAT_EQ (button->getValue (), c.value);
	EXPECT_EQ (button->getCurrentPix (), bitmaps.bitmapFor (c.look));
	EXPECT_EQ (button->isLatched (), c.latched);
	// A gesture still open at the host must match the button saying it is editing; for a latch
	// both stay open until the latch is released.
	EXPECT_EQ (window.host.isOpen (kTag), c.gestureOpen);
	EXPECT_EQ (button->isEditing (), c.gestureOpen);
	// Every value the listener received must lie between a beginEdit and its endEdit.
	EXPECT_TRUE (listener.allInsideGestures ()) << "a value reached the host outside an edit gesture";
	for (const int32_t tag : window.host.begun)
		EXPECT_EQ (tag, kTag);
	// Counts the presses so the number of begun gestures can be bounded by it.
	const auto presses = std::count_if (c.events.begin (), c.events.end (), [] (const Event& e) { return e.down; });
	EXPECT_LE (window.host.begun.size (), static_cast<size_t> (presses)) << "at most one gesture per press";
}

// Reading a row: "push: right click latches" sends 1 on the press, keeps value 1 and the pressed
// look after the release, and leaves its gesture open. "toggle: Command-click sends the default"
// reports 0.5 and keeps it, and since any nonzero toggle value shows the active bitmap, the look
// is Active.
INSTANTIATE_TEST_SUITE_P (
    Table, ButtonClicks,
    testing::Values (
        ClickCase {"push: left click sends 1 then 0",
                   Setup::Push,
                   {kLeftDown, kLeftUp},
                   {1.f, 0.f},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {"push: held down shows pressed", Setup::Push, {kLeftDown}, {1.f}, 1.f, Look::Pressed, false, true},
        ClickCase {
            "push: right click latches", Setup::Push, {kRightDown, kRightUp}, {1.f}, 1.f, Look::Pressed, true, true},
        ClickCase {"push: next press releases the latch without pressing again",
                   Setup::Push,
                   {kRightDown, kRightUp, kLeftDown},
                   {1.f, 0.f},
                   0.f,
                   Look::Normal,
                   false,
                   true},
        ClickCase {"push: releasing click sends 0 again on its release",
                   Setup::Push,
                   {kRightDown, kRightUp, kLeftDown, kLeftUp},
                   {1.f, 0.f, 0.f},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {"push: right click also releases a latch",
                   Setup::Push,
                   {kRightDown, kRightUp, kRightDown, kRightUp},
                   {1.f, 0.f, 0.f},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {"push: Shift-click latches after a press",
                   Setup::Push,
                   {kShiftDown, kShiftUp},
                   {1.f, 1.f},
                   1.f,
                   Look::Pressed,
                   true,
                   true},
        ClickCase {"push: Command-click sends the default, release 0",
                   Setup::Push,
                   {kCommandDown, kCommandUp},
                   {0.5f, 0.f},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {"push: middle click does nothing",
                   Setup::Push,
                   {kMiddleDown, kMiddleUp},
                   {},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {"plain push: right click not accepted",
                   Setup::PlainPush,
                   {kRightDown, kRightUp},
                   {},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {"plain push: a Shift latch is released by the next click",
                   Setup::PlainPush,
                   {kShiftDown, kShiftUp, kLeftDown, kLeftUp},
                   {1.f, 1.f, 0.f, 0.f},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {
            "toggle: right click ignored", Setup::Toggle, {kRightDown, kRightUp}, {}, 0.f, Look::Normal, false, false},
        ClickCase {"toggle: press reports the new state before the look changes",
                   Setup::Toggle,
                   {kLeftDown},
                   {1.f},
                   1.f,
                   Look::Pressed,
                   false,
                   true},
        ClickCase {
            "toggle: click turns on", Setup::Toggle, {kLeftDown, kLeftUp}, {1.f}, 1.f, Look::Active, false, false},
        ClickCase {"toggle: second click turns off",
                   Setup::Toggle,
                   {kLeftDown, kLeftUp, kLeftDown, kLeftUp},
                   {1.f, 0.f},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {"toggle: Shift latch is released by the next click",
                   Setup::Toggle,
                   {kShiftDown, kShiftUp, kLeftDown, kLeftUp},
                   {1.f, 1.f, 0.f},
                   0.f,
                   Look::Normal,
                   false,
                   false},
        ClickCase {"toggle: Command-click sends the default",
                   Setup::Toggle,
                   {kCommandDown, kCommandUp},
                   {0.5f},
                   0.5f,
                   Look::Active,
                   false,
                   false}));

// Called directly without a frame: a toggle returns not-handled for the right button so the event
// travels on to the parent, while the left button is handled.
TEST (Button, RightClickOnToggleIsLeftToTheParent)
{
	Buttons bitmaps;
	auto button = owned (bitmaps.make (kButtonRect, nullptr, Setup::Toggle));
	CPoint where (kInside);
	EXPECT_EQ (button->onMouseDown (where, kRButton), kMouseEventNotHandled);
	EXPECT_EQ (button->onMouseDown (where, kLButton), kMouseEventHandled);
}

struct SetValueCase
{
	Setup setup;
	float value;
	Look look;
	bool on;
};

TEST (Button, SetValueShowsTheLookOfTheValue)
{
	// A push shows pressed from 0.5 upward (0.5 pressed, 0.3 normal) and is never on; a toggle is
	// on and active for any nonzero value, even 0.2.
	const SetValueCase cases[] = {
	    {Setup::Push, 0.7f, Look::Pressed, false}, {Setup::Push, 0.3f, Look::Normal, false},
	    {Setup::Push, 0.5f, Look::Pressed, false}, {Setup::Toggle, 0.2f, Look::Active, true},
	    {Setup::Toggle, 1.f, Look::Active, true},  {Setup::Toggle, 0.f, Look::Normal, false},
	};
	Buttons bitmaps;
	for (const auto& c : cases)
	{
		auto button = owned (bitmaps.make (kButtonRect, nullptr, c.setup));
		button->setValue (0.9f); // start away from the value under test
		button->setValue (c.value);
		EXPECT_EQ (button->getCurrentPix (), bitmaps.bitmapFor (c.look)) << c.value;
		EXPECT_EQ (button->isOn (), c.on) << c.value;
		EXPECT_FLOAT_EQ (button->getValue (), c.value);
	}
}

// render clears the dirty rect first, so that afterwards an empty dirty rect means setValue asked
// for no redraw.
TEST (Button, SetValueWithTheHeldValueChangesNothing)
{
	Buttons bitmaps;
	Listener listener;
	Window window (60, 60);
	Button* button = window.add (bitmaps.make (kButtonRect, &listener, Setup::Push));
	button->setValue (0.7f);
	window.render ();
	ASSERT_TRUE (window.frame->getDirtyRect ().isEmpty ());

	// The same 0.7 again leaves nothing dirty; a new value marks the button for redrawing.
	button->setValue (0.7f);
	EXPECT_TRUE (window.frame->getDirtyRect ().isEmpty ());
	button->setValue (0.2f);
	EXPECT_FALSE (window.frame->getDirtyRect ().isEmpty ());
	EXPECT_TRUE (listener.reports.empty ()) << "setValue never reports";
}

TEST (Button, SetButtonModeSwitchesBehaviour)
{
	auto button = makeOwned<Button> (kButtonRect, nullptr, kTag);
	button->setButtonMode (Button::kToggle);
	EXPECT_TRUE (button->isToggle ());
	EXPECT_FALSE (button->isRightClickActive ());
	button->setButtonMode (Button::kPush);
	EXPECT_FALSE (button->isToggle ());
	EXPECT_TRUE (button->isRightClickActive ());
	// A mode outside the two named ones is stored as given and behaves as push: not a toggle,
	// right-click active.
	button->setButtonMode (static_cast<Button::ButtonMode> (7));
	EXPECT_EQ (button->getButtonMode (), static_cast<Button::ButtonMode> (7));
	EXPECT_FALSE (button->isToggle ());
	EXPECT_TRUE (button->isRightClickActive ());
}

TEST (Button, UrlOpensOnReleaseAndTheButtonComesBackUp)
{
	// UrlCapture records the URLs that would be opened, so nothing is launched.
	UrlCapture opened;
	Buttons bitmaps;
	Listener listener;
	Window window (60, 60);
	Button* button = window.add (bitmaps.make (kButtonRect, &listener, Setup::PlainPush));
	button->setUrl ("https://example.com/manual.pdf");

	// The press goes through the window, but the release is sent straight to the button so its
	// return value can be checked.
	window.down (kInside);
	EXPECT_TRUE (opened.urls.empty ()) << "opens on release, not on press";
	CPoint where (kInside);
	// The release returns not-handled yet opens the URL, brings the button back to normal at value
	// 0 and closes every gesture.
	EXPECT_EQ (button->onMouseUp (where, kLButton), kMouseEventNotHandled);
	EXPECT_EQ (opened.urls, std::vector<std::string> {"https://example.com/manual.pdf"});
	EXPECT_EQ (button->getCurrentPix (), bitmaps.normal.get ());
	EXPECT_FLOAT_EQ (button->getValue (), 0.f);
	EXPECT_TRUE (window.host.allClosed ());
}

TEST (Button, HoverBitmapWhilePointerIsOverAnOffButton)
{
	Buttons bitmaps;
	auto hover = loadBitmap ("push_pressed.png");
	Window window (60, 60);
	Button* button = window.add (bitmaps.make (kButtonRect, nullptr, Setup::Toggle));
	button->setHoverPix (hover);

	// The hover bitmap shows only while the pointer is over an off button; moving to (50, 50),
	// outside the button, restores normal.
	window.move (kInside);
	EXPECT_EQ (button->getCurrentPix (), hover.get ());
	window.move (CPoint (50, 50));
	EXPECT_EQ (button->getCurrentPix (), bitmaps.normal.get ());

	// Once on, the toggle keeps its active bitmap whether or not the pointer is over it.
	button->setValue (1.f);
	window.move (kInside);
	EXPECT_EQ (button->getCurrentPix (), bitmaps.active.get ()) << "an on button keeps its look";
	window.move (CPoint (50, 50));
	EXPECT_EQ (button->getCurrentPix (), bitmaps.active.get ());
}

TEST (Button, ACopyStartsWithTheOriginalsLook)
{
	Buttons bitmaps;
	auto button = owned (bitmaps.make (kButtonRect, nullptr, Setup::Toggle));
	// The copy must start with the normal bitmap, the same as the freshly made original.
	auto copy = owned (dynamic_cast<Button*> (button->newCopy ()));
	ASSERT_TRUE (copy);
	EXPECT_EQ (copy->getCurrentPix (), bitmaps.normal.get ());
}

TEST (Button, DrawsPressedAndNormalBitmaps)
{
	Buttons bitmaps;
	Window window (100, 40, CColor (66, 68, 70, 255));
	// Three buttons 20 pixels wide: a push at 10, a toggle at 40 set on, and a second push at 70;
	// only the first is pressed.
	Button* push = window.add (bitmaps.make (kButtonRect, nullptr, Setup::Push));
	Button* toggle = window.add (bitmaps.make (CRect (40, 10, 60, 30), nullptr, Setup::Toggle));
	window.add (bitmaps.make (CRect (70, 10, 90, 30), nullptr, Setup::Push));
	toggle->setValue (1.f);

	const auto released = window.snapshot ("button_normal_on_normal");
	window.down (kInside);
	const auto held = window.snapshot ("button_pressed_on_normal");
	window.up (kInside);

	// (10, 10) is the centre of the 20-pixel artwork and lands on the screen pixels checked below:
	// (20, 20), (50, 20) and (80, 20).
	const CColor normalCentre = pngPixel ("push_off.png", 10, 10);
	const CColor pressedCentre = pngPixel ("push_red.png", 10, 10);
	const CColor activeCentre = pngPixel ("push_blue.png", 10, 10);
	// If the artwork's normal and pressed centres were within 20 of each other, the checks below
	// could not tell the states apart, so the test stops.
	ASSERT_FALSE (near (normalCentre, pressedCentre, 20)) << "the artwork must tell the states apart";
	EXPECT_TRUE (near (released.pixel (20, 20), normalCentre)) << describe (released.pixel (20, 20));
	EXPECT_TRUE (near (held.pixel (20, 20), pressedCentre)) << describe (held.pixel (20, 20));
	// The toggle was set on, so it shows the active bitmap while the first button is held.
	EXPECT_TRUE (near (held.pixel (50, 20), activeCentre)) << describe (held.pixel (50, 20));
	EXPECT_TRUE (near (held.pixel (80, 20), normalCentre)) << describe (held.pixel (80, 20));
	(void)push;
}

TEST (WebLink, HoverColoursAndOpensOnPress)
{
	UrlCapture opened;
	Window window (240, 40);
	WebLink* link = window.add (new WebLink (CRect (4, 10, 236, 30), "WWW.EXAMPLE.COM", nullptr, 0));
	link->setUrl ("https://www.example.com");
	link->setNormalColor (kWhiteCColor);
	link->setHoverColor (CColor (0, 0, 255, 255));
	link->setTransparency (true);
	link->setFont (makeOwned<CFontDesc> ("Tahoma", 20, kNormalFace));

	// Counts strongly blue pixels (blue above 150, red and green below 80) inside the link's
	// rectangle, where text drawn in the hover colour shows up.
	const auto bluePixels = [&] (const Testing::Image& image) {
		int count = 0;
		for (int y = 10; y < 30; ++y)
			for (int x = 4; x < 236; ++x)
			{
				const CColor c = image.pixel (x, y);
				count += (c.blue > 150 && c.red < 80 && c.green < 80) ? 1 : 0;
			}
		return count;
	};

	EXPECT_EQ (bluePixels (window.snapshot ("weblink_normal")), 0);
	window.move (CPoint (100, 20));
	EXPECT_EQ (link->getFontColor (), CColor (0, 0, 255, 255));
	EXPECT_GT (bluePixels (window.snapshot ("weblink_hover")), 20);
	// y 38 is below the link's rectangle, which ends at 30, so the hover ends and the text turns
	// white again.
	window.move (CPoint (100, 38));
	EXPECT_EQ (link->getFontColor (), kWhiteCColor);

	// Unlike Button, which opens on release, the link opens on the press.
	window.down (CPoint (100, 20));
	EXPECT_EQ (opened.urls, std::vector<std::string> {"https://www.example.com"}) << "opens on press";
	window.up (CPoint (100, 20));
	// The release opens nothing more: one click, one URL.
	EXPECT_EQ (opened.urls.size (), 1u);
}

} // namespace

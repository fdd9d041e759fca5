// The window shell: the view factory and its fixed-size hosts, sizes and zoom, the life cycle
// (listeners, reopening, a controller terminated under an open view) and message routing.
#include "editorfixture.h"

#include "ui/controls/oscilloscope.h"
#include "ui/controls/button.h"
#include "ui/controls/simpledisplay.h"
#include "ui/controls/slider.h"

#include "base/source/updatehandler.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

// One row of the createView table: the host name the harness reports, the name passed to
// createView, the stored kViewSize value, whether a view must come back, and the width and height
// its getSize must report.
struct ViewCase
{
	// The name generator and PrintTo both use this as the test name, and gtest accepts only
	// letters, digits and underscores there, so each label must be unique and keep to those
	// characters.
	const char* label;
	const char* hostName;
	const char* viewName;
	// The normalized kViewSize value the host sets before the view is created; it is ignored in
	// the ordinary-host rows.
	double viewSize;
	bool created;
	int32 width;
	int32 height;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo (const ViewCase& c, std::ostream* out) { *out << c.label; }

class CreateView : public ::testing::TestWithParam<ViewCase>
{};

// Steinberg::owned takes over the reference createView returns, so the IPtr releases the view when
// the test ends. No release call is needed here.
TEST_P (CreateView, GivesTheRectangleOfItsHost)
{
	const ViewCase& c = GetParam ();
	EditorHarness host (c.hostName);
	host.hostSets (kViewSize, c.viewSize);
	IPtr<IPlugView> view = Steinberg::owned (host.controller ().createView (c.viewName));
	// This comparison covers both directions. If the row expects no view, the test ends here,
	// because there is no rectangle to check.
	ASSERT_EQ (view != nullptr, c.created);
	if (!view)
		return;
	// getSize must put the rectangle at the origin, so its width and height are the plain right
	// and bottom.
	ViewRect rect;
	ASSERT_EQ (view->getSize (&rect), kResultOk);
	EXPECT_EQ (rect.left, 0);
	EXPECT_EQ (rect.top, 0);
	EXPECT_EQ (rect.getWidth (), c.width);
	EXPECT_EQ (rect.getHeight (), c.height);
}

// Worked rows: Ableton at 1/3 gives 504x1068, which is 1.5 times 336x712. "ABLETON" and "my
// aBleTon host" show the Ableton match ignores case and can sit anywhere in the name. Renoise
// matches only the exact "Renoise". An ordinary host stays at 336x713 even with 2/3 stored.
INSTANTIATE_TEST_SUITE_P (
    Editor, CreateView,
    ::testing::Values (ViewCase {"Null", kOrdinaryHost.c_str (), nullptr, 0., false, 0, 0},
                       ViewCase {"OtherName", kOrdinaryHost.c_str (), "Editor", 0., false, 0, 0},
                       ViewCase {"Empty", kOrdinaryHost.c_str (), "", 0., false, 0, 0},
                       ViewCase {"Ordinary", kOrdinaryHost.c_str (), "editor", 0., true, 336, 713},
                       ViewCase {"OrdinaryIgnoresSize", kOrdinaryHost.c_str (), "editor", 2. / 3., true, 336, 713},
                       ViewCase {"AbletonWithVersion", "Ableton Live 11", "editor", 1. / 3., true, 504, 1068},
                       ViewCase {"AbletonCapitals", "ABLETON", "editor", 2. / 3., true, 672, 1424},
                       ViewCase {"AbletonMixedCase", "my aBleTon host", "editor", 1., true, 252, 534},
                       ViewCase {"AbletonDefault", "Ableton Live 12", "editor", 0., true, 336, 712},
                       ViewCase {"RenoiseExact", "Renoise", "editor", 1. / 3., true, 504, 1068},
                       ViewCase {"RenoiseLowerCaseIsOrdinary", "renoise", "editor", 1. / 3., true, 336, 713},
                       ViewCase {"RenoiseWithVersionIsOrdinary", "Renoise 3", "editor", 1. / 3., true, 336, 713}),
    [] (const ::testing::TestParamInfo<ViewCase>& testInfo) { return std::string (testInfo.param.label); });

// The rectangle starts with non-zero values. getSize must keep left 7 and top 9 and write 504 and
// 1068 as absolute right and bottom, without adding the offsets.
TEST (Shell, RenoiseGetSizeWritesOnlyRightAndBottom)
{
	EditorHarness host ("Renoise");
	host.hostSets (kViewSize, 1. / 3.);
	Brindlewave3Editor& editor = host.createEditor ();
	ViewRect rect (7, 9, 20, 30);
	ASSERT_EQ (editor.getSize (&rect), kResultOk);
	EXPECT_EQ (rect.left, 7);
	EXPECT_EQ (rect.top, 9);
	EXPECT_EQ (rect.right, 504);
	EXPECT_EQ (rect.bottom, 1068);
}

// A fixed-size host opens its window at the stored size: the 100 % layout zoomed once.
class FixedSizeHostOpen : public ::testing::TestWithParam<const char*>
{};

// With 1/3 stored, the frame zooms by 1.5 and draws 504x1068, while its local rectangle stays 336
// wide in layout units. If the editor made no resize requests, the loop checks nothing.
TEST_P (FixedSizeHostOpen, DrawsAt150PercentOnce)
{
	EditorHarness host (GetParam ());
	host.hostSets (kViewSize, 1. / 3.);
	host.open ();
	EXPECT_DOUBLE_EQ (host.frame ().getZoom (), 1.5);
	const Testing::Image image = host.render ();
	EXPECT_EQ (image.width (), 504);
	EXPECT_EQ (image.height (), 1068);
	EXPECT_DOUBLE_EQ (host.frame ().getLocalRect ().getWidth (), 336.);
	// Every request the editor made fits the size it was given.
	for (const auto& request : host.plugFrame.requests)
	{
		EXPECT_EQ (request.width, 504);
		EXPECT_EQ (request.height, 1068);
	}
}

INSTANTIATE_TEST_SUITE_P (Editor, FixedSizeHostOpen, ::testing::Values ("Renoise", "Ableton Live 11"));

// A rectangle of the current size returns kResultFalse and leaves zoom at 1, and so does a null
// pointer. A width of 504 gives zoom 504/336 = 1.5, and getSize and the rendered image then follow
// that size.
TEST (Shell, OrdinaryHostOnSizeZoomsOnlyForANewWidth)
{
	EditorHarness host;
	host.open ();
	ViewRect same (0, 0, 336, 713);
	EXPECT_EQ (host.editor ().onSize (&same), kResultFalse);
	EXPECT_DOUBLE_EQ (host.frame ().getZoom (), 1.);
	EXPECT_EQ (host.editor ().onSize (nullptr), kResultFalse);

	ViewRect wider (0, 0, 504, 1068);
	EXPECT_EQ (host.editor ().onSize (&wider), kResultOk);
	EXPECT_DOUBLE_EQ (host.frame ().getZoom (), 1.5);
	ViewRect stored;
	host.editor ().getSize (&stored);
	EXPECT_EQ (stored.getWidth (), 504);
	EXPECT_EQ (stored.getHeight (), 1068);
	EXPECT_EQ (host.render ().width (), 504);
}

// Each proposed rectangle is tried on an ordinary host and on both fixed-size hosts. The picture
// must fit inside it and fill its width or its height, where the height may be one pixel short.
TEST (Shell, OnSizeNeverDrawsOutsideTheGivenRectangle)
{
	struct Case
	{
		int32 width, height;
	};
	// None of these matches the 336:712 shape. For example, 672 wide at zoom 2 would need 1424 in
	// height, so 672x712 can be filled only in height.
	for (const Case c : {Case {672, 712}, Case {504, 2000}, Case {300, 1424}})
	{
		for (const char* name : {kOrdinaryHost.c_str (), "Renoise", "Ableton Live 11"})
		{
			EditorHarness host (name);
			host.open ();
			ViewRect proposed (0, 0, c.width, c.height);
			host.editor ().onSize (&proposed);
			const Testing::Image image = host.render ();
			EXPECT_LE (image.width (), c.width) << name << " " << c.width << "x" << c.height;
			EXPECT_LE (image.height (), c.height) << name << " " << c.width << "x" << c.height;
			// It fills the rectangle in one direction at least.
			EXPECT_TRUE (image.width () == c.width || image.height () == c.height || image.height () == c.height - 1)
			    << name << " " << image.width () << "x" << image.height ();
		}
	}
}

// A host that lets the user drag the window's edge: the constrained size is drawn in full.
TEST (Shell, ConstrainedSizesAreFilledExactly)
{
	// A size proposed by dragging the window edge, and the size checkSizeConstraint must turn it
	// into.
	struct Case
	{
		int32 width, height;
		int32 constrainedWidth, constrainedHeight;
	};
	// Worked rows: the width is held between 252 and 672, and the height follows it at 712/336,
	// rounded down. So 400 gives 400*712/336 = 847.6, kept as 847, and 505 gives 1070.1, kept as
	// 1070. 1000 is limited to 672x1424, and 100 is raised to 252x534.
	for (const Case c : {Case {1000, 100, 672, 1424}, Case {100, 100, 252, 534}, Case {400, 10, 400, 847},
	                     Case {336, 5000, 336, 712}, Case {505, 0, 505, 1070}})
	{
		EditorHarness host;
		Brindlewave3Editor& editor = host.open ();
		ViewRect proposed (0, 0, c.width, c.height);
		// checkSizeConstraint rewrites the proposed rectangle in place and answers kResultTrue
		// even when it had to change it.
		ASSERT_EQ (editor.checkSizeConstraint (&proposed), kResultTrue);
		EXPECT_EQ (proposed.getWidth (), c.constrainedWidth) << c.width << "x" << c.height;
		EXPECT_EQ (proposed.getHeight (), c.constrainedHeight) << c.width << "x" << c.height;
		editor.onSize (&proposed);
		const Testing::Image image = host.render ();
		// The width is drawn exactly; the height may fall one pixel short of the constrained
		// height.
		EXPECT_EQ (image.width (), proposed.getWidth ()) << c.width << "x" << c.height;
		EXPECT_LE (image.height (), proposed.getHeight ()) << c.width << "x" << c.height;
		EXPECT_GE (image.height (), proposed.getHeight () - 1) << c.width << "x" << c.height;
	}
}

// grant is switched off on the frame before any resize. Each resize call must still produce
// exactly one request, sized from the value alone.
TEST (Shell, ResizeAsksTheHostForTheSizeOfTheValue)
{
	struct Case
	{
		double value;
		int32 width, height;
	};
	EditorHarness host;
	Brindlewave3Editor& editor = host.createEditor ();
	host.plugFrame.grant = false;
	// 1 asks for 75% (252x534), 1/3 for 150%, and 2/3 for 200%. 0.5 is expected to ask for the
	// 200% size. Values below 0 act as 0 and values above 1 act as 1: -0.2 gives 336x712 and 7
	// gives 252x534.
	for (const Case c : {Case {1.0, 252, 534}, Case {0.5, 672, 1424}, Case {0., 336, 712}, Case {1. / 3., 504, 1068},
	                     Case {2. / 3., 672, 1424}, Case {-0.2, 336, 712}, Case {7., 252, 534}})
	{
		host.plugFrame.requests.clear ();
		editor.resize (c.value);
		ASSERT_EQ (host.plugFrame.requests.size (), 1u) << c.value;
		EXPECT_EQ (host.plugFrame.requests[0].width, c.width) << c.value;
		EXPECT_EQ (host.plugFrame.requests[0].height, c.height) << c.value;
	}
}

// Setting the size while open makes one request, 504x1068. The zoom becomes 1.5 only because the
// default frame grants it. Setting 1 then gives zoom 0.75, so the picture is 336*0.75 = 252 wide.
TEST (Shell, SizeSettingZoomsWhenTheHostAgrees)
{
	EditorHarness host;
	host.open ();
	host.hostSets (kViewSize, 1. / 3.);
	ASSERT_EQ (host.plugFrame.requests.size (), 1u);
	EXPECT_EQ (host.plugFrame.requests[0].width, 504);
	EXPECT_EQ (host.plugFrame.requests[0].height, 1068);
	EXPECT_DOUBLE_EQ (host.frame ().getZoom (), 1.5);

	host.hostSets (kViewSize, 1.);
	EXPECT_DOUBLE_EQ (host.frame ().getZoom (), 0.75);
	EXPECT_EQ (host.render ().width (), 252);
}

// A size stored before opening is requested during open: 2/3 means 672 wide at zoom 2.
TEST (Shell, OpenAtAStoredSizeAsksForIt)
{
	EditorHarness host;
	host.hostSets (kViewSize, 2. / 3.);
	host.open ();
	ASSERT_FALSE (host.plugFrame.requests.empty ());
	EXPECT_EQ (host.plugFrame.requests.back ().width, 672);
	EXPECT_DOUBLE_EQ (host.frame ().getZoom (), 2.);
}

// A denser screen: the host tells the content scale after attaching the view (or before), and the
// window takes as many more pixels, with the art of that density.
TEST (Shell, ContentScaleAfterOpeningAsksForAWindowOfThatDensity)
{
	// forgetHistory drops the requests made while opening, so the request from the scale change is
	// the only one counted.
	EditorHarness host;
	Brindlewave3Editor& editor = host.open ();
	host.forgetHistory ();
	// At scale 2 the 100% window asks for 336x712 doubled, which is 672x1424. getSize then reports
	// the doubled width as well.
	ASSERT_EQ (editor.setContentScaleFactor (2.f), kResultTrue);
	ASSERT_EQ (host.plugFrame.requests.size (), 1u);
	EXPECT_EQ (host.plugFrame.requests[0].width, 672);
	EXPECT_EQ (host.plugFrame.requests[0].height, 1424);
	const Testing::Image image = host.render ();
	EXPECT_EQ (image.width (), 672);
	EXPECT_EQ (image.height (), 1424);
	ViewRect size;
	editor.getSize (&size);
	EXPECT_EQ (size.getWidth (), 672);

	// The size setting then asks for its size at that density.
	host.forgetHistory ();
	// The 75% setting at scale 2 is 252*2 = 504 wide.
	host.hostSets (kViewSize, 1.);
	ASSERT_EQ (host.plugFrame.requests.size (), 1u);
	EXPECT_EQ (host.plugFrame.requests[0].width, 504);
	EXPECT_EQ (host.render ().width (), 504);
}

// Scale 2 doubles each host's size: ordinary 336 becomes 672, Renoise at 150% becomes 1008x2136,
// and Ableton at 75% becomes 504x1068. Before opening, the height is only checked as a lower
// bound. After opening, the picture matches exactly while the local rectangle stays 336 wide.
TEST (Shell, ContentScaleBeforeOpeningSizesTheWindow)
{
	struct Case
	{
		const char* hostName;
		double viewSize;
		int32 width, height;
	};
	for (const Case c : {Case {kOrdinaryHost.c_str (), 0., 672, 1424}, Case {"Renoise", 1. / 3., 1008, 2136},
	                     Case {"Ableton Live 11", 1., 504, 1068}})
	{
		EditorHarness host (c.hostName);
		host.hostSets (kViewSize, c.viewSize);
		Brindlewave3Editor& editor = host.createEditor ();
		editor.setContentScaleFactor (2.f);
		ViewRect size;
		editor.getSize (&size);
		EXPECT_EQ (size.getWidth (), c.width) << c.hostName;
		EXPECT_GE (size.getHeight (), c.height) << c.hostName;
		host.open ();
		const Testing::Image image = host.render ();
		EXPECT_EQ (image.width (), c.width) << c.hostName;
		EXPECT_EQ (image.height (), c.height) << c.hostName;
		EXPECT_DOUBLE_EQ (host.frame ().getLocalRect ().getWidth (), 336.) << c.hostName;
	}
}

// Counts what the global update handler holds as dependents of the parameter, found through its
// FUnknown. The static_cast relies on the installed handler being an UpdateHandler.
size_t dependentsOf (Parameter* parameter)
{
	auto* handler = static_cast<UpdateHandler*> (FObject::getUpdateHandler ());
	return handler->countDependencies (parameter->unknownCast ());
}

// Checks every parameter id from 0 to kParamCount-1. A null parameter fails the ASSERT, which
// leaves only this helper, not the calling test.
void expectDependents (EditorHarness& host, size_t expected)
{
	for (int32 id = 0; id < static_cast<int32> (kParamCount); ++id)
	{
		Parameter* parameter = host.controller ().getParameterObject (static_cast<ParamID> (id));
		ASSERT_NE (parameter, nullptr) << id;
		EXPECT_EQ (dependentsOf (parameter), expected) << "parameter " << id;
	}
}

// After open, each parameter has one listener; close must remove them all and clear the
// controller's open editor, so that reopening cannot pile up listeners.
TEST (Shell, ReopeningLeavesOneListenerPerParameter)
{
	EditorHarness host;
	host.open ();
	expectDependents (host, 1);
	host.close ();
	expectDependents (host, 0);
	EXPECT_EQ (host.controller ().getOpenEditor (), nullptr);
	EXPECT_FALSE (host.editor ().isEditorOpen ());

	host.open ();
	host.open (); // a second open of an open view changes nothing
	expectDependents (host, 1);
	EXPECT_EQ (host.controller ().getOpenEditor (), &host.editor ());

	// One change, one call of setParameter: the size setting asks the host exactly once.
	host.forgetHistory ();
	// A listener left over from the first opening would make this one change produce two requests.
	host.hostSets (kViewSize, 2. / 3.);
	EXPECT_EQ (host.plugFrame.requests.size (), 1u);
	// And the rebuilt controls follow.
	host.hostSets (kLoopDryWet + 1, 0.25);
	EXPECT_FLOAT_EQ (host.editor ().getControl (kLoopDryWet + 1)->getValue (), 0.25f);
}

// Once closed, host changes must neither ask the frame for a size nor reach controls. getControl
// returns null because the controls are gone.
TEST (Shell, ClosedEditorIgnoresParameterChanges)
{
	EditorHarness host;
	host.open ();
	host.close ();
	host.forgetHistory ();
	host.hostSets (kViewSize, 1.);
	host.hostSets (kTabSelect, 0.);
	EXPECT_TRUE (host.plugFrame.requests.empty ());
	EXPECT_EQ (host.editor ().getControl (kLoopOn), nullptr);
}

// The view stays open while its controller is terminated. A click and a redraw must then reach
// neither the component handler nor the peer, and close and release must still work.
TEST (Shell, TerminatingTheControllerUnderAnOpenViewIsSafe)
{
	EditorHarness host;
	host.open ();
	// The point is taken before termination, while the strip's layout is known for certain.
	const CPoint loopButton = host.inWindow (*host.editor ().getMainPanel ().getStrip (0).loopButton);
	host.terminateController ();
	host.forgetHistory ();
	// The window still answers; nothing reaches a host that is gone.
	Testing::click (host.frame (), loopButton);
	host.render ();
	EXPECT_TRUE (host.handler.calls ().empty ());
	EXPECT_TRUE (host.peer.messages.empty ());
	host.close ();
	EXPECT_FALSE (host.editor ().isEditorOpen ());
	host.releaseView ();
}

// Releasing with false skips the explicit close. Dropping the last reference alone must detach the
// editor and its listeners. The parameter is fetched before the release.
TEST (Shell, ReleasingAnOpenViewClosesIt)
{
	EditorHarness host;
	host.open ();
	Parameter* parameter = host.controller ().getParameterObject (kLoopOn);
	host.releaseView (false);
	EXPECT_EQ (host.controller ().getOpenEditor (), nullptr);
	EXPECT_EQ (dependentsOf (parameter), 0u);
}

// Two harnesses, each with its own controller and window. A record delivered to the first moves
// only its step 3, and the second keeps the default 0.5. A dry/wet of 0.42 shows "42%" only in the
// second, while the first keeps "100%".
TEST (Shell, TwoInstancesEachWithAnOpenWindowStayApart)
{
	EditorHarness first;
	EditorHarness second;
	first.hostSets (kTabSelect, 0.);
	second.hostSets (kTabSelect, 0.);
	first.open ();
	second.open ();
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
	record.tracks[0][0].values[2] = 0.1;
	first.deliver (record);
	EXPECT_FLOAT_EQ (first.editor ().getSequencerPanel ().getControls ().steps[2]->getValue (), 0.1f);
	EXPECT_FLOAT_EQ (second.editor ().getSequencerPanel ().getControls ().steps[2]->getValue (), 0.5f);

	second.hostSets (kLoopDryWet, 0.42);
	EXPECT_EQ (second.editor ().getMainPanel ().getStrip (0).dryWetDisplay->getText (), "42%");
	EXPECT_EQ (first.editor ().getMainPanel ().getStrip (0).dryWetDisplay->getText (), "100%");

	// Closing one leaves the other whole, its shared fonts included.
	first.close ();
	// After the first window is closed, the second can still open its settings, draw at 336 and
	// update its text.
	second.editor ().showSettings ();
	const Testing::Image image = second.render ();
	EXPECT_EQ (image.width (), 336);
	second.hostSets (kLoopDryWet, 0.5);
	EXPECT_EQ (second.editor ().getMainPanel ().getStrip (0).dryWetDisplay->getText (), "50%");
}

// A second createView on one controller, opened offscreen, becomes the open editor. While both are
// open, every parameter has two listeners.
TEST (Shell, ASecondViewOfOneControllerTakesOverTheMessages)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	Brindlewave3Editor& firstView = host.open ();
	IPtr<IPlugView> other = Steinberg::owned (host.controller ().createView (ViewType::kEditor));
	auto* secondView = dynamic_cast<Brindlewave3Editor*> (other.get ());
	ASSERT_NE (secondView, nullptr);
	secondView->open (nullptr, PlatformType::kOffscreen);
	EXPECT_EQ (host.controller ().getOpenEditor (), secondView);
	expectDependents (host, 2);

	// Closing the older view keeps the newer one as the message target. Records and parameter
	// changes reach it, and 0.61 shows as "61%".
	firstView.close ();
	EXPECT_EQ (host.controller ().getOpenEditor (), secondView);
	expectDependents (host, 1);
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
	record.tracks[0][0].values[0] = 0.3;
	host.deliver (record);
	EXPECT_FLOAT_EQ (secondView->getSequencerPanel ().getControls ().steps[0]->getValue (), 0.3f);
	host.hostSets (kLoopFxParam, 0.61);
	EXPECT_EQ (secondView->getMainPanel ().getStrip (0).fxParamDisplay->getText (), "61%");
	// Closing the last view leaves no open editor and no listeners.
	secondView->close ();
	EXPECT_EQ (host.controller ().getOpenEditor (), nullptr);
	expectDependents (host, 0);
}

// Message routing --------------------------------------------------------------------------------

std::vector<char> sawtooth (size_t size)
{
	// Byte i is (i % 200) - 100, so the bytes climb from -100 to 99 and start again: byte 0 is
	// -100 and byte 199 is 99.
	std::vector<char> bytes (size);
	for (size_t i = 0; i < size; ++i)
		bytes[i] = static_cast<char> (static_cast<int> (i % 200) - 100);
	return bytes;
}

// The size assumes 176 bytes per point at the default scope speed. Data sent while the view is
// closed is answered kResultOk, but nothing is kept, so the scope opens with 0 points. Once open,
// the same bytes give 20.
TEST (Routing, AudioDataWhileClosedIsDroppedAndAccepted)
{
	// A point is complete when the first sample of the next one arrives: 20 points and a sample.
	const std::vector<char> twentyPoints = sawtooth (176 * 20 + 1);
	EditorHarness host;
	host.createEditor ();
	EXPECT_EQ (host.deliverAudio (twentyPoints), kResultOk);
	host.open ();
	EXPECT_EQ (host.editor ().getMainPanel ().getOscilloscope ()->getPointCount (), 0);
	EXPECT_EQ (host.deliverAudio (twentyPoints), kResultOk);
	EXPECT_EQ (host.editor ().getMainPanel ().getOscilloscope ()->getPointCount (), 20);
	host.close ();
	EXPECT_EQ (host.deliverAudio (twentyPoints), kResultOk);
}

TEST (Routing, AudioDataLongerThanTheBufferIsCut)
{
	EditorHarness host;
	host.open ();
	// Setting the scope speed to 1 makes points short, so the 160 bytes after the silence would
	// form 10 points if they were used.
	host.hostSets (kScopeSpeed, 1.); // 16 samples per point
	// Silence up to the buffer's size, then loud bytes that do not fit.
	std::vector<char> bytes (16384, 0);
	bytes.insert (bytes.end (), 16 * 10, static_cast<char> (127));
	EXPECT_EQ (host.deliverAudio (bytes), kResultOk);
	const Oscilloscope& scope = *host.editor ().getMainPanel ().getOscilloscope ();
	ASSERT_GT (scope.getPointCount (), 0);
	// The last point's maximum is still 0, so none of the 127 bytes beyond 16384 reached the
	// scope.
	EXPECT_FLOAT_EQ (scope.getMaxPoint (scope.getPointCount () - 1), 0.f);
}

// Step s gets s/15, so step 15 gets 1 and step 3 gets 0.2. A record sent while the view is closed
// is accepted but not queued, and the last slider opens at its default 0.5.
TEST (Routing, SequencerRecordReachesOnlyAnOpenEditor)
{
	EditorHarness host;
	host.createEditor ();
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
	for (int32 step = 0; step < kNumSteps; ++step)
		record.tracks[0][0].values[step] = step / 15.;
	EXPECT_EQ (host.deliver (record), kResultOk);

	host.open ();
	const Slider* last = host.editor ().getSequencerPanel ().getControls ().steps[15];
	EXPECT_FLOAT_EQ (last->getValue (), 0.5f); // nothing was queued while closed
	EXPECT_EQ (host.deliver (record), kResultOk);
	EXPECT_FLOAT_EQ (last->getValue (), 1.f);
	EXPECT_FLOAT_EQ (host.editor ().getSequencerPanel ().getControls ().steps[3]->getValue (),
	                 static_cast<float> (3. / 15.));
}

TEST (Routing, ShortSequencerRecordKeepsTheDefaultsBeyondIt)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.open ();
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
	record.tracks[0][0].values[0] = 0.9;
	// Only the first step value arrives: the rest, the update kind included, keeps its defaults (a step).
	IPtr<bw3host::Message> message = bw3host::Message::create (MessageIds::kBinaryMessage);
	// Only the first sizeof(double) bytes of the record are sent. The test expects step 0 to keep
	// 0.5 and to be marked as the current step.
	message->getAttributes ()->setBinary (MessageIds::kUpdateSequencer, &record, sizeof (double));
	EXPECT_EQ (host.controller ().notify (message), kResultOk);
	const SequencerPanel::Controls& sequencer = host.editor ().getSequencerPanel ().getControls ();
	EXPECT_FLOAT_EQ (sequencer.steps[0]->getValue (), 0.5f);
	EXPECT_TRUE (sequencer.steps[0]->isCurrentStep);

	// A longer payload is read up to the record's size.
	std::vector<char> longer (sizeof (record) + 64, 0x7f);
	std::memcpy (longer.data (), &record, sizeof (record));
	message = bw3host::Message::create (MessageIds::kBinaryMessage);
	message->getAttributes ()->setBinary (MessageIds::kUpdateSequencer, longer.data (),
	                                      static_cast<uint32> (longer.size ()));
	EXPECT_EQ (host.controller ().notify (message), kResultOk);
	EXPECT_FLOAT_EQ (sequencer.steps[0]->getValue (), 0.9f);
}

TEST (Routing, OtherMessagesGoToTheBase)
{
	EditorHarness host;
	host.open ();
	// A null message is refused with kInvalidArgument.
	EXPECT_EQ (host.controller ().notify (nullptr), kInvalidArgument);

	IPtr<bw3host::Message> text = bw3host::Message::create ("TextMessage");
	const std::u16string hello = u"hello editor";
	// The u16string's code units are passed as TChar, the SDK's 16-bit character type.
	text->getAttributes ()->setString ("Text", reinterpret_cast<const TChar*> (hello.c_str ()));
	::testing::internal::CaptureStderr ();
	// The text message falls through to the base handling: notify answers kResultOk and one
	// prefixed line is printed on stderr.
	const tresult result = host.controller ().notify (text);
	const std::string printed = ::testing::internal::GetCapturedStderr ();
	EXPECT_EQ (result, kResultOk);
	EXPECT_EQ (printed, "[BrindlewaveController] received: hello editor\n");

	// A binary message with neither payload is not ours either.
	IPtr<bw3host::Message> other = bw3host::Message::create (MessageIds::kBinaryMessage);
	other->getAttributes ()->setInt ("Something", 1);
	// A binary message without either known payload must not be answered kResultOk.
	EXPECT_NE (host.controller ().notify (other), kResultOk);
}

} // namespace

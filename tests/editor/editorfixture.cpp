/*
 * Builds an edit controller inside a recording host and drives its editor offscreen. The
 * constructor initializes the controller with a host context, installs the recording component
 * handler and connects the recording peer, while the destructor first releases the view and then
 * terminates the controller. The editor view is created once, gets the recording plug frame, and
 * can be opened, closed and released separately. Mouse helpers turn a view's geometry into
 * window-pixel points for VSTGUI's testing calls. Recorded calls, messages and resize requests can
 * be filtered or cleared, and binary records are wrapped in messages as the processor would send
 * them.
 */
#include "editorfixture.h"

#include "ui/editorfonts.h"

#include "base/source/updatehandler.h"
#include "vstgui/lib/cresourcedescription.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;

namespace EditorTests {

namespace {
// Parameters tell their dependents about changes only through an update handler; a module sets
// one up when it loads, the tests once for the whole program.
void ensureUpdateHandler ()
{
	// A function-local static is created on the first call only and is never deleted, so every
	// harness in the program shares one handler.
	static UpdateHandler* const handler = new UpdateHandler;
	(void)handler;
}
} // namespace

// The pointers point into `messages`, so they dangle once that vector grows or is cleared.
std::vector<const bw3host::RecordedMessage*> RecordingPeer::withId (const std::string& id) const
{
	std::vector<const bw3host::RecordedMessage*> found;
	for (const auto& message : messages)
		if (message.id == id)
			found.push_back (&message);
	return found;
}

tresult PLUGIN_API RecordingPeer::notify (IMessage* message)
{
	// A null message is refused and is not recorded.
	if (!message)
		return kInvalidArgument;
	// Stores a snapshot value, not the caller's message pointer.
	messages.push_back (bw3host::snapshot (*message, bw3host::Direction::kControllerToProcessor, 0));
	return kResultOk;
}

// Both identifiers resolve to this object; addRef and release do no counting because the harness
// owns the peer as a member.
tresult PLUGIN_API RecordingPeer::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IConnectionPoint)
	QUERY_INTERFACE (queriedIid, obj, IConnectionPoint::iid, IConnectionPoint)
	*obj = nullptr;
	return kNoInterface;
}

tresult PLUGIN_API RecordingPlugFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
	if (!view || !newSize)
		return kInvalidArgument;
	// The answer stays kResultFalse when `grant` is off, and the requested size is recorded either
	// way.
	Request request {newSize->getWidth (), newSize->getHeight (), kResultFalse};
	if (grant)
	{
		// onSize gets its own rectangle, so it cannot change the caller's `newSize`.
		ViewRect granted (*newSize);
		request.answer = view->onSize (&granted);
	}
	requests.push_back (request);
	// The frame reports success even when it does not grant the request; the view's reply is kept
	// only in `request.answer`.
	return kResultOk;
}

tresult PLUGIN_API RecordingPlugFrame::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IPlugFrame)
	QUERY_INTERFACE (queriedIid, obj, IPlugFrame::iid, IPlugFrame)
	*obj = nullptr;
	return kNoInterface;
}

EditorHarness::EditorHarness (const std::string& hostName)
: context (Steinberg::owned (new bw3host::HostContext (runLoop, hostName)))
, editController (Steinberg::owned (new Brindlewave3Controller))
{
	// Ensured before initialize, so parameter changes from then on have a handler to go through.
	ensureUpdateHandler ();
	setResourcePath (BW3_RESOURCE_DIR);
	// The built bundle's fonts, as the plug-in finds them in its own bundle.
	EditorFonts::useBundleFonts (BW3_BUNDLE_RESOURCES);
	editController->initialize (static_cast<IHostApplication*> (context.get ()));
	editController->setComponentHandler (&handler);
	editController->connect (&peer);
}

EditorHarness::~EditorHarness ()
{
	// The view goes while the controller is still alive; terminateController then does nothing if
	// a test already called it.
	releaseView ();
	terminateController ();
}

void EditorHarness::terminateController ()
{
	// Guard so terminate runs once, whether a test or the destructor calls first.
	if (terminated)
		return;
	terminated = true;
	editController->disconnect (&peer);
	editController->setComponentHandler (nullptr);
	editController->terminate ();
}

Brindlewave3Editor& EditorHarness::createEditor ()
{
	// A later call reuses the existing view instead of asking the controller again.
	if (!view)
	{
		// owned() takes over the reference that createView returns.
		view = Steinberg::owned (editController->createView (ViewType::kEditor));
		editorView = dynamic_cast<Brindlewave3Editor*> (view.get ());
		if (editorView)
			view->setFrame (&plugFrame);
	}
	return *editorView;
}

Brindlewave3Editor& EditorHarness::open ()
{
	Brindlewave3Editor& opened = createEditor ();
	// Opened with no parent window, on the offscreen platform.
	opened.open (nullptr, PlatformType::kOffscreen);
	return opened;
}

void EditorHarness::close ()
{
	// Before createEditor this does nothing.
	if (editorView)
		editorView->close ();
}

void EditorHarness::releaseView (bool closeFirst)
{
	if (!view)
		return;
	// Closes only a view that is open, meaning it has a frame; with closeFirst false, a test can
	// drop a view that is still open.
	if (closeFirst && editorView && editorView->getFrame ())
		editorView->close ();
	// The plug frame is detached before the last harness reference is dropped.
	view->setFrame (nullptr);
	editorView = nullptr;
	view = nullptr;
}

CFrame& EditorHarness::frame () const { return *editorView->getFrame (); }

void EditorHarness::hostSets (ParamID id, double newValue) { editController->setParamNormalized (id, newValue); }

double EditorHarness::value (ParamID id) const { return editController->getParamNormalized (id); }

CPoint EditorHarness::inWindow (const CView& target, CPoint offsetFromTopLeft) const
{
	// Example: a view at (10,20) with offset (5,5) gives (15,25) in its parent, localToFrame maps
	// that through every container, and a scale of 2 then gives (30,50) window pixels.
	CPoint point = target.getViewSize ().getTopLeft () + offsetFromTopLeft;
	if (const CView* parent = target.getParentView ())
		parent->localToFrame (point);
	const double scale = frame ().getScaleFactor ();
	return CPoint (point.x * scale, point.y * scale);
}

CPoint EditorHarness::inWindow (const CView& target) const
{
	const CRect& box = target.getViewSize ();
	// Half the width and height: for a 100×40 view, the offset is (50,20).
	return inWindow (target, CPoint (box.getWidth () / 2, box.getHeight () / 2));
}

void EditorHarness::click (const CView& target, CButtonState buttons)
{
	Testing::click (frame (), inWindow (target), buttons);
}

CMouseEventResult EditorHarness::press (const CView& target, CButtonState buttons)
{
	return Testing::mouseDown (frame (), inWindow (target), buttons);
}

CMouseEventResult EditorHarness::release (const CView& target, CButtonState buttons)
{
	return Testing::mouseUp (frame (), inWindow (target), buttons);
}

std::vector<bw3host::ComponentHandler::Call> EditorHarness::calls (CallKind kind) const
{
	std::vector<bw3host::ComponentHandler::Call> found;
	for (const auto& call : handler.calls ())
		if (call.kind == kind)
			found.push_back (call);
	return found;
}

std::vector<ParamID> EditorHarness::editedIds () const
{
	std::vector<ParamID> ids;
	// Only performEdit calls, in order, with repeats kept.
	for (const auto& call : calls (CallKind::kPerformEdit))
		ids.push_back (call.id);
	return ids;
}

size_t EditorHarness::gestureCount () const
{
	// Begins and ends are summed, so one complete gesture counts 2.
	return handler.count (CallKind::kBeginEdit) + handler.count (CallKind::kEndEdit);
}

void EditorHarness::forgetHistory ()
{
	handler.clear ();
	peer.messages.clear ();
	plugFrame.requests.clear ();
}

LoopSequencerData EditorHarness::emptyRecord (int32 updateMode)
{
	// Only updateMode is set; every other field keeps its default.
	LoopSequencerData record;
	record.updateMode = updateMode;
	return record;
}

tresult EditorHarness::deliverBinary (const char* attribute, const void* data, uint32 size)
{
	IPtr<bw3host::Message> message = bw3host::Message::create (MessageIds::kBinaryMessage);
	message->getAttributes ()->setBinary (attribute, data, size);
	// The message goes straight into the controller's notify, as if it came from the processor.
	return editController->notify (message);
}

tresult EditorHarness::deliver (const LoopSequencerData& record)
{
	// The struct's raw bytes are sent, sizeof(record) of them.
	return deliverBinary (MessageIds::kUpdateSequencer, &record, sizeof (record));
}

tresult EditorHarness::deliverAudio (const std::vector<char>& bytes)
{
	return deliverBinary (MessageIds::kAudioData, bytes.data (), static_cast<uint32> (bytes.size ()));
}

StepMessage stepPayload (const bw3host::RecordedMessage& message, const char* attribute)
{
	StepMessage payload;
	// A payload is taken only when the attribute's size matches exactly; otherwise step -1 marks
	// it as missing.
	if (const bw3host::Bytes* bytes = message.binary (attribute); bytes && bytes->size () == sizeof (payload))
		std::memcpy (&payload, bytes->data (), sizeof (payload));
	else
		payload.step = -1;
	return payload;
}

// Example: "grid" becomes BW3_SNAPSHOT_DIR + "/grid.png".
std::string snapshotPath (const std::string& name) { return std::string (BW3_SNAPSHOT_DIR) + "/" + name + ".png"; }

} // namespace EditorTests

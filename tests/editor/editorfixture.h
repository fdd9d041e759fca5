#pragma once
// An edit controller with its editor open offscreen, inside a host that records what reaches it:
// edit gestures and edits (component handler), messages to the processor (connection peer) and
// window-size requests (plug frame).

#include "controller/controller.h"
#include "processor/messagetypes.h"
#include "ui/brindlewave3editor.h"

#include "host/componenthandler.h"
#include "host/hostcontext.h"
#include "host/message.h"
#include "host/runloop.h"

#include "pluginterfaces/gui/iplugview.h"
#include "vstgui/testing/offscreen.h"

#include <memory>
#include <string>
#include <vector>

namespace EditorTests {

using bw3::Brindlewave3Controller;
using bw3::Brindlewave3Editor;
using CallKind = bw3host::ComponentHandler::CallKind;

// The processor's end of the connection: keeps a copy of every message the controller sends.
class RecordingPeer : public Steinberg::Vst::IConnectionPoint
{
public:
	std::vector<bw3host::RecordedMessage> messages;

	std::vector<const bw3host::RecordedMessage*> withId (const std::string& id) const;

	Steinberg::tresult PLUGIN_API connect (IConnectionPoint*) override { return Steinberg::kResultOk; }
	Steinberg::tresult PLUGIN_API disconnect (IConnectionPoint*) override { return Steinberg::kResultOk; }
	Steinberg::tresult PLUGIN_API notify (Steinberg::Vst::IMessage* message) override;

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }
};

// The host window around the view: records resize requests and answers them as a host that
// grants them, by calling the view's onSize.
class RecordingPlugFrame : public Steinberg::IPlugFrame
{
public:
	struct Request
	{
		Steinberg::int32 width;
		Steinberg::int32 height;
		Steinberg::tresult answer;
	};
	std::vector<Request> requests;
	bool grant {true};

	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }
};

inline const std::string kOrdinaryHost = "bw3 editor tests";

class EditorHarness
{
public:
	explicit EditorHarness (const std::string& hostName = kOrdinaryHost);
	~EditorHarness ();
	EditorHarness (const EditorHarness&) = delete;
	EditorHarness& operator= (const EditorHarness&) = delete;

	// Asks the controller for the "editor" view and gives it the plug frame.
	Brindlewave3Editor& createEditor ();
	// Creates the editor if needed and opens it offscreen.
	Brindlewave3Editor& open ();
	void close ();
	// Releases the host's reference on the view, after closing it if asked to.
	void releaseView (bool closeFirst = true);

	Brindlewave3Editor& editor () const { return *editorView; }
	VSTGUI::CFrame& frame () const;
	Brindlewave3Controller& controller () const { return *editController; }

	// A change from the host side (automation, a restored project).
	void hostSets (Steinberg::Vst::ParamID id, double value);
	double value (Steinberg::Vst::ParamID id) const;

	// Window-pixel position of a point of a view (its centre by default), through every container.
	VSTGUI::CPoint inWindow (const VSTGUI::CView& view) const;
	VSTGUI::CPoint inWindow (const VSTGUI::CView& view, VSTGUI::CPoint offsetFromTopLeft) const;
	void click (const VSTGUI::CView& view, VSTGUI::CButtonState buttons = VSTGUI::kLButton);
	VSTGUI::CMouseEventResult press (const VSTGUI::CView& view, VSTGUI::CButtonState buttons = VSTGUI::kLButton);
	VSTGUI::CMouseEventResult release (const VSTGUI::CView& view, VSTGUI::CButtonState buttons = VSTGUI::kLButton);
	VSTGUI::Testing::Image render () const { return VSTGUI::Testing::renderFrame (frame ()); }

	// What the host saw.
	std::vector<bw3host::ComponentHandler::Call> calls (CallKind kind) const;
	std::vector<Steinberg::Vst::ParamID> editedIds () const;
	size_t gestureCount () const;
	void forgetHistory ();

	// The record the processor sends: every track empty and inactive, default step values.
	static bw3::LoopSequencerData emptyRecord (Steinberg::int32 updateMode);
	// Delivers a record as the processor would ("BinaryMessage" / "UpdateSequencer").
	Steinberg::tresult deliver (const bw3::LoopSequencerData& record);
	Steinberg::tresult deliverAudio (const std::vector<char>& bytes);
	// The host ends the controller's life while the view may still exist.
	void terminateController ();

	bw3host::RunLoop runLoop;
	Steinberg::IPtr<bw3host::HostContext> context;
	bw3host::ComponentHandler handler;
	RecordingPeer peer;
	RecordingPlugFrame plugFrame;

private:
	Steinberg::tresult deliverBinary (const char* attribute, const void* data, Steinberg::uint32 size);

	Steinberg::IPtr<Brindlewave3Controller> editController;
	Steinberg::IPtr<Steinberg::IPlugView> view;
	Brindlewave3Editor* editorView {nullptr};
	bool terminated {false};
};

// The step message payload of a recorded "SetStepValue" or "SetSpeed".
bw3::StepMessage stepPayload (const bw3host::RecordedMessage& message, const char* attribute);

// Where pictures for people go (the build folder).
std::string snapshotPath (const std::string& name);

} // namespace EditorTests

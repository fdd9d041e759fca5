#pragma once
// The host's side of an editor test: a plug frame with a run loop of its own, and a small editor
// whose frame holds a control and a view redrawn by its own timer.

#include "vstguieditor.h"

#include "host/runloop.h"

#include "vstgui/vstgui.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace bw3test {

// Its run loop's time moves when the test says so. Once the host has closed it (after the view is
// removed and released), every call the plug-in makes into it counts as a fault.
class TestPlugFrame
: public Steinberg::FObject
, public Steinberg::IPlugFrame
, public Steinberg::Linux::IRunLoop
{
public:
	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override
	{
		countIfClosed ();
		resizes.push_back (*newSize);
		return view->onSize (newSize);
	}
	Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
	                                                    Steinberg::Linux::FileDescriptor fd) override
	{
		countIfClosed ();
		return loop.registerEventHandler (handler, fd);
	}
	Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
	{
		countIfClosed ();
		return loop.unregisterEventHandler (handler);
	}
	Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
	                                             Steinberg::Linux::TimerInterval ms) override
	{
		countIfClosed ();
		return loop.registerTimer (handler, ms);
	}
	Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override
	{
		countIfClosed ();
		return loop.unregisterTimer (handler);
	}

	void close () { closed = true; }

	bw3host::RunLoop loop;
	std::vector<Steinberg::ViewRect> resizes;
	int callsAfterClose {0};

	OBJ_METHODS (TestPlugFrame, FObject)
	DEFINE_INTERFACES
	DEF_INTERFACE (Steinberg::IPlugFrame)
	DEF_INTERFACE (Steinberg::Linux::IRunLoop)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)

private:
	void countIfClosed ()
	{
		if (closed)
			++callsAfterClose;
	}
	bool closed {false};
};

// What an editor's timer-driven view saw.
struct ViewTicks
{
	int ticks {0};
	// Ticks that found the view outside an open frame.
	int faults {0};
};

// Redrawn by its own timer, as the oscilloscope is.
class TickingView : public VSTGUI::CView
{
public:
	TickingView (const VSTGUI::CRect& size, ViewTicks& counts)
	: CView (size)
	, seen (counts)
	, timer (VSTGUI::owned (new VSTGUI::CVSTGUITimer (this, 10, true)))
	{}
	~TickingView () noexcept override { timer->stop (); }

	VSTGUI::CMessageResult notify (VSTGUI::CBaseObject*, VSTGUI::IdStringPtr message) override
	{
		if (message != VSTGUI::CVSTGUITimer::kMsgTimer)
			return VSTGUI::kMessageUnknown;
		VSTGUI::CFrame* frame = getFrame ();
		++(frame && frame->isOpen () ? seen.ticks : seen.faults);
		invalid ();
		return VSTGUI::kMessageNotified;
	}

private:
	ViewTicks& seen;
	VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> timer;
};

class TestEditor : public Steinberg::Vst::VSTGUIEditor
{
public:
	using VSTGUIEditor::VSTGUIEditor;

	bool PLUGIN_API open (void* parent, const VSTGUI::PlatformType& type) override
	{
		frame = new VSTGUI::CFrame (VSTGUI::CRect (0, 0, getRect ().getWidth (), getRect ().getHeight ()), this);
		control = new VSTGUI::CControl (VSTGUI::CRect (0, 0, 10, 10), nullptr, 5);
		frame->addView (control);
		frame->addView (new TickingView (VSTGUI::CRect (10, 10, 20, 20), viewTicks));
		++opens;
		return frame->open (parent, type);
	}
	void PLUGIN_API close () override
	{
		++closes;
		if (frame)
			frame->close ();
		frame = nullptr;
		control = nullptr;
	}

	VSTGUI::CControl* control {nullptr};
	ViewTicks viewTicks;
	int opens {0};
	int closes {0};
};

} // namespace bw3test

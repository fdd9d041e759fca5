#include "vstguieditor.h"

#include "hostrunloop.h"

#include "vstgui/lib/platform/linux/x11runloop.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstring>
#include <map>

namespace Steinberg {
namespace Vst {

namespace {

// The toolkit's run loop on top of the host's: every toolkit handler gets an SDK handler object.
class HostRunLoopAdapter : public VSTGUI::X11::IRunLoop
{
public:
	explicit HostRunLoopAdapter (Linux::IRunLoop* hostLoop) : host (hostLoop) {}

	bool registerEventHandler (int fd, VSTGUI::X11::IEventHandler* handler) override
	{
		auto wrapper = owned (new EventHandler (handler));
		if (host->registerEventHandler (wrapper, fd) != kResultTrue)
			return false;
		eventHandlers[handler] = wrapper;
		return true;
	}
	bool unregisterEventHandler (VSTGUI::X11::IEventHandler* handler) override
	{
		const auto it = eventHandlers.find (handler);
		if (it == eventHandlers.end ())
			return false;
		host->unregisterEventHandler (it->second);
		eventHandlers.erase (it);
		return true;
	}
	bool registerTimer (uint64_t intervalMs, VSTGUI::X11::ITimerHandler* handler) override
	{
		auto wrapper = owned (new TimerHandler (handler));
		if (host->registerTimer (wrapper, intervalMs) != kResultTrue)
			return false;
		timers[handler] = wrapper;
		return true;
	}
	bool unregisterTimer (VSTGUI::X11::ITimerHandler* handler) override
	{
		const auto it = timers.find (handler);
		if (it == timers.end ())
			return false;
		host->unregisterTimer (it->second);
		timers.erase (it);
		return true;
	}

private:
	class EventHandler : public Linux::IEventHandler, public FObject
	{
	public:
		explicit EventHandler (VSTGUI::X11::IEventHandler* h) : handler (h) {}
		void PLUGIN_API onFDIsSet (Linux::FileDescriptor) override { handler->onEvent (); }
		OBJ_METHODS (EventHandler, FObject)
		DEFINE_INTERFACES
			DEF_INTERFACE (Linux::IEventHandler)
		END_DEFINE_INTERFACES (FObject)
		REFCOUNT_METHODS (FObject)

	private:
		VSTGUI::X11::IEventHandler* handler;
	};
	class TimerHandler : public Linux::ITimerHandler, public FObject
	{
	public:
		explicit TimerHandler (VSTGUI::X11::ITimerHandler* h) : handler (h) {}
		void PLUGIN_API onTimer () override { handler->onTimer (); }
		OBJ_METHODS (TimerHandler, FObject)
		DEFINE_INTERFACES
			DEF_INTERFACE (Linux::ITimerHandler)
		END_DEFINE_INTERFACES (FObject)
		REFCOUNT_METHODS (FObject)

	private:
		VSTGUI::X11::ITimerHandler* handler;
	};

	IPtr<Linux::IRunLoop> host;
	std::map<VSTGUI::X11::IEventHandler*, IPtr<EventHandler>> eventHandlers;
	std::map<VSTGUI::X11::ITimerHandler*, IPtr<TimerHandler>> timers;
};

} // namespace

VSTGUIEditor::VSTGUIEditor (void* editController, ViewRect* size)
: EditorView (static_cast<EditController*> (editController), size)
{
}

VSTGUIEditor::~VSTGUIEditor ()
{
	uninstallRunLoop ();
}

void VSTGUIEditor::beginEdit (int32_t index)
{
	if (controller)
		controller->beginEdit (static_cast<ParamID> (index));
}

void VSTGUIEditor::endEdit (int32_t index)
{
	if (controller)
		controller->endEdit (static_cast<ParamID> (index));
}

tresult VSTGUIEditor::performEdit (ParamID tag, ParamValue valueNormalized)
{
	return controller ? controller->performEdit (tag, valueNormalized) : kResultFalse;
}

int32_t VSTGUIEditor::getKnobMode () const
{
	return EditController::getHostKnobMode ();
}

tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported (FIDString type)
{
	return type && std::strcmp (type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::attached (void* parent, FIDString type)
{
	if (isPlatformTypeSupported (type) != kResultTrue)
		return kResultFalse;
	if (!open (parent, VSTGUI::PlatformType::kX11EmbedWindowID))
		return kResultFalse;
	if (frame)
	{
		if (contentScaleFactor != 1.)
			frame->platformScaleFactorChanged (contentScaleFactor);
		// Tell the host the size the frame ended up with.
		ViewRect size (0, 0, static_cast<int32> (frame->getWidth ()), static_cast<int32> (frame->getHeight ()));
		setRect (size);
		if (plugFrame)
			plugFrame->resizeView (this, &size);
	}
	return EditorView::attached (parent, type);
}

tresult PLUGIN_API VSTGUIEditor::removed ()
{
	close ();
	return EditorView::removed ();
}

tresult PLUGIN_API VSTGUIEditor::onSize (ViewRect* newSize)
{
	if (frame && newSize)
		frame->setSize (newSize->getWidth (), newSize->getHeight ());
	return EditorView::onSize (newSize);
}

tresult PLUGIN_API VSTGUIEditor::setFrame (IPlugFrame* newFrame)
{
	uninstallRunLoop ();
	installRunLoop (newFrame);
	return EditorView::setFrame (newFrame);
}

tresult PLUGIN_API VSTGUIEditor::setContentScaleFactor (ScaleFactor factor)
{
	if (factor <= 0.f)
		return kResultFalse;
	contentScaleFactor = factor;
	if (frame)
		frame->platformScaleFactorChanged (factor);
	return kResultTrue;
}

void VSTGUIEditor::installRunLoop (IPlugFrame* newFrame)
{
	if (!newFrame)
		return;
	FUnknownPtr<Linux::IRunLoop> hostLoop (newFrame);
	if (!hostLoop)
		return;
	VSTGUI::X11::RunLoop::init (std::make_shared<HostRunLoopAdapter> (hostLoop));
	runLoopInstalled = true;
	// Hosts that offer no run loop in their context offer one here: the processor's timer uses it.
	offeredRunLoop = hostLoop;
	HostRunLoop::instance ().attach (offeredRunLoop);
}

void VSTGUIEditor::uninstallRunLoop ()
{
	if (!runLoopInstalled)
		return;
	VSTGUI::X11::RunLoop::exit ();
	runLoopInstalled = false;
	HostRunLoop::instance ().detach (offeredRunLoop);
	offeredRunLoop = nullptr;
}

} // namespace Vst
} // namespace Steinberg

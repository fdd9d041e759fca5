#include "vstguieditor.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstring>
#include <map>

namespace Steinberg {
namespace Vst {

namespace {

// The toolkit's run loop on top of the host's: every toolkit handler gets an SDK handler object. An
// unregistered wrapper forgets its handler, so a host that calls it late reaches nothing, and the
// adapter takes whatever is left off the host's loop when it goes.
class HostRunLoopAdapter : public VSTGUI::X11::IRunLoop
{
public:
	explicit HostRunLoopAdapter (Linux::IRunLoop* hostLoop)
	: host (hostLoop)
	{}
	~HostRunLoopAdapter () noexcept override
	{
		for (auto& entry : eventHandlers)
			withdraw (entry.second);
		for (auto& entry : timers)
			withdraw (entry.second);
	}
	HostRunLoopAdapter (const HostRunLoopAdapter&) = delete;
	HostRunLoopAdapter& operator= (const HostRunLoopAdapter&) = delete;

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
		return withdrawFrom (eventHandlers, handler);
	}
	bool registerTimer (uint64_t intervalMs, VSTGUI::X11::ITimerHandler* handler) override
	{
		auto wrapper = owned (new TimerHandler (handler));
		if (host->registerTimer (wrapper, intervalMs) != kResultTrue)
			return false;
		timers[handler] = wrapper;
		return true;
	}
	bool unregisterTimer (VSTGUI::X11::ITimerHandler* handler) override { return withdrawFrom (timers, handler); }

private:
	template <class Handler>
	class Wrapper : public FObject
	{
	public:
		explicit Wrapper (Handler* h)
		: handler (h)
		{}
		void detach () { handler = nullptr; }

	protected:
		Handler* handler;
	};
	class EventHandler
	: public Wrapper<VSTGUI::X11::IEventHandler>
	, public Linux::IEventHandler
	{
	public:
		using Wrapper::Wrapper;
		void PLUGIN_API onFDIsSet (Linux::FileDescriptor) override
		{
			if (handler)
				handler->onEvent ();
		}
		OBJ_METHODS (EventHandler, FObject)
		DEFINE_INTERFACES
		DEF_INTERFACE (Linux::IEventHandler)
		END_DEFINE_INTERFACES (FObject)
		REFCOUNT_METHODS (FObject)
	};
	class TimerHandler
	: public Wrapper<VSTGUI::X11::ITimerHandler>
	, public Linux::ITimerHandler
	{
	public:
		using Wrapper::Wrapper;
		void PLUGIN_API onTimer () override
		{
			if (handler)
				handler->onTimer ();
		}
		OBJ_METHODS (TimerHandler, FObject)
		DEFINE_INTERFACES
		DEF_INTERFACE (Linux::ITimerHandler)
		END_DEFINE_INTERFACES (FObject)
		REFCOUNT_METHODS (FObject)
	};

	void withdraw (const IPtr<EventHandler>& wrapper)
	{
		wrapper->detach ();
		host->unregisterEventHandler (wrapper);
	}
	void withdraw (const IPtr<TimerHandler>& wrapper)
	{
		wrapper->detach ();
		host->unregisterTimer (wrapper);
	}
	template <class Map, class Handler>
	bool withdrawFrom (Map& map, Handler* handler)
	{
		const auto it = map.find (handler);
		if (it == map.end ())
			return false;
		const auto wrapper = it->second;
		map.erase (it);
		withdraw (wrapper);
		return true;
	}

	IPtr<Linux::IRunLoop> host;
	std::map<VSTGUI::X11::IEventHandler*, IPtr<EventHandler>> eventHandlers;
	std::map<VSTGUI::X11::ITimerHandler*, IPtr<TimerHandler>> timers;
};

} // namespace

VSTGUIEditor::VSTGUIEditor (void* editController, ViewRect* size)
: EditorView (static_cast<EditController*> (editController), size)
, ticker (static_cast<EditController*> (editController))
{}

// The ticker withdraws and the adapter takes its leftovers off the plug frame's loop; the frame
// itself may already be gone.
VSTGUIEditor::~VSTGUIEditor () = default;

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

tresult PLUGIN_API VSTGUIEditor::onKeyDown (char16 key, int16 keyCode, int16 modifiers)
{
	if (!frame)
		return kResultFalse;
	// The host's key codes and modifier bits are numbered as the toolkit's; some hosts send Return
	// and Escape as characters only.
	VSTGUI::VstKeyCode code;
	code.virt = static_cast<unsigned char> (keyCode > 0 && keyCode <= 0xFF ? keyCode : 0);
	code.modifier = static_cast<unsigned char> (modifiers & 0x0F);
	if (code.virt == 0 && key == u'\r')
		code.virt = VSTGUI::VKEY_RETURN;
	else if (code.virt == 0 && key == 0x1B)
		code.virt = VSTGUI::VKEY_ESCAPE;
	else if (code.virt == 0)
		code.character = key;
	return frame->platformOnKeyDown (code) ? kResultTrue : kResultFalse;
}

int32_t VSTGUIEditor::getKnobMode () const { return EditController::getHostKnobMode (); }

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
	useRunLoop ();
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
	releaseRunLoop ();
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
	releaseRunLoop ();
	plugFrameRunLoop = nullptr;
	if (newFrame)
		plugFrameRunLoop = FUnknownPtr<Linux::IRunLoop> (newFrame);
	if (isAttached ())
		useRunLoop ();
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

void VSTGUIEditor::useRunLoop ()
{
	if (!plugFrameRunLoop)
		return;
	frameRunLoop = std::make_shared<HostRunLoopAdapter> (plugFrameRunLoop);
	if (frame)
		frame->getRunLoop ()->install (frameRunLoop);
	ticker.start (plugFrameRunLoop);
}

void VSTGUIEditor::releaseRunLoop ()
{
	ticker.stop ();
	if (frame)
		frame->getRunLoop ()->install (nullptr);
	frameRunLoop = nullptr;
}

} // namespace Vst
} // namespace Steinberg

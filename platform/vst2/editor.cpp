/*
 * Embeds the controller's editor view in the X11 window a VST 2 host gives, and serves as that
 * view's frame. open first closes any old view, then creates one, sets this as its frame and
 * attaches it, and clears the frame again if attaching fails. close undoes these steps in reverse.
 * getRect hands the host a cached ERect, refreshed from each size the view reports. resizeView
 * asks the host through sizeWindow first and tells the view only when the host agreed.
 */
#include "editor.h"

#include "pluginterfaces/vst/ivstplugview.h"

namespace Steinberg {
namespace Vst {

Vst2Editor::Vst2Editor (IEditController* editController, std::shared_ptr<Vst2IdleRunLoop> loop, SizeWindow resizeWindow)
: controller (editController)
, runLoop (std::move (loop))
, sizeWindow (std::move (resizeWindow))
{}

Vst2Editor::~Vst2Editor () { close (); }

IPtr<IPlugView> Vst2Editor::createView () const
{
	// owned() takes over the reference createView returns; a view that cannot embed in X11 is
	// released here and counts as none.
	IPtr<IPlugView> created = owned (controller->createView (ViewType::kEditor));
	if (created && created->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
		return nullptr;
	return created;
}

bool Vst2Editor::open (void* parent)
{
	close ();
	if (!parent)
		return false;
	IPtr<IPlugView> created = createView ();
	if (!created)
		return false;
	created->setFrame (this);
	if (created->attached (parent, kPlatformTypeX11EmbedWindowID) != kResultTrue)
	{
		created->setFrame (nullptr);
		return false;
	}
	view = created;
	ViewRect size;
	if (view->getSize (&size) == kResultTrue)
		remember (size);
	return true;
}

bool Vst2Editor::getRect (vst2::ERect*& result)
{
	ViewRect size;
	// Without an open view, a temporary view is made only to measure it and is released on return.
	IPtr<IPlugView> measured = view ? view : createView ();
	if (!measured || measured->getSize (&size) != kResultTrue)
		return false;
	remember (size);
	// Points at the member, so the host's pointer stays valid for this editor's lifetime and
	// reflects later sizes.
	result = &rect;
	return true;
}

void Vst2Editor::idle () { runLoop->idle (); }

void Vst2Editor::close ()
{
	if (!view)
		return;
	// view is cleared before removed(), so resizeView refuses a resize request during teardown;
	// closing holds the view until the function ends.
	const IPtr<IPlugView> closing = view;
	view = nullptr;
	closing->removed ();
	closing->setFrame (nullptr);
}

tresult PLUGIN_API Vst2Editor::resizeView (IPlugView* resized, ViewRect* newSize)
{
	if (!resized || !newSize || resized != view.get ())
		return kInvalidArgument;
	if (!sizeWindow (newSize->getWidth (), newSize->getHeight ()))
		return kResultFalse;
	remember (*newSize);
	return view->onSize (newSize);
}

void Vst2Editor::remember (const ViewRect& size)
{
	rect.top = 0;
	rect.left = 0;
	// Narrowed to 16 bits, the size ERect's fields have here.
	rect.bottom = static_cast<int16_t> (size.getHeight ());
	rect.right = static_cast<int16_t> (size.getWidth ());
}

tresult PLUGIN_API Vst2Editor::queryInterface (const TUID queriedIid, void** obj)
{
	// Run-loop requests go to the emulated loop, so a view finds it through its frame.
	if (FUnknownPrivate::iidEqual (queriedIid, Linux::IRunLoop::iid))
		return runLoop->loop ().queryInterface (queriedIid, obj);
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IPlugFrame)
	QUERY_INTERFACE (queriedIid, obj, IPlugFrame::iid, IPlugFrame)
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg

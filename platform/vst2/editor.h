#pragma once
// The plug-in's view inside a VST 2 host window: the controller's "editor" view embedded in the X11
// window the host gives to effEditOpen, sized through the host, and kept alive by idle calls that
// drive the emulated run loop.

#include "idlerunloop.h"
#include "vst2abi.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <functional>

namespace Steinberg {
namespace Vst {

class Vst2Editor : public IPlugFrame
{
public:
	// Asks the host for a window of this size; true when it resized.
	using SizeWindow = std::function<bool (int32 width, int32 height)>;

	Vst2Editor (IEditController* controller, std::shared_ptr<Vst2IdleRunLoop> runLoop, SizeWindow sizeWindow);
	virtual ~Vst2Editor ();
	Vst2Editor (const Vst2Editor&) = delete;
	Vst2Editor& operator= (const Vst2Editor&) = delete;

	// Embeds a new view in the X11 window `parent`; false when the controller gives no view that
	// can live there, or the view refuses the window.
	bool open (void* parent);
	// The open view's size; without one, the size a new view would have. False when there is none.
	bool getRect (vst2::ERect*& rect);
	void idle ();
	void close ();
	bool isOpen () const { return view != nullptr; }

	//---IPlugFrame
	tresult PLUGIN_API resizeView (IPlugView* resized, ViewRect* newSize) override;

	// Lives as long as the effect that owns it.
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	IPtr<IPlugView> createView () const;
	void remember (const ViewRect& size);

	IEditController* controller;
	std::shared_ptr<Vst2IdleRunLoop> runLoop;
	SizeWindow sizeWindow;
	IPtr<IPlugView> view;
	vst2::ERect rect {};
};

} // namespace Vst
} // namespace Steinberg

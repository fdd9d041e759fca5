#pragma once
// A plug-in's editor in a top-level X11 window, as a host shows it: the window is the view's
// parent, the host's run loop serves the view's events and timers, resize requests move the window.

#include "host/runloop.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdint>
#include <functional>
#include <string>

typedef struct xcb_connection_t xcb_connection_t;
typedef struct _cairo cairo_t;

namespace bw3host {

class EditorWindow
: public Steinberg::FObject
, public Steinberg::IPlugFrame
{
public:
	// `footerHeight` pixels below the view belong to the host (a status bar); the view then gets a
	// child window of its own size at the top of the window.
	explicit EditorWindow (RunLoop& runLoop, int footerHeight = 0);
	~EditorWindow () override;

	// Creates the controller's "editor" view and attaches it to a new window on $DISPLAY.
	bool open (Steinberg::Vst::IEditController& controller, const std::string& title, std::string& error);
	// Detaches and releases the view, then destroys the window.
	void close ();
	bool isOpen () const { return view_ != nullptr; }

	void setTitle (const std::string& title);
	// Draws the footer: `paint` gets a Cairo context whose origin is the footer's top left corner.
	using FooterPainter = std::function<void (cairo_t* context, int width, int height)>;
	void paintFooter (const FooterPainter& paint);
	// Runs the run loop until the X server has drawn what the view asked for.
	void settle (int rounds = 20);
	// The window's pixels as the X server shows them, footer included.
	bool writeScreenshot (const std::string& path, std::string& error);
	// Called from closeRequested() for a left click on the footer, with its x coordinate.
	void setFooterClickHandler (std::function<void (int x)> handler) { footerClick_ = std::move (handler); }
	// True once the user closed the window through the window manager; also serves footer clicks.
	bool closeRequested ();

	Steinberg::IPlugView* view () const { return view_; }
	std::uint32_t windowId () const { return window_; }
	const Steinberg::ViewRect& size () const { return size_; }
	int resizeRequests () const { return resizeRequests_; }

	// IPlugFrame
	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	REFCOUNT_METHODS (FObject)

private:
	void applySize (const Steinberg::ViewRect& rect);

	RunLoop& runLoop_;
	const int footerHeight_;
	xcb_connection_t* connection_ = nullptr;
	std::uint32_t window_ = 0;
	std::uint32_t viewWindow_ = 0; // window_ itself without a footer
	std::uint32_t deleteAtom_ = 0;
	bool closeRequested_ = false;
	Steinberg::IPlugView* view_ = nullptr;
	Steinberg::ViewRect size_;
	int resizeRequests_ = 0;
	std::function<void (int x)> footerClick_;
};

} // namespace bw3host

/*
 * Adapts the host's IPlugView calls to a VSTGUI frame that a derived editor builds. attached
 * checks the X11 platform type, calls open, hooks up the run loops and reports the frame's size;
 * removed unhooks them before calling close. setFrame captures the plug frame's Linux run loop.
 * useRunLoop installs an X11RunLoopAdapter over that loop into the frame and starts the ticker on
 * the same loop, and releaseRunLoop undoes both. Control edits go to the controller, and the
 * content scale goes to the frame.
 */
#include "vstguieditor.h"

#include "x11runloopadapter.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstring>

namespace Steinberg {
namespace Vst {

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
	// Without a controller, the edit is reported as not done.
	return controller ? controller->performEdit (tag, valueNormalized) : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::onKeyDown (char16 key, int16 keyCode, int16 modifiers)
{
	if (!frame)
		return kResultFalse;
	// The host's key codes and modifier bits are numbered as the toolkit's; some hosts send Return
	// and Escape as characters only.
	VSTGUI::VstKeyCode code;
	// Codes outside 1 to 255 become 0, so the character decides instead. Only the low four
	// modifier bits are kept. Example: keyCode 0 with key '\r' yields VKEY_RETURN.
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
	// Must come after open, because the frame whose run loop receives the adapter only exists from
	// then on.
	useRunLoop ();
	if (frame)
	{
		// A scale that the host set before the frame existed is applied here.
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
	// Runs before close, so the frame's run loop can still be given nullptr while the frame
	// exists.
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
	// The old loop is released before the pointer is replaced. If the view is already attached,
	// the new frame's loop is hooked up at once.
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
	// Stored so that attached can apply it to a frame created later. Non-positive factors are
	// rejected.
	contentScaleFactor = factor;
	if (frame)
		frame->platformScaleFactorChanged (factor);
	return kResultTrue;
}

void VSTGUIEditor::useRunLoop ()
{
	if (!plugFrameRunLoop)
		return;
	// A fresh adapter is made each time; releaseRunLoop has already dropped any previous one.
	frameRunLoop = std::make_shared<X11RunLoopAdapter> (plugFrameRunLoop);
	if (frame)
		frame->getRunLoop ()->install (frameRunLoop);
	ticker.start (plugFrameRunLoop);
}

void VSTGUIEditor::releaseRunLoop ()
{
	ticker.stop ();
	// The frame's loop is cleared before this reference to the adapter is dropped. Once the
	// adapter is destroyed, its destructor withdraws whatever handlers remain on the plug frame's
	// loop.
	if (frame)
		frame->getRunLoop ()->install (nullptr);
	frameRunLoop = nullptr;
}

} // namespace Vst
} // namespace Steinberg

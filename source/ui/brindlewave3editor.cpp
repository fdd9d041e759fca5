// The window shell: building and tearing down the frame, sizes and zoom, the parameter listener,
// and the routes from the host and the processor to the panels.

#include "ui/brindlewave3editor.h"

#include "controller/controller.h"
#include "ui/controls/backgroundview.h"
#include "ui/controls/oscilloscope.h"
#include "ui/editorfonts.h"
#include "ui/editorsize.h"

#include "vstgui/lib/cresourcedescription.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

namespace bw3 {

using Steinberg::CPluginView;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;

// The panel context receives references to controller, gestures, bitmaps and controlByTag, which
// are declared before it and so already constructed; reordering those members would hand it
// unbuilt objects. A null size leaves initialSize as a default ViewRect. The main panel's callback
// opens the settings panel.
Brindlewave3Editor::Brindlewave3Editor (void* editController, ViewRect* size)
: VSTGUIEditor (editController, size)
, initialSize (size ? *size : ViewRect ())
, panelContext (controller, gestures, bitmaps, controlByTag)
, mainPanel (panelContext, [this] () { showSettings (); })
, sequencerPanel (panelContext)
, settingsPanel (panelContext)
{
	// Runs after the base class has stored the controller pointer, so the gestures reach the same
	// controller the panels use.
	gestures.setController (controller);
}

Brindlewave3Editor::~Brindlewave3Editor ()
{
	// A host that releases the view without removing it first still gets a clean window.
	if (frame)
		close ();
}

Brindlewave3Controller* Brindlewave3Editor::owner () const { return static_cast<Brindlewave3Controller*> (controller); }

bool Brindlewave3Editor::isFixedSizeHost () const { return EditorSize::isFixedSizeHost (hostName); }

CControl* Brindlewave3Editor::getControl (int32 id) const
{
	// Ids outside the parameter range return null instead of indexing past the table.
	return PanelContext::isParameter (id) ? controlByTag[static_cast<size_t> (id)] : nullptr;
}

bool PLUGIN_API Brindlewave3Editor::open (void* parent, const PlatformType& type)
{
	// A second open while a frame exists is refused and leaves the current window untouched.
	if (frame)
		return false;
	if (Brindlewave3Controller* editController = owner ())
		editController->setOpenEditor (this);

	// The bitmaps are loaded only for building: each control keeps its own references, so they are
	// released again on every exit path of open.
	bitmaps.load ();
	EditorFonts::useBundleFonts (getResourcePath ());
	// The layout is always built at 100 % and zoomed once to the window's size.
	const CRect layout (0, 0, EditorSize::kLayoutWidth, EditorSize::kLayoutHeight);
	// The frame starts at the layout's size; applyInitialZoom later fits it to the host's
	// rectangle.
	frame = new CFrame (layout, this);
	// The window's pixels are the layout's times the screen's density from the start.
	frame->platformScaleFactorChanged (getContentScaleFactor ());
	// Added first, so the background lies under every view added after it.
	frame->addView (new BackgroundView (layout));
	// The sequencer view is created before the main panel is built, because the main panel places
	// it.
	mainPanel.build (*frame, sequencerPanel.createSequencerView ());
	settingsPanel.createSettingsView (*frame);

	frame->registerMouseObserver (this);
	frame->setDropTarget (this);
	// The listener needs its editor before attaching, since notifications can arrive as soon as it
	// is attached.
	parameterListener.editor = this;
	attachParameterListener ();

	// On failure, close removes the observers, detaches the listener and reports editorClosed to
	// the controller, undoing setOpenEditor above.
	if (!frame->open (parent, type))
	{
		close ();
		bitmaps.release ();
		return false;
	}
	// Set only once the frame is really open; setParameter and the other routes return early until
	// then.
	isOpen = true;

	// Zoom is the rectangle's width over the layout's width times the density: a rectangle twice
	// the layout's width at density 1 gives zoom 2, and the same rectangle at density 2 gives zoom
	// 1.
	applyInitialZoom ();
	// A stored size of 0 asks for no resize, and in Renoise the host's own size is kept.
	if (!EditorSize::isRenoise (hostName) && panelContext.parameterValue (kViewSize) != 0.)
		resize (panelContext.parameterValue (kViewSize));
	// The stored behaviour settings apply from the start, not only after they change.
	mainPanel.setButtonMode (static_cast<float> (panelContext.parameterValue (kButtonMode)));
	// Goes through setParameter so that both the control and every panel following the scope speed
	// receive the stored value.
	setParameter (kScopeSpeed, static_cast<float> (panelContext.parameterValue (kScopeSpeed)));
	// Runs only after all panels are built and the stored values are applied.
	for (EditorPanel* panel : panels ())
		panel->describeControls ();

	bitmaps.release ();
	return true;
}

void PLUGIN_API Brindlewave3Editor::close ()
{
	// close also runs from the destructor and from a failed open, so each step tolerates a missing
	// frame.
	if (frame)
	{
		frame->unregisterMouseObserver (this);
		frame->setDropTarget (nullptr);
		// Removes the views and the window; the frame goes when its last reference does.
		frame->close ();
		// Cleared so that a later close or the destructor does not close the frame twice.
		frame = nullptr;
	}
	// A control held while the window closes never sees its release; the host's gesture ends here.
	gestures.endAll ();
	// Cleared before the listener goes, so any late notification is ignored by setParameter.
	isOpen = false;
	detachParameterListener ();
	parameterListener.editor = nullptr;
	if (Brindlewave3Controller* editController = owner ())
		editController->editorClosed (this);

	// The controls are gone with the frame; emptying the table keeps getControl and setParameter
	// from reaching them.
	controlByTag.fill (nullptr);
	for (EditorPanel* panel : panels ())
		panel->forget ();
}

void Brindlewave3Editor::attachParameterListener ()
{
	// Without a controller nothing is attached; otherwise it covers kParamCount parameters.
	if (controller)
		parameterListener.attach (*controller, kParamCount);
}

void Brindlewave3Editor::detachParameterListener () { parameterListener.detach (); }

void Brindlewave3Editor::setFrameZoom (double zoom)
{
	// Ignores zero or negative zooms and a zoom the frame already has.
	if (frame && zoom > 0. && frame->getZoom () != zoom)
		frame->setZoom (zoom);
}

void Brindlewave3Editor::applyInitialZoom ()
{
	const double scale = getContentScaleFactor ();
	setFrameZoom (getRect ().getWidth () / (EditorSize::kLayoutWidth * scale));
}

void Brindlewave3Editor::resize (double value)
{
	// Without the host's frame there is nobody to ask, and nothing happens.
	if (!plugFrame)
		return;
	// The table's size is in layout pixels; multiplying by the density gives device pixels, for
	// example 800 at density 1.5 becomes 1200.
	ViewRect requested = EditorSize::rectOf (EditorSize::sizeIndexForMenu (value));
	const double scale = getContentScaleFactor ();
	requested.right = static_cast<int32> (std::lround (requested.right * scale));
	requested.bottom = static_cast<int32> (std::lround (requested.bottom * scale));
	plugFrame->resizeView (this, &requested);
}

tresult PLUGIN_API Brindlewave3Editor::getSize (ViewRect* size)
{
	// Only fixed-size hosts get the size from the view-size parameter; others get the stored
	// rectangle.
	if (!isFixedSizeHost ())
		return VSTGUIEditor::getSize (size);
	if (!size)
		return kInvalidArgument;
	const ViewRect table =
	    EditorSize::rectOf (EditorSize::sizeIndexForFixedHost (panelContext.parameterValue (kViewSize)));
	const double scale = getContentScaleFactor ();
	// Only right and bottom are written; left and top stay as the host passed them.
	size->right = static_cast<int32> (std::lround (table.right * scale));
	size->bottom = static_cast<int32> (std::lround (table.bottom * scale));
	return kResultOk;
}

tresult PLUGIN_API Brindlewave3Editor::onSize (ViewRect* newSize)
{
	// Before open, the base class only stores the new rectangle.
	if (!frame)
		return VSTGUIEditor::onSize (newSize);
	if (!newSize)
		return kResultFalse;
	const double scale = getContentScaleFactor ();
	const double widthZoom = newSize->getWidth () / (EditorSize::kLayoutWidth * scale);
	const double heightZoom = newSize->getHeight () / (EditorSize::kLayoutHeight * scale);
	// The window never draws outside the rectangle it was given.
	const double zoom = std::min (widthZoom, heightZoom);
	// A fixed-size host only rezooms the frame; the stored rectangle is left unchanged.
	if (isFixedSizeHost ())
	{
		setFrameZoom (zoom);
		return kResultOk;
	}
	// A width equal to the frame's current width is refused without touching zoom or the stored
	// rectangle.
	if (newSize->getWidth () == static_cast<int32> (frame->getWidth ()))
		return kResultFalse;
	setFrameZoom (zoom);
	return CPluginView::onSize (newSize);
}

tresult PLUGIN_API Brindlewave3Editor::checkSizeConstraint (ViewRect* proposed)
{
	if (!proposed)
		return kInvalidArgument;
	// Any width from 75 % to 200 %, with the layout's proportions.
	const double scale = getContentScaleFactor ();
	// Size indices 3 and 2 give the smallest and largest allowed widths.
	const double smallest = EditorSize::rectOf (3).getWidth () * scale;
	const double largest = EditorSize::rectOf (2).getWidth () * scale;
	const double width = std::clamp (static_cast<double> (proposed->getWidth ()), smallest, largest);
	const double zoom = width / (EditorSize::kLayoutWidth * scale);
	proposed->right = proposed->left + static_cast<int32> (std::lround (width));
	// The height follows the clamped width: at zoom 1 it is the floor of the layout's height times
	// the density, so the layout's proportions are kept.
	proposed->bottom = proposed->top + static_cast<int32> (std::floor (EditorSize::kLayoutHeight * scale * zoom));
	return kResultTrue;
}

tresult PLUGIN_API Brindlewave3Editor::setContentScaleFactor (ScaleFactor factor)
{
	const double previous = getContentScaleFactor ();
	const tresult result = VSTGUIEditor::setContentScaleFactor (factor);
	// Nothing more is done on failure or when the density did not change.
	if (result != kResultTrue || factor == previous)
		return result;
	// The view's rectangle is in pixels: the same layout takes more of them on a denser screen.
	if (frame)
	{
		// The open frame's current width and height become the view's rectangle and are requested
		// from the host.
		ViewRect pixels (0, 0, static_cast<int32> (frame->getWidth ()), static_cast<int32> (frame->getHeight ()));
		setRect (pixels);
		if (plugFrame)
			plugFrame->resizeView (this, &pixels);
		return result;
	}
	const ViewRect& current = getRect ();
	// Without a frame the stored rectangle scales by the density ratio: going from 1 to 2 turns
	// 800 by 600 into 1600 by 1200.
	const double ratio = factor / previous;
	setRect (ViewRect (current.left, current.top,
	                   current.left + static_cast<int32> (std::lround (current.getWidth () * ratio)),
	                   current.top + static_cast<int32> (std::lround (current.getHeight () * ratio))));
	return result;
}

void Brindlewave3Editor::setParameter (int32 id, float value)
{
	// Ids outside the parameter range and changes while closed are dropped.
	if (!PanelContext::isParameter (id) || !isOpen)
		return;
	if (CControl* control = controlByTag[static_cast<size_t> (id)])
	{
		control->setValue (value);
		control->invalid ();
	}
	// The view-size parameter also resizes the window, whether the change came from the menu or
	// the host.
	if (id == kViewSize)
		resize (value);
	for (EditorPanel* panel : panels ())
	{
		// Each panel receives only the ids it follows.
		if (panel->follows (id))
			panel->parameterChanged (id, value);
	}
}

void Brindlewave3Editor::processOscilloscope (const char* data, int32 size)
{
	// Oscilloscope data is dropped while closed or when the main panel has no oscilloscope.
	if (isOpen && mainPanel.getOscilloscope ())
		mainPanel.getOscilloscope ()->process (data, size);
}

void Brindlewave3Editor::updateStepSequencer (LoopSequencerData data)
{
	// Data for a track the sequencer panel is not showing is ignored, so the automation points
	// also stay as they were.
	if (!isOpen || !sequencerPanel.showsTrackOf (data))
		return;
	sequencerPanel.updateStepSequencer (data);
	mainPanel.updateAutomation (data);
}

void Brindlewave3Editor::showSettings ()
{
	if (isOpen)
		settingsPanel.showSettings ();
}

void Brindlewave3Editor::hideSettings ()
{
	if (isOpen)
		settingsPanel.hideSettings ();
}

void Brindlewave3Editor::beginEdit (int32_t index)
{
	// Buttons that open, close or clear carry tags that are not parameters: the host never hears of them.
	if (PanelContext::isParameter (index))
		gestures.begin (SequencerPanel::editedId (index));
}

void Brindlewave3Editor::endEdit (int32_t index)
{
	// Every begin and end goes through the same editedId mapping, so each begin is paired with an
	// end on the same id.
	if (PanelContext::isParameter (index))
		gestures.end (SequencerPanel::editedId (index));
}

void Brindlewave3Editor::onMouseEntered (CView*, CFrame*) {}

void Brindlewave3Editor::onMouseExited (CView*, CFrame*) {}

// Reporting moves as not handled leaves them to the views.
CMouseEventResult Brindlewave3Editor::onMouseMoved (CFrame*, const CPoint&, const CButtonState&)
{
	return kMouseEventNotHandled;
}

// The click only folds open menus that lie outside it; it is reported as not handled, so it still
// reaches the view under it.
CMouseEventResult Brindlewave3Editor::onMouseDown (CFrame*, const CPoint& where, const CButtonState&)
{
	if (isOpen)
		mainPanel.foldMenusOutside (where);
	return kMouseEventNotHandled;
}

} // namespace bw3

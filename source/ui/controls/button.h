#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/cstring.h"

namespace bw3 {

// Bitmap button. As a push button it is 1 while held and 0 when released; as a toggle it flips on
// each left click. A right-click (when accepted) or a Shift-click latches it down until the next
// click, and a click with the control modifier sends the default value. A button with a URL
// opens it when released.
class Button : public VSTGUI::CControl
{
public:
	enum ButtonMode : int32_t
	{
		kPush = 0,
		kToggle = 1
	};

	Button (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag);
	Button (const Button& other) = default;

	// The button keeps a reference on each bitmap. The normal bitmap is also shown at once.
	void setNormalPix (VSTGUI::CBitmap* bitmap);
	void setHoverPix (VSTGUI::CBitmap* bitmap);
	void setPressedPix (VSTGUI::CBitmap* bitmap);
	void setActivePix (VSTGUI::CBitmap* bitmap);

	// kPush: push behaviour with right-click latching; kToggle: toggle without right-click.
	void setButtonMode (ButtonMode mode);
	void setRightClickActive (bool state) { rightClickActive = state; }
	void setToggle (bool state) { toggle = state; }
	void setUrl (const VSTGUI::UTF8String& address) { url = address; }
	void openURL () const;

	VSTGUI::CBitmap* getCurrentPix () const { return currentPix; }
	bool isOn () const { return on; }
	bool isToggle () const { return toggle; }
	bool isLatched () const { return latched; }
	bool isRightClickActive () const { return rightClickActive; }
	ButtonMode getButtonMode () const { return buttonMode; }

	CLASS_METHODS (Button, VSTGUI::CControl)

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseEntered (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseExited (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	void setValue (float val) override;

private:
	VSTGUI::CBitmap* onPix () const;
	void show (VSTGUI::CBitmap* bitmap);
	void report (float newValue);
	void releaseLatch ();
	void press ();
	void latch ();
	void resetToDefault ();
	void openGesture ();
	void closeGesture ();

	VSTGUI::CBitmap* currentPix {nullptr};
	VSTGUI::SharedPointer<VSTGUI::CBitmap> normalPix;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> hoverPix;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> pressedPix;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> activePix;
	bool on {false};
	bool toggle {false};
	bool latched {false};
	bool rightClickActive {false};
	ButtonMode buttonMode {kPush};
	VSTGUI::UTF8String url;
};

} // namespace bw3

/*
 * Builds the settings overlay, a view covering the whole frame, and keeps it hidden until
 * showSettings is called. Two drop-downs and two two-state switches are bound to parameters: each
 * is tagged, set from its stored value and registered with the context. The logos, title, web link
 * and help button are plain views. The panel handles only the close button's edits and hides the
 * overlay on release. Each followed parameter change just rebuilds that control's description from
 * the stored value.
 */
#include "ui/settingspanel.h"

#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/settingsview.h"
#include "ui/controls/switch.h"
#include "ui/controls/weblink.h"
#include "ui/editorfonts.h"
#include "ui/editorlinks.h"
#include "ui/paneltext.h"

#include "vstgui/lib/controls/ctextlabel.h"

using namespace VSTGUI;

namespace bw3 {

using Steinberg::Vst::ParamID;

namespace {
const CColor kMenuBackground (255, 255, 255, 255);
const CColor kMenuText (0, 0, 0, 255);
} // namespace

void SettingsPanel::createSettingsView (CFrame& frame)
{
	const EditorBitmaps& bitmaps = context.getBitmaps ();
	const CRect whole = frame.getLocalRect ();
	const CCoord centre = whole.getWidth () / 2;
	settings.view = new SettingsView (whole);
	// Alpha 0, so the view paints no background of its own.
	settings.view->setBackgroundColor (CColor (255, 255, 255, 0));
	CViewContainer* view = settings.view;

	const auto picture = [&bitmaps] (CPoint topLeft, const char* name) {
		auto* label = new CTextLabel (CRect (topLeft, bitmaps.sizeOf (name)), nullptr, bitmaps.get (name));
		// Only the picture: the label's own background would frame it in a black box.
		label->setTransparency (true);
		return label;
	};
	const auto caption = [] (const CRect& box, const char* text, CFontDesc* font) {
		auto* label = new CTextLabel (box, text);
		label->setTransparency (true);
		label->setFont (font);
		label->setHoriAlign (kLeftText);
		label->setTextInset (CPoint (2, 0));
		return label;
	};
	const auto choiceLabel = [] (const CRect& box, const char* text) {
		auto* label = new CTextLabel (box, text);
		label->setTransparency (true);
		return label;
	};
	// Each menu is tagged with its parameter, listened to by this panel, set from the stored value
	// and registered; the caller adds it to the view.
	const auto menu = [this] (const CRect& box, int32 id, std::initializer_list<const char*> entries) {
		auto* dropDown = new DropDown (box, nullptr, 0);
		dropDown->setBackgroundColor (kMenuBackground);
		dropDown->setTextColor (kMenuText);
		for (const char* entry : entries)
			dropDown->addItem (entry);
		dropDown->setTag (id);
		dropDown->setListener (this);
		dropDown->setValue (static_cast<float> (context.parameterValue (static_cast<ParamID> (id))));
		context.registerControl (id, dropDown);
		return dropDown;
	};
	const auto settingSwitch = [this, &bitmaps] (CPoint topLeft, int32 id) {
		CBitmap* pix = bitmaps.get ("switch_blue.png");
		const CPoint size = bitmaps.sizeOf ("switch_blue.png");
		// The switch is as wide as the bitmap and half as tall; for example, a 40 × 36 bitmap
		// gives a 40 × 18 switch.
		auto* toggle = new Switch (CRect (topLeft, CPoint (size.x, size.y / 2)), nullptr, 0);
		toggle->setPix (pix);
		toggle->setTag (id);
		toggle->setListener (this);
		toggle->setValue (static_cast<float> (context.parameterValue (static_cast<ParamID> (id))));
		context.registerControl (id, toggle);
		return toggle;
	};

	// The shared fonts get their style back on every build.
	EditorFonts::settingsTitleFont ()->setStyle (kBoldFace);
	EditorFonts::settingsCaptionFont ()->setStyle (kNormalFace);
	CFontDesc* captionFont = EditorFonts::settingsCaptionFont ();
	CFontDesc* switchFont = EditorFonts::settingsSwitchFont ();

	view->addView (picture (CPoint (20, 12), "settings_ico.png"));

	auto* title = new CTextLabel (CRect (centre - 100, 10, centre + 100, 10 + 23), "SETTINGS");
	title->setTransparency (true);
	title->setFont (EditorFonts::settingsTitleFont ());
	view->addView (title);

	// Built with this panel as listener and with kCloseSettingsTag, the one tag handleControl acts
	// on.
	settings.closeButton = new Button (CRect (CPoint (305, 10), bitmaps.sizeOf ("quit.png")), this, kCloseSettingsTag);
	settings.closeButton->setNormalPix (bitmaps.get ("quit.png"));
	settings.closeButton->setPressedPix (bitmaps.get ("quit_pressed.png"));
	settings.closeButton->setButtonMode (Button::kPush);
	view->addView (settings.closeButton);

	const CPoint bigLogo = bitmaps.sizeOf ("big_logo.png");
	view->addView (picture (CPoint (centre - bigLogo.x / 2, 216), "big_logo.png"));

	const std::string linkText = EditorLinks::displayText (EditorLinks::vendorAddress ());
	// Wider than the designed 232 pixels: where "TAHOMA" falls back to a wider face the address
	// would lose its ends.
	settings.webLink = new WebLink (CRect (centre - 150, 386, centre + 150, 386 + 20), linkText.c_str (), nullptr, 0);
	settings.webLink->setUrl (EditorLinks::vendorAddress ());
	settings.webLink->setNormalColor (CColor (255, 255, 255, 255));
	settings.webLink->setHoverColor (CColor (0, 0, 255, 255));
	settings.webLink->setHoriAlign (kCenterText);
	settings.webLink->setTextInset (CPoint (2, 0));
	settings.webLink->setFont (captionFont);
	view->addView (settings.webLink);

	// The captions reach to their menus, for the same reason.
	view->addView (caption (CRect (24, 450, 216, 480), "PLUGIN SIZE:", captionFont));
	// Entry order sets the normalised values, so "75%" is the last entry even though it is the
	// smallest size.
	settings.sizeMenu = menu (CRect (220, 450, 300, 480), kViewSize, {"100%", "150%", "200%", "75%"});
	view->addView (caption (CRect (24, 500, 216, 530), "SCOPE SPEED:", captionFont));
	settings.scopeMenu = menu (CRect (220, 500, 300, 530), kScopeSpeed, {"SLOW", "NORMAL", "FAST", "TURBO"});

	view->addView (caption (CRect (24, 574, 180, 606), "BUTTON MODE:", switchFont));
	view->addView (choiceLabel (CRect (160, 576, 220, 608), "PUSH"));
	// The switch sits at x 220, between the choice labels starting at 160 and at 256.
	settings.buttonModeSwitch = settingSwitch (CPoint (220, 582), kButtonMode);
	view->addView (settings.buttonModeSwitch);
	view->addView (choiceLabel (CRect (256, 576, 316, 608), "TOGGLE"));

	view->addView (caption (CRect (24, 620, 180, 652), "SEQ FOLLOW:", switchFont));
	view->addView (choiceLabel (CRect (160, 622, 220, 654), "OFF"));
	settings.followSwitch = settingSwitch (CPoint (220, 628), kSeqFollow);
	view->addView (settings.followSwitch);
	view->addView (choiceLabel (CRect (256, 622, 316, 654), "ON"));

	view->addView (picture (CPoint (10, 684), "small_logo.png"));

	// No listener is set, so handleControl never receives this button's edits.
	settings.helpButton = new Button (CRect (CPoint (305, 684), bitmaps.sizeOf ("help.png")), nullptr, kHelpTag);
	settings.helpButton->setNormalPix (bitmaps.get ("help.png"));
	settings.helpButton->setPressedPix (bitmaps.get ("help_pressed.png"));
	settings.helpButton->setUrl (EditorLinks::manualAddress ());
	view->addView (settings.helpButton);

	// Last, so that an unfolded list lies above everything else.
	view->addView (settings.scopeMenu);
	view->addView (settings.sizeMenu);

	frame.addView (settings.view);
	// Added to the frame but hidden until showSettings.
	settings.view->setVisible (false);
}

void SettingsPanel::showSettings ()
{
	// Does nothing before the view is built or after forget.
	if (settings.view)
	{
		settings.view->setVisible (true);
		settings.view->invalid ();
	}
}

void SettingsPanel::hideSettings ()
{
	if (!settings.view)
		return;
	settings.view->setVisible (false);
	// The whole frame is invalidated, so the views the overlay covered get redrawn.
	if (CFrame* frame = settings.view->getFrame ())
		frame->invalid ();
}

bool SettingsPanel::handleControl (CControl& control)
{
	// Edits from any other control are left to the caller.
	if (control.getTag () != kCloseSettingsTag)
		return false;
	// The close button acts on release.
	if (control.getValue () == 0.f)
		hideSettings ();
	// A press is consumed too, without hiding the overlay.
	return true;
}

bool SettingsPanel::follows (int32 id) const
{
	return id == kViewSize || id == kScopeSpeed || id == kButtonMode || id == kSeqFollow;
}

// The value is ignored; describeParameter reads the stored one.
void SettingsPanel::parameterChanged (int32 id, float) { describeParameter (id); }

void SettingsPanel::describeParameter (int32 id)
{
	using PanelText::describe;
	const float value = static_cast<float> (context.parameterValue (static_cast<ParamID> (id)));
	// Every description starts with the context's text for the stored value, as ": text" followed
	// by a line break.
	const std::string head = ": " + context.shownValue (id, value) + "\n";
	switch (id)
	{
		case kViewSize:
			describe (settings.sizeMenu, std::string ("Plug-in size") + head + PanelText::kListGestures);
			break;
		case kScopeSpeed:
			describe (settings.scopeMenu,
			          std::string ("Scope speed") + head + PanelText::kListGestures + "\nFaster shows a shorter time.");
			break;
		case kButtonMode:
			describe (settings.buttonModeSwitch,
			          std::string ("Button mode") + head +
			              "PUSH: loop, effect and reverse act only while their button is held (right-click or "
			              "Shift-click latches).\nTOGGLE: each click switches them.\nClick a side or drag.");
			break;
		case kSeqFollow:
			describe (settings.followSwitch, std::string ("Sequencer follow") + head +
			                                     "ON: the sequencer shows the loop that plays.\nClick a side or drag.");
			break;
		default: break;
	}
}

void SettingsPanel::describeControls ()
{
	// First the four followed ids, then the three controls that have no parameter.
	for (const ParamID id : {kViewSize, kScopeSpeed, kButtonMode, kSeqFollow})
		describeParameter (static_cast<int32> (id));
	PanelText::describe (settings.closeButton, "Close the settings");
	PanelText::describe (settings.helpButton, "Help\nOpens the user manual when released.");
	PanelText::describe (settings.webLink,
	                     "Web site\nClick: opens " + EditorLinks::vendorAddress () + " in the browser.");
}

} // namespace bw3

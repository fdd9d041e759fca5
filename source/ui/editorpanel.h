#pragma once
// One panel of the editor window: it builds and owns its controls, is their listener, and follows
// the parameters they show. The shell routes parameter changes and messages to it.

#include "ui/panelcontext.h"

#include "vstgui/lib/controls/icontrollistener.h"

namespace bw3 {

using Steinberg::int32;

class EditorPanel : public VSTGUI::IControlListener
{
public:
	explicit EditorPanel (PanelContext& panelContext)
	: context (panelContext)
	{}

	// Whether the panel follows a parameter beyond the value its control shows.
	virtual bool follows (int32 id) const = 0;
	// Brings the panel in line with a parameter that it follows; its control already shows the value.
	virtual void parameterChanged (int32 id, float value) = 0;
	// Writes the tooltip of every control of the panel.
	virtual void describeControls () = 0;
	// The frame went with every view: the panel lets go of its pointers.
	virtual void forget () = 0;

	// IControlListener: a control's change edits its parameter unless the panel deals with it.
	void valueChanged (VSTGUI::CControl* control) final;

protected:
	// Whether the panel has dealt with a change of one of its controls in full.
	virtual bool handleControl (VSTGUI::CControl& control) = 0;

	PanelContext& context;
};

} // namespace bw3

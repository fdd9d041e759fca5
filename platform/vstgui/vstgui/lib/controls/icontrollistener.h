/*
 * Receives notices from a control. Only valueChanged must be implemented; the edit, tag and
 * modifier-click hooks do nothing by default, and controlModifierClicked returns 0.
 */
#pragma once

#include "../cbuttonstate.h"
#include "../vstguifwd.h"

namespace VSTGUI {

class IControlListener
{
public:
	virtual ~IControlListener () noexcept = default;
	virtual void valueChanged (CControl* control) = 0;
	virtual int32_t controlModifierClicked (CControl* control, CButtonState button)
	{
		(void)control;
		(void)button;
		return 0;
	}
	virtual void controlBeginEdit (CControl* control) { (void)control; }
	virtual void controlEndEdit (CControl* control) { (void)control; }
	virtual void controlTagWillChange (CControl* control) { (void)control; }
	virtual void controlTagDidChange (CControl* control) { (void)control; }
};

} // namespace VSTGUI

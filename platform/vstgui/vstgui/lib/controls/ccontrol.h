#pragma once

#include "../cview.h"
#include "icontrollistener.h"

namespace VSTGUI {

// A view with a value in [min, max], a tag and a listener.
// beginEdit/endEdit nest; only the outermost pair reaches the listener and the editor.
class CControl : public CView
{
public:
	CControl (const CRect& size, IControlListener* listener = nullptr, int32_t tag = 0, CBitmap* background = nullptr);
	CControl (const CControl& c);
	~CControl () noexcept override = default;

	virtual void setValue (float val);
	virtual float getValue () const { return value; }
	virtual void setValueNormalized (float val);
	virtual float getValueNormalized () const;
	virtual void setMin (float val) { vmin = val; }
	virtual float getMin () const { return vmin; }
	virtual void setMax (float val) { vmax = val; }
	virtual float getMax () const { return vmax; }
	float getRange () const { return vmax - vmin; }
	virtual void setOldValue (float val) { oldValue = val; }
	float getOldValue () const { return oldValue; }
	virtual void setDefaultValue (float val) { defaultValue = val; }
	virtual float getDefaultValue () const { return defaultValue; }
	virtual void bounceValue ();
	// Sets the default value on a click with the control modifier alone; true when it did.
	virtual bool checkDefaultValue (CButtonState button);

	virtual void setTag (int32_t val);
	int32_t getTag () const { return tag; }
	virtual void setListener (IControlListener* l) { listener = l; }
	IControlListener* getListener () const { return listener; }

	virtual void beginEdit ();
	virtual void endEdit ();
	bool isEditing () const { return editing > 0; }

	// Tells the listener about the current value.
	virtual void valueChanged ();

	CLASS_METHODS (CControl, CView)

protected:
	IControlListener* listener;
	int32_t tag;
	float value {0.f};
	float oldValue {1.f};
	float defaultValue {0.5f};
	float vmin {0.f};
	float vmax {1.f};

private:
	int32_t editing {0};
};

} // namespace VSTGUI

/*
 * Routes a control's change to the subclass first; only unhandled changes of parameter tags become
 * edits.
 */
#include "ui/editorpanel.h"

namespace bw3 {

using Steinberg::Vst::ParamID;

void EditorPanel::valueChanged (VSTGUI::CControl* control)
{
	if (!control || handleControl (*control))
		return;
	if (const int32 tag = control->getTag (); PanelContext::isParameter (tag))
		context.edit (static_cast<ParamID> (tag), control->getValue ());
}

} // namespace bw3

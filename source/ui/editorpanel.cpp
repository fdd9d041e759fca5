#include "ui/editorpanel.h"

namespace Steinberg {
namespace Vst {

void EditorPanel::valueChanged (VSTGUI::CControl* control)
{
	if (!control || handleControl (*control))
		return;
	if (const int32 tag = control->getTag (); PanelContext::isParameter (tag))
		context.edit (static_cast<ParamID> (tag), control->getValue ());
}

} // namespace Vst
} // namespace Steinberg

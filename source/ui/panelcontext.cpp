/*
 * Answers the panels' questions about parameters through the edit controller, falling back to 0, a
 * zeroed ParameterInfo or an empty string when there is no controller. shownValue builds on
 * valueString to produce the value text that tooltips show, and registerControl fills the shared
 * table of controls by parameter id.
 */
#include "ui/panelcontext.h"

#include "stringconvert.h"
#include "ui/paneltext.h"

namespace bw3 {

using Steinberg::kResultOk;
using Steinberg::Vst::String128;

namespace {
std::string trimmed (std::string text)
{
	// Drops trailing spaces only; a string made only of spaces becomes empty.
	const auto end = text.find_last_not_of (' ');
	text.erase (end == std::string::npos ? 0 : end + 1);
	return text;
}
} // namespace

double PanelContext::parameterValue (ParamID id) const { return controller ? controller->getParamNormalized (id) : 0.; }

ParameterInfo PanelContext::parameterInfo (ParamID id) const
{
	ParameterInfo info {};
	if (controller)
		controller->getParameterInfoByTag (id, info);
	return info;
}

std::string PanelContext::valueString (ParamID id, float value) const
{
	String128 text {};
	// A failed lookup also yields an empty string.
	if (!controller || controller->getParamStringByValue (id, value, text) != kResultOk)
		return {};
	return VST3::StringConvert::convert (text);
}

std::string PanelContext::shownValue (int32 id, float value) const
{
	// Effect-parameter and dry/wet values skip the controller text and show as whole percents.
	const bool isPercent = loopOf (id, kLoopFxParam) >= 0 || loopOf (id, kLoopDryWet) >= 0;
	if (isPercent)
		return PanelText::percent (value);
	if (id == kSeqFollow)
		return value != 0.f ? "ON" : "OFF";
	std::string text = trimmed (valueString (static_cast<ParamID> (id), value));
	// "size 100%" → "100%", as the menu shows it
	if (id == kViewSize && text.rfind ("size ", 0) == 0)
		text.erase (0, 5);
	return text;
}

void PanelContext::registerControl (int32 id, VSTGUI::CControl* control)
{
	// Ids outside 0…kParamCount−1 are dropped rather than written past the table.
	if (isParameter (id))
		controlByTag[static_cast<size_t> (id)] = control;
}

} // namespace bw3

#pragma once
// What controls told their listener, in order: every value change with the tag, the value and
// whether an edit gesture was open, and the count of gestures begun and ended.

#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/icontrollistener.h"

#include <algorithm>
#include <vector>

namespace bw3test {

class ControlRecorder : public VSTGUI::IControlListener
{
public:
	struct Report
	{
		VSTGUI::CControl* control;
		int32_t tag;
		float value;
		bool insideGesture;
	};

	void valueChanged (VSTGUI::CControl* control) override
	{
		reports.push_back ({control, control->getTag (), control->getValue (), control->isEditing ()});
	}
	void controlBeginEdit (VSTGUI::CControl*) override { ++begins; }
	void controlEndEdit (VSTGUI::CControl*) override { ++ends; }

	std::vector<float> values () const
	{
		std::vector<float> result;
		for (const auto& report : reports)
			result.push_back (report.value);
		return result;
	}
	bool allInsideGestures () const
	{
		return std::all_of (reports.begin (), reports.end (), [] (const Report& r) { return r.insideGesture; });
	}

	std::vector<Report> reports;
	int begins {0};
	int ends {0};
};

} // namespace bw3test

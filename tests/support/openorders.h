#pragma once
// Every order in which a host can open and close the editors of two plug-in instances, each with a
// host whose context offers a run loop and one whose context offers none (many Linux hosts offer
// it only through the plug frame of an open view).

#include "support/x11driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace bw3test {

struct EditorStep
{
	bool open;
	int instance;
};

struct EditorOrder
{
	std::string name;
	std::vector<EditorStep> steps;
	bool contextOffersLoop;
};

inline std::vector<EditorOrder> everyEditorOrder ()
{
	const std::vector<std::pair<std::string, std::vector<EditorStep>>> orders {
	    {"OpenAOpenBCloseACloseB", {{true, 0}, {true, 1}, {false, 0}, {false, 1}}},
	    {"OpenAOpenBCloseBCloseA", {{true, 0}, {true, 1}, {false, 1}, {false, 0}}},
	    {"OpenACloseAOpenBCloseB", {{true, 0}, {false, 0}, {true, 1}, {false, 1}}},
	    {"OpenBOpenACloseACloseB", {{true, 1}, {true, 0}, {false, 0}, {false, 1}}},
	    {"OpenBOpenACloseBCloseA", {{true, 1}, {true, 0}, {false, 1}, {false, 0}}},
	    {"OpenBCloseBOpenACloseA", {{true, 1}, {false, 1}, {true, 0}, {false, 0}}},
	    {"ReopenAWhileBStaysOpen", {{true, 1}, {true, 0}, {false, 0}, {true, 0}, {false, 1}, {false, 0}}}};
	std::vector<EditorOrder> result;
	for (const bool contextOffersLoop : {true, false})
		for (const auto& order : orders)
			result.push_back ({order.first, order.second, contextOffersLoop});
	return result;
}

inline std::string editorOrderName (const ::testing::TestParamInfo<EditorOrder>& info)
{
	return info.param.name + (info.param.contextOffersLoop ? "_LoopInContext" : "_LoopOnlyInViews");
}

inline std::string describe (const EditorStep& step)
{
	return std::string (step.open ? "opening " : "closing ") + std::to_string (step.instance);
}

// Opens and closes two instances' editors in the order of the parameter, in real X windows, and
// checks every timer at the start and after each step.
class EditorOrderTest : public ::testing::TestWithParam<EditorOrder>
{
protected:
	void SetUp () override
	{
		if (!std::getenv ("DISPLAY"))
			GTEST_SKIP () << "no X display";
		driver = std::make_unique<X11Driver> ();
	}

	virtual void open (int instance) = 0;
	virtual void close (int instance) = 0;
	virtual void expectEveryTimerOnALiveLoop (const std::string& when) = 0;

	void runOrder ()
	{
		expectEveryTimerOnALiveLoop ("start");
		for (const EditorStep& step : GetParam ().steps)
		{
			if (step.open)
				open (step.instance);
			else
				close (step.instance);
			if (HasFatalFailure ())
				return;
			expectEveryTimerOnALiveLoop (describe (step));
		}
	}

	std::unique_ptr<X11Driver> driver;
};

} // namespace bw3test

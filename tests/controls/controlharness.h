#pragma once

// Offscreen frame with recording listener and editor, shared by the custom-control tests.

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/icontrollistener.h"
#include "vstgui/testing/offscreen.h"

#include "support/controlrecorder.h"

#include <map>
#include <string>
#include <vector>

namespace ControlTests {

using ListenerLog = bw3test::ControlRecorder;

// The host's side of edit gestures: every gesture that is opened must be closed, per tag.
class GestureLog : public VSTGUI::VSTGUIEditorInterface
{
public:
	void beginEdit (int32_t index) override
	{
		++begins;
		++openPerTag[index];
	}
	void endEdit (int32_t index) override
	{
		++ends;
		--openPerTag[index];
	}
	bool allClosed () const
	{
		for (const auto& entry : openPerTag)
			if (entry.second != 0)
				return false;
		return true;
	}

	int begins {0};
	int ends {0};
	std::map<int32_t, int> openPerTag;
};

// An open offscreen frame whose editor records the gestures.
class FrameHarness
{
public:
	explicit FrameHarness (const VSTGUI::CRect& size);
	~FrameHarness ();
	FrameHarness (const FrameHarness&) = delete;
	FrameHarness& operator= (const FrameHarness&) = delete;

	VSTGUI::CFrame& operator* () const { return *frame; }
	VSTGUI::CFrame* operator->() const { return frame; }
	// The frame takes over the creation reference.
	template <class View>
	View* add (View* view)
	{
		frame->addView (view);
		return view;
	}
	VSTGUI::Testing::Image render () const { return VSTGUI::Testing::renderFrame (*frame); }

	GestureLog gestures;

private:
	VSTGUI::CFrame* frame;
};

// A bitmap from the artwork folder with its 1.5x and 2x representations when they exist.
VSTGUI::SharedPointer<VSTGUI::CBitmap> loadArtwork (const std::string& baseName);
// A vertical filmstrip of square frames; frame i is filled with the colour (i, 255 - i, 0).
VSTGUI::SharedPointer<VSTGUI::CBitmap> makeNumberedFilmstrip (int frameSize, int frameCount);
// Where snapshots go (the build folder of the tests).
std::string snapshotPath (const std::string& name);

} // namespace ControlTests

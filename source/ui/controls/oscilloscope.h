#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cview.h"
#include "vstgui/lib/cvstguitimer.h"

#include <vector>

namespace bw3 {

// Scrolling min/max trace of the plug-in's output. Every samplesPerPoint signed bytes become one
// point (the smallest and largest sample of the group), one point per pixel of the width; the
// view redraws itself every 20 ms.
class Oscilloscope : public VSTGUI::CView
{
public:
	static constexpr int32_t kMaxPoints = 1600;
	static constexpr uint32_t kRedrawMs = 20;

	explicit Oscilloscope (const VSTGUI::CRect& size);
	~Oscilloscope () noexcept override;
	Oscilloscope (const Oscilloscope&) = delete;
	Oscilloscope& operator= (const Oscilloscope&) = delete;

	// size signed bytes, each the sample byte / 128.
	void process (const char* data, int32_t size);
	void addValues (float min, float max);

	void setSamplesPerPoint (int32_t samples);
	int32_t getSamplesPerPoint () const { return samplesPerPoint; }
	// A full buffer restarts from the left instead of scrolling.
	void setWrap (bool state) { wrap = state; }
	void setTraceColour (const VSTGUI::CColor& colour) { traceColour = colour; }
	void setLineColour (const VSTGUI::CColor& colour) { lineColour = colour; }

	int32_t getPointCount () const { return pointCount; }
	float getMinPoint (int32_t index) const { return minPoints[static_cast<size_t> (index)]; }
	float getMaxPoint (int32_t index) const { return maxPoints[static_cast<size_t> (index)]; }
	// Points that fit the width, one per pointWidth pixels.
	int32_t getCapacity () const;
	const VSTGUI::CVSTGUITimer* getTimer () const { return timer; }

	VSTGUI::CMessageResult notify (VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override;
	void draw (VSTGUI::CDrawContext* context) override;

private:
	// The screen behind the trace is the same in every frame: drawn once per scale, then copied.
	void drawScreen (VSTGUI::CDrawContext* context);
	void drawGrid (VSTGUI::CDrawContext* context) const;
	void drawTrace (VSTGUI::CDrawContext* context) const;

	std::vector<float> minPoints;
	std::vector<float> maxPoints;
	int32_t pointCount {0};
	bool wrap {false};
	int32_t samplesPerPoint {176};
	int32_t sampleCounter {0};
	const int32_t pointWidth {1};
	VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> timer;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> screen;
	double screenScale {0.};
	VSTGUI::CRect screenRect;
	VSTGUI::CColor traceColour {12, 255, 4, 255};
	VSTGUI::CColor lineColour {127, 127, 127, 255};
	// Extremes of the point being built; both restart at 0 with every point.
	float runningMin {0.f};
	float runningMax {0.f};
};

} // namespace bw3

#pragma once
// The live engine as the target of a timeline, for --render: the same engine and transport that
// JACK drives, fed from a file block by block.

#include "app/liveengine.h"
#include "app/livetransport.h"

#include "host/timelineplayer.h"
#include "host/wav.h"

#include <functional>
#include <iosfwd>

namespace bw3live {

class EngineTimelineTarget : public bw3host::TimelineTarget
{
public:
	EngineTimelineTarget (LiveEngine& engine, LiveTransport& transport, bw3host::PluginInstance& instance,
	                      const bw3host::Audio& input, bw3host::Audio& output,
	                      std::function<void (const Notice&)> handleNotice, std::ostream& err);

	double samplesPerBeat () const override;
	void apply (const bw3host::TimelineEvent& event) override;
	void applyParameter (const bw3host::TimelineEvent& event, std::int32_t offset) override;
	bool process (size_t first, std::int32_t frames, std::string& error) override;

private:
	LiveEngine& engine_;
	LiveTransport& transport_;
	bw3host::PluginInstance& instance_;
	const bw3host::Audio& input_;
	bw3host::Audio& output_;
	std::function<void (const Notice&)> handleNotice_;
	std::ostream& err_;
};

} // namespace bw3live

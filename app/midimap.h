#pragma once
// Which parameter each MIDI controller drives. The main thread changes the table, the audio thread
// reads it; every entry is one atomic word, so neither side waits for the other.

#include "app/session.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace bw3live {

class MidiMap
{
public:
	static constexpr int kChannels = 16;
	static constexpr int kControllers = 128;
	static constexpr std::int64_t kNone = -1;

	MidiMap ();

	// Main thread. The plug-in's own assignments (IMidiMapping on the first event bus) come first;
	// learned ones override them and are what a session keeps.
	void loadFromController (Steinberg::Vst::IEditController& controller);
	void assign (const MidiAssignment& assignment);
	bool forget (std::uint8_t channel, std::uint8_t controller);
	const std::vector<MidiAssignment>& learned () const { return learned_; }

	// The parameter of the program-change list, kNone when the plug-in has none; with its step count.
	void setProgramParameter (std::int64_t id, std::int32_t stepCount);

	// Audio thread.
	std::int64_t parameterFor (std::uint8_t channel, std::uint8_t controller) const
	{
		return table_[index (channel, controller)].load (std::memory_order_relaxed);
	}
	std::int64_t programParameter () const { return programParameter_.load (std::memory_order_relaxed); }
	std::int32_t programSteps () const { return programSteps_.load (std::memory_order_relaxed); }

private:
	static size_t index (std::uint8_t channel, std::uint8_t controller)
	{
		return static_cast<size_t> (channel & 0x0f) * kControllers + (controller & 0x7f);
	}

	std::array<std::atomic<std::int64_t>, kChannels * kControllers> table_;
	std::array<std::int64_t, kChannels * kControllers> fromPlugin_ {};
	std::vector<MidiAssignment> learned_;
	std::atomic<std::int64_t> programParameter_ {kNone};
	std::atomic<std::int32_t> programSteps_ {0};
};

} // namespace bw3live

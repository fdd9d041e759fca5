/*
 * Holds the controller-to-parameter table: table_ is what the audio thread reads, fromPlugin_
 * keeps the plug-in's own assignments, and learned_ lists learned ones. Forgetting a learned entry
 * puts the plug-in's value back in its place, or kNone where the plug-in had none.
 */
#include "app/midimap.h"

#include <algorithm>

namespace bw3live {

using namespace Steinberg;

MidiMap::MidiMap ()
{
	// Each atomic entry is stored explicitly, so every entry starts at kNone.
	for (auto& entry : table_)
		entry.store (kNone);
	fromPlugin_.fill (kNone);
}

void MidiMap::loadFromController (Vst::IEditController& controller)
{
	FUnknownPtr<Vst::IMidiMapping> mapping (&controller);
	if (!mapping)
		return;
	for (int channel = 0; channel < kChannels; ++channel)
	{
		for (int number = 0; number < kControllers; ++number)
		{
			Vst::ParamID id = 0;
			const size_t at = index (static_cast<std::uint8_t> (channel), static_cast<std::uint8_t> (number));
			if (mapping->getMidiControllerAssignment (0, static_cast<int16> (channel),
			                                          static_cast<Vst::CtrlNumber> (number), id) == kResultTrue)
				fromPlugin_[at] = id;
			// Every entry is rewritten from fromPlugin_, which stays kNone where the plug-in
			// reports no assignment.
			table_[at].store (fromPlugin_[at]);
		}
	}
}

void MidiMap::assign (const MidiAssignment& assignment)
{
	// Forgetting first keeps at most one learned entry for each channel and controller pair.
	forget (assignment.channel, assignment.controller);
	learned_.push_back (assignment);
	table_[index (assignment.channel, assignment.controller)].store (assignment.parameter);
}

bool MidiMap::forget (std::uint8_t channel, std::uint8_t controller)
{
	const auto found = std::find_if (learned_.begin (), learned_.end (), [&] (const MidiAssignment& entry) {
		return entry.channel == channel && entry.controller == controller;
	});
	if (found == learned_.end ())
		return false;
	learned_.erase (found);
	const size_t at = index (channel, controller);
	table_[at].store (fromPlugin_[at]);
	return true;
}

void MidiMap::setProgramParameter (std::int64_t id, std::int32_t stepCount)
{
	programSteps_.store (stepCount);
	programParameter_.store (id);
}

} // namespace bw3live

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bw3host {

// Input and output channels of one block, each channel a contiguous array of `capacity` samples,
// with the pointer arrays that AudioBusBuffers wants. Float for 32-bit and double for 64-bit processing.
template <typename Sample>
class AudioBuffers
{
public:
	AudioBuffers (std::int32_t inputChannels, std::int32_t outputChannels, std::int32_t capacity)
	: capacity_ (capacity)
	, inputs_ (static_cast<size_t> (inputChannels), std::vector<Sample> (static_cast<size_t> (capacity)))
	, outputs_ (static_cast<size_t> (outputChannels), std::vector<Sample> (static_cast<size_t> (capacity)))
	{
		for (auto& channel : inputs_)
			inputPointers_.push_back (channel.data ());
		for (auto& channel : outputs_)
			outputPointers_.push_back (channel.data ());
	}

	std::int32_t inputChannels () const { return static_cast<std::int32_t> (inputs_.size ()); }
	std::int32_t outputChannels () const { return static_cast<std::int32_t> (outputs_.size ()); }
	std::int32_t capacity () const { return capacity_; }

	Sample* input (std::int32_t channel) { return inputPointers_[static_cast<size_t> (channel)]; }
	Sample* output (std::int32_t channel) { return outputPointers_[static_cast<size_t> (channel)]; }
	const Sample* output (std::int32_t channel) const { return outputPointers_[static_cast<size_t> (channel)]; }
	Sample** inputPointers () { return inputPointers_.data (); }
	Sample** outputPointers () { return outputPointers_.data (); }

private:
	std::int32_t capacity_;
	std::vector<std::vector<Sample>> inputs_;
	std::vector<std::vector<Sample>> outputs_;
	std::vector<Sample*> inputPointers_;
	std::vector<Sample*> outputPointers_;
};

} // namespace bw3host

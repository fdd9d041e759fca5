#pragma once
// One loop slot's settings and the values derived from them, and the stereo sample storage.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace bw3 {

struct Loop
{
	bool on = false;
	double length = 22050;
	float syncValue = 0;
	std::int32_t order = 0;
	double rate = 1.0;
	float pitchValue = 0.5f;
	bool reverse = false;
	bool fxOn = false;
	std::int32_t index = 0;
	std::int32_t fxType = 0;
	float fxTypeValue = 0;
	float dryWet = 1.0f;
	float param = 0.5f;
	float freePitch = 1.0f;
};

// Two equally long channels of zeroed memory, made resident when they are created: the audio
// thread must not take a page fault on its first pass through them, and a fork of the host (a
// browser started from the editor, say) must not turn them copy-on-write. No huge-page advice:
// where the system has no free huge page at hand it compacts memory first, which held activation
// up for tens of milliseconds.
class StereoBuffer
{
public:
	explicit StereoBuffer (std::int32_t samples)
	: leftChannel (allocate (samples))
	, rightChannel (allocate (samples))
	, size (samples)
	{}

	bool isValid () const { return leftChannel && rightChannel; }
	float* left () const { return leftChannel.get (); }
	float* right () const { return rightChannel.get (); }
	std::int32_t length () const { return size; }

private:
	struct Unmap
	{
		size_t bytes;
		void operator() (float* p) const { munmap (p, bytes); }
	};
	using Channel = std::unique_ptr<float, Unmap>;

	static Channel allocate (std::int32_t samples)
	{
		const size_t bytes = static_cast<size_t> (samples) * sizeof (float);
		void* memory = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (memory == MAP_FAILED)
			return Channel (nullptr, Unmap {bytes});
		// Kernels before 5.14 know no populate advice: writing every page does the same.
		if (madvise (memory, bytes, MADV_POPULATE_WRITE) != 0)
			std::memset (memory, 0, bytes);
		madvise (memory, bytes, MADV_DONTFORK);
		return Channel (static_cast<float*> (memory), Unmap {bytes});
	}

	Channel leftChannel;
	Channel rightChannel;
	std::int32_t size;
};

} // namespace bw3

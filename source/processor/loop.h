#pragma once
// One loop slot's settings and the values derived from them, and the stereo sample storage.

#include "pluginterfaces/base/ftypes.h"

#include <cstdlib>
#include <memory>

namespace Steinberg {
namespace Vst {

struct Loop
{
	bool on = false;
	double length = 22050;
	float syncValue = 0;
	int32 order = 0;
	double rate = 1.0;
	float pitchValue = 0.5f;
	bool reverse = false;
	bool fxOn = false;
	int32 index = 0;
	int32 fxType = 0;
	float fxTypeValue = 0;
	float dryWet = 1.0f;
	float param = 0.5f;
	float freePitch = 1.0f;
};

// Two equally long channels, obtained already zeroed from the system so that untouched pages cost
// no memory.
class StereoBuffer
{
public:
	explicit StereoBuffer (int32 samples)
	: leftChannel (allocate (samples)), rightChannel (allocate (samples)), size (samples)
	{
	}

	bool isValid () const { return leftChannel && rightChannel; }
	float* left () const { return leftChannel.get (); }
	float* right () const { return rightChannel.get (); }
	int32 length () const { return size; }

private:
	struct Free
	{
		void operator() (float* p) const { std::free (p); }
	};
	using Channel = std::unique_ptr<float, Free>;

	static Channel allocate (int32 samples)
	{
		return Channel (static_cast<float*> (std::calloc (static_cast<size_t> (samples), sizeof (float))));
	}

	Channel leftChannel;
	Channel rightChannel;
	int32 size;
};

} // namespace Vst
} // namespace Steinberg

#pragma once
// A capture takes the newest stretch of the record ring into the start of the loop buffer. Copying
// a whole bar inside the block that captures would cost its length in memory traffic, so the copy
// is spread over the following blocks, a bounded piece per block; until a frame is copied, reads
// of it go to the ring, which still holds it. The piece per block is never smaller than what the
// block's own recording would overwrite, so the ring always holds every frame not yet copied.

#include "loop.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {
namespace Vst {

class CapturedSpan
{
public:
	// Frames copied for every sample a block records: a bar is in place within a quarter of a beat.
	static constexpr int32 kFramesPerSample = 16;

	// The `count` frames of `ring` that end just before `end` (exclusive) become loop frames
	// 0 … count − 1. What a previous capture still had to copy beyond the new span is copied first,
	// so that those frames hold what they would have held.
	void start (const StereoBuffer& ring, StereoBuffer& loop, int32 end, int32 count)
	{
		copied = std::max (copied, count);
		copy (ring, loop, spanEnd - copied);
		const int32 ringSize = ring.length ();
		sourceStart = end - count < 0 ? end - count + ringSize : end - count;
		copied = 0;
		spanEnd = count;
	}

	// Before `writes` frames are recorded at `recordPos` and after: copies `piece` frames, or more
	// when those writes would overwrite frames not yet copied.
	void advance (const StereoBuffer& ring, StereoBuffer& loop, int32 recordPos, int32 writes, int32 piece)
	{
		if (copied >= spanEnd)
			return;
		const int32 ringSize = ring.length ();
		const int32 nextWrite = recordPos >= ringSize ? 0 : recordPos;
		int32 distance = ringIndex (copied, ringSize) - nextWrite;
		if (distance < 0)
			distance += ringSize;
		copy (ring, loop, std::max (piece, writes - distance));
	}

	bool pending () const { return copied < spanEnd; }

	// Nothing is pending any more (the buffers were replaced).
	void forget () { copied = spanEnd = 0; }

	// One comparison: true only for loop frames whose copy is still to come.
	bool inRing (int32 index) const
	{
		return static_cast<uint32> (index - copied) < static_cast<uint32> (spanEnd - copied);
	}
	int32 ringIndex (int32 index, int32 ringSize) const
	{
		const int32 position = sourceStart + index;
		return position >= ringSize ? position - ringSize : position;
	}

private:
	void copy (const StereoBuffer& ring, StereoBuffer& loop, int32 frames)
	{
		frames = std::min (frames, spanEnd - copied);
		const int32 ringSize = ring.length ();
		while (frames > 0)
		{
			const int32 from = ringIndex (copied, ringSize);
			const int32 run = std::min (frames, ringSize - from);
			const auto bytes = sizeof (float) * static_cast<size_t> (run);
			std::memcpy (loop.left () + copied, ring.left () + from, bytes);
			std::memcpy (loop.right () + copied, ring.right () + from, bytes);
			copied += run;
			frames -= run;
		}
	}

	int32 sourceStart = 0;
	int32 copied = 0;
	int32 spanEnd = 0;
};

// Loop frames as one block reads them: through the span while a capture is being copied or may
// start in the block, and otherwise, which is nearly always, straight from the loop buffer.
template <bool ThroughSpan>
class LoopFrameReader
{
public:
	LoopFrameReader (const StereoBuffer& loopBuffer, const StereoBuffer& recordRing, const CapturedSpan& captured)
	: loopLeft (loopBuffer.left ())
	, loopRight (loopBuffer.right ())
	, ringLeft (recordRing.left ())
	, ringRight (recordRing.right ())
	, ringSize (recordRing.length ())
	, span (captured)
	{}

	void read (int32 index, float& left, float& right) const
	{
		if constexpr (ThroughSpan)
		{
			if (span.inRing (index))
			{
				const int32 at = span.ringIndex (index, ringSize);
				left = ringLeft[at];
				right = ringRight[at];
				return;
			}
		}
		left = loopLeft[index];
		right = loopRight[index];
	}

private:
	const float* loopLeft;
	const float* loopRight;
	const float* ringLeft;
	const float* ringRight;
	int32 ringSize;
	const CapturedSpan& span;
};

} // namespace Vst
} // namespace Steinberg

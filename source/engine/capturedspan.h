#pragma once
// A capture takes the newest stretch of the record ring into the start of the loop buffer. Copying
// a whole bar inside the block that captures would cost its length in memory traffic, so the copy
// is spread over the following blocks, a bounded piece per block; until a frame is copied, reads
// of it go to the ring, which still holds it. The piece per block is never smaller than what the
// block's own recording would overwrite, so the ring always holds every frame not yet copied.

#include "engine/loop.h"

#include <algorithm>
#include <cstring>

namespace bw3 {

class CapturedSpan
{
public:
	// Frames copied for every sample a block records: a bar is in place within a quarter of a beat.
	static constexpr std::int32_t kFramesPerSample = 16;

	// The `count` frames of `ring` that end just before `end` (exclusive) become loop frames
	// 0 … count − 1. What a previous capture still had to copy beyond the new span is copied first,
	// so that those frames hold what they would have held.
	void start (const StereoBuffer& ring, StereoBuffer& loop, std::int32_t end, std::int32_t count)
	{
		copied = std::max (copied, count);
		copy (ring, loop, spanEnd - copied);
		const std::int32_t ringSize = ring.length ();
		sourceStart = end - count < 0 ? end - count + ringSize : end - count;
		copied = 0;
		spanEnd = count;
	}

	// Before `writes` frames are recorded at `recordPos` and after: copies `piece` frames, or more
	// when those writes would overwrite frames not yet copied.
	void advance (const StereoBuffer& ring, StereoBuffer& loop, std::int32_t recordPos, std::int32_t writes,
	              std::int32_t piece)
	{
		if (copied >= spanEnd)
			return;
		const std::int32_t ringSize = ring.length ();
		const std::int32_t nextWrite = recordPos >= ringSize ? 0 : recordPos;
		std::int32_t distance = ringIndex (copied, ringSize) - nextWrite;
		if (distance < 0)
			distance += ringSize;
		copy (ring, loop, std::max (piece, writes - distance));
	}

	bool pending () const { return copied < spanEnd; }

	// Nothing is pending any more (the buffers were replaced).
	void forget () { copied = spanEnd = 0; }

	// One comparison: true only for loop frames whose copy is still to come.
	bool inRing (std::int32_t index) const
	{
		return static_cast<std::uint32_t> (index - copied) < static_cast<std::uint32_t> (spanEnd - copied);
	}
	std::int32_t ringIndex (std::int32_t index, std::int32_t ringSize) const
	{
		const std::int32_t position = sourceStart + index;
		return position >= ringSize ? position - ringSize : position;
	}

private:
	void copy (const StereoBuffer& ring, StereoBuffer& loop, std::int32_t frames)
	{
		frames = std::min (frames, spanEnd - copied);
		const std::int32_t ringSize = ring.length ();
		while (frames > 0)
		{
			const std::int32_t from = ringIndex (copied, ringSize);
			const std::int32_t run = std::min (frames, ringSize - from);
			const auto bytes = sizeof (float) * static_cast<size_t> (run);
			std::memcpy (loop.left () + copied, ring.left () + from, bytes);
			std::memcpy (loop.right () + copied, ring.right () + from, bytes);
			copied += run;
			frames -= run;
		}
	}

	std::int32_t sourceStart = 0;
	std::int32_t copied = 0;
	std::int32_t spanEnd = 0;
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

	void read (std::int32_t index, float& left, float& right) const
	{
		if constexpr (ThroughSpan)
		{
			if (span.inRing (index))
			{
				const std::int32_t at = span.ringIndex (index, ringSize);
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
	std::int32_t ringSize;
	const CapturedSpan& span;
};

} // namespace bw3

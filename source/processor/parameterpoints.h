#pragma once
// The points of one block's parameter changes in the order of their samples, as the engine takes
// them, so that each change lands at its own sample. Fixed room, filled on the audio thread without allocating: a block with
// more points than kCapacity keeps every queue's last point (its final value, at its sample) and
// as many of the earlier ones as still fit, in queue order.

#include "engine/engineblock.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>

namespace bw3 {

using Steinberg::int32;
using Steinberg::kResultTrue;
using Steinberg::Vst::IParameterChanges;
using Steinberg::Vst::IParamValueQueue;
using Steinberg::Vst::ParamValue;

class ParameterPoints
{
public:
	// A ramp of some 25 points on each of the 37 automatable parameters in one block; hosts send
	// far fewer.
	static constexpr int32 kCapacity = 1024;

	using Point = ParameterPoint;

	// Replaces the points with those of `changes` (nullptr: none) for a block of `samples` samples.
	void collect (IParameterChanges* changes, int32 samples)
	{
		count = 0;
		const int32 queues = changes ? changes->getParameterCount () : 0;
		if (queues <= 0)
			return;
		// Each queue's last point first, so that the room runs out only for earlier ones.
		forEachQueue (changes, queues, [this, samples] (IParamValueQueue& queue, int32 q, int32 points) {
			add (queue, q, points - 1, samples);
		});
		forEachQueue (changes, queues, [this, samples] (IParamValueQueue& queue, int32 q, int32 points) {
			for (int32 i = 0; i < points - 1; ++i)
				add (queue, q, i, samples);
		});
		if (count > 1)
			orderBySample ();
		for (int32 i = 0; i < count; ++i)
			ordered[i] = storage[i].point;
	}

	const Point* begin () const { return ordered; }
	const Point* end () const { return ordered + count; }
	bool empty () const { return count == 0; }

private:
	struct Entry
	{
		Point point;
		int32 queue;
		int32 index;
	};

	// In sample order; on one sample in the host's queue order and, within a queue, point order.
	void orderBySample ()
	{
		std::sort (storage, storage + count, [] (const Entry& a, const Entry& b) {
			if (a.point.offset != b.point.offset)
				return a.point.offset < b.point.offset;
			return a.queue != b.queue ? a.queue < b.queue : a.index < b.index;
		});
		// Of several points of a queue on one sample, the last is the value at that sample.
		const auto sameSample = [] (const Entry& a, const Entry& b) {
			return a.point.offset == b.point.offset && a.queue == b.queue;
		};
		Entry* kept = storage;
		for (int32 i = 0; i < count; ++i)
		{
			if (i + 1 == count || !sameSample (storage[i], storage[i + 1]))
				*kept++ = storage[i];
		}
		count = static_cast<int32> (kept - storage);
	}

	template <typename Visit>
	static void forEachQueue (IParameterChanges* changes, int32 queues, Visit&& visit)
	{
		for (int32 q = 0; q < queues; ++q)
		{
			IParamValueQueue* queue = changes->getParameterData (q);
			if (queue)
				visit (*queue, q, queue->getPointCount ());
		}
	}

	void add (IParamValueQueue& queue, int32 q, int32 index, int32 samples)
	{
		int32 offset = 0;
		ParamValue value = 0;
		if (count == kCapacity || index < 0 || queue.getPoint (index, offset, value) != kResultTrue)
			return;
		const int32 last = samples > 0 ? samples : 0;
		storage[count++] = {
		    {std::clamp (offset, 0, last), static_cast<int32> (queue.getParameterId ()), value}, q, index};
	}

	// Written through at construction, so that the audio thread finds them resident.
	Entry storage[kCapacity] = {};
	Point ordered[kCapacity] = {};
	int32 count = 0;
};

} // namespace bw3

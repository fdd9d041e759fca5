/*
 * Implements the host side of VST 3 parameter changes with preallocated storage. ParameterChanges
 * holds a fixed set of ParamValueQueue objects and hands out the first used_ of them;
 * addParameterData returns a parameter's existing queue or resets the next free one, and clear()
 * only rewinds used_, so queues and their point storage are reused from block to block.
 */
#include "host/parameterchanges.h"

#include <algorithm>

namespace bw3host {

using namespace Steinberg;

ParamValueQueue::ParamValueQueue (int32 maxPoints)
: maxPoints_ (static_cast<size_t> (std::max (maxPoints, 1)))
{
	points_.reserve (maxPoints_);
}

void ParamValueQueue::reset (Vst::ParamID id)
{
	id_ = id;
	points_.clear ();
}

tresult PLUGIN_API ParamValueQueue::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, Vst::IParamValueQueue)
	QUERY_INTERFACE (queriedIid, obj, Vst::IParamValueQueue::iid, Vst::IParamValueQueue)
	*obj = nullptr;
	return kNoInterface;
}

tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
	if (index < 0 || index >= getPointCount ())
		return kResultFalse;
	sampleOffset = points_[static_cast<size_t> (index)].sampleOffset;
	value = points_[static_cast<size_t> (index)].value;
	return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
	// Written as a negated range test so NaN, which fails every comparison, is rejected too.
	if (!(value >= 0.0 && value <= 1.0))
		return kInvalidArgument;
	return addAnyValue (sampleOffset, value, index);
}

tresult ParamValueQueue::addAnyValue (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
	if (sampleOffset < 0)
		return kInvalidArgument;
	// Example: with points at offsets 0, 10 and 20, offset 15 lands at index 2 and is inserted
	// there, while offset 10 finds index 1 and replaces its value.
	const auto position =
	    std::lower_bound (points_.begin (), points_.end (), sampleOffset,
	                      [] (const Point& point, int32 offset) { return point.sampleOffset < offset; });
	if (position != points_.end () && position->sampleOffset == sampleOffset)
	{
		position->value = value;
		index = static_cast<int32> (position - points_.begin ());
		return kResultTrue;
	}
	// Checked only for new offsets, so a full queue still accepts a replacement at an existing
	// offset.
	if (points_.size () >= maxPoints_)
		return kOutOfMemory;
	index = static_cast<int32> (position - points_.begin ());
	points_.insert (position, {sampleOffset, value});
	return kResultTrue;
}

ParameterChanges::ParameterChanges (int32 maxParameters, int32 maxPointsPerParameter)
{
	// Built in place: a copied queue would lose its reserved points.
	const auto count = static_cast<size_t> (std::max (maxParameters, 1));
	queues_.reserve (count);
	for (size_t i = 0; i < count; ++i)
		queues_.emplace_back (maxPointsPerParameter);
}

tresult PLUGIN_API ParameterChanges::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, Vst::IParameterChanges)
	QUERY_INTERFACE (queriedIid, obj, Vst::IParameterChanges::iid, Vst::IParameterChanges)
	*obj = nullptr;
	return kNoInterface;
}

ParamValueQueue* ParameterChanges::find (Vst::ParamID id)
{
	for (int32 i = 0; i < used_; ++i)
		if (queues_[static_cast<size_t> (i)].getParameterId () == id)
			return &queues_[static_cast<size_t> (i)];
	return nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
	if (index < 0 || index >= used_)
		return nullptr;
	return &queues_[static_cast<size_t> (index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
	// The linear search keeps one queue per parameter id; a repeated id returns the same queue and
	// index.
	for (int32 i = 0; i < used_; ++i)
	{
		if (queues_[static_cast<size_t> (i)].getParameterId () == id)
		{
			index = i;
			return &queues_[static_cast<size_t> (i)];
		}
	}
	// Full list: no queue, which add and addAnyValue report as false.
	if (used_ >= static_cast<int32> (queues_.size ()))
		return nullptr;
	index = used_++;
	ParamValueQueue& queue = queues_[static_cast<size_t> (index)];
	// reset drops points left from an earlier block that used this slot.
	queue.reset (id);
	return &queue;
}

bool ParameterChanges::add (Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
{
	int32 index = 0;
	Vst::IParamValueQueue* queue = addParameterData (id, index);
	int32 pointIndex = 0;
	return queue && queue->addPoint (sampleOffset, value, pointIndex) == kResultTrue;
}

bool ParameterChanges::addAnyValue (Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
{
	int32 index = 0;
	// The result is ignored and the queue looked up again through find, since addAnyValue is not
	// part of the IParamValueQueue interface.
	addParameterData (id, index);
	ParamValueQueue* queue = find (id);
	int32 pointIndex = 0;
	return queue && queue->addAnyValue (sampleOffset, value, pointIndex) == kResultTrue;
}

} // namespace bw3host

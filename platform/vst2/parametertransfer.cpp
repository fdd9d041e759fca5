/*
 * Hands parameter values over without locks. A writer stores the value, then raises a pending mark
 * for each side that must learn it. At each block the audio thread clears every processor mark it
 * finds and copies that slot's value into a Vst2BlockChanges, whose queues the processor reads
 * during one process call. The queue and slot arrays are made once and reused, so nothing
 * allocates per block.
 */
#include "parametertransfer.h"

#include <algorithm>
#include <cmath>

namespace Steinberg {
namespace Vst {

void Vst2SinglePointQueue::set (ParamID parameter, ParamValue newValue)
{
	id = parameter;
	value = newValue;
}

tresult PLUGIN_API Vst2SinglePointQueue::getPoint (int32 index, int32& sampleOffset, ParamValue& pointValue)
{
	// Only point 0 exists, as getPointCount reports.
	if (index != 0)
		return kInvalidArgument;
	// Offset 0 applies the change from the start of the block.
	sampleOffset = 0;
	pointValue = value;
	return kResultOk;
}

tresult PLUGIN_API Vst2SinglePointQueue::addPoint (int32, ParamValue, int32&)
{
	return kResultFalse; // input changes are the host's
}

tresult PLUGIN_API Vst2SinglePointQueue::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IParamValueQueue)
	QUERY_INTERFACE (queriedIid, obj, IParamValueQueue::iid, IParamValueQueue)
	*obj = nullptr;
	return kNoInterface;
}

Vst2BlockChanges::Vst2BlockChanges (int32 maxParameters)
: queues (new Vst2SinglePointQueue[static_cast<size_t> (maxParameters)])
, capacity (maxParameters)
{}

void Vst2BlockChanges::add (ParamID id, ParamValue value)
{
	// Adds past capacity are dropped; capacity is the parameter count, so each parameter fits once
	// per block.
	if (used < capacity)
		queues[used++].set (id, value);
}

IParamValueQueue* PLUGIN_API Vst2BlockChanges::getParameterData (int32 index)
{
	// Only the queues filled since the last clear are handed out.
	return index >= 0 && index < used ? &queues[index] : nullptr;
}

IParamValueQueue* PLUGIN_API Vst2BlockChanges::addParameterData (const ParamID&, int32&) { return nullptr; }

tresult PLUGIN_API Vst2BlockChanges::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IParameterChanges)
	QUERY_INTERFACE (queriedIid, obj, IParameterChanges::iid, IParameterChanges)
	*obj = nullptr;
	return kNoInterface;
}

// A negative count gives zero slots, so every index is then invalid.
Vst2ParameterTransfer::Vst2ParameterTransfer (int32 parameterCount)
: slots (new Slot[static_cast<size_t> (std::max (parameterCount, 0))])
, size (std::max (parameterCount, 0))
{}

ParamValue Vst2ParameterTransfer::value (int32 index) const
{
	return valid (index) ? slots[index].value.load (std::memory_order_relaxed) : 0.0;
}

void Vst2ParameterTransfer::store (int32 index, ParamValue newValue, bool processorLearns, bool controllerLearns)
{
	if (!valid (index))
		return;
	// The relaxed value store comes before the release stores of the marks, so a reader that takes
	// a mark with acquire sees this value or a later one.
	slots[index].value.store (newValue, std::memory_order_relaxed);
	slots[index].forProcessor.store (processorLearns, std::memory_order_release);
	slots[index].forController.store (controllerLearns, std::memory_order_release);
}

void Vst2ParameterTransfer::fromHost (int32 index, ParamValue newValue)
{
	// A value that is not a number leaves the parameter as it is.
	if (std::isfinite (newValue))
		store (index, newValue, true, true);
}

void Vst2ParameterTransfer::fromEditor (int32 index, ParamValue newValue)
{
	// A host change the controller has not seen yet is overtaken by the edit.
	store (index, newValue, true, false);
}

// Both marks are cleared, which drops changes still pending for either side.
void Vst2ParameterTransfer::fromController (int32 index, ParamValue newValue) { store (index, newValue, false, false); }

void Vst2ParameterTransfer::collectForProcessor (Vst2BlockChanges& changes, const ParamID* ids)
{
	changes.clear ();
	for (int32 i = 0; i < size; ++i)
	{
		// exchange reads and clears the mark in one step, so a mark raised after it stays for the
		// next block; the value read may be newer than the one that raised the mark, and the
		// latest wins.
		if (slots[i].forProcessor.exchange (false, std::memory_order_acquire))
			changes.add (ids[i], value (i));
	}
}

} // namespace Vst
} // namespace Steinberg

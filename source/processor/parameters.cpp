// The host's parameter queues as the engine takes them: plain points in sample order, or, for a
// block that cannot touch the engine, the last value of each parameter left for the next holder.

#include "brindlewave3.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace bw3 {

using Steinberg::kResultTrue;
using Steinberg::Vst::IParamValueQueue;
using Steinberg::Vst::ParamValue;

namespace {
// One value per parameter: the last point of each queue, for a block that cannot touch the engine.
template <typename Use>
void forEachLastPoint (IParameterChanges* changes, Use&& use)
{
	if (!changes)
		return;
	const int32 queueCount = changes->getParameterCount ();
	for (int32 i = 0; i < queueCount; ++i)
	{
		IParamValueQueue* queue = changes->getParameterData (i);
		if (!queue)
			continue;
		int32 sampleOffset = 0;
		ParamValue value = 0;
		if (queue->getPoint (queue->getPointCount () - 1, sampleOffset, value) == kResultTrue)
			use (static_cast<int32> (queue->getParameterId ()), value);
	}
}
} // namespace

void Brindlewave3::collectParameterChanges (ProcessData& data)
{
	parameterPoints.collect (data.inputParameterChanges, data.numSamples);
}

void Brindlewave3::deferParameterChanges (IParameterChanges* changes)
{
	forEachLastPoint (changes, [this] (int32 id, double value) { deferredParameters.defer (id, value); });
}

void Brindlewave3::applyDeferredParameters ()
{
	deferredParameters.drain ([this] (int32 id, double value) { engine.setParameter (id, value); });
}

} // namespace bw3

#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace bw3host {

// The points of one parameter in one block, kept in sample-offset order. A point at an offset that
// already has one replaces its value. Capacity is fixed up front so that a plug-in writing output
// changes on the audio thread never makes the host allocate.
class ParamValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
	explicit ParamValueQueue (Steinberg::int32 maxPoints);
	virtual ~ParamValueQueue () = default;

	void reset (Steinberg::Vst::ParamID id);

	Steinberg::Vst::ParamID PLUGIN_API getParameterId () override { return id_; }
	Steinberg::int32 PLUGIN_API getPointCount () override { return static_cast<Steinberg::int32> (points_.size ()); }
	Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
	                                        Steinberg::Vst::ParamValue& value) override;
	Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
	                                        Steinberg::int32& index) override;
	// addPoint without the check of the value: what a careless host sends.
	Steinberg::tresult addAnyValue (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
	                                Steinberg::int32& index);

	// Owned by its ParameterChanges; plug-ins only borrow queues during process.
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	struct Point
	{
		Steinberg::int32 sampleOffset;
		Steinberg::Vst::ParamValue value;
	};

	Steinberg::Vst::ParamID id_ = 0;
	size_t maxPoints_;
	std::vector<Point> points_;
};

// The parameter changes of one block, input or output (IParameterChanges): one queue per parameter,
// in the order the parameters were first added. clear() empties it for the next block and keeps the
// memory.
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
	static constexpr Steinberg::int32 kDefaultMaxParameters = 256;
	static constexpr Steinberg::int32 kDefaultMaxPointsPerParameter = 64;

	explicit ParameterChanges (Steinberg::int32 maxParameters = kDefaultMaxParameters,
	                           Steinberg::int32 maxPointsPerParameter = kDefaultMaxPointsPerParameter);
	virtual ~ParameterChanges () = default;
	ParameterChanges (const ParameterChanges&) = delete;
	ParameterChanges& operator= (const ParameterChanges&) = delete;

	// Host side: adds a point; false when the queue or the list is full, or the value is not in 0…1.
	bool add (Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);
	// The same for any value, numbers outside 0…1 and values that are no numbers included.
	bool addAnyValue (Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);
	void clear () { used_ = 0; }
	bool empty () const { return used_ == 0; }

	// The queue of a parameter, or nullptr when it has none in this block.
	ParamValueQueue* find (Steinberg::Vst::ParamID id);

	// use(id, value) with the last point of each parameter, in list order: what a host shows of a
	// block's changes.
	template <typename Use>
	void forEachLastValue (Use&& use)
	{
		for (Steinberg::int32 i = 0; i < used_; ++i)
		{
			ParamValueQueue& queue = queues_[static_cast<size_t> (i)];
			Steinberg::int32 offset = 0;
			Steinberg::Vst::ParamValue value = 0.0;
			if (queue.getPoint (queue.getPointCount () - 1, offset, value) == Steinberg::kResultTrue)
				use (queue.getParameterId (), value);
		}
	}

	Steinberg::int32 PLUGIN_API getParameterCount () override { return used_; }
	Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
	Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
	                                                               Steinberg::int32& index) override;

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	std::vector<ParamValueQueue> queues_;
	Steinberg::int32 used_ = 0;
};

} // namespace bw3host

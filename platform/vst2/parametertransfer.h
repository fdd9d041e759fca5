#pragma once
// Parameter values between a VST 2 host, the editor and the processor. Host calls may come from
// any thread, the audio thread included, so every value is an atomic slot with two "pending"
// marks: one for the processor (taken at the start of the next block) and one for the controller
// (taken on the main thread). Nothing here allocates or locks after construction.

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <atomic>
#include <memory>

namespace Steinberg {
namespace Vst {

// One parameter's change in one block: VST 2 has no sample offsets, so a change is one point at
// offset 0 of the block after it was made, the latest value winning.
class Vst2SinglePointQueue : public IParamValueQueue
{
public:
	void set (ParamID parameter, ParamValue newValue);

	ParamID PLUGIN_API getParameterId () override { return id; }
	int32 PLUGIN_API getPointCount () override { return 1; }
	tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& pointValue) override;
	tresult PLUGIN_API addPoint (int32 sampleOffset, ParamValue pointValue, int32& index) override;

	// Owned by its block changes; the processor only borrows it during process.
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	ParamID id = 0;
	ParamValue value = 0;
};

// The input changes of one block, room for every parameter made up front.
class Vst2BlockChanges : public IParameterChanges
{
public:
	explicit Vst2BlockChanges (int32 capacity);

	void clear () { used = 0; }
	void add (ParamID id, ParamValue value);

	int32 PLUGIN_API getParameterCount () override { return used; }
	IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
	IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) override;

	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	std::unique_ptr<Vst2SinglePointQueue[]> queues;
	int32 capacity;
	int32 used = 0;
};

// Parameters by VST 2 index.
class Vst2ParameterTransfer
{
public:
	explicit Vst2ParameterTransfer (int32 count);

	int32 count () const { return size; }
	ParamValue value (int32 index) const;

	// The host set it: both the processor and the controller have to learn it.
	void fromHost (int32 index, ParamValue value);
	// The editor set it through the controller: only the processor has to learn it.
	void fromEditor (int32 index, ParamValue value);
	// The controller's value after a state change: it is what both sides have, so changes still
	// pending from before it are dropped.
	void fromController (int32 index, ParamValue value);

	// Audio thread: moves the changes made since the last block into `changes`.
	void collectForProcessor (Vst2BlockChanges& changes, const ParamID* ids);
	// Main thread: calls `apply (index, value)` for each change the controller has not seen.
	template <typename Apply>
	void collectForController (Apply apply)
	{
		for (int32 i = 0; i < size; ++i)
		{
			if (slots[i].forController.exchange (false, std::memory_order_acquire))
				apply (i, value (i));
		}
	}

private:
	struct Slot
	{
		std::atomic<ParamValue> value {0};
		std::atomic<bool> forProcessor {false};
		std::atomic<bool> forController {false};
	};

	bool valid (int32 index) const { return index >= 0 && index < size; }
	void store (int32 index, ParamValue newValue, bool processorLearns, bool controllerLearns);

	std::unique_ptr<Slot[]> slots;
	int32 size;
};

} // namespace Vst
} // namespace Steinberg

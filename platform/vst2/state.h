#pragma once
// The effect's chunk: processor and controller state saved together, and restored only when the
// chunk is whole and ours; a processor that refuses its part gets its previous state back.

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdint>
#include <vector>

namespace Steinberg {
namespace Vst {

class Vst2State
{
public:
	Vst2State (IComponent* effectComponent, IEditController* editController)
	: component (effectComponent)
	, controller (editController)
	{}

	// The chunk; empty when either side cannot save.
	std::vector<uint8_t> save () const;
	bool restore (const void* chunk, size_t size);

private:
	bool applyProcessorState (const uint8_t* bytes, size_t size);

	IComponent* component;
	IEditController* controller;
};

} // namespace Vst
} // namespace Steinberg

/*
 * Saves and restores the effect's state as one chunk. save takes each side's state through a
 * memory stream and packs both parts with Vst2Chunk. restore unpacks the chunk, then applies the
 * processor's part, falling back to a snapshot if it is refused, and only then gives the
 * controller the processor's bytes and its own.
 */
#include "state.h"

#include "chunk.h"

#include "public.sdk/source/common/memorystream.h"

namespace Steinberg {
namespace Vst {

namespace {

template <typename Object>
bool saveInto (Object* object, std::vector<uint8_t>& bytes)
{
	MemoryStream stream;
	if (object->getState (&stream) != kResultOk)
		return false;
	const auto* begin = reinterpret_cast<const uint8_t*> (stream.getData ());
	// The bytes are copied because the stream is local and goes away on return.
	bytes.assign (begin, begin + stream.getSize ());
	return true;
}

// A read-only stream over bytes that someone else owns.
IPtr<MemoryStream> streamOver (const uint8_t* bytes, size_t size)
{
	// The stream wraps the caller's bytes without copying them, so it must not outlive them;
	// callers use it only for the call it is passed to.
	return owned (new MemoryStream (const_cast<uint8_t*> (bytes), static_cast<TSize> (size)));
}
} // namespace

std::vector<uint8_t> Vst2State::save () const
{
	std::vector<uint8_t> processor;
	std::vector<uint8_t> controllerBytes;
	if (!saveInto (component, processor) || !saveInto (controller, controllerBytes))
		return {};
	return Vst2Chunk::pack (processor, controllerBytes);
}

bool Vst2State::restore (const void* chunk, size_t size)
{
	Vst2ChunkParts parts;
	if (!Vst2Chunk::unpack (chunk, size, parts) || !applyProcessorState (parts.processor, parts.processorSize))
		return false;
	// The controller learns the processor state before its own, as in a VST 3 host; the results of
	// both calls are not checked.
	controller->setComponentState (streamOver (parts.processor, parts.processorSize));
	controller->setState (streamOver (parts.controller, parts.controllerSize));
	return true;
}

bool Vst2State::applyProcessorState (const uint8_t* bytes, size_t size)
{
	std::vector<uint8_t> previous;
	// A snapshot is taken first so a refused state can be undone; if it cannot be taken, nothing
	// is changed.
	if (!saveInto (component, previous))
		return false;
	if (component->setState (streamOver (bytes, size)) == kResultOk)
		return true;
	component->setState (streamOver (previous.data (), previous.size ()));
	return false;
}

} // namespace Vst
} // namespace Steinberg

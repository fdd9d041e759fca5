// Any payload for the messages the editor sends to the processor. The first byte chooses the
// message, the rest is its payload; blocks and timer ticks run in between.

#include "fuzzhost.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "processor/messagetypes.h"

namespace {
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;

// kind % 4 chooses the message: 0 a step value, 1 a speed, 2 a clear, 3 a preset load; a kind of
// 6, for example, gives a clear.
IPtr<bw3host::Message> messageFor (std::uint8_t kind, const std::uint8_t* payload, uint32 size)
{
	switch (kind % 4)
	{
		case 0:
		case 1:
		{
			const bool step = kind % 4 == 0;
			auto message = bw3host::Message::create (step ? MessageIds::kSetStepValue : MessageIds::kSetSpeed);
			message->getAttributes ()->setBinary (step ? MessageIds::kStepValue : MessageIds::kSetSpeedValue, payload,
			                                      size);
			return message;
		}
		case 2:
		{
			std::int64_t all = 0;
			// At most eight payload bytes are copied; a shorter payload fills only the first bytes
			// of all and the rest stay zero.
			std::memcpy (&all, payload, size < sizeof (all) ? size : sizeof (all));
			auto message = bw3host::Message::create (MessageIds::kClear);
			message->getAttributes ()->setInt (MessageIds::kClear, all);
			return message;
		}
		default:
		{
			auto message = bw3host::Message::create (MessageIds::kLoadPreset);
			message->getAttributes ()->setBinary (MessageIds::kLoadPreset, payload, size);
			return message;
		}
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	// An empty input has no byte to choose the message.
	if (size == 0)
		return 0;
	auto& host = bw3fuzz::FuzzHost::get ();
	FUnknownPtr<IConnectionPoint> processor (host.plugin ().component ());
	processor->notify (messageFor (data[0], data + 1, static_cast<uint32> (size - 1)));
	host.processBlock ();
	host.loop ().advance (10);
	// Clears the messages the processor sent, so they do not build up on the shared host from one
	// input to the next.
	host.plugin ().messages ().clear ();
	host.checkProcessorState ();
	return 0;
}

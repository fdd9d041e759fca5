// Saving into a stream that takes fewer bytes than the state has (a full disk, a host's fixed
// buffer): the save reports failure instead of leaving a cut state that looks whole.

#include "pluginfixture.h"

#include "public.sdk/source/common/memorystream.h"

#include <algorithm>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Takes the first `room` bytes written to it and reports each shorter write as it happened.
class ShortStream : public MemoryStream
{
public:
	explicit ShortStream (int32 roomInBytes)
	: room (roomInBytes)
	{}

	tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
	{
		const int32 taken = std::max (0, std::min (numBytes, room - static_cast<int32> (getSize ())));
		if (numBytesWritten)
			*numBytesWritten = 0;
		return taken > 0 ? MemoryStream::write (buffer, taken, numBytesWritten) : kResultOk;
	}

private:
	const int32 room;
};

class ShortStreams : public bw3test::PluginTest
{
protected:
	template <typename Object>
	static tresult saveInto (Object* object, int32 room, bw3host::Bytes& written)
	{
		ShortStream stream (room);
		const tresult result = object->getState (&stream);
		written.assign (stream.getData (), stream.getData () + stream.getSize ());
		return result;
	}

	template <typename Object>
	static void expectFailureUnlessWhole (Object* object, const bw3host::Bytes& whole,
	                                      std::initializer_list<int32> shortRooms)
	{
		bw3host::Bytes written;
		for (const int32 room : shortRooms)
		{
			EXPECT_EQ (saveInto (object, room, written), kResultFalse) << room << " of " << whole.size () << " bytes";
			EXPECT_EQ (written.size (), static_cast<size_t> (room));
		}
		EXPECT_EQ (saveInto (object, static_cast<int32> (whole.size ()), written), kResultOk);
		EXPECT_EQ (written, whole);
	}
};

TEST_F (ShortStreams, ProcessorStateReportsACutSave)
{
	bw3host::Bytes whole;
	ASSERT_TRUE (instance->getProcessorState (whole));
	ASSERT_EQ (whole.size (), 2450u);
	expectFailureUnlessWhole (instance->component (), whole, {0, 7, 100, 2434, 2449});
}

TEST_F (ShortStreams, ControllerStateReportsACutSave)
{
	bw3host::Bytes whole;
	ASSERT_TRUE (instance->getControllerState (whole));
	ASSERT_EQ (whole.size (), 48u);
	expectFailureUnlessWhole (instance->controller (), whole, {0, 7, 40, 47});
}

} // namespace

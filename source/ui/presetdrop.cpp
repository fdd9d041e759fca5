// Preset files dropped on the window load into the controller and, through a message, the processor.

#include "ui/brindlewave3editor.h"

#include "pluginids.h"

#include "public.sdk/source/vst/vstpresetfile.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <vector>

using namespace VSTGUI;

namespace bw3 {

using Steinberg::IBStream;
using Steinberg::int64;
using Steinberg::IPtr;
using Steinberg::kResultOk;
using Steinberg::owned;
using Steinberg::TSize;
using Steinberg::uint32;
using Steinberg::Vst::ChunkID;
using Steinberg::Vst::FileStream;
using Steinberg::Vst::IMessage;
using Steinberg::Vst::kComponentState;
using Steinberg::Vst::PresetFile;

namespace {
// Far above any state this plug-in writes; a chunk that claims more is not ours.
constexpr int64 kMaxComponentStateSize = 1 << 20;

struct StreamCloser
{
	void operator() (IBStream* stream) const { stream->release (); }
};
using OwnedStream = std::unique_ptr<IBStream, StreamCloser>;

// The SDK's reader keeps the entries it could read of a damaged chunk list; only a whole list counts.
class WholePresetFile : public PresetFile
{
public:
	using PresetFile::PresetFile;

	bool readWholeChunkList ()
	{
		if (!readChunkList ())
			return false;
		// The header ends with the list's offset; the list opens with its id and its entry count.
		constexpr TSize kListOffsetPosition = sizeof (ChunkID) + sizeof (int32) + kClassIDSize;
		TSize listOffset = 0;
		int32 declaredCount = 0;
		return seekTo (kListOffsetPosition) && readSize (listOffset) &&
		       seekTo (listOffset + static_cast<TSize> (sizeof (ChunkID))) && readInt32 (declaredCount) &&
		       declaredCount == getEntryCount ();
	}

private:
	static constexpr TSize kClassIDSize = 32;
};

// The component-state chunk's bytes, or nothing when the chunk cannot be read whole.
bool readChunk (IBStream& stream, const PresetFile::Entry& entry, std::vector<char>& bytes)
{
	if (entry.size <= 0 || entry.size > kMaxComponentStateSize)
		return false;
	if (stream.seek (entry.offset, IBStream::kIBSeekSet, nullptr) != kResultOk)
		return false;
	bytes.resize (static_cast<size_t> (entry.size));
	int32 read = 0;
	return stream.read (bytes.data (), static_cast<int32> (bytes.size ()), &read) == kResultOk &&
	       read == static_cast<int32> (bytes.size ());
}
} // namespace

DragOperation Brindlewave3Editor::onDragEnter (DragEventData) { return DragOperation::Copy; }

DragOperation Brindlewave3Editor::onDragMove (DragEventData) { return DragOperation::Move; }

void Brindlewave3Editor::onDragLeave (DragEventData) {}

bool Brindlewave3Editor::onDrop (DragEventData data)
{
	if (!data.drag)
		return true;
	for (uint32_t i = 0; i < data.drag->getCount (); ++i)
	{
		const void* buffer = nullptr;
		IDataPackage::Type type = IDataPackage::kError;
		const uint32_t size = data.drag->getData (i, buffer, type);
		if (type != IDataPackage::kFilePath || !buffer || size == 0)
			continue;
		// The path's bytes, up to the terminating zero or the item's end.
		const auto* text = static_cast<const char*> (buffer);
		loadVST3Preset (std::string (text, strnlen (text, size)));
	}
	return true;
}

bool Brindlewave3Editor::loadVST3Preset (const std::string& path)
{
	if (path.empty () || !controller)
		return false;
	OwnedStream stream (FileStream::open (path.c_str (), "rb"));
	if (!stream)
		return false;
	WholePresetFile preset (stream.get ());
	// Nothing is applied unless the whole file is a readable preset of this plug-in.
	if (!preset.readWholeChunkList () || preset.getClassID () != kBrindlewave3ProcessorUID)
		return false;
	const PresetFile::Entry* componentEntry = preset.getEntry (kComponentState);
	std::vector<char> componentState;
	if (!componentEntry || !readChunk (*stream, *componentEntry, componentState))
		return false;
	if (!preset.seekToComponentState ())
		return false;
	// A state that ends early applies as far as it goes; the processor then gets the same bytes, so
	// that the two never disagree.
	preset.restoreComponentState (controller);

	if (IPtr<IMessage> message = owned (controller->allocateMessage ()))
	{
		message->setMessageID (MessageIds::kLoadPreset);
		message->getAttributes ()->setBinary (MessageIds::kLoadPreset, componentState.data (),
		                                      static_cast<uint32> (componentState.size ()));
		controller->sendMessage (message);
	}
	if (preset.seekToControllerState ())
		preset.restoreControllerState (controller);
	return true;
}

} // namespace bw3

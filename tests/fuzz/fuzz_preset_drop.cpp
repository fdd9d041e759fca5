// Any bytes as a preset file dropped on the editor: no crash, no sanitizer report, the controller's
// parameters stay normalized, and the processor that gets the "LoadPreset" message from the drop
// keeps a well-formed state.

#include "fuzzhost.h"

#include "controller/controller.h"
#include "host/hostcontext.h"
#include "ui/brindlewave3editor.h"

#include "pluginterfaces/gui/iplugview.h"

#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using bw3fuzz::require;
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;

// A controller of our own with its editor (never opened), connected to the bundle's processor, and
// a file in memory for the drops.
class PresetDropHost
{
public:
	static PresetDropHost& get ()
	{
		static PresetDropHost* host = new PresetDropHost;
		return *host;
	}

	void drop (const std::uint8_t* data, size_t size)
	{
		require (ftruncate (file, 0) == 0, "empty the file");
		require (size == 0 || pwrite (file, data, size, 0) == static_cast<ssize_t> (size), "write the file");
		editor->loadVST3Preset (path);
	}

	Brindlewave3Controller& controller () { return *editController; }

private:
	PresetDropHost ()
	: context (owned (new bw3host::HostContext (bw3fuzz::FuzzHost::get ().loop (), "bw3 preset fuzz")))
	, editController (owned (new Brindlewave3Controller))
	, file (memfd_create ("preset", 0))
	, path ("/proc/self/fd/" + std::to_string (file))
	{
		require (file >= 0, "file in memory");
		require (editController->initialize (static_cast<IHostApplication*> (context.get ())) == kResultOk,
		         "controller");
		FUnknownPtr<IConnectionPoint> processor (bw3fuzz::FuzzHost::get ().plugin ().component ());
		require (processor && editController->connect (processor) == kResultOk, "connection");
		view = owned (editController->createView (ViewType::kEditor));
		require (view != nullptr, "editor");
		editor = static_cast<Brindlewave3Editor*> (view.get ());
	}

	IPtr<bw3host::HostContext> context;
	IPtr<Brindlewave3Controller> editController;
	IPtr<IPlugView> view;
	Brindlewave3Editor* editor = nullptr;
	int file;
	std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	auto& host = bw3fuzz::FuzzHost::get ();
	auto& dropHost = PresetDropHost::get ();
	dropHost.drop (data, size);
	bw3fuzz::requireNormalizedParameters (dropHost.controller ());
	host.processBlock ();
	host.checkProcessorState ();
	return 0;
}

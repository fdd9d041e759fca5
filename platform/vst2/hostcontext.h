#pragma once
// The host context the VST 3 objects are initialised with inside a VST 2 host: the host's name,
// messages and attribute lists (ours), and the emulated main-thread run loop.

#include "idlerunloop.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <string>

namespace Steinberg {
namespace Vst {

class Vst2HostContext : public HostApplication
{
public:
	Vst2HostContext (std::string hostName, std::shared_ptr<Vst2IdleRunLoop> runLoop);

	tresult PLUGIN_API getName (String128 name) override;
	tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) override;
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

private:
	std::string hostName;
	std::shared_ptr<Vst2IdleRunLoop> runLoop;
};

} // namespace Vst
} // namespace Steinberg

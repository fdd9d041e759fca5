#pragma once

#include "host/runloop.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <string>

namespace bw3host {

// The context object given to the plug-in's initialize: IHostApplication (host name, messages and
// attribute lists of this host, so the host can record them), the SDK's IPlugInterfaceSupport, and
// the main-thread run loop (Linux::IRunLoop).
class HostContext : public Steinberg::Vst::HostApplication
{
public:
	// `runLoop` is what the plug-in gets for Linux::IRunLoop; it must outlive the context. Without
	// offerRunLoop the context answers no run loop, as many Linux hosts do: plug-ins then find one
	// only through the plug frame of an open view.
	HostContext (Steinberg::Linux::IRunLoop& runLoop, std::string name, bool offerRunLoop = true);

	void setName (std::string name) { name_ = std::move (name); }
	const std::string& name () const { return name_; }

	Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
	Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;

private:
	Steinberg::Linux::IRunLoop& runLoop_;
	std::string name_;
	bool offersRunLoop_;
};

} // namespace bw3host

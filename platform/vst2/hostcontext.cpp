#include "hostcontext.h"

#include "stringconvert.h"

namespace Steinberg {
namespace Vst {

Vst2HostContext::Vst2HostContext (std::string name, IPtr<Vst2IdleRunLoop> loop)
: hostName (std::move (name)), runLoop (std::move (loop))
{
}

tresult PLUGIN_API Vst2HostContext::getName (String128 name)
{
	VST3::StringConvert::convert (hostName, name, 128);
	return kResultTrue;
}

tresult PLUGIN_API Vst2HostContext::queryInterface (const TUID queriedIid, void** obj)
{
	if (FUnknownPrivate::iidEqual (queriedIid, Linux::IRunLoop::iid))
		return runLoop->queryInterface (queriedIid, obj);
	return HostApplication::queryInterface (queriedIid, obj);
}

} // namespace Vst
} // namespace Steinberg

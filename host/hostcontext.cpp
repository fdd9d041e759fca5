/*
 * Answers the plug-in's host queries: the host name, new Message and AttributeList objects of this
 * host, and the run loop when offered; anything else falls to the SDK's HostApplication.
 */
#include "host/hostcontext.h"

#include "host/message.h"
#include "stringconvert.h"

#include <utility>

namespace bw3host {

using namespace Steinberg;

HostContext::HostContext (Linux::IRunLoop& runLoop, std::string name, bool offerRunLoop)
: runLoop_ (runLoop)
, name_ (std::move (name))
, offersRunLoop_ (offerRunLoop)
{}

tresult PLUGIN_API HostContext::getName (Vst::String128 name)
{
	// Converts the UTF-8 name into the 128-unit UTF-16 String128 buffer.
	VST3::StringConvert::convert (name_, name, 128);
	return kResultTrue;
}

tresult PLUGIN_API HostContext::createInstance (TUID cid, TUID interfaceIid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	const FUID classId = FUID::fromTUID (cid);
	const FUID interfaceId = FUID::fromTUID (interfaceIid);
	// Both the class id and the requested interface must be that interface's own iid; any other
	// pair gets a null object and kResultFalse.
	if (classId == Vst::IMessage::iid && interfaceId == Vst::IMessage::iid)
	{
		*obj = static_cast<Vst::IMessage*> (new Message);
		return kResultTrue;
	}
	if (classId == Vst::IAttributeList::iid && interfaceId == Vst::IAttributeList::iid)
	{
		*obj = static_cast<Vst::IAttributeList*> (new AttributeList);
		return kResultTrue;
	}
	*obj = nullptr;
	return kResultFalse;
}

tresult PLUGIN_API HostContext::queryInterface (const TUID queriedIid, void** obj)
{
	if (FUnknownPrivate::iidEqual (queriedIid, Linux::IRunLoop::iid))
	{
		if (offersRunLoop_)
			return runLoop_.queryInterface (queriedIid, obj);
		*obj = nullptr;
		return kNoInterface;
	}
	return HostApplication::queryInterface (queriedIid, obj);
}

} // namespace bw3host

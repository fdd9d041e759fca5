/*
 * Stands in for the host toward the VST 3 objects. It gives them the VST 2 host's name, creates
 * message and attribute-list objects on request, and hands out the emulated run loop when asked
 * for IRunLoop. Every other query falls back to HostApplication.
 */
#include "hostcontext.h"

#include "listablemessage.h"
#include "stringconvert.h"

namespace Steinberg {
namespace Vst {

Vst2HostContext::Vst2HostContext (std::string name, std::shared_ptr<Vst2IdleRunLoop> loop)
: hostName (std::move (name))
, runLoop (std::move (loop))
{}

tresult PLUGIN_API Vst2HostContext::getName (String128 name)
{
	// Converted into the 128-unit buffer and reported as success whatever the name's length.
	VST3::StringConvert::convert (hostName, name, 128);
	return kResultTrue;
}

tresult PLUGIN_API Vst2HostContext::createInstance (TUID cid, TUID interfaceIid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	const FUID classId = FUID::fromTUID (cid);
	const FUID interfaceId = FUID::fromTUID (interfaceIid);
	*obj = nullptr;
	// Both the class and the interface ID must match; any other pair leaves obj null and returns
	// kResultFalse.
	if (classId == IMessage::iid && interfaceId == IMessage::iid)
		*obj = static_cast<IMessage*> (new ListableMessage);
	else if (classId == IAttributeList::iid && interfaceId == IAttributeList::iid)
		*obj = static_cast<IAttributeList*> (new ListableAttributeList);
	return *obj ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst2HostContext::queryInterface (const TUID queriedIid, void** obj)
{
	if (FUnknownPrivate::iidEqual (queriedIid, Linux::IRunLoop::iid))
		return runLoop->loop ().queryInterface (queriedIid, obj);
	return HostApplication::queryInterface (queriedIid, obj);
}

} // namespace Vst
} // namespace Steinberg

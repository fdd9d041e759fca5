/*
 * Forwards the VST 3 controller's edit notifications to the VST 2 host. Each edit maps the
 * parameter ID to a host index through the shared parameter list, and unknown IDs are rejected
 * without any call. performEdit also hands the value to the transfer on its way to the processor.
 * restartComponent goes to the callback the owner supplied.
 */
#include "componenthandler.h"

namespace Steinberg {
namespace Vst {

Vst2ComponentHandler::Vst2ComponentHandler (const Vst2Host& vst2Host, const Vst2Parameters& list,
                                            Vst2ParameterTransfer& values, Restart onRestart)
: host (vst2Host)
, parameters (list)
, transfer (values)
, restart (std::move (onRestart))
{}

template <typename Report>
tresult Vst2ComponentHandler::withIndex (ParamID id, Report report) const
{
	const int32 index = parameters.indexOf (id);
	if (index == Vst2Parameters::kNone)
		return kInvalidArgument;
	report (index);
	return kResultOk;
}

tresult PLUGIN_API Vst2ComponentHandler::beginEdit (ParamID id)
{
	return withIndex (id, [this] (int32 index) { host.beginEdit (index); });
}

tresult PLUGIN_API Vst2ComponentHandler::performEdit (ParamID id, ParamValue valueNormalized)
{
	return withIndex (id, [&] (int32 index) {
		// The transfer keeps the double value, while the host's automation call gets it narrowed
		// to float.
		transfer.fromEditor (index, valueNormalized);
		host.automate (index, static_cast<float> (valueNormalized));
	});
}

tresult PLUGIN_API Vst2ComponentHandler::endEdit (ParamID id)
{
	return withIndex (id, [this] (int32 index) { host.endEdit (index); });
}

tresult PLUGIN_API Vst2ComponentHandler::restartComponent (int32 flags)
{
	// Every flag set is passed on and always reported as handled.
	restart (flags);
	return kResultOk;
}

tresult PLUGIN_API Vst2ComponentHandler::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IComponentHandler)
	QUERY_INTERFACE (queriedIid, obj, IComponentHandler::iid, IComponentHandler)
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg

#include "componenthandler.h"

namespace Steinberg {
namespace Vst {

Vst2ComponentHandler::Vst2ComponentHandler (const Vst2Host& vst2Host, const Vst2Parameters& list,
                                            Vst2ParameterTransfer& values, Restart onRestart)
: host (vst2Host), parameters (list), transfer (values), restart (std::move (onRestart))
{
}

tresult PLUGIN_API Vst2ComponentHandler::beginEdit (ParamID id)
{
	const int32 index = parameters.indexOf (id);
	if (index == Vst2Parameters::kNone)
		return kInvalidArgument;
	host.beginEdit (index);
	return kResultOk;
}

tresult PLUGIN_API Vst2ComponentHandler::performEdit (ParamID id, ParamValue valueNormalized)
{
	const int32 index = parameters.indexOf (id);
	if (index == Vst2Parameters::kNone)
		return kInvalidArgument;
	transfer.fromEditor (index, valueNormalized);
	host.automate (index, static_cast<float> (valueNormalized));
	return kResultOk;
}

tresult PLUGIN_API Vst2ComponentHandler::endEdit (ParamID id)
{
	const int32 index = parameters.indexOf (id);
	if (index == Vst2Parameters::kNone)
		return kInvalidArgument;
	host.endEdit (index);
	return kResultOk;
}

tresult PLUGIN_API Vst2ComponentHandler::restartComponent (int32 flags)
{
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

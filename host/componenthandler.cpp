/*
 * Acts as the host's component handler by appending each call the plug-in makes, with its kind,
 * parameter id, value and flags, to `calls_` in arrival order, where `count` can tally them by
 * kind. `performEdit` additionally forwards the id and value to `editListener_` when one is set.
 * Every call answers `kResultOk`.
 */
#include "host/componenthandler.h"

#include <algorithm>

namespace bw3host {

using namespace Steinberg;

// Answers both FUnknown and IComponentHandler with the IComponentHandler interface. Any other id
// clears `obj` and returns `kNoInterface`.
tresult PLUGIN_API ComponentHandler::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, Vst::IComponentHandler)
	QUERY_INTERFACE (queriedIid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
	*obj = nullptr;
	return kNoInterface;
}

size_t ComponentHandler::count (CallKind kind) const
{
	return static_cast<size_t> (
	    std::count_if (calls_.begin (), calls_.end (), [kind] (const Call& call) { return call.kind == kind; }));
}

tresult PLUGIN_API ComponentHandler::beginEdit (Vst::ParamID id)
{
	calls_.push_back ({CallKind::kBeginEdit, id});
	return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized)
{
	calls_.push_back ({CallKind::kPerformEdit, id, valueNormalized});
	if (editListener_)
		editListener_ (id, valueNormalized);
	return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit (Vst::ParamID id)
{
	calls_.push_back ({CallKind::kEndEdit, id});
	return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent (int32 flags)
{
	// A restart has no parameter, so it is recorded with id 0 and value 0.0, and its flags go in
	// the fourth field.
	calls_.push_back ({CallKind::kRestartComponent, 0, 0.0, flags});
	return kResultOk;
}

} // namespace bw3host

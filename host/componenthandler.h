#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <functional>
#include <vector>

namespace bw3host {

// The host's IComponentHandler: records every call the controller makes, and passes each
// performEdit on to whoever forwards parameter changes to the processor.
class ComponentHandler : public Steinberg::Vst::IComponentHandler
{
public:
	enum class CallKind
	{
		kBeginEdit,
		kPerformEdit,
		kEndEdit,
		kRestartComponent,
	};

	struct Call
	{
		CallKind kind;
		Steinberg::Vst::ParamID id = 0;
		Steinberg::Vst::ParamValue value = 0.0; // performEdit
		Steinberg::int32 restartFlags = 0;      // restartComponent
	};

	using EditListener = std::function<void (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue)>;

	void setEditListener (EditListener listener) { editListener_ = std::move (listener); }

	const std::vector<Call>& calls () const { return calls_; }
	size_t count (CallKind kind) const;
	void clear () { calls_.clear (); }

	Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
	Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
	                                           Steinberg::Vst::ParamValue valueNormalized) override;
	Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
	Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

	// Owned by the plug-in instance, which outlives the controller's use of it.
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	std::vector<Call> calls_;
	EditListener editListener_;
};

} // namespace bw3host

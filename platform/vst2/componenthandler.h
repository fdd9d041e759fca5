#pragma once
// The controller's component handler inside a VST 2 host: edits made in the editor go to the host
// as automation and to the processor with the next block.

#include "host.h"
#include "parameters.h"
#include "parametertransfer.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <functional>

namespace Steinberg {
namespace Vst {

class Vst2ComponentHandler final : public IComponentHandler
{
public:
	using Restart = std::function<void (int32 flags)>;

	Vst2ComponentHandler (const Vst2Host& host, const Vst2Parameters& parameters, Vst2ParameterTransfer& transfer,
	                      Restart restart);

	tresult PLUGIN_API beginEdit (ParamID id) override;
	tresult PLUGIN_API performEdit (ParamID id, ParamValue valueNormalized) override;
	tresult PLUGIN_API endEdit (ParamID id) override;
	tresult PLUGIN_API restartComponent (int32 flags) override;

	// Lives as long as the effect that owns it.
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	// Calls `report (index)` for a parameter the host knows; kInvalidArgument for any other.
	template <typename Report>
	tresult withIndex (ParamID id, Report report) const;

	const Vst2Host& host;
	const Vst2Parameters& parameters;
	Vst2ParameterTransfer& transfer;
	Restart restart;
};

} // namespace Vst
} // namespace Steinberg

#pragma once
// The VST 2 host as the adapter talks to it: its callback, with the calls the adapter makes.

#include "vst2abi.h"

#include <string>

namespace Steinberg {
namespace Vst {

class Vst2Host
{
public:
	Vst2Host (vst2::HostCallback hostCallback, vst2::AEffect* ownEffect)
	: callback (hostCallback)
	, effect (ownEffect)
	{}

	// The VST version the host supports; 0 for no host or a host that knows none.
	static intptr_t versionOf (vst2::HostCallback callback);

	const vst2::VstTimeInfo* timeInfo (int32_t request) const;
	void automate (int32_t index, float value) const;
	void beginEdit (int32_t index) const;
	void endEdit (int32_t index) const;
	bool sizeWindow (int32_t width, int32_t height) const;
	void updateDisplay () const;
	void ioChanged () const;
	std::string productString () const;

private:
	intptr_t call (int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) const;

	vst2::HostCallback callback;
	vst2::AEffect* effect;
};

} // namespace Vst
} // namespace Steinberg

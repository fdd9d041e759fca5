/*
 * Wraps the VST 2 host callback. Each call passes this effect, an opcode and its arguments, and
 * the float argument is 0 except for automation. The callback's results are returned as they are,
 * cast, or reduced to a bool, as each call needs.
 */
#include "host.h"

namespace Steinberg {
namespace Vst {

intptr_t Vst2Host::versionOf (vst2::HostCallback callback)
{
	// Static, so it passes a null effect; without a callback the answer is 0.
	return callback ? callback (nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.f) : 0;
}

intptr_t Vst2Host::call (int32_t opcode, int32_t index, intptr_t value, void* ptr) const
{
	return callback (effect, opcode, index, value, ptr, 0.f);
}

const vst2::VstTimeInfo* Vst2Host::timeInfo (int32_t request) const
{
	// The host returns the time info pointer as its integer result, cast back here.
	return reinterpret_cast<const vst2::VstTimeInfo*> (call (vst2::audioMasterGetTime, 0, request));
}

void Vst2Host::automate (int32_t index, float value) const
{
	callback (effect, vst2::audioMasterAutomate, index, 0, nullptr, value);
}

void Vst2Host::beginEdit (int32_t index) const { call (vst2::audioMasterBeginEdit, index); }
void Vst2Host::endEdit (int32_t index) const { call (vst2::audioMasterEndEdit, index); }

bool Vst2Host::sizeWindow (int32_t width, int32_t height) const
{
	// Any nonzero reply counts as the host having resized.
	return call (vst2::audioMasterSizeWindow, width, height) != 0;
}

void Vst2Host::updateDisplay () const { call (vst2::audioMasterUpdateDisplay); }
void Vst2Host::ioChanged () const { call (vst2::audioMasterIOChanged); }

std::string Vst2Host::productString () const
{
	// Hosts write up to 64 bytes; the rest stays zero whatever they do.
	char product[vst2::kVstMaxProductStrLen + 1] = {};
	call (vst2::audioMasterGetProductString, 0, 0, product);
	// Copies up to the first zero byte.
	return product;
}

} // namespace Vst
} // namespace Steinberg

#pragma once
// Reference counting for the adapter's own objects that it hands to the VST 3 classes.

#include "pluginterfaces/base/funknown.h"

#include <atomic>

namespace Steinberg {
namespace Vst {

template <typename Interface>
class Vst2RefCounted : public Interface
{
public:
	uint32 PLUGIN_API addRef () override { return ++refCount; }
	uint32 PLUGIN_API release () override
	{
		const uint32 remaining = --refCount;
		if (remaining == 0)
			delete this;
		return remaining;
	}

protected:
	virtual ~Vst2RefCounted () = default;

private:
	std::atomic<uint32> refCount {1};
};

} // namespace Vst
} // namespace Steinberg

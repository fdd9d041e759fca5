#pragma once
// Which entry of a parameter's list a normalized value chooses, as the engine reads it.

#include "paramids.h"

namespace Steinberg {
namespace Vst {

// The loop-size list ("1 bar" … "1/128 "); negative values give a negative index.
inline std::int32_t syncIndex (double v)
{
	const auto index = static_cast<std::int32_t> (12.0 * v);
	return index < kNumLoopSizes - 1 ? index : kNumLoopSizes - 1;
}

// The loop or the track that the sequencer view shows (four entries).
inline std::int32_t shownIndex (float selection)
{
	const auto index = static_cast<std::int32_t> (3.f * selection);
	return index < 0 ? 0 : (index > 3 ? 3 : index);
}

} // namespace Vst
} // namespace Steinberg

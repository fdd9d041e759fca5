#pragma once
// Which entry of a parameter's list a normalized value chooses, as the engine reads it. Every
// value converts, also one outside 0-1 or not a number: those choose an end of the list.

#include "paramids.h"

#include <algorithm>
#include <cstdint>

namespace bw3 {

// The integer part of `scaled`, within 0 … last. Written so that not a number gives 0 (std::max
// keeps its first argument when the comparison fails), without a branch.
template <typename Real>
inline std::int32_t entryWithin (Real scaled, std::int32_t last)
{
	return static_cast<std::int32_t> (std::min (std::max (Real (0), scaled), static_cast<Real> (last)));
}

// The loop-size list ("1 bar" … "1/128 ").
inline std::int32_t syncIndex (double v) { return entryWithin (12.0 * v, kNumLoopSizes - 1); }

// The loop or the track that the sequencer view shows (four entries).
inline std::int32_t shownIndex (float selection) { return entryWithin (3.f * selection, 3); }

// The effect of a slot ("Gate" … "TimeExpand").
inline std::int32_t fxTypeIndex (float value) { return entryWithin (6.f * value, kNumFxTypes - 1); }

} // namespace bw3

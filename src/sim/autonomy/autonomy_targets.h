#pragma once

#include <cstddef>

#include "sim/core/sim_object.h"

namespace wrn::sim {

// Object data both autonomy searches read of the objects they weigh.
namespace autonomy_target {
inline constexpr std::size_t kInUseData = 25;
inline constexpr std::size_t kClosedData = 87;
inline constexpr std::size_t kClosedFlagsData = 82; // bit 2
inline constexpr std::size_t kHiddenFlagsData = 56; // bits 0 and 2
} // namespace autonomy_target

// An object that offers nothing to autonomy now: closed or hidden.
inline bool closedToAutonomy(const SimObject& object) {
    using namespace autonomy_target;
    return object.objectData[kClosedData] > 0 || (object.objectData[kClosedFlagsData] & 0b100) != 0 ||
           (object.objectData[kHiddenFlagsData] & 0b101) != 0;
}

inline bool inUse(const SimObject& object) { return object.objectData[autonomy_target::kInUseData] > 0; }

} // namespace wrn::sim

#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/core/sim_object.h"

namespace wrn::sim {

// A person data value; 0 for an object without person data, which reads as all zero.
inline std::int16_t personDataValue(const SimObject& object, std::size_t index) {
    return object.personData ? (*object.personData)[index] : std::int16_t{0};
}

} // namespace wrn::sim

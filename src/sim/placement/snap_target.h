#pragma once

#include <cstdint>
#include <optional>

namespace wrn::sim {

// A place to put an object: a point in 16.16 tiles (objects' axes), its storey counted from 1, and the facing it
// takes there. The two checks ask snapRefusal to keep the object in its room and on its side of the walls.
struct SnapTarget {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t level = 1;
    std::optional<std::int16_t> facing;
    bool checkRoom = true;
    bool checkWalls = true;
};

} // namespace wrn::sim

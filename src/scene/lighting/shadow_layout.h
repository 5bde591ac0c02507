#pragma once

#include "scene/model/transform.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::scene::objectshadow {

// Four rows of four, row-major, applied to the column (x, y, z, 1).
using Matrix = std::array<float, 16>;

// One model at one turn drawn from the sun into a square picture.
struct Picture {
    std::int32_t model = 0; // mesh index in the scene
    std::int32_t turn = 0;  // eighths of a full turn about z
    Matrix camera{};        // the turned model's sun camera
    std::uint32_t size = 0; // 32, 64 or 128 texels a side
    std::array<float, 3> boxMin{};
    std::array<float, 3> boxMax{}; // the turned model's box; its bottom is not raised to 0
};

// One object laying a picture on the ground.
struct Placement {
    std::int64_t picture = 0;    // index into the pictures
    Matrix camera{};             // the picture's camera moved to the object
    std::array<float, 4> rect{}; // world ground the shadow may cover: min x, max x, min y, max y
    std::int32_t level = 0;      // the storey it lies on
};

// Where object shadows lie on a lot; shared read-only by scene copies once built.
struct Layout {
    std::vector<Picture> pictures{};     // at most 256
    std::vector<Placement> placements{}; // at most 1024, in instance order
    // Per storey and quarter tile whether the ground is outdoors; no mask (width 0) lays shadows on every floor.
    std::int32_t maskWidth = 0;
    std::int32_t maskHeight = 0;
    std::int32_t maskFirstLevel = 0;
    std::int32_t maskLevels = 0; // 1..8 with a mask
    // ((level - maskFirstLevel) * maskHeight + y) * maskWidth + x; bits 1, 2, 4, 8 for quarters 0 to 3 outdoors
    std::vector<std::uint8_t> mask{};
    Transform toLocal{}; // the inverse of the placement the layout was made with
};

} // namespace wrn::scene::objectshadow

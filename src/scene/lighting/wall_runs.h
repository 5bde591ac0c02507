#pragma once

#include <cstdint>

// The walls a lot's light is traced along, as the light grid and the wall light take them.
namespace wrn::scene::wallruns {

// One straight wall between two tile corners.
struct Wall {
    std::int32_t level = 0; // storey, 0 the ground storey
    std::int32_t x0 = 0;    // start corner, tiles
    std::int32_t y0 = 0;
    std::int32_t x1 = 0; // end corner, tiles
    std::int32_t y1 = 0;
    std::uint32_t layer = 0; // the wall's value in the lot's wall layer

    friend bool operator==(const Wall&, const Wall&) = default;
};

} // namespace wrn::scene::wallruns

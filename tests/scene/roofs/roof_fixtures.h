#pragma once

#include "formats/lot/roofs.h"

#include <cstdint>

namespace wrn::test {

// A roof entry dragged from (x1, y1) to (x2, y2) on the ground storey.
inline roofs::Roof roofEntry(std::uint32_t kind, float x1, float y1, float x2, float y2, float slope = 0.5f) {
    roofs::Roof roof;
    roof.id = 7;
    roof.x1 = x1;
    roof.y1 = y1;
    roof.x2 = x2;
    roof.y2 = y2;
    roof.shape = kind;
    roof.slope = slope;
    return roof;
}

} // namespace wrn::test

/*
 * Moves and resets the shadow record; construction hands over to assignment, which takes the data
 * and then clears the source.
 */
#include "render/interface/shadows.h"

#include <utility>

namespace wrn::render {

Shadows::Shadows(Shadows&& other) noexcept { *this = std::move(other); }

Shadows& Shadows::operator=(Shadows&& other) noexcept {
    // Without this test, a self-move would end in clear and lose the record's data.
    if (this == &other) return *this;
    casters = std::move(other.casters);
    sunDirection = other.sunDirection;
    shade = other.shade;
    lowestStorey = other.lowestStorey;
    layout = std::move(other.layout);
    litGround = std::move(other.litGround);
    zoraBalls = std::move(other.zoraBalls);
    other.clear();
    return *this;
}

void Shadows::clear() {
    casters.clear();
    sunDirection = {0, 0, 1};
    shade = {1, 1, 1};
    lowestStorey = 0;
    layout.reset();
    litGround.reset();
    zoraBalls.clear();
}

} // namespace wrn::render

#pragma once

#include "scene/lighting/lit_ground.h"
#include "scene/lighting/shadow_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace wrn::render {

// One posed Zora whose shadow is drawn.
struct ShadowCaster {
    std::vector<std::size_t> instances{}; // its skinned instances
    std::array<float, 3> position{};      // the root joint's world position
    std::int32_t storey = 0;
    bool indoors = false;
    std::array<float, 3> facing{0, 1, 0};
};

// This frame's shadow data. Moved, never copied: a moved-from record is empty again, so a caller that keeps
// its record never sends last frame's casters twice.
struct Shadows {
    std::vector<ShadowCaster> casters{};
    std::array<float, 3> sunDirection{0, 0, 1};
    std::array<float, 3> shade{1, 1, 1};
    std::int32_t lowestStorey = 0;
    std::shared_ptr<const scene::objectshadow::Layout> layout{};
    std::shared_ptr<const scene::LitGround> litGround{};
    std::vector<std::array<float, 4>> zoraBalls{}; // centre and radius; only while bounce light is on

    Shadows() = default;
    Shadows(const Shadows&) = delete;
    Shadows& operator=(const Shadows&) = delete;
    Shadows(Shadows&& other) noexcept;
    Shadows& operator=(Shadows&& other) noexcept;
    ~Shadows() = default;

    // Back to the defaults above.
    void clear();
};

} // namespace wrn::render

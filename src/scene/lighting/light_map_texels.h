#pragma once

#include <array>
#include <vector>

// The texels of a lot's light-map pictures. For now only the outdoor light the lot-light settings carry to them.
namespace wrn::scene::lightmaptexels {

// One directional light of a lighting state.
struct OutdoorLight {
    std::array<float, 3> color{};
    float strength = 0;
    std::array<float, 3> direction{}; // unit length, toward the light
};

struct Outdoor {
    std::vector<OutdoorLight> lights;
    std::array<float, 3> ambient{}; // the sky light's colour
    float scale = 1;                // times the whole outdoor light
};

} // namespace wrn::scene::lightmaptexels

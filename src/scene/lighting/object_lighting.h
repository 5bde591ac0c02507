#pragma once

#include <array>
#include <optional>
#include <vector>

namespace wrn::scene {

// The lighting one drawn instance, or one part of it, is drawn with. A scene holds a list of distinct ones that
// instances point at by index.
struct ObjectLighting {
    struct Light {
        std::array<float, 3> direction{0, 0, 1}; // toward a directional light; a point light's cone axis
        std::array<float, 3> colour{};           // linear RGB, already times the intensity
        bool sun = false;                        // drawn times the instance's own share of sunlight
        bool point = false;                      // has a position
        std::array<float, 3> position{};         // of a point light
        float falloff = 0;                       // k of 1 / (1 + k d^2)
        float range = 0;                         // nothing beyond it
        bool spot = false;
        float cosInner = 1; // half the full-strength cone angle; 1 when not a spot
        float cosOuter = 1; // half the cone angle plus its penumbra; 1 when not a spot
    };

    std::array<float, 3> ambient{};
    std::vector<Light> lights{};     // strongest first
    std::vector<Light> zoraLights{}; // reach only Zora
    float ownColourShare = 0;        // above 0: the material's own colour stands in for per-pixel lights
    std::array<float, 3> tint{1, 1, 1};
    std::optional<std::array<float, 3>> overrideColour{};
};

} // namespace wrn::scene

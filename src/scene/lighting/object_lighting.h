#pragma once

#include <array>
#include <cstddef>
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

        bool operator==(const Light&) const = default;
    };

    std::array<float, 3> ambient{};
    std::vector<Light> lights{};     // strongest first
    std::vector<Light> zoraLights{}; // reach only Zora
    float ownColourShare = 0;        // above 0: the material's own colour stands in for per-pixel lights
    std::array<float, 3> tint{1, 1, 1};
    std::optional<std::array<float, 3>> overrideColour{};

    // Field by field in order; a NaN anywhere makes two records unequal.
    bool operator==(const ObjectLighting&) const = default;
};

// Up to three lamp numbers lit per pixel.
struct PerPixelLights {
    std::array<std::size_t, 3> lights{};
    std::size_t count = 0;
};

// The lighting a Zora is drawn with: the portal lights joined to the lamps, strongest colour first (ties keep
// their order, record lamps before portal lights), at most eight.
ObjectLighting withZoraLights(const ObjectLighting& lighting);

// Among the first min(count, lamps) lamps: every directional one up to three, then, while fewer than three, the
// first plain point light, or failing that the first spot.
PerPixelLights perPixelLights(const ObjectLighting& lighting, unsigned long count);

} // namespace wrn::scene

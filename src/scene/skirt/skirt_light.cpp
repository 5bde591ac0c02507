/*
 * Switches the lot skirt's instances between day and night and reports the indices of those that
 * changed. Each instance is handled by the first test in light() that fits, and a second call with
 * the same `day` returns an empty list.
 */
#include "scene/skirt/skirt_light.h"

#include <array>

namespace wrn::scene {
namespace {

using Rgba = std::array<float, 4>;
using Rgb = std::array<float, 3>;

constexpr Rgba kSandDay{0.965f, 0.965f, 1.0f, 1.0f};
constexpr Rgba kBeachNight{0.3f, 0.3f, 0.7f, 1.0f};
constexpr Rgba kSandNight{0.4f, 0.4f, 0.4f, 1.0f};
constexpr Rgb kTintDay{1.0f, 1.0f, 1.0f};
constexpr Rgb kRoadNight{0.83f, 0.83f, 0.94f};
constexpr Rgb kGroundNight{0.96f, 0.96f, 0.96f};

// Whether the instance changed.
bool light(Instance& instance, bool day) {
    // Must come first: the sea takes only the night flag, and returning here keeps it from being
    // coloured by the tests below.
    if (instance.name == "lot skirt sea") {
        const bool was = instance.night;
        instance.night = !day;
        return was != instance.night;
    }
    if (instance.skirtLayer != 0) {
        const Rgba& colour = day ? kSandDay : (instance.skirtLayer == 1 ? kBeachNight : kSandNight);
        // Exact comparison is enough, as the colours set here are copies of the constants.
        if (instance.layerColour == colour) return false;
        instance.layerColour = colour;
        return true;
    }
    if (instance.part == Part::kLotSkirt) {
        const Rgb& tint = day ? kTintDay : (instance.coolNightTint ? kRoadNight : kGroundNight);
        if (instance.color == tint) return false;
        instance.color = tint;
        return true;
    }
    return false;
}

} // namespace

std::vector<std::uint32_t> lightLotSkirt(Scene& scene, bool day) {
    std::vector<std::uint32_t> changed;
    for (std::size_t i = 0; i < scene.instances.size(); ++i)
        if (light(scene.instances[i], day)) changed.push_back(std::uint32_t(i));
    return changed;
}

} // namespace wrn::scene

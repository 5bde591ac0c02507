#pragma once

#include "content/install/installed_packs.h"
#include "content/settings/cameras.h"
#include "content/settings/lighting.h"
#include "formats/effects/effects.h"
#include "scene/builder/scene_builder.h"
#include "scene/lighting/object_lighting.h"
#include "scene/model/image.h"
#include "scene/nhood/painted_terrain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One lighting time of the neighborhood: the light its light map is baked under, the outdoor lighting of drawn
// objects, the environment colour and the six sky faces (or none). Moved, never copied: it holds pictures.
struct NeighborhoodTime {
    NeighborhoodTime() = default;
    NeighborhoodTime(NeighborhoodTime&&) noexcept = default;
    NeighborhoodTime& operator=(NeighborhoodTime&&) noexcept = default;
    NeighborhoodTime(const NeighborhoodTime&) = delete;
    NeighborhoodTime& operator=(const NeighborhoodTime&) = delete;
    ~NeighborhoodTime() = default;

    wrn::scene::NeighborhoodLight light{};
    std::optional<wrn::scene::ObjectLighting> outdoorLighting{};
    std::array<float, 3> environment{1, 1, 1};
    std::vector<wrn::scene::Image> skyFaces{};
};

// The neighborhood's day and optional night lighting, and its identity's request to show by night. It shows by
// night only when the flag is set and the night time exists.
struct NeighborhoodTimes {
    NeighborhoodTimes() = default;
    NeighborhoodTimes(NeighborhoodTimes&&) noexcept = default;
    NeighborhoodTimes& operator=(NeighborhoodTimes&&) noexcept = default;
    NeighborhoodTimes(const NeighborhoodTimes&) = delete;
    NeighborhoodTimes& operator=(const NeighborhoodTimes&) = delete;
    ~NeighborhoodTimes() { night.reset(); }

    NeighborhoodTime day{};
    std::optional<NeighborhoodTime> night{};
    bool nightFlag = false;

    // The time shown: the night when it is asked for and exists, else the day.
    const NeighborhoodTime& shown() const { return nightFlag && night ? *night : day; }
};

// The state word the effects of the neighborhood are played under: 0x2801 by day, 0x2800 by night.
std::uint32_t neighborhoodEffectState(bool night);

// How bright the sea is under the shown time against the day, 0 to 1; 1 when the day's flat ground is black.
float seaLight(const NeighborhoodTimes& times);

namespace neighborhood_detail {

// At most this many levels of nested effects are followed looking for the sky.
inline constexpr int kMostSkyDepth = 7;

// The time of the lighting state named exactly `stateName`, from `base` with the state's sun, tint, light-map
// picture, environment colour and outdoor lighting (of its "NoPortals" twin when there is one); none for a missing
// state, a state without a light map, or a light map whose picture can't be had. Its sky faces are empty.
std::optional<NeighborhoodTime> neighborhoodTime(const wrn::content::Lighting& lighting,
                                                 const std::vector<wrn::content::Product>& products,
                                                 const std::string& stateName,
                                                 const wrn::scene::NeighborhoodLight& base);

// The six sky faces the effect "neighborhoodfxdaynight" names for day or night; empty when it names none.
std::vector<wrn::scene::Image> neighborhoodSky(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects,
                                               bool night);

// The texture of the first sky-cube screen block the effect plays under the state word, nested effects followed
// `kMostSkyDepth` + 1 levels deep; empty when none.
std::string skyboxTexture(const wrn::effects::File& file, const std::string& effect, std::uint32_t state, int depth);

} // namespace neighborhood_detail

} // namespace app

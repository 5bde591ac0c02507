/*
 * Makes the neighborhood's lighting times from the installed lighting settings and finds the sky's
 * texture in the effects file. A time starts as a base light and is filled in from a named
 * lighting state and its light-map picture. The sky is found by walking an effect's components,
 * nested effects included, under the state word for day or night. The sea's brightness compares
 * the ground light of the shown time with that of the day. A missing state, picture or effect
 * gives an empty result.
 */
#include "app/neighborhood/neighborhood_times.h"

#include "scene/lot/lot_scene.h"
#include "scene/nhood/nhood_light_map.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {

namespace {

constexpr std::uint32_t kDayState = 0x2801;
constexpr std::uint32_t kNightState = 0x2800;
constexpr const char* kSkyEffect = "neighborhoodfxdaynight";
constexpr std::uint16_t kEffectsLevel = 3;
constexpr std::uint8_t kSkyCubeScreen = 5;

// The state's sun as a unit direction; none when its length isn't a finite number above 0.
std::optional<std::array<float, 3>> sunOf(const wrn::content::Lighting::State& state) {
    const auto sun = state.lights.find("sun");
    if (sun == state.lights.end()) return std::nullopt;
    const std::array<float, 3>& d = sun->second.direction;
    // Summed in double, since the square of a large float such as 1e30 would overflow in float and
    // the direction would be lost.
    const double length = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
    if (!std::isfinite(length) || !(length > 0)) return std::nullopt;
    return std::array<float, 3>{float(d[0] / length), float(d[1] / length), float(d[2] / length)};
}

// A one-level picture of the decoded pixels.
wrn::scene::Image imageOf(wrn::tga::Pixels&& pixels) {
    wrn::scene::Image image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.pixels = std::move(pixels.rgba);
    return image;
}

// The weights add up to 1, so white (1, 1, 1) gives 1 and a grey gives its own level.
float luminance(const std::array<float, 3>& colour) {
    return 0.299f * colour[0] + 0.587f * colour[1] + 0.114f * colour[2];
}

} // namespace

std::uint32_t neighborhoodEffectState(bool night) { return night ? kNightState : kDayState; }

// A day luminance of 0.8 and a shown one of 0.2 give 0.25. By day the two are equal and the result
// is 1; a night brighter than the day is held at 1 too.
float seaLight(const NeighborhoodTimes& times) {
    const float day = luminance(wrn::scene::flatGroundLight(times.day.light));
    // Written as a negation so that a luminance that isn't a number also ends here, before the
    // division.
    if (!(day > 0)) return 1;
    const float shown = luminance(wrn::scene::flatGroundLight(times.shown().light));
    return std::clamp(shown / day, 0.0f, 1.0f);
}

namespace neighborhood_detail {

std::optional<NeighborhoodTime> neighborhoodTime(const wrn::content::Lighting& lighting,
                                                 const std::vector<wrn::content::Product>& products,
                                                 const std::string& stateName,
                                                 const wrn::scene::NeighborhoodLight& base) {
    const auto found = lighting.states.find(stateName);
    if (found == lighting.states.end()) return std::nullopt;
    const wrn::content::Lighting::State& state = found->second;
    // A light map numbered 0 counts as having none.
    if (!state.lightMap || *state.lightMap == 0) return std::nullopt;
    NeighborhoodTime time;
    time.light = base;
    // Without a usable sun the base light's direction stays.
    if (const auto sun = sunOf(state)) time.light.sunDirection = *sun;
    time.light.lightColor = state.lightMapTint;
    std::optional<wrn::tga::Pixels> picture = wrn::content::lightingImage(products, *state.lightMap);
    if (!picture) return std::nullopt;
    time.light.lookup = imageOf(std::move(*picture));
    time.environment = state.environment;
    const wrn::content::Lighting::State* outdoor = wrn::content::findState(lighting, stateName + "NoPortals");
    if (!outdoor) outdoor = wrn::content::findState(lighting, stateName);
    if (outdoor) {
        time.outdoorLighting = wrn::scene::outdoorLighting(*outdoor);
        // The environment colour replaces the tint, so drawn objects take the same colour that the
        // game hands to the lot imposters.
        time.outdoorLighting->tint = time.environment;
    }
    return time;
}

std::vector<wrn::scene::Image> neighborhoodSky(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects,
                                               bool night) {
    const wrn::effects::File* file = effects.with(kSkyEffect);
    if (!file) return {};
    const std::string texture = skyboxTexture(*file, kSkyEffect, neighborhoodEffectState(night), 0);
    if (texture.empty()) return {};
    return builder.assets.textureFaces(texture);
}

std::string skyboxTexture(const wrn::effects::File& file, const std::string& effect, std::uint32_t state, int depth) {
    // Ends the search in an effect that contains itself, directly or through others. Starting from
    // 0, depths 0 to 7 are searched.
    if (depth > kMostSkyDepth) return {};
    const wrn::effects::VisualEffect* found = file.find(effect, kEffectsLevel);
    if (!found) return {};
    for (const wrn::effects::Component& component : found->components) {
        // Only the bits in the mask are compared. With mask 1 and value 0 a component plays under
        // 0x2800 but not under 0x2801, where the masked bit is 1.
        if (component.stateValue != (state & component.stateMask)) continue;
        if (component.kind == wrn::effects::kScreenKind) {
            // The sign is checked before the cast, which would turn a negative block into a huge
            // index.
            if (component.block < 0 || std::size_t(component.block) >= file.screens.size()) continue;
            const wrn::effects::ScreenBlock& screen = file.screens[std::size_t(component.block)];
            if (screen.kind == kSkyCubeScreen && !screen.name.empty()) return screen.name;
        } else if (component.kind == wrn::effects::kVisualEffectKind) {
            std::string nested = skyboxTexture(file, component.name, state, depth + 1);
            // The search goes depth first in component order; a nested effect without a sky lets
            // the next component have its turn.
            if (!nested.empty()) return nested;
        }
    }
    return {};
}

} // namespace neighborhood_detail

} // namespace app

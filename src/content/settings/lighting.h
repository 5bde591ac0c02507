#pragma once

#include "content/install/installed_packs.h"
#include "formats/picture/pixels.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The packs' lighting texts ("Res/Lights/Lighting.txt"): lighting states with their lights and looks, lamp
// attribute overrides and named values, read through one reader so later packs add to and override earlier ones;
// and the choice of a lot's state and the light-map pictures.
namespace wrn::content {

using Triple = std::array<float, 3>;

struct Lighting {
    struct Light {
        Triple direction{};
        Triple color{};
        float intensity = 0;
        friend bool operator==(const Light&, const Light&) = default;
    };
    struct Modifier {
        std::array<float, 4> values{0, 0, 1, 1}; // the lamp lights scale by the second and fourth
        friend bool operator==(const Modifier&, const Modifier&) = default;
    };
    struct State {
        std::map<std::string, Light> lights;
        std::optional<Triple> skylight;
        float portalSaturation = 1;
        float projectiveShadowStrength = 1;
        Triple environment{1, 1, 1};
        std::optional<std::uint32_t> lightMap; // picture instance
        float lightMapStrength = 1;
        Triple lightMapTint{1, 1, 1};
        std::map<std::string, Modifier> modifiers;
        std::map<std::string, std::vector<float>> diffParams;   // one or three floats each
        std::optional<std::pair<Triple, float>> unlitRoomColor; // colour and threshold
        std::optional<std::pair<float, float>> transitionTimes;
        friend bool operator==(const State&, const State&) = default;
    };
    struct LightAttributes {
        std::optional<float> intensity;
        std::optional<float> falloffRate;
        std::optional<float> relSpecIntensity;
        std::optional<float> range;
        std::optional<float> coneAngle;
        std::optional<float> conePenumbra;
        std::optional<Triple> color;
        std::optional<std::pair<float, float>> diffusionSourceMin;
        std::optional<std::pair<float, float>> diffusionSourceMax;
        std::optional<float> diffusionSourceIntensity;
        std::optional<float> diffusionSourceFalloff;
        std::optional<float> diffusionSourceDirectionalFalloff;
        std::optional<float> diffusionSourceWallIntensityScale;
        std::optional<float> diffusionSourceFloorIntensityScale;
        std::optional<float> diffusionSourceInterFloorFalloff;
        std::optional<Triple> diffusionSourceColor;
        std::optional<bool> diffusionSourceIsDirectional;
    };

    std::map<std::string, std::string> values;
    std::map<std::string, State> states;
    std::map<std::string, LightAttributes> lightAttributes; // by lower-cased lamp kind

    // The attributes of a lamp kind, in any letter case; null when none were set.
    const LightAttributes* light(std::string_view name) const;
    // The named value as a number: `fallback` when absent, 0 when not finite.
    float number(const std::string& name, float fallback) const;
};

// The lighting texts of all packs in pack-table order, includes followed.
Lighting readLighting(const std::vector<Product>& products);
// One text, includes ignored.
Lighting readLightingText(std::string_view text);

// Limits that bound what includes and macros can cost.
inline constexpr std::uint64_t kMaxLightingLines = 1048576;
inline constexpr std::uint64_t kMaxLightingBytes = 67108863;
inline constexpr std::size_t kMaxMacroLine = 65536;
inline constexpr std::size_t kMaxMacroLines = 4096;
inline constexpr int kMaxLightingDepth = 16;

enum class StateTime : std::int32_t { morning = 0, day = 1, evening = 2, night = 3 };

struct LightingConditions {
    std::int32_t season = 1; // 0 spring, 2 autumn, 3 winter; anything else the plain day
    bool seasons = false;    // the lot shows seasons and weather
    bool overcast = false;   // used only with `seasons`
    bool vacation = false;
    std::int32_t vacationKind = 0; // 5 spring, 6 autumn; used only without `seasons`
    bool portals = true;           // false prefers states whose names end in "NoPortals"
};

// The state of that name, exactly or else in any letter case; `foundName` receives its stored name.
const Lighting::State* findState(const Lighting& lighting, std::string_view name, std::string* foundName = nullptr);
StateTime stateTime(std::string_view name);
std::string lotSkybox(StateTime time);
// The stored name of the state a lot uses in a period of the day (0 day, 1 evening, 2 night, 3 morning);
// empty when the lighting has no fitting state.
std::string lotLightingState(const Lighting& lighting, std::int32_t period, const LightingConditions& conditions);
// The light-map picture of an instance from the pack with the greatest number that holds one that decodes.
std::optional<tga::Pixels> lightingImage(const std::vector<Product>& products, std::uint32_t instance);

namespace lighting_detail {
// The data folder of a pack's package: the "TZData" folder that holds the nearest "Res" folder above it;
// nothing when there is none, so no walk leaves the pack.
std::optional<std::filesystem::path> dataFolderOf(const std::filesystem::path& package);
} // namespace lighting_detail

} // namespace wrn::content

/*
 * Builds the Settings of one named lighting state from the content's lighting configuration.
 * settingsFor looks the state up, then the ambient and daylight helpers each fill their share of
 * the same Settings, and settingsFor fills in the rest. Several numbers can come from three
 * places, tried in order: the state's own parameters, the configuration's value and a built-in
 * fallback. The room groups work much the same way, with a prefixed key tried before the shared
 * one. No call keeps anything for the next.
 */
#include "scene/lighting/lot_lighting_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wrn::scene::lotlighting {
namespace {

using content::Lighting;
using Triple = std::array<float, 3>;

// The state's own number when its diffusion parameters hold the name, else the configuration's.
float diffusionNumber(const Lighting& lighting, const Lighting::State& state, const std::string& name,
                      const std::string& key, float fallback) {
    // The two sources may use different names for one number, such as "floorThreshold" in the
    // state and "floorDiffusionThreshold" in the configuration. A name with an empty list counts
    // as absent, so element 0 is read only when it exists.
    auto found = state.diffParams.find(name);
    if (found != state.diffParams.end() && !found->second.empty()) return found->second[0];
    return lighting.number(key, fallback);
}

// Up to three numbers from a text like "(0.5, 0.6, 1)"; the ones not read count 1.
Triple colorFromText(const std::string& text) {
    // Starting from 1 gives short texts their missing channels: "(0.5, 0.6)" becomes 0.5, 0.6, 1.
    Triple color{1, 1, 1};
    const char* at = text.c_str();
    for (float& channel : color) {
        while (*at == ' ' || *at == '(' || *at == ',')
            ++at;
        char* end = nullptr;
        double value = std::strtod(at, &end);
        // When strtod reads no number it leaves `end` at the start. Stopping there keeps this
        // channel and the later ones at 1, so "(0.5, x, 0.2)" gives 0.5, 1, 1.
        if (end == at) break;
        channel = static_cast<float>(value);
        at = end;
    }
    return color;
}

// A null state skips straight to the configuration, and `name` is then not used.
Triple diffusionColor(const Lighting& lighting, const Lighting::State* state, const std::string& name,
                      const std::string& key) {
    if (state != nullptr) {
        auto found = state->diffParams.find(name);
        // A list of fewer than three numbers is passed over whole, so a colour never mixes
        // channels from the state and the configuration.
        if (found != state->diffParams.end() && found->second.size() >= 3)
            return {found->second[0], found->second[1], found->second[2]};
    }
    auto value = lighting.values.find(key);
    return value == lighting.values.end() ? Triple{1, 1, 1} : colorFromText(value->second);
}

// The line's second and third numbers change places here: that is the order the window light reads.
windowlight::PortalModifier modifierOf(const Lighting::State& state, const std::string& name) {
    auto found = state.modifiers.find(name);
    if (found == state.modifiers.end()) return {};
    const auto& v = found->second.values;
    // Values 1, 2, 3, 4 are handed on as 1, 3, 2, 4.
    return {v[0], v[2], v[1], v[3]};
}

// The test is for the prefixed key's presence, not its value, so a prefixed 0 still wins. For
// "wall:" and "roomSideSlope" the order is "wall:roomSideSlope", then "roomSideSlope", then the
// fallback.
float groupNumber(const Lighting& lighting, const std::string& prefix, const std::string& key, float fallback) {
    if (lighting.values.count(prefix + key) != 0) return lighting.number(prefix + key, fallback);
    return lighting.number(key, fallback);
}

// The clamp must come before the cast, because converting a float outside the integer's range is
// undefined. The cast drops the fraction toward zero: 3.9 gives 3 and -3.9 gives -3.
std::int32_t truncated(float value, float lo, float hi) { return static_cast<std::int32_t>(std::clamp(value, lo, hi)); }

// The bound 2147483520 used below is the largest float under 2^31; the next one up would no longer
// fit the integer.
roomlight::Settings roomGroup(const Lighting& lighting, const std::string& prefix) {
    roomlight::Settings s;
    auto number = [&](const char* key, float fallback) { return groupNumber(lighting, prefix, key, fallback); };
    // Clamped only so that the conversion stays defined; the stored types are far inside this.
    s.roomLightingType = truncated(number("roomLightingType", 4), -2147483520.0f, 2147483520.0f);
    s.roomOverallStrength = number("roomOverallStrength", 0.4f);
    s.roomBounceStrength = number("roomBounceStrength", 0.25f);
    s.roomBounceCrossover = number("roomBounceCrossover", 1);
    s.roomSideStrength = number("roomSideStrength", 1.2f);
    s.roomSideCrossover = number("roomSideCrossover", 1);
    s.roomSideSlope = number("roomSideSlope", 0.75f);
    s.roomSpecular = number("roomSpecular", 0.8f);
    s.roomFromLightMapMix = number("roomFromLightMapMix", 0);
    s.roomFromLightMapStrength = number("roomFromLightMapStrength", 1);
    s.roomDirectionalBoost = number("roomDirectionalBoost", 1);
    return s;
}

// The state's light of that name with its direction made unit length; nothing for a zero direction.
std::optional<windowlight::OutdoorLight> outdoorLight(const Lighting::State& state, const std::string& name) {
    auto found = state.lights.find(name);
    if (found == state.lights.end()) return std::nullopt;
    const Lighting::Light& light = found->second;
    // Doubles keep the squares of large float components from overflowing.
    double x = light.direction[0];
    double y = light.direction[1];
    double z = light.direction[2];
    double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated test so that a NaN length is refused along with zero. A direction of
    // (0, 3, -4) has length 5 and becomes (0, 0.6, -0.8).
    if (!(length > 0)) return std::nullopt;
    return windowlight::OutdoorLight{
        light.color,
        light.intensity,
        {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length)}};
}

// The inside values and both thresholds may be overridden by the state; everything else here comes
// from the configuration alone.
void readAmbients(const Lighting& lighting, const Lighting::State& state, Settings& s) {
    s.insideFloorAmbient = diffusionNumber(lighting, state, "insideFloorAmbient", "insideFloorAmbient", 0);
    s.outsideFloorAmbient = lighting.number("outsideFloorAmbient", 0);
    s.insideWallAmbient = diffusionNumber(lighting, state, "insideWallAmbient", "insideWallAmbient", 0);
    s.outsideWallAmbient = lighting.number("outsideWallAmbient", 0);
    s.insideAmbientColor = diffusionColor(lighting, &state, "insideAmbientColor", "insideDiffusionAmbientColor");
    s.outsideAmbientColor = diffusionColor(lighting, nullptr, "", "outsideDiffusionAmbientColor");
    s.floorThreshold = diffusionNumber(lighting, state, "floorThreshold", "floorDiffusionThreshold", 0.4f);
    s.wallThreshold = diffusionNumber(lighting, state, "wallThreshold", "wallDiffusionThreshold", 0.4f);
    s.wallPropagationSteps = truncated(lighting.number("wallPropagationSteps", 50), -1000000.0f, 1000000.0f);
    s.brightWallFloorContribution = lighting.number("brightWallFloorContribution", 1);
    s.darkWallFloorContribution = lighting.number("darkWallFloorContribution", 0.5f);
    s.incidenceMapScale = lighting.number("incidenceMapScale", 20);
    s.incidenceMapHeightClamp = lighting.number("incidenceMapHeightClamp", 1);
}

void readDaylight(const Lighting& lighting, const Lighting::State& state, Settings& s) {
    windowlight::Daylight& day = s.daylight;
    // Without a "sun" light, or with one of zero direction, the sun fields keep the defaults of
    // Daylight.
    if (auto sun = outdoorLight(state, "sun")) {
        day.sunColor = sun->color;
        day.sunStrength = sun->strength;
        day.sunDirection = sun->direction;
    }
    day.hasSkyLight = state.skylight.has_value();
    // A missing skylight leaves the colour black; hasSkyLight tells that case from a skylight that
    // really is black.
    day.skyColor = state.skylight.value_or(Triple{});
    day.portalSaturation = state.portalSaturation;
    day.outdoorStrength = lighting.number("outdoorStrength", 1);
    // Lights that are missing or have no direction are skipped, so a light's place in the list
    // does not tell which one it is. Both lists receive the same lights in the same order, and a
    // valid sun is listed here as well as in the sun fields.
    for (const char* name : {"sun", "sky", "fill1"}) {
        if (auto light = outdoorLight(state, name)) {
            day.lights.push_back(*light);
            s.outdoor.lights.push_back({light->color, light->strength, light->direction});
        }
    }
    // Reads the sky colour set above, so it has to stay after that assignment.
    s.outdoor.ambient = day.skyColor;
    s.outdoor.scale = lighting.number("terrainStrength", 1);
    day.insidePortals = modifierOf(state, "insidePortals");
    day.outsidePortals = modifierOf(state, "outsidePortals");
    day.insidePortalSpills = modifierOf(state, "insidePortalSpills");
    day.outsidePortalSpills = modifierOf(state, "outsidePortalSpills");
    day.doorOrArchDirectMultiplier = lighting.number("doorOrArchDirectMultiplier", 0);
}

} // namespace

// Fields that nothing here assigns keep the defaults of Settings; removeOutsideAmbient, for one,
// stays true.
std::optional<Settings> settingsFor(const content::Lighting& lighting, const std::string& state) {
    auto found = lighting.states.find(state);
    if (found == lighting.states.end()) return std::nullopt;
    const Lighting::State& st = found->second;
    Settings s;
    readAmbients(lighting, st, s);
    readDaylight(lighting, st, s);
    s.suppression.portalSuppressionRadius = lighting.number("portalSuppressionRadius", 4);
    s.suppression.portalSuppressionAmount = lighting.number("portalSuppressionAmount", 0.2f);
    s.suppression.portalCornerSuppressionAmount = lighting.number("portalCornerSuppressionAmount", 0.2f);
    s.roomSamples.roomSaturation = lighting.number("roomSaturation", 0.5f);
    s.roomSamples.roomCeilingStrength = lighting.number("roomCeilingStrength", 1);
    s.roomSamples.roomPortalStrength = lighting.number("roomPortalStrength", 0.75f);
    // The three groups differ only by prefix, so without prefixed keys they come out equal.
    s.objectRooms = roomGroup(lighting, "object:");
    s.zoraRooms = roomGroup(lighting, "zora:");
    s.wallRooms = roomGroup(lighting, "wall:");
    // Colour and threshold come as a pair; without them they stay black and 0.
    if (st.unlitRoomColor) {
        s.unlitRoomColor = st.unlitRoomColor->first;
        s.unlitRoomThreshold = st.unlitRoomColor->second;
    }
    s.shadowStrength = st.projectiveShadowStrength;
    return s;
}

} // namespace wrn::scene::lotlighting

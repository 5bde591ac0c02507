#pragma once

#include "scene/lighting/floor_light.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The light that passes through windows, doors and arches (portals): between the outdoors and a room or between
// two rooms, as a main light, an optional inner light, the ambient colour it brings in and lamp-like spill lights.
namespace wrn::scene::windowlight {

using Color = std::array<float, 3>;

// One directional light of a lighting state.
struct OutdoorLight {
    Color color{};
    float strength = 0;
    std::array<float, 3> direction{}; // unit length, toward the light
};

struct PortalModifier {
    float directStrength = 0;
    float directScale = 1;
    float spillStrength = 0;
    float spillFalloff = 1;
};

struct Daylight {
    Color sunColor{};
    float sunStrength = 0;
    std::array<float, 3> sunDirection{0, 0, 1};
    Color skyColor{};
    bool hasSkyLight = false;
    float portalSaturation = 1;
    std::vector<OutdoorLight> lights; // "sun", "sky", "fill1" as the state has them
    float outdoorStrength = 1;
    PortalModifier insidePortals{};
    PortalModifier outsidePortals{};
    PortalModifier insidePortalSpills{};
    PortalModifier outsidePortalSpills{};
    float doorOrArchDirectMultiplier = 0;
    bool applySuppression = true;
};

struct Suppression {
    float portalSuppressionRadius = 4; // tiles
    float portalSuppressionAmount = 0.2f;
    float portalCornerSuppressionAmount = 0.2f; // for neighbours at right angles
};

// One way through one portal.
struct Portal {
    std::int16_t room = 0; // the room the light goes into; 0 outdoors
    float directionX = 0;  // unit, the way the light travels
    float directionY = 0;
    float x0 = 0; // the wall span, its face looking at the side the light comes from
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    float level = 0;
    bool doorOrArch = false;
    float strength = 0;
    Color color{};
    float falloff = 0;
    LightSource spill{}; // template of the spill lights; its colour tints them
    float suppression = 1;
};

struct Light {
    Color color{};
    float falloff = 0;
};

struct Result {
    Light main{};
    std::optional<Light> inner;
    Color ambient{};
    std::vector<LightSource> spills; // zero to two
};

// Only this many portals take part in suppression; the rest keep 1.
inline constexpr std::size_t kMaxSuppressedPortals = 1024;

// Portals of one room standing close together take light from each other.
void suppress(std::vector<Portal>& portals, const Suppression& suppression);
// The daylight a surface facing `normal` sees.
Color skyLight(const Daylight& daylight, const std::array<float, 3>& normal);
// `wallLight` is the wall light on the side the light comes from.
Result lightsFor(const Portal& portal, bool fromOutdoors, const Daylight& daylight, const Color& wallLight);

} // namespace wrn::scene::windowlight

#pragma once

#include "scene/lighting/lamp_lights.h"
#include "scene/lighting/window_light.h"

#include <cstdint>
#include <functional>
#include <vector>

// A window or door on a wall edge turned into the ways light passes through it, one for each light in its model.
namespace wrn::scene::portalrecords {

struct Edge {
    float x0 = 0;
    float y0 = 0;
    std::int32_t level = 0;
    float x1 = 0;
    float y1 = 0;
};

// One light node of a window or door.
struct PortalLight {
    lamplights::Placement placement{};
    bool hasResource = false; // the model has a light record for the node
    float intensity = 0;
    std::array<float, 3> color{};
    float falloff = 0;
    bool spot = false;
    float cone = 0; // radians
    float penumbra = 0;
    lamplights::Settings settings{};
};

struct PortalObject {
    float x0 = 0;
    float y0 = 0;
    std::int32_t level = 0;
    float x1 = 0;
    float y1 = 0;
    bool door = false;
    std::vector<PortalLight> lights;
};

struct LotQueries : lamplights::LotQueries {
    std::function<bool(float x, float y)> insideLot;
    std::function<bool(const Edge&)> hasWall;
    std::function<std::int16_t(const Edge&)> roomInFront; // the room its face looks at
    std::function<bool(std::int16_t room)> roomLightsOn;  // may be empty
};

struct Built {
    std::int16_t room = 0; // where the light comes from
    windowlight::Portal portal{};
    float spillX = 0;
    float spillY = 0;
    float spillZ = 0;
    float lightX = 0;
    float lightY = 0;
    float lightZ = 0;
    float axisX = 0; // the light's +z
    float axisY = 0;
    float axisZ = 0;
    bool spot = false;
    float cone = 0;
    float penumbra = 0;
};

// Light walks at most this many levels from its portal's own.
inline constexpr int kMaxLevelWalk = 64;

// `offset` is how far in front of the portal its spill lights stand.
std::vector<Built> build(const PortalObject& object, const LotQueries& queries, float offset);

namespace portalrecords_detail {
// The floor height of a level at a point, extrapolated a storey at a time beyond the stored levels.
float elevation(const LotQueries& queries, std::int32_t level, float x, float y);
} // namespace portalrecords_detail

} // namespace wrn::scene::portalrecords

#pragma once

#include "content/settings/lighting.h"
#include "formats/scene/cobject.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/lighting/floor_light.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Lamps: the light nodes of a placed model in the world, their lamp settings, and the light source each gives.
namespace wrn::scene::lamplights {

using Quaternion = std::array<float, 4>; // x, y, z, w

struct Placement {
    float x = 0; // tiles
    float y = 0;
    float z = 0; // height units
    Quaternion rotation{0, 0, 0, 1};
};

struct LightNode {
    std::string name;
    std::array<float, 3> position{}; // world
    Quaternion rotation{0, 0, 0, 1};
};

// The lit area is in the light's own frame, in tiles, with +y its facing.
struct Settings {
    float minX = -0.5f;
    float minY = -0.5f;
    float maxX = 0.5f;
    float maxY = 0.5f;
    float intensity = 0;
    std::array<float, 3> color{1, 1, 1};
    bool directional = false;
    float falloff = 1;
    float directionalFalloff = 0;
    float wallScale = 1;
    float floorScale = 1;
    float interFloorFalloff = 0.5f;
};

struct LotQueries {
    std::int32_t lowestLevel = 0; // the stored levels
    std::int32_t highestLevel = 0;
    std::function<float(std::int32_t level, float x, float y)> heightAt;
    std::function<bool(std::int32_t x, std::int32_t y, std::int32_t level)> inGrid;
    std::function<std::int16_t(float x, float y, std::int32_t level)> roomAt; // 0 outdoors
};

// Node trees deeper than this are cut off.
inline constexpr int kMaxNodeDepth = 64;

// Null gives every default.
Settings settingsFor(const content::Lighting::LightAttributes* attributes);
// Intensity times the modifier's second number and `lightLevel`, falloff times its fourth.
Settings scaled(const Settings& settings, const content::Lighting::Modifier& modifier, float lightLevel);
// An object turned to one of the eight 45-degree facings, 2 being no turn.
Quaternion facingRotation(int facing);
std::array<float, 3> turned(const Quaternion& rotation, const std::array<float, 3>& v);
// The named light nodes of a model placed in the world, joints posed as the object saved them.
std::vector<LightNode> lightNodes(const scenegraph::ResourceNode& node, const Placement& placement,
                                  const std::vector<cobject::SavedJoint>& savedJoints);
// The level a point at height z stands on.
std::int32_t levelAt(const LotQueries& queries, float x, float y, float z);
// Nothing for dark lights, far or broken positions and points outside the lot's grids.
std::optional<LightSource> sourceFor(const Settings& settings, const Placement& placement, const LotQueries& queries);

} // namespace wrn::scene::lamplights

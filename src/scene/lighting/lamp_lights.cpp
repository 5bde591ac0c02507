/*
 * Turns the light nodes of a placed model into light sources for the floor and wall light. The
 * node tree is walked from its root, each node's pose composed onto its parent's, so a light node
 * comes out with a world position and rotation. Lamp settings are built apart from that, from
 * optional attributes over defaults and then a modifier. The last step joins settings and
 * placement with the lot's callbacks for height, grid and room, and gives nothing when the light
 * would be dark or can't be placed.
 */
#include "scene/lighting/lamp_lights.h"

#include "diag/log.h"
#include "scene/lighting/portable_maths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace wrn::scene::lamplights {
namespace {

using Vec3 = std::array<float, 3>;

// Hamilton product: turning by the result is turning by b first, then by a. It is scaled back to
// length 1 because `turned` is a pure rotation only for unit quaternions, and rounding would
// otherwise build up down a deep tree.
Quaternion product(const Quaternion& a, const Quaternion& b) {
    double ax = a[0], ay = a[1], az = a[2], aw = a[3];
    double bx = b[0], by = b[1], bz = b[2], bw = b[3];
    double x = aw * bx + ax * bw + ay * bz - az * by;
    double y = aw * by - ax * bz + ay * bw + az * bx;
    double z = aw * bz + ax * by - ay * bx + az * bw;
    double w = aw * bw - ax * bx - ay * by - az * bz;
    double length = std::sqrt(x * x + y * y + z * z + w * w);
    return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length),
            static_cast<float>(w / length)};
}

struct Pose {
    Vec3 position{};
    Quaternion rotation{0, 0, 0, 1};
};

// The child's offset is in the parent's frame, so it is turned by the parent before being added.
// Scale plays no part.
Pose within(const Pose& parent, const Pose& child) {
    Vec3 moved = turned(parent.rotation, child.position);
    return {{parent.position[0] + moved[0], parent.position[1] + moved[1], parent.position[2] + moved[2]},
            product(parent.rotation, child.rotation)};
}

// The casts matter: std::tolower is undefined for negative values, which a plain char above 127
// can be.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool allFinite(const cobject::SavedJoint& joint) {
    auto finite = [](float v) { return std::isfinite(v); };
    return std::all_of(joint.position.begin(), joint.position.end(), finite) &&
           std::all_of(joint.rotation.begin(), joint.rotation.end(), finite);
}

// The first joint with the node's name decides. If it holds a NaN or infinity the node keeps its
// own pose, and later joints of the same name aren't tried.
Pose ownPose(const scenegraph::SceneNode& node, const std::vector<cobject::SavedJoint>& joints) {
    for (const cobject::SavedJoint& joint : joints) {
        if (sameName(joint.name, node.name))
            return allFinite(joint) ? Pose{joint.position, joint.rotation} : Pose{node.position, node.rotation};
    }
    return {node.position, node.rotation};
}

// Holds references to the tree and joints, so it must not outlive them; `visited` must have one
// entry per node before the first visit.
struct Walk {
    const scenegraph::ResourceNode& tree;
    const std::vector<cobject::SavedJoint>& joints;
    std::vector<bool> visited;
    std::vector<LightNode> found;

    void visit(std::uint32_t index, const Pose& parent, int depth) {
        // Child indices come from the model, so they may point past the end or back up the tree. A
        // node is taken once, with the pose of the first path that reaches it, which also ends
        // cycles.
        if (index >= tree.nodes.size() || visited[index]) return;
        if (depth > kMaxNodeDepth) {
            WRN_WARN_ONCE("lamp lights: lights nested deeper than 64 levels in a model are dropped");
            return;
        }
        visited[index] = true;
        const scenegraph::SceneNode& node = tree.nodes[index];
        Pose world = within(parent, ownPose(node, joints));
        // A light node without a name gives no light, but its children are still walked with its
        // pose.
        if (node.kind == scenegraph::kNodeLightRef && !node.name.empty())
            found.push_back({node.name, world.position, world.rotation});
        for (std::uint32_t child : node.children)
            visit(child, world, depth + 1);
    }
};

// True for zero of either sign and the very smallest denormals only; a merely dim light still
// counts as lit.
bool nearZero(float v) { return std::fabs(v) <= 32 * std::numeric_limits<float>::denorm_min(); }

// The light's facing on the floor: where it points, or where its +y points when it points up or down.
Vec3 facingOf(const Quaternion& rotation) {
    Vec3 v = turned(rotation, {0, 0, -1});
    // Within about 8 degrees of vertical the floor part of the direction is too short to give a
    // steady angle. An unturned light points to (0, 0, -1), so its +y is used and it faces (0, 1,
    // 0).
    return std::fabs(v[2]) > 0.99f ? turned(rotation, {0, 1, 0}) : v;
}

std::int16_t roomOf(const LotQueries& queries, float x, float y, float z, const Vec3& facing, float minY) {
    if (!queries.roomAt) return 0;
    // The room is looked up where the lit area begins, minY ahead of the light, so a light at a
    // wall can belong to the room it shines into. The default minY of -0.5 gives d = 0, the
    // light's own point.
    float d = std::max(minY, 0.0f) / (facing[0] * facing[0] + facing[1] * facing[1]);
    float sx = x + d * facing[0];
    float sy = y + d * facing[1];
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        sx = x;
        sy = y;
    }
    return queries.roomAt(sx, sy, levelAt(queries, sx, sy, z));
}

// The lit area turned to the facing and moved to (x, y).
void placeArea(LightSource& source, const Settings& s, float x, float y) {
    // Angles count from +x while the area's frame has +y as its facing, hence the quarter turn
    // taken off. Facing +x (angle 0), an area from (-0.5, -0.5) to (0.5, 1.5) becomes x - 0.5 to x
    // + 1.5 and y - 0.5 to y + 0.5.
    double c = static_cast<double>(source.angle) - 1.5707963705062866;
    double cs = portable::cosine(c);
    double sn = portable::sine(c);
    auto corner = [&](float lx, float ly) {
        return std::array<float, 2>{static_cast<float>(cs * lx - sn * ly + x),
                                    static_cast<float>(sn * lx + cs * ly + y)};
    };
    auto a = corner(s.minX, s.minY);
    auto b = corner(s.maxX, s.maxY);
    // The turn can swap which corner is lower on either axis, so the limits are sorted again.
    source.minX = std::min(a[0], b[0]);
    source.maxX = std::max(a[0], b[0]);
    source.minY = std::min(a[1], b[1]);
    source.maxY = std::max(a[1], b[1]);
}

} // namespace

// Attributes that aren't set keep their default. The default intensity is 0, so null attributes
// lead to a dark light that `sourceFor` drops.
Settings settingsFor(const content::Lighting::LightAttributes* attributes) {
    Settings s;
    if (attributes == nullptr) return s;
    const auto& a = *attributes;
    if (a.diffusionSourceMin) {
        s.minX = a.diffusionSourceMin->first;
        s.minY = a.diffusionSourceMin->second;
    }
    if (a.diffusionSourceMax) {
        s.maxX = a.diffusionSourceMax->first;
        s.maxY = a.diffusionSourceMax->second;
    }
    s.intensity = a.diffusionSourceIntensity.value_or(s.intensity);
    s.color = a.diffusionSourceColor.value_or(s.color);
    s.directional = a.diffusionSourceIsDirectional.value_or(s.directional);
    s.falloff = a.diffusionSourceFalloff.value_or(s.falloff);
    s.directionalFalloff = a.diffusionSourceDirectionalFalloff.value_or(s.directionalFalloff);
    s.wallScale = a.diffusionSourceWallIntensityScale.value_or(s.wallScale);
    s.floorScale = a.diffusionSourceFloorIntensityScale.value_or(s.floorScale);
    s.interFloorFalloff = a.diffusionSourceInterFloorFalloff.value_or(s.interFloorFalloff);
    return s;
}

Settings scaled(const Settings& settings, const content::Lighting::Modifier& modifier, float lightLevel) {
    Settings s = settings;
    s.intensity = static_cast<float>(static_cast<double>(modifier.values[1]) * settings.intensity * lightLevel);
    s.falloff = modifier.values[3] * settings.falloff;
    return s;
}

Quaternion facingRotation(int facing) {
    auto steps = static_cast<short>(2 - facing);
    // The full turn added before fmod keeps the angle from going negative for facings 0 to 7.
    // Facing 4 is -90 degrees, so 270, and the half angle of 135 gives about (0, 0, 0.707,
    // -0.707).
    double a = std::fmod(static_cast<double>(static_cast<float>(steps * 0.7853981852531433)) + 6.2831854820251465,
                         6.2831854820251465);
    return {0, 0, static_cast<float>(portable::sine(a / 2)), static_cast<float>(portable::cosine(a / 2))};
}

// Applies the quaternion's rotation matrix in double, rounding only at the end. With (0, 0, 0.707,
// 0.707), a quarter turn about z, (1, 0, 0) becomes (0, 1, 0).
std::array<float, 3> turned(const Quaternion& q, const std::array<float, 3>& v) {
    double x = q[0], y = q[1], z = q[2], w = q[3];
    double vx = v[0], vy = v[1], vz = v[2];
    double rx = (1 - 2 * (y * y + z * z)) * vx + 2 * (x * y - z * w) * vy + 2 * (x * z + y * w) * vz;
    double ry = 2 * (x * y + z * w) * vx + (1 - 2 * (x * x + z * z)) * vy + 2 * (y * z - x * w) * vz;
    double rz = 2 * (x * z - y * w) * vx + 2 * (y * z + x * w) * vy + (1 - 2 * (x * x + y * y)) * vz;
    return {static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz)};
}

std::vector<LightNode> lightNodes(const scenegraph::ResourceNode& node, const Placement& placement,
                                  const std::vector<cobject::SavedJoint>& savedJoints) {
    Walk walk{node, savedJoints, std::vector<bool>(node.nodes.size(), false), {}};
    // Node 0 is the root and the placement acts as its parent; an empty tree fails the index check
    // and gives no lights.
    walk.visit(0, Pose{{placement.x, placement.y, placement.z}, placement.rotation}, 0);
    return std::move(walk.found);
}

std::int32_t levelAt(const LotQueries& queries, float x, float y, float z) {
    // The clamp to 64 either way bounds the search whatever range the lot gives.
    std::int32_t lo = std::max(queries.lowestLevel, -kMaxNodeDepth);
    std::int32_t hi = std::min(queries.highestLevel, kMaxNodeDepth);
    if (!queries.heightAt) return lo;
    for (std::int32_t level = hi; level >= lo; --level) {
        // Searched from the top, so the highest floor at or below the point wins. The 0.01 lets a
        // point resting on a floor count as on it: with floors at 0 and 3, z = 3 is level 1 and z
        // = 2.9 is level 0. Below every floor the lowest level is returned.
        if (queries.heightAt(level, x, y) < z + 0.01f) return level;
    }
    return lo;
}

std::optional<LightSource> sourceFor(const Settings& settings, const Placement& placement, const LotQueries& queries) {
    LightSource source;
    for (int k = 0; k < 3; ++k)
        source.color[k] = settings.color[k] * settings.intensity;
    if (std::all_of(source.color.begin(), source.color.end(), nearZero)) return std::nullopt;
    float x = placement.x;
    float y = placement.y;
    float z = placement.z;
    // Must come before the casts to int32 below, which are undefined for NaN and for values out of
    // range.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || std::fabs(x) > 1000000 || std::fabs(y) > 1000000)
        return std::nullopt;
    source.level = levelAt(queries, x, y, z);
    if (!queries.inGrid || !queries.inGrid(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), source.level))
        return std::nullopt;
    Vec3 facing = facingOf(placement.rotation);
    source.angle = static_cast<float>(std::atan2(static_cast<double>(facing[1]), static_cast<double>(facing[0])));
    source.room = roomOf(queries, x, y, z, facing, settings.minY);
    // Reads source.angle, so the angle has to be set first.
    placeArea(source, settings, x, y);
    // A broken rotation shows up here as a NaN angle, and an oversized area as an infinite limit.
    for (float v : {source.angle, source.minX, source.minY, source.maxX, source.maxY}) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    source.falloff = settings.falloff;
    source.floorScale = settings.floorScale;
    source.wallScale = settings.wallScale;
    source.interFloorFalloff = settings.interFloorFalloff;
    source.directional = settings.directional;
    source.directionalFalloff = settings.directionalFalloff;
    return source;
}

} // namespace wrn::scene::lamplights

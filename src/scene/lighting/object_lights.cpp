/*
 * Turns room light, lamps and portal light into the short list of lights one object part is drawn
 * with. fromRoom makes a base record of directional lights, and pointLights makes lights with a
 * position and a reach, each tagged with a room. choose scores both kinds, the point lights
 * against the corners that boxCorners gives, and copies out the strongest. Point and directional
 * scores both start from a quarter of the colour's length, which makes them comparable.
 */
#include "scene/lighting/object_lights.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace wrn::scene::objectlights {

namespace {

using Light = ObjectLighting::Light;

constexpr std::size_t kMostLights = 8;

float length(const std::array<float, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The distance at which brightness / (1 + falloff * d^2) has sunk to the threshold. Brightness 2,
// threshold 0.5 and falloff 3 give sqrt((4 - 1) / 3) = 1. A light no brighter than the threshold
// has reach 0.
float rangeOf(float brightness, float falloff, float threshold) {
    if (!(threshold > 0) || !(brightness / threshold > 1)) return 0;
    if (falloff > 0) return std::sqrt((brightness / threshold - 1) / falloff);
    // Without falloff the light never dims, so it gets a fixed reach.
    return 10000;
}

struct Cone {
    bool spot = false;
    std::array<float, 3> axis{};
    float angle = 0;
    float penumbra = 0;
};

std::optional<PointLight> pointOf(std::int16_t room, const std::array<float, 3>& colour, float falloff,
                                  const std::array<float, 3>& position, const Cone& cone, float threshold) {
    const float b = length(colour);
    PointLight point;
    point.room = room;
    Light& light = point.light;
    light.range = rangeOf(b, falloff, threshold);
    if (cone.spot) {
        const float a = length(cone.axis);
        // A cone without an axis points nowhere.
        if (!(a > 0)) return std::nullopt;
        light.direction = {cone.axis[0] / a, cone.axis[1] / a, cone.axis[2] / a};
        // Corners are tested by their angle from the axis, so the full angles are halved: a cone
        // of 1.0 with penumbra 0.2 is full up to 0.5 and dark from 0.6.
        light.cosInner = std::cos(cone.angle * 0.5f);
        light.cosOuter = std::cos((cone.angle + cone.penumbra) * 0.5f);
        light.spot = true;
    } else {
        light.direction = {0, 0, 1};
        light.cosInner = light.cosOuter = 1;
    }
    point.strength = b * 0.25f;
    // The negated comparisons also catch NaN, so every light that gets past here has a positive,
    // finite strength and reach.
    if (!(point.strength > 0) || !(light.range > 0) || !std::isfinite(point.strength) || !std::isfinite(light.range))
        return std::nullopt;
    light.colour = colour;
    light.position = position;
    light.falloff = falloff;
    light.point = true;
    light.sun = false;
    return point;
}

// The point light's strength at a corner, or nothing when the corner is out of its reach.
float valueAt(const PointLight& point, const Point& q) {
    const Light& light = point.light;
    if (point.oneSided) {
        const float side =
            point.planeNormal[0] * (q[0] - point.planePoint[0]) + point.planeNormal[1] * (q[1] - point.planePoint[1]);
        // A corner exactly on the plane still counts as lit. Height plays no part, as the plane is
        // vertical.
        if (side < 0) return 0;
    }
    const std::array<float, 3> d{q[0] - light.position[0], q[1] - light.position[1], q[2] - light.position[2]};
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float r2 = light.range * light.range;
    const float near = point.strength / (light.falloff * dd + 1);
    if (!light.spot) return dd < r2 ? std::max(near, 0.0f) : 0.0f;
    // Refusing distance 0 keeps the division by `e` below defined for spots.
    if (!(dd > 0 && dd < r2)) return 0;
    const float e = std::sqrt(dd);
    // The stored axis points back against the way the spot shines, hence the minus sign. `b` is
    // the distance times the cosine of the angle from the axis, so it can be compared with cosine
    // times `e` without dividing.
    const float b = -(light.direction[0] * d[0] + light.direction[1] * d[1] + light.direction[2] * d[2]);
    if (!(b > light.cosOuter * e)) return 0;
    // A linear fade between the two cosines: with inner 0.9 and outer 0.7, a cosine of 0.8 gives
    // half strength. Equal cosines cannot get here, so the divisor is not zero.
    if (b < light.cosInner * e) return near * (b / e - light.cosOuter) / (light.cosInner - light.cosOuter);
    return near;
}

// The best corner decides. When no corner is reached the score is 0, which Strongest refuses.
float scoreOf(const PointLight& point, const Corners& corners) {
    float best = 0;
    for (const Point& q : corners)
        best = std::max(best, valueAt(point, q));
    return best;
}

// The strongest eight so far, in order of score; a later entry of equal score goes after the earlier ones.
struct Strongest {
    // Holds pointers, so the lights added must stay in place until they are copied out.
    std::array<std::pair<float, const Light*>, kMostLights> kept{};
    std::size_t count = 0;

    void add(float score, const Light& light) {
        // Scores that are not above 0 (NaN among them) are never kept.
        if (!(score > 0)) return;
        std::size_t at = count;
        // Adding 3 to scores 5, 3, 1 stops behind the equal 3, and the 1 moves back one slot.
        while (at > 0 && kept[at - 1].first < score)
            --at;
        if (at >= kMostLights) return;
        // With a full list the shift starts at the last slot, which overwrites the weakest entry.
        for (std::size_t i = std::min(count, kMostLights - 1); i > at; --i)
            kept[i] = kept[i - 1];
        kept[at] = {score, &light};
        count = std::min(count + 1, kMostLights);
    }
};

} // namespace

ObjectLighting fromRoom(const roomlight::Lights& lights) {
    ObjectLighting lighting;
    lighting.ambient = lights.ambient;
    for (const roomlight::Directional& directional : lights.directionals) {
        Light light;
        light.colour = directional.color;
        // Already the right answer for light travelling straight up, where `h` is zero and cannot
        // be made unit length.
        light.direction = {0, 0, -1};
        const std::array<float, 3>& d = directional.direction;
        const std::array<float, 3> h{d[0], d[1], d[2] - 1};
        const float hh = h[0] * h[0] + h[1] * h[1] + h[2] * h[2];
        // Reflecting straight down in the plane normal to h turns a unit direction of travel into the way back.
        if (std::isfinite(hh) && hh > 1.1920929e-7f) {
            // For travel along (1, 0, 0), `n` is about (0.707, 0, -0.707) and `an` 0.707, which
            // gives (-1, 0, 0).
            const float hl = std::sqrt(hh);
            const std::array<float, 3> n{h[0] / hl, h[1] / hl, h[2] / hl};
            const float an = -n[2];
            light.direction = {-2 * an * n[0], -2 * an * n[1], -1 - 2 * an * n[2]};
        }
        lighting.lights.push_back(light);
    }
    return lighting;
}

std::vector<PointLight> pointLights(const std::vector<lotlighting::PortalLight>& portals,
                                    const std::vector<LampLight>& lamps, float threshold) {
    std::vector<PointLight> points;
    for (const LampLight& lamp : lamps) {
        const Cone cone{lamp.spot, lamp.axis, lamp.coneAngle, lamp.penumbraAngle};
        if (auto point = pointOf(lamp.room, lamp.colour, lamp.falloff, lamp.position, cone, threshold))
            points.push_back(*point);
    }
    for (const lotlighting::PortalLight& portal : portals) {
        if (!portal.lit) continue;
        const std::array<float, 3> position{portal.lightX, portal.lightY, portal.lightZ};
        const Cone mainCone{portal.spot, {portal.axisX, portal.axisY, portal.axisZ}, portal.cone, portal.penumbra};
        // Both portal lights carry the plane, but valueAt looks at it only when oneSided is set.
        auto planed = [&](std::optional<PointLight> point, bool oneSided) {
            if (!point) return;
            point->oneSided = oneSided;
            point->planePoint = {portal.spillX, portal.spillY, portal.spillZ};
            point->planeNormal = {portal.portal.directionX, portal.portal.directionY};
            points.push_back(*point);
        };
        const windowlight::Light& main = portal.lit->main;
        planed(pointOf(portal.room, main.color, main.falloff, position, mainCone, threshold), false);
        // The inner light shares the main light's position but takes an empty cone, so it shines
        // all round and only the plane limits it.
        if (const auto& inner = portal.lit->inner)
            planed(pointOf(portal.room, inner->color, inner->falloff, position, Cone{}, threshold), true);
    }
    return points;
}

int lightStorey(const HeightAt& height, const Transform& transform, int storey) {
    // Calling an empty std::function would throw, so the storey is returned unchanged.
    if (!height) return storey;
    const float x = transform.m[3];
    const float y = transform.m[7];
    const float z = transform.m[11];
    // The 0.01 lets an object resting exactly on a floor count as on it despite rounding. If
    // height gives 3 for level 2 and 6 for level 3, an object at z = 3 goes from storey 0 to 1 and
    // stops.
    for (int i = 0; i < 16 && height(storey + 2, x, y) <= z + 0.01f; ++i)
        ++storey;
    return storey;
}

Corners boxCorners(const Primitive& primitive, const Transform& transform) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Point low{kInf, kInf, kInf};
    Point high{-kInf, -kInf, -kInf};
    const std::vector<float>& p = primitive.positions;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[i + k]);
            high[k] = std::max(high[k], p[i + k]);
        }
    // Without a single whole position the bounds are still infinite, so the box shrinks to the
    // primitive's origin.
    if (p.size() < 3) low = high = primitive.origin;
    Corners corners;
    for (std::size_t c = 0; c < 8; ++c) {
        // The bits of `c` pick high or low for x, y and z: corner 5 is high x, low y, high z.
        corners[c] = {c & 1 ? high[0] : low[0], c & 2 ? high[1] : low[1], c & 4 ? high[2] : low[2]};
        transform.apply(corners[c].data(), true);
    }
    return corners;
}

// `result` must not be the same object as `base`: the kept pointers lead into base.lights, and
// result.lights is cleared before they are read.
void choose(const ObjectLighting& base, const std::vector<PointLight>& points, std::int16_t room,
            const Corners& corners, ObjectLighting& result) {
    Strongest strongest;
    // The base lights are added first, so they win ties against point lights. They have no reach
    // to test.
    for (const Light& light : base.lights)
        strongest.add(length(light.colour) * 0.25f, light);
    for (const PointLight& point : points)
        if (point.room == room) strongest.add(scoreOf(point, corners), point.light);
    result.ambient = base.ambient;
    result.zoraLights = base.zoraLights;
    result.ownColourShare = base.ownColourShare;
    result.tint = base.tint;
    result.overrideColour = base.overrideColour;
    result.lights.clear();
    // Two passes put directional lights before point lights, with each kind still in order of
    // score.
    for (bool point : {false, true})
        for (std::size_t i = 0; i < strongest.count; ++i)
            if (strongest.kept[i].second->point == point) result.lights.push_back(*strongest.kept[i].second);
}

ObjectLighting choose(const ObjectLighting& base, const std::vector<PointLight>& points, std::int16_t room,
                      const Corners& corners) {
    ObjectLighting result;
    choose(base, points, room, corners, result);
    return result;
}

} // namespace wrn::scene::objectlights

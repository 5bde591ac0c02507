/*
 * Turns a window or door into records of the light passing through it, dropping a light for which
 * no wall or level is found. build checks that the rooms on both sides are lit, works out the
 * edge's normal and midpoint once, and hands them to recordFor for each light. recordFor slides
 * the edge along its own line until it stands beside the light, walks to the level that holds the
 * light's height, and lets the light's direction decide which room gives and which receives. What
 * it knows of the lot comes through the query functions.
 */
#include "scene/lighting/portal_records.h"

#include "diag/log.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace wrn::scene::portalrecords {

namespace portalrecords_detail {

// Beyond the stored levels each missing one counts as 3 units: with a highest level of 2 at height
// 6, level 4 gives 6 + 3 * 2 = 12. The result is 0 without a height query, or for an unstored
// level outside the lot.
float elevation(const LotQueries& queries, std::int32_t level, float x, float y) {
    if (!queries.heightAt) return 0;
    if (level >= queries.lowestLevel && level <= queries.highestLevel) return queries.heightAt(level, x, y);
    if (!queries.insideLot || !queries.insideLot(x, y)) return 0;
    bool above = level > queries.highestLevel;
    std::int32_t stored = above ? queries.highestLevel : queries.lowestLevel;
    // The subtraction is done in 64 bits so that extreme level numbers cannot overflow.
    std::int64_t levels = std::min<std::int64_t>(std::llabs(static_cast<std::int64_t>(level) - stored), kMaxLevelWalk);
    float storey = above ? 3.0f : -3.0f;
    return queries.heightAt(stored, x, y) + storey * static_cast<float>(levels);
}

} // namespace portalrecords_detail

namespace {

using portalrecords_detail::elevation;

// The spill light of a node whose lamp settings give no source.
LightSource defaultSpill() {
    LightSource s;
    s.falloff = 1;
    s.floorScale = 1;
    s.wallScale = 1;
    s.interFloorFalloff = 0.5f;
    return s;
}

struct Levels {
    std::int32_t level = 0;
    float above = 0; // the floor height of the level above
    float floor = 0;
};

// The level whose storey holds height z at the span's start, walking from the portal's own.
std::optional<Levels> levelsFor(const LotQueries& queries, std::int32_t level, float x, float y, float z) {
    Levels at{level, 0, 0};
    for (int steps = 0;; ++steps) {
        at.above = elevation(queries, at.level + 1, x, y);
        // A floor above at 0 or lower, which is also what elevation returns when it has no answer,
        // ends the search without a level.
        if (at.above <= 0) return std::nullopt;
        if (!(at.above < z)) break;
        if (steps == kMaxLevelWalk) {
            WRN_WARN_ONCE("portal light: a light more than 64 levels above its portal is skipped");
            return std::nullopt;
        }
        ++at.level;
    }
    for (int steps = 0; elevation(queries, at.level, x, y) > z; ++steps) {
        if (steps == kMaxLevelWalk) {
            WRN_WARN_ONCE("portal light: a light more than 64 levels below its portal is skipped");
            return std::nullopt;
        }
        --at.level;
    }
    at.floor = elevation(queries, at.level, x, y);
    return at;
}

// Uses the edge's own position and level, not the shifted span. Without a lights query the rooms
// count as lit; roomInFront must be set, which build checks first.
bool roomsLit(const PortalObject& object, const LotQueries& queries) {
    if (!queries.roomLightsOn) return true;
    Edge forward{object.x0, object.y0, object.level, object.x1, object.y1};
    Edge reversed{object.x1, object.y1, object.level, object.x0, object.y0};
    return queries.roomLightsOn(queries.roomInFront(forward)) && queries.roomLightsOn(queries.roomInFront(reversed));
}

struct Frame {
    float nx = 0; // right-hand normal of the edge
    float ny = 0;
    float cx = 0; // midpoint
    float cy = 0;
};

// The whole-span copy of the edge that the light stands beside: its start and its midpoint.
struct Span {
    float x0 = 0;
    float y0 = 0;
    float cx = 0;
    float cy = 0;
};

// Measures the light's position along the edge in whole edge lengths and moves the edge by the
// floor of that. For an edge from (2, 0) to (3, 0) and a light at x = 4.5, t is 2.5, the shift is
// 2 and the span starts at x = 4.
std::optional<Span> spanBeside(const PortalObject& object, const Frame& frame, float x, float y) {
    float fx = object.x1 - object.x0;
    float fy = object.y1 - object.y0;
    float length = fx * fx + fy * fy;
    // The negated comparison also rejects NaN, and a near-zero length never reaches the division
    // below.
    if (!(length >= 0.000001f)) return std::nullopt;
    float t = (fx * (x - object.x0) + fy * (y - object.y0)) / length;
    if (!(std::fabs(t) < 4000000)) return std::nullopt;
    float shift = t >= 0 && t < 1 ? 0 : std::floor(t);
    return Span{object.x0 + shift * fx, object.y0 + shift * fy, frame.cx + shift * fx, frame.cy + shift * fy};
}

// The light as it is passed on: its own colour, or plain white without a light record, and its lamp as the spill.
void fillLight(windowlight::Portal& p, const PortalLight& light, const LotQueries& queries) {
    // A node without a light record has strength 0, but it still carries a spill light.
    p.strength = light.hasResource ? light.intensity : 0;
    p.color = light.hasResource ? light.color : std::array<float, 3>{1, 1, 1};
    p.falloff = light.hasResource ? light.falloff : 1;
    p.spill = lamplights::sourceFor(light.settings, light.placement, queries).value_or(defaultSpill());
    p.suppression = 1;
}

void copyNode(Built& b, const PortalLight& light) {
    const lamplights::Placement& at = light.placement;
    b.lightX = at.x;
    b.lightY = at.y;
    b.lightZ = at.z;
    std::array<float, 3> axis = lamplights::turned(at.rotation, {0, 0, 1});
    b.axisX = axis[0];
    b.axisY = axis[1];
    b.axisZ = axis[2];
    b.spot = light.spot;
    b.cone = light.cone;
    b.penumbra = light.penumbra;
}

std::optional<Built> recordFor(const PortalObject& object, const PortalLight& light, const LotQueries& queries,
                               const Frame& frame, float offset) {
    const lamplights::Placement& at = light.placement;
    // The light shines along its -z axis, while copyNode stores its +z axis.
    std::array<float, 3> d = lamplights::turned(at.rotation, {0, 0, -1});
    if (!queries.insideLot || !queries.insideLot(at.x, at.y)) return std::nullopt;
    if (elevation(queries, queries.lowestLevel, at.x, at.y) > at.z) return std::nullopt;
    auto span = spanBeside(object, frame, at.x, at.y);
    if (!span || !(at.z >= 0)) return std::nullopt;
    auto levels = levelsFor(queries, object.level, span->x0, span->y0, at.z);
    if (!levels) return std::nullopt;
    float endX = span->x0 + (object.x1 - object.x0);
    float endY = span->y0 + (object.y1 - object.y0);
    Edge forward{span->x0, span->y0, levels->level, endX, endY};
    Edge reversed{endX, endY, levels->level, span->x0, span->y0};
    // The shifted span may lie past the end of the real wall, so a wall must stand there on the
    // level found.
    if (!queries.hasWall || !queries.hasWall(forward)) return std::nullopt;
    std::int16_t front = queries.roomInFront(forward);
    std::int16_t back = queries.roomInFront(reversed);
    // The sign of u tells which way the light crosses the wall. An edge along +x has the normal
    // (0, -1), so light heading toward +y gives u = -1 and enters the back room. A light running
    // parallel to the wall gives 0 and has no side to enter.
    float u = frame.nx * d[0] + frame.ny * d[1];
    if (u == 0 || std::isnan(u)) return std::nullopt;
    // The span's face always looks at the side the light comes from.
    bool towardNormal = u > 0;
    Built b;
    b.room = towardNormal ? back : front;
    windowlight::Portal& p = b.portal;
    p.room = towardNormal ? front : back;
    p.directionX = towardNormal ? frame.nx : -frame.nx;
    p.directionY = towardNormal ? frame.ny : -frame.ny;
    const Edge& face = towardNormal ? reversed : forward;
    p.x0 = face.x0;
    p.y0 = face.y0;
    p.x1 = face.x1;
    p.y1 = face.y1;
    p.level = static_cast<float>(levels->level);
    p.doorOrArch = object.door;
    fillLight(p, light, queries);
    b.spillX = span->cx + p.directionX * offset;
    b.spillY = span->cy + p.directionY * offset;
    b.spillZ = (levels->above + levels->floor) / 2;
    copyNode(b, light);
    return b;
}

} // namespace

std::vector<Built> build(const PortalObject& object, const LotQueries& queries, float offset) {
    std::vector<Built> built;
    if (!queries.roomInFront || !roomsLit(object, queries)) return built;
    float fx = object.x1 - object.x0;
    float fy = object.y1 - object.y0;
    float length = std::sqrt(fx * fx + fy * fy);
    Frame frame{fy, -fx, (object.x0 + object.x1) / 2, (object.y0 + object.y1) / 2};
    // A zero-length edge skips the division here, and spanBeside then rejects its lights.
    if (length != 0) {
        frame.nx /= length;
        frame.ny /= length;
    }
    for (const PortalLight& light : object.lights) {
        // Rejected lights leave no gap, so positions in the result need not match those in
        // object.lights.
        if (auto record = recordFor(object, light, queries, frame, offset)) built.push_back(*record);
    }
    return built;
}

} // namespace wrn::scene::portalrecords

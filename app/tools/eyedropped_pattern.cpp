/*
 * Follows a picker hit to the name of the covering under it. For a wall the path runs from the
 * instance's wall record to the drawn wall, by its end points to the wall in the graph, and by
 * that wall's id to the layer entry holding one pattern for each side. For a floor the route point
 * gives a tile quarter, whose pattern is looked up directly. A broken link anywhere on the way
 * yields no pattern.
 */
#include "app/tools/eyedropped_pattern.h"

#include "app/tools/floor_spots.h"
#include "content/build/floors.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// A point this close to the middle line, as a share of the wall's half thickness, is on neither side.
constexpr double kMiddleShare = 0.8;
// Shorter walls have no direction to tell their sides by (a damaged lot can hold one of no length).
constexpr double kShortestWall = 1e-6;

// Finds the wall between two points whichever way round it is stored. The pointer leads into
// graph.walls and is good only while that vector is unchanged.
const wrn::wallgraph::Wall* graphWall(const wrn::wallgraph::WallGraph& graph, std::uint32_t from, std::uint32_t to) {
    const auto found = std::find_if(graph.walls.begin(), graph.walls.end(), [&](const wrn::wallgraph::Wall& wall) {
        const auto a = static_cast<std::uint32_t>(wall.from);
        const auto b = static_cast<std::uint32_t>(wall.to);
        return (a == from && b == to) || (a == to && b == from);
    });
    return found == graph.walls.end() ? nullptr : &*found;
}

// The first entry for the wall, as a pointer into the lot, or null if the wall has none.
const wrn::walllayer::Entry* layerEntry(const wrn::content::Lot& lot, std::uint32_t wallId) {
    const auto found = std::find_if(lot.roomWallCoverings.begin(), lot.roomWallCoverings.end(),
                                    [&](const wrn::walllayer::Entry& entry) { return entry.wallId == wallId; });
    return found == lot.roomWallCoverings.end() ? nullptr : &*found;
}

std::optional<EyedroppedPattern> wallSidePattern(const wrn::scene::Scene& scene, const wrn::content::Lot& lot,
                                                 const wrn::scene::Instance& instance, std::pair<float, float> route) {
    if (instance.wallRecords.empty() || !scene.lotWalls || !lot.wallGraph) return std::nullopt;
    const wrn::scene::LotWalls& walls = *scene.lotWalls;
    // Wall records are numbered from firstWallRecord. The signed difference lets a record below
    // that show up as negative instead of wrapping to a huge index: with a first record of 100,
    // record 103 is wall 3 and record 98 is rejected.
    const long long record = static_cast<long long>(instance.wallRecords.front()) - walls.firstWallRecord;
    if (record < 0 || record >= static_cast<long long>(walls.walls.size())) return std::nullopt;
    const wrn::scene::ThickWall& drawn = walls.walls[static_cast<std::size_t>(record)];
    const wrn::wallgraph::WallGraph& graph = *lot.wallGraph;
    const wrn::wallgraph::Wall* wall = graphWall(graph, drawn.startPoint, drawn.endPoint);
    if (!wall) return std::nullopt;
    // The ends are taken from the graph's wall, not the drawn one, which may run the other way.
    // Swapping them would flip the sign of the distance below and pick the opposite side.
    const wrn::wallgraph::Point* a = graph.point(wall->from);
    const wrn::wallgraph::Point* b = graph.point(wall->to);
    const wrn::walllayer::Entry* entry = layerEntry(lot, wall->id);
    if (!a || !b || !entry) return std::nullopt;

    // The wall model takes the route point with its coordinates swapped.
    const double px = route.second;
    const double py = route.first;
    const double dx = double(b->x) - a->x;
    const double dy = double(b->y) - a->y;
    const double length = std::hypot(dx, dy);
    // Written as a negated comparison so that a length that isn't a number is rejected too; the
    // distance test below does the same.
    if (!(length >= kShortestWall)) return std::nullopt;
    // The signed distance of the point from the wall's line. For a wall from (2, 3) to (5, 3) and
    // a point at (4, 3.1) it is 3 * 0.1 / 3 = 0.1, which selects patternB; at (4, 2.9) it is -0.1
    // and selects patternA. With a half thickness of 0.1, anything nearer than 0.08 has no side.
    const double d = (dx * (py - a->y) - (px - a->x) * dy) / length;
    if (!(std::abs(d) >= kMiddleShare * drawn.halfThickness)) return std::nullopt;
    const std::int16_t id = d < 0 ? entry->patternA : entry->patternB;
    // The entry's signed id is looked up as its unsigned 16-bit value, so -1 becomes 65535.
    const auto pattern = lot.wallPatterns.find(static_cast<std::uint16_t>(id));
    if (pattern == lot.wallPatterns.end() || pattern->second.name.empty()) return std::nullopt;
    return EyedroppedPattern{pattern->second.name, EyedroppedPattern::wall};
}

std::optional<EyedroppedPattern> floorPattern(const wrn::content::Lot& lot, const wrn::scene::Instance& instance,
                                              std::pair<float, float> route) {
    // The route coordinates are swapped here just as for walls.
    const FloorSpot spot = floorSpotAt(route.second, route.first, instance.level);
    std::string name = wrn::content::floorPatternAt(lot, spot.level, spot.x, spot.y, spot.quarter);
    if (name.empty()) return std::nullopt;
    return EyedroppedPattern{std::move(name), EyedroppedPattern::floor};
}

} // namespace

std::optional<EyedroppedPattern> eyedroppedPattern(const wrn::scene::Scene& scene, const wrn::content::Lot& lot,
                                                   const wrn::scene::Picker::Hit& hit,
                                                   const std::array<float, 3>& point, const RoutePointOf& routePoint) {
    // Checks the index before the scene is read, and refuses an empty routePoint, since calling an
    // empty std::function throws.
    if (hit.id != 0 || hit.instance >= scene.instances.size() || !routePoint) return std::nullopt;
    const wrn::scene::Instance& instance = scene.instances[hit.instance];
    switch (instance.part) {
    case wrn::scene::Part::kWall:
        return wallSidePattern(scene, lot, instance, routePoint(point));
    case wrn::scene::Part::kFloor:
        return floorPattern(lot, instance, routePoint(point));
    default:
        return std::nullopt;
    }
}

} // namespace app

/*
 * Carries wall coverings from the walls of one graph to those of another by comparing where the
 * walls stand, as the ids of the two graphs aren't matched. Entries are looked up by covered wall
 * id, filed under that wall's place, and then fetched by the place of each main wall.
 * refreshRoomWalls repeats this on a loaded lot and renews the other members copied from
 * wallGraphs.
 */
#include "content/lot/room_wall_coverings.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace wrn::content {

namespace {

constexpr std::uint32_t kMainGraph = 5;
constexpr std::uint32_t kCoveredGraph = 0x18;
constexpr std::uint32_t kStageGraph = 0x1C;
constexpr double kFarthestCoordinate = 1000000;

// Level, then both end points in half units, the smaller order first, so a wall drawn either way has one place.
using Place = std::tuple<std::int32_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

// Rejects NaN, infinities and huge values, so that the rounding in half always fits its integer.
bool usable(float value) { return std::isfinite(value) && std::fabs(value) <= kFarthestCoordinate; }

// Rounding to half units lets tiny float differences between the graphs match: 3.5 and 3.49 both
// give 7.
std::int64_t half(float value) { return std::llround(double(value) * 2); }

std::optional<Place> placeOf(const wallgraph::Wall& wall, const wallgraph::PointIndex& points) {
    const wallgraph::Point* first = points(wall.from);
    const wallgraph::Point* second = points(wall.to);
    if (!first || !second) return std::nullopt;
    if (!usable(first->x) || !usable(first->y) || !usable(second->x) || !usable(second->y)) return std::nullopt;
    // A wall from (4, 2) to (3, 2) on level 0 gives forward (0, 8, 4, 6, 4) and backward (0, 6, 4,
    // 8, 4); the smaller, backward, is used for either direction. The level is taken from the
    // first point alone.
    Place forward{first->level, half(first->x), half(first->y), half(second->x), half(second->y)};
    Place backward{first->level, half(second->x), half(second->y), half(first->x), half(first->y)};
    return backward < forward ? backward : forward;
}

} // namespace

std::vector<walllayer::Entry> coveringsOfRoomWalls(const wallgraph::WallGraph& mainGraph,
                                                   const wallgraph::WallGraph& coveredGraph,
                                                   const std::vector<walllayer::Entry>& entries) {
    // Holds pointers into entries, which must stay unchanged until the return. For a repeated wall
    // id the first entry wins, as does the first wall at a place below.
    std::unordered_map<std::uint32_t, const walllayer::Entry*> entryOfWall;
    entryOfWall.reserve(entries.size());
    for (const walllayer::Entry& entry : entries)
        entryOfWall.emplace(entry.wallId, &entry);

    std::map<Place, const walllayer::Entry*> entryAt;
    wallgraph::PointIndex coveredPoints(coveredGraph);
    for (const wallgraph::Wall& wall : coveredGraph.walls) {
        auto entry = entryOfWall.find(wall.id);
        if (entry == entryOfWall.end()) continue;
        if (std::optional<Place> place = placeOf(wall, coveredPoints)) entryAt.emplace(*place, entry->second);
    }

    std::vector<walllayer::Entry> coverings;
    wallgraph::PointIndex mainPoints(mainGraph);
    for (const wallgraph::Wall& wall : mainGraph.walls) {
        std::optional<Place> place = placeOf(wall, mainPoints);
        if (!place) continue;
        auto found = entryAt.find(*place);
        if (found == entryAt.end()) continue;
        walllayer::Entry covering = *found->second;
        covering.wallId = wall.id;
        coverings.push_back(covering);
    }
    return coverings;
}

void refreshRoomWalls(Lot& lot) {
    auto main = lot.wallGraphs.find(kMainGraph);
    if (main == lot.wallGraphs.end()) return;
    lot.wallGraph = main->second;
    for (std::uint32_t instance : kLayerGraphInstances)
        if (auto graph = lot.wallGraphs.find(instance); graph != lot.wallGraphs.end())
            lot.layerGraphs[instance] = graph->second;
    // Starts from wallLayer, not roomWallCoverings, whose ids already belong to the main graph and
    // would no longer match the covered one.
    if (auto covered = lot.wallGraphs.find(kCoveredGraph); covered != lot.wallGraphs.end())
        lot.roomWallCoverings = coveringsOfRoomWalls(*lot.wallGraph, covered->second, lot.wallLayer);
    if (auto stage = lot.wallGraphs.find(kStageGraph); stage != lot.wallGraphs.end())
        lot.stageWallGraph = stage->second;
}

} // namespace wrn::content

/*
 * Lays a platform's corner columns afresh for a set of wall edges. From the tile beside an edge,
 * regionOutline floods the platform's region and strings its border steps into a loop, and
 * outlineTiles turns that loop into the tiles along it and those at its turns. relayColumns sells
 * the columns on both sets and puts new ones on the corner tiles, noting both in its record. Steps
 * run with the region on their left, and the turn order and the tile arithmetic depend on that.
 */
#include "app/tools/platform_supports.h"

#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace app {
namespace {

using Tile = PlatformArea::Corner;
using StepMap = std::map<std::pair<int, int>, std::vector<OutlineStep>>; // by start corner, x then y

constexpr std::uint8_t kCornerSupports = 4; // "-corners" in a platform's support layout
constexpr std::size_t kSupportKindWord = 9;
constexpr std::uint16_t kSupportColumnKind = 5;
constexpr std::int32_t kSupportOffTiles = -65536;
constexpr std::int16_t kSupportNoSlot = -1;

bool wholly(const wrn::array3d::Array3D& grid, int gridIndex, Tile tile, std::int32_t id) {
    return platformRegion(grid, gridIndex, tile[0], tile[1], kWholeTile) == id;
}

// Floods the region from the tile and notes a step on every side that borders a tile not of the region.
StepMap borderSteps(const wrn::array3d::Array3D& grid, int gridIndex, Tile start, std::int32_t id,
                    std::size_t& visitedTiles) {
    StepMap steps;
    std::set<Tile> visited;
    std::vector<Tile> stack{start};
    const auto outside = [&](int x, int y) { return !wholly(grid, gridIndex, {x, y}, id); };
    const auto note = [&](OutlineStep step) { steps[{step.x, step.y}].push_back(step); };
    // At the limit the flood stops, and the border of a larger region stays incomplete.
    while (!stack.empty() && visited.size() < kMaxRegionTiles) {
        const Tile tile = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked, so a tile may sit on the stack several times; it is
        // counted once, and only if it belongs to the region.
        if (outside(tile[0], tile[1]) || !visited.insert(tile).second) continue;
        const auto [x, y] = tile;
        // Each step goes one unit with its tile on the left. A lone tile (2, 3) gives steps from
        // (2, 3), (3, 3), (3, 4) and (2, 4), which form a ring.
        if (outside(x, y - 1)) note({x, y, 1, 0});
        if (outside(x + 1, y)) note({x + 1, y, 0, 1});
        if (outside(x, y + 1)) note({x + 1, y + 1, -1, 0});
        if (outside(x - 1, y)) note({x, y + 1, 0, -1});
        for (const Tile next : {Tile{x + 1, y}, Tile{x - 1, y}, Tile{x, y + 1}, Tile{x, y - 1}})
            stack.push_back(next);
    }
    visitedTiles = visited.size();
    return steps;
}

bool onEdge(const OutlineStep& step, const wrn::content::WallSegment& edge) {
    // The edge may run either way. A step follows one axis, so a diagonal edge matches none and
    // regionOutline returns no steps.
    const auto is = [](float a, int b) { return a == static_cast<float>(b); };
    const int ex = step.x + step.dx;
    const int ey = step.y + step.dy;
    return (is(edge.x1, step.x) && is(edge.y1, step.y) && is(edge.x2, ex) && is(edge.y2, ey)) ||
           (is(edge.x2, step.x) && is(edge.y2, step.y) && is(edge.x1, ex) && is(edge.y1, ey));
}

// A left turn first, then straight on, then anything else.
int turnRank(const OutlineStep& from, const OutlineStep& to) {
    // Where two tiles of the region touch just at a corner, two steps start there; turning left
    // stays with the same tile instead of crossing to the other.
    if (to.dx == -from.dy && to.dy == from.dx) return 0;
    if (to.dx == from.dx && to.dy == from.dy) return 1;
    return 2;
}

void addOnce(std::vector<Tile>& tiles, std::set<Tile>& seen, Tile tile) {
    if (seen.insert(tile).second) tiles.push_back(tile);
}

int floorOf(double value) { return static_cast<int>(std::floor(value)); }

} // namespace

RegionOutline regionOutline(const wrn::array3d::Array3D& grid, int gridIndex, int x, int y, std::int32_t id,
                            const wrn::content::WallSegment& edge) {
    RegionOutline outline;
    const StepMap steps = borderSteps(grid, gridIndex, {x, y}, id, outline.visitedTiles);
    std::optional<OutlineStep> start;
    for (const auto& [corner, list] : steps) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const OutlineStep& s) { return onEdge(s, edge); });
        if (found != list.end()) {
            start = *found;
            break;
        }
    }
    if (!start) return outline;
    OutlineStep current = *start;
    while (outline.steps.size() < kMaxOutlineSteps) {
        outline.steps.push_back(current);
        const auto next = steps.find({current.x + current.dx, current.y + current.dy});
        // A border cut short by the flood's limit may lack the next step; the outline then ends
        // open.
        if (next == steps.end()) break;
        const OutlineStep* chosen = &next->second.front();
        for (const OutlineStep& candidate : next->second)
            if (turnRank(current, candidate) < turnRank(current, *chosen)) chosen = &candidate;
        if (*chosen == *start) break;
        current = *chosen;
    }
    return outline;
}

OutlineTiles outlineTiles(const std::vector<OutlineStep>& steps) {
    OutlineTiles tiles;
    std::set<Tile> seenEdges;
    std::set<Tile> seenCorners;
    // The step's midpoint moved half a unit left is the centre of the tile beside it: from (3, 4)
    // heading (-1, 0) that is (2.5, 3.5), tile (2, 3).
    for (const OutlineStep& s : steps)
        addOnce(tiles.edges, seenEdges, {floorOf(s.x + (s.dx - s.dy) / 2.0), floorOf(s.y + (s.dx + s.dy) / 2.0)});
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const OutlineStep& a = steps[i];
        // The last step pairs with the first, so the corner where the ring closes counts too.
        const OutlineStep& b = steps[(i + 1) % steps.size()];
        if (a.dx == b.dx && a.dy == b.dy) continue;
        const double sx = a.dx + b.dx;
        const double sy = a.dy + b.dy;
        const double h = std::hypot(sx, sy);
        if (h == 0) continue; // a step straight back turns around no tile
        // Goes one unit to the left of the mean heading. Turning from (1, 0) to (0, 1) at (3, 3)
        // gives about (2.29, 3.71), tile (2, 3). An inward turn gives the tile diagonally inside
        // it, which may have no border step of its own.
        addOnce(tiles.corners, seenCorners, {floorOf(b.x - sy / h), floorOf(b.y + sx / h)});
    }
    return tiles;
}

namespace {

bool isColumn(const wrn::sim::SimObject& object) {
    const std::vector<std::uint16_t>& words = object.definition.words;
    return words.size() > kSupportKindWord && words[kSupportKindWord] == kSupportColumnKind;
}

} // namespace

// The route plane holds the lot's y in its x.
std::vector<std::uint32_t> columnsOn(const wrn::sim::World& world, Tile tile, int level) {
    std::vector<std::uint32_t> found;
    for (const auto& [id, object] : world.objects) {
        if (object->removed || (object->x == kSupportOffTiles && object->y == kSupportOffTiles)) continue;
        if (object->level != level || (object->y >> 16) != tile[0] || (object->x >> 16) != tile[1]) continue;
        if (isColumn(*object)) found.push_back(id);
    }
    return found;
}

std::optional<std::uint32_t> Game::columnOn(int x, int y, int level) const {
    if (!lotLife || !lotLife->simulation) return std::nullopt;
    // Storeys count from 0 here, object levels from 1.
    const std::vector<std::uint32_t> found = columnsOn(lotLife->simulation->world(), {x, y}, level + 1);
    if (found.empty()) return std::nullopt;
    return found.front();
}

void Game::relayColumns(const std::vector<wrn::content::WallSegment>& edges, int gridIndex, SmashedPlatform& record) {
    if (edges.empty() || !lotRecord || !lotLife || !lotLife->simulation || !wallManager) return;
    const wrn::array3d::Array3D* grid = platformGrid(*lotRecord);
    if (!grid) return;
    const int storey = gridIndex - wrn::content::groundGridLevel(*lotRecord);
    const auto& platforms = lotLife->assets.buildScripts.platforms;
    std::set<OutlineStep> done;
    for (const wrn::content::WallSegment& edge : edges) {
        if (!wallManager->has(edge)) continue;
        for (const Side& side : sidesOf(edge)) {
            const std::int32_t id = platformRegion(*grid, gridIndex, side.x, side.y, kWholeTile);
            const auto entry = platforms.find(id);
            if (entry == platforms.end() || (entry->second.supportLayout & kCornerSupports) == 0) continue;
            const RegionOutline outline = regionOutline(*grid, gridIndex, side.x, side.y, id, edge);
            // Several edges can lie on one border. Without this test, columns just laid for one
            // edge would be sold and laid again for the next.
            if (outline.steps.empty() || done.contains(outline.steps.front())) continue;
            done.insert(outline.steps.begin(), outline.steps.end());
            const OutlineTiles tiles = outlineTiles(outline.steps);
            const auto ofRegion = [&](Tile tile) { return wholly(*grid, gridIndex, tile, id); };
            // Old columns go before new ones are tried. Corner tiles are searched as well, since
            // the tile at an inward turn may be missing from the edge tiles.
            for (const std::vector<Tile>* list : {&tiles.edges, &tiles.corners})
                for (const Tile tile : *list)
                    if (ofRegion(tile))
                        for (const std::uint32_t column : columnsOn(lotLife->simulation->world(), tile, storey + 1))
                            if (const std::optional<int> amount = sellWithWall(column))
                                record.soldObjects.emplace_back(column, *amount);
            const wrn::content::BuildScripts::Platform& platform = entry->second;
            // From storey 1 up the entry's upper object is used, unless it is 0.
            const std::uint32_t support = storey >= 1 && platform.supportObjectUpperLevel != 0
                                              ? platform.supportObjectUpperLevel
                                              : platform.supportObject;
            for (const Tile tile : tiles.corners) {
                if (!ofRegion(tile)) continue;
                const std::optional<std::uint32_t> column = lotLife->handCreate(support);
                if (!column) continue;
                // The lot's y goes first: tile (4, 7) gives 7.5 and 4.5, its centre.
                const LotLife::HandSpot spot{static_cast<float>(tile[1]) + 0.5f,
                                             static_cast<float>(tile[0]) + 0.5f,
                                             storey + 1,
                                             0,
                                             0,
                                             kSupportNoSlot};
                lotLife->handMove(*column, spot);
                // The column is tested where it was moved to. If refused it is dropped and left
                // out of the record, and that corner goes without while the others carry on.
                if (lotLife->handPlaceRefusal(*column, spot, false)) {
                    lotLife->handDrop(*column);
                    continue;
                }
                record.columns.push_back(*column);
                lotLife->postsToStretch.push_back(*column);
            }
        }
    }
}

} // namespace app

/*
 * Turns a picked point on the lot into one thing to demolish, or into the highlight for it.
 * smashBuilt tries a staircase, a fence or arch, a floor tile and a wall in that order; fence and
 * wall pieces can end in smashSection, which borrows the wall tool's demolish mode. smashHighlight
 * chooses between wall and floor and returns two rows that map scene points to image coordinates.
 * Route points are (x, y), while the wall graphs and floor grids take (y, x), so several methods
 * swap the pair.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/tools/floor_spots.h"
#include "app/tools/tool_point.h"
#include "app/tools/wall_preview.h"
#include "content/build/floors.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_walls.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace app {
namespace {

constexpr std::uint32_t kSmashMainWalls = 0x18;
constexpr std::uint32_t kSmashArchWalls = 0x13;
constexpr float kSmashFenceReach = 0.5f;
constexpr float kSmashHighlightStrength = 0.25f;
constexpr float kSmashLeastArea = 1e-6f;
constexpr std::array<float, 4> kSmashUnlitRail{0, 0.5f, 0.5f, 0.9f};
constexpr std::array<float, 4> kSmashLitRail{0.5f, 0.5f, 0.5f, 0.9f};

using SmashPoint2 = std::array<float, 2>;

std::int32_t smashNearest(float value) { return static_cast<std::int32_t>(std::lround(value)); }

// Measures to the segment, not to the endless line through it; `length` is the squared length. For
// a (0, 0), b (4, 0) and p (5, 1), t is 20 / 16 = 1.25, clamped to 1, so the distance is taken to
// b, about 1.41.
float smashDistanceToSegment(const SmashPoint2& p, const SmashPoint2& a, const SmashPoint2& b) {
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float length = dx * dx + dy * dy;
    float t = length > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy));
}

// The unit piece of the wall from a to b (route points) under p; none for a wall shorter than one step.
std::optional<WallTool::Piece> smashUnitPieceAt(const SmashPoint2& a, const SmashPoint2& b, const SmashPoint2& p,
                                                std::int32_t level) {
    // Steps follow the longer axis, so a diagonal from (0, 0) to (3, 3) has n = 3 and a step of
    // (1, 1). Leaving when n is below 1 also keeps the divisions by n from dividing by zero.
    const auto n = static_cast<int>(std::lround(std::max(std::fabs(b[0] - a[0]), std::fabs(b[1] - a[1]))));
    if (n < 1) return std::nullopt;
    const SmashPoint2 step{(b[0] - a[0]) / static_cast<float>(n), (b[1] - a[1]) / static_cast<float>(n)};
    // The projection of p on the wall, counted in steps. For a wall from (2, 3) to (6, 3) and p
    // (4.6, 3.2) it is 2.6, so t is 2 and the piece runs from (4, 3) to (5, 3).
    const float along = ((p[0] - a[0]) * step[0] + (p[1] - a[1]) * step[1]) / (step[0] * step[0] + step[1] * step[1]);
    // A point at or beyond either end falls to the first or last piece; exactly at the far end,
    // floor gives n, which has no piece of its own.
    const int t = std::clamp(static_cast<int>(std::floor(along)), 0, n - 1);
    const auto at = [&](int k) {
        return WallTool::Corner{smashNearest(a[0] + static_cast<float>(k) * step[0]),
                                smashNearest(a[1] + static_cast<float>(k) * step[1]), level};
    };
    return WallTool::Piece{at(t), at(t + 1)};
}

bool smashRailOrArch(std::string_view name) { return name.starts_with("rail ") || name.starts_with("arch "); }

std::optional<std::uint32_t> smashStyleOf(const std::vector<wrn::walllayer::Entry>& entries, std::uint32_t wall) {
    for (const wrn::walllayer::Entry& entry : entries)
        if (entry.wallId == wall) return entry.style;
    return std::nullopt;
}

} // namespace

void Game::smashBuilt(const wrn::scene::Picker::Hit& hit, const std::array<float, 3>& point) {
    if (!lotLife || hit.instance >= lotScene.instances.size()) return;
    // An object outside any staircase makes deleteStaircase return false with nothing changed, and
    // the hit goes on to the cases below.
    if (hit.id != 0 && deleteStaircase(hit.id, false)) return;
    const auto [x, y] = toolRoutePoint(*lotLife, point);
    const SmashPoint2 route{x, y};
    if (const std::optional<std::pair<Piece, std::uint32_t>> fence = fenceAt(hit, point))
        return smashSection(fence->first, route);
    const wrn::scene::Instance& instance = lotScene.instances[hit.instance];
    if (instance.part == wrn::scene::Part::kFloor) return smashFloor(instance.level, route);
    if (instance.part != wrn::scene::Part::kWall || instance.wallRecords.empty()) return;
    const auto record = static_cast<std::size_t>(instance.wallRecords.front());
    if (record < lotScene.walls.size()) smashWall(lotScene.walls[record], route);
}

void Game::smashWall(const wrn::scene::WallInfo& info, const std::array<float, 2>& point) {
    if (!lotLife || !lotRecord) return;
    const auto [ax, ay] = toolRoutePoint(*lotLife, {info.start[0], info.start[1], 0});
    const auto [bx, by] = toolRoutePoint(*lotLife, {info.end[0], info.end[1], 0});
    // Levels for the wall tool count from 1 at the ground: a wall on the ground's grid level gives
    // 1, one grid level higher gives 2.
    const std::int32_t level = info.level - wrn::content::groundGridLevel(*lotRecord) + 1;
    const std::optional<Piece> piece = smashUnitPieceAt({ax, ay}, {bx, by}, point, level);
    if (!piece) return;
    startWallManager();
    if (!smashPlatformSide(wallSegmentOf(*piece))) smashSection(*piece, point);
}

// The demolish preview and its keeping, as a one-piece drag that starts and ends at once.
void Game::smashSection(const Piece& piece, const std::array<float, 2>& point) {
    startWallManager();
    WallToolState& t = wallTool;
    // The wall tool's own mode is saved here and put back at the end; a return added in between
    // would leave the tool in demolish mode.
    const WallTool::Mode lastMode = t.lastMode;
    t.lastMode = WallTool::kDemolish;
    t.dragStart = piece.first;
    t.cursor = point;
    showDemolishPlan({piece});
    // If the demolition isn't kept, an empty plan replaces the one just shown, so its preview
    // doesn't stay behind.
    if (!keepDemolished()) showDemolishPlan({});
    t.dragStart.reset();
    t.lastMode = lastMode;
}

// The instance's name tells only that a rail or arch was hit, so the wall itself is sought in the
// wall graphs, as the one nearest to the point on the same level.
std::optional<std::pair<Game::Piece, std::uint32_t>> Game::fenceAt(const wrn::scene::Picker::Hit& hit,
                                                                   const std::array<float, 3>& point) const {
    if (!lotLife || !lotRecord || hit.id != 0 || hit.instance >= lotScene.instances.size()) return std::nullopt;
    const wrn::scene::Instance& instance = lotScene.instances[hit.instance];
    if (!smashRailOrArch(instance.name)) return std::nullopt;
    const wrn::content::Lot& lot = *lotRecord;
    const auto [x, y] = toolRoutePoint(*lotLife, point);
    const SmashPoint2 p{y, x}; // in the wall model's order
    // Starts as the reach and then holds the best distance so far. A wall exactly 0.5 away still
    // counts, and of two equally near walls the later one wins.
    float best = kSmashFenceReach;
    std::optional<std::pair<Piece, std::uint32_t>> found;
    const auto consider = [&](const wrn::wallgraph::WallGraph& graph, const std::vector<wrn::walllayer::Entry>& entries,
                              const auto& counts) {
        for (const wrn::wallgraph::Wall& wall : graph.walls) {
            const std::optional<std::uint32_t> style = smashStyleOf(entries, wall.id);
            if (!style || !counts(*style)) continue;
            const wrn::wallgraph::Point* from = graph.point(wall.from);
            const wrn::wallgraph::Point* to = graph.point(wall.to);
            // gridIndex brings the graph's level into the instance's numbering; without this test
            // a fence on another storey above the same spot could win.
            if (!from || !to || wrn::content::gridIndex(lot, from->level) != instance.level) continue;
            const float distance = smashDistanceToSegment(p, {from->x, from->y}, {to->x, to->y});
            if (distance > best) continue;
            best = distance;
            // Levels go up by one and coordinates return to route order: graph points (7, 3) and
            // (8, 3) on level 0 become corners (3, 7) and (3, 8) on level 1.
            const std::int32_t level = from->level + 1;
            found = std::pair{Piece{{smashNearest(from->y), smashNearest(from->x), level},
                                    {smashNearest(to->y), smashNearest(to->x), level}},
                              *style};
        }
    };
    const wrn::scene::Assets& shown = lotLife->assets;
    if (const auto main = lot.wallGraphs.find(kSmashMainWalls); main != lot.wallGraphs.end())
        consider(main->second, lot.wallLayer, [&shown](std::uint32_t style) {
            const wrn::scene::Assets::Fence* fence = shown.fence(style);
            return fence && !fence->isHalfWall;
        });
    if (const auto arches = lot.wallGraphs.find(kSmashArchWalls); arches != lot.wallGraphs.end())
        consider(arches->second, lot.archWallLayer,
                 [&shown](std::uint32_t style) { return shown.buildScripts.fenceArchIds.count(style) > 0; });
    return found;
}

// Moves the lit look to another rail, or puts it out when given none. The old rail is repainted
// first, and an unchanged rail returns at once without touching the renderer.
void Game::lightRail(std::optional<std::size_t> rail) {
    if (rail == litRail) return;
    const auto paint = [this](std::size_t index, const std::array<float, 4>& colour, bool lit) {
        if (index >= lotScene.instances.size()) return;
        wrn::scene::Instance& instance = lotScene.instances[index];
        instance.shapeColor = colour;
        instance.refusedLook = lit;
        renderer.setShapeColor(index, instance.shapeColor);
        renderer.setRefusedLook(index, lit);
    };
    if (litRail) paint(*litRail, kSmashUnlitRail, false);
    if (rail) paint(*rail, kSmashLitRail, true);
    litRail = rail;
}

// wallHighlight and floorHighlight rely on the checks made here: they use lotLife, lotRecord, the
// instance index and the first wall record without testing them again.
std::optional<wrn::render::TileHighlight> Game::smashHighlight(const wrn::scene::Picker::Hit& hit,
                                                               const std::array<float, 3>& point) {
    if (!lotLife || !lotRecord || hit.instance >= lotScene.instances.size()) return std::nullopt;
    const wrn::scene::Instance& instance = lotScene.instances[hit.instance];
    const auto [x, y] = toolRoutePoint(*lotLife, point);
    if (instance.part == wrn::scene::Part::kWall && !instance.wallRecords.empty())
        return wallHighlight(hit.instance, {x, y});
    if (instance.part == wrn::scene::Part::kFloor) return floorHighlight(instance.level, {x, y});
    return std::nullopt;
}

// The unit piece under the point lit across its face, one wall height up from its foot.
std::optional<wrn::render::TileHighlight> Game::wallHighlight(std::size_t index, const std::array<float, 2>& p) {
    const wrn::scene::Instance& instance = lotScene.instances[index];
    const auto record = static_cast<std::size_t>(instance.wallRecords.front());
    if (record >= lotScene.walls.size() || !lotScene.lotWalls) return std::nullopt;
    const wrn::scene::LotWalls& walls = *lotScene.lotWalls;
    // Thick walls are counted from firstWallRecord: with that at 10, record 13 is thick wall 3.
    // The signed type lets a record before the first come out negative and be refused.
    const auto drawn = static_cast<std::ptrdiff_t>(record) - walls.firstWallRecord;
    if (drawn < 0 || static_cast<std::size_t>(drawn) >= walls.walls.size()) return std::nullopt;
    const wrn::scene::ThickWall& thick = walls.walls[static_cast<std::size_t>(drawn)];
    const float span = std::max(thick.startTop - thick.startBottom, thick.endTop - thick.endBottom);
    if (!(span > 0)) return std::nullopt;
    const wrn::scene::WallInfo& info = lotScene.walls[record];
    const auto [ax, ay] = toolRoutePoint(*lotLife, {info.start[0], info.start[1], 0});
    const auto [bx, by] = toolRoutePoint(*lotLife, {info.end[0], info.end[1], 0});
    const std::int32_t level = info.level - wrn::content::groundGridLevel(*lotRecord) + 1;
    const std::optional<Piece> piece = smashUnitPieceAt({ax, ay}, {bx, by}, p, level);
    if (!piece) return std::nullopt;
    const auto sceneOf = [this](const WallTool::Corner& c) {
        return lotLife->scenePointAt(static_cast<float>(c.x), static_cast<float>(c.y), c.level, lotScene);
    };
    const std::array<float, 3> from = sceneOf(piece->first);
    const std::array<float, 3> to = sceneOf(piece->second);
    const float dx = to[0] - from[0];
    const float dy = to[1] - from[1];
    const float dz = to[2] - from[2];
    const float length = dx * dx + dy * dy;
    if (!(length > 0)) return std::nullopt;
    wrn::render::TileHighlight lit{.onWall = true, .level = 0, .instance = index};
    lit.image = selectionImage("wall_selection_colors");
    lit.strength = kSmashHighlightStrength;
    // u is 0 at the piece's first foot and 1 at its second. With feet at x 2 and 3 and the same y,
    // the row is {1, 0, 0, -2}, and x 2.5 gives 0.5.
    lit.uRow = {dx / length, dy / length, 0, -(from[0] * dx + from[1] * dy) / length};
    // v is 0 on the line between the two feet and 1 one span above it.
    for (std::size_t i = 0; i < 4; ++i)
        lit.vRow[i] = -dz * lit.uRow[i] / span;
    // Together with the loop this makes v the height above the foot line, divided by span, so the
    // image follows sloping ground. With feet at 0 and 0.5 and a span of 3, halfway along v is 0
    // at height 0.25 and 1 at 3.25.
    lit.vRow[2] += 1 / span;
    lit.vRow[3] -= from[2] / span;
    return lit;
}

// The floored tile under the point lit along its two axes.
std::optional<wrn::render::TileHighlight> Game::floorHighlight(int storey, const std::array<float, 2>& p) {
    // p is swapped into the grid's order here. One patterned quarter out of the tile's four is
    // enough to light the whole tile.
    const FloorSpot spot = floorSpotAt(p[1], p[0], storey);
    bool floored = false;
    for (int quarter = 0; quarter < 4 && !floored; ++quarter)
        floored = !wrn::content::floorPatternAt(*lotRecord, spot.level, spot.x, spot.y, quarter).empty();
    if (!floored) return std::nullopt;
    const int level = storey - wrn::content::groundGridLevel(*lotRecord) + 1;
    // The tile's corners by the grids' (x, y), which route order gives as (y, x).
    const auto sceneAt = [&](int x, int y) {
        return lotLife->scenePointAt(static_cast<float>(y), static_cast<float>(x), level, lotScene);
    };
    const std::array<float, 3> corner = sceneAt(spot.x, spot.y);
    const std::array<float, 3> alongX = sceneAt(spot.x + 1, spot.y);
    const std::array<float, 3> alongY = sceneAt(spot.x, spot.y + 1);
    const std::array<float, 2> u{alongX[0] - corner[0], alongX[1] - corner[1]};
    const std::array<float, 2> v{alongY[0] - corner[0], alongY[1] - corner[1]};
    // Signed, and negative if the scene mirrors the grid's axes. The sign cancels out in the rows
    // below, so only its size is tested, to keep them from dividing by nearly zero.
    const float area = u[0] * v[1] - u[1] * v[0];
    if (std::fabs(area) < kSmashLeastArea) return std::nullopt;
    // The inverse of the tile's two edges maps a scene point to its tile coordinates.
    wrn::render::TileHighlight lit{.onWall = false, .level = storey, .instance = 0};
    lit.image = selectionImage("floor_selection_colors");
    lit.strength = kSmashHighlightStrength;
    // With corner (3, 5) and edges (1, 0) and (0, 1), the rows are {1, 0, 0, -3} and {0, 1, 0,
    // -5}, so scene point (3.25, 5.5) maps to (0.25, 0.5).
    lit.uRow = {v[1] / area, -v[0] / area, 0, -(corner[0] * v[1] - corner[1] * v[0]) / area};
    lit.vRow = {-u[1] / area, u[0] / area, 0, -(-corner[0] * u[1] + corner[1] * u[0]) / area};
    return lit;
}

// Returns the image's index in lotScene.images, or -1 when it can't be had. Either result is
// cached by name, so a failure isn't tried again.
int Game::selectionImage(const std::string& name) {
    if (const auto known = selectionImages.find(name); known != selectionImages.end()) return known->second;
    wrn::scene::Assets& shown = lotLife ? lotLife->assets : *assets.get();
    wrn::scene::SceneBuilder builder{.assets = shown};
    const int material = builder.textureMaterial(name, 1, false);
    int index = -1;
    if (material >= 0) {
        const int texture = builder.scene.materials[static_cast<std::size_t>(material)].texture;
        if (texture >= 0 && static_cast<std::size_t>(texture) < builder.scene.images.size()) {
            // The texture number counts in the builder's own scene, so the image gets a new index
            // here. Appending it leaves the indexes of earlier images as they were.
            lotScene.images.push_back(std::move(builder.scene.images[static_cast<std::size_t>(texture)]));
            renderer.addMaterials(lotScene);
            index = static_cast<int>(lotScene.images.size() - 1);
        }
    }
    selectionImages.emplace(name, index);
    return index;
}

} // namespace app

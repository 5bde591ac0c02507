/*
 * Plans a platform drag: planPlatform works out the area under it, looks for a reason to refuse
 * it, prices it and shows the result as a box, lit tiles and a tip. Planner carries the state of
 * one such run and writes the outcome to the tool. Its checks share a single refusal slot that the
 * first reason fills, so their order decides which tip appears. Pricing settles whether the plan
 * is buildable, and the box and tiles read that, so it comes after the checks and before the
 * drawing.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/floor_support.h"
#include "app/tools/platform_area.h"
#include "app/tools/platform_steps.h"
#include "app/tools/platform_tool.h"
#include "app/tools/terrain_tools.h"
#include "app/tools/wall_tool_plans.h"
#include "content/build/floors.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace app {
namespace {

using wrn::content::TerrainCorner;
using wrn::content::TerrainEdit;
using wrn::content::WallSegment;
using QuarterMap = std::map<std::pair<int, int>, std::uint8_t>; // by tile, x then y

constexpr float kFirstStoreyRise = 0.75f; // a deck or foundation on the ground stands this high
constexpr float kStoreyRise = 3.0f;       // above it, a storey's height
constexpr float kBoxLift = 0.02f;
// A stage leaves t.height at the ground, so showBox adds this rise for it; the other kinds carry
// their rise in t.height already.
constexpr float kStageBoxRise = 0.75f;
constexpr std::uint32_t kCornerChecks = TerrainEdit::kMoveFlags;
constexpr std::int32_t kFoundationUpstairs = 26;
constexpr std::int32_t kOutsideGrid = 2;
constexpr std::int32_t kGroundCornerRefused = 130;
constexpr std::int32_t kUpperCornerRefused = 47;
constexpr std::int32_t kNotOnStage = 12;
constexpr std::int32_t kHalfWallOnStage = 152;
constexpr std::int32_t kStageOnPlatform = 153;
constexpr std::int32_t kStageOverPool = 28;
constexpr std::int32_t kStageOnSlope = 18;
constexpr std::int32_t kOutlineRefused = 131;
constexpr std::int32_t kStageOutlineRefused = 33;
constexpr std::int32_t kStageBesidePlatform = 156;
constexpr std::int32_t kNotOnThatStage = 150;
constexpr std::int32_t kFenceOnThatStage = 151;
constexpr std::int32_t kBesideStage = 155;
constexpr std::int32_t kIgnoredWallReason = 65;
constexpr std::size_t kTypeWord = 9;
constexpr std::uint16_t kStageBlockerType = 8;
// Object positions keep 16 fraction bits, so this value is tile -1.
constexpr std::int32_t kOffTiles = -65536;
constexpr int kNoQuarterBit = 8;

// The tile edge and the diagonal on each quarter's side, as in the quarter numbering of the platform grid.
std::array<WallSegment, 2> quarterSegments(int x, int y, int quarter, int level) {
    // Quarter 0 lies at the tile's low x side, 1 at high y, 2 at high x and 3 at low y. The tile
    // edge comes first, and checkStageNeighbours relies on that. For tile (4, 7), quarter 1 gives
    // the edge from (5, 8) to (4, 8) and the diagonal from (4, 8) to (5, 7).
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    switch (quarter) {
    case 0:
        return {{{fx, fy + 1, fx, fy, level}, {fx, fy, fx + 1, fy + 1, level}}};
    case 1:
        return {{{fx + 1, fy + 1, fx, fy + 1, level}, {fx, fy + 1, fx + 1, fy, level}}};
    case 2:
        return {{{fx + 1, fy, fx + 1, fy + 1, level}, {fx + 1, fy + 1, fx, fy, level}}};
    default:
        return {{{fx, fy, fx + 1, fy, level}, {fx + 1, fy, fx, fy + 1, level}}};
    }
}

// Compares exactly, so the smallest difference between two corners counts as a slope.
bool sameHeights(const std::array<float, 4>& h) { return h[0] == h[1] && h[1] == h[2] && h[2] == h[3]; }

} // namespace

// One plan of the drag: the lot, its platform grid, the chosen entry and the first refusal.
struct PlatformSteps::Planner {
    // planPlatform fills these members by position, so their order must match its initialiser.
    // Some of the references reach its locals, so a Planner may not outlive that call.
    Game& game;
    PlatformTool& t;
    const LotUi::PlatformChoice& choice;
    wrn::content::Lot& lot;
    // When null, idAt reads every quarter as empty and planPlatform refuses the drag as outside
    // the grid.
    const wrn::array3d::Array3D* grid;
    const PlatformList& platforms;
    TerrainEdit& edit;
    std::array<int, 4> box; // the lot's grid bounds: low x, low y, high x, high y
    int ground = 0;
    int g = 0; // the platform's grid index
    int start = 0;
    bool stage = false;
    // The two ends of the drag. shape sets them even when it refuses, since the grid test and the
    // size text read them afterwards.
    PlatformArea::Corner a{};
    PlatformArea::Corner b{};
    QuarterMap tiles;

    // Areas and the platform grid count from the lot's low corner, terrain corners from the lot's
    // own bounds. With a low x of 10, grid corner 3 is terrain corner 13.
    TerrainCorner corner(int x, int y, int level) const { return {x + box[0], y + box[1], level}; }
    void refuse(float x, float y, std::int32_t code) {
        // Later refusals are dropped, so a check may run on after refusing and the tip still gives
        // the first reason.
        if (!t.refusal) t.refusal = PlatformRefusal{x, y, start, code};
    }
    void refuse(const PlatformArea::Corner& at, std::int32_t code) {
        refuse(static_cast<float>(at[0]), static_cast<float>(at[1]), code);
    }
    void refuseAtCentre(int x, int y, std::int32_t code) {
        refuse(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, code);
    }
    // Each check asks this first, so after one has refused the rest do nothing, and a demolition
    // runs none of them.
    bool checking() const { return t.area && !t.refusal && !t.demolish; }
    std::int32_t idAt(int index, int x, int y, int quarter) const {
        return grid ? platformAt(*grid, index, x, y, quarter) : kNoPlatform;
    }

    // Live objects placed on the lot standing on a tile at the start storey.
    template <class Each> void objectsOn(int x, int y, Each&& each) const {
        // Objects hold the lot's x in their y and count levels from 1, where start counts from 0.
        // The tile is the part above 16 bits: a y of 5.5 tiles, 360448, shifts down to lot x 5.
        for (const auto& [id, object] : game.lotLife->simulation->world().objects) {
            if (object->removed || (object->x == kOffTiles && object->y == kOffTiles)) continue;
            if (object->level == start + 1 && (object->y >> 16) == x && (object->x >> 16) == y) each(*object);
        }
    }
    bool fenceNotHalfWall(const WallSegment& segment) const {
        // An edge without a style, or with a style that is no fence, gives false.
        const std::optional<std::uint32_t> style = game.wallManager->styleOn(segment);
        const wrn::scene::Assets::Fence* fence = style ? game.lotLife->assets.fence(*style) : nullptr;
        return fence && !fence->isHalfWall;
    }

    void shape(const PlatformToolCorner& s, const PlatformToolCorner& h, bool diamond);
    void checkCorners();
    void gatherTiles();
    void checkStageTiles();
    void checkOutline();
    void checkStageNeighbours();
    void checkOverStage();
    void price();
    void showBox(float base) const;
    void showTiles() const;
    void showTip();
};

void PlatformSteps::Planner::shape(const PlatformToolCorner& s, const PlatformToolCorner& h, bool diamond) {
    // A square needs width on both axes. A drag along one line is refused silently and leaves
    // t.area unset, which leaves nothing to check, light or price.
    if (!diamond) {
        a = {std::min(s.x, h.x), std::min(s.y, h.y)};
        b = {std::max(s.x, h.x), std::max(s.y, h.y)};
        if (b[0] <= a[0] || b[1] <= a[1])
            refuse(a, kSilentRefusal);
        else
            t.area = PlatformArea::square(a[0], a[1], b[0], b[1]);
        return;
    }
    // The end that is lower along the longer drag axis becomes a, with ties going to x, so
    // dragging either way gives the same area.
    const bool alongY = std::abs(h.x - s.x) < std::abs(h.y - s.y);
    const bool hoverFirst = alongY ? h.y <= s.y : h.x <= s.x;
    a = hoverFirst ? PlatformArea::Corner{h.x, h.y} : PlatformArea::Corner{s.x, s.y};
    b = hoverFirst ? PlatformArea::Corner{s.x, s.y} : PlatformArea::Corner{h.x, h.y};
    const int sa = a[0] + a[1];
    const int sb = b[0] + b[1];
    // The sides run along tile diagonals, so the ends' coordinate sums must differ by an even
    // number for the other two corners to meet the grid. From (2, 3) to (6, 3) the sums are 5 and
    // 9, which works; to (5, 3) they are 5 and 8, which is refused. Equal sums, or equal
    // differences of x and y, put both ends on one diagonal and leave no width.
    if (a == b || (sb - sa) % 2 != 0 || sa == sb || a[0] - a[1] == b[0] - b[1])
        refuse(a, kSilentRefusal);
    else
        t.area = PlatformArea::diamond(a, b);
}

void PlatformSteps::Planner::checkCorners() {
    if (!checking()) return;
    // A stage is tested on the storey it stands on; the other kinds are tested one storey up,
    // where their top lies.
    const int level = stage ? start : start + 1;
    for (const auto& [x, y] : t.area->checkedCorners()) {
        const TerrainCorner at = corner(x, y, level);
        // A corner already at the planned height needs no move and so isn't checked.
        if (edit.height(at) != t.height && !edit.check(at, t.height, kCornerChecks))
            refuse({x, y}, start == 0 ? kGroundCornerRefused : kUpperCornerRefused);
    }
}

void PlatformSteps::Planner::gatherTiles() {
    // Runs for demolitions and refused plans too, because showTiles lights from this map. A tile
    // wholly inside ends with mask 15, one with just quarters 0 and 1 with 3.
    if (!t.area) return;
    for (const auto& [x, y, q] : t.area->quarters())
        tiles[{x, y}] |= static_cast<std::uint8_t>(1u << q);
}

void PlatformSteps::Planner::checkStageTiles() {
    if (!stage || !checking()) return;
    for (const auto& [tile, mask] : tiles) {
        const int x = tile.first; // a lambda takes no structured binding
        const int y = tile.second;
        // An object on the tile counts whichever quarters the area takes. The size test keeps a
        // short definition from being read past its end.
        objectsOn(x, y, [&](const wrn::sim::SimObject& object) {
            const std::vector<std::uint16_t>& def = object.definition.words;
            if (!mayStandOnStage(object) || (def.size() > kTypeWord && def[kTypeWord] == kStageBlockerType))
                refuseAtCentre(x, y, kNotOnStage);
        });
        for (int q = 0; q < 4; ++q) {
            if ((mask & (1 << q)) == 0) continue;
            for (const WallSegment& segment : quarterSegments(x, y, q, start))
                if (game.wallManager->halfWallOn(segment, false) || fenceNotHalfWall(segment))
                    refuseAtCentre(x, y, kHalfWallOnStage);
        }
        // The remaining tests concern the ground, so a stage on another storey is done here.
        if (start != 0) continue;
        std::optional<std::int32_t> whole;
        bool mixed = false;
        for (int q = 0; q < 4; ++q) {
            if ((mask & (1 << q)) == 0) continue;
            const std::int32_t id = idAt(ground, x, y, q);
            // Two different ids on the chosen quarters make the tile mixed. A foundation or deck
            // among them is then left to checkStageNeighbours, which has its own code for it.
            if (!whole && id != kNoPlatform)
                whole = id;
            else if (whole && id != *whole)
                mixed = true;
        }
        if (whole && !mixed &&
            (listedKind(platforms, *whole, kFoundationKind) || listedKind(platforms, *whole, kDeckKind)))
            refuseAtCentre(x, y, kStageOnPlatform);
        // Pools are looked up at the grid index below the ground.
        for (int q = 0; q < 4; ++q)
            if ((mask & (1 << q)) != 0 && listedKind(platforms, idAt(ground - 1, x, y, q), kPoolKind))
                refuseAtCentre(x, y, kStageOverPool);
        const std::array<float, 4> heights{edit.height(corner(x, y, 0)), edit.height(corner(x + 1, y, 0)),
                                           edit.height(corner(x, y + 1, 0)), edit.height(corner(x + 1, y + 1, 0))};
        if (!sameHeights(heights)) refuseAtCentre(x, y, kStageOnSlope);
    }
}

void PlatformSteps::Planner::checkOutline() {
    if (!checking()) return;
    const wrn::content::BuildScripts& scripts = game.lotLife->assets.buildScripts;
    const wrn::content::BuildScripts::Platform* entry = listedPlatform(platforms, choice.entry.platformId);
    const wrn::content::WallRules rules = Game::wallRules(game.lotLife->assets, scripts, entry ? entry->wallStyle : 0);
    const wrn::sim::FloorSupport support = floorSupport(lot, game.lotLife->assets, nullptr, {});
    const std::array<int, 4> offset = box;
    const wrn::content::Lot& played = lot;
    // Tells the edit which quarters are held up: those at or below the ground's index, and above
    // it those with a region below.
    edit.setHeldUp([&support, &played, offset](const wrn::content::TileQuarter& quarter) {
        const int index = wrn::content::gridIndex(played, quarter.level);
        if (index <= support.groundLevel) return true;
        // Just the lowest quarter of a set is asked about: a set of 6, bits 2 and 4, gives 2. An
        // empty set has no lowest bit and takes a fixed one.
        const int bit = quarter.quarters == 0 ? kNoQuarterBit : 1 << std::countr_zero(quarter.quarters);
        return support.regionBelow(index, quarter.x - offset[0], quarter.y - offset[1], bit);
    });
    const auto platformBeside = [&](const Side& side) {
        for (int q = 0; q < 4; ++q)
            if ((side.quarters & (1 << q)) != 0 && idAt(g, side.x, side.y, q) != kNoPlatform) return true;
        return false;
    };
    for (const WallSegment& edge : t.area->outline(start)) {
        const std::array<Side, 2> sides = sidesOf(edge);
        // An edge is tested as a wall only if a platform already stands on one of its sides at
        // this index.
        if (!platformBeside(sides[0]) && !platformBeside(sides[1])) continue;
        TerrainEdit::Refusals reasons;
        // The first reason decides: when it is kIgnoredWallReason the edge passes, even if others
        // follow.
        if (edit.checkWall(edge, rules, reasons) || reasons.empty() || reasons.front().reason == kIgnoredWallReason)
            continue;
        refuse(std::trunc(edge.x1), std::trunc(edge.y1), stage ? kStageOutlineRefused : kOutlineRefused);
    }
    // The function refers to the local support and the edit outlives this method, so it has to be
    // dropped here.
    edit.setHeldUp({});
}

void PlatformSteps::Planner::checkStageNeighbours() {
    if (!stage || !checking()) return;
    for (const auto& [tile, mask] : tiles) {
        const int x = tile.first; // a lambda takes no structured binding
        const int y = tile.second;
        std::optional<std::int32_t> stageId;
        bool oneStage = true;
        for (int q = 0; q < 4; ++q) {
            const std::int32_t id = idAt(g, x, y, q);
            // Comes before the mask test, so quarters outside the area count too: an area taking
            // quarters 0 and 1 is refused when quarter 2 of the tile holds a deck.
            if (listedKind(platforms, id, kFoundationKind) || listedKind(platforms, id, kDeckKind))
                refuseAtCentre(x, y, kStageBesidePlatform);
            if ((mask & (1 << q)) == 0) continue;
            // The tile counts as one stage when its chosen quarters all hold the same stage id.
            // With stages 7 and 8, the ids 7, 7 pass, while 7, 8 or a stage beside an empty
            // quarter don't. The tests after the loop are for such tiles alone.
            if (!listedKind(platforms, id, kStageKind) || (stageId && *stageId != id)) oneStage = false;
            stageId = id;
        }
        if (!oneStage) continue;
        objectsOn(x, y, [&](const wrn::sim::SimObject& object) {
            if (!mayStandOnStage(object)) refuseAtCentre(x, y, kNotOnThatStage);
        });
        for (int q = 0; q < 4; ++q) {
            if ((mask & (1 << q)) == 0) continue;
            const WallSegment edge = quarterSegments(x, y, q, start)[0];
            if (game.wallManager->halfWallOn(edge, true) || game.wallManager->halfWallOn(edge, false) ||
                fenceNotHalfWall(edge))
                refuseAtCentre(x, y, kFenceOnThatStage);
        }
    }
}

void PlatformSteps::Planner::checkOverStage() {
    if (stage || !checking()) return;
    // A stage is looked for at the platform's own index and the one above, so another kind can be
    // planned neither where a stage stands nor directly below one.
    for (const auto& [x, y, q] : t.area->quarters())
        if (listedKind(platforms, idAt(g, x, y, q), kStageKind) ||
            listedKind(platforms, idAt(g + 1, x, y, q), kStageKind))
            refuseAtCentre(x, y, kBesideStage);
}

// What the quarters that change cost: the new platform's price less what the old one brings back.
void PlatformSteps::Planner::price() {
    // A demolition puts nothing in the old platform's place, so its sum is the refund as a
    // negative cost.
    const std::int32_t newId = t.demolish ? kNoPlatform : choice.entry.platformId;
    const auto priceOf = [&](std::int32_t id) { return id == kNoPlatform ? 0 : game.lotUi->platformPrice(id); };
    double sum = 0;
    if (t.area)
        for (const auto& [x, y, q] : t.area->quarters()) {
            const std::int32_t current = idAt(g, x, y, q);
            // Replacing a platform of price 8 with one of 10 brings back floor(6.4) = 6, so each
            // quarter adds (10 - 6) * 0.25 = 1 and the whole tile 4.
            if (current != newId) sum += (priceOf(newId) - std::floor(priceOf(current) * 0.8)) * 0.25;
        }
    // Rounds down once, over the whole area: 2.5 becomes 2 and -1.5 becomes -2.
    t.cost = game.buildFree() ? 0 : static_cast<std::int32_t>(std::floor(sum));
    t.buildable = !t.refusal;
}

void PlatformSteps::Planner::showBox(float base) const {
    // The box is drawn with the lot's x on its first axis (its `y`) and the lot's y on its second (its `x`), as the
    // lit tiles are; the area's base is in route order, the lot's y first.
    LotLife::ToolBox shown;
    if (t.area) {
        const std::array<float, 6> span = t.area->base();
        shown.y = span[1];
        shown.x = span[0];
        shown.sizeY = span[5];
        shown.skewB = span[4];
        shown.skewA = span[3];
        shown.sizeX = span[2];
    } else {
        // Without an area the box still follows the pointer, as a plain rectangle that may have no
        // width.
        const PlatformToolCorner& s = t.dragStart;
        const PlatformToolCorner& h = *t.hover;
        shown.y = static_cast<float>(std::min(s.x, h.x));
        shown.x = static_cast<float>(std::min(s.y, h.y));
        shown.sizeY = static_cast<float>(std::abs(h.x - s.x));
        shown.sizeX = static_cast<float>(std::abs(h.y - s.y));
    }
    shown.bottom = base;
    // Over a base of 0, a deck on the ground gives 0.75 + 0.02 = 0.77 and a stage 0 + 0.02 + 0.75,
    // the same top.
    shown.top = t.height + kBoxLift + (stage ? kStageBoxRise : 0);
    shown.levels = start + 1;
    shown.placeable = t.buildable;
    game.lotLife->toolBox = shown;
}

void PlatformSteps::Planner::showTiles() const {
    LotLife& life = *game.lotLife;
    // Demolishing anything but a stage lights the floor on its top, one storey up.
    const int storey = start + (t.demolish && !stage ? 1 : 0);
    // Without world bounds just storey 0 passes the range test. Out of range, the empty list still
    // replaces the tiles of the last plan.
    const int low = lot.worldBounds ? lot.worldBounds->minLevel : 0;
    const int high = lot.worldBounds ? lot.worldBounds->maxLevel : 0;
    std::vector<LotLife::ToolTile> shown;
    if (low <= storey && storey <= high) {
        const int floorIndex = ground + storey;
        // Each pair is copied, so trimming the mask leaves the map as it was gathered.
        for (auto [tile, mask] : tiles) {
            const auto [x, y] = tile;
            bool bare = storey == 0;
            for (int q = 0; q < 4 && bare; ++q)
                bare = wrn::content::floorPatternAt(lot, ground, x, y, q).empty();
            if (t.demolish) {
                // Quarters without a floor drop out: 15 without quarter 2 becomes 11. A square
                // area doesn't light such a part tile, while a diamond, which cuts tiles at its
                // border, does.
                for (int q = 0; q < 4; ++q)
                    if (wrn::content::floorPatternAt(lot, floorIndex, x, y, q).empty())
                        mask = static_cast<std::uint8_t>(mask & ~(1u << q));
                if (mask == 0 || (mask != kWholeTile && !t.area->isDiamond())) continue;
            }
            LotLife::ToolTile lit;
            lit.x = static_cast<float>(y); // route order
            lit.y = static_cast<float>(x);
            lit.h00 = edit.height(corner(x, y, storey));
            lit.h10 = edit.height(corner(x, y + 1, storey));
            lit.h01 = edit.height(corner(x + 1, y, storey));
            lit.h11 = edit.height(corner(x + 1, y + 1, storey));
            lit.onTerrain = bare ? 1 : 0;
            lit.quarters = mask;
            shown.push_back(lit);
        }
    }
    life.toolTiles = std::move(shown);
    life.toolTileLevel = storey + 1;
    life.toolTilesColoured = t.buildable;
    life.toolTilesChanged = true;
}

void PlatformSteps::Planner::showTip() {
    if (t.refusal && t.refusal->code != kSilentRefusal) {
        const std::string text = TerrainToolSteps::refusalText(game, t.refusal->code);
        if (!text.empty()) {
            game.showWorldTip(
                text, game.lotLife->scenePointAt(t.refusal->y, t.refusal->x, t.refusal->level + 1, game.lotScene));
            t.tipShown = true;
        }
        return;
    }
    // Hides only a tip this tool put up, so one shown from elsewhere stays.
    if (std::exchange(t.tipShown, false)) game.hideWorldTip();
}

void Game::planPlatform() {
    PlatformTool* tool = platformTool.get();
    if (!tool || !tool->dragging || !tool->hover || !lotUi || !lotLife || !lotLife->simulation || !lotRecord) return;
    const std::optional<LotUi::PlatformChoice> choice = lotUi->platformChoice();
    if (!choice) return;
    PlatformTool& t = *tool;
    t.planned = t.hover;
    // refuse keeps a reason it finds, so one left from the last plan would block this one.
    t.area.reset();
    t.refusal.reset();
    wrn::content::TerrainChanges scratch; // planning changes nothing
    TerrainEdit edit = levelEdit(scratch);
    const int ground = wrn::content::groundGridLevel(*lotRecord);
    PlatformSteps::Planner p{*this,
                             t,
                             *choice,
                             *lotRecord,
                             platformGrid(*lotRecord),
                             lotLife->assets.buildScripts.platforms,
                             edit,
                             TerrainToolSteps::gridBox(*lotRecord),
                             ground,
                             ground + t.dragStart.level,
                             t.dragStart.level,
                             choice->entry.kind == kStageKind,
                             {},
                             {},
                             {}};

    const float base = edit.height(p.corner(t.dragStart.x, t.dragStart.y, p.start));
    // Set before checkCorners and showBox, which read it. A stage stays at the height of the
    // corner where the drag began.
    t.height = p.stage ? base : base + (p.start == 0 ? kFirstStoreyRise : kStoreyRise);
    p.shape(t.dragStart, *t.hover, choice->entry.variant == 1);
    // Needs p.a from shape. An empty drag has been refused silently by then, so it shows no tip.
    if (choice->entry.kind == kFoundationKind && p.start > 0) p.refuse(p.a, kFoundationUpstairs);
    const auto inGrid = [&](const PlatformArea::Corner& c) {
        // Corners run one past the tiles, so the sizes themselves are allowed: a grid 64 tiles
        // wide has corners 0 to 64.
        return p.grid && 0 <= c[0] && c[0] <= static_cast<int>(p.grid->sizeX) && 0 <= c[1] &&
               c[1] <= static_cast<int>(p.grid->sizeY);
    };
    if (!inGrid(p.a))
        p.refuse(p.a, kOutsideGrid);
    else if (!inGrid(p.b))
        p.refuse(p.b, kOutsideGrid);
    p.checkCorners();
    p.gatherTiles();
    p.checkStageTiles();
    p.checkOutline();
    p.checkStageNeighbours();
    p.checkOverStage();
    p.price();
    p.showBox(base);
    p.showTiles();
    WallTool::Plan to;
    // Both ends are handed over with the lot's y first, like the box and the tiles.
    to.end = {p.b[1], p.b[0], 1};
    to.diagonal = choice->entry.variant == 1;
    t.sizeText = WallTool::sizeText({p.a[1], p.a[0], 1}, to);
    p.showTip();
}

} // namespace app

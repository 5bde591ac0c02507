/*
 * Turns a press, drag and release of the mouse into a levelled patch of terrain. An active update
 * casts the mouse ray onto a floor, and levelTool carries hover, anchor, target height and price
 * from one step to the next. During a drag the target height is read first, because the tile
 * colours and the price are both worked out against it. The release prices the rectangle again,
 * then either shows a refusal or writes the corners, records the change and charges for it.
 * Corners are held in route order, lot y before lot x, and swapped when the terrain is addressed.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/terrain_tools.h"
#include "app/tools/tool_point.h"
#include "content/build/floors.h"
#include "content/lot/storey_levels.h"
#include "scene/effects/effect_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The level tool: a press anchors a corner of the tile under the mouse, a drag lights the rectangle from it with
// the tiles whose corners may not move, and a release brings every corner that may move to the anchor's height.
namespace app {
namespace {

constexpr int kShortFundsCode = 22;
constexpr const char* kAnchorMarker = "AnchorPost";
constexpr const char* kActiveMarker = "levelToolActive";

using Corner = Game::PlatformCorner;

struct Span {
    int low = 0;
    int high = 0;
};

Span spanOf(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

wrn::scene::EmitterPlace placeAt(const std::array<float, 3>& point) {
    wrn::scene::EmitterPlace place;
    place.position = point;
    return place;
}

// The scene point of a corner on its storey's floor.
std::array<float, 3> scenePointOf(const LotLife& life, const Corner& corner, const wrn::scene::Scene& scene) {
    return life.scenePointAt(static_cast<float>(corner.first), static_cast<float>(corner.second), corner.level + 1,
                             scene);
}

void stopMarker(std::shared_ptr<wrn::scene::PlayingEffect>& marker) {
    if (marker) marker->stop(true);
    marker.reset();
}

} // namespace

// Gives nothing without a lot or when the ray meets no floor; the caller then leaves hover and
// drag as they were. The level returned is one above the level kept in corners, hence the
// subtraction in hoverLevel.
std::optional<TerrainToolSteps::Found> TerrainToolSteps::pointUnder(Game& game, std::span<const std::uint8_t> pickMask,
                                                                    const std::array<float, 3>& ray) {
    if (!game.lotLife || !game.lotRecord) return std::nullopt;
    game.lotMouseState.picker.prepare(game.lotScene);
    const int ground = wrn::content::groundGridLevel(*game.lotRecord);
    const std::optional<BuyHand::FloorPoint> floor =
        BuyHand::floorPoint(game.lotScene, pickMask, game.lotMouseState.picker, game.orbit.camera().eye, ray, ground,
                            game.lotRecord.get(), false);
    if (!floor) return std::nullopt;
    const auto [first, second] = toolRoutePoint(*game.lotLife, floor->position);
    return Found{{first, second}, floor->level};
}

std::string TerrainToolSteps::refusalText(Game& game, int code) {
    if (!game.handSeams.refusalText) return {};
    const HandSeams::TextLookup lookup = [&game](unsigned table, unsigned line) {
        return game.ui.text(0x7FA7DC7C, table << 16 | line, 1);
    };
    return game.handSeams.refusalText(lookup, code, 0, 0);
}

// The order is min x, min y, max x, max y. A lot without bounds gives zeros, so levelCorner shifts
// nothing and levelButton accepts a press on tile 0, 0 alone.
std::array<int, 4> TerrainToolSteps::gridBox(const wrn::content::Lot& lot) {
    if (!lot.worldBounds) return {0, 0, 0, 0};
    const wrn::content::WorldBounds& box = *lot.worldBounds;
    return {box.minX, box.minY, box.maxX, box.maxY};
}

// The old hover and target are copied before they are overwritten, so that the tile list, price
// and size text are rebuilt only when one of the two has changed.
void TerrainToolSteps::hoverLevel(Game& game, const Found& found) {
    Game::LevelToolState& t = game.levelTool;
    const std::optional<Corner> previous = t.hover;
    const float previousTarget = t.target;
    t.cursor = found.point;
    // Rounding down keeps points just off the lot apart from its first row: -0.3 becomes tile -1,
    // which levelButton turns away, where a plain cast would give 0.
    t.hover = Corner{static_cast<int>(std::floor(found.point[0])), static_cast<int>(std::floor(found.point[1])),
                     found.level - 1};
    if (!t.anchor) {
        if (t.hover != previous) game.lightLevelTiles(*t.hover, *t.hover, false);
        return;
    }
    // Over another storey the markers, colours and label stay as they were. The hover keeps the
    // other level, so a release there costs 0 and applyLevel returns at once.
    if (t.hover->level != t.anchor->level) return;
    // Sets target and cursorCorner, so it has to come before the comparison, the colours and the
    // price.
    game.placeLevelAnchor(*t.cursor);
    t.hover = t.cursorCorner;
    const wrn::ui::Point mouse = game.lotMouseState.uiPoint;
    if (t.hover != previous || t.target != previousTarget) {
        game.lightLevelTiles(*t.anchor, *t.hover, true);
        t.cost = game.levelCost(*t.anchor, *t.hover);
        const Span first = spanOf(t.anchor->first, t.hover->first);
        const Span second = spanOf(t.anchor->second, t.hover->second);
        WallTool::Plan to;
        // The span ends on a tile but the size is measured between corners: tiles 3 to 5 run from
        // corner 3 to corner 6.
        to.end = {first.high + 1, second.high + 1, 1};
        t.sizeText = WallTool::sizeText({first.low, second.low, 1}, to);
    }
    // The label follows the mouse every frame.
    game.costLabels.show(game.screen, t.cost, !game.lotLife->canPay(t.cost), t.sizeText, mouse.x, mouse.y);
}

// Leaving the tool, the mode or the lot ends a drag here. stopLevelTool empties hover and marker,
// so later inactive updates find nothing to clear. Without a ray, or with the free camera, the
// drag is held unchanged.
void Game::updateLevelTool(std::span<const std::uint8_t> pickMask, const std::optional<std::array<float, 3>>& ray) {
    LevelToolState& t = levelTool;
    const bool active =
        lotPlayed && lotLife && lotRecord && lotUi && lotUi->mode == LotUi::build && lotUi->tool == LotUi::levelling;
    if (!active) {
        if (t.hover || t.anchorMarker) stopLevelTool();
        return;
    }
    if (!ray || freeCamera) return;
    if (const std::optional<TerrainToolSteps::Found> found = TerrainToolSteps::pointUnder(*this, pickMask, *ray))
        TerrainToolSteps::hoverLevel(*this, *found);
}

// Swaps the two coordinates and shifts them by the lot's minimum: with minima x 2 and y 1, first 4
// and second 7 become x 9 and y 5.
wrn::content::TerrainCorner Game::levelCorner(int first, int second, int level) const {
    const std::array<int, 4> box = lotRecord ? TerrainToolSteps::gridBox(*lotRecord) : std::array<int, 4>{};
    return {second + box[0], first + box[1], level};
}

// Replaces the whole tile list with the rectangle between a and b, whichever way it was dragged.
// The checks compare with levelTool.target, which belongs to a drag, so plain hovering passes
// false.
void Game::lightLevelTiles(const PlatformCorner& a, const PlatformCorner& b, bool withChecks) {
    if (!lotLife || !lotRecord) return;
    wrn::content::TerrainChanges unused;
    const wrn::content::TerrainEdit edit = levelEdit(unused);
    const int groundGrid = wrn::content::groundGridLevel(*lotRecord);
    const Span first = spanOf(a.first, b.first);
    const Span second = spanOf(a.second, b.second);
    std::vector<LotLife::ToolTile> tiles;
    for (int f = first.low; f <= first.high; ++f)
        for (int s = second.low; s <= second.high; ++s) {
            const auto heightAt = [&](int df, int ds) { return edit.height(levelCorner(f + df, s + ds, a.level)); };
            // Bare terrain means level 0 with all four floor quarters empty; the first covered
            // quarter ends the loop.
            bool floorless = a.level == 0;
            for (int quarter = 0; quarter < 4 && floorless; ++quarter)
                floorless = wrn::content::floorPatternAt(*lotRecord, groundGrid, s, f, quarter).empty();
            bool refused = false;
            for (const auto& [df, ds] : {std::array<int, 2>{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                refused = refused || (withChecks && !edit.check(levelCorner(f + df, s + ds, a.level), levelTool.target,
                                                                TerrainToolSteps::kChecks));
            // A lit tile is laid out in route order, the lot's y first.
            LotLife::ToolTile tile;
            tile.x = static_cast<float>(f);
            tile.y = static_cast<float>(s);
            tile.h00 = heightAt(0, 0);
            tile.h10 = heightAt(1, 0);
            tile.h01 = heightAt(0, 1);
            tile.h11 = heightAt(1, 1);
            tile.onTerrain = floorless ? 1 : 0;
            tile.quarters = 15;
            tile.colour = refused ? 1 : 0;
            tiles.push_back(tile);
        }
    lotLife->toolTiles = std::move(tiles);
    lotLife->toolTileLevel = a.level + 1;
    lotLife->toolTilesColoured = true;
    lotLife->toolTilesChanged = true;
}

// On each axis the anchor goes to the pressed tile's corner on the side away from the pointer.
// With pressed tile 4, a pointer at 2.3 gives anchor corner 5 and cursor corner 2; a pointer at
// 6.3 gives 4 and 7. Since the anchor corner can flip this way, the target height is read afresh
// on each call.
void Game::placeLevelAnchor(const std::array<float, 2>& point) {
    LevelToolState& t = levelTool;
    if (!t.anchor || !lotLife) return;
    const Corner& tile = *t.anchor;
    const auto nearSide = [](float p, int low) { return p <= static_cast<float>(low) + 0.5f; };
    const Corner anchorCorner{nearSide(point[0], tile.first) ? tile.first + 1 : tile.first,
                              nearSide(point[1], tile.second) ? tile.second + 1 : tile.second, tile.level};
    wrn::content::TerrainChanges unused;
    t.target = levelEdit(unused).height(levelCorner(anchorCorner.first, anchorCorner.second, anchorCorner.level));
    const auto cursorSide = [&](float p, int low) {
        const int floored = static_cast<int>(std::floor(p));
        return nearSide(p, low) ? floored : floored + 1;
    };
    t.cursorCorner = Corner{cursorSide(point[0], tile.first), cursorSide(point[1], tile.second), tile.level};
    if (t.anchorMarker) t.anchorMarker->placeIn(placeAt(scenePointOf(*lotLife, anchorCorner, lotScene)), {});
    if (t.activeMarker) t.activeMarker->placeIn(placeAt(scenePointOf(*lotLife, *t.cursorCorner, lotScene)), {});
}

// A corner costs the price times its distance from the target in steps, rounded to a whole number:
// at price 10, corners 3 and 1.2 steps away add 30 and 10. Corners that fail the check add
// nothing. Free building and differing levels give 0.
int Game::levelCost(const PlatformCorner& a, const PlatformCorner& b) {
    if (a.level != b.level || buildFree() || !lotUi || !lotRecord) return 0;
    wrn::content::TerrainChanges unused;
    const wrn::content::TerrainEdit edit = levelEdit(unused);
    const int price = lotUi->levelPrice();
    const float target = levelTool.target;
    const Span first = spanOf(a.first, b.first);
    const Span second = spanOf(a.second, b.second);
    int cost = 0;
    // Corners run one past the last tile: 3 by 1 tiles have 4 by 2 corners, and a corner shared by
    // two tiles is charged once.
    for (int f = first.low; f <= first.high + 1; ++f)
        for (int s = second.low; s <= second.high + 1; ++s) {
            const wrn::content::TerrainCorner corner = levelCorner(f, s, a.level);
            if (!edit.check(corner, target, TerrainToolSteps::kChecks)) continue;
            cost +=
                price * static_cast<int>(std::rint(std::fabs(target - edit.height(corner)) / TerrainToolSteps::kStep));
        }
    return cost;
}

// Walks the same corners with the same check and target as levelCost, which priced them; the two
// loops have to change together.
void Game::applyLevel(const PlatformCorner& a, const PlatformCorner& b, int cost) {
    if (a.level != b.level || !lotLife || !lotRecord) return;
    wrn::content::TerrainChanges changes;
    {
        wrn::content::TerrainEdit edit = levelEdit(changes);
        const float target = levelTool.target;
        const Span first = spanOf(a.first, b.first);
        const Span second = spanOf(a.second, b.second);
        for (int f = first.low; f <= first.high + 1; ++f)
            for (int s = second.low; s <= second.high + 1; ++s) {
                const wrn::content::TerrainCorner corner = levelCorner(f, s, a.level);
                if (edit.check(corner, target, TerrainToolSteps::kChecks)) edit.putCorner(corner, target, true);
            }
    }
    // Without a recorded height or water change there is no history entry and no charge.
    if (changes.heights().empty() && changes.water().empty()) return;
    // The entry must be stored first, because recordTerrain is given the index of the last one.
    terrainHistory.push_back(std::move(changes));
    if (buyHand) buyHand->recordTerrain(static_cast<std::uint32_t>(terrainHistory.size() - 1), cost);
    lotLife->handPay(cost);
    if (cost != 0) showHandMoney(cost);
    terrainLevelled();
}

// A press needs a hover left by updateLevelTool, and a release needs the anchor left by a press.
// The release ends the drag whether or not the money was there.
void Game::levelButton(bool down) {
    LevelToolState& t = levelTool;
    if (!lotPlayed || !lotLife || !lotRecord) return;
    if (down) {
        if (!t.hover || !t.cursor) return;
        const std::array<int, 4> box = TerrainToolSteps::gridBox(*lotRecord);
        const Corner& tile = *t.hover;
        if (tile.first < 0 || tile.first + box[1] > box[3] || tile.second < 0 || tile.second + box[0] > box[2]) return;
        t.anchor = tile;
        t.cursorCorner = tile;
        if (toolEffects) {
            t.anchorMarker = toolEffects->create(kAnchorMarker);
            t.activeMarker = toolEffects->create(kActiveMarker);
            for (const auto* marker : {&t.anchorMarker, &t.activeMarker})
                if (*marker) (*marker)->start(false);
        }
        // Runs after the markers are created, since it gives them their places, and reads the
        // first target height.
        placeLevelAnchor(*t.cursor);
        lightLevelTiles(tile, tile, false);
        t.cost = 0;
        playUiSound("ui_build_terrain_level_mdown");
        return;
    }
    if (!t.anchor) return;
    const Corner anchor = *t.anchor;
    const Corner end = t.hover.value_or(anchor);
    const int cost = levelCost(anchor, end);
    if (cost > 0 && !lotLife->canPay(cost)) {
        if (const std::string text = TerrainToolSteps::refusalText(*this, kShortFundsCode); !text.empty())
            showWorldTip(text, scenePointOf(*lotLife, end, lotScene));
    } else {
        applyLevel(anchor, end, cost);
        playUiSound("ui_build_terrain_level_mup");
    }
    stopLevelTool();
}

// The cursor stays set, but without a hover a press is ignored until the next update finds the
// mouse. That update also lights its tile again, as the old hover is gone.
void Game::stopLevelTool() {
    LevelToolState& t = levelTool;
    stopMarker(t.anchorMarker);
    stopMarker(t.activeMarker);
    t.hover.reset();
    t.anchor.reset();
    t.cursorCorner.reset();
    costLabels.hide(screen);
    if (!lotLife) return;
    lotLife->toolTiles.clear();
    lotLife->toolTileLevel = 1;
    lotLife->toolTilesChanged = true;
}

} // namespace app

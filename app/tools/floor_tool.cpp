/*
 * Runs the floor tool: each update turns the mouse ray into a spot on the lot, plans the stroke
 * from the drag's start to that spot and writes the plan into the lot itself as a preview. The
 * quarters it overwrote are kept in floorTool.replaced, and they must go back into the lot before
 * the next plan is computed or the tool stops. A button release turns the preview into a kept
 * change: it is appended to laidFloors, paid for and recorded by its index, through which
 * toggleFloors swaps it later. Points found under the ray travel as (y, x) pairs, while a
 * FloorSpot is made with x first.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/floor_point.h"
#include "app/tools/floor_rules.h"
#include "app/tools/floor_support.h"
#include "app/tools/tool_point.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "scene/lot/heights.h"
#include "scene/lot/lot_walls.h"
#include "sim/core/sim_globals.h"
#include "sim/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {
namespace {

using wrn::content::FloorQuarter;

constexpr std::uint32_t kFloorRefusalTextGroup = 0x7FA7DC7C;
constexpr int kFillRefusalCode = 88;
constexpr std::uint32_t kCornerHeightGrid = 1;
constexpr int kStoreyPointRounds = 4;
constexpr float kParallelRay = 1e-6f;

std::array<float, 3> minus(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

std::array<float, 3> cross(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Decides whether a kept change also needs the ground rebuilt and its terrain toggled; a lay that
// only changed floor patterns answers false.
bool holdsTerrain(const wrn::content::TerrainChanges& changes) {
    return !changes.heights().empty() || !changes.water().empty();
}

std::set<int> levelsOf(const std::vector<FloorQuarter>& plan) {
    std::set<int> levels;
    for (const FloorQuarter& quarter : plan)
        levels.insert(quarter.level);
    return levels;
}

// The size label of a drag: tiles filled, or the rectangle's sides.
std::string floorSizeText(const FloorSpot& from, const FloorSpot& hover, bool fill, std::size_t quarters) {
    // A plan counts quarter tiles, so a fill of 8 quarters reads "2" and one of 10 reads "2.5". A
    // rectangle counts both end tiles: from x 3 to x 5 is |5 - 3| + 1 = 3.
    if (fill)
        return quarters % 4 == 0 ? fmt::format("{}", quarters / 4)
                                 : fmt::format("{:g}", static_cast<double>(quarters) * 0.25);
    return fmt::format("{} x {}", std::abs(hover.x - from.x) + 1, std::abs(hover.y - from.y) + 1);
}

} // namespace

// The floor tool's steps that need the game's state: finding the spot, planning and keeping a drag.
struct FloorToolSteps {
    // The quarter the lot shows under the preview: what the preview replaced there first.
    static std::string trueFloorAt(const Game& game, const FloorSpot& spot) {
        // The preview is written into the lot, so asking the lot alone would return the tool's own
        // pattern. The remembered quarters are searched first, and the lot answers only for
        // quarters the preview didn't touch.
        for (const FloorQuarter& replaced : game.floorTool.replaced)
            if (replaced.level == spot.level && replaced.x == spot.x && replaced.y == spot.y &&
                replaced.quarter == spot.quarter)
                return replaced.pattern;
        return wrn::content::floorPatternAt(*game.lotRecord, spot.level, spot.x, spot.y, spot.quarter);
    }

    static void ensureToolSupport(Game& game) {
        Game::FloorToolState& t = game.floorTool;
        // Built once and reused until the tool stops or a change is kept, both of which reset it.
        // Code that changes walls, fences or columns while the tool runs must reset it too, or the
        // old rule stays in use.
        if (t.toolSupport) return;
        t.toolSupport.emplace(
            floorSupport(*game.lotRecord, game.lotLife->assets, &game.lotLife->simulation->world(), game.heldPieces()));
    }

    static std::optional<FloorSpot> spotOnStorey(const Game& game, int level, int ground,
                                                 const std::array<float, 3>& ray, std::array<float, 2> guess) {
        // Storeys count from 1 at the ground level here: with ground level 1, level 2 is asked as
        // storey 2 and level 1 as storey 1. The point comes back as (y, x), hence the swapped
        // indices below.
        const std::optional<std::array<float, 2>> point = game.storeyPoint(level - ground + 1, ray, guess);
        if (!point) return std::nullopt;
        return floorSpotAt((*point)[1], (*point)[0], level);
    }

    // Step 1 of the frame: the spot under the ray; the last one stays when none is found.
    static void findSpot(Game& game, const std::array<float, 3>& ray, int ground) {
        Game::FloorToolState& t = game.floorTool;
        const wrn::content::Lot& lot = *game.lotRecord;
        ensureToolSupport(game);
        // Starting from the centre of the last hovered tile lets storeyPoint settle sooner, since
        // the mouse seldom moves far between two updates. The pair is in (y, x) order.
        const std::array<float, 2> guess =
            t.hover ? std::array<float, 2>{static_cast<float>(t.hover->y) + 0.5f, static_cast<float>(t.hover->x) + 0.5f}
                    : std::array<float, 2>{0.5f, 0.5f};
        // A drag stays on the level where it began, even where the ray now meets another storey
        // first, so both ends of the stroke share one level. If the ray misses that storey, the
        // last spot stays.
        if (t.dragStart) {
            if (const std::optional<FloorSpot> spot = spotOnStorey(game, t.dragStart->level, ground, ray, guess))
                t.hover = spot;
            return;
        }
        const auto floored = [&](const FloorSpot& spot) { return !trueFloorAt(game, spot).empty(); };
        // The search goes from the viewed storey down, so the highest usable floor under the mouse
        // wins. An upper tile counts only if it already has a true floor or could be given one;
        // otherwise the ray passes through to the storey below.
        for (int level = game.lotView.storey; level > ground; --level) {
            const std::optional<FloorSpot> spot = spotOnStorey(game, level, ground, ray, guess);
            if (spot && floorSurfaceAt(lot, *spot) &&
                (floored(*spot) || t.toolSupport->allowed(spot->level, spot->x, spot->y))) {
                t.hover = spot;
                return;
            }
        }
        const std::array<float, 3> eye = game.orbit.camera().eye;
        // The ground level is tested against the terrain itself instead of a storey plane, and
        // needs neither a floor nor support.
        if (const std::optional<float> hit = groundHit(game.lotScene, lot, eye, ray, false)) {
            const auto [y, x] =
                toolRoutePoint(*game.lotLife, {eye[0] + ray[0] * *hit, eye[1] + ray[1] * *hit, eye[2] + ray[2] * *hit});
            const FloorSpot spot = floorSpotAt(x, y, ground);
            if (floorSurfaceAt(lot, spot)) {
                t.hover = spot;
                return;
            }
        }
        // Levels below the ground count only where a floor already lies, so pointing at bare earth
        // doesn't select a hidden basement tile.
        for (int level = ground - 1; level >= 0; --level) {
            const std::optional<FloorSpot> spot = spotOnStorey(game, level, ground, ray, guess);
            if (spot && floored(*spot)) {
                t.hover = spot;
                return;
            }
        }
    }

    // The first diagonal wall piece of one tile whose lower corner is the tile's: 1 rising, 2 falling, 0 none.
    static int diagonalAt(const Game& game, int level, int x, int y) {
        const wrn::scene::LotWalls* walls = game.lotScene.lotWalls.get();
        if (!walls) return 0;
        for (const wrn::scene::ThickWall& wall : walls->walls) {
            if (wall.level != level) continue;
            const float dx = wall.end[0] - wall.start[0];
            const float dy = wall.end[1] - wall.start[1];
            // Only pieces that cross exactly one tile corner to corner count; straight walls have
            // a zero in one direction. The lower corner is compared afterwards because a piece may
            // be stored from either end.
            if (std::fabs(dx) != 1 || std::fabs(dy) != 1) continue;
            if (std::min(wall.start[0], wall.end[0]) != static_cast<float>(x) ||
                std::min(wall.start[1], wall.end[1]) != static_cast<float>(y))
                continue;
            // Swapping the ends flips both signs, so the product doesn't depend on the direction.
            // From (3, 4) to (4, 5) it is 1 * 1, rising; from (3, 5) to (4, 4) it is 1 * -1,
            // falling, and both belong to tile (3, 4).
            return dx * dy > 0 ? 1 : 2;
        }
        return 0;
    }

    // Step 6: the stroke with the lot's walls, support and objects, and what platforms keep.
    static std::vector<FloorQuarter> plan(Game& game, const FloorSpot& from, const std::string& pattern, bool fill) {
        const wrn::content::Lot& lot = *game.lotRecord;
        const int ground = wrn::content::groundGridLevel(lot);
        const auto diagonal = [&game](int level, int x, int y) { return diagonalAt(game, level, x, y); };
        const auto mayLay = [&game, ground](int level, int x, int y) {
            // Support is asked only above the ground level. The support rule must exist by now,
            // which is why updateFloorTool calls ensureToolSupport before planning; the hover must
            // be set as well.
            if (level > ground && !game.floorTool.toolSupport->allowed(level, x, y)) return false;
            return !game.floorObjectsBlock(level, x, y);
        };
        std::vector<FloorQuarter> stroke =
            floorStroke(lot, from, *game.floorTool.hover, pattern, {fill}, diagonal, mayLay);
        return keepPlatformFloors(lot, std::move(stroke), game.lotLife->assets.buildScripts.platformFloorPatterns);
    }

    // Step 8: a fill that can't start says why at the start tile.
    static void showTip(Game& game, const FloorSpot& from, bool fill) {
        Game::FloorToolState& t = game.floorTool;
        if (fill && !floorFillable(*game.lotRecord, from)) {
            const HandSeams::TextLookup lookup = [&game](unsigned table, unsigned line) {
                return game.ui.text(kFloorRefusalTextGroup, table << 16 | line, 1);
            };
            const std::string text = game.handSeams.refusalText(lookup, kFillRefusalCode, 0, 0);
            if (text.empty()) return;
            const int storey = from.level - wrn::content::groundGridLevel(*game.lotRecord) + 1;
            game.showWorldTip(text,
                              game.lotLife->scenePointAt(static_cast<float>(from.x) + 0.5f,
                                                         static_cast<float>(from.y) + 0.5f, storey, game.lotScene));
            t.tipShown = true;
        } else if (t.tipShown) {
            // Hidden only if this tool showed a tip, so that a tip from elsewhere isn't cleared on
            // every new plan.
            game.hideWorldTip();
            t.tipShown = false;
        }
    }

    // Step 10: the cost label by the mouse.
    static void showCost(Game& game, const FloorSpot& from, bool fill) {
        const Game::FloorToolState& t = game.floorTool;
        const int amount = static_cast<int>(t.cost);
        // Only a positive amount can be too expensive; zero and refunds, which are negative, never
        // are. The cast drops the fraction just as the release does, so the label shows the sum
        // that is checked there.
        const bool tooExpensive = amount > 0 && !game.lotLife->canPay(amount);
        const wrn::ui::Point mouse = game.lotMouseState.uiPoint;
        game.costLabels.show(game.screen, amount, tooExpensive, floorSizeText(from, *t.hover, fill, t.plan.size()),
                             mouse.x, mouse.y);
    }

    // A ground-storey lay flattens the ground under the drag's box to the start corner's height.
    static wrn::content::TerrainChanges flatten(Game& game, const FloorSpot& from) {
        Game::FloorToolState& t = game.floorTool;
        wrn::content::Lot& lot = *game.lotRecord;
        game.startWallManager();
        wrn::content::TerrainChanges changes;
        const wrn::sim::World& world = game.lotLife->simulation->world();
        wrn::content::TerrainEdit edit(
            lot, *game.wallManager, game.lotLife->assets.buildScripts,
            [&game](int x, int y, int storey) { return game.terrainObjects(x, y, storey); }, changes, world.beachSide);
        // The true floors go back before the ground is edited, so the edit sees the lot without
        // the preview. The plan is laid again at the end, which fills `replaced` afresh from the
        // flattened lot.
        wrn::content::setFloors(lot, std::exchange(t.replaced, {}));
        // Terrain corners count from the lot's low bounds corner, by storey.
        const int x0 = lot.worldBounds ? lot.worldBounds->minX : 0;
        const int y0 = lot.worldBounds ? lot.worldBounds->minY : 0;
        const int storey = from.level - wrn::content::groundGridLevel(lot);
        const FloorSpot& to = *t.hover;
        // Tile n lies between corners n and n + 1, so the high corner gets one more than the
        // largest tile. With minX 10, a drag from x 5 to x 2 spans corners 12 to 16, and the
        // anchor, the start tile's low corner, is 15.
        const wrn::content::TerrainCorner low{std::min(from.x, to.x) + x0, std::min(from.y, to.y) + y0, storey};
        const wrn::content::TerrainCorner high{std::max(from.x, to.x) + 1 + x0, std::max(from.y, to.y) + 1 + y0,
                                               storey};
        const wrn::content::TerrainCorner anchor{from.x + x0, from.y + y0, storey};
        edit.flattenFloorBox(low, high, edit.height(anchor));
        t.replaced = wrn::content::setFloors(lot, t.plan);
        return changes;
    }

    // The release of a drag that may be paid for: the terrain work, then the kept change.
    static void lay(Game& game, const FloorSpot& from, int cost, bool control, bool shift) {
        Game::FloorToolState& t = game.floorTool;
        wrn::content::Lot& lot = *game.lotRecord;
        const int ground = wrn::content::groundGridLevel(lot);
        Game::LaidFloors laid;
        if (!control) {
            // An empty pattern means removal, so a plan of nothing but empty patterns doesn't
            // flatten the ground. Fills, drawn with shift, don't flatten it either.
            const bool lays = std::any_of(t.plan.begin(), t.plan.end(),
                                          [](const FloorQuarter& quarter) { return !quarter.pattern.empty(); });
            if (lays && from.level == ground && !shift && t.hover) laid.terrain = flatten(game, from);
            // Runs after the flattening because it works on the corner heights that the flattening
            // leaves. The returned corners, with their old heights, are what an undo writes back.
            laid.heightsBefore = wrn::content::levelAroundFloors(lot, t.plan, ground);
        }
        // The copy supplies the corner positions, and the loop then reads each one's new height
        // from the lot. Without a height grid both lists stay equal.
        laid.heightsAfter = laid.heightsBefore;
        if (const auto heights = lot.grids.find(kCornerHeightGrid); heights != lot.grids.end())
            for (wrn::content::CornerHeight& corner : laid.heightsAfter)
                corner.height = heights->second.f32(corner.level, corner.x, corner.y, 0);
        // Taken only now because flatten replaces `replaced`; a copy made earlier could miss what
        // the ground edit changed. The entry must be in laidFloors before keepFloorPlan, which
        // records and reads the last one.
        laid.before = t.replaced;
        laid.after = t.plan;
        game.laidFloors.push_back(std::move(laid));
        game.keepFloorPlan(cost, "ui_build_flooring_plop");
    }
};

std::function<bool(short)> Game::heldPieces() const {
    // An empty function means nothing is left out. Otherwise the answer is fixed to what the hand
    // holds now, and the function keeps a plain pointer to lotLife, so it must not be called after
    // lotLife is gone.
    if (!lotLife || !buyHand || buyHand->held == 0) return {};
    const std::uint32_t held = buyHand->held;
    const std::uint32_t lead = lotLife->handLead(held);
    const LotLife* life = lotLife.get();
    return [life, held, lead](short id) {
        // Going through 16 unsigned bits keeps high ids intact: -2 becomes 65534, whereas a direct
        // widening would give 4294967294 and match no held object.
        const auto object = static_cast<std::uint32_t>(static_cast<std::uint16_t>(id));
        return object == held || life->handLead(object) == lead;
    };
}

Game::ColumnTiles Game::liveColumns() {
    if (!lotLife || !lotRecord) return {};
    return columnTiles(*lotRecord, lotLife->assets, lotLife->simulation->world(), heldPieces());
}

// Finds where the ray meets a storey whose corners may differ in height. Each round lays a plane
// through the guessed tile and intersects it; if the hit lies in another tile, that tile is the
// next guess. From (0.5, 0.5), a hit at y 3.2, x 7.9 leads to (3.5, 7.5), and a second hit within
// that tile is returned exactly. No agreement after the last round gives none.
std::optional<std::array<float, 2>> Game::storeyPoint(int storey, const std::array<float, 3>& ray,
                                                      std::array<float, 2> guess) const {
    if (!lotLife) return std::nullopt;
    const std::array<float, 3> eye = orbit.camera().eye;
    // The scene point of a lot point takes it in the other order than the route point gives it.
    for (int round = 0; round < kStoreyPointRounds; ++round) {
        const std::array<float, 3> p = lotLife->scenePointAt(guess[1], guess[0], storey, lotScene);
        const std::array<float, 3> alongX = lotLife->scenePointAt(guess[1] + 1, guess[0], storey, lotScene);
        const std::array<float, 3> alongY = lotLife->scenePointAt(guess[1], guess[0] + 1, storey, lotScene);
        const std::array<float, 3> normal = cross(minus(alongX, p), minus(alongY, p));
        const float denominator = dot(normal, ray);
        // A ray almost parallel to the plane would make the division below blow up.
        if (std::fabs(denominator) <= kParallelRay) return std::nullopt;
        const float along = dot(normal, minus(p, eye)) / denominator;
        // Zero or less puts the plane at or behind the eye, where nothing can be pointed at.
        if (along <= 0) return std::nullopt;
        const auto [y, x] =
            toolRoutePoint(*lotLife, {eye[0] + ray[0] * along, eye[1] + ray[1] * along, eye[2] + ray[2] * along});
        const std::array<float, 2> centre{std::floor(y) + 0.5f, std::floor(x) + 0.5f};
        // Exact float comparison works because both sides are tile centres built the same way; a
        // guess that isn't a tile centre would need at least one more round.
        if (centre == guess) return std::array<float, 2>{y, x};
        guess = centre;
    }
    return std::nullopt;
}

void Game::updateFloorTool(std::span<const std::uint8_t>, const std::optional<std::array<float, 3>>& ray) {
    FloorToolState& t = floorTool;
    const std::optional<LotUi::CoveringChoice> choice =
        lotLife && lotRecord && lotUi && lotUi->mode == LotUi::build && lotUi->tool == LotUi::floors
            ? lotUi->floorChoice()
            : std::nullopt;
    if (!choice) {
        // The test makes the clean-up run once when the tool is left, not on every update while
        // another tool is in use.
        if (t.hover || !t.replaced.empty()) stopFloorTool();
        return;
    }
    wrn::content::Lot& lot = *lotRecord;
    if (ray && !freeCamera) FloorToolSteps::findSpot(*this, *ray, wrn::content::groundGridLevel(lot));
    if (!t.hover) return;

    const auto [control, shift, alt] = platform.modifiers();
    const FloorSpot from = t.dragStart.value_or(*t.hover);
    const std::string pattern = control ? std::string() : choice->pictureName;
    const std::int64_t funds = wrn::sim::funds(lotLife->globals());
    std::string key =
        fmt::format("{} {} {} {} {} {} {} {} {} {} {} {}", from.level, from.x, from.y, from.quarter, t.hover->x,
                    t.hover->y, t.hover->quarter, control ? 1 : 0, shift ? 1 : 0, 0, pattern, funds);
    // With the same spots, modifiers, pattern and funds the plan stands, and only the label
    // follows the mouse. Clearing planKey is how the button handler forces a new plan.
    if (key == t.planKey) return FloorToolSteps::showCost(*this, from, shift);

    t.planKey = std::move(key);
    // The plan and its cost must be worked out against the true floors, not the last preview, so
    // that goes back first. wasShown remembers whether there was one, since `replaced` is emptied
    // next.
    wrn::content::setFloors(lot, t.replaced);
    const bool wasShown = !t.replaced.empty();
    t.replaced.clear();
    // findSpot is skipped without a ray or in free camera, and a kept change drops the support
    // rule, so it may be absent here although the hover is still set.
    FloorToolSteps::ensureToolSupport(*this);
    std::vector<FloorQuarter> plan = FloorToolSteps::plan(*this, from, pattern, shift);
    const auto priceOf = [this](const std::string& name) { return lotUi->floorPrice(name); };
    t.cost = floorStrokeCost(lot, plan, control ? FloorStroke::remove : FloorStroke::lay, priceOf);
    FloorToolSteps::showTip(*this, from, shift);

    // The drawn floors already show this plan; it only has to be written back into the lot, with
    // no redraw.
    if (plan == t.plan && wasShown) {
        t.replaced = wrn::content::setFloors(lot, plan);
    } else if (plan.empty() && wasShown) {
        // The lot has its true floors again by now, so only the levels the old preview was drawn
        // on need redrawing.
        t.plan.clear();
        redrawFloors(std::exchange(t.dirtyLevels, {}));
    } else {
        showFloorPlan(plan);
    }
    FloorToolSteps::showCost(*this, from, shift);
}

// Swaps the preview in the lot: the old one goes back first, then the new plan goes in and what it
// covers is remembered. The reverse order would store preview patterns as true floors. An empty
// plan just takes the preview away.
void Game::showFloorPlan(const std::vector<FloorQuarter>& plan) {
    FloorToolState& t = floorTool;
    if (!lotRecord || (plan.empty() && t.replaced.empty())) {
        t.plan = plan;
        return;
    }
    wrn::content::setFloors(*lotRecord, t.replaced);
    t.replaced = wrn::content::setFloors(*lotRecord, plan);
    t.plan = plan;
    std::set<int> levels = levelsOf(plan);
    // Levels of the old preview are redrawn along with the new ones, or the old picture would
    // remain. Moving from level 2 to level 3 redraws both and leaves 3 marked for next time.
    std::set<int> redrawn = std::exchange(t.dirtyLevels, levels);
    redrawn.insert(levels.begin(), levels.end());
    redrawFloors(redrawn);
}

void Game::stopFloorTool() {
    FloorToolState& t = floorTool;
    // Must come before the clearing below, because it needs `replaced` to give the lot its true
    // floors back.
    showFloorPlan({});
    t.plan.clear();
    t.replaced.clear();
    t.planKey.clear();
    t.dragStart.reset();
    t.hover.reset();
    t.toolSupport.reset();
    t.drawSupport.reset();
    t.blockCache.clear();
    costLabels.hide(screen);
    if (t.tipShown) hideWorldTip();
    t.tipShown = false;
}

void Game::floorButton(bool down) {
    FloorToolState& t = floorTool;
    if (!lotLife || !lotRecord) return;
    if (down) {
        t.dragStart = t.hover;
        t.planKey.clear();
        return;
    }
    // A press without a hovered spot starts no drag, so its release ends here.
    if (!t.dragStart) return;
    const FloorSpot from = *std::exchange(t.dragStart, std::nullopt);
    t.planKey.clear();
    if (t.plan.empty()) return;
    const int cost = static_cast<int>(t.cost);
    // Removals that give money back and strokes costing less than 1 skip the check. When the funds
    // don't suffice, the preview is taken out of the lot and nothing is kept.
    if (cost >= 1 && !lotLife->canPay(cost)) {
        showFloorPlan({});
        t.replaced.clear();
        playUiSound("ui_error");
        return;
    }
    const auto [control, shift, alt] = platform.modifiers();
    FloorToolSteps::lay(*this, from, cost, control, shift);
}

// Makes the preview permanent. The floors are already in the lot and their entry must be the last
// one in laidFloors, since both the recorded index and the terrain check below refer to it.
void Game::keepFloorPlan(int cost, const char* sound) {
    FloorToolState& t = floorTool;
    // Free building zeroes refunds as well as costs, so neither money nor its sound appears.
    const int charge = buildFree() ? 0 : cost;
    if (buyHand) buyHand->recordFloors(static_cast<std::uint32_t>(laidFloors.size() - 1), charge);
    if (lotLife) lotLife->handPay(charge);
    // Forgetting the plan and the replaced quarters is what keeps the floors: a later
    // stopFloorTool finds nothing to put back.
    t.plan.clear();
    t.replaced.clear();
    t.dirtyLevels.clear();
    t.toolSupport.reset();
    t.blockCache.clear();
    if (sound) playUiSound(sound);
    if (charge != 0) {
        showHandMoney(charge);
        playUiSound(charge > 0 ? "ui_object_buy" : "ui_object_sell");
    }
    const LaidFloors& laid = laidFloors.back();
    const bool terrain = holdsTerrain(laid.terrain);
    if (terrain) groundChanged();
    // If no corner moved, the walls keep their height and the preview has already drawn the
    // floors, so both redraws can be skipped.
    if (laid.heightsBefore.empty() && !terrain) return lotShapeChanged();
    // A wall stands on its storey's corners and reaches the storey above's: the moved ones change its height.
    redrawLotWalls();
    t.drawSupport.reset();
    redrawFloors({});
    lotShapeChanged();
}

void Game::smashFloor(int level, const std::array<float, 2>& point) {
    if (!lotLife || !lotRecord) return;
    const FloorSpot spot = floorSpotAt(point[1], point[0], level);
    // A platform is tried first. If it was smashed, or the tile belongs to one, the tile's floor
    // isn't removed separately.
    if (smashPlatform(level, spot.x, spot.y) || platformTile(*lotRecord, level, spot.x, spot.y)) return;
    std::vector<FloorQuarter> plan;
    for (int quarter = 0; quarter < 4; ++quarter)
        if (!wrn::content::floorPatternAt(*lotRecord, level, spot.x, spot.y, quarter).empty())
            plan.push_back({level, spot.x, spot.y, quarter, "", 1});
    if (plan.empty()) return;
    // Takes any running preview out of the lot, so the refund below is reckoned from true floors.
    stopFloorTool();
    const auto priceOf = [this](const std::string& name) {
        return lotUi ? lotUi->floorPrice(name) : std::optional<std::int32_t>{};
    };
    const float cost = floorStrokeCost(*lotRecord, plan, FloorStroke::remove, priceOf);
    showFloorPlan(plan);
    // showFloorPlan has just filled `replaced` with the smashed patterns, which an undo lays
    // again. Heights and terrain stay empty because smashing a floor moves no corner.
    laidFloors.push_back({floorTool.replaced, floorTool.plan, {}, {}, {}});
    keepFloorPlan(static_cast<int>(cost), nullptr);
}

void Game::toggleFloors(unsigned index, bool redo) {
    if (!lotRecord || index >= laidFloors.size()) return;
    // A preview must leave the lot first; put back later, its remembered quarters would overwrite
    // what is swapped in here.
    stopFloorTool();
    LaidFloors& laid = laidFloors[index];
    wrn::content::setFloors(*lotRecord, redo ? laid.after : laid.before);
    wrn::content::setCornerHeights(*lotRecord, redo ? laid.heightsAfter : laid.heightsBefore);
    const bool terrain = holdsTerrain(laid.terrain);
    if (terrain) {
        laid.terrain.toggle(*lotRecord);
        groundChanged();
    }
    if (terrain || !laid.heightsBefore.empty()) redrawLotWalls();
    floorTool.drawSupport.reset();
    redrawFloors({});
    lotShapeChanged();
}

bool Game::floorObjectsBlock(int level, int x, int y) {
    const std::array<int, 3> tile{level, x, y};
    // Planning asks for the same tiles again and again during a drag, so answers are kept until
    // the tool stops or a change is kept. Objects that move in between aren't noticed.
    if (const auto known = floorTool.blockCache.find(tile); known != floorTool.blockCache.end()) return known->second;
    bool blocks = false;
    if (lotRecord) {
        const int ground = wrn::content::groundGridLevel(*lotRecord);
        const std::vector<wrn::content::TerrainObject> on = terrainObjects(x, y, level - ground);
        blocks = std::any_of(on.begin(), on.end(),
                             [](const wrn::content::TerrainObject& object) { return (object.flags & 1) == 0; });
        if (!blocks && level > 0) {
            const wrn::scene::Heights heights(*lotRecord);
            bool low = false;
            // The tile is low if even one of its four corners is less than 3 above the storey
            // below: heights 5.5 over 3 give 2.5, which is low, while exactly 3 isn't.
            for (const auto& [cx, cy] : {std::array<int, 2>{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}})
                low = low || heights.corner(level, static_cast<float>(cx), static_cast<float>(cy)) -
                                     heights.corner(level - 1, static_cast<float>(cx), static_cast<float>(cy)) <
                                 3;
            if (low) {
                const std::vector<wrn::content::TerrainObject> below = terrainObjects(x, y, level - ground - 1);
                // Under a low floor each object below must be able to stretch; one that can't
                // blocks the tile. With no objects below, all_of is true and the tile stays free.
                blocks = !std::all_of(below.begin(), below.end(),
                                      [](const wrn::content::TerrainObject& object) { return object.stretches; });
            }
        }
    }
    floorTool.blockCache.emplace(tile, blocks);
    return blocks;
}

} // namespace app

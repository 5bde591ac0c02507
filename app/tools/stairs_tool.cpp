/*
 * Turns the mouse ray into a route point each frame and, after a wait, tries the chosen staircase
 * there. The try runs on the played lot itself through a StairsTrial, and the terrain it moved is
 * swapped back before markers, sound and cost label are set from the result. hideStairsPreview
 * takes the markers and label away, both before a new try and when the tool stops being active.
 * The tile, landing, cost and marker functions need no Game, only the values passed in.
 */
#include "app/tools/stairs_tool.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/floor_rules.h"
#include "app/tools/stair_world.h"
#include "app/tools/tool_point.h"
#include "content/lot/storey_levels.h"
#include "sim/core/world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// The stairs tool's preview: the model's view of the played lot, the chosen staircase, the frame's step that
// refreshes the preview at most four times a second, and the markers and cost it shows.
namespace app {
namespace {

using wrn::content::StairPoint;
using wrn::content::StairTile;

constexpr std::int32_t kNoStaircase = -1;
constexpr std::uint64_t kPreviewWaitNs = 249'999'999; // a refresh waits longer than this after a move
constexpr float kStageLift = 0.75f;
// Slightly more than a quarter tile, so that a bottom point a quarter inside its tile still gets
// across the side: x 3.25 leaving by edge 1 gives 2.999, tile 2, while 0.25 would stop at 3.0,
// still tile 3.
constexpr float kLandingReach = 0.251f; // how far past the bottom point the landing tile is looked for

// A marker turned by eighths faces the other way round; the start's markers turn with the side the stairs leave by.
std::int32_t facingOf(int turn) { return (turn & 7) ^ 4; }
// Edges 1, 2 and 4 give facings 6, 4 and 2; the remaining value gives 0.
std::int32_t facingFor(std::uint8_t edge) { return facingOf(edge == 1 ? 2 : edge == 2 ? 0 : edge == 4 ? 6 : 4); }

// Markers stand at the tile's centre and count storeys from 1, hence the half tile and the added
// level.
LotLife::ToolMarker marker(const char* model, StairTile tile, bool onStage, std::int32_t facing) {
    return {model,          static_cast<float>(tile.x) + 0.5f, static_cast<float>(tile.y) + 0.5f,
            tile.level + 1, onStage ? kStageLift : 0.0f,       facing};
}

} // namespace

StairTile stairLanding(const StairPoint& bottom, std::uint8_t edge) {
    // Edges 1 and 4 step down and up along x, edges 8 and 2 down and up along y. Another value
    // takes no step and yields the bottom point's own tile.
    const float alongX = edge == 1 ? -kLandingReach : edge == 4 ? kLandingReach : 0.0f;
    const float alongY = edge == 8 ? -kLandingReach : edge == 2 ? kLandingReach : 0.0f;
    return stairTileOf({bottom.x + alongX, bottom.y + alongY, bottom.level});
}

int stairsPreviewCost(const StairTile& tile, const StairPoint& bottom, std::int32_t price) {
    const float d = std::max(std::fabs(bottom.x - (static_cast<float>(tile.x) + 0.5f)),
                             std::fabs(bottom.y - (static_cast<float>(tile.y) + 0.5f)));
    // The distance runs from the start tile's centre, so half a tile is taken off to begin at its
    // side. Rounding to quarters keeps float noise from adding a tile. From centre 2.5 to a bottom
    // at 5.0 there are 8 quarters, 2 tiles; to 5.25 there are 9, charged as 3 tiles, which at
    // price 10 is 120.
    const double quarters = std::nearbyint((static_cast<double>(d) - 0.5) * 4);
    // Written as a negation so that a distance that is not a number also costs 0.
    if (!(quarters > 0)) return 0;
    const double cost = 4.0 * price * std::ceil(quarters / 4);
    return static_cast<int>(std::clamp(cost, -2.0e9, 2.0e9));
}

std::vector<LotLife::ToolMarker> stairsPreviewMarkers(const StairTile& tile, std::uint8_t edge,
                                                      const std::optional<StairPoint>& bottom, bool onStage,
                                                      bool landingOnStage) {
    if (!bottom) return {marker("objectPlacementIconBad", tile, onStage, facingFor(edge))};
    std::vector<LotLife::ToolMarker> markers{marker("objectPlacementIconGood", tile, onStage, facingFor(edge)),
                                             marker("modularStairsPreview", tile, onStage, facingFor(edge))};
    const StairTile landing = stairLanding(*bottom, edge);
    // A staircase that lands on its start tile shows no landing marker, as the start's own markers
    // already stand there.
    if (landing != tile) markers.push_back(marker("modularStairsTargetIconGood", landing, landingOnStage, facingOf(0)));
    return markers;
}

StairTile stairTileOf(const StairPoint& point) {
    const auto whole = [](float at) {
        if (std::isnan(at)) return 0;
        // The limits lie within 32 bits, so the cast stays defined for infinite or huge
        // coordinates.
        return static_cast<std::int32_t>(std::clamp(std::floor(static_cast<double>(at)), -2.0e9, 2.0e9));
    };
    return {whole(point.x), whole(point.y), point.level};
}

std::uint8_t stairEdgeAt(const wrn::content::StairWorld& world, const StairPoint& point) {
    const StairTile tile = stairTileOf(point);
    const float fx = point.x - static_cast<float>(tile.x);
    const float fy = point.y - static_cast<float>(tile.y);
    // The fractions within the tile give the nearest side first; pickStairEdge then settles the
    // side with the world's help.
    return wrn::content::pickStairEdge(world, tile, wrn::content::stairEdgeUnder(fx, fy), fx, fy);
}

std::unique_ptr<StairsTrial> StairsToolSteps::trial(Game& game) {
    // Must come before the trial is constructed, which takes a reference to the wall manager.
    game.startWallManager();
    LotLife& life = *game.lotLife;
    auto made = std::make_unique<StairsTrial>(
        *game.lotRecord, *game.wallManager, life.assets.buildScripts,
        [&game](int x, int y, int storey) { return game.terrainObjects(x, y, storey); },
        life.simulation->world().beachSide);
    // The world can only be made once the trial exists, because its callbacks refer to the trial's
    // own editor.
    made->world = game.stairWorld(made->edit);
    return made;
}

wrn::content::StairWorld Game::stairWorld(wrn::content::TerrainEdit& edit) {
    startWallManager();
    // Returns a default world when a part of the game is absent, so the references below are
    // formed only from objects that exist.
    if (!lotRecord || !lotLife || !wallManager) return {};
    const wrn::content::Lot* lot = lotRecord.get();
    return app::stairWorld({*lotRecord, edit, *wallManager, *lotLife,
                            [lot](const FloorSpot& spot) { return floorSurfaceAt(*lot, spot); }});
}

std::optional<wrn::content::StairProduct> Game::stairProduct() const {
    if (!lotUi || !lotLife || lotUi->chosenStaircase == kNoStaircase) return std::nullopt;
    const auto& staircases = lotLife->assets.buildScripts.staircases;
    const auto listed = staircases.find(lotUi->chosenStaircase);
    if (listed == staircases.end()) return std::nullopt;
    const wrn::content::BuildScripts::Staircase& script = listed->second;
    // Free building and a staircase without a listed price both come out at 0.
    const std::int32_t price = buildFree() ? 0 : lotUi->staircasePrice(listed->first).value_or(0);
    return wrn::content::StairProduct{script.landingObject, script.placeholderObject, script.stepObject,
                                      script.topStepObject, script.bottomStepObject,  price};
}

void Game::updateStairsTool(const std::optional<std::array<float, 3>>& ray) {
    const bool active = lotLife && lotRecord && lotUi && lotUi->tool == LotUi::stairs && lotUi->mode == LotUi::build &&
                        lotUi->chosenStaircase != kNoStaircase;
    if (!active) {
        stairsHover.reset();
        if (stairsShown) hideStairsPreview();
        return;
    }
    stairsRay = ray;
    stairsHover.reset();
    // A frame without a ray only clears the hover: the preview on show stays, and a wait already
    // begun goes on.
    if (!ray || freeCamera) return;
    const int groundStorey = wrn::content::groundGridLevel(*lotRecord);
    lotMouseState.picker.prepare(lotScene);
    const std::optional<BuyHand::FloorPoint> floor = BuyHand::floorPoint(
        lotScene, shownInstances, lotMouseState.picker, orbit.camera().eye, *ray, groundStorey, lotRecord.get(), true);
    if (floor) {
        const auto [y, x] = toolRoutePoint(*lotLife, floor->position);
        // The picked level counts from 1, stair points from 0.
        stairsHover = StairPoint{y, x, floor->level - 1};
    }
    // The preview follows a moving cursor once it has waited, and never during a press.
    const std::uint64_t now = platform.ticksNs();
    // The move flag is used up each time, but a move during a wait doesn't restart the clock. A
    // cursor that never rests therefore still gets its refreshes.
    if (std::exchange(lotMouseState.stairsMoved, false) && !stairsWaiting) {
        stairsMovedAt = now;
        stairsWaiting = true;
    }
    // The wait survives a held press, so the refresh follows the release. Testing now against
    // stairsMovedAt first keeps the unsigned subtraction from wrapping to a huge value.
    if (!stairsWaiting || stairsHeld || now < stairsMovedAt || now - stairsMovedAt <= kPreviewWaitNs) return;
    stairsWaiting = false;
    if (stairsHover) previewStairs(*stairsHover);
}

void Game::previewStairs(const StairPoint& point) {
    // Done before the checks, so an early return leaves no old preview standing.
    hideStairsPreview();
    const std::optional<wrn::content::StairProduct> product = stairProduct();
    if (!product || !lotRecord) return;
    const StairTile tile = stairTileOf(point);
    std::optional<StairPoint> bottom;
    bool ok = false;
    bool onStage = false;
    bool landingOnStage = false;
    std::uint8_t edge = 0;
    {
        const std::unique_ptr<StairsTrial> trial = StairsToolSteps::trial(*this);
        const wrn::content::StairWorld& world = trial->world;
        edge = stairEdgeAt(world, point);
        std::vector<wrn::content::StairError> errors;
        bottom = wrn::content::findStairBottom(world, *product, tile, edge, true, errors);
        ok = bottom && wrn::content::buildStairs(world, *product, tile, edge, false, *bottom, true, {}, errors);
        onStage = world.onStage(tile);
        if (ok) landingOnStage = world.onStage(stairLanding(*bottom, edge));
        // Puts the recorded corner values back, whether the build succeeded or not. The stage
        // answers are read before this, while the trial is still in place.
        trial->changes.toggle(*lotRecord);
        lotLife->dropStairTesters();
    }
    stairsShown = true;
    // A bottom that was found but couldn't be built to is shown like none at all: the bad marker
    // and no cost.
    if (!ok) bottom.reset();
    lotLife->toolMarkers = stairsPreviewMarkers(tile, edge, bottom, onStage, landingOnStage);
    if (!bottom) return stairsTarget.reset();
    const StairTile landing = stairLanding(*bottom, edge);
    // The sound plays only when the landing changes. stairsTarget outlasts hideStairsPreview, so
    // refreshing over the same landing is silent, while a failed try clears it and the next good
    // one sounds again.
    if (stairsTarget != landing) playUiSound("ui_build_stair_green");
    stairsTarget = landing;
    const int cost = stairsPreviewCost(tile, *bottom, product->price);
    const wrn::ui::Point mouse = lotMouseState.uiPoint;
    costLabels.show(screen, cost, cost >= 1 && !lotLife->canPay(cost), "", mouse.x, mouse.y);
}

void Game::hideStairsPreview() {
    if (lotLife) lotLife->toolMarkers.clear();
    costLabels.hide(screen);
    stairsShown = false;
}

} // namespace app

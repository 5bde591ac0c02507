/*
 * Runs the wall tool from mouse movement to kept walls. updateWallTool works out the mode, finds
 * the corner under the ray, and shows either a wall preview or a demolish preview with its cost.
 * wallButton starts a drag on press, and on release calls placeWalls, which checks the refusal and
 * the funds and moves the preview's records into builtWalls. The drag lives in wallTool, while the
 * walls on show already stand in the lot's wall model. stopWallTool therefore undoes the previews,
 * whereas dropWallTool just forgets them along with the old lot.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/tool_point.h"
#include "app/tools/wall_preview.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/effects/effect_player.h"
#include "scene/shadows/lot_shadow.h"
#include "sim/core/sim_globals.h"

#include <algorithm>
#include <string>

namespace app {
namespace {

constexpr std::uint32_t kToolRefusalTextGroup = 0x7FA7DC7C;
constexpr int kToolNoFundsCode = 22;
constexpr std::uint32_t kToolNoChoiceStyle = 1;
constexpr std::uint32_t kToolStageWallStyle = 300;
constexpr std::uint32_t kToolStageSideStyle = 301;
constexpr const char* kToolPuff = "build_mode_tool_poof";

enum class ToolLookClass { wall, halfWall, glassWall, fence };

// Fence records are looked up first, and a half wall wins over a greenhouse fence. A guid found
// nowhere counts as a plain wall.
ToolLookClass toolLookClassOf(const wrn::scene::Assets& assets, std::uint32_t guid) {
    if (const wrn::scene::Assets::Fence* fence = assets.fence(guid)) {
        if (fence->isHalfWall) return ToolLookClass::halfWall;
        return fence->isGreenhouse ? ToolLookClass::glassWall : ToolLookClass::fence;
    }
    return assets.buildScripts.fenceArchIds.count(guid) ? ToolLookClass::fence : ToolLookClass::wall;
}

// Room modes ignore the look. Demolishing has no glass marker, so a glass wall uses the fence one:
// dragging over it gives "fencedrawdemolishactive".
std::string toolMarkerNameOf(WallTool::Mode mode, ToolLookClass look, bool dragging) {
    std::string name;
    if (mode == WallTool::kRoom || mode == WallTool::kDiagonalRoom || mode == WallTool::kOctagonRoom)
        name = "roomdrawcreate";
    else if (mode == WallTool::kDemolish)
        name = look == ToolLookClass::wall       ? "walldrawdemolish"
               : look == ToolLookClass::halfWall ? "halfwalldrawdemolish"
                                                 : "fencedrawdemolish";
    else
        name = look == ToolLookClass::wall        ? "walldrawcreate"
               : look == ToolLookClass::halfWall  ? "halfwalldrawcreate"
               : look == ToolLookClass::glassWall ? "glasswalldrawcreate"
                                                  : "fencedrawcreate";
    return dragging ? name + "active" : name;
}

wrn::scene::EmitterPlace toolPlaceAt(const std::array<float, 3>& point) {
    wrn::scene::EmitterPlace place;
    place.position = point;
    return place;
}

} // namespace

wrn::content::WallRules Game::wallRules(const wrn::scene::Assets& assets, const wrn::content::BuildScripts& scripts,
                                        std::uint32_t guid) {
    // Kinds 4 and 5 mark the two stage styles and 0 other walls; below, a fence gets 1, an arch 2
    // and a half wall 3. showPlannedWalls skips checkWall for kind 2.
    const std::int32_t kind = guid == kToolStageWallStyle ? 4 : guid == kToolStageSideStyle ? 5 : 0;
    if (const wrn::scene::Assets::Fence* fence = assets.fence(guid)) {
        if (fence->isHalfWall) return {3, true, false, true, true, true};
        return {1, !fence->isGreenhouse, false, fence->bearsLoad, true, !fence->mayWalkOver};
    }
    if (scripts.fenceArchIds.count(guid)) return {2, false, false, true, true, true};
    const auto style = scripts.wallStyles.find(guid);
    // A style without a record gets every flag set.
    if (style == scripts.wallStyles.end()) return {kind, true, true, true, true, true};
    const wrn::content::WallStyle& s = style->second;
    return {kind,
            s.mayPlaceDiagonally,
            s.submersible,
            s.requiresFlatBottom,
            s.requiresSupportUnderneath,
            s.blocksLocomotion};
}

void Game::startWallManager() {
    // Does nothing once a manager exists, so callers may call it freely. dropWallTool resets the
    // manager, which lets the next call build one for the new lot.
    if (wallManager || !lotRecord) return;
    wrn::scene::Assets& shown = lotLife ? lotLife->assets : *assets.get();
    wrn::content::Lot& lot = *lotRecord;
    wallManager =
        std::make_unique<wrn::content::WallManager>(lot.wallGraphs, lot.grids, lot.wallLayer, lot.wallPatterns,
                                                    wrn::content::wallBoundsOf(lot), shown.buildScripts);
    fenceHeights.clear();
    // This function and the pointers set below refer to the assets and the lot itself, so the
    // manager must not be used after either is gone.
    wallManager->fence = [this, &shown](unsigned style) -> std::optional<wrn::content::WallManager::Fence> {
        const wrn::scene::Assets::Fence* fence = shown.fence(style);
        if (!fence) return std::nullopt;
        return wrn::content::WallManager::Fence{fence->isHalfWall, static_cast<std::int32_t>(fence->postTileSpacing),
                                                fenceHeight(style), fence->bearsLoad, fence->isGreenhouse};
    };
    wallManager->posts = &lot.fencePosts;
    wallManager->stageEntries = &lot.stageWallLayer;
    wallManager->archEntries = &lot.archWallLayer;
    wallManager->stagePatterns = &lot.stagePatterns;
    // Post records left from an earlier manager must not be undone on this one.
    wallPreview.postsAdded.clear();
    wallPreview.postsChanged.clear();
    demolishPreview.postsAdded.clear();
    demolishPreview.postsRemoved.clear();
    demolishPreview.postsChanged.clear();
}

float Game::fenceHeight(std::uint32_t guid) {
    // Heights are cached because finding one means building the fence's model. An unknown guid
    // gives 0 and is not cached.
    if (const auto known = fenceHeights.find(guid); known != fenceHeights.end()) return known->second;
    wrn::scene::Assets& shown = lotLife ? lotLife->assets : *assets.get();
    const wrn::scene::Assets::Fence* fence = shown.fence(guid);
    if (!fence) return 0;
    if (!fenceBuilder) fenceBuilder = makePart<wrn::scene::SceneBuilder>(wrn::scene::SceneBuilder{.assets = shown});
    // The model has to be built first, as fenceTop measures what is in the builder's scene. A
    // fence without a post is built from its rail.
    fenceBuilder->model(fence->post.empty() ? fence->rail : fence->post);
    const float height = wrn::scene::lotshadow::fenceTop(fenceBuilder->scene, fence->post, fence->rail);
    fenceHeights.emplace(guid, height);
    return height;
}

WallTool::Plan Game::wallPlan(WallTool::Mode mode) const {
    const WallToolState& t = wallTool;
    // Without a drag the plan is empty, which showPlannedWalls takes as a request to clear.
    if (!t.dragStart) return {};
    switch (mode) {
    case WallTool::kRoom:
        return WallTool::room(*t.dragStart, t.cursor[0], t.cursor[1]);
    case WallTool::kDiagonalRoom:
        return WallTool::diagonalRoom(*t.dragStart, t.cursor[0], t.cursor[1]);
    case WallTool::kOctagonRoom:
        // The octagon was fixed when the button went down, so the cursor has no say here.
        return t.octagon.value_or(WallTool::Plan{});
    default:
        return WallTool::line(*t.dragStart, t.cursor[0], t.cursor[1]);
    }
}

void Game::updateWallTool(std::span<const std::uint8_t> marks, std::optional<std::array<float, 3>> ray) {
    WallToolState& t = wallTool;
    // Done before the early return, so finished puffs are released even after the tool is left.
    std::erase_if(t.puffs, [](const std::shared_ptr<wrn::scene::PlayingEffect>& puff) { return puff->finished(); });
    if (!lotLife || !lotUi || lotUi->mode != LotUi::build || lotUi->tool != LotUi::walls) return stopWallTool();
    const auto [control, shift, alt] = platform.modifiers();
    const std::optional<LotUi::WallToolChoice> choice = lotUi->wallToolChoice();
    // Worked out afresh on every update, so pressing or releasing a modifier changes the mode in
    // the middle of a drag.
    t.mode = WallTool::modeFor(control, shift, alt, WallTool::baseMode(choice ? choice->tool : 0));
    // Without a ray, or with the free camera, the last hovered corner and cursor stay in use.
    if (ray && !freeCamera) hoverWallCorner(marks, *ray);
    if (!t.hover) return;

    const std::uint32_t guid = choice ? choice->id : kToolNoChoiceStyle;
    showWallMarker(toolMarkerNameOf(t.mode, toolLookClassOf(lotLife->assets, guid), t.dragStart.has_value()));
    placeWallMarker(*t.hover);
    const wrn::ui::Point mouse = lotMouseState.uiPoint;
    if (!t.dragStart) return costLabels.hide(screen);

    if (t.mode == WallTool::kDemolish) {
        const WallTool::Plan plan = WallTool::line(*t.dragStart, t.cursor[0], t.cursor[1]);
        placeWallMarker(plan.end);
        // The release acts on the mode last shown, not on the keys held at that moment.
        t.lastMode = WallTool::kDemolish;
        // The two previews change the same wall model, so one is cleared before the other is
        // shown.
        showPlannedWalls({});
        showDemolishPlan(plan.runs);
        costLabels.show(screen, -demolishPreview.refund, false, "", mouse.x, mouse.y);
        return;
    }
    showDemolishPlan({});
    // The octagon is made only on press. Switching to this mode during a drag shows no new plan
    // and leaves lastMode as it was.
    if (t.mode == WallTool::kOctagonRoom && !t.octagon) return costLabels.hide(screen);
    const WallTool::Plan plan = wallPlan(t.mode);
    placeWallMarker(plan.end);
    t.lastMode = t.mode;
    showPlannedWalls(plan);
    // Only newly placed pieces cost money: a plan of 5 with 2 walls already standing, at 70 each,
    // comes to 3 * 70 = 210.
    const int cost = static_cast<int>(wallPreview.placed.size()) * (choice ? choice->price : 0);
    const std::string size = t.mode == WallTool::kOctagonRoom ? "" : WallTool::sizeText(*t.dragStart, plan);
    costLabels.show(screen, cost, !lotLife->canPay(cost), size, mouse.x, mouse.y);
}

// The snapped corner under the ray, on the drag's level during a drag; a new corner mid-drag is heard.
void Game::hoverWallCorner(std::span<const std::uint8_t> marks, const std::array<float, 3>& ray) {
    WallToolState& t = wallTool;
    lotMouseState.picker.prepare(lotScene);
    const int groundStorey = lotRecord ? wrn::content::groundGridLevel(*lotRecord) : 0;
    const std::optional<BuyHand::FloorPoint> floor = BuyHand::floorPoint(
        lotScene, marks, lotMouseState.picker, orbit.camera().eye, ray, groundStorey, lotRecord.get(), true);
    if (!floor) return;
    const auto [x, y] = toolRoutePoint(*lotLife, floor->position);
    t.cursor = {x, y};
    // A drag keeps the level it began on, even when the ray meets the floor of another storey.
    const WallTool::Corner next = WallTool::snap(x, y, t.dragStart ? t.dragStart->level : floor->level);
    // Compared after snapping, so moving the mouse without reaching another corner stays silent.
    if (t.dragStart && t.hover && next != *t.hover && sound) {
        if (t.mode != WallTool::kDemolish)
            playUiSound("ui_build_wall_section");
        else if (wallManager &&
                 !wallManager->wallsAt(static_cast<float>(next.y), static_cast<float>(next.x), next.level - 1).empty())
            playUiSound("ui_build_walldelete_section");
    }
    t.hover = next;
}

void Game::placeWallMarker(const WallTool::Corner& corner) {
    if (!wallTool.marker || !lotLife) return;
    const std::array<float, 3> point =
        lotLife->scenePointAt(static_cast<float>(corner.x), static_cast<float>(corner.y), corner.level, lotScene);
    wallTool.marker->placeIn(toolPlaceAt(point), {});
}

void Game::wallButton(bool down) {
    WallToolState& t = wallTool;
    if (!down) {
        // Must come before the resets: placeWalls reads dragStart, and its plan for an octagon
        // reads octagon.
        placeWalls();
        t.dragStart.reset();
        t.octagon.reset();
        costLabels.hide(screen);
        return;
    }
    if (!t.hover || !lotLife) return;
    t.dragStart = t.hover;
    t.octagon.reset();
    if (t.mode == WallTool::kOctagonRoom) t.octagon = WallTool::octagonRoom(*t.dragStart, t.octagonSize, t.octagonTurn);
    startPuff();
    playUiSound(t.mode == WallTool::kDemolish ? "ui_build_walldelete_mdown" : "ui_build_wall_mdown");
}

void Game::placeWalls() {
    WallToolState& t = wallTool;
    // A release without a drag, for instance after a press with no corner under the mouse, only
    // clears both previews.
    if (!t.dragStart || !lotLife) {
        showPlannedWalls({});
        showDemolishPlan({});
        return;
    }
    if (t.lastMode == WallTool::kDemolish) {
        if (keepDemolished()) finishRelease();
        return;
    }
    if (!wallPreview.allowed) return showPlannedWalls({});
    const std::optional<LotUi::WallToolChoice> choice = lotUi ? lotUi->wallToolChoice() : std::nullopt;
    const int price = choice ? choice->price : 0;
    const std::uint32_t guid = choice ? choice->id : kToolNoChoiceStyle;
    const int cost = static_cast<int>(wallPreview.placed.size()) * price;
    // Nothing is checked when the walls cost nothing or building is free. With 200 in funds, three
    // walls at 70 cost 210 and are refused, and the preview is taken out.
    if (cost >= 1 && !buildFree() && wrn::sim::funds(lotLife->globals()) < cost) {
        showRefusal(kToolNoFundsCode, lotLife->scenePointAt(t.cursor[0], t.cursor[1], t.dragStart->level, lotScene));
        showPlannedWalls({});
        return;
    }
    // Walls go where the release's own plan puts them; a fence keeps its posts as shown.
    if (!lotLife->assets.fence(guid)) {
        // Emptying planned gets past the sameSegments check, so the plan is laid again even if
        // unchanged.
        wallPreview.planned.clear();
        showPlannedWalls(wallPlan(t.lastMode));
    }
    if (wallPreview.placed.empty()) return;
    // Counted again because laying the plan afresh may have placed a different number of walls.
    const int amount = buildFree() ? 0 : static_cast<int>(wallPreview.placed.size()) * price;
    BuiltWalls& kept = builtWalls.emplace_back();
    // Moving the records out turns the preview into built walls: takeOutPlannedWalls then finds
    // nothing to remove. Any new kind of change the preview records has to be moved here too.
    kept.walls = std::exchange(wallPreview.placed, {});
    kept.terrain = std::exchange(wallPreview.terrain, {});
    kept.postsAdded = std::exchange(wallPreview.postsAdded, {});
    kept.postsChanged = std::exchange(wallPreview.postsChanged, {});
    // With planned empty as well, the next empty plan compares equal and returns at once.
    wallPreview.planned.clear();
    lotLife->handPay(amount);
    // The hand is given an index into builtWalls, so entries must keep their positions as long as
    // it may be used.
    if (buyHand) buyHand->recordWalls(static_cast<std::uint32_t>(builtWalls.size() - 1), amount);
    supportChanged();
    lotShapeChanged();
    if (amount >= 1) {
        showHandMoney(amount);
        playUiSound("ui_object_buy");
    }
    finishRelease();
}

void Game::showWallMarker(const std::string& name) {
    WallToolState& t = wallTool;
    // Called on every update, so an unchanged name returns early and the running effect is not
    // restarted. The name is stored even if create gives nothing, which avoids trying again each
    // time.
    if (!toolEffects || name == t.markerName) return;
    if (t.marker) t.marker->stop(true);
    t.markerName = name;
    t.marker = toolEffects->create(name);
    if (t.marker) t.marker->start(false);
}

void Game::startPuff() {
    if (!toolEffects || !wallTool.dragStart || !lotLife) return;
    std::shared_ptr<wrn::scene::PlayingEffect> puff = toolEffects->create(kToolPuff);
    if (!puff) return;
    puff->start(false);
    const WallTool::Corner& at = *wallTool.dragStart;
    puff->placeIn(
        toolPlaceAt(lotLife->scenePointAt(static_cast<float>(at.x), static_cast<float>(at.y), at.level, lotScene)), {});
    // This list keeps the puff while it plays; updateWallTool drops it once finished.
    wallTool.puffs.push_back(std::move(puff));
}

void Game::showRefusal(int code, const std::array<float, 3>& point) {
    const HandSeams::TextLookup lookup = [this](unsigned table, unsigned line) {
        return ui.text(kToolRefusalTextGroup, table << 16 | line, 1);
    };
    // A code without text shows no tip, but the error sound still plays.
    if (const std::string text = handSeams.refusalText(lookup, code, 0, 0); !text.empty()) showWorldTip(text, point);
    playUiSound("ui_error");
}

void Game::stopWallTool() {
    WallToolState& t = wallTool;
    if (t.marker) t.marker->stop(true);
    t.marker.reset();
    t.markerName.clear();
    // updateWallTool comes here on every update while the tool is not in use; empty plans keep the
    // repeated calls cheap.
    showPlannedWalls({});
    showDemolishPlan({});
    t.dragStart.reset();
    t.hover.reset();
    t.octagon.reset();
    costLabels.hide(screen);
}

// A new lot comes with its own walls: the model, the previews and the kept changes of the last one go.
void Game::dropWallTool() {
    // Stopped before the assignment below, which drops the pointer to it.
    if (wallTool.marker) wallTool.marker->stop(true);
    wallTool = {};
    // Forgotten, not undone: the records belong to the last lot and must not be applied to the new
    // one.
    wallPreview = {};
    demolishPreview = {};
    builtWalls.clear();
    wallManager.reset();
    fenceHeights.clear();
    selectionImages.clear();
    litRail.reset();
}

} // namespace app

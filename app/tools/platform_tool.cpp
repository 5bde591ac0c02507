/*
 * Drives the dragging of platforms in build mode. Regular updates move the hovered corner, show a
 * marker there and, during a drag, refresh the plan and its cost, while the mouse button starts
 * the drag and carries out or drops the plan at its end. The two share one PlatformTool, which the
 * first active update creates, so a button event before that does nothing. A plan is stale when
 * its planned corner differs from the hover, and clearing planned forces a new one. The file also
 * decides which objects may stand on a stage.
 */
#include "app/tools/platform_tool.h"

#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/platform_steps.h"
#include "app/tools/terrain_tools.h"
#include "app/tools/tool_point.h"
#include "app/tools/wall_tool_plans.h"
#include "content/lot/storey_levels.h"
#include "scene/effects/effect_player.h"
#include "sim/core/sim_object.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr const char* kToolPuff = "build_mode_tool_poof";
constexpr std::int32_t kShortFunds = 22;

// An index past the end reads as 0, so a definition with fewer than 15 words gives a guid of 0
// below rather than a read out of bounds.
std::uint16_t wordOf(const std::vector<std::uint16_t>& words, std::size_t index) {
    return index < words.size() ? words[index] : 0;
}

wrn::scene::EmitterPlace placeAt(const std::array<float, 3>& point) {
    wrn::scene::EmitterPlace place;
    place.position = point;
    return place;
}

} // namespace

// The tests run in order and the first that decides wins: the definition's type, then the object's
// data, then fixed guids. An object that no test settles is accepted only if its guid is in the
// last list.
bool mayStandOnStage(const wrn::sim::SimObject& object) {
    const std::vector<std::uint16_t>& def = object.definition.words;
    const auto& data = object.objectData;
    // The low half comes first: words 0x0D98 and 0xB086 make 0xB0860D98. The cast widens the high
    // word before the shift, which would otherwise work on a signed int.
    const std::uint32_t guid = wordOf(def, 14) | static_cast<std::uint32_t>(wordOf(def, 15)) << 16;
    const bool blocked = def.size() >= 75 && def[74] == 8;
    if (def.size() >= 10) {
        const std::uint16_t type = def[9];
        if ((type >= 9 && type <= 12) || type == 5) return true;
        if (type == 8 && !blocked) return true;
    }
    if (data[59] == 8 || data[63] == 8 || (static_cast<std::uint16_t>(data[42]) & 0x1000) != 0) return true;
    constexpr std::uint32_t kNeverOnStage = 0xB0860D98;
    if ((data[13] & 0x5F) != 0) {
        constexpr std::array<std::int16_t, 7> kOffStage{1, 4, 5, 6, 28, 70, 148};
        if (std::find(kOffStage.begin(), kOffStage.end(), data[59]) != kOffStage.end()) return false;
        // An unblocked object is settled here by its guid alone. A blocked one with another guid
        // falls through to the list below.
        if (!blocked || guid == kNeverOnStage) return guid != kNeverOnStage;
    }
    constexpr std::array<std::uint32_t, 6> kOnStage{0x4C859106, 0xACC53DFF, 0xEC85F0F3,
                                                    0x000007C4, 0xECFEDB37, 0x6CD4A8BC};
    return std::find(kOnStage.begin(), kOnStage.end(), guid) != kOnStage.end();
}

// The tool's frame and button over the game's lot, view and labels.
struct PlatformSteps::Tool {
    static std::array<float, 3> pointAt(Game& game, const PlatformToolCorner& corner) {
        // Corners count storeys from 0 while this call takes them from 1, so the ground storey is
        // passed as 1.
        return game.lotLife->scenePointAt(static_cast<float>(corner.y), static_cast<float>(corner.x), corner.level + 1,
                                          game.lotScene);
    }
    static void puff(Game& game, PlatformTool& t) {
        if (!game.toolEffects || !game.lotLife) return;
        std::shared_ptr<wrn::scene::PlayingEffect> made = game.toolEffects->create(kToolPuff);
        if (!made) return;
        made->start(false);
        made->placeIn(placeAt(pointAt(game, t.dragStart)), {});
        // Keeping the pointer holds the effect until it has played out; updatePlatformTool drops
        // the finished ones.
        t.puffs.push_back(std::move(made));
    }
    static void clearPreviews(Game& game) {
        if (!game.lotLife) return;
        game.lotLife->toolBox.reset();
        game.lotLife->toolTiles.clear();
        game.lotLife->toolTileLevel = 1;
        game.lotLife->toolTilesColoured = true;
        game.lotLife->toolTilesChanged = true;
    }
    static void hideTip(Game& game, PlatformTool& t) {
        // The exchange clears the flag and tests its old value in one step, so a world tip that
        // this tool did not show is left alone.
        if (std::exchange(t.tipShown, false)) game.hideWorldTip();
    }

    // The nearest corner under the ray, on the drag's storey while dragging; a new corner mid-drag is heard.
    static void hover(Game& game, PlatformTool& t, std::span<const unsigned char> keys, const std::array<float, 3>& ray,
                      bool diamond) {
        game.lotMouseState.picker.prepare(game.lotScene);
        const std::optional<BuyHand::FloorPoint> floor =
            BuyHand::floorPoint(game.lotScene, keys, game.lotMouseState.picker, game.orbit.camera().eye, ray,
                                wrn::content::groundGridLevel(*game.lotRecord), game.lotRecord.get(), true);
        // A ray that meets no floor leaves the last corner in place, so a drag keeps its end.
        if (!floor) return;
        const auto [first, second] = toolRoutePoint(*game.lotLife, floor->position);
        // Adding a half before the floor rounds to the nearest corner, below zero too: 3.4 gives
        // 3, 3.6 gives 4 and -0.6 gives -1.
        PlatformToolCorner next{static_cast<std::int32_t>(std::floor(first + 0.5f)),
                                static_cast<std::int32_t>(std::floor(second + 0.5f)),
                                t.dragging ? t.dragStart.level : floor->level - 1};
        // The diagonal end is worked out from the unrounded point and replaces the rounded corner.
        if (t.dragging && diamond) {
            const WallTool::Corner end =
                WallTool::diagonalEnd({t.dragStart.y, t.dragStart.x, t.dragStart.level + 1}, first, second);
            next.y = end.x; // the wall tool's corners are in route order too
            next.x = end.y;
        }
        // This must run before the hover is overwritten, as the old corner is what tells a real
        // move from a repeat of the same one.
        if (t.dragging && t.hover && next != *t.hover) game.playUiSound("ui_build_deck_section");
        t.hover = next;
    }

    // The caller must have checked that there is a hover. The modifier is read only outside a
    // drag, so a drag that began as building can't turn into demolition halfway. The marker is
    // chosen before it is placed because showPlatformMarker may replace the effect.
    static void showMarker(Game& game, PlatformTool& t) {
        if (!t.dragging) t.demolish = game.platform.modifiers()[0];
        const char* name = t.demolish ? (t.dragging ? "deckDrawDemolishActive" : "deckDrawDemolish")
                                      : (t.dragging ? "deckDrawCreateActive" : "deckDrawCreate");
        game.showPlatformMarker(name);
        if (t.marker) t.marker->placeIn(placeAt(pointAt(game, *t.hover)), {});
    }

    static void press(Game& game, PlatformTool& t, bool stage) {
        if (!t.hover) return;
        t.dragStart = *t.hover;
        // A stage starts on the hovered storey, anything else one storey lower but not below 0:
        // hovered storeys 0, 1 and 2 give 0, 0 and 1. The hover takes the same level so that both
        // ends of the drag agree.
        t.dragStart.level = stage ? t.hover->level : std::max(t.hover->level, 1) - 1;
        t.hover->level = t.dragStart.level;
        t.dragging = true;
        LotView& view = game.lotView;
        // Makes room for the storey above the drag's start, since stepUp can't raise the view past
        // highestStorey.
        view.highestStorey = std::max(view.highestStorey, view.lowestStorey + t.dragStart.level + 1);
        t.planned.reset();
        puff(game, t);
        game.playUiSound("ui_build_deck_mdown");
    }

    static void release(Game& game, PlatformTool& t) {
        if (!t.dragging || !t.hover) return;
        // The mouse may have moved since the last update, so the plan is brought up to date before
        // its cost, area and buildable flag are read.
        if (t.planned != t.hover) game.planPlatform();
        const std::optional<LotUi::PlatformChoice> choice = game.lotUi->platformChoice();
        const bool canPay = game.lotLife->canPay(t.cost);
        // If one of these fails nothing is built or removed, yet the drag still ends and is
        // cleaned up below.
        if (choice && canPay && t.buildable && t.area) {
            const bool stage = choice->entry.kind == kStageKind;
            if (t.demolish) {
                game.demolishPlatform(*t.area, t.dragStart.level, stage);
            } else {
                game.buildPlatform(choice->entry.platformId, *t.area, t.dragStart.level, t.height, t.cost);
                if (!stage) stepUp(game, t.dragStart.level);
            }
            game.playUiSound("ui_build_deck_mup");
        }
        puff(game, t);
        t.dragging = false;
        t.planned.reset();
        t.area.reset();
        game.costLabels.hide(game.screen);
        clearPreviews(game);
        hideTip(game, t);
        // The refusal comes after hideTip, which would otherwise take the new tip away again. It
        // is shown only when money was the sole obstacle in the plan.
        if (t.buildable && !canPay) {
            const std::string text = TerrainToolSteps::refusalText(game, kShortFunds);
            if (!text.empty()) {
                game.showWorldTip(text, pointAt(game, t.dragStart));
                t.tipShown = true;
            }
        }
    }

    // After a deck or foundation the view shows the storey on its top.
    static void stepUp(Game& game, int startLevel) {
        LotView& view = game.lotView;
        const int wanted = view.lowestStorey + std::max(startLevel, 1);
        // The view is only ever raised here; changeLevel gets the difference, so going from storey
        // 0 to 1 passes 1.
        if (view.storey >= wanted) return;
        view.changeLevel(std::min(wanted, view.highestStorey) - view.storey, game.orbit);
    }
};

void Game::updatePlatformTool(std::span<const unsigned char> keys, const std::optional<std::array<float, 3>>& hit) {
    const bool active = lotLife && lotLife->simulation && lotRecord && lotUi && lotUi->mode == LotUi::build &&
                        lotUi->tool == LotUi::platforms && lotUi->platformChoice();
    if (!active) {
        // Stopping clears both the hover and the marker, so this runs once on leaving the tool and
        // not again on each idle update.
        if (platformTool && (platformTool->hover || platformTool->marker)) stopPlatformTool();
        return;
    }
    if (!platformTool) platformTool = makePart<PlatformTool>();
    PlatformTool& t = *platformTool;
    std::erase_if(t.puffs, [](const std::shared_ptr<wrn::scene::PlayingEffect>& puff) { return puff->finished(); });
    // Without a hit, or with the free camera, the hover stays where it was and the marker and plan
    // go on using it.
    if (hit && !freeCamera)
        PlatformSteps::Tool::hover(*this, t, keys, *hit, lotUi->platformChoice()->entry.variant == 1);
    if (t.hover) PlatformSteps::Tool::showMarker(*this, t);
    if (!t.dragging) {
        costLabels.hide(screen);
        return;
    }
    if (!t.planned || t.planned != t.hover) planPlatform();
    const wrn::ui::Point mouse = lotMouseState.uiPoint;
    costLabels.show(screen, t.cost, !lotLife->canPay(t.cost), t.sizeText, mouse.x, mouse.y);
}

// Releases are passed on whatever the current choice is, so a drag can end after the choice has
// gone; release itself ignores a button that started no drag.
void Game::platformButton(bool down) {
    if (!lotLife || !lotLife->simulation || !lotRecord || !lotUi || !platformTool) return;
    PlatformTool& t = *platformTool;
    if (!down) return PlatformSteps::Tool::release(*this, t);
    const std::optional<LotUi::PlatformChoice> choice = lotUi->platformChoice();
    PlatformSteps::Tool::press(*this, t, choice && choice->entry.kind == kStageKind);
}

// Called on each update with a hover, so an unchanged name returns early and the running effect
// isn't restarted. The name is stored even if no effect could be created, which keeps a failed one
// from being tried again until the name changes.
void Game::showPlatformMarker(const std::string& name) {
    if (!toolEffects || !platformTool || name == platformTool->markerName) return;
    PlatformTool& t = *platformTool;
    if (t.marker) t.marker->stop(true);
    t.markerName = name;
    t.marker = toolEffects->create(name);
    if (t.marker) t.marker->start(false);
}

// Drops a drag without building. The name is cleared along with the marker, or showPlatformMarker
// would take the next request for the same name as already shown. Puffs are left to finish.
void Game::stopPlatformTool() {
    if (!platformTool) return;
    PlatformTool& t = *platformTool;
    if (t.marker) t.marker->stop(true);
    t.marker.reset();
    t.markerName.clear();
    t.hover.reset();
    t.dragging = false;
    t.planned.reset();
    t.area.reset();
    costLabels.hide(screen);
    PlatformSteps::Tool::clearPreviews(*this);
    PlatformSteps::Tool::hideTip(*this, t);
}

} // namespace app

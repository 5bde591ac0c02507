/*
 * Paints wall sides with the chosen covering, showing the result on the walls before it is paid
 * for. updatePaintTool finds the side under the cursor with wallFaceAt and has planPaint write the
 * pattern straight into the wall manager, noting the earlier pattern in the stroke. While the
 * button is up, each new plan takes the last one back; while it is held, sides add up.
 * paintButton's release pays for the stroke and moves it to the history, or takes it back.
 * togglePaint replays that history, and stopPaintTool drops whatever is unpaid.
 */
#include "app/camera/free_camera.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/tool_point.h"
#include "app/tools/wall_drawing.h"
#include "content/lot/room_wall_coverings.h"
#include "scene/assets/assets.h"
#include "scene/model/transform.h"
#include "sim/core/sim_globals.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::sim::WallPiece;

constexpr float kTopOfWall = 0.8f;   // of the thickness: a hit nearer the centre line is on the wall's top
constexpr float kRefundShare = 0.8f; // of a covering's price, for each side it leaves
constexpr std::uint32_t kStageWallStyle = 300;
constexpr std::uint32_t kStageSideStyle = 301;
constexpr int kOrdinaryWall = 0;

// The direction from one point to the other names the side: the same wall with its ends swapped is
// its other side.
wrn::content::WallSegment segmentOf(const WallPiece& piece) {
    return {piece.from.x, piece.from.y, piece.to.x, piece.to.y, piece.from.level};
}

// Pattern names that differ only in case count as the same pattern.
bool sameName(const std::string& a, const std::string& b) { return wrn::scene::lower(a) == wrn::scene::lower(b); }

// The build scripts' wall style, when the style is an ordinary one.
const wrn::content::WallStyle* ordinaryStyle(const wrn::content::BuildScripts& scripts, std::uint32_t style) {
    const auto found = scripts.wallStyles.find(style);
    if (found == scripts.wallStyles.end() || found->second.wallKind != kOrdinaryWall) return nullptr;
    return &found->second;
}

// The pattern the build scripts give a style's walls: "blank" for none or an unknown style.
std::string ownPattern(const wrn::content::BuildScripts& scripts, std::uint32_t style) {
    const auto found = scripts.wallStyles.find(style);
    if (found == scripts.wallStyles.end() || found->second.defaultPattern.empty()) return "blank";
    return found->second.defaultPattern;
}

// The lot's wall pieces that take paint: neither the styles that carry posts nor the stage's.
std::vector<WallPiece> paintablePieces(const wrn::content::Lot& lot, const wrn::content::WallManager& walls,
                                       const wrn::content::BuildScripts& scripts) {
    std::vector<WallPiece> pieces;
    if (!lot.wallGraph) return pieces;
    const wrn::wallgraph::WallGraph& graph = *lot.wallGraph;
    // Built once for the whole loop, to look up both ends of each wall by id.
    const wrn::wallgraph::PointIndex points(graph);
    for (const wrn::walllayer::Entry& entry : lot.roomWallCoverings) {
        if (entry.style == kStageWallStyle || entry.style == kStageSideStyle ||
            scripts.fenceArchIds.count(entry.style) != 0)
            continue;
        if (walls.fence) {
            const std::optional<wrn::content::WallManager::Fence> fence = walls.fence(entry.style);
            if (fence && fence->postTileSpacing > 0) continue;
        }
        const auto wall = std::find_if(graph.walls.begin(), graph.walls.end(),
                                       [&](const wrn::wallgraph::Wall& w) { return w.id == entry.wallId; });
        // A covering entry whose wall is not in the graph has no place to paint.
        if (wall == graph.walls.end()) continue;
        const wrn::wallgraph::Point* from = points(wall->from);
        const wrn::wallgraph::Point* to = points(wall->to);
        if (from && to) pieces.push_back({*from, *to, entry.style});
    }
    return pieces;
}

// Gives each side of the stroke its pattern from before, the last first, and empties the stroke.
void takeBack(wrn::content::WallManager& walls, std::vector<Game::PaintedSide>& stroke) {
    // planPaint keeps one entry per side, with the pattern from before the stroke first touched
    // it, so a side painted twice still goes back to that one. Redrawing is left to the caller.
    for (auto side = stroke.rbegin(); side != stroke.rend(); ++side)
        walls.setSidePattern(side->segment, side->before);
    stroke.clear();
}

} // namespace

void Game::updatePaintTool(const std::optional<std::array<float, 3>>& ray) {
    const std::optional<LotUi::CoveringChoice> covering = lotUi ? lotUi->wallCoveringChoice() : std::nullopt;
    const bool active = lotPlayed && lotLife && lotRecord && lotRecord->wallGraph && lotUi->mode == LotUi::build &&
                        lotUi->tool == LotUi::wallPaint && covering;
    if (!active) {
        if (wallDrawing && (wallDrawing->face || !wallDrawing->stroke.empty())) stopPaintTool();
        return;
    }
    startWallManager();
    if (!wallManager) return;
    WallDrawing& state = wallDrawingState();
    // Gathered once and kept while the tool is in use; stopPaintTool drops it, so the next use
    // gathers the pieces anew.
    if (!state.outline) state.outline.emplace(paintablePieces(*lotRecord, *wallManager, lotLife->assets.buildScripts));

    const std::optional<WallPiece> face = ray && !freeCamera ? wallFaceAt(*ray) : std::nullopt;
    // Both ends in order, so that moving to the other side of the same wall gives another key. No
    // face gives an empty one.
    const std::string faceKey =
        face ? fmt::format("{} {} {} {} {}", face->from.x, face->from.y, face->to.x, face->to.y, face->from.level)
             : std::string();
    const std::array<bool, 3> held = platform.modifiers();
    const bool control = held[0];
    const bool shift = held[1];
    // Holds the covering too, so choosing another picture ends the adding up just as a changed
    // modifier does.
    const std::string modifierKey = fmt::format("{} {} {}", control, shift, covering->pictureName);
    const std::string planKey = fmt::format("{}|{}|{}", faceKey, modifierKey, state.buttonHeld);
    state.face = face;
    // Nothing is planned again while the cursor stays on one side with the same keys, covering and
    // button.
    if (planKey != state.planKey) {
        // Compared before modifierKey is overwritten below. With the button up, going from side A
        // to side B takes A back and leaves a stroke of one; with it held, A stays and the stroke
        // has two.
        const bool dragOn = modifierKey == state.modifierKey && state.buttonHeld;
        state.planKey = planKey;
        state.modifierKey = modifierKey;
        bool changed = false;
        if (!dragOn && !state.stroke.empty()) {
            takeBack(*wallManager, state.stroke);
            changed = true;
        }
        if (!dragOn) state.strokeCost = 0;
        if (face) {
            const std::string pattern =
                control ? ownPattern(lotLife->assets.buildScripts, face->style) : covering->pictureName;
            if (!shift) {
                // planPaint stands first in the test, so that an earlier change cannot
                // short-circuit it and leave the side unpainted.
                changed = planPaint(*face, pattern) || changed;
            } else if (const std::optional<std::string> target = wallManager->sidePattern(segmentOf(*face))) {
                // Round the room both ways from the side under the cursor while the sides show what it shows.
                const std::vector<WallPiece> run = state.outline->around(*face);
                // Compares with the pattern read before any painting, as the side under the cursor
                // shows the new one after the first step.
                const auto same = [&](const WallPiece& piece) {
                    const std::optional<std::string> shown = wallManager->sidePattern(segmentOf(piece));
                    return shown && sameName(*shown, *target);
                };
                std::size_t forward = 0;
                while (forward < run.size() && same(run[forward]))
                    changed = planPaint(run[forward++], pattern) || changed;
                // Stops at forward, so no side is visited twice. If sides 0 and 1 of 6 match and 2
                // does not, this goes 5, 4, 3 while they match; if all 6 matched, it does nothing.
                for (std::size_t back = run.size(); back > forward && same(run[back - 1]); --back)
                    changed = planPaint(run[back - 1], pattern) || changed;
            }
        }
        // Done once for the whole plan, since a run round a room can change many sides.
        if (changed) {
            wallManager->save();
            wrn::content::refreshRoomWalls(*lotRecord);
            redrawLotWalls();
        }
    }
    if (state.stroke.empty()) return costLabels.hide(screen);
    const wrn::ui::Point mouse = lotMouseState.uiPoint;
    costLabels.show(screen, state.strokeCost, !lotLife->canPay(state.strokeCost),
                    fmt::format("{}", state.stroke.size()), mouse.x, mouse.y);
}

bool Game::planPaint(const WallPiece& piece, const std::string& pattern) {
    if (!wallManager || !lotLife) return false;
    const wrn::content::BuildScripts& scripts = lotLife->assets.buildScripts;
    const wrn::scene::Assets::Fence* fence = lotLife->assets.fence(piece.style);
    const wrn::content::WallStyle* style = ordinaryStyle(scripts, piece.style);
    // Takes a half-wall fence, or an ordinary style that lets its surface change; other pieces are
    // refused without a charge.
    if (!(fence && fence->isHalfWall) && !(style && style->mayChangeSurface)) return false;
    const wrn::content::WallSegment segment = segmentOf(piece);
    const std::optional<std::string> current = wallManager->sidePattern(segment);
    // A side that already shows the pattern is left out, so dragging over it again adds neither
    // cost nor an entry.
    if (!current || sameName(*current, pattern)) return false;

    WallDrawing& state = wallDrawingState();
    // Worked out just when a side joins the stroke, from the covering it showed then, and cut to a
    // whole number: a price of 7 gives 5.6, so 5.
    int refund = 0;
    const auto painted = std::find_if(state.stroke.begin(), state.stroke.end(),
                                      [&](const PaintedSide& side) { return side.segment == segment; });
    if (painted == state.stroke.end()) {
        state.stroke.push_back({segment, *current, pattern});
        if (const std::optional<std::int32_t> price = lotUi->wallCoveringPrice(*current))
            refund = static_cast<int>(static_cast<float>(*price) * kRefundShare);
    } else {
        // The entry's earlier pattern stays as it was, so taking the stroke back skips the steps
        // in between.
        painted->painted = pattern;
    }
    // The refund counts when the side returns to its style's own pattern, not when one covering
    // replaces another. If the new one costs 4 and the old cost 7, replacing adds 4; going back to
    // an unpriced default adds -5.
    const bool takenOff = style && !style->defaultPattern.empty() && sameName(pattern, style->defaultPattern);
    state.strokeCost += lotUi->wallCoveringPrice(pattern).value_or(0) - (takenOff ? refund : 0);
    wallManager->setSidePattern(segment, pattern);
    return true;
}

std::optional<WallPiece> Game::wallFaceAt(const std::array<float, 3>& direction) {
    if (!lotLife || !lotRecord || !lotRecord->wallGraph || !lotScene.lotWalls) return std::nullopt;
    const std::array<float, 3> eye = orbit.camera().eye;
    const std::optional<wrn::scene::Picker::Hit> hit =
        lotPicker.pickAmong(lotScene, shownInstances, eye, direction, [](const wrn::scene::Instance& instance) {
            return instance.part == wrn::scene::Part::kWall && !instance.wallRecords.empty();
        });
    if (!hit || hit->instance >= lotScene.instances.size()) return std::nullopt;
    const wrn::scene::LotWalls& walls = *lotScene.lotWalls;
    const int record = lotScene.instances[hit->instance].wallRecords.front() - walls.firstWallRecord;
    if (record < 0 || static_cast<std::size_t>(record) >= walls.walls.size()) return std::nullopt;
    const wrn::scene::ThickWall& wall = walls.walls[static_cast<std::size_t>(record)];

    const wrn::wallgraph::WallGraph& graph = *lotRecord->wallGraph;
    const auto segment = std::find_if(graph.walls.begin(), graph.walls.end(), [&](const wrn::wallgraph::Wall& w) {
        // The drawn wall and the graph's wall may name their ends in opposite order, so both ways
        // round are accepted.
        const auto from = static_cast<std::uint32_t>(w.from);
        const auto to = static_cast<std::uint32_t>(w.to);
        return (from == wall.startPoint && to == wall.endPoint) || (from == wall.endPoint && to == wall.startPoint);
    });
    if (segment == graph.walls.end()) return std::nullopt;
    const auto styled = std::find_if(lotRecord->roomWallCoverings.begin(), lotRecord->roomWallCoverings.end(),
                                     [&](const wrn::walllayer::Entry& entry) { return entry.wallId == segment->id; });
    const wrn::wallgraph::Point* a = graph.point(segment->from);
    const wrn::wallgraph::Point* b = graph.point(segment->to);
    if (styled == lotRecord->roomWallCoverings.end() || !a || !b) return std::nullopt;

    const std::array<float, 3> point{eye[0] + direction[0] * hit->distance, eye[1] + direction[1] * hit->distance,
                                     eye[2] + direction[2] * hit->distance};
    const auto [py, px] = toolRoutePoint(*lotLife, point);
    const float dx = b->x - a->x;
    const float dy = b->y - a->y;
    const float length = std::hypot(dx, dy);
    // Both ends on one spot would make the division below one by zero.
    if (length == 0) return std::nullopt;
    const float cross = dx * (py - a->y) - dy * (px - a->x);
    // The cross product over the length is the distance from the centre line: with a half
    // thickness of 0.1, a hit nearer than 0.08 is on the top and names no side.
    if (std::abs(cross) / length < kTopOfWall * wall.halfThickness) return std::nullopt;
    // The ends are ordered so that the hit gives a negative cross product from first to second.
    // For a at (0, 0) and b at (1, 0), a hit at y = -0.1 gives a to b, and one at y = 0.1 gives b
    // to a.
    if (cross < 0) return WallPiece{*a, *b, styled->style};
    return WallPiece{*b, *a, styled->style};
}

void Game::paintButton(bool down) {
    if (!lotLife || !lotRecord) return;
    WallDrawing& state = wallDrawingState();
    state.buttonHeld = down;
    // An empty key makes the next update plan again even if the cursor has not moved.
    state.planKey.clear();
    if (down || state.stroke.empty()) return;
    // A cost of 0 or less, as when refunds outweigh prices, goes through without asking canPay.
    if (state.strokeCost > 0 && !lotLife->canPay(state.strokeCost)) {
        if (wallManager) takeBack(*wallManager, state.stroke);
        // takeBack empties the stroke itself; this covers the case without a wall manager.
        state.stroke.clear();
        state.strokeCost = 0;
        wallsChanged();
        playUiSound("ui_error");
        return;
    }
    state.paintHistory.push_back(std::move(state.stroke));
    state.stroke.clear();
    buildRecordsChanged = true; // the sides' patterns are in the wall layer, which the next save writes
    const int charge = buildFree() ? 0 : state.strokeCost;
    state.strokeCost = 0;
    // The id is the stroke's index in the history, so entries must keep their places for
    // togglePaint to find them. A free stroke is recorded too, with a charge of 0.
    if (buyHand) buyHand->recordPaint(static_cast<std::uint32_t>(state.paintHistory.size() - 1), charge);
    // A negative charge is a refund and takes the same way, with the selling sound.
    lotLife->handPay(charge);
    if (charge != 0) {
        showHandMoney(charge);
        playUiSound(charge > 0 ? "ui_object_buy" : "ui_object_sell");
    }
    costLabels.hide(screen);
}

void Game::stopPaintTool() {
    if (!wallDrawing) return;
    WallDrawing& state = *wallDrawing;
    // Sides still in the stroke are unpaid, so the walls go back to what they showed. The paint
    // history is left alone.
    if (wallManager && !state.stroke.empty()) {
        takeBack(*wallManager, state.stroke);
        wallsChanged();
    }
    state.stroke.clear();
    state.strokeCost = 0;
    state.planKey.clear();
    state.modifierKey.clear();
    state.face.reset();
    state.buttonHeld = false;
    state.outline.reset();
    costLabels.hide(screen);
}

void Game::togglePaint(unsigned id, bool redo) {
    if (!lotRecord) return;
    WallDrawing& state = wallDrawingState();
    if (id >= state.paintHistory.size()) return;
    // An unpaid preview has to go first: taken back later, it would put its remembered patterns
    // over the sides changed here.
    stopPaintTool();
    startWallManager();
    if (!wallManager) return;
    const std::vector<PaintedSide>& stroke = state.paintHistory[id];
    if (redo) {
        for (const PaintedSide& side : stroke)
            wallManager->setSidePattern(side.segment, side.painted);
    } else {
        // A copy, because takeBack empties the list it is given and the history must keep the
        // stroke for a later redo.
        std::vector<PaintedSide> undone = stroke;
        takeBack(*wallManager, undone);
    }
    buildRecordsChanged = true;
    wallsChanged();
}

} // namespace app

/*
 * Drives a sculpting stroke from aiming to payment, with everything kept in the shared sculptTool
 * state. updateSculptTool picks the brush and size, follows the mouse, places the marker and
 * starts a dab when one is due. sculptButton opens a stroke with an immediate dab and, on release,
 * settles it: undo history first, then payment. Between the two, each sculptDab adds to the same
 * stroke, moved height and cost. stopSculptTool ends a running stroke through the same release
 * before it clears the state.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/terrain_tools.h"
#include "content/terrain/terrain_brushes.h"
#include "scene/effects/effect_player.h"
#include "sim/core/sim_globals.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The sculpt tool: while the button is held, a dab every 100 ms stamps the brush's profile around the corner under
// the mouse to raise, lower or smooth the ground; the stroke is paid for by the height it moved and kept for undo.
namespace app {
namespace {

using Operation = wrn::content::BuildScripts::SculptBrush::Operation;

constexpr int kOffGroundCode = 140;
constexpr int kShortFundsCode = 22;
constexpr std::uint64_t kDabMs = 100;
constexpr std::array<float, 3> kStampSizes{1.0f, 5.5f, 10.0f};
constexpr std::array<float, 3> kMarkerSizes{2.0f, 5.5f, 10.0f};
// The last index of both size tables; a size added to them must raise it too, as it bounds the
// size asked for by the panel.
constexpr int kLargestSize = 2;

// Shift swaps raising and lowering; smoothing stays.
Operation heldKind(Operation kind, bool shift) {
    if (!shift || kind == Operation::smooth) return kind;
    return kind == Operation::raise ? Operation::lower : Operation::raise;
}

// A refusal shows only while the button is held, and only for raising and lowering: a refused
// lowering gives terrainLowerError, while smoothing keeps its active marker.
std::string markerName(Operation kind, bool pressed, bool refused) {
    if (kind == Operation::smooth) return pressed ? "smoothToolActive" : "smoothToolInactive";
    const std::string base = kind == Operation::lower ? "terrainLower" : "terrainRaise";
    return base + (pressed && refused ? "Error" : pressed ? "Active" : "Inactive");
}

std::array<int, 2> nearestCorner(const std::array<float, 2>& point) {
    return {static_cast<int>(std::lround(point[0])), static_cast<int>(std::lround(point[1]))};
}

} // namespace

void TerrainToolSteps::aimSculpt(Game& game, const Found& found) {
    const std::array<int, 4> box = gridBox(*game.lotRecord);
    // The route point is (y, x); the brush works on terrain corners (x, y).
    game.sculptTool.point = {found.point[1] + static_cast<float>(box[0]), found.point[0] + static_cast<float>(box[1])};
    game.sculptTool.level = found.level;
}

void Game::updateSculptTool(std::span<const std::uint8_t> pickMask, const std::optional<std::array<float, 3>>& ray) {
    SculptToolState& s = sculptTool;
    const bool chosen =
        lotPlayed && lotLife && lotRecord && lotUi && lotUi->mode == LotUi::build && lotUi->tool == LotUi::sculpting;
    const std::optional<LotUi::ElevationChoice> choice = chosen ? lotUi->elevationChoice() : std::nullopt;
    if (!choice || !choice->brush) {
        // Stops only while something is left to clear, so calls with the tool not in use do
        // nothing.
        if (s.marker || s.pressed || s.brush) stopSculptTool();
        return;
    }
    BuildPanel& panel = lotUi->buildModePanel;
    if (std::exchange(s.restart, false)) {
        s.size = 0;
        panel.setBrushSize(0);
    }
    // Taken after the restart, so that a size asked for in the panel wins over the reset. The
    // clamp keeps it usable as a table index: 7 becomes 2.
    if (const std::optional<int> asked = std::exchange(panel.brushSizeAsked, std::nullopt))
        s.size = std::clamp(*asked, 0, kLargestSize);

    const Operation kind = heldKind(choice->brush->operation, platform.modifiers()[1]);
    if (!s.brush || s.brush->operation != kind) {
        // Holding Shift needs the brush of the opposite operation; where none is found, the chosen
        // brush is used as it is.
        const std::optional<LotUi::ElevationChoice> swapped =
            kind == choice->brush->operation ? choice : lotUi->sculptBrush(kind);
        s.brush = swapped && swapped->brush ? swapped->brush : choice->brush;
    }
    // With no hit, or with the free camera, the last point stays, and a held brush goes on working
    // there.
    if (ray && !freeCamera)
        if (const std::optional<TerrainToolSteps::Found> found = TerrainToolSteps::pointUnder(*this, pickMask, *ray))
            TerrainToolSteps::aimSculpt(*this, *found);
    if (!s.point) return;

    // The effect is made anew only when its name changes; otherwise the running one is just moved.
    if (const std::string name = markerName(s.brush->operation, s.pressed, s.refused);
        name != s.markerName && toolEffects) {
        if (s.marker) s.marker->stop(true);
        s.markerName = name;
        s.marker = toolEffects->create(name);
        if (s.marker) s.marker->start(false);
    }
    if (s.marker) {
        const std::array<int, 4> box = TerrainToolSteps::gridBox(*lotRecord);
        const std::array<int, 2> corner = nearestCorner(*s.point);
        wrn::scene::EmitterPlace place;
        // The marker sits on the rounded corner that a dab is centred on, not on the exact mouse
        // point. The scene point takes y before x, both counted from the grid box.
        place.position = lotLife->scenePointAt(static_cast<float>(corner[1] - box[1]),
                                               static_cast<float>(corner[0] - box[0]), s.level, lotScene);
        place.scale = kMarkerSizes[static_cast<std::size_t>(s.size)];
        s.marker->placeIn(place, {});
    }
    const std::uint64_t now = s.clock ? s.clock() : platform.ticksNs() / 1000000;
    // Comes last so that the dab uses the point and brush settled in this same call.
    if (s.pressed && now >= s.nextDab) sculptDab();
}

void Game::sculptButton(bool down) {
    SculptToolState& s = sculptTool;
    if (!lotPlayed || !lotLife || !lotRecord) return;
    if (down) {
        if (!s.point || !s.brush) return;
        // The stroke never starts here, so the release that follows finds nothing pressed and
        // charges nothing.
        if (s.level != 1) return sculptTip(kOffGroundCode, *s.point);
        s.pressed = true;
        s.stroke = {};
        s.moved = 0;
        s.cost = 0;
        sculptDab();
        s.loopSound = playUiSound("ui_build_terrain_lp");
        return;
    }
    if (!s.pressed) return;
    s.pressed = false;
    s.refused = false;
    if (const std::optional<std::uint32_t> loop = std::exchange(s.loopSound, std::nullopt); loop && sound)
        sound->stop(*loop);
    // A stroke that changed nothing leaves no undo entry and no payment.
    if (s.stroke.heights().empty() && s.stroke.water().empty()) return;
    // The stroke must be in the history before it is recorded with the hand, which refers to it by
    // its index there, the last one.
    terrainHistory.push_back(std::exchange(s.stroke, {}));
    if (buyHand) buyHand->recordTerrain(static_cast<std::uint32_t>(terrainHistory.size() - 1), s.cost);
    lotLife->handPay(s.cost);
    if (s.cost != 0) showHandMoney(s.cost);
    terrainLevelled();
}

void Game::sculptDab() {
    SculptToolState& s = sculptTool;
    if (!lotLife || !lotRecord || !lotUi || !s.point || !s.brush) return;
    // Counted from the present and not from the time the dab was due, so a delay isn't made up
    // with a burst: a dab due at 1000 but run at 1030 sets the next for 1130.
    s.nextDab = (s.clock ? s.clock() : platform.ticksNs() / 1000000) + kDabMs;
    if (s.tipShown) {
        hideWorldTip();
        s.tipShown = false;
    }
    // The mouse can leave level 1 during a stroke. The dab is refused, but the stroke stays open
    // and goes on when the mouse returns.
    if (s.level != 1) {
        s.refused = true;
        return sculptTip(kOffGroundCode, *s.point);
    }
    std::optional<wrn::content::BrushImage>& profile = s.profiles[s.brush->profileTexture];
    // A picture that couldn't be read is looked for again at the next dab.
    if (!profile) profile = wrn::content::loadBrushProfile(lotUi->products, s.brush->profileTexture);
    if (!profile) return;

    const wrn::content::BuildScripts::SculptBrush brush = *s.brush;
    const float stampSize = kStampSizes[static_cast<std::size_t>(s.size)];
    const std::optional<LotUi::ElevationChoice> choice = lotUi->elevationChoice();
    const float price = choice ? static_cast<float>(choice->price) : 0;
    const bool free = buildFree();
    wrn::content::TerrainEdit edit = levelEdit(s.stroke);
    wrn::content::TerrainEdit::Refusals refusals;
    bool changed = false;
    bool shortOfFunds = false;
    const auto groundAt = [&edit](int x, int y) { return edit.height({x, y, 0}); };
    // Runs for each corner under the stamp and either moves it and raises the stroke's cost, or
    // leaves both untouched. Once funds run short, the remaining corners are skipped, while those
    // already moved stay.
    const auto perCorner = [&](int x, int y, std::uint8_t weight) {
        if (shortOfFunds) return;
        const wrn::content::TerrainCorner corner{x, y, 0};
        const float current = edit.height(corner);
        const std::optional<float> next =
            brush.operation == Operation::raise
                ? wrn::content::raisedHeight(current, weight, brush.strength, TerrainToolSteps::kStep)
            : brush.operation == Operation::lower
                ? wrn::content::loweredHeight(current, weight, brush.strength, TerrainToolSteps::kStep)
                : wrn::content::smoothedHeight(x, y, stampSize, TerrainToolSteps::kStep, groundAt);
        if (!next || !edit.check(corner, *next, TerrainToolSteps::kChecks, &refusals)) return;
        // Movement adds up without its sign, so raising a corner and lowering it again in one
        // stroke is paid for both ways.
        const double moved = s.moved + std::fabs(static_cast<double>(*next) - current);
        // Rounding up is done on the stroke's total and not per corner: at a price of 2, three
        // corners moved by 0.25 cost 2, where rounding each would make it 3.
        const auto cost = free ? 0 : static_cast<std::int32_t>(std::ceil(moved * price));
        // The whole stroke must be payable: nothing is taken before the release.
        if (cost > s.cost && !lotLife->canPay(cost)) {
            shortOfFunds = true;
            return;
        }
        s.moved = moved;
        s.cost = cost;
        edit.putGround(corner, *next);
        changed = true;
    };
    const std::array<int, 4> box = TerrainToolSteps::gridBox(*lotRecord);
    const std::array<int, 2> centre = nearestCorner(*s.point);
    wrn::content::stampBrush(*profile, stampSize, centre[0], centre[1], {box[0] + 1, box[1] + 1, box[2], box[3]},
                             perCorner);
    // One moved corner is enough for the dab to count as accepted; the marker shows the result at
    // the next update.
    s.refused = !changed;
    if (changed) groundChanged();
    // Lack of money is reported even if some corners moved. Other refusals are shown only when
    // none did, with the first one's reason at its own corner.
    if (shortOfFunds) return sculptTip(kShortFundsCode, *s.point);
    if (!changed && !refusals.empty()) sculptTip(refusals.front().reason, {refusals.front().x, refusals.front().y});
}

void Game::sculptTip(int code, const std::array<float, 2>& place) {
    SculptToolState& s = sculptTool;
    if (!lotLife || !lotRecord) return;
    const std::string text = TerrainToolSteps::refusalText(*this, code);
    // Without a text no tip appears, and the flag below stays unset, so the tool doesn't hide a
    // tip it never showed.
    if (text.empty()) return;
    const std::array<int, 4> box = TerrainToolSteps::gridBox(*lotRecord);
    showWorldTip(text, lotLife->scenePointAt(place[1] - static_cast<float>(box[1]),
                                             place[0] - static_cast<float>(box[0]), s.level, lotScene));
    s.tipShown = true;
}

void Game::stopSculptTool() {
    SculptToolState& s = sculptTool;
    // A stroke still held is settled as if the button were released, so the height already moved
    // is paid for and can be undone. The release returns early when the lot is gone, which is why
    // the sound and stroke are cleared again below.
    if (s.pressed) sculptButton(false);
    // Without a played lot the stroke has nowhere to go.
    if (const std::optional<std::uint32_t> loop = std::exchange(s.loopSound, std::nullopt); loop && sound)
        sound->stop(*loop);
    s.pressed = false;
    s.stroke = {};
    if (s.marker) s.marker->stop(true);
    s.marker.reset();
    s.markerName.clear();
    // With the point forgotten, the tool draws no marker and makes no dab until the mouse has
    // found the ground again.
    s.point.reset();
    s.brush.reset();
    if (s.tipShown) hideWorldTip();
    s.tipShown = false;
}

} // namespace app

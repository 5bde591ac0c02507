/*
 * Turns window points into lots and lots into screen points, and decides what a click or a resting
 * pointer does in the neighborhood. A point becomes a ray from the camera, which is tested against
 * the tops of the lots' boxes; lot 0 stands for none. The first click on a lot is only remembered
 * in pendingLot: a second one in time may enter the lot, otherwise showPendingCard shows its card
 * later. Cards and tags are anchored at the centre of the lot's box, projected through the current
 * camera.
 */
#include "app/camera/screen_ray.h"
#include "app/game/ui_point.h"
#include "app/menu/main_menu.h"
#include "app/neighborhood/neighborhood_life.h"
#include "app/neighborhood_ui/neighborhood_ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {
namespace {

// In world units: the anchor of a lot's card and tag lies this far under the top of its box.
constexpr float kTagBelowTop = 2;

// Window pixels over the scale, so 3000 at scale 2 gives 1500. The limit of a million either way
// keeps a point far outside the window finite.
float uiUnclamped(float windowPixels, float scale) {
    return static_cast<float>(std::clamp(static_cast<double>(windowPixels / scale), -1000000.0, 1000000.0));
}

} // namespace

std::uint32_t pickLot(const std::vector<wrn::scene::LotFootprint>& boxes, const std::array<float, 3>& eye,
                      const std::array<float, 3>& ray) {
    // A nearly level ray is turned away here because its climb is the divisor below.
    if (boxes.empty() || std::abs(ray[2]) < 1e-6f) return 0;
    std::uint32_t lot = 0;
    float best = std::numeric_limits<float>::infinity();
    for (const wrn::scene::LotFootprint& box : boxes) {
        // Distance in lengths of the ray: from height 100 to a top at 20 with a ray z of -0.5, t
        // is 160. A top behind the eye gives a negative t and is refused.
        const float t = (box.topHeight - eye[2]) / ray[2];
        const float x = eye[0] + ray[0] * t;
        const float y = eye[1] + ray[1] * t;
        // The far edges are left out, so a point on the border of two adjoining lots belongs to
        // just one of them.
        if (t > 0 && box.fromX <= x && x < box.toX && box.fromY <= y && y < box.toY && t < best) {
            best = t;
            lot = box.lotId;
        }
    }
    return lot;
}

std::uint32_t Game::lotAt(float x, float y) const {
    const wrn::render::Camera camera = orbit.camera();
    return pickLot(built.statistics.lotFootprints, camera.eye, screenRay(camera, windowWidth, windowHeight, x, y));
}

void Game::lotClicked(float x, float y) {
    const std::uint32_t lot = lotAt(x, y);
    if (!seams.lotClickable(lot)) {
        pendingLot = 0;
        seams.hideCard();
        return;
    }
    const bool forSale = seams.lotForSale(lot);
    if (forSale && !seams.binOpen()) {
        pendingLot = 0;
        showForSaleMessage();
        return;
    }
    const std::uint64_t now = platform.ticksNs();
    // A first click, a click on another lot or one that comes too late starts a new wait; nothing
    // is shown yet.
    if (lot != pendingLot || now - pendingLotAt > kDoubleClickNs) {
        pendingLot = lot;
        pendingLotAt = now;
        return;
    }
    const std::vector<std::uint32_t>& livedIn = hoodUi->livedInLots;
    // A lot that is neither for sale nor lived in can't be entered by a double click. It stays
    // pending with its time restarted, so its card comes one full double-click time after this
    // click.
    if (!forSale && std::find(livedIn.begin(), livedIn.end(), lot) == livedIn.end()) {
        pendingLotAt = now;
        return;
    }
    pendingLot = 0;
    seams.hideCard();
    seams.enterLot(lot);
}

// A single click's card, once the double click's time is over.
void Game::showPendingCard(std::uint64_t now) {
    if (pendingLot == 0 || now - pendingLotAt <= kDoubleClickNs) return;
    const std::uint32_t lot = pendingLot;
    // Cleared before the card is asked for, so one click asks once; if the neighborhood is covered
    // by then, the click has no effect.
    pendingLot = 0;
    showLotCard(lot);
}

// A shown card's pointer glow follows its lot as the camera moves.
void Game::followCardLot() {
    if (const std::optional<wrn::ui::Point> at = lotCentreOnUi(hoodUi->shownLot)) hoodUi->setCardPoint(at->x, at->y);
}

void Game::showLotCard(std::uint32_t lot) {
    if (neighborhoodCovered()) return;
    if (const std::optional<wrn::ui::Point> at = lotCentreOnUi(lot)) seams.showCard(lot, *at);
}

// The press and any camera drag are ended before the box is asked for, so that neither carries on
// beneath it.
void Game::showForSaleMessage() {
    pressPending = false;
    dragging = false;
    endCameraDrag();
    seams.forSaleBox();
}

// The game's own texts and picture; any of its one button closes it.
void Game::openForSaleBox() {
    constexpr std::uint32_t kMessageGroup = 0x7F3A262A;
    constexpr std::uint32_t kButtonGroup = 0x7FA7DC7C;
    // The shift binds before the or: 0x82 fills the upper 16 bits and 14 the lower ones, giving
    // 0x0082000E.
    const std::string message = ui.text(kMessageGroup, 0x82u << 16 | 14, 1);
    const std::string ok = ui.text(kButtonGroup, 0x8Eu << 16 | 1, 1);
    forSaleWindow =
        forSaleBox.open(screen, uiWidth, uiHeight, "", message, {{1, ok}}, ui.image(0x499DB772, 0xA9601494));
}

std::optional<std::array<float, 2>> Game::lotCentreOnWindow(std::uint32_t lot) const {
    for (const wrn::scene::LotFootprint& box : built.statistics.lotFootprints) {
        if (box.lotId != lot) continue;
        const std::array<float, 3> centre{(box.fromX + box.toX) / 2, (box.fromY + box.toY) / 2,
                                          box.topHeight - kTagBelowTop};
        return screenPoint(orbit.camera(), windowWidth, windowHeight, centre);
    }
    return std::nullopt;
}

std::optional<wrn::ui::Point> Game::lotCentreOnUi(std::uint32_t lot) const {
    const std::optional<std::array<float, 2>> at = lotCentreOnWindow(lot);
    if (!at) return std::nullopt;
    return uiPoint((*at)[0], (*at)[1], uiScale);
}

void Game::showLotTag() {
    if (neighborhoodCovered()) return;
    float x = 0;
    float y = 0;
    // Scripted mouse events replace the real pointer; the last one in the list gives the position,
    // whatever its time.
    if (!options.timedMouseEvents.empty()) {
        x = static_cast<float>(options.timedMouseEvents.back().x);
        y = static_cast<float>(options.timedMouseEvents.back().y);
    } else {
        platform.mousePosition(x, y);
    }
    const wrn::ui::Point onUi = uiPoint(x, y, uiScale);
    // No lot is tagged while the left button is held or the pointer is over a window of the
    // screen.
    taggedLot = leftButtonDown || screen.over(onUi.x, onUi.y) ? 0 : lotAt(x, y);
    tagPoint.reset();
    if (taggedLot != 0)
        if (const std::optional<std::array<float, 2>> at = lotCentreOnWindow(taggedLot))
            tagPoint = std::array<float, 2>{uiUnclamped((*at)[0], uiScale), uiUnclamped((*at)[1], uiScale)};
    // Follows the tag's point and not the lot, so a lot whose centre has no place on the window
    // leaves cursor 1.
    hoodCursor = tagPoint ? 45 : 1;
    seams.showTag(taggedLot, tagPoint);
}

} // namespace app

/*
 * Connects the buy hand to the lot's mouse, actions and screen: a click, sale, undo or smash goes
 * to buyHand, and its answer becomes sounds, a money label, a cursor or a tip. Refusals meet in
 * refusedHand, which turns a code into a sentence and pins it to a point in the scene. worldTip
 * holds the one tip shown at a time; keepWorldTip moves it with the camera until it expires or
 * leaves the view. wireHandGlue installs the callbacks, so it must run before the mouse and
 * actions can reach this code.
 */
#include "app/camera/screen_ray.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/eyedropped_pattern.h"
#include "app/tools/tool_point.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

namespace {

// In nanoseconds, and compared with "greater than", so the tip goes once a full 3 seconds have
// passed.
constexpr std::uint64_t kWorldTipNs = 2'999'999'999;
constexpr int kPointerCursor = 1;
constexpr std::uint32_t kRefusalTextGroup = 0x7FA7DC7C;
constexpr int kZoraSitsThere = 36; // the refusal code of a smash while a Zora uses the object
constexpr float kFarthestTipPixel = 1'000'000;

int tipCoordinate(int pixel, float scale) {
    // Clamped before the cast, because converting a float that doesn't fit an int is undefined.
    // Within range it only rescales: pixel 900 at scale 1.5 gives 600.
    return static_cast<int>(std::clamp(static_cast<float>(pixel) / scale, -kFarthestTipPixel, kFarthestTipPixel));
}

} // namespace

void Game::showWorldTip(const std::string& text, const std::array<float, 3>& point) {
    if (!lotPlayed || !lotLife) return;
    screen.setWorldTip("");
    worldTip = {.shown = true, .point = point, .shownAt = platform.ticksNs()};
    screen.setWorldTip(text);
}

// Positive amounts are money spent; callers negate a refund before passing it.
void Game::showHandMoney(int amount) {
    moneyText.show(screen, amount, lotMouseState.uiPoint.x, lotMouseState.uiPoint.y);
}

void Game::sellHeld() {
    if (!lotPlayed || !lotLife || !buyHand) return;
    if (const std::optional<int> refund = buyHand->sell(*lotLife); refund && *refund != 0) {
        lotUnsaved = true;
        playUiSound("ui_object_sell");
        showHandMoney(-*refund);
    }
    // Depends on the hand rather than the refund, so the cursor also resets after a sale that
    // brought nothing.
    if (buyHand->held == 0) showLotCursor(kPointerCursor);
}

void Game::undoHand(bool redo) {
    if (!lotPlayed || !lotLife || !buyHand) return;
    if (!(redo ? buyHand->redo(*lotLife) : buyHand->undo(*lotLife))) return;
    lotUnsaved = true;
    playUiSound(redo ? "ui_redo" : "ui_undo");
}

void Game::paidHand(const HandPaid& paid) {
    if (!lotPlayed || !lotLife) return;
    switch (paid.kind) {
    case HandPaid::bought:
        lotUnsaved = true;
        playUiSoundId(paid.sound);
        if (paid.amount != 0) {
            playUiSound("ui_object_buy");
            showHandMoney(paid.amount);
        }
        return;
    case HandPaid::cannotAfford:
        playUiSound("ui_error");
        return;
    case HandPaid::refused:
        // Plays no sound here because refusedHand plays the error sound itself.
        return refusedHand(paid);
    case HandPaid::pickedUp:
        playUiSound("ui_object_pickup");
        return;
    case HandPaid::putDown:
        lotUnsaved = true;
        playUiSoundId(paid.sound);
        return;
    default:
        return;
    }
}

// The refusal's sentence over where it happened: the refused spot, else the object itself.
void Game::refusedHand(const HandPaid& paid) {
    playUiSound("ui_error");
    if (!lotPlayed || !lotLife) return;
    const HandSeams::TextLookup lookup = [this](unsigned table, unsigned line) {
        return ui.text(kRefusalTextGroup, table << 16 | line, 1);
    };
    const std::uint32_t flags = lotLife->handPlacementFlags(paid.object);
    // The placement flags pack two 16-bit values: 0x00050003 is passed on as 3, then 5.
    const std::string text = handSeams.refusalText(lookup, paid.code, static_cast<std::uint16_t>(flags & 0xFFFF),
                                                   static_cast<std::uint16_t>(flags >> 16));
    // The refusal is in the simulation's order, (x, y); the scene point is asked in route order, (y, x).
    const std::optional<std::array<float, 3>> point =
        paid.refusal ? lotLife->scenePointAt(paid.refusal->y, paid.refusal->x, paid.refusal->level, lotScene)
                     : lotLife->handScenePoint(paid.object, lotScene);
    if (point && !text.empty()) showWorldTip(text, *point);
}

void Game::smashObject(std::uint32_t id) {
    if (!lotPlayed || !lotLife || !buyHand) return;
    // A used object is refused before the hand is asked, so nothing is removed or refunded. The
    // lead of the object's group is named, so the tip hangs over the whole piece and not one of
    // its parts.
    if (lotLife->zoraInSlots(id)) {
        return refusedHand({.kind = HandPaid::refused, .code = kZoraSitsThere, .object = lotLife->handLead(id)});
    }
    if (const std::optional<int> refund = buyHand->smash(*lotLife, id)) {
        lotUnsaved = true;
        playUiSound("ui_object_sell");
        showHandMoney(-*refund);
    }
}

void Game::settleHand(bool keepHistory, bool cancel) {
    if (!lotPlayed || !lotLife || !buyHand) return;
    if (buyHand->held != 0) {
        // A refused spot or an unfinished purchase can't be put down, so both are cancelled even
        // if the caller didn't ask for it. Otherwise a click on no object puts the piece down, and
        // its answer is dropped, so no sound or tip follows.
        if (cancel || buyHand->refused || buyHand->buyingGuid != 0) {
            buyHand->cancel(*lotLife);
        } else {
            buyHand->click(*lotLife, 0);
        }
    }
    // Runs even when the hand was empty, so the caller can rely on the history being gone.
    if (!keepHistory) buyHand->clearHistory(*lotLife);
}

void Game::hideWorldTip() {
    worldTip.shown = false;
    screen.setWorldTip("");
}

void Game::showEyedropTip(const std::string& text, const std::array<float, 3>& point) {
    if (!lotPlayed || !lotLife) return;
    if (text.empty()) {
        // An empty text closes only the eyedropper's own tip; without one, a refusal tip on screen
        // is left alone.
        if (eyedropTipText.empty()) return;
        eyedropTipText.clear();
        hideWorldTip();
        return;
    }
    if (text != eyedropTipText) {
        eyedropTipText = text;
        showWorldTip(text, point);
    }
    // Restamped every frame, so a tip that stays under the cursor neither times out nor stays behind.
    worldTip = {.shown = true, .point = point, .shownAt = platform.ticksNs()};
}

const wrn::content::Covering* Game::eyedropCovering(const wrn::scene::Picker::Hit& hit,
                                                    const std::array<float, 3>& point) {
    // Only surfaces of the lot have a covering, so a hit with an object id gives null, as does an
    // instance index beyond the scene's list, which would otherwise be read out of bounds. The
    // caller must accept null.
    if (!lotPlayed || !lotLife || !lotRecord || hit.id != 0 || hit.instance >= lotScene.instances.size())
        return nullptr;
    const LotLife& life = *lotLife;
    const auto routePoint = [&life](const std::array<float, 3>& at) { return toolRoutePoint(life, at); };
    const std::optional<EyedroppedPattern> pattern = eyedroppedPattern(lotScene, *lotRecord, hit, point, routePoint);
    if (!pattern || !lotUi) return nullptr;
    return lotUi->covering(pattern->name, pattern->kind == EyedroppedPattern::wall ? wrn::content::CoveringKind::wall
                                                                                   : wrn::content::CoveringKind::floor);
}

void Game::keepWorldTip(std::uint64_t now) {
    if (!worldTip.shown) return;
    // The first comparison guards the unsigned subtraction: shown at 100 and asked at 90, it would
    // wrap to a huge number and end the tip at once.
    if (freeCamera || (now > worldTip.shownAt && now - worldTip.shownAt > kWorldTipNs)) {
        hideWorldTip();
        return;
    }
    const std::optional<std::array<int, 2>> pixel =
        screenPixel(orbit.camera(), windowWidth, windowHeight, worldTip.point);
    // The pixel is checked against the window before scaling, so a tip whose point lies off screen
    // or has no pixel is closed, not parked at the edge.
    const bool inView =
        pixel && (*pixel)[0] >= 0 && (*pixel)[1] >= 0 && (*pixel)[0] < windowWidth && (*pixel)[1] < windowHeight;
    if (!inView) {
        hideWorldTip();
        return;
    }
    screen.moveWorldTip(tipCoordinate((*pixel)[0], uiScale), tipCoordinate((*pixel)[1], uiScale));
}

// The hand's answers, the buy tools, the design dialog, day and night and the lot cameras for the lot's mouse,
// actions and screen.
void Game::wireHandGlue() {
    // The callbacks capture this game, so it must outlive the objects holding them, and lotUi must
    // exist already because it is used below unchecked. lotLife and buyHand are looked up at each
    // call instead, so they may come and go.
    seams.settleHand = [this](bool keepHistory, bool cancel) { settleHand(keepHistory, cancel); };
    LotMouseServices& mouse = lotMouseServices;
    mouse.handClick = [this](std::uint32_t object) {
        if (lotLife && buyHand) paidHand(buyHand->click(*lotLife, object));
    };
    mouse.useBuyTool = [this](std::uint32_t object) { useBuyTool(object); };
    mouse.smashObject = [this](std::uint32_t object) { smashObject(object); };
    mouse.answerDesign = [this](bool keep) { answerDesign(keep); };
    mouse.previewDesign = [this] { previewDesign(); };
    LotActionServices& actions = lotActions;
    actions.pickBuyTool = [this](int tool) { pickBuyTool(tool); };
    actions.toggleDayNight = [this] { toggleDayNight(); };
    actions.toggleLotCamera = [this](int kind) { toggleLotCamera(static_cast<LotCamera>(kind)); };
    // The lot screen's held-object panel asks what the held object sells for and what the eyedropper would buy.
    lotUi->seams.handSale = [](LotLife& life, std::uint32_t object) -> std::optional<LotUiSeams::Sale> {
        // An object that can't be sold gives none, which the panel must tell apart from a sale
        // worth 0.
        const std::optional<LotLife::HandSale> sale = life.handSale(object);
        if (!sale) return std::nullopt;
        return LotUiSeams::Sale{sale->guid, sale->value};
    };
    lotUi->seams.eyedropGuid = [](LotLife& life, std::uint32_t object) { return life.eyedropGuid(object); };
}

} // namespace app

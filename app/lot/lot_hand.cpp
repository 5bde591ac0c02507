#include "app/camera/screen_ray.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot/lot_pointer.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "content/lot/storey_levels.h"

#include <cmath>
#include <numbers>
#include <utility>

// The buy hand on a shown lot: it follows the cursor over the floor, settles when buy and build mode are left,
// takes what the catalog hands it, turns by a drag, and answers the lot's hotkeys.
namespace app {
namespace {

constexpr int kPointerCursor = 1;
constexpr int kHoldingCursor = 26;
constexpr std::array<int, 4> kTurnCursors{29, 28, 30, 31}; // by the drag's screen quadrant

bool buyOrBuild(std::int32_t mode) { return mode == LotUi::buy || mode == LotUi::build; }

} // namespace

void Game::showLotCursor(int cursor) {
    lotMouseState.cursor = cursor;
    lotMouseServices.showCursor(cursor);
}

// The lot frame's tool steps for the hand: a new colour choice put on a new object, the catalog's choice taken
// into it, and the held object shown on the lot screen.
void Game::handToolSteps() {
    if (!buyHand || !lotLife) return;
    bool colourPicked = false;
    for (CatalogGrid* grid : {&lotUi->buyModePanel.grid, &lotUi->buildModePanel.grid})
        colourPicked = std::exchange(grid->colourPickedForHand, false) || colourPicked;
    if (colourPicked && buyHand->buyingGuid != 0) buyHand->recolour(*lotLife, lotUi->boughtColours());
    if (const std::optional<std::uint32_t> guid = std::exchange(lotUi->pickedObject, std::nullopt);
        guid && buyOrBuild(lotUi->mode) && lotLife->handAffords(*guid)) {
        buyHand->buy(*lotLife, *guid, lotUi->boughtColours());
        lotUi->tool = LotUi::hand;
        showLotCursor(buyHand->held != 0 ? kHoldingCursor : kPointerCursor);
    }
    const bool holdsNew = buyHand->buyingGuid != 0;
    lotUi->heldObject = holdsNew ? 0 : buyHand->held;
    if (handHeldNew && !holdsNew && lotUi->pickedFrom) lotUi->pickedFrom->closeDescription();
    handHeldNew = holdsNew;
}

// A motion during a hand press turns the held object to the facing nearest the drag's direction on screen.
void Game::dragTurnHand(float x, float y) {
    if (!lotMouseState.handPressed || !lotPlayed || !lotLife || !buyHand || buyHand->held == 0) return;
    const std::optional<std::array<float, 3>> handPoint = lotLife->handScenePoint(buyHand->held, lotScene);
    if (!handPoint) return;
    const wrn::render::Camera camera = orbit.camera();
    const std::array<float, 2> from = screenPoint(camera, windowWidth, windowHeight, *handPoint);
    const auto onScreen = [&](std::int16_t facing) {
        const double angle = (2 - facing) * std::numbers::pi / 4;
        const std::array<float, 3> step =
            lotLife->sceneDirection(static_cast<float>(std::cos(angle)), static_cast<float>(-std::sin(angle)));
        const std::array<float, 3> to{(*handPoint)[0] + step[0], (*handPoint)[1] + step[1], (*handPoint)[2] + step[2]};
        const std::array<float, 2> shown = screenPoint(camera, windowWidth, windowHeight, to);
        return std::array<float, 2>{shown[0] - from[0], shown[1] - from[1]};
    };
    const std::array<float, 2> start = lotMouseState.handPressPoint;
    const auto turn = BuyHand::dragTurn(static_cast<int>(x - start[0]), static_cast<int>(y - start[1]), onScreen);
    if (!turn) return;
    buyHand->face(*lotLife, turn->first);
    const int cursor = kTurnCursors.at(static_cast<std::size_t>(turn->second));
    if (lotPointer) lotPointer->turnCursor = cursor; // kept over the lot's cursor until the press ends
    showLotCursor(cursor);
}

// The lot's hotkeys that the key map left, each to its taker.
void Game::runLotHotkey(LotHotkey hotkey, const wrn::platform::Event& event) {
    using wrn::platform::Key;
    switch (hotkey) {
    case LotHotkey::sellHeld:
        return lotActions.sellHeld();
    case LotHotkey::cancelHand:
        if (lotLife && buyHand) buyHand->cancel(*lotLife);
        return showLotCursor(kPointerCursor);
    case LotHotkey::dayNight:
        return lotActions.toggleDayNight();
    case LotHotkey::lotAction21:
        return lotAction(21);
    case LotHotkey::lotCamera:
        return lotActions.toggleLotCamera(event.key == Key::T ? 1 : 2);
    case LotHotkey::buyTool:
        return lotActions.pickBuyTool(event.key == Key::R ? 1 : event.key == Key::E ? 2 : 3);
    case LotHotkey::undoHand:
        return lotActions.undoHand(event.key == Key::Y);
    case LotHotkey::floorSwitch:
        floorTool.switched = !floorTool.switched;
        return;
    case LotHotkey::turnHand:
        if (lotLife && buyHand) buyHand->turn(*lotLife, event.key == Key::Comma ? 1 : -1);
        return;
    case LotHotkey::none:
    case LotHotkey::wallKey:
    case LotHotkey::lotView:
        return;
    }
}

} // namespace app

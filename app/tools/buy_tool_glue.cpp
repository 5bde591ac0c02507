#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/hand_words.h"
#include "content/build_scripts/build_scripts.h"
#include "sim/core/sim_globals.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

// The buy and build panels' tools on a played lot: the design tool, the eyedropper and the sledgehammer with their
// cursors, the design dialog's answer, and the lot's switch between day and night.
namespace app {
namespace {

constexpr int kPointerCursor = 1;
constexpr int kHoldingCursor = 26;
constexpr std::size_t kBuildItemByte = 138; // of the definition data: the catalog lists the object in build mode
constexpr std::size_t kPartOfDay = 4;       // simulator global
constexpr int kDesignFee = 15;

bool isStaircase(const wrn::sim::SimObject& object) {
    const std::uint16_t type = hand::wordOr0(object.definition, hand::kTypeWord);
    return type == 11 || type == 12;
}

// The staircase the catalog lists for a piece's GUID: the first whose step matches, else the first whose top or
// bottom step does; only staircases that are in the catalog count.
std::optional<std::pair<std::int32_t, std::uint32_t>>
catalogStaircase(const std::map<std::int32_t, wrn::content::BuildScripts::Staircase>& staircases, std::uint32_t guid) {
    for (const auto& [number, staircase] : staircases)
        if (staircase.inCatalog && staircase.stepObject == guid) return std::pair(number, staircase.stepObject);
    for (const auto& [number, staircase] : staircases)
        if (staircase.inCatalog && (staircase.topStepObject == guid || staircase.bottomStepObject == guid))
            return std::pair(number, staircase.stepObject);
    return std::nullopt;
}

bool buildItem(const wrn::objd::ObjectDefinition& definition) {
    const std::size_t word = kBuildItemByte / 2;
    return word < definition.words.size() && (definition.words[word] & 0xFF) != 0;
}

} // namespace

// Another tool is refused while an object picked up from the lot is held; a new one is given back first.
void Game::pickBuyTool(std::int32_t tool) {
    if (!lotPlayed || !lotLife || !buyHand || !lotUi) return;
    if (buyHand->held != 0 && buyHand->buyingGuid == 0) return;
    if (buyHand->buyingGuid != 0) buyHand->cancel(*lotLife);
    lotUi->tool = static_cast<LotUi::Tool>(tool);
    showLotCursor(buyToolCursor());
}

int Game::buyToolCursor() const {
    switch (lotUi ? lotUi->tool : LotUi::hand) {
    case LotUi::design:
        return 57;
    case LotUi::eyedropper:
        return 56;
    case LotUi::sledgehammer:
        return 60;
    default:
        return kPointerCursor;
    }
}

void Game::useBuyTool(std::uint32_t id) {
    if (!lotPlayed || !lotLife || !buyHand || !lotUi) return;
    const LotUi::Tool tool = lotUi->tool;
    if (tool == LotUi::eyedropper && id != 0 && eyedropStaircase(id)) return;
    if (id == 0 || !lotLife->toolTakes(id, tool == LotUi::sledgehammer)) return;
    if (tool == LotUi::sledgehammer) return smashObject(id);
    if (tool != LotUi::eyedropper) return;
    const std::optional<std::uint32_t> guid = lotLife->eyedropGuid(id);
    if (!guid) return;
    buyHand->buy(*lotLife, *guid, lotLife->eyedropColours(id));
    const wrn::sim::ObjectType* type = lotLife->simulation->code().objectType(*guid);
    lotUi->eyedropItem(*guid, type && buildItem(type->definition));
    handModeBefore = lotUi->mode;
    lotUi->tool = LotUi::hand;
    lotLife->hovered = 0;
    showLotCursor(buyHand->held != 0 ? kHoldingCursor : kPointerCursor);
}

bool Game::eyedropStaircase(std::uint32_t id) {
    if (!lotPlayed || !lotLife || !lotUi) return false;
    const wrn::sim::SimObject* object = lotLife->lotObject(id);
    if (!object || !isStaircase(*object)) return false;
    const std::optional<std::uint32_t> guid = lotLife->eyedropGuid(id);
    if (!guid) return false;
    const auto staircase = catalogStaircase(lotLife->assets.buildScripts.staircases, *guid);
    if (!staircase) return false;
    lotUi->eyedropStaircase(staircase->first, staircase->second);
    lotUi->tool = LotUi::hand;
    lotLife->hovered = 0;
    return true;
}

void Game::toggleDayNight() {
    if (!lotPlayed || !lotLife) return;
    std::int16_t& partOfDay = lotLife->globals()[kPartOfDay];
    if (partOfDay == 1 || partOfDay == 2) {
        partOfDay = 0;
    } else if (partOfDay == 0 || partOfDay == 3) {
        partOfDay = 2;
    }
}

// The chosen colours are put on and paid for, with no check that the household can pay, as the game does.
void Game::answerDesign(bool keep) {
    const std::vector<wrn::content::RecolourChoice> chosen = handSeams.designedColours(false);
    const std::vector<wrn::content::RecolourChoice> previous = handSeams.designedColours(true);
    if (lotUi) lotUi->designDialog.close(screen);
    if (lotLife) lotLife->designRestore();
    const std::uint32_t object = lotMouseState.designObject;
    if (keep && lotPlayed && lotLife && buyHand && !chosen.empty()) {
        lotLife->handRecolour(object, chosen);
        if (lotLife->simulation->world().lotHousehold() || lotLife->selected() != 0) {
            const std::span<std::int16_t> globals = lotLife->globals();
            wrn::sim::setFunds(globals, std::int64_t{wrn::sim::funds(globals)} - kDesignFee);
        }
        buyHand->recordRecolour(object, previous, chosen, kDesignFee);
        playUiSound("ui_object_buy");
        showHandMoney(kDesignFee);
    }
    lotMouseState.designObject = 0;
    lotMouseState.designPress = 0;
    showLotCursor(buyToolCursor());
}

void Game::previewDesign() {
    if (!lotPlayed || !lotLife) return;
    lotLife->designRestore();
    lotLife->handRecolour(lotMouseState.designObject, handSeams.designedColours(false));
}

} // namespace app

/*
 * Supplies the callbacks that the lot's mouse steps call, in two layers. laterLotMouseServices()
 * gives each one a default that does nothing, answers no or logs a line; Game::wireLotMouse() then
 * replaces those the Game can answer. The defaults have to be in place first, because a
 * std::function left empty throws when called. The wired callbacks look up the live lot, panel,
 * hand and cursors at each call, so these may appear or vanish after the wiring. The phone book's
 * queue is also answered here, on the simulation's own entries.
 */
#include "app/lot/lot_mouse.h"

#include "app/cursors/cursors.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "content/catalog/covering_catalog.h"
#include "sim/core/sim_object.h"

#include "diag/log.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

// The text passed in must end in "isn't" or "aren't", since the rest of the sentence is added
// here.
void notYet(const std::string& what) { wrn::diag::write(wrn::diag::Level::info, what + " part of this version yet"); }

} // namespace

// Works on the queue in place and removes nothing; only the states and the answer change. Without
// a shown request it does nothing.
void answerPhoneBook(PhoneBookQueue& requests, std::optional<std::uint16_t> neighbour) {
    using namespace wrn::sim::request_state;
    auto& entries = requests.entries;
    const auto shown = [](const PhoneBookQueue::Entry& entry) { return entry.state == kShown; };
    const auto answered = std::find_if(entries.begin(), entries.end(), shown);
    if (answered == entries.end()) return;
    answered->state = kAnswered;
    answered->answer = static_cast<short>(neighbour.value_or(0));
    // Starting after the answered entry is enough: it was the first shown one, so none before it
    // is shown.
    if (std::any_of(std::next(answered), entries.end(), shown)) return;
    // Searched from the front, so a waiting request ahead of the answered one gets its turn:
    // waiting, shown, waiting becomes shown, answered, waiting.
    const auto waiting = std::find_if(entries.begin(), entries.end(),
                                      [](const PhoneBookQueue::Entry& entry) { return entry.state == kWaiting; });
    if (waiting != entries.end()) waiting->state = kShown;
}

LotMouseServices laterLotMouseServices() {
    using Point3 = LotMouseServices::Point3;
    using Hit = LotMouseServices::Hit;
    LotMouseServices s;
    // This one answer makes the hand and tool steps decline, so their callbacks aren't reached
    // until a lot is played.
    s.played = [] { return false; };
    s.designable = [](std::uint32_t) { return false; };
    s.canPay = [](std::int64_t) { return false; };
    s.designKeep = [](std::uint32_t) {};
    s.handScenePoint = [](std::uint32_t) { return std::optional<Point3>{}; };
    s.clearHighlight = [] {};
    s.paused = [] { return false; };
    s.setPaused = [](bool) {};
    // phoneBook() checks for null and then skips the answer.
    s.phoneBookRequests = []() -> PhoneBookQueue* { return nullptr; };
    s.pieMenu = [](std::uint32_t, bool) {
        notYet("the live lot's pie menus aren't");
        // An empty list opens no menu, and the press goes on to the later handling.
        return std::vector<wrn::sim::PieChoice>{};
    };
    s.choose = [](std::uint32_t, const wrn::sim::PieChoice&) { notYet("choosing from a pie menu isn't"); };
    // Until multi-tile parts are told apart, the clicked tile is the part.
    s.partAt = [](std::uint32_t object, const Point3&) { return object; };
    s.groundPieMenu = [](const Point3&, int) {
        notYet("the ground's pie menu isn't");
        // The empty menu makes openGroundMenu() answer false before it touches the pie menu.
        return GroundMenu{};
    };
    // Without a live lot there are no staircases. Nothing in the game turns the lot's smash switch on: the
    // sledgehammer takes what it hits on the release instead.
    s.staircasePart = [](std::uint32_t) { return false; };
    s.smashArmed = [] { return false; };
    s.pick = [](const Point3&, const Point3&) { return std::optional<Hit>{}; };

    s.babyNamesMouseDown = [](wrn::ui::Point) {};
    s.babyNamesMouseMoved = [](wrn::ui::Point) {};
    s.babyNamesReleased = [] {};
    s.babyNamesClickedOk = [](int) { return false; };
    s.answerBabyNames = [] { notYet("naming babies isn't"); };
    s.phoneBookClicked = [](int, std::optional<std::uint16_t>&) { return false; };
    s.closePhoneBook = [] {};
    // No id can match an empty list, so no click on the message counts as an answer.
    s.messageButtons = [] { return std::vector<std::uint32_t>{}; };
    s.answerMessage = [](std::uint8_t) { notYet("answering the behaviour's message isn't"); };
    s.answerDesign = [](bool) { notYet("answering the design dialog isn't"); };
    s.previewDesign = [] { notYet("previewing a design isn't"); };
    s.typePickerClicked = [](int, std::optional<std::uint32_t>&) { return false; };
    s.answerTypePicker = [](std::optional<std::uint32_t>) { notYet("answering the type picker isn't"); };
    s.appearanceTurning = [] { return false; };
    s.overZoraView = [](wrn::ui::Point) { return false; };
    s.startTurn = [](int) {};
    s.turnTo = [](int) {};
    s.endTurn = [] { return wrn::ui::Point{}; };
    // Zero lacks the 0x100 bit that marks an answer, so changeAppearance() does nothing with the
    // click.
    s.appearanceClicked = [](int) { return 0; };
    s.answerChangeAppearance = [](bool) { notYet("changing a Zora's appearance isn't"); };

    s.handHolding = [] { return false; };
    s.handClick = [](std::uint32_t) { notYet("the buy hand isn't"); };
    s.dragTurnHand = [](float, float) {};
    s.toolButton = [](int, bool) { notYet("the build tools aren't"); };
    s.eyedropCovering = [](const Hit&, const Point3&) { return std::optional<std::uint32_t>{}; };
    s.fenceAt = [](const Hit&, const Point3&) { return std::optional<std::uint32_t>{}; };
    s.smashBuilt = [](const Hit&, const Point3&) { notYet("smashing walls and floors isn't"); };
    s.showEyedropTip = [](const Point3&) {};
    s.eyedropFence = [](std::uint32_t) {};
    s.pickCovering = [](std::uint32_t) {};
    s.useBuyTool = [](std::uint32_t) { notYet("the eyedropper and the sledgehammer aren't"); };
    s.smashObject = [](std::uint32_t) { notYet("the sledgehammer isn't"); };
    s.showWorldTip = [](const Point3&, const std::string&) { notYet("tips over the lot aren't"); };
    s.openDesign = [](std::uint32_t, wrn::ui::Point, int) {
        notYet("the design dialog on a lot isn't");
        // False keeps designTool() from noting a design object or changing the highlight and
        // cursor.
        return false;
    };
    // The game's cursors come with their own part; the lot keeps the number it asks for.
    s.showCursor = [](int) {};
    return s;
}

// The live lot's answers, while the lot is played, and the lot scene's picker.
void Game::wireLotMouse() {
    LotMouseServices& s = lotMouseServices;
    // Both are needed: the flag alone would let the steps work without a live lot, and a live lot
    // alone doesn't count as played.
    s.played = [this] { return lotPlayed && lotLife != nullptr; };
    s.designable = [this](std::uint32_t object) { return lotLife && lotLife->designable(object); };
    s.canPay = [this](std::int64_t amount) { return lotLife && lotLife->canPay(amount); };
    s.designKeep = [this](std::uint32_t object) {
        if (lotLife) lotLife->designKeep(object);
    };
    s.openDesign = [this](std::uint32_t object, wrn::ui::Point at, int price) {
        // The checks run from left to right, so the live lot and the panel are dereferenced only
        // once both are known to exist.
        return lotPlayed && lotLife && lotUi && lotUi->openDesign(*lotLife, object, at.x, at.y, price);
    };
    s.handScenePoint = [this](std::uint32_t object) {
        return lotLife ? lotLife->handScenePoint(object, lotScene) : std::nullopt;
    };
    s.clearHighlight = [this] {
        // Clears the live lot's own highlight; the hover object in LotMouse is a separate value
        // and stays.
        if (lotLife) lotLife->hovered = 0;
    };
    s.paused = [this] { return lotLife && lotLife->paused(); };
    s.setPaused = [this](bool paused) {
        if (lotLife) lotLife->setPaused(paused);
    };
    s.phoneBookRequests = [this]() -> PhoneBookQueue* {
        if (!lotLife || !lotLife->simulation) return nullptr;
        // Points into the running simulation's world, so it is meant for immediate use and not for
        // keeping beyond the life of that simulation.
        return &lotLife->simulation->world().phoneBookRequests;
    };
    s.pieMenu = [this](std::uint32_t object, bool shift) {
        return lotLife ? lotLife->pieMenu(object, shift) : std::vector<wrn::sim::PieChoice>{};
    };
    s.choose = [this](std::uint32_t object, const wrn::sim::PieChoice& choice) {
        if (lotLife) lotLife->choose(object, choice);
    };
    s.partAt = [this](std::uint32_t object, const LotMouseServices::Point3& point) {
        // Without a live lot the object stands for itself, as in the default.
        return lotLife ? lotLife->partAt(object, point, lotScene) : object;
    };
    s.groundPieMenu = [this](const LotMouseServices::Point3& point, int level) {
        if (!lotLife) return GroundMenu{};
        LotLife::GroundMenu menu = lotLife->groundPieMenu(point, level);
        // LotLife has its own GroundMenu type, so the result is repacked; the list of choices is
        // moved, not copied.
        return GroundMenu{menu.destination, std::move(menu.menu)};
    };
    // A scripted run's choice asks the same menu a click without shift opens.
    seams.pieMenu = [this](std::int16_t object) {
        if (!lotLife) return std::vector<wrn::sim::PieChoice>{};
        // Going through the unsigned 16-bit type keeps the sign from spreading: -2 becomes 65534,
        // where a direct cast to 32 bits would give 4294967294. The choice below converts its
        // object the same way.
        return lotLife->pieMenu(static_cast<std::uint32_t>(static_cast<std::uint16_t>(object)), false);
    };
    seams.choose = [this](std::int16_t object, const wrn::sim::PieChoice& choice) {
        if (lotLife) lotLife->choose(static_cast<std::uint32_t>(static_cast<std::uint16_t>(object)), choice);
    };
    // A hand that exists but holds object 0 is empty.
    s.handHolding = [this] { return buyHand && buyHand->held != 0; };
    s.showWorldTip = [this](const LotMouseServices::Point3& point, const std::string& text) {
        // The Game's method takes the text first and the point second, the reverse of the
        // callback.
        showWorldTip(text, point);
    };
    s.showEyedropTip = [this](const LotMouseServices::Point3& point) { showEyedropTip("", point); };
    s.eyedropCovering = [this](const LotMouseServices::Hit& hit, const LotMouseServices::Point3& point) {
        const wrn::content::Covering* covering = eyedropCovering(hit, point);
        // Only the GUID is handed on, not the pointer; pickCovering below finds the covering again
        // by it. No covering at the point gives an empty answer.
        return covering ? std::optional<std::uint32_t>(covering->guid) : std::nullopt;
    };
    s.eyedropFence = [this](std::uint32_t fence) {
        if (lotUi) lotUi->eyedropFence(fence);
    };
    // A covering's GUID names one covering of the catalog's list, whichever its kind.
    s.pickCovering = [this](std::uint32_t guid) {
        if (!lotUi) return;
        const auto& listed = lotUi->coverings;
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [guid](const wrn::content::Covering& each) { return each.guid == guid; });
        // A GUID that isn't in the panel's list leaves the current choice as it was.
        if (found != listed.end()) lotUi->eyedropCovering(*found);
    };
    s.dragTurnHand = [this](float x, float y) { dragTurnHand(x, y); };
    // The build tools take their own presses.
    s.toolButton = [this](int tool, bool pressed) {
        // Each return leaves after one tool, so a button event reaches a single handler. A tool
        // number not listed here does nothing.
        if (tool == LotUi::walls) return wallButton(pressed);
        if (tool == LotUi::floors) return floorButton(pressed);
        if (tool == LotUi::wallPaint) return paintButton(pressed);
        if (tool == LotUi::stairs) return stairsButton(pressed);
        if (tool == LotUi::platforms) return platformButton(pressed);
        if (tool == LotUi::levelling) return levelButton(pressed);
        if (tool == LotUi::sculpting) sculptButton(pressed);
    };
    // A piece of a built staircase is something built, as walls and floors are.
    s.staircasePart = [this](std::uint32_t object) {
        const wrn::sim::SimObject* piece = lotLife ? lotLife->lotObject(object) : nullptr;
        // A negative index marks an object that belongs to no staircase. An object that can't be
        // found, or a missing live lot, answers no as well.
        return piece && piece->elevationIndex >= 0;
    };
    s.fenceAt = [this](const LotMouseServices::Hit& hit, const LotMouseServices::Point3& point) {
        const auto fence = fenceAt(hit, point);
        // Only the second half of the found pair is passed on; it is the number that eyedropFence
        // receives.
        return fence ? std::optional<std::uint32_t>(fence->second) : std::nullopt;
    };
    s.smashBuilt = [this](const LotMouseServices::Hit& hit, const LotMouseServices::Point3& point) {
        smashBuilt(hit, point);
    };
    seams.wallKey = [this](const wrn::platform::Event& event) { return wallKey(event.key); };
    s.showCursor = [this](int cursor) {
        // Without loaded cursors nothing is drawn, but LotMouse has already stored the number.
        if (cursors) cursors->show(cursor);
    };
    // Only what the lot view shows can be clicked: nothing on a storey above the shown one.
    s.pick = [this](const LotMouseServices::Point3& origin, const LotMouseServices::Point3& direction) {
        // The picker is prepared for lotScene right before the pick, so that it matches the scene
        // as it is now. The hit's instance number is later used as an index into
        // lotScene.instances, so the same scene must be used here.
        lotMouseState.picker.prepare(lotScene);
        return lotMouseState.picker.pick(lotScene, shownInstances, origin, direction, &lotPose);
    };
}

} // namespace app

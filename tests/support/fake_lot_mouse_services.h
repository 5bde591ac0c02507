/*
 * Fills the lot mouse's services with lambdas that write calls as lines of text into one list and
 * answer from fields read at the time of the call, so a test can change an answer between two
 * clicks. A hand click and the start and end of a turn also change those fields, so later
 * questions see what earlier calls did. The lambdas hold this object's address: it must stay in
 * place and outlive the services it is attached to.
 */
#pragma once

#include "app/lot/lot_mouse.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

// Lot mouse takers that note every call in order and answer what the test sets.
struct RecordingLotMouse {
    using Point3 = app::LotMouseServices::Point3;
    using Hit = app::LotMouseServices::Hit;

    // Plain questions such as played, handHolding or appearanceTurning leave no line here, so the
    // list doesn't depend on how often they are asked.
    std::vector<std::string> calls;
    bool played = true;
    bool holding = false;      // the buy hand holds something
    bool clickPicksUp = false; // a hand click with an object makes the hand hold it
    std::optional<Hit> hit;    // what the pick meets
    bool designable = false;
    bool canPay = true;
    std::optional<Point3> handPoint;
    bool turning = false;
    bool overView = false;
    // What endTurn hands back. startTurn doesn't write it, so the test sets it itself.
    wrn::ui::Point turnStart{};
    std::optional<std::uint32_t> covering;
    std::optional<std::uint32_t> fence;
    bool staircase = false;
    bool armed = false;
    bool opensDesign = true;
    std::vector<wrn::sim::PieChoice> pieChoices;
    app::GroundMenu groundMenu;

    void note(std::string call) { calls.push_back(std::move(call)); }

    // Attaching one recorder to two service tables makes them share the list and the state.
    void attach(app::LotMouseServices& s) {
        s.played = [this] { return played; };
        s.designable = [this](std::uint32_t) { return designable; };
        // The amount is noted but doesn't affect the answer: canPay decides alone, whatever the
        // price.
        s.canPay = [this](std::int64_t amount) {
            note(fmt::format("canPay {}", amount));
            return canPay;
        };
        s.designKeep = [this](std::uint32_t object) { note(fmt::format("designKeep {}", object)); };
        s.handScenePoint = [this](std::uint32_t) { return handPoint; };
        s.clearHighlight = [this] { note("clearHighlight"); };
        // Fixed at false: setPaused is noted below but doesn't change this answer.
        s.paused = [] { return false; };
        s.setPaused = [this](bool paused) { note(fmt::format("setPaused {}", paused)); };
        s.phoneBookRequests = []() -> app::PhoneBookQueue* { return nullptr; };
        // The same choices come back for every object and shift state; the note tells the asks
        // apart, as in "pieMenu 12 true".
        s.pieMenu = [this](std::uint32_t object, bool shift) {
            note(fmt::format("pieMenu {} {}", object, shift));
            return pieChoices;
        };
        s.choose = [this](std::uint32_t object, const wrn::sim::PieChoice& choice) {
            note(fmt::format("choose {} {}", object, choice.name));
        };
        s.partAt = [this](std::uint32_t object, const Point3&) {
            note(fmt::format("partAt {}", object));
            // Derived from the object's id so that the two can be told apart in later notes:
            // object 5 gives part 105, and a line naming 105 shows that the part was passed on.
            return object + 100;
        };
        s.groundPieMenu = [this](const Point3&, int level) {
            note(fmt::format("groundPieMenu level {}", level));
            return groundMenu;
        };
        s.staircasePart = [this](std::uint32_t) { return staircase; };
        s.smashArmed = [this] { return armed; };
        // Both points are ignored, so the test decides what is met through hit alone; an empty hit
        // means nothing was met.
        s.pick = [this](const Point3&, const Point3&) {
            note("pick");
            return hit;
        };

        s.babyNamesMouseDown = [this](wrn::ui::Point) { note("babyNamesMouseDown"); };
        s.babyNamesMouseMoved = [this](wrn::ui::Point) { note("babyNamesMouseMoved"); };
        s.babyNamesReleased = [this] { note("babyNamesReleased"); };
        s.babyNamesClickedOk = [](int) { return false; };
        s.answerBabyNames = [this] { note("answerBabyNames"); };
        // False for every button, and the optional passed in is left as it was.
        s.phoneBookClicked = [](int, std::optional<std::uint16_t>&) { return false; };
        s.closePhoneBook = [this] { note("closePhoneBook"); };
        s.messageButtons = [] { return std::vector<std::uint32_t>{}; };
        s.answerMessage = [this](std::uint8_t answer) { note(fmt::format("answerMessage {}", answer)); };
        s.answerDesign = [this](bool keep) { note(fmt::format("answerDesign {}", keep)); };
        s.previewDesign = [this] { note("previewDesign"); };
        s.typePickerClicked = [](int, std::optional<std::uint32_t>&) { return false; };
        // Only the call is noted, not the value it carried, so the list can't tell an empty answer
        // from a chosen one.
        s.answerTypePicker = [this](std::optional<std::uint32_t>) { note("answerTypePicker"); };
        s.appearanceTurning = [this] { return turning; };
        s.overZoraView = [this](wrn::ui::Point) { return overView; };
        // Turning stays on from here until endTurn, which is what appearanceTurning answers in
        // between.
        s.startTurn = [this](int x) {
            note(fmt::format("startTurn {}", x));
            turning = true;
        };
        s.turnTo = [this](int x) { note(fmt::format("turnTo {}", x)); };
        s.endTurn = [this] {
            note("endTurn");
            turning = false;
            return turnStart;
        };
        s.appearanceClicked = [](int) { return 0; };
        s.answerChangeAppearance = [this](bool accepted) { note(fmt::format("answerChangeAppearance {}", accepted)); };

        s.handHolding = [this] { return holding; };
        s.handClick = [this](std::uint32_t object) {
            note(fmt::format("handClick {}", object));
            // With clickPicksUp set and an empty hand, a click on object 7 makes the hand hold; a
            // second click on 7 changes nothing, and a click on 0 empties the hand. Without
            // clickPicksUp, the click on 7 is only noted. Object 0 stands for a click that met no
            // object.
            if (object != 0 && clickPicksUp && !holding)
                holding = true;
            else if (object == 0 && holding)
                holding = false;
        };
        s.dragTurnHand = [this](float x, float y) { note(fmt::format("dragTurnHand {} {}", x, y)); };
        s.toolButton = [this](int tool, bool pressed) { note(fmt::format("toolButton {} {}", tool, pressed)); };
        s.eyedropCovering = [this](const Hit&, const Point3&) {
            note("eyedropCovering");
            return covering;
        };
        s.fenceAt = [this](const Hit&, const Point3&) {
            note("fenceAt");
            return fence;
        };
        // The id comes from the hit, while the point is dropped.
        s.smashBuilt = [this](const Hit& at, const Point3&) { note(fmt::format("smashBuilt {}", at.id)); };
        s.showEyedropTip = [this](const Point3&) { note("showEyedropTip"); };
        s.eyedropFence = [this](std::uint32_t id) { note(fmt::format("eyedropFence {}", id)); };
        s.pickCovering = [this](std::uint32_t id) { note(fmt::format("pickCovering {}", id)); };
        s.useBuyTool = [this](std::uint32_t object) { note(fmt::format("useBuyTool {}", object)); };
        s.smashObject = [this](std::uint32_t object) { note(fmt::format("smashObject {}", object)); };
        s.showWorldTip = [this](const Point3&, const std::string& text) { note("showWorldTip " + text); };
        // Noted before answering, so an opening refused through opensDesign is in the list as
        // well.
        s.openDesign = [this](std::uint32_t object, wrn::ui::Point at, int price) {
            note(fmt::format("openDesign {} at {} {} price {}", object, at.x, at.y, price));
            return opensDesign;
        };
        // Takes the call without a note, so cursor changes don't appear among the recorded calls.
        s.showCursor = [](int) {};
    }
};

} // namespace wrn::test

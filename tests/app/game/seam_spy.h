/*
 * Records the calls a game makes through its seams, for tests that compare them with an expected
 * list. attach() fills a GameSeams with lambdas that add a line to the list; those that return
 * something answer from the spy's fields or with a fixed value. The fields are read at the moment
 * of the call, so a test may change an answer between two events.
 */
#pragma once

#include "app/game/game_seams.h"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

namespace app::gametest {

// Puts a spy in every seam of a Game: each call is noted as one line, in order, and answers what the test set.
struct SeamSpy {
    // Grows until a test clears it. Tests compare whole lines, so a changed format string below
    // breaks their expectations.
    std::vector<std::string> calls;
    int keyAction = 0;          // what the lot's key map answers
    int neighborhoodAction = 0; // what the neighborhood's screen answers for a click
    // What the wall key seam answers.
    bool wallKeyTakes = false;
    std::uint32_t cardLot = 7; // the lot the card offers

    // Keys outside this list come out as their enum number, so a test that expects one by name
    // needs a case here.
    static std::string keyName(wrn::platform::Key key) {
        using wrn::platform::Key;
        switch (key) {
        case Key::Comma:
            return "comma";
        case Key::Period:
            return "period";
        case Key::X:
            return "X";
        case Key::Z:
            return "Z";
        case Key::L:
            return "L";
        case Key::R:
            return "R";
        case Key::C:
            return "C";
        default:
            return std::to_string(static_cast<int>(key));
        }
    }
    // Only presses and releases carry their button. Kinds without a case, such as the wheel, come
    // out as a bare enum number.
    static std::string kindName(const wrn::platform::Event& event) {
        using wrn::platform::EventKind;
        switch (event.kind) {
        case EventKind::MouseMotion:
            return "motion";
        case EventKind::ButtonDown:
            return fmt::format("down {}", static_cast<int>(event.button));
        case EventKind::ButtonUp:
            return fmt::format("up {}", static_cast<int>(event.button));
        default:
            return std::to_string(static_cast<int>(event.kind));
        }
    }

    // The lambdas hold a pointer to this spy, so it must outlive their use and stay where it is: a
    // copy would leave the seams noting into the first one.
    void attach(GameSeams& seams) {
        // Only the id is noted, in hex without padding, as "menuClicked 0x2002"; the first
        // argument is dropped.
        seams.menuClicked = [this](std::int32_t, std::uint32_t id) { note(fmt::format("menuClicked 0x{:x}", id)); };
        seams.showChooser = [this] { note("showChooser"); };
        seams.fitBackdrop = [this] { note("fitBackdrop"); };
        seams.lotClicked = [this](float x, float y) { note(fmt::format("lotClicked {} {}", x, y)); };
        seams.toggleNight = [this] { note("toggleNight"); };
        seams.neighborhoodClicked = [this](std::int32_t) {
            note("neighborhoodClicked");
            return neighborhoodAction;
        };
        seams.lotToEnter = [this] {
            note("lotToEnter");
            return cardLot;
        };
        seams.hideCard = [this] { note("hideCard"); };
        seams.enterLot = [this](std::uint32_t lot) { note(fmt::format("enterLot {}", lot)); };
        seams.gameOptionsAccepted = [this] { note("gameOptionsAccepted"); };
        seams.graphicsOptionsAccepted = [this] { note("graphicsOptionsAccepted"); };
        seams.audioOptionsAccepted = [this] { note("audioOptionsAccepted"); };
        seams.cameraDrag = [this](const wrn::platform::Event& event, float x, float y) {
            note(fmt::format("cameraDrag {} at {} {}", kindName(event), x, y));
        };
        // Answers true for every key; there is no field to change that.
        seams.lotViewKey = [this](wrn::platform::Key key) {
            note("lotViewKey " + keyName(key));
            return true;
        };
        seams.showCursor = [this](int cursor) { note(fmt::format("showCursor {}", cursor)); };
        // Four decimals keep a computed angle comparable as text: half of pi gives "1.5708".
        seams.showDragArrow = [this](float angle) { note(fmt::format("showDragArrow {:.4f}", angle)); };
        // The position is dropped here, while cameraDrag notes it.
        seams.lotMouse = [this](const wrn::platform::Event& event, float, float) {
            note("lotMouse " + kindName(event));
        };
        seams.lotKey = [this](const wrn::platform::Event& event) {
            note("lotKey " + keyName(event.key));
            return keyAction;
        };
        seams.lotAction = [this](int action) { note(fmt::format("lotAction {}", action)); };
        seams.wallKey = [this](const wrn::platform::Event&) {
            note("wallKey");
            return wallKeyTakes;
        };
        // Noted by enum value, so reordering LotHotkey changes the expected lines.
        seams.lotHotkey = [this](LotHotkey hotkey, const wrn::platform::Event&) {
            note(fmt::format("lotHotkey {}", static_cast<int>(hotkey)));
        };
        // No neighborhood is noted as -1, which keeps it apart from "askToLeave 0" for the first
        // one.
        seams.askToLeave = [this](std::optional<unsigned long> neighborhood) {
            note(fmt::format("askToLeave {}", neighborhood ? static_cast<long>(*neighborhood) : -1L));
        };
        // The flags are written as words, as in "openQuitBox true false".
        seams.openQuitBox = [this](bool offerSaving, bool leaving) {
            note(fmt::format("openQuitBox {} {}", offerSaving, leaving));
        };
        seams.closeQuitBox = [this] { note("closeQuitBox"); };
    }

private:
    void note(std::string call) { calls.push_back(std::move(call)); }
};

} // namespace app::gametest

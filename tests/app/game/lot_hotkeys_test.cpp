/*
 * Drives lotHotkey with made-up key events and lot states and checks which LotHotkey comes back.
 * The third argument stands in for the walls tool: a callback that answers whether it took the
 * key. The table test's callback refuses and records that it was asked, so each row checks both
 * the result and whether the search got as far as the walls. The second test lets the callback
 * accept, to show where that answer ends the search and where an earlier match wins.
 */
#include "app/game/lot_hotkeys.h"

#include "game_events_fixture.h"

#include <gtest/gtest.h>

namespace app::gametest {
namespace {

using wrn::platform::Event;
using wrn::platform::Key;

// Alt and Shift have no parameter here; rows that need them wrap the result, so Ctrl+Shift+Z is
// withShift around a Ctrl event.
Event key(Key code, bool repeat = false, bool ctrl = false) {
    const Event event = keyDown(code, repeat);
    return ctrl ? withCtrl(event) : event;
}

TEST(LotHotkeys, takesTheFirstRowWhoseKeyAndConditionsMatch) {
    const LotKeyState played{.played = true};
    const LotKeyState mode{.played = true, .mode = true};
    const LotKeyState holding{.played = true, .mode = true, .holding = true};
    // Mode and holding stay set so that only the dialog can account for a changed result: Delete
    // gives sellHeld in the holding state but lotView here.
    const LotKeyState dialog{.played = true, .dialog = true, .mode = true, .holding = true};
    const LotKeyState notPlayed{.mode = true, .holding = true};
    const struct {
        const char* name;
        Event event;
        LotKeyState state;
        LotHotkey row;
        // Whether the callback must have been called. Here that is false for every repeat, Ctrl or
        // Alt chord, open dialog and unplayed lot, and for Delete and Escape with a held object.
        bool asksWalls;
    } rows[] = {
        {"Delete with a held object", key(Key::Delete), holding, LotHotkey::sellHeld, false},
        {"a repeat of Delete", key(Key::Delete, true), holding, LotHotkey::lotView, false},
        {"Delete with nothing held", key(Key::Delete), mode, LotHotkey::lotView, true},
        {"Escape with a held object", key(Key::Escape), holding, LotHotkey::cancelHand, false},
        {"a repeat of Escape with a held object", key(Key::Escape, true), holding, LotHotkey::cancelHand, false},
        {"L", key(Key::L), played, LotHotkey::dayNight, true},
        {"Ctrl+L", key(Key::L, false, true), played, LotHotkey::lotView, false},
        {"Alt+L", withAlt(key(Key::L)), played, LotHotkey::lotView, false},
        {"H in a mode", key(Key::H), mode, LotHotkey::lotAction21, true},
        {"H out of the modes", key(Key::H), played, LotHotkey::lotView, true},
        {"T", key(Key::T), mode, LotHotkey::lotCamera, true},
        {"G", key(Key::G), mode, LotHotkey::lotCamera, true},
        {"R", key(Key::R), mode, LotHotkey::buyTool, true},
        {"E", key(Key::E), mode, LotHotkey::buyTool, true},
        {"J", key(Key::J), mode, LotHotkey::buyTool, true},
        {"a repeat of R", key(Key::R, true), mode, LotHotkey::lotView, false},
        {"Ctrl+Y", key(Key::Y, false, true), mode, LotHotkey::undoHand, false},
        {"a repeat of Ctrl+Z", key(Key::Z, true, true), mode, LotHotkey::undoHand, false},
        {"Ctrl+Shift+Z", withShift(key(Key::Z, false, true)), mode, LotHotkey::lotView, false},
        {"Ctrl+Z out of the modes", key(Key::Z, false, true), played, LotHotkey::lotView, false},
        {"Ctrl+F", key(Key::F, false, true), mode, LotHotkey::floorSwitch, false},
        {"a repeat of Ctrl+F", key(Key::F, true, true), mode, LotHotkey::lotView, false},
        {"comma with a held object", key(Key::Comma), holding, LotHotkey::turnHand, true},
        {"period with a held object", key(Key::Period), holding, LotHotkey::turnHand, true},
        {"a repeat of comma with a held object", key(Key::Comma, true), holding, LotHotkey::none, false},
        {"comma with nothing held", key(Key::Comma), mode, LotHotkey::lotView, true},
        {"a repeat of comma with nothing held", key(Key::Comma, true), mode, LotHotkey::none, false},
        {"Page Up", key(Key::PageUp), played, LotHotkey::lotView, true},
        {"X with a dialog open", key(Key::X), dialog, LotHotkey::none, false},
        {"keypad plus with a dialog open", key(Key::KeypadPlus), dialog, LotHotkey::none, false},
        {"period with a dialog open", key(Key::Period), dialog, LotHotkey::none, false},
        {"Delete with a dialog open", key(Key::Delete), dialog, LotHotkey::lotView, false},
        {"R with a dialog open", key(Key::R), dialog, LotHotkey::lotView, false},
        {"L on a lot not played", key(Key::L), notPlayed, LotHotkey::lotView, false},
        {"Delete on a lot not played", key(Key::Delete), notPlayed, LotHotkey::lotView, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop so that one row's call can't count for the next.
        bool asked = false;
        EXPECT_EQ(lotHotkey(row.event, row.state,
                            [&] {
                                asked = true;
                                // Refusing lets the search go on to the later rows; true would
                                // give wallKey for plain R instead of buyTool.
                                return false;
                            }),
                  row.row);
        // The result alone can't show this: Delete with nothing held and a repeat of Delete both
        // give lotView, but only the first asks.
        EXPECT_EQ(asked, row.asksWalls);
    }
}

TEST(LotHotkeys, endsWithTheWallsToolOnlyWhenItTookTheKey) {
    const LotKeyState mode{.played = true, .mode = true};
    EXPECT_EQ(lotHotkey(key(Key::R), mode, [] { return true; }), LotHotkey::wallKey);
    EXPECT_EQ(lotHotkey(key(Key::R), mode, [] { return false; }), LotHotkey::buyTool);
    const LotKeyState holding{.played = true, .mode = true, .holding = true};
    // The callback would accept, yet sellHeld wins, so the held-object Delete is settled before
    // the walls are asked.
    EXPECT_EQ(lotHotkey(key(Key::Delete), holding, [] { return true; }), LotHotkey::sellHeld) << "asked after Delete";
}

} // namespace
} // namespace app::gametest

#pragma once

#include "platform/events.h"

#include <cstdint>
#include <functional>

namespace app {

// The lot's hotkeys: what a key down on a lot does when the lot's key map gave it no action.
enum class LotHotkey : std::uint8_t {
    none,        // dropped
    sellHeld,    // Delete: the held object is sold
    cancelHand,  // Escape: the buy hand lets go, cursor 1
    wallKey,     // the walls tool took the key
    dayNight,    // L
    lotAction21, // H
    lotCamera,   // T 1, G 2
    buyTool,     // R 1, E 2, J 3
    undoHand,    // Ctrl+Y redo, Ctrl+Z undo
    floorSwitch, // Ctrl+F
    turnHand,    // comma +1, period -1
    lotView,     // the lot view's keys
};

struct LotKeyState {
    bool played = false;  // the lot's life runs
    bool dialog = false;  // one of the game's dialog windows is open
    bool mode = false;    // the lot's screen is in buy or build mode
    bool holding = false; // the buy hand holds something
};

// The first row that takes the key. The walls tool is asked in its row's place and ends the search only when it
// took the key.
LotHotkey lotHotkey(const wrn::platform::Event& event, const LotKeyState& state,
                    const std::function<bool()>& wallKeyTook);

} // namespace app

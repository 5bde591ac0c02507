#pragma once

#include "platform/keys.h"

#include <cstdint>
#include <string>

namespace wrn::platform {

class Window;

enum class EventKind : std::uint8_t {
    Quit = 0,
    KeyDown = 1,
    KeyUp = 2,
    MouseMotion = 3,
    ButtonDown = 4,
    ButtonUp = 5,
    Wheel = 6,
    TextInput = 7,
};

enum class MouseButton : std::uint8_t {
    Left = 0,
    Middle = 1,
    Right = 2,
    Other = 3, // any other button, or none
};

// Bits of Event::buttons.
inline constexpr std::uint8_t kLeftHeld = 1;
inline constexpr std::uint8_t kMiddleHeld = 2;
inline constexpr std::uint8_t kRightHeld = 4;

// One input event in the program's own terms; no other part of the program sees SDL's events.
struct Event {
    EventKind kind = EventKind::Quit;
    Key key = Key::None;         // by the key's meaning in the current layout
    Key physicalKey = Key::None; // by the key's place
    bool repeat = false;         // a key-down made by auto-repeat
    bool shift = false;          // left or right
    bool ctrl = false;
    bool alt = false;
    float x = 0.0f; // window coordinates
    float y = 0.0f;
    float dx = 0.0f; // movement since the last motion event
    float dy = 0.0f;
    MouseButton button = MouseButton::Other;
    std::uint8_t buttons = 0; // held during a motion: kLeftHeld, kMiddleHeld, kRightHeld
    float wheel = 0.0f;       // vertical amount
    std::string text;         // what text input produced
};

// Takes the next input event; false when none is left. Window, display and other events are dropped.
bool pollEvent(Event& event);
// Waits up to the time for an event without taking it; true when one is waiting.
bool waitForEvent(int milliseconds);

bool ctrlHeld();
bool altHeld();
void mousePosition(float& x, float& y); // in the focused window's coordinates
Window* mouseFocus();                   // the live window under the mouse, or null

// Text input is off until started; these switch it for every live window.
void startTextInput();
void stopTextInput();

} // namespace wrn::platform

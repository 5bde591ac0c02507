#pragma once

#include <array>
#include <cstdint>

namespace wrn::platform {

// The program's own key codes: the whole vocabulary of keys that it reacts to.
enum class Key : std::uint8_t {
    None = 0, // a key that has no code of its own
    A = 1,
    C,
    D,
    E,
    F,
    G,
    H,
    J,
    L,
    P,
    Q,
    R,
    S,
    T,
    W,
    X,
    Y,
    Z,
    Digit1,
    Digit2,
    Digit3,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    KeypadPlus,
    KeypadMinus,
    Comma,
    Period,
    Minus,
    Equals,
    Grave,
    Tab,
    Escape,
    Pause,
    Backspace,
    Delete,
    Return,
    PageUp,
    PageDown,
    Home,
    End,
    F1,
    F2,
    F3,
    F5,
    Up,
    Down,
    Left,
    Right,
    Shift, // either Shift key
};

// One key: its code, SDL's key code (the key's meaning in the current layout) and SDL's scan code (its place).
struct KeyRow {
    Key key;
    std::uint32_t keyCode;
    std::uint16_t scanCode;
};

inline constexpr std::size_t kKeyRows = 52;
const std::array<KeyRow, kKeyRows>& keyTable();

Key keyForKeyCode(std::uint32_t keyCode);   // None when the table has no such row
Key keyForScanCode(std::uint32_t scanCode); // None when the table has no such row

// Whether the key is down by its place on the keyboard (either Shift for Shift); false for None.
bool keyHeld(Key key);

} // namespace wrn::platform

/*
 * Translates between the program's keys and SDL's codes through one constant table. The two code
 * lookups go from an SDL code to a Key, while keyHeld goes the other way, from a Key to the scan
 * codes of its rows, and checks those in SDL's keyboard state.
 */
#include "platform/keys.h"

#include <SDL3/SDL.h>

namespace wrn::platform {

namespace {

// The 52 rows cover 51 keys, because Shift has one row for each side. A new Key needs a row here
// and a larger kKeyRows: too many rows don't compile, while too few leave zero-filled rows whose
// key is None.
constexpr std::array<KeyRow, kKeyRows> kTable{{
    {Key::A, SDLK_A, SDL_SCANCODE_A},
    {Key::C, SDLK_C, SDL_SCANCODE_C},
    {Key::D, SDLK_D, SDL_SCANCODE_D},
    {Key::E, SDLK_E, SDL_SCANCODE_E},
    {Key::G, SDLK_G, SDL_SCANCODE_G},
    {Key::H, SDLK_H, SDL_SCANCODE_H},
    {Key::J, SDLK_J, SDL_SCANCODE_J},
    {Key::L, SDLK_L, SDL_SCANCODE_L},
    {Key::P, SDLK_P, SDL_SCANCODE_P},
    {Key::Q, SDLK_Q, SDL_SCANCODE_Q},
    {Key::R, SDLK_R, SDL_SCANCODE_R},
    {Key::S, SDLK_S, SDL_SCANCODE_S},
    {Key::T, SDLK_T, SDL_SCANCODE_T},
    {Key::W, SDLK_W, SDL_SCANCODE_W},
    {Key::X, SDLK_X, SDL_SCANCODE_X},
    {Key::Y, SDLK_Y, SDL_SCANCODE_Y},
    {Key::Z, SDLK_Z, SDL_SCANCODE_Z},
    {Key::F, SDLK_F, SDL_SCANCODE_F},
    {Key::Digit1, SDLK_1, SDL_SCANCODE_1},
    {Key::Digit2, SDLK_2, SDL_SCANCODE_2},
    {Key::Digit3, SDLK_3, SDL_SCANCODE_3},
    {Key::Keypad0, SDLK_KP_0, SDL_SCANCODE_KP_0},
    {Key::Keypad1, SDLK_KP_1, SDL_SCANCODE_KP_1},
    {Key::Keypad2, SDLK_KP_2, SDL_SCANCODE_KP_2},
    {Key::Keypad3, SDLK_KP_3, SDL_SCANCODE_KP_3},
    {Key::KeypadPlus, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS},
    {Key::KeypadMinus, SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS},
    {Key::Comma, SDLK_COMMA, SDL_SCANCODE_COMMA},
    {Key::Period, SDLK_PERIOD, SDL_SCANCODE_PERIOD},
    {Key::Minus, SDLK_MINUS, SDL_SCANCODE_MINUS},
    {Key::Equals, SDLK_EQUALS, SDL_SCANCODE_EQUALS},
    {Key::Grave, SDLK_GRAVE, SDL_SCANCODE_GRAVE},
    {Key::Tab, SDLK_TAB, SDL_SCANCODE_TAB},
    {Key::Escape, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    {Key::Pause, SDLK_PAUSE, SDL_SCANCODE_PAUSE},
    {Key::Backspace, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {Key::Delete, SDLK_DELETE, SDL_SCANCODE_DELETE},
    {Key::Return, SDLK_RETURN, SDL_SCANCODE_RETURN},
    {Key::PageUp, SDLK_PAGEUP, SDL_SCANCODE_PAGEUP},
    {Key::PageDown, SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {Key::Home, SDLK_HOME, SDL_SCANCODE_HOME},
    {Key::End, SDLK_END, SDL_SCANCODE_END},
    {Key::F1, SDLK_F1, SDL_SCANCODE_F1},
    {Key::F2, SDLK_F2, SDL_SCANCODE_F2},
    {Key::F3, SDLK_F3, SDL_SCANCODE_F3},
    {Key::F5, SDLK_F5, SDL_SCANCODE_F5},
    {Key::Up, SDLK_UP, SDL_SCANCODE_UP},
    {Key::Down, SDLK_DOWN, SDL_SCANCODE_DOWN},
    {Key::Left, SDLK_LEFT, SDL_SCANCODE_LEFT},
    {Key::Right, SDLK_RIGHT, SDL_SCANCODE_RIGHT},
    {Key::Shift, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT},
    {Key::Shift, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT},
}};

} // namespace

const std::array<KeyRow, kKeyRows>& keyTable() { return kTable; }

// Depends on the layout. No key code stands in two rows, so row order doesn't matter; SDLK_LSHIFT
// and SDLK_RSHIFT both give Shift, and SDLK_B, which has no row, gives None.
Key keyForKeyCode(std::uint32_t keyCode) {
    for (const KeyRow& row : kTable) {
        if (row.keyCode == keyCode) {
            return row.key;
        }
    }
    return Key::None;
}

Key keyForScanCode(std::uint32_t scanCode) {
    for (const KeyRow& row : kTable) {
        if (row.scanCode == scanCode) {
            return row.key;
        }
    }
    return Key::None;
}

bool keyHeld(Key key) {
    if (key == Key::None) {
        return false;
    }
    int count = 0;
    // SDL owns this array, which is indexed by scan code. It changes as SDL processes events, so
    // the answer is only as fresh as the last event pumping.
    const bool* held = SDL_GetKeyboardState(&count);
    for (const KeyRow& row : kTable) {
        // The count check keeps the index inside SDL's array. The search goes on past a row that
        // isn't held, so the right Shift is still found when the left one is up.
        if (row.key == key && row.scanCode < count && held[row.scanCode]) {
            return true;
        }
    }
    return false;
}

} // namespace wrn::platform

/*
 * Turns SDL's event queue into the program's own events and answers questions about the current
 * modifiers and mouse. pollEvent feeds SDL events to translate until one is taken, and translate
 * finds keys through the key table's lookups. Focus and text input work on the windows in
 * liveWindows, so a window outside that list counts as no focus.
 */
#include "platform/events.h"

#include "platform/window.h"

#include <SDL3/SDL.h>

namespace wrn::platform {

namespace {

void readModifiers(SDL_Keymod mod, Event& event) {
    event.shift = (mod & SDL_KMOD_SHIFT) != 0;
    event.ctrl = (mod & SDL_KMOD_CTRL) != 0;
    event.alt = (mod & SDL_KMOD_ALT) != 0;
}

MouseButton buttonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    default:
        return MouseButton::Other;
    }
}

void readKey(const SDL_KeyboardEvent& key, Event& event) {
    event.kind = key.type == SDL_EVENT_KEY_DOWN ? EventKind::KeyDown : EventKind::KeyUp;
    // The two lookups are independent, and either may give None. On a French layout the key at Q's
    // place gives A here and Q as the physical key.
    event.key = keyForKeyCode(key.key);
    event.physicalKey = keyForScanCode(key.scancode);
    event.repeat = key.repeat;
    readModifiers(key.mod, event);
}

// False for an event the program doesn't take.
bool translate(const SDL_Event& sdl, Event& event) {
    // The caller may reuse one Event, so it is reset to keep an earlier event's values out of
    // fields that this kind doesn't set.
    event = Event{};
    switch (sdl.type) {
    case SDL_EVENT_QUIT:
        event.kind = EventKind::Quit;
        return true;
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
        // Closing the program's first window ends it, whatever other windows SDL keeps.
        if (liveWindows().empty() || sdl.window.windowID != SDL_GetWindowID(sdlWindow(*liveWindows().front())))
            return false;
        event.kind = EventKind::Quit;
        return true;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
        readKey(sdl.key, event);
        return true;
    case SDL_EVENT_TEXT_INPUT:
        event.kind = EventKind::TextInput;
        event.text = sdl.text.text ? sdl.text.text : "";
        return true;
    case SDL_EVENT_MOUSE_MOTION:
        event.kind = EventKind::MouseMotion;
        event.x = sdl.motion.x;
        event.y = sdl.motion.y;
        event.dx = sdl.motion.xrel;
        event.dy = sdl.motion.yrel;
        // SDL's lowest three bits are left, middle and right, in the order of kLeftHeld,
        // kMiddleHeld and kRightHeld; the mask drops extra buttons. Left and right held together
        // give 5.
        event.buttons = static_cast<std::uint8_t>(sdl.motion.state & 7);
        // SDL's mouse events carry no modifiers, so the keyboard state at the time of translation
        // is used.
        readModifiers(SDL_GetModState(), event);
        return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        event.kind = sdl.type == SDL_EVENT_MOUSE_BUTTON_DOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
        event.button = buttonOf(sdl.button.button);
        event.x = sdl.button.x;
        event.y = sdl.button.y;
        readModifiers(SDL_GetModState(), event);
        return true;
    case SDL_EVENT_MOUSE_WHEEL:
        event.kind = EventKind::Wheel;
        event.wheel = sdl.wheel.y;
        return true;
    default:
        return false;
    }
}

} // namespace

bool pollEvent(Event& event) {
    SDL_Event sdl;
    // Events that translate turns down are consumed too, so one call may remove several from the
    // queue.
    while (SDL_PollEvent(&sdl)) {
        if (translate(sdl, event)) {
            return true;
        }
    }
    return false;
}

// The waiting event may be one that translate drops, so pollEvent can still return false after
// this gives true.
bool waitForEvent(int milliseconds) { return SDL_WaitEventTimeout(nullptr, milliseconds); }

bool ctrlHeld() { return (SDL_GetModState() & SDL_KMOD_CTRL) != 0; }
bool altHeld() { return (SDL_GetModState() & SDL_KMOD_ALT) != 0; }

void mousePosition(float& x, float& y) {
    x = 0.0f;
    y = 0.0f;
    SDL_GetMouseState(&x, &y);
}

Window* mouseFocus() {
    SDL_Window* focus = SDL_GetMouseFocus();
    for (Window* window : liveWindows()) {
        if (focus != nullptr && sdlWindow(*window) == focus) {
            return window;
        }
    }
    return nullptr;
}

void startTextInput() {
    for (Window* window : liveWindows()) {
        SDL_StartTextInput(sdlWindow(*window));
    }
}

void stopTextInput() {
    for (Window* window : liveWindows()) {
        SDL_StopTextInput(sdlWindow(*window));
    }
}

} // namespace wrn::platform

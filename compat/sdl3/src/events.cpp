// Events in SDL3's shape, the keyboard's state and text input.

#include "SDL3/SDL.h"
#include "event_queue.h"
#include "sdl2_bridge.h"
#include "text_input.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sdl3 {

namespace types = sdl2::event_types;
// Turns the bridge's input events into SDL_Event and keeps what callers may read between events:
// the key states, the last text and the windows that want text input. nextEvent is the single
// source, giving a held event before anything from SDL2's queue; SDL_PollEvent fills the caller's
// event from it, and SDL_WaitEventTimeout polls and sleeps in turn until a deadline. This state
// has no lock of its own. The assertions tie the bridge's event numbers to SDL3's, because fill
// copies the type across unchanged and tests it by ranges.
static_assert(SDL_EVENT_QUIT == types::kQuit && SDL_EVENT_WINDOW_SHOWN == types::kWindowShown &&
              SDL_EVENT_WINDOW_MINIMIZED == types::kWindowMinimized &&
              SDL_EVENT_WINDOW_DISPLAY_CHANGED == types::kWindowDisplayChanged &&
              SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED == types::kWindowDisplayScaleChanged &&
              SDL_EVENT_KEY_DOWN == types::kKeyDown && SDL_EVENT_TEXT_INPUT == types::kTextInput &&
              SDL_EVENT_KEYMAP_CHANGED == types::kKeymapChanged && SDL_EVENT_MOUSE_MOTION == types::kMouseMotion &&
              SDL_EVENT_MOUSE_WHEEL == types::kMouseWheel);

namespace {

// The text of the last text event handed out; SDL3 keeps it until the next event is taken.
std::string& lastText() {
    static std::string text;
    return text;
}

// Static storage, as SDL_GetKeyboardState hands out a pointer into it: the address stays the same
// and refreshKeyStates changes the contents in place.
std::array<bool, SDL_SCANCODE_COUNT>& keyStates() {
    static std::array<bool, SDL_SCANCODE_COUNT> states{};
    return states;
}

void refreshKeyStates() {
    int count = 0;
    const std::uint8_t* held = sdl2::keyboardState(count);
    std::array<bool, SDL_SCANCODE_COUNT>& states = keyStates();
    // SDL2's array may be missing or shorter than ours. If it held 300 keys, entries from 300 on
    // would be set to false, not read past its end.
    const int known = held ? std::min(count, static_cast<int>(states.size())) : 0;
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        states[i] = i < known && held[i] != 0;
    }
}

// Holds each window at most once, which SDL_StartTextInput sees to. The list doesn't own the
// windows.
std::vector<SDL_Window*>& textInputWindows() {
    static std::vector<SDL_Window*> windows;
    return windows;
}

void fillKey(const sdl2::InputEvent& in, SDL_KeyboardEvent& key) {
    key.scancode = static_cast<SDL_Scancode>(in.scancode);
    key.key = in.keycode;
    key.mod = in.mod;
    key.down = in.down;
    key.repeat = in.repeat;
}

void fillMouse(const sdl2::InputEvent& in, SDL_Event& out) {
    switch (in.type) {
    case types::kMouseMotion:
        out.motion.state = in.buttonState;
        out.motion.x = in.x;
        out.motion.y = in.y;
        out.motion.xrel = in.dx;
        out.motion.yrel = in.dy;
        break;
    case types::kMouseButtonDown:
    case types::kMouseButtonUp:
        out.button.button = in.button;
        out.button.down = in.down;
        out.button.clicks = in.clicks;
        out.button.x = in.x;
        out.button.y = in.y;
        break;
    case types::kMouseWheel:
        out.wheel.x = in.dx;
        out.wheel.y = in.dy;
        out.wheel.direction = in.flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        out.wheel.mouse_x = in.x;
        out.wheel.mouse_y = in.y;
        // The cast drops the fraction towards zero: a scroll of 0.5 gives 0 and one of -1.5 gives
        // -1, while the floating-point fields keep the exact amount.
        out.wheel.integer_x = static_cast<Sint32>(in.dx);
        out.wheel.integer_y = static_cast<Sint32>(in.dy);
        break;
    default:
        break;
    }
}

// Every event type carries its window in the same place after the common header.
void fill(const sdl2::InputEvent& in, SDL_Event& out) {
    // Cleared first, so that fields the event's type doesn't set read as zero and not as leftovers
    // from the caller's previous event.
    out = {};
    out.common.type = in.type;
    out.common.timestamp = in.timestampNs;
    if (in.type == types::kQuit) {
        return;
    }
    out.window.windowID = in.windowId;
    if (in.type == types::kKeyDown || in.type == types::kKeyUp) {
        fillKey(in, out.key);
    } else if (in.type == types::kTextInput || in.type == types::kTextEditing) {
        // Copied because the event carries only a pointer, and the input event it comes from is a
        // local of SDL_PollEvent that is gone once the call returns.
        lastText() = in.text;
        out.text.text = lastText().c_str();
    } else if (in.type >= types::kMouseMotion && in.type <= types::kMouseWheel) {
        fillMouse(in, out);
    } else if (in.type >= types::kWindowShown && in.type <= types::kWindowDisplayScaleChanged) {
        out.window.data1 = in.data1;
        out.window.data2 = in.data2;
    }
}

// An event that a look without taking (SDL_PollEvent with no event) took from SDL2; it comes next.
std::optional<sdl2::InputEvent>& heldEvent() {
    static std::optional<sdl2::InputEvent> event;
    return event;
}

bool nextEvent(sdl2::InputEvent& in) {
    if (heldEvent()) {
        in = *heldEvent();
        heldEvent().reset();
        return true;
    }
    // Goes on past skipped events: returning false at the first one would tell the caller that the
    // queue is empty while usable events still wait behind it.
    while (sdl2::pollEvent(in)) {
        if (in.type != 0) {
            return true;
        }
        // an SDL2 event SDL3 has no counterpart for here
    }
    return false;
}

} // namespace

void dropHeldEvent() { heldEvent().reset(); }

// With a null event SDL3 only tells whether one is waiting and leaves it in the queue.
bool SDL_PollEvent(SDL_Event* event) {
    sdl2::InputEvent in;
    const bool found = nextEvent(in);
    // Done even when no event was found, so that a pointer from SDL_GetKeyboardState shows the
    // current keys after each poll.
    refreshKeyStates();
    if (!found) {
        return false;
    }
    if (event) {
        fill(in, *event);
    } else {
        // nextEvent has just emptied the slot, so this overwrites nothing. The next poll gets this
        // event first, which keeps the order.
        heldEvent() = in;
    }
    return true;
}

bool SDL_WaitEventTimeout(SDL_Event* event, Sint32 timeoutMs) {
    if (event == nullptr) {
        return heldEvent() || sdl2::waitForEvent(timeoutMs);
    }
    const Uint64 deadline = SDL_GetTicksNS() + static_cast<Uint64>(std::max(timeoutMs, 0)) * SDL_NS_PER_MS;
    while (true) {
        if (SDL_PollEvent(event)) {
            return true;
        }
        const Uint64 now = SDL_GetTicksNS();
        // The extra millisecond rounds up: with 0.4 ms left the division gives 0, and waiting 0
        // would make this loop spin until the deadline. A wait can also end on an event that
        // nextEvent skips, so the time left is worked out again from the fixed deadline on each
        // turn.
        if (now >= deadline || !sdl2::waitForEvent(static_cast<int>((deadline - now) / SDL_NS_PER_MS) + 1)) {
            return false;
        }
    }
}

void SDL_PumpEvents() {
    sdl2::pumpEvents();
    refreshKeyStates();
}

const bool* SDL_GetKeyboardState(int* numkeys) {
    if (numkeys) {
        *numkeys = SDL_SCANCODE_COUNT;
    }
    refreshKeyStates();
    return keyStates().data();
}

SDL_Keymod SDL_GetModState() { return sdl2::modState(); }

bool SDL_StartTextInput(SDL_Window* window) {
    if (window == nullptr) {
        return SDL_SetError("Invalid window");
    }
    std::vector<SDL_Window*>& windows = textInputWindows();
    // A second start for the same window adds no entry, so one stop is enough to undo both.
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
        windows.push_back(window);
    }
    sdl2::startTextInput();
    return true;
}

bool SDL_StopTextInput(SDL_Window* window) {
    if (window == nullptr) {
        return SDL_SetError("Invalid window");
    }
    forgetTextInput(window);
    return true;
}

// SDL2 has one switch for every window: it stays on while any window wants text.
void forgetTextInput(SDL_Window* window) {
    std::vector<SDL_Window*>& windows = textInputWindows();
    const bool had = std::erase(windows, window) > 0;
    // With windows A and B started, stopping A leaves the switch on and stopping B turns it off.
    // Stopping B once more removes nothing and so doesn't reach SDL2.
    if (had && windows.empty()) {
        sdl2::stopTextInput();
    }
}

} // namespace wrn::sdl3

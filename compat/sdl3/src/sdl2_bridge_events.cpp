// The bridge to libSDL2 for events, the keyboard and the mouse state. This file sees SDL2's names only.

#include "sdl2_bridge.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace wrn::sdl2 {

namespace types = event_types;

// readKey and modState hand these bits on unconverted, so a difference has to stop the build;
// otherwise a program testing for one modifier would see another.
static_assert(KMOD_LSHIFT == 0x1 && KMOD_RSHIFT == 0x2 && KMOD_LCTRL == 0x40 && KMOD_RCTRL == 0x80 &&
                  KMOD_LALT == 0x100 && KMOD_RALT == 0x200,
              "SDL2's modifier bits are SDL3's");
// Samples from both ends of the tables that readKey copies as they are. The key code also shows
// SDL's rule for keys without a character: scan code 98 is 0x62, and with bit 30 set it becomes
// 0x40000062.
static_assert(SDL_SCANCODE_KP_0 == 98 && SDL_SCANCODE_RSHIFT == 229 && SDLK_KP_0 == 0x40000062,
              "SDL2's scan codes and key codes are SDL3's");

namespace {

// A change not listed here gives 0. translate stores that as the event's type and pollEvent still
// returns the event, so callers must pass over type 0 rather than take it for an empty queue.
std::uint32_t windowEventType(Uint8 change) {
    switch (change) {
    case SDL_WINDOWEVENT_SHOWN:
        return types::kWindowShown;
    case SDL_WINDOWEVENT_HIDDEN:
        return types::kWindowHidden;
    case SDL_WINDOWEVENT_EXPOSED:
        return types::kWindowExposed;
    case SDL_WINDOWEVENT_MOVED:
        return types::kWindowMoved;
    case SDL_WINDOWEVENT_RESIZED:
        return types::kWindowResized;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return types::kWindowPixelSizeChanged;
    case SDL_WINDOWEVENT_MINIMIZED:
        return types::kWindowMinimized;
    case SDL_WINDOWEVENT_MAXIMIZED:
        return types::kWindowMaximized;
    case SDL_WINDOWEVENT_RESTORED:
        return types::kWindowRestored;
    case SDL_WINDOWEVENT_ENTER:
        return types::kWindowMouseEnter;
    case SDL_WINDOWEVENT_LEAVE:
        return types::kWindowMouseLeave;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return types::kWindowFocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return types::kWindowFocusLost;
    case SDL_WINDOWEVENT_CLOSE:
        return types::kWindowCloseRequested;
    case SDL_WINDOWEVENT_HIT_TEST:
        return types::kWindowHitTest;
    case SDL_WINDOWEVENT_ICCPROF_CHANGED:
        return types::kWindowIccProfileChanged;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        return types::kWindowDisplayChanged;
    default:
        return 0;
    }
}

void readKey(const SDL_KeyboardEvent& key, InputEvent& event) {
    event.type = key.type == SDL_KEYDOWN ? types::kKeyDown : types::kKeyUp;
    event.windowId = key.windowID;
    event.scancode = key.keysym.scancode;
    event.keycode = static_cast<std::uint32_t>(key.keysym.sym);
    event.mod = key.keysym.mod;
    event.down = key.state == SDL_PRESSED;
    event.repeat = key.repeat != 0;
}

void readText(const char* text, std::uint32_t type, std::uint32_t windowId, InputEvent& event) {
    event.type = type;
    event.windowId = windowId;
    // At most 31 of the 32 bytes are written. translate has just zeroed the event, so the byte
    // after the text is its terminator; calling this on an event that wasn't cleared could leave
    // old text behind the new.
    std::memcpy(event.text, text, strnlen(text, sizeof event.text - 1));
}

void readMouse(const SDL_Event& sdl, InputEvent& event) {
    switch (sdl.type) {
    case SDL_MOUSEMOTION:
        event.type = types::kMouseMotion;
        event.windowId = sdl.motion.windowID;
        event.buttonState = sdl.motion.state;
        event.x = static_cast<float>(sdl.motion.x);
        event.y = static_cast<float>(sdl.motion.y);
        event.dx = static_cast<float>(sdl.motion.xrel);
        event.dy = static_cast<float>(sdl.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.type = sdl.type == SDL_MOUSEBUTTONDOWN ? types::kMouseButtonDown : types::kMouseButtonUp;
        event.windowId = sdl.button.windowID;
        event.button = sdl.button.button;
        event.down = sdl.button.state == SDL_PRESSED;
        event.clicks = sdl.button.clicks;
        event.x = static_cast<float>(sdl.button.x);
        event.y = static_cast<float>(sdl.button.y);
        break;
    case SDL_MOUSEWHEEL:
        event.type = types::kMouseWheel;
        event.windowId = sdl.wheel.windowID;
        // The precise amounts keep the fractions of a smooth wheel or touchpad, which SDL2's
        // whole-number fields would lose.
        event.dx = sdl.wheel.preciseX;
        event.dy = sdl.wheel.preciseY;
        // The direction is only reported: dx and dy keep SDL2's sign, and the reader of the event
        // decides whether to turn them round.
        event.flipped = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
        event.x = static_cast<float>(sdl.wheel.mouseX);
        event.y = static_cast<float>(sdl.wheel.mouseY);
        break;
    default:
        break;
    }
}

void translate(const SDL_Event& sdl, InputEvent& event) {
    // Callers may reuse one InputEvent for many polls. Clearing it first keeps fields of the last
    // event from showing through, and readText relies on the zeroed text.
    event = {};
    // SDL2 stamps in milliseconds: 5000 becomes 5,000,000,000 ns. That no longer fits 32 bits,
    // which is why the stamp is widened before the multiplication.
    event.timestampNs = static_cast<std::uint64_t>(sdl.common.timestamp) * 1000000u;
    switch (sdl.type) {
    case SDL_QUIT:
        event.type = types::kQuit;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        readKey(sdl.key, event);
        break;
    case SDL_TEXTINPUT:
        readText(sdl.text.text, types::kTextInput, sdl.text.windowID, event);
        break;
    case SDL_TEXTEDITING:
        readText(sdl.edit.text, types::kTextEditing, sdl.edit.windowID, event);
        break;
    case SDL_KEYMAPCHANGED:
        event.type = types::kKeymapChanged;
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        readMouse(sdl, event);
        break;
    case SDL_WINDOWEVENT:
        event.type = windowEventType(sdl.window.event);
        event.windowId = sdl.window.windowID;
        event.data1 = sdl.window.data1;
        event.data2 = sdl.window.data2;
        // SDL2 names the display by its index; the layer's display IDs count from 1.
        if (event.type == types::kWindowDisplayChanged) {
            // Index 0, the first display, becomes ID 1. Other window events keep their data as
            // SDL2 sent it, such as the size in a resize.
            event.data1 += 1;
        }
        break;
    default:
        break;
    }
}

// Events the layer makes itself, handed out before SDL2's next: SDL3's display scale changes.
std::deque<InputEvent>& madeEvents() {
    static std::deque<InputEvent> events;
    return events;
}

void addScaleChange(std::uint32_t windowId, std::uint64_t timestampNs) {
    InputEvent event;
    event.type = types::kWindowDisplayScaleChanged;
    event.windowId = windowId;
    event.timestampNs = timestampNs;
    madeEvents().push_back(event);
}

// Takes the oldest first. When nothing is queued it returns false and leaves the event untouched.
bool takeMadeEvent(InputEvent& event) {
    if (madeEvents().empty()) {
        return false;
    }
    event = madeEvents().front();
    madeEvents().pop_front();
    return true;
}

// Between slices of SDL2's wait the resource watch, which SDL2 doesn't wait on, is looked at.
constexpr Sint32 kWatchSliceMs = 50;

} // namespace

// Returns one event per call from three sources in a fixed order: changes already queued, then
// SDL2's queue, then the resource watch once SDL2 has nothing left.
bool pollEvent(InputEvent& event) {
    if (takeMadeEvent(event)) {
        return true;
    }
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl) != 0) {
        if (sdl.type == SDL_WINDOWEVENT && isHiddenGlWindow(sdl.window.windowID)) {
            // Goes on to the next event instead of returning, since false would tell the caller
            // that the queue is empty while the program's events still wait behind this one.
            continue;
        }
        translate(sdl, event);
        // SDL2 tells only that the window is on another display, whose scale may differ: SDL3 says so too.
        if (event.type == types::kWindowDisplayChanged) {
            // Queued, not returned: the display change goes out now, and the next call hands out
            // the scale change ahead of anything newer from SDL2.
            addScaleChange(event.windowId, event.timestampNs);
        }
        return true;
    }
    // Taking the change clears it, so several changes of the database seen since the last take
    // lead to a single round of scale changes.
    if (takeResourceChange()) {
        const std::uint64_t now = SDL_GetTicks64() * 1000000u;
        for (const std::uint32_t id : programWindowIds()) {
            addScaleChange(id, now);
        }
    }
    // With two program windows this returns the first one's scale change and leaves the second's
    // for the next call. With no windows nothing was queued and the result is false.
    return takeMadeEvent(event);
}

// True means that pollEvent is worth calling, not that it will return an event: one for a hidden
// window ends the wait too, and pollEvent skips it.
bool waitForEvent(int timeoutMs) {
    if (!madeEvents().empty() || resourceChangeWaiting()) {
        return true;
    }
    // Without a watch there is nothing to look at between slices, so SDL2 can do the whole wait, a
    // negative timeout included.
    if (!resourceWatchOpen()) {
        return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
    }
    const Uint64 start = SDL_GetTicks64();
    while (true) {
        Sint32 slice = kWatchSliceMs;
        if (timeoutMs >= 0) {
            // Capping the time waited at the timeout keeps the unsigned subtraction below from
            // wrapping when a slice overruns. A timeout of 120 ms is waited as about 50, 50 and
            // 20; a timeout of 0 gives one slice of 0, a single look.
            const Uint64 waited = std::min<Uint64>(SDL_GetTicks64() - start, static_cast<Uint64>(timeoutMs));
            slice = static_cast<Sint32>(std::min<Uint64>(static_cast<Uint64>(timeoutMs) - waited, kWatchSliceMs));
        }
        if (SDL_WaitEventTimeout(nullptr, slice) != 0 || resourceChangeWaiting()) {
            return true;
        }
        if (timeoutMs >= 0 && SDL_GetTicks64() - start >= static_cast<Uint64>(timeoutMs)) {
            return false;
        }
    }
}

void dropMadeEvents() { madeEvents().clear(); }

const std::uint8_t* keyboardState(int& count) { return SDL_GetKeyboardState(&count); }
std::uint16_t modState() { return static_cast<std::uint16_t>(SDL_GetModState()); }
std::uint32_t mouseState(int& x, int& y) { return SDL_GetMouseState(&x, &y); }
void* mouseFocus() { return SDL_GetMouseFocus(); }
void startTextInput() { SDL_StartTextInput(); }
void stopTextInput() { SDL_StopTextInput(); }

} // namespace wrn::sdl2

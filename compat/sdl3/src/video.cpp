// Windows and displays. Display IDs are SDL2's display indexes plus 1, so 0 stays "no display" as in SDL3.

#include "SDL3/SDL.h"
#include "gpu_internal.h"
#include "sdl2_bridge.h"
#include "text_input.h"

#include <optional>
#include <unordered_map>
#include <utility>

namespace wrn::sdl3 {

namespace bits = sdl2::window_bits;
// The flag word crosses unchanged in both directions: SDL_CreateWindow hands SDL3 flags straight
// to the SDL2 side and SDL_GetWindowFlags returns its bits as they are. A bit that differed would
// silently mean something else, so the build stops instead.
static_assert(SDL_WINDOW_FULLSCREEN == bits::kFullscreen && SDL_WINDOW_OPENGL == bits::kOpenGl &&
              SDL_WINDOW_HIDDEN == bits::kHidden && SDL_WINDOW_BORDERLESS == bits::kBorderless &&
              SDL_WINDOW_RESIZABLE == bits::kResizable && SDL_WINDOW_MINIMIZED == bits::kMinimized &&
              SDL_WINDOW_MAXIMIZED == bits::kMaximized && SDL_WINDOW_INPUT_FOCUS == bits::kInputFocus &&
              SDL_WINDOW_MOUSE_FOCUS == bits::kMouseFocus && SDL_WINDOW_HIGH_PIXEL_DENSITY == bits::kHighPixelDensity &&
              SDL_WINDOW_ALWAYS_ON_TOP == bits::kAlwaysOnTop);
// The GL attribute functions cast one enumeration to the other by number, so the two must agree;
// these two entries are compared at build time.
static_assert(static_cast<int>(sdl2::GlAttribute::ContextProfileMask) == SDL_GL_CONTEXT_PROFILE_MASK &&
              static_cast<int>(sdl2::GlAttribute::ContextMajorVersion) == SDL_GL_CONTEXT_MAJOR_VERSION);

namespace {

// One second in nanoseconds, the unit of SDL_GetTicksNS: 1000 * 1,000,000.
constexpr Uint64 kSyncTimeoutNs = 1000 * SDL_NS_PER_MS;
constexpr Uint32 kSyncPollMs = 2;
constexpr float kReferenceDpi = 96.0f;

struct Point {
    int x = 0;
    int y = 0;
};

// What was asked of a window since its last sync, so that SDL_SyncWindow knows what to wait for.
struct Pending {
    // An empty field means nothing to wait for. For a size, x holds the width and y the height.
    std::optional<Point> size;
    std::optional<Point> position;
    std::optional<bool> fullscreen;
};

// Keyed by window pointer and made on the first request, so a window that was never asked for
// anything has no entry.
struct WindowState {
    Pending pending;
    // SDL2 places a hidden window without its frame, so the place is asked again once the frame is there.
    std::optional<Point> positionOnShow;
};

std::unordered_map<SDL_Window*, WindowState>& windowStates() {
    static std::unordered_map<SDL_Window*, WindowState> states;
    return states;
}

// Makes an empty entry if there is none, so a null window must be turned away before this is
// called.
Pending& pendingChanges(SDL_Window* window) { return windowStates()[window].pending; }

bool isHidden(SDL_Window* window) { return (sdl2::windowBits(window) & bits::kHidden) != 0; }

// SDL_CreateWindow casts SDL2's own pointer to SDL_Window*, so going back needs no lookup.
void* handle(SDL_Window* window) { return window; }

// ID 1 is index 0. ID 0 would give -1, so callers test for 0 before they use the index.
int displayIndex(SDL_DisplayID displayID) { return static_cast<int>(displayID) - 1; }

// SDL marks special places in the upper 16 bits and may carry a display number in the lower ones,
// hence the mask. A negative place such as -5 masks to 0xFFFF0000, which is neither mark, so it
// counts as a real coordinate.
bool isPlacedPosition(int coordinate) {
    const int mask = coordinate & 0xFFFF0000;
    return mask != SDL_WINDOWPOS_CENTERED && mask != SDL_WINDOWPOS_UNDEFINED;
}

enum class Axis { X, Y };

// The coordinate as asked, or the one that centres the window on its display when asked for the centre.
int centredCoordinate(SDL_Window* window, int coordinate, int askedSize, Axis axis) {
    sdl2::Bounds display;
    const int index = sdl2::displayForWindow(handle(window));
    // When the display can't be found or read, the centre mark itself is handed back.
    // SDL_SetWindowPosition then passes it on to SDL2 and records no exact place.
    if ((coordinate & 0xFFFF0000) != SDL_WINDOWPOS_CENTERED || index < 0 || !sdl2::displayBounds(index, display)) {
        return coordinate;
    }
    int w = 0;
    int h = 0;
    sdl2::windowSize(handle(window), w, h);
    // A size asked but not yet synced wins over the current one, which may still be the old size;
    // 0 means none was asked. For 800 wide on a display at x 0 that is 1920 wide, the result is 0
    // + (1920 - 800) / 2 = 560.
    const int size = askedSize > 0 ? askedSize : (axis == Axis::X ? w : h);
    return axis == Axis::X ? display.x + (display.w - size) / 2 : display.y + (display.h - size) / 2;
}

bool fullscreenSizeMatches(SDL_Window* window, int w, int h) {
    sdl2::Bounds display;
    const int index = sdl2::displayForWindow(handle(window));
    // An unknown display counts as a match, as there is nothing to compare with and the wait would
    // otherwise run to its timeout.
    return index < 0 || !sdl2::displayBounds(index, display) || (display.w == w && display.h == h);
}

bool readsBackAsAsked(SDL_Window* window, const Pending& pending) {
    int w = 0;
    int h = 0;
    sdl2::windowSize(handle(window), w, h);
    // The flag alone isn't enough when entering fullscreen: the window must also have grown to its
    // display's size.
    if (pending.fullscreen) {
        const bool fullscreen = (sdl2::windowBits(handle(window)) & bits::kFullscreen) != 0;
        if (fullscreen != *pending.fullscreen || (fullscreen && !fullscreenSizeMatches(window, w, h))) {
            return false;
        }
        // A fullscreen window covers its display, so a windowed size or place asked in the same
        // batch is not compared. After leaving fullscreen both are.
        if (fullscreen) {
            return true;
        }
    }
    if (pending.size && (pending.size->x != w || pending.size->y != h)) {
        return false;
    }
    if (pending.position) {
        int x = 0;
        int y = 0;
        sdl2::windowPosition(handle(window), x, y);
        return pending.position->x == x && pending.position->y == y;
    }
    return true;
}

} // namespace

SDL_Window* SDL_CreateWindow(const char* title, int w, int h, SDL_WindowFlags flags) {
    return static_cast<SDL_Window*>(sdl2::createWindow(title, w, h, flags));
}

// The window's other users let go while the pointer is still valid, and the SDL2 window goes last.
// The recorded state must go too, as a later window could get the same address and would inherit
// old requests.
void SDL_DestroyWindow(SDL_Window* window) {
    if (window != nullptr) {
        gpu::releaseDestroyedWindow(window);
        windowStates().erase(window);
        forgetTextInput(window);
        sdl2::destroyWindow(handle(window));
    }
}

SDL_WindowID SDL_GetWindowID(SDL_Window* window) { return window ? sdl2::windowId(handle(window)) : 0; }
SDL_WindowFlags SDL_GetWindowFlags(SDL_Window* window) { return window ? sdl2::windowBits(handle(window)) : 0; }

const char* SDL_GetWindowTitle(SDL_Window* window) {
    if (window == nullptr) {
        SDL_SetError("Invalid window");
        // An empty string rather than null, so the result can be read as text even on failure.
        return "";
    }
    return sdl2::windowTitle(handle(window));
}

bool SDL_SetWindowTitle(SDL_Window* window, const char* title) {
    if (window == nullptr) {
        // In SDL3 SDL_SetError returns false, so recording the error and failing are one statement
        // here and in the functions below.
        return SDL_SetError("Invalid window");
    }
    sdl2::setWindowTitle(handle(window), title);
    return true;
}

bool SDL_ShowWindow(SDL_Window* window) {
    if (window == nullptr) {
        return SDL_SetError("Invalid window");
    }
    sdl2::showWindow(handle(window));
    WindowState& state = windowStates()[window];
    // The window is shown first, so that its frame exists when the place is asked again. The place
    // also becomes pending again, because a sync made while the window was hidden has already
    // taken it out.
    if (state.positionOnShow) {
        state.pending.position = state.positionOnShow;
        sdl2::setWindowPosition(handle(window), state.positionOnShow->x, state.positionOnShow->y);
        // Used once; otherwise a later hide and show would pull the window back to this old place.
        state.positionOnShow.reset();
    }
    return true;
}

bool SDL_HideWindow(SDL_Window* window) {
    if (window == nullptr) {
        return SDL_SetError("Invalid window");
    }
    sdl2::hideWindow(handle(window));
    return true;
}

// Both outputs are optional, and for a null window those given are set to 0 before the call fails.
bool SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    int width = 0;
    int height = 0;
    if (window != nullptr) {
        sdl2::windowSize(handle(window), width, height);
    }
    if (w) {
        *w = width;
    }
    if (h) {
        *h = height;
    }
    return window != nullptr || SDL_SetError("Invalid window");
}

bool SDL_GetWindowSizeInPixels(SDL_Window* window, int* w, int* h) {
    int width = 0;
    int height = 0;
    if (window != nullptr) {
        sdl2::windowPixelSize(handle(window), width, height);
    }
    if (w) {
        *w = width;
    }
    if (h) {
        *h = height;
    }
    return window != nullptr || SDL_SetError("Invalid window");
}

bool SDL_SetWindowSize(SDL_Window* window, int w, int h) {
    if (window == nullptr) {
        return SDL_SetError("Invalid window");
    }
    if (w <= 0 || h <= 0) {
        return SDL_SetError("Window size must be positive");
    }
    // Kept until the next SDL_SyncWindow, and read by SDL_SetWindowPosition when it centres.
    // Asking for a size and then the centre therefore centres the new size; the other way round
    // does not centre again.
    pendingChanges(window).size = Point{w, h};
    sdl2::setWindowSize(handle(window), w, h);
    return true;
}

bool SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
    int left = 0;
    int top = 0;
    if (window != nullptr) {
        sdl2::windowPosition(handle(window), left, top);
    }
    if (x) {
        *x = left;
    }
    if (y) {
        *y = top;
    }
    return window != nullptr || SDL_SetError("Invalid window");
}

bool SDL_SetWindowPosition(SDL_Window* window, int x, int y) {
    if (window == nullptr) {
        return SDL_SetError("Invalid window");
    }
    WindowState& state = windowStates()[window];
    // Centred on the window's display here, so that SDL_SyncWindow knows the place to wait for.
    x = centredCoordinate(window, x, state.pending.size ? state.pending.size->x : 0, Axis::X);
    // Each axis is resolved by itself, so one can be centred while the other is a plain number.
    y = centredCoordinate(window, y, state.pending.size ? state.pending.size->y : 0, Axis::Y);
    // An undefined place is the system's to choose, so there is nothing exact to wait for.
    if (isPlacedPosition(x) && isPlacedPosition(y)) {
        state.pending.position = Point{x, y};
    } else {
        // Drops an earlier exact place too, or SDL_SyncWindow would wait for one that this call
        // has replaced.
        state.pending.position.reset();
    }
    // For a visible window this clears a place left from when it was hidden, so the next show
    // doesn't bring it back.
    state.positionOnShow = isHidden(window) ? state.pending.position : std::nullopt;
    sdl2::setWindowPosition(handle(window), x, y);
    return true;
}

bool SDL_GetWindowBordersSize(SDL_Window* window, int* top, int* left, int* bottom, int* right) {
    int sizes[4] = {};
    const bool known = window != nullptr && sdl2::windowBorders(handle(window), sizes[0], sizes[1], sizes[2], sizes[3]);
    // Same order as the sizes filled in above: top, left, bottom, right. Unknown borders are
    // written as 0.
    int* outputs[4] = {top, left, bottom, right};
    for (int i = 0; i < 4; ++i) {
        if (outputs[i]) {
            *outputs[i] = known ? sizes[i] : 0;
        }
    }
    return known;
}

bool SDL_SetWindowFullscreen(SDL_Window* window, bool fullscreen) {
    if (window == nullptr) {
        return SDL_SetError("Invalid window");
    }
    if (!sdl2::setWindowFullscreen(handle(window), fullscreen)) {
        return false;
    }
    // Recorded only once SDL2 has accepted the switch, so a refused one doesn't leave
    // SDL_SyncWindow waiting for it.
    pendingChanges(window).fullscreen = fullscreen;
    return true;
}

bool SDL_SyncWindow(SDL_Window* window) {
    if (window == nullptr) {
        return SDL_SetError("Invalid window");
    }
    // Looked up with find, as operator[] would add an entry just for asking. Without an entry
    // there is nothing to wait for.
    const auto found = windowStates().find(window);
    if (found == windowStates().end()) {
        return true;
    }
    // The requests are taken out before the wait, so after a timeout the next sync waits only for
    // what was asked since.
    const Pending pending = std::exchange(found->second.pending, {});
    const Uint64 deadline = SDL_GetTicksNS() + kSyncTimeoutNs;
    while (true) {
        // SDL2 learns what the window system did by handling its events; without pumping, the
        // values read back could stay old until the deadline.
        sdl2::pumpEvents();
        if (readsBackAsAsked(window, pending)) {
            return true;
        }
        // Tested after the state, so there is at least one comparison and a change that lands
        // during the last delay still counts.
        if (SDL_GetTicksNS() >= deadline) {
            return SDL_SetError("The window did not reach the asked state in time");
        }
        sdl2::delay(kSyncPollMs);
    }
}

// Pixels per window coordinate; 1 where SDL2 draws at window size (X11 always does).
float SDL_GetWindowPixelDensity(SDL_Window* window) {
    if (window == nullptr) {
        SDL_SetError("Invalid window");
        return 0.0f;
    }
    int width = 0;
    int height = 0;
    int pixels = 0;
    sdl2::windowSize(handle(window), width, height);
    sdl2::windowPixelSize(handle(window), pixels, height);
    // Only the widths count; the second call just overwrites the height. 1600 pixels over a width
    // of 800 gives 2.
    return width > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(width) : 1.0f;
}

float SDL_GetWindowDisplayScale(SDL_Window* window) {
    if (window == nullptr) {
        SDL_SetError("Invalid window");
        return 0.0f;
    }
    const float dpi = sdl2::xftDpi(handle(window));
    // 144 dpi gives 144 / 96 = 1.5; a dpi of 0 or less counts as unknown and gives 1.
    return dpi > 0.0f ? dpi / kReferenceDpi : 1.0f;
}

SDL_DisplayID SDL_GetDisplayForWindow(SDL_Window* window) {
    if (window == nullptr) {
        SDL_SetError("Invalid window");
        return 0;
    }
    const int index = sdl2::displayForWindow(handle(window));
    return index < 0 ? 0 : static_cast<SDL_DisplayID>(index + 1);
}

bool SDL_GetDisplayUsableBounds(SDL_DisplayID displayID, SDL_Rect* rect) {
    sdl2::Bounds bounds;
    // On failure the rectangle is left as it was.
    if (rect == nullptr || displayID == 0 || !sdl2::usableBounds(displayIndex(displayID), bounds)) {
        return false;
    }
    *rect = {bounds.x, bounds.y, bounds.w, bounds.h};
    return true;
}

SDL_DisplayMode** SDL_GetFullscreenDisplayModes(SDL_DisplayID displayID, int* count) {
    if (count) {
        *count = 0;
    }
    const int index = displayIndex(displayID);
    // Display 0 is turned into a failure without asking SDL2. A display with no modes is not a
    // failure: it gets a list that holds just the closing NULL.
    const int total = displayID == 0 ? -1 : sdl2::modeCount(index);
    if (total < 0) {
        return nullptr;
    }
    // One block, freed by one SDL_free: the NULL-ended pointer array, then the modes it points at.
    const std::size_t pointerBytes = sizeof(SDL_DisplayMode*) * (static_cast<std::size_t>(total) + 1);
    void* block = SDL_malloc(pointerBytes + sizeof(SDL_DisplayMode) * static_cast<std::size_t>(total));
    if (block == nullptr) {
        return nullptr;
    }
    auto** list = static_cast<SDL_DisplayMode**>(block);
    // The modes begin right behind total + 1 pointers: with 3 modes and 8-byte pointers, at byte
    // 32.
    auto* modes = reinterpret_cast<SDL_DisplayMode*>(static_cast<char*>(block) + pointerBytes);
    int kept = 0;
    for (int i = 0; i < total; ++i) {
        sdl2::Mode mode;
        if (!sdl2::mode(index, i, mode)) {
            // An unreadable mode is skipped without leaving a hole, as kept moves on only for
            // stored ones. The spare room at the end stays unused.
            continue;
        }
        modes[kept] = {displayID, static_cast<SDL_PixelFormat>(mode.format), mode.w,           mode.h,
                       1.0f,      static_cast<float>(mode.refreshRate),      mode.refreshRate, 1,
                       nullptr};
        list[kept] = &modes[kept];
        ++kept;
    }
    list[kept] = nullptr;
    if (count) {
        *count = kept;
    }
    return list;
}

const SDL_DisplayMode* SDL_GetCurrentDisplayMode(SDL_DisplayID displayID) {
    // Owns the modes handed out, so callers must not free them. Adding a display doesn't move the
    // others in an unordered_map, but another call for the same display overwrites the mode in
    // place.
    static std::unordered_map<SDL_DisplayID, SDL_DisplayMode> current;
    sdl2::Mode mode;
    if (displayID == 0 || !sdl2::currentMode(displayIndex(displayID), mode)) {
        SDL_SetError("Invalid display");
        return nullptr;
    }
    // SDL2 knows whole hertz only; an unknown rate is 0 with no fraction, as in SDL3.
    const int denominator = mode.refreshRate > 0 ? 1 : 0;
    SDL_DisplayMode& kept = current[displayID];
    kept = {displayID, static_cast<SDL_PixelFormat>(mode.format), mode.w,           mode.h,
            1.0f,      static_cast<float>(mode.refreshRate),      mode.refreshRate, denominator,
            nullptr};
    return &kept;
}

bool SDL_GL_SetAttribute(SDL_GLAttr attr, int value) {
    return sdl2::glSetAttribute(static_cast<sdl2::GlAttribute>(attr), value);
}

bool SDL_GL_GetAttribute(SDL_GLAttr attr, int* value) {
    int read = 0;
    const bool known = sdl2::glGetAttribute(static_cast<sdl2::GlAttribute>(attr), read);
    if (value) {
        *value = known ? read : 0;
    }
    return known;
}

// SDL2 has no query for the system theme, so the answer is fixed and callers need a default of
// their own.
SDL_SystemTheme SDL_GetSystemTheme() { return SDL_SYSTEM_THEME_UNKNOWN; }

} // namespace wrn::sdl3

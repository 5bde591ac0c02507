// The mouse: its place, its focus and the cursors.

#include "SDL3/SDL.h"
#include "sdl2_bridge.h"

#include <cmath>

namespace wrn::sdl3 {

// Cursor ids cross the bridge as plain integers, so these equalities are what makes the cast in
// SDL_CreateSystemCursor valid.
static_assert(SDL_SYSTEM_CURSOR_TEXT == 1 && SDL_SYSTEM_CURSOR_PROGRESS == 4 && SDL_SYSTEM_CURSOR_NWSE_RESIZE == 5 &&
                  SDL_SYSTEM_CURSOR_MOVE == 9 && SDL_SYSTEM_CURSOR_POINTER == 11,
              "the bridge takes SDL3's numbers, which are SDL2's");

void SDL_WarpMouseInWindow(SDL_Window* window, float x, float y) {
    // Rounds to the nearest whole pixel, halves away from zero: 10.6 becomes 11 and -0.5 becomes
    // -1, where a bare cast would give 10 and 0.
    sdl2::warpMouse(window, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

SDL_MouseButtonFlags SDL_GetMouseState(float* x, float* y) {
    // The bridge reports whole pixels, so both are fetched into integers and converted only for
    // the outputs the caller asked for.
    int left = 0;
    int top = 0;
    const SDL_MouseButtonFlags buttons = sdl2::mouseState(left, top);
    if (x) {
        *x = static_cast<float>(left);
    }
    if (y) {
        *y = static_cast<float>(top);
    }
    return buttons;
}

SDL_Window* SDL_GetMouseFocus() { return static_cast<SDL_Window*>(sdl2::mouseFocus()); }

SDL_Cursor* SDL_CreateColorCursor(SDL_Surface* surface, int hot_x, int hot_y) {
    if (surface == nullptr) {
        SDL_SetError("Invalid surface");
        return nullptr;
    }
    // The bridge is given what the surface keeps in `reserved`, not the SDL3 surface itself.
    return static_cast<SDL_Cursor*>(sdl2::createColorCursor(surface->reserved, hot_x, hot_y));
}

SDL_Cursor* SDL_CreateSystemCursor(SDL_SystemCursor id) {
    // Rejects ids outside the range from DEFAULT to POINTER before they reach the bridge as bare
    // numbers.
    if (id < SDL_SYSTEM_CURSOR_DEFAULT || id > SDL_SYSTEM_CURSOR_POINTER) {
        SDL_SetError("Invalid system cursor");
        return nullptr;
    }
    return static_cast<SDL_Cursor*>(sdl2::createSystemCursor(static_cast<int>(id)));
}

void SDL_DestroyCursor(SDL_Cursor* cursor) {
    // Destroying a null cursor does nothing, and the bridge isn't called.
    if (cursor != nullptr) {
        sdl2::destroyCursor(cursor);
    }
}

// SDL2 takes a null cursor as "show the current one again"; SDL3 does too.
bool SDL_SetCursor(SDL_Cursor* cursor) {
    sdl2::setCursor(cursor);
    return true;
}

SDL_Cursor* SDL_GetCursor() { return static_cast<SDL_Cursor*>(sdl2::cursor()); }
SDL_Cursor* SDL_GetDefaultCursor() { return static_cast<SDL_Cursor*>(sdl2::defaultCursor()); }

bool SDL_ShowCursor() {
    sdl2::setCursorShown(true);
    return true;
}

bool SDL_HideCursor() {
    sdl2::setCursorShown(false);
    return true;
}

bool SDL_CursorVisible() { return sdl2::cursorShown(); }

} // namespace wrn::sdl3

// The mouse: its place, its focus and the cursors.

#include "SDL3/SDL.h"
#include "sdl2_bridge.h"

#include <cmath>

namespace wrn::sdl3 {

void SDL_WarpMouseInWindow(SDL_Window* window, float x, float y) {
    sdl2::warpMouse(window, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

SDL_MouseButtonFlags SDL_GetMouseState(float* x, float* y) {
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

} // namespace wrn::sdl3

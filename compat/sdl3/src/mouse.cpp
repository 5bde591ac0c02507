// The mouse: its place, its focus and the cursors.

#include "SDL3/SDL.h"
#include "sdl2_bridge.h"

#include <cmath>

namespace wrn::sdl3 {

void SDL_WarpMouseInWindow(SDL_Window* window, float x, float y) {
    sdl2::warpMouse(window, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

} // namespace wrn::sdl3

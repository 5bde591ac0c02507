#pragma once

#include "SDL3/SDL_video.h"

namespace wrn::sdl3 {

void SDL_WarpMouseInWindow(SDL_Window* window, float x, float y);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_WarpMouseInWindow;

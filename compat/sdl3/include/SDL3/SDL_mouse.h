#pragma once

#include "SDL3/SDL_video.h"

using SDL_MouseID = Uint32;
using SDL_MouseButtonFlags = Uint32;

#define SDL_BUTTON_LEFT 1
#define SDL_BUTTON_MIDDLE 2
#define SDL_BUTTON_RIGHT 3
#define SDL_BUTTON_X1 4
#define SDL_BUTTON_X2 5
#define SDL_BUTTON_MASK(X) (1u << ((X) - 1))
#define SDL_BUTTON_LMASK SDL_BUTTON_MASK(SDL_BUTTON_LEFT)
#define SDL_BUTTON_MMASK SDL_BUTTON_MASK(SDL_BUTTON_MIDDLE)
#define SDL_BUTTON_RMASK SDL_BUTTON_MASK(SDL_BUTTON_RIGHT)
#define SDL_BUTTON_X1MASK SDL_BUTTON_MASK(SDL_BUTTON_X1)
#define SDL_BUTTON_X2MASK SDL_BUTTON_MASK(SDL_BUTTON_X2)

namespace wrn::sdl3 {

enum SDL_MouseWheelDirection {
    SDL_MOUSEWHEEL_NORMAL,
    SDL_MOUSEWHEEL_FLIPPED,
};

void SDL_WarpMouseInWindow(SDL_Window* window, float x, float y);
SDL_MouseButtonFlags SDL_GetMouseState(float* x, float* y);
SDL_Window* SDL_GetMouseFocus();

} // namespace wrn::sdl3

using wrn::sdl3::SDL_MouseWheelDirection;
using enum wrn::sdl3::SDL_MouseWheelDirection;
using wrn::sdl3::SDL_WarpMouseInWindow;
using wrn::sdl3::SDL_GetMouseState;
using wrn::sdl3::SDL_GetMouseFocus;

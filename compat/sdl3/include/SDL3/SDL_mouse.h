#pragma once

#include "SDL3/SDL_surface.h"

// Opaque, never defined: the layer hands out SDL2's own cursors under this name.
struct SDL_Cursor;

using SDL_MouseID = Uint32;
using SDL_MouseButtonFlags = Uint32;

#define SDL_BUTTON_LEFT 1
#define SDL_BUTTON_MIDDLE 2
#define SDL_BUTTON_RIGHT 3
#define SDL_BUTTON_X1 4
#define SDL_BUTTON_X2 5
#define SDL_BUTTON_MASK(X) (1u << ((X)-1))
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

// The shapes SDL2 has too, in SDL3's order (SDL2's as well); SDL3's one-edge resize shapes aren't offered.
enum SDL_SystemCursor {
    SDL_SYSTEM_CURSOR_DEFAULT,
    SDL_SYSTEM_CURSOR_TEXT,
    SDL_SYSTEM_CURSOR_WAIT,
    SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_PROGRESS,
    SDL_SYSTEM_CURSOR_NWSE_RESIZE,
    SDL_SYSTEM_CURSOR_NESW_RESIZE,
    SDL_SYSTEM_CURSOR_EW_RESIZE,
    SDL_SYSTEM_CURSOR_NS_RESIZE,
    SDL_SYSTEM_CURSOR_MOVE,
    SDL_SYSTEM_CURSOR_NOT_ALLOWED,
    SDL_SYSTEM_CURSOR_POINTER,
};

void SDL_WarpMouseInWindow(SDL_Window* window, float x, float y);
SDL_MouseButtonFlags SDL_GetMouseState(float* x, float* y);
SDL_Window* SDL_GetMouseFocus();

// SDL keeps its own copy of the surface's pixels.
SDL_Cursor* SDL_CreateColorCursor(SDL_Surface* surface, int hot_x, int hot_y);
// Null, with the error set, for a shape the layer doesn't offer or a video driver without cursors.
SDL_Cursor* SDL_CreateSystemCursor(SDL_SystemCursor id);
void SDL_DestroyCursor(SDL_Cursor* cursor);
bool SDL_SetCursor(SDL_Cursor* cursor);
SDL_Cursor* SDL_GetCursor();
SDL_Cursor* SDL_GetDefaultCursor();
bool SDL_ShowCursor();
bool SDL_HideCursor();
bool SDL_CursorVisible();

} // namespace wrn::sdl3

using wrn::sdl3::SDL_MouseWheelDirection;
using enum wrn::sdl3::SDL_MouseWheelDirection;
using wrn::sdl3::SDL_SystemCursor;
using enum wrn::sdl3::SDL_SystemCursor;
using wrn::sdl3::SDL_CreateColorCursor;
using wrn::sdl3::SDL_CreateSystemCursor;
using wrn::sdl3::SDL_CursorVisible;
using wrn::sdl3::SDL_DestroyCursor;
using wrn::sdl3::SDL_GetCursor;
using wrn::sdl3::SDL_GetDefaultCursor;
using wrn::sdl3::SDL_GetMouseFocus;
using wrn::sdl3::SDL_GetMouseState;
using wrn::sdl3::SDL_HideCursor;
using wrn::sdl3::SDL_SetCursor;
using wrn::sdl3::SDL_ShowCursor;
using wrn::sdl3::SDL_WarpMouseInWindow;

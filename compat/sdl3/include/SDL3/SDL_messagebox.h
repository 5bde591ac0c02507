#pragma once

#include "SDL3/SDL_video.h"

using SDL_MessageBoxFlags = Uint32;
#define SDL_MESSAGEBOX_ERROR 0x00000010u
#define SDL_MESSAGEBOX_WARNING 0x00000020u
#define SDL_MESSAGEBOX_INFORMATION 0x00000040u

namespace wrn::sdl3 {

// Blocks until the box is closed.
bool SDL_ShowSimpleMessageBox(SDL_MessageBoxFlags flags, const char* title, const char* message, SDL_Window* window);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_ShowSimpleMessageBox;

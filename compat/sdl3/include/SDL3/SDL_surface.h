#pragma once

#include "SDL3/SDL_video.h"

using SDL_SurfaceFlags = Uint32;

namespace wrn::sdl3 {

enum SDL_FlipMode {
    SDL_FLIP_NONE,
    SDL_FLIP_HORIZONTAL,
    SDL_FLIP_VERTICAL,
};

struct SDL_Surface {
    SDL_SurfaceFlags flags;
    SDL_PixelFormat format;
    int w;
    int h;
    int pitch;
    void* pixels;
    int refcount;
    void* reserved;
};

// Wraps the caller's pixels without copying them; they must outlive the surface.
SDL_Surface* SDL_CreateSurfaceFrom(int width, int height, SDL_PixelFormat format, void* pixels, int pitch);
void SDL_DestroySurface(SDL_Surface* surface);

// Writes an RGBA32 or ARGB8888 surface as a PNG file; an earlier file of that name stays as it was on failure.
bool SDL_SavePNG(SDL_Surface* surface, const char* file);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_FlipMode;
using enum wrn::sdl3::SDL_FlipMode;
using wrn::sdl3::SDL_CreateSurfaceFrom;
using wrn::sdl3::SDL_DestroySurface;
using wrn::sdl3::SDL_SavePNG;
using wrn::sdl3::SDL_Surface;

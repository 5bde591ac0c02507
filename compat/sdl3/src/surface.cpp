#include "SDL3/SDL.h"
#include "sdl2_bridge.h"

namespace wrn::sdl3 {

// Our surface is SDL3's public record; the SDL2 surface that does the work hangs off its reserved field.
SDL_Surface* SDL_CreateSurfaceFrom(int width, int height, SDL_PixelFormat format, void* pixels, int pitch) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        SDL_SetError("Invalid surface size or pixels");
        return nullptr;
    }
    void* inner = sdl2::createSurfaceFrom(width, height, format, pixels, pitch);
    if (inner == nullptr) {
        return nullptr;
    }
    auto* surface = static_cast<SDL_Surface*>(SDL_malloc(sizeof(SDL_Surface)));
    if (surface == nullptr) {
        sdl2::destroySurface(inner);
        return nullptr;
    }
    *surface = {0, format, width, height, pitch, pixels, 1, inner};
    return surface;
}

void SDL_DestroySurface(SDL_Surface* surface) {
    if (surface != nullptr) {
        sdl2::destroySurface(surface->reserved);
        SDL_free(surface);
    }
}

} // namespace wrn::sdl3

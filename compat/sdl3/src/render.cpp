#include "SDL3/SDL.h"
#include "SDL3/SDL_render.h"
#include "sdl2_bridge.h"

namespace wrn::sdl3 {
namespace {

void* handle(SDL_Renderer* renderer) { return renderer; }
void* handle(SDL_Texture* texture) { return texture; }

sdl2::FloatRect rectOf(const SDL_FRect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

} // namespace

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, const char* name) {
    if (window == nullptr) {
        SDL_SetError("Invalid window");
        return nullptr;
    }
    return static_cast<SDL_Renderer*>(sdl2::createRenderer(window, name));
}

void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    if (renderer != nullptr) sdl2::destroyRenderer(handle(renderer));
}

SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (renderer == nullptr || surface == nullptr || surface->pixels == nullptr) {
        SDL_SetError("Invalid renderer or surface");
        return nullptr;
    }
    if (surface->format != SDL_PIXELFORMAT_RGBA32 && surface->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_SetError("Only RGBA32 and ARGB8888 surfaces make textures here");
        return nullptr;
    }
    return static_cast<SDL_Texture*>(sdl2::createTexture(handle(renderer), surface->pixels, surface->w, surface->h,
                                                         surface->pitch, surface->format == SDL_PIXELFORMAT_RGBA32));
}

void SDL_DestroyTexture(SDL_Texture* texture) {
    if (texture != nullptr) sdl2::destroyTexture(handle(texture));
}

bool SDL_GetTextureSize(SDL_Texture* texture, float* w, float* h) {
    int width = 0;
    int height = 0;
    if (texture == nullptr || !sdl2::textureSize(handle(texture), width, height)) return false;
    if (w) *w = static_cast<float>(width);
    if (h) *h = static_cast<float>(height);
    return true;
}

bool SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    return texture != nullptr && sdl2::setTextureColour(handle(texture), r, g, b);
}

bool SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return renderer != nullptr && sdl2::setDrawColour(handle(renderer), r, g, b, a);
}

bool SDL_RenderClear(SDL_Renderer* renderer) { return renderer != nullptr && sdl2::clear(handle(renderer)); }

bool SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_FRect* rect) {
    if (renderer == nullptr) return false;
    if (rect == nullptr) return sdl2::fillRect(handle(renderer), nullptr);
    const sdl2::FloatRect filled = rectOf(*rect);
    return sdl2::fillRect(handle(renderer), &filled);
}

bool SDL_RenderTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect* source, const SDL_FRect* target) {
    if (renderer == nullptr || texture == nullptr) return false;
    const sdl2::FloatRect from = source ? rectOf(*source) : sdl2::FloatRect{};
    const sdl2::FloatRect to = target ? rectOf(*target) : sdl2::FloatRect{};
    return sdl2::copyTexture(handle(renderer), handle(texture), source ? &from : nullptr, target ? &to : nullptr);
}

bool SDL_RenderPresent(SDL_Renderer* renderer) {
    if (renderer == nullptr) return false;
    sdl2::present(handle(renderer));
    return true;
}

} // namespace wrn::sdl3

/*
 * Serves SDL3's renderer calls by turning their arguments into the bridge's types and handing them
 * to SDL2. The renderer and texture pointers a program holds are the bridge's own pointers under
 * SDL3 type names, so nothing is wrapped or looked up. Null handles are turned away before the
 * bridge is reached, in several calls with a bare false or null and no error text. Pixels read
 * back arrive in a surface that shares one allocation with its record.
 */
#include "SDL3/SDL.h"
#include "SDL3/SDL_render.h"
#include "sdl2_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace wrn::sdl3 {
namespace {

// The bridge takes void pointers; going through these overloads limits what is passed to a
// renderer or a texture, and the address stays the same.
void* handle(SDL_Renderer* renderer) { return renderer; }
void* handle(SDL_Texture* texture) { return texture; }

sdl2::FloatRect rectOf(const SDL_FRect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

// Clamping comes first, so a colour above 1 saturates instead of wrapping in the cast: 1.7 gives
// 255, and 0.5 gives 127.5, rounded to 128.
std::uint8_t byteOf(float unit) { return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255)); }

// SDL2 takes colours as bytes: the vertices' float colours, converted.
const std::vector<std::uint8_t>& bytesOf(const SDL_FColor* color, int stride, int count) {
    // One buffer for each thread, reused to spare an allocation per draw. The next call on the
    // same thread overwrites it, so the returned reference must be used up before then.
    static thread_local std::vector<std::uint8_t> bytes;
    bytes.resize(static_cast<size_t>(count) * 4);
    const auto* at = reinterpret_cast<const unsigned char*>(color);
    for (int i = 0; i < count; ++i) {
        SDL_FColor one;
        // The stride counts bytes, so a colour may sit inside a larger vertex record; copying it
        // out needs no alignment of the address.
        std::memcpy(&one, at + static_cast<ptrdiff_t>(i) * stride, sizeof one);
        std::uint8_t* out = bytes.data() + static_cast<size_t>(i) * 4;
        out[0] = byteOf(one.r);
        out[1] = byteOf(one.g);
        out[2] = byteOf(one.b);
        out[3] = byteOf(one.a);
    }
    return bytes;
}

// One allocation for the record and its pixels, so that SDL_DestroySurface frees both.
SDL_Surface* ownedSurface(int w, int h) {
    // Rows are packed without padding: a width of 100 gives a pitch of 400 bytes.
    const int pitch = w * 4;
    auto* block = static_cast<unsigned char*>(SDL_malloc(sizeof(SDL_Surface) + static_cast<size_t>(pitch) * h));
    if (block == nullptr) return nullptr;
    void* pixels = block + sizeof(SDL_Surface);
    // SDL2 borrows these pixels rather than copying them, so the block has to outlive the inner
    // surface.
    void* inner = sdl2::createSurfaceFrom(w, h, SDL_PIXELFORMAT_RGBA32, pixels, pitch);
    if (inner == nullptr) {
        SDL_free(block);
        return nullptr;
    }
    // The record lies at the very start of the block, so its address is also the one to free. It
    // begins with one reference and carries the SDL2 surface as its last field.
    auto* surface = reinterpret_cast<SDL_Surface*>(block);
    *surface = {0, SDL_PIXELFORMAT_RGBA32, w, h, pitch, pixels, 1, inner};
    return surface;
}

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
    // After the format check, false as the last argument can only mean ARGB8888.
    return static_cast<SDL_Texture*>(sdl2::createTexture(handle(renderer), surface->pixels, surface->w, surface->h,
                                                         surface->pitch, surface->format == SDL_PIXELFORMAT_RGBA32));
}

void SDL_DestroyTexture(SDL_Texture* texture) {
    if (texture != nullptr) sdl2::destroyTexture(handle(texture));
}

bool SDL_GetTextureSize(SDL_Texture* texture, float* w, float* h) {
    int width = 0;
    int height = 0;
    // On failure neither output is written, so the caller's values stay as they were.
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
    // The bridge reports no result for presenting, so true says only that there was a renderer.
    sdl2::present(handle(renderer));
    return true;
}

bool SDL_RenderGeometryRaw(SDL_Renderer* renderer, SDL_Texture* texture, const float* xy, int xy_stride,
                           const SDL_FColor* color, int color_stride, const float* uv, int uv_stride, int num_vertices,
                           const void* indices, int num_indices, int size_indices) {
    if (renderer == nullptr || xy == nullptr || color == nullptr || num_vertices < 0 ||
        (texture != nullptr && uv == nullptr)) {
        SDL_SetError("Invalid renderer or vertices");
        return false;
    }
    // The converted colours are tightly packed, hence the stride of 4 below whatever color_stride
    // was. Positions and texture coordinates go through with their own strides.
    const std::vector<std::uint8_t>& bytes = bytesOf(color, color_stride, num_vertices);
    return sdl2::renderGeometry(handle(renderer), texture ? handle(texture) : nullptr, xy, xy_stride, bytes.data(), 4,
                                uv, uv_stride, num_vertices, indices, num_indices, size_indices);
}

bool SDL_SetRenderClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    if (renderer == nullptr) return false;
    // Null turns clipping off, which differs from an empty rectangle.
    if (rect == nullptr) return sdl2::setClip(handle(renderer), nullptr);
    const sdl2::Bounds clip{rect->x, rect->y, rect->w, rect->h};
    return sdl2::setClip(handle(renderer), &clip);
}

bool SDL_SetRenderVSync(SDL_Renderer* renderer, int vsync) {
    return renderer != nullptr && sdl2::setVSync(handle(renderer), vsync);
}

bool SDL_GetRenderOutputSize(SDL_Renderer* renderer, int* w, int* h) {
    int width = 0;
    int height = 0;
    if (renderer == nullptr || !sdl2::outputSize(handle(renderer), width, height)) return false;
    if (w) *w = width;
    if (h) *h = height;
    return true;
}

SDL_Surface* SDL_RenderReadPixels(SDL_Renderer* renderer, const SDL_Rect* rect) {
    sdl2::Bounds area;
    // The output size is the default area, so a null rect reads everything. A given rect replaces
    // all four fields and isn't clipped to the output here.
    if (renderer == nullptr || !sdl2::outputSize(handle(renderer), area.w, area.h)) return nullptr;
    if (rect != nullptr) area = {rect->x, rect->y, rect->w, rect->h};
    if (area.w <= 0 || area.h <= 0) {
        SDL_SetError("Nothing to read");
        return nullptr;
    }
    SDL_Surface* surface = ownedSurface(area.w, area.h);
    if (surface == nullptr) return nullptr;
    // The surface already belongs to this function, so a failed read must destroy it before
    // returning null.
    if (!sdl2::readPixels(handle(renderer), area, surface->pixels, surface->pitch)) {
        SDL_DestroySurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace wrn::sdl3

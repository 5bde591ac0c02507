// The 2-D renderer's calls over SDL2's own renderer.
#include "sdl2_bridge.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace wrn::sdl2 {
namespace {

SDL_Renderer* rendererOf(void* renderer) { return static_cast<SDL_Renderer*>(renderer); }
SDL_Texture* textureOf(void* texture) { return static_cast<SDL_Texture*>(texture); }

SDL_FRect sdlRect(const FloatRect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

// SDL2 copies whole pixels of a source: a source rectangle in floats is rounded to them.
SDL_Rect wholePixels(const FloatRect& rect) {
    // Halves round away from zero, so 2.5 becomes 3. Position and size are rounded each on its
    // own: x 0.4 with w 1.4 gives x 0 and w 1.
    return {static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
            static_cast<int>(std::lround(rect.w)), static_cast<int>(std::lround(rect.h))};
}

} // namespace

// The index is -1 to let SDL2 choose a driver, which is its own convention, while -2 is used only
// here for "name not found yet". It must never reach SDL_CreateRenderer, hence the early return.
void* createRenderer(void* window, const char* name) {
    int index = -1;
    if (name != nullptr) {
        index = -2;
        // The search stops at the first match because index then no longer equals -2. The name
        // must match exactly, case included.
        for (int i = 0; i < SDL_GetNumRenderDrivers() && index == -2; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, name) == 0) index = i;
        }
        if (index == -2) {
            SDL_SetError("Couldn't find matching render driver");
            return nullptr;
        }
    }
    return SDL_CreateRenderer(static_cast<SDL_Window*>(window), index, 0);
}

void destroyRenderer(void* renderer) { SDL_DestroyRenderer(rendererOf(renderer)); }

void* createTexture(void* renderer, void* pixels, int w, int h, int pitch, bool rgba) {
    // The surface only borrows the caller's pixels and the texture gets its own copy, so the
    // caller still owns them and may free them once this returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch,
                                                              rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(rendererOf(renderer), surface);
    // Freed whether or not the texture was made, and before the null check, so a failure leaks
    // nothing. The borrowed pixels aren't freed with it.
    SDL_FreeSurface(surface);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void destroyTexture(void* texture) { SDL_DestroyTexture(textureOf(texture)); }

bool textureSize(void* texture, int& w, int& h) {
    return SDL_QueryTexture(textureOf(texture), nullptr, nullptr, &w, &h) == 0;
}

bool setTextureColour(void* texture, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return SDL_SetTextureColorMod(textureOf(texture), r, g, b) == 0;
}

bool setDrawColour(void* renderer, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return SDL_SetRenderDrawColor(rendererOf(renderer), r, g, b, a) == 0;
}

bool clear(void* renderer) { return SDL_RenderClear(rendererOf(renderer)) == 0; }

bool fillRect(void* renderer, const FloatRect* rect) {
    // Null is passed on as null, which SDL2 takes as the whole target; a rectangle of zeros would
    // fill nothing.
    if (rect == nullptr) return SDL_RenderFillRectF(rendererOf(renderer), nullptr) == 0;
    const SDL_FRect filled = sdlRect(*rect);
    return SDL_RenderFillRectF(rendererOf(renderer), &filled) == 0;
}

bool copyTexture(void* renderer, void* texture, const FloatRect* source, const FloatRect* target) {
    // The empty rectangles only stand in so that the constants have a value. For a missing source
    // or target SDL2 gets a null pointer below, meaning the whole texture or the whole target.
    const SDL_Rect from = source ? wholePixels(*source) : SDL_Rect{};
    const SDL_FRect to = target ? sdlRect(*target) : SDL_FRect{};
    return SDL_RenderCopyF(rendererOf(renderer), textureOf(texture), source ? &from : nullptr,
                           target ? &to : nullptr) == 0;
}

void present(void* renderer) { SDL_RenderPresent(rendererOf(renderer)); }

bool renderGeometry(void* renderer, void* texture, const float* xy, int xyStride, const std::uint8_t* rgba,
                    int rgbaStride, const float* uv, int uvStride, int vertexCount, const void* indices, int indexCount,
                    int indexSize) {
    // The colour bytes are read in place as SDL_Color records of r, g, b, a. Another size would
    // make SDL2 read beyond each vertex's four bytes.
    static_assert(sizeof(SDL_Color) == 4);
    return SDL_RenderGeometryRaw(rendererOf(renderer), textureOf(texture), xy, xyStride,
                                 reinterpret_cast<const SDL_Color*>(rgba), rgbaStride, uv, uvStride, vertexCount,
                                 indices, indexCount, indexSize) == 0;
}

bool setClip(void* renderer, const Bounds* clip) {
    // Null switches clipping off, unlike an empty rectangle, which is passed on as a clip.
    if (clip == nullptr) return SDL_RenderSetClipRect(rendererOf(renderer), nullptr) == 0;
    const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
    return SDL_RenderSetClipRect(rendererOf(renderer), &rect) == 0;
}

bool setVSync(void* renderer, int interval) { return SDL_RenderSetVSync(rendererOf(renderer), interval) == 0; }

bool outputSize(void* renderer, int& w, int& h) { return SDL_GetRendererOutputSize(rendererOf(renderer), &w, &h) == 0; }

// SDL2 converts from the target's own format to R, G, B, A bytes. The caller provides the memory:
// an area of 100 by 50 needs a pitch of at least 400 and so 20,000 bytes. Read before present,
// after which the back buffer's contents can't be relied on.
bool readPixels(void* renderer, const Bounds& rect, void* pixels, int pitch) {
    const SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
    return SDL_RenderReadPixels(rendererOf(renderer), &area, SDL_PIXELFORMAT_RGBA32, pixels, pitch) == 0;
}

} // namespace wrn::sdl2

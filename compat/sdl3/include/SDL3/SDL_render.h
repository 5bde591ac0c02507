#pragma once

#include "SDL3/SDL_gpu.h" // SDL_FColor
#include "SDL3/SDL_surface.h"
#include "SDL3/SDL_video.h"

// Opaque handles, never defined: the layer hands out SDL2's own pointers under these names.
struct SDL_Renderer;
struct SDL_Texture;

namespace wrn::sdl3 {

struct SDL_FRect {
    float x;
    float y;
    float w;
    float h;
};

// The 2-D renderer over SDL2's; `name` null for the default one.
SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, const char* name);
void SDL_DestroyRenderer(SDL_Renderer* renderer);
// An RGBA32 or ARGB8888 surface; blended by its alpha.
SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
void SDL_DestroyTexture(SDL_Texture* texture);
bool SDL_GetTextureSize(SDL_Texture* texture, float* w, float* h);
bool SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b);
bool SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
bool SDL_RenderClear(SDL_Renderer* renderer);
// Positions and sizes in pixels (SDL3's default, with no logical presentation).
bool SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_FRect* rect);
bool SDL_RenderTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect* source, const SDL_FRect* target);
bool SDL_RenderPresent(SDL_Renderer* renderer);

// Triangles of the vertices (positions in pixels, colours 0..1, texture places 0..1), by indices of 1, 2 or 4
// bytes, or in order when there are none; a null texture draws the colours alone. Colours are blended by alpha.
bool SDL_RenderGeometryRaw(SDL_Renderer* renderer, SDL_Texture* texture, const float* xy, int xy_stride,
                           const SDL_FColor* color, int color_stride, const float* uv, int uv_stride, int num_vertices,
                           const void* indices, int num_indices, int size_indices);
// Null: drawing reaches the whole target again.
bool SDL_SetRenderClipRect(SDL_Renderer* renderer, const SDL_Rect* rect);
bool SDL_SetRenderVSync(SDL_Renderer* renderer, int vsync);
bool SDL_GetRenderOutputSize(SDL_Renderer* renderer, int* w, int* h);
// A new RGBA32 surface of the target's pixels (the whole target when rect is null); free it with
// SDL_DestroySurface.
SDL_Surface* SDL_RenderReadPixels(SDL_Renderer* renderer, const SDL_Rect* rect);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_CreateRenderer;
using wrn::sdl3::SDL_CreateTextureFromSurface;
using wrn::sdl3::SDL_DestroyRenderer;
using wrn::sdl3::SDL_DestroyTexture;
using wrn::sdl3::SDL_FRect;
using wrn::sdl3::SDL_GetRenderOutputSize;
using wrn::sdl3::SDL_GetTextureSize;
using wrn::sdl3::SDL_RenderClear;
using wrn::sdl3::SDL_RenderFillRect;
using wrn::sdl3::SDL_RenderGeometryRaw;
using wrn::sdl3::SDL_RenderPresent;
using wrn::sdl3::SDL_RenderReadPixels;
using wrn::sdl3::SDL_RenderTexture;
using wrn::sdl3::SDL_SetRenderClipRect;
using wrn::sdl3::SDL_SetRenderDrawColor;
using wrn::sdl3::SDL_SetRenderVSync;
using wrn::sdl3::SDL_SetTextureColorMod;

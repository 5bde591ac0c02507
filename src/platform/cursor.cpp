/*
 * Builds SDL colour cursors from raw pixels and sets, shows or hides the pointer; a CursorOwner
 * destroys its cursor through SDL.
 */
#include "platform/cursor.h"

#include <SDL3/SDL.h>

namespace wrn::platform {

namespace {

// Rows are packed without padding, so the pitch is the width times this.
constexpr std::uint32_t kBytesPerPixel = 4;

// Frees the surface but not the pixels, which stay the caller's with SDL_CreateSurfaceFrom.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_DestroySurface(surface); }
};

} // namespace

void CursorDeleter::operator()(Cursor* cursor) const { SDL_DestroyCursor(cursor); }

CursorOwner createCursor(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                         std::uint32_t hotX, std::uint32_t hotY) {
    // Widened first, since 65536 by 65536 would wrap to 0 in 32 bits. A span longer than needed
    // passes.
    if (static_cast<std::uint64_t>(width) * height * kBytesPerPixel > rgba.size()) {
        return nullptr;
    }
    // SDL only reads the pixels of a surface that a cursor is made from.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface{
        SDL_CreateSurfaceFrom(static_cast<int>(width), static_cast<int>(height), SDL_PIXELFORMAT_ABGR8888,
                              const_cast<std::uint8_t*>(rgba.data()), static_cast<int>(width * kBytesPerPixel))};
    if (!surface) {
        return nullptr;
    }
    return CursorOwner{SDL_CreateColorCursor(surface.get(), static_cast<int>(hotX), static_cast<int>(hotY))};
}

void setCursor(const Cursor* cursor) { SDL_SetCursor(cursor ? const_cast<Cursor*>(cursor) : SDL_GetDefaultCursor()); }

void showCursor() { SDL_ShowCursor(); }

void hideCursor() {
    SDL_SetHint(SDL_HINT_MOUSE_EMULATE_WARP_WITH_RELATIVE, "0");
    SDL_HideCursor();
}

} // namespace wrn::platform

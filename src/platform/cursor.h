#pragma once

#include <cstdint>
#include <memory>
#include <span>

struct SDL_Cursor;

namespace wrn::platform {

using Cursor = SDL_Cursor;

struct CursorDeleter {
    void operator()(Cursor* cursor) const;
};

using CursorOwner = std::unique_ptr<Cursor, CursorDeleter>;

// A colour cursor from rows of red, green, blue, alpha bytes; null when SDL refuses it or the pixels are fewer
// than width by height. SDL keeps its own copy, so the pixels may go once this returns.
CursorOwner createCursor(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                         std::uint32_t hotX, std::uint32_t hotY);

// Null restores SDL's default cursor.
void setCursor(const Cursor* cursor);
void showCursor();
// Programmatic pointer moves stay plain moves while the cursor is hidden; SDL would otherwise turn them into
// relative mouse mode.
void hideCursor();

} // namespace wrn::platform

#pragma once

#include "ui/screen/screen.h"

#include <array>
#include <cstdint>

// The frame drawn around the whole lot screen while the game is paused: four corners and four edges stretched
// between them, from one UI script of the game.
namespace app {

inline constexpr std::uint32_t kPauseFrameScript = 0x8C364B93;
inline constexpr std::uint32_t kFirstPauseFramePiece = 0x6C364770; // + k for piece k

class PauseFrame {
public:
    // The pieces in control-id order: top-left corner, top edge, top-right corner, left edge, right edge,
    // bottom-left corner, bottom edge, bottom-right corner.
    enum Piece : std::size_t { topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight };

    // Adds every top window of the script, hidden, and lays the pieces out when all eight are there.
    void attach(wrn::ui::Screen& screen, int width, int height);
    // A screen too small for the corners drops the pieces for good.
    void layout(int width, int height);
    void show(bool shown);
    // Only the top-left corner takes the state.
    void setEnabled(bool enabled);

    wrn::ui::Screen* screen = nullptr;
    std::array<int, 8> pieces{-1, -1, -1, -1, -1, -1, -1, -1};
    bool shown = false;

private:
    bool complete() const;
    void drop();
};

} // namespace app

#pragma once

#include <array>
#include <cstdint>

namespace wrn::ui {

// One textured rectangle of the screen, in UI pixels with y downwards; later quads of a list draw over earlier.
struct Quad {
    // `edges` bits: that edge is a seam shared with another quad of the same picture, so a scaled drawing rounds
    // it to the nearest pixel and widens only the outer edges.
    static constexpr std::uint8_t kLeft = 1;
    static constexpr std::uint8_t kTop = 2;
    static constexpr std::uint8_t kRight = 4;
    static constexpr std::uint8_t kBottom = 8;

    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float texLeft = 0; // 0 to 1 across the picture
    float texTop = 0;
    float texRight = 1;
    float texBottom = 1;
    int texture = -1; // slot of the Screen's texture table
    std::array<float, 4> color{1, 1, 1, 1};
    std::uint8_t edges = 0;

    bool operator==(const Quad&) const = default;
};

} // namespace wrn::ui

/*
 * Builds small RGBA pictures and quads for the screen tests, and compares a quad's rectangle or
 * texture coordinates side by side, with non-fatal checks that report each differing side.
 */
#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/quad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn::ui {

// A picture of one colour.
inline tga::Pixels flatPicture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
    tga::Pixels picture{width, height, {}};
    for (std::uint32_t k = 0; k < width * height; ++k)
        picture.rgba.insert(picture.rgba.end(), rgba.begin(), rgba.end());
    return picture;
}

// A button strip of `frames` frames side by side, frame k coloured (k * 40, 0, 0).
inline tga::Pixels stripPicture(std::uint32_t frameWidth, std::uint32_t height, std::uint32_t frames) {
    tga::Pixels picture{frameWidth * frames, height, {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        // Integer division picks the frame: with 10-pixel frames, x = 25 is in frame 2 and gets
        // red 80. The cast wraps from frame 7 on, where 280 becomes 24.
        for (std::uint32_t x = 0; x < picture.width; ++x)
            picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(x / frameWidth * 40), 0, 0, 255});
    }
    return picture;
}

inline void expectRect(const Quad& q, float left, float top, float right, float bottom) {
    EXPECT_FLOAT_EQ(q.left, left);
    EXPECT_FLOAT_EQ(q.top, top);
    EXPECT_FLOAT_EQ(q.right, right);
    EXPECT_FLOAT_EQ(q.bottom, bottom);
}

inline void expectTex(const Quad& q, float left, float top, float right, float bottom) {
    EXPECT_FLOAT_EQ(q.texLeft, left);
    EXPECT_FLOAT_EQ(q.texTop, top);
    EXPECT_FLOAT_EQ(q.texRight, right);
    EXPECT_FLOAT_EQ(q.texBottom, bottom);
}

// Sets the rectangle only, so the quad keeps the default slot -1, white colour and whole-picture
// texture coordinates until a test changes them.
inline Quad rectQuad(float left, float top, float right, float bottom) {
    Quad q;
    q.left = left;
    q.top = top;
    q.right = right;
    q.bottom = bottom;
    return q;
}

} // namespace wrn::ui

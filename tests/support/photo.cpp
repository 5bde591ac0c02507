/*
 * Computes an opaque RGBA picture from its size and a seed, pixel by pixel, with no generator
 * state, so a pixel's value does not depend on the order of the loops. Slow light waves, three
 * scales of smooth noise, dark slanted stripes and per-pixel grain are combined into each colour.
 */
#include "support/photo.h"

#include <algorithm>
#include <cmath>

namespace wrn::test {
namespace {

std::uint32_t mixed(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Smooth noise in 0..1: hashed corners of a grid of `cell` pixels, blended bilinearly.
double valueNoise(std::uint32_t x, std::uint32_t y, std::uint32_t cell, std::uint32_t seed) {
    // The cell must not be zero. At x 70 and cell 64, cx is 1 and fx is 6/64; adjoining cells hash
    // the same shared corners, so no seams appear.
    std::uint32_t cx = x / cell, cy = y / cell;
    double fx = double(x % cell) / cell, fy = double(y % cell) / cell;
    auto corner = [&](std::uint32_t i, std::uint32_t j) { return (mixed(cx + i, cy + j, seed) & 0xFFFF) / 65535.0; };
    double top = corner(0, 0) * (1 - fx) + corner(1, 0) * fx;
    double bottom = corner(0, 1) * (1 - fx) + corner(1, 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Clamping comes first because converting an out-of-range double to a byte is undefined.
std::uint8_t clamped(double value) { return std::uint8_t(std::clamp(value, 0.0, 255.0)); }

} // namespace

tga::Pixels detailedPhoto(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    tga::Pixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            double light = 0.55 + 0.35 * std::sin(x * 0.004 + seed) * std::cos(y * 0.003);
            // The weights add up to 1, keeping texture within 0..1.
            double texture = 0.5 * valueNoise(x, y, 64, seed) + 0.3 * valueNoise(x, y, 13, seed + 1) +
                             0.2 * valueNoise(x, y, 3, seed + 2);
            // Integer division makes bands 97 wide in x + 2y, and one band in five is dark.
            bool stripe = ((x + 2 * y) / 97 + seed) % 5 == 0; // hard edges, like window frames or branches
            std::uint32_t grain = mixed(x, y, seed + 3);
            // Can reach about 275 in bright spots, hence the clamping below.
            double base = 255 * light * (0.6 + 0.6 * texture) * (stripe ? 0.45 : 1.0);
            std::uint8_t* p = &pixels.rgba[(std::size_t(y) * width + x) * 4];
            // Each channel takes its own four grain bits, shifted to -8..7.
            p[0] = clamped(base * (0.9 + 0.2 * valueNoise(x, y, 41, seed + 4)) + int(grain & 15) - 8);
            p[1] = clamped(base * 0.85 + int(grain >> 8 & 15) - 8);
            p[2] = clamped(base * (0.5 + 0.5 * valueNoise(x, y, 29, seed + 5)) + int(grain >> 16 & 15) - 8);
            p[3] = 255;
        }
    }
    return pixels;
}

} // namespace wrn::test

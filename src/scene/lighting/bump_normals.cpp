/*
 * Turns a height picture into a normal map, and a light map into a half-size gradient picture.
 * Each call builds its own tables from its parameters, then takes differences of nearby pixels,
 * looks up the factors for their squared length and writes bytes centred on 128. The scaling in
 * the table builders undoes the right shift that forms the index in the pixel loops, so a change
 * to one needs the matching change in the other.
 */
#include "scene/lighting/bump_normals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

// Both filters normalise through a table indexed by the squared gradient, so the pixel loops are integer only.
// The tables are single precision, one rounding per operation as written.
namespace wrn::scene {
namespace {

// Large enough for either index: it reaches at most 4064 in bumpNormals and 8128 in incidenceMap.
constexpr int kTableSize = 16384;
using Table = std::array<std::int16_t, kTableSize>;

// The nearest integer (ties to even) held to [low, high]: a table entry of an extreme strength or scale may leave
// the range or stop being a number, which 0 stands for.
template <typename Int> Int nearestHeld(float v) {
    constexpr auto low = float(std::numeric_limits<Int>::min());
    constexpr auto high = float(std::numeric_limits<Int>::max());
    if (std::isnan(v)) return 0;
    if (v <= low) return std::numeric_limits<Int>::min();
    if (v >= high) return std::numeric_limits<Int>::max();
    return static_cast<Int>(std::nearbyint(v));
}

int clampByte(int v) { return std::clamp(v, 0, 255); }

// The xy entries are scaled down by 2 to the power of shift, and shifted16 gives the same factor
// back to the gradient.
struct BumpTables {
    Table xy{};
    Table z{};
    int shift = 0;
};

BumpTables bumpTables(float strength) {
    const float k = 1020.0f / strength;
    float a = 1.0f / k;
    BumpTables out;
    // The first xy entry is the largest, about 8192 times the strength, and is halved until it
    // fits 16 bits. Strength 4 gives about 32768, so shift becomes 1. The cap of 30 ends the loop
    // for huge strengths and keeps the shift of 1u valid.
    for (float v = 8355840.0f * a; v > 32767.0f && out.shift < 30; v *= 0.5f)
        ++out.shift;
    const float xyScale = 8355840.0f / float(1u << out.shift);
    const float k2 = k * k;
    const float zScale = k * 32640.0f;
    for (int i = 0; i < kTableSize; ++i) {
        // The factor 64 undoes the shift by 6 in bumpNormals.
        const float sum = k2 + 64.0f * float(i);
        const float halfSum = 0.5f * sum;
        const float a2 = a * a;
        // Each entry starts from the one before it, so the table has to be filled in ascending
        // order. The start value 1 / k is already the answer for entry 0.
        a = a * (1.5f - halfSum * a2); // one Newton step toward 1 / sqrt(sum)
        out.xy[i] = nearestHeld<std::int16_t>(xyScale * a);
        out.z[i] = nearestHeld<std::int16_t>(zScale * a);
    }
    return out;
}

// The gradient shifted into the table's fixed point, in unsigned arithmetic and then cut to 16 bits.
int shifted16(int g, int shift) {
    // A gradient of -3 with shift 2 becomes 0xFFFFFFF4, whose low 16 bits read back as -12.
    const std::uint32_t wide = static_cast<std::uint32_t>(g) << shift;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide & 0xFFFFu));
}

// f is 64 bits wide because it may be held at an end of the 32-bit range, where subtracting it as
// an int would overflow.
struct IncidenceTables {
    Table xy{};
    Table z{};
    std::int64_t f = 0;
};

IncidenceTables incidenceTables(float scale, float bias) {
    const float twoOver = 2.0f / scale;
    IncidenceTables out;
    out.f = nearestHeld<std::int32_t>(twoOver * (1.0f - bias) * 255.0f);
    const float s = twoOver * twoOver * 65025.0f;
    const float g = float(out.f) * float(out.f);
    for (int i = 0; i < kTableSize; ++i) {
        // The factor 8 undoes the shift by 17 for gradients counted in 1/128: a mean step of 100
        // gives g = 12800 and index 1250, and 8 * 1250 is 100 squared.
        const float l = 0.5f / std::sqrt(s + 8.0f * float(i));
        out.xy[i] = nearestHeld<std::int16_t>(l * 130560.0f);
        out.z[i] = nearestHeld<std::int16_t>(l * g * 4.0156865f);
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> bumpNormals(std::span<const std::uint8_t> heights, std::uint32_t width, std::uint32_t height,
                                      float strength) {
    const std::uint64_t count = std::uint64_t(width) * height;
    if (count == 0 || heights.size() != count || !std::isfinite(strength) || !(strength > 0)) return {};
    const BumpTables tables = bumpTables(strength);
    std::vector<std::uint8_t> out(std::size_t(count) * 4);
    const auto at = [&](std::uint32_t x, std::uint32_t y) -> int { return heights[std::size_t(y) * width + x]; };
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t up = y == 0 ? height - 1 : y - 1, down = y + 1 == height ? 0 : y + 1;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t left = x == 0 ? width - 1 : x - 1, right = x + 1 == width ? 0 : x + 1;
            const int p = at(right, up) - at(left, down);
            const int q = at(left, up) - at(right, down);
            // gx is the left corners minus the right ones, gy the upper minus the lower. Left
            // corners at 100 and right ones at 0 give gx = 200, gy = 0 and m = 625; at strength 1
            // red becomes 152. Level ground gives 128, 128, 255.
            const int gx = q - p, gy = q + p;
            const int m = (gx * gx + gy * gy) >> 6;
            std::uint8_t* pixel = &out[(std::size_t(y) * width + x) * 4];
            pixel[0] = std::uint8_t(clampByte(((tables.xy[m] * shifted16(gx, tables.shift)) >> 16) + 128));
            pixel[1] = std::uint8_t(clampByte(((tables.xy[m] * shifted16(gy, tables.shift)) >> 16) + 128));
            pixel[2] = std::uint8_t(((tables.z[m] >> 8) + 128) & 0xFF);
            pixel[3] = 255;
        }
    }
    return out;
}

Image incidenceMap(const Image& picture, float scale, float bias) {
    const std::uint32_t width = picture.width, height = picture.height;
    if (!std::isfinite(scale) || !(scale > 0) || !std::isfinite(bias) || width < 2 || height / 2 == 0 ||
        picture.pixels.size() != std::uint64_t(width) * height * 4)
        return {};
    const IncidenceTables tables = incidenceTables(scale, bias);
    Image out{.width = width / 2, .height = height / 2};
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    // The weights add up to 64 and each axis sums two differences, so g and h are 128 times the
    // mean step.
    constexpr std::array<int, 3> kWeights{19, 38, 7};
    const auto at = [&](std::uint32_t x, std::uint32_t y, int channel) -> int {
        return picture.pixels[(std::size_t(y) * width + x) * 4 + std::size_t(channel)];
    };
    for (std::uint32_t y = 0; y < out.height; ++y)
        for (std::uint32_t x = 0; x < out.width; ++x) {
            const std::uint32_t x0 = 2 * x, y0 = 2 * y;
            int g = 0, h = 0;
            for (int c = 0; c < 3; ++c) {
                const int tl = at(x0, y0, c), tr = at(x0 + 1, y0, c);
                const int bl = at(x0, y0 + 1, c), br = at(x0 + 1, y0 + 1, c);
                g += kWeights[c] * (tr + br - tl - bl);
                h += kWeights[c] * (bl + br - tl - tr);
            }
            // Both g and h stay within 32640 either way, so the sum of their squares still fits a
            // 32-bit int.
            const int m = (g * g + h * h) >> 17;
            std::uint8_t* pixel = &out.pixels[(std::size_t(y) * out.width + x) * 4];
            pixel[0] = std::uint8_t(clampByte(((g * tables.xy[m]) >> 16) + 128));
            pixel[1] = std::uint8_t(clampByte(((h * tables.xy[m]) >> 16) + 128));
            // With scale 2 and bias 0, f is 255 and an even block has z = 512, so 128 - 255 + 383
            // = 256 is held to 255.
            pixel[2] = std::uint8_t(std::clamp<std::int64_t>((tables.z[m] >> 2) - tables.f + 383, 0, 255));
            pixel[3] = 255;
        }
    return out;
}

} // namespace wrn::scene

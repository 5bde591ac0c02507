/*
 * Resamples a wall face's padded light panel into a texel rectangle, after taking off a base
 * colour and applying a scale. panelSize picks the rectangle and panelTexels picks the way to fill
 * it: copy moves entries one to one in fixed point, and sample interpolates in floating point. On
 * tall rectangles fadeRows continues from the last sampled row, so it has to run after sample.
 */
#include "scene/lighting/light_map_texels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// A wall face's padded light resampled into its rectangle of the wall light map.
namespace wrn::scene::lightmaptexels {
namespace {

using Color = std::array<float, 3>;

constexpr int kMaxWidth = 64;
constexpr int kMaxHeight = 256;
constexpr double kFactorLimit = 1000000;

// A factor in 16.16 fixed point with four more bits, from its value times 4096 or 65536.
std::int64_t fixedFactor(double scaled) {
    // A value of 1 passed as 4096 gives 65536, which is 1 after a shift by 16. NaN is caught
    // before the cast, where it would be undefined, and the limit keeps a byte times the factor
    // well within 64 bits.
    const double rounded = std::nearbyint(scaled);
    if (std::isnan(rounded)) return 0;
    return 16 * std::int64_t(std::clamp(rounded, -kFactorLimit, kFactorLimit));
}

std::uint8_t clampByte(std::int64_t v) { return std::uint8_t(std::clamp<std::int64_t>(v, 0, 255)); }

struct Tap {
    int low = 0;
    int high = 0;
    float weight = 0;
};

Tap tapAt(float at, int last) {
    // The indices are clamped but the weight isn't: past an edge both indices name the same entry,
    // so the weight has no effect there.
    const float low = std::floor(at);
    return {std::clamp(int(low), 0, last), std::clamp(int(std::ceil(at)), 0, last), at - low};
}

Color colourOf(Pixel p) {
    constexpr float kByte = 0.003921568859368563f;
    return {float(p.r) * kByte, float(p.g) * kByte, float(p.b) * kByte};
}

Color mix(const Color& a, const Color& b, float t) {
    return {a[0] * (1 - t) + b[0] * t, a[1] * (1 - t) + b[1] * t, a[2] * (1 - t) + b[2] * t};
}

// Rows 0 .. rows - 1 of the result, bilinear over the padded light from its bottom up.
void sample(std::vector<Pixel>& out, const walllight::Panel& padded, int width, int rows, float vStep,
            const Color& base, float scale) {
    std::array<std::array<Color, walllight::kPanelRows>, walllight::kPanelColumns> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c)
        for (std::size_t r = 0; r < colours[c].size(); ++r)
            colours[c][r] = colourOf(padded[c][r]);
    // Runs u from 0.5 to 2.5 across the width, so width must be at least 2, which panelTexels
    // checks.
    const float uStep = float(2.0 / double(width - 1));
    float v = 6.5f;
    for (int r = 0; r < rows; ++r, v -= vStep) {
        const Tap rowTap = tapAt(v, walllight::kPanelRows - 1);
        float u = 0.5f;
        for (int j = 0; j < std::min(width, kMaxWidth); ++j, u += uStep) {
            const Tap columnTap = tapAt(u, walllight::kPanelColumns - 1);
            const auto at = [&](int column, int row) { return colours[std::size_t(column)][std::size_t(row)]; };
            const Color low = mix(at(columnTap.low, rowTap.low), at(columnTap.high, rowTap.low), columnTap.weight);
            const Color high = mix(at(columnTap.low, rowTap.high), at(columnTap.high, rowTap.high), columnTap.weight);
            const Color c = mix(low, high, rowTap.weight);
            out[std::size_t(r) * std::size_t(width) + std::size_t(j)] =
                walllight::pack({(c[0] - base[0]) * scale, (c[1] - base[1]) * scale, (c[2] - base[2]) * scale});
        }
    }
}

void copy(std::vector<Pixel>& out, const walllight::Panel& padded, const Color& base, float scale) {
    // The base is packed to bytes first, so the difference is a whole number. With scale 2, g is
    // 131072, and 100 over a base of 40 gives 60 * 131072 >> 16 = 120; a negative difference
    // clamps to 0.
    const Pixel b = walllight::pack(base);
    const std::int64_t g = fixedFactor(double(scale) * 4096);
    const auto one = [g](std::uint8_t p, std::uint8_t from) { return clampByte(((int(p) - int(from)) * g) >> 16); };
    for (int r = 0; r < walllight::kPanelRows; ++r)
        for (int c = 0; c < walllight::kPanelColumns; ++c) {
            const Pixel p = padded[std::size_t(c)][std::size_t(7 - r)];
            out[std::size_t(r * walllight::kPanelColumns + c)] = {one(p.b, b.b), one(p.g, b.g), one(p.r, b.r), 255};
        }
}

// Each row above the sampled ones is the row below it dimmed once more.
void fadeRows(std::vector<Pixel>& out, int width, int height, int from, float threshold) {
    // The four extra bits turn 0.0625 into 1, so a row keeps 1 / (0.4 * threshold + 1) of the row
    // before. With threshold 1, f is 46816 and a byte of 200 goes to 142, then 101. The loop reads
    // row r - 1, so from must be at least 1.
    const std::int64_t f = fixedFactor(65536 * double(float(0.0625 / (0.4 * double(threshold) + 1))));
    const auto one = [f](std::uint8_t p) { return clampByte((int(p) * f) >> 16); };
    for (int r = from; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const Pixel below = out[std::size_t(r - 1) * std::size_t(width) + std::size_t(c)];
            out[std::size_t(r) * std::size_t(width) + std::size_t(c)] = {one(below.b), one(below.g), one(below.r), 255};
        }
}

} // namespace

Size panelSize(bool narrow, int count) {
    const int n = std::clamp(count, 1, 4);
    if (narrow && n == 1) return {4, 8};
    return {8, 8 * n};
}

std::vector<Pixel> panelTexels(const walllight::Panel& padded, Size size, const Color& base, float scale,
                               bool clearAbove, float threshold) {
    const int width = size.width, height = size.height;
    if (width < 2 || width > kMaxWidth || height < 1 || height > kMaxHeight) return {};
    std::vector<Pixel> out(std::size_t(width) * std::size_t(height));
    if (width == walllight::kPanelColumns && height == walllight::kPanelRows) {
        copy(out, padded, base, scale);
    } else if (height == 3 * width) {
        sample(out, padded, width, height, float(6.0 / double(height - 1)), base, scale);
    } else if (height % width == 0) {
        // The step is set by 3 * width and not by height, so texel density stays the same. An 8 by
        // 16 panel shows the first 16 of 24 rows; an 8 by 32 one samples 24 and fades the other 8,
        // or leaves them as default pixels when clearAbove is set.
        const int sampled = std::min(3 * width, height);
        sample(out, padded, width, sampled, float(6.0 / double(3 * width - 1)), base, scale);
        if (!clearAbove) fadeRows(out, width, height, sampled, threshold);
    }
    return out;
}

} // namespace wrn::scene::lightmaptexels

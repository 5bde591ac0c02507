/*
 * Bakes sunlight on the terrain into a picture in three steps: the boxes raise a copy of the
 * height field, one sweep over that copy gives the height of the shadow surface, and each cell
 * then turns a normal into a colour through the light's lookup picture. The shadow surface comes
 * from the raised copy but is compared with the bare ground, so a box darkens the ground it stands
 * on as well as the ground behind it. Unusable input gives an empty picture or a field without
 * shadows instead of an error. Nothing is kept between calls.
 */
#include "scene/nhood/nhood_light_map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wrn::scene {
namespace {

// Carries the shadow surface line by line across the main axis, from the sun's side. For main axis x a line is
// a column and its positions are rows; for y a line is a row of columns.
void sweep(std::span<const float> heights, std::uint32_t width, std::uint32_t height, bool alongX, double major,
           double minor, double z, double cellSize, std::vector<float>& out) {
    const std::uint32_t lines = alongX ? width : height;
    const std::uint32_t positions = alongX ? height : width;
    const auto index = [&](std::uint32_t line, std::uint32_t position) {
        return alongX ? std::size_t(position) * width + line : std::size_t(line) * width + position;
    };
    // A sun ray sinks by `drop` and moves sideways by `shift` positions from one line to the next.
    // With the sun at (0.6, 0, 0.8) and cells of 10, drop is 10 * 0.8 / 0.6 = 13.3, so a peak of
    // 40 above level ground still stands 13.3 above it two lines on.
    const double drop = cellSize * z / std::fabs(major);
    const double shift = minor / std::fabs(major);
    std::vector<float> carry(positions, kNoSunShadow);
    for (std::uint32_t step = 0; step < lines; ++step) {
        // Shadows fall away from the sun, so the line nearest it must come first: the last line
        // when the sun lies toward the positive end of the axis.
        const std::uint32_t line = major > 0 ? lines - 1 - step : step;
        for (std::uint32_t i = 0; i < positions; ++i) {
            const std::size_t at = index(line, i);
            // The point's own height takes part, so an unshaded point gets exactly its height;
            // callers must test for strictly greater.
            const float v = std::max(carry[i], heights[at]);
            out[at] = v;
            carry[i] = static_cast<float>(double(v) - drop);
        }
        // The carried surface is resampled in place for the sideways step. The loop runs so that
        // the neighbour it reads still has its old value; the other direction would smear one
        // value along the whole line. With shift -0.25, a value of 10 beside a lower neighbour of
        // 30 becomes 15. The position at the edge has no neighbour to blend with and keeps its
        // value.
        if (shift <= 0) {
            for (std::uint32_t i = positions; i-- > 1;)
                carry[i] = static_cast<float>(double(carry[i]) + (double(carry[i - 1]) - double(carry[i])) * -shift);
        } else {
            for (std::uint32_t i = 0; i + 1 < positions; ++i)
                carry[i] = static_cast<float>(double(carry[i]) + (double(carry[i + 1]) - double(carry[i])) * shift);
        }
    }
}

// A vertex index from a double, NaN and out-of-range values held to 0 ... last before any conversion.
std::int64_t clampedIndex(double value, std::uint32_t last) {
    if (!(value > 0)) return 0;
    if (value >= double(last)) return last;
    return static_cast<std::int64_t>(value);
}

// The lookup texel a coordinate from -1 to 1 addresses, masked to the picture's power-of-two side.
std::size_t lookupIndex(float coordinate, std::uint32_t side) {
    double at = std::floor((double(coordinate) + 1) * double(side) * 0.5);
    if (std::isnan(at)) at = 0;
    // Bounding the value first keeps the integer conversion defined for infinite or huge
    // coordinates. For a side of 256, coordinate 0 gives 128 and -0.5 gives 64.
    at = std::clamp(at, -1073741824.0, 1073741824.0);
    return static_cast<std::size_t>(static_cast<std::int64_t>(at) & std::int64_t(side - 1));
}

// The integer nearest 256 v (halves to even), within 0 ... 255: adding 49152 in single precision leaves 1/256 steps.
int quantise(float v) {
    const float sum = v + 49152.0f;
    // The sum is read back in double so that the step the single-precision addition chose
    // survives: 0.5 gives 128, and 1 gives 256, which is held to 255.
    const double scaled = (double(sum) - 49152.0) * 256.0;
    if (!(scaled > 0)) return 0;
    if (scaled >= 255) return 255;
    return static_cast<int>(scaled);
}

// Needs at least one row and one column, because the last indices are unsigned subtractions;
// neighborhoodLightMap checks the sizes first.
std::vector<float> raisedHeights(std::span<const float> heights, std::uint32_t width, std::uint32_t height,
                                 float cellSize, const NeighborhoodLight& light, std::span<const ShadowBox> boxes) {
    std::vector<float> raised(heights.begin(), heights.end());
    const double margin = light.blobWidth, scale = light.blobHeight;
    const double f = 1.0f / cellSize;
    for (const ShadowBox& box : boxes) {
        // The range covers the box and its margin, and its upper end is exclusive. With cells of
        // 10 and a margin of 0.05, a box from 10 to 20 gives floor(0.995) = 0 to ceil(2.005) = 3,
        // which raises columns 0, 1 and 2.
        const std::int64_t fromColumn = clampedIndex(std::floor((double(box.fromX) - margin) * f), width - 1);
        const std::int64_t toColumn = clampedIndex(std::ceil((double(box.toX) + margin) * f), width - 1);
        const std::int64_t fromRow = clampedIndex(std::floor((double(box.fromY) - margin) * f), height - 1);
        const std::int64_t toRow = clampedIndex(std::ceil((double(box.toY) + margin) * f), height - 1);
        for (std::int64_t row = fromRow; row < toRow; ++row)
            for (std::int64_t column = fromColumn; column < toColumn; ++column) {
                const std::size_t at = std::size_t(row) * width + std::size_t(column);
                // Measured from the bare ground, not from `raised`, so overlapping boxes keep the
                // highest top instead of stacking, and their order doesn't matter.
                const auto top = static_cast<float>(double(heights[at]) + scale * double(box.height));
                if (top > raised[at]) raised[at] = top;
            }
    }
    return raised;
}

} // namespace

std::vector<float> sunShadow(std::span<const float> heights, std::uint32_t width, std::uint32_t height,
                             const std::array<float, 3>& sunDirection, double cellSize) {
    std::vector<float> out(heights.size(), kNoSunShadow);
    const auto [x, y, z] = sunDirection;
    if (width == 0 || height == 0 || heights.size() != std::size_t(width) * height) return out;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(cellSize)) return out;
    if (!(z > 0) || (std::fabs(x) < 0.001f && std::fabs(y) < 0.001f)) return out;
    // Taking the larger component as the main axis keeps the sweep's divisor at 0.001 or more and
    // its sideways step within one position, so blending two neighbours is enough.
    const bool alongX = std::fabs(x) >= std::fabs(y);
    sweep(heights, width, height, alongX, alongX ? x : y, alongX ? y : x, z, cellSize, out);
    return out;
}

Image neighborhoodLightMap(std::uint32_t width, std::uint32_t height, std::span<const float> heights,
                           std::span<const float> normals, float cellSize, const NeighborhoodLight& light,
                           std::span<const ShadowBox> boxes) {
    const Image& lookup = light.lookup;
    const std::size_t count = std::size_t(width) * height;
    if (width < 2 || height < 2 || heights.size() != count || normals.size() != count * 3) return {};
    if (lookup.width == 0 || lookup.height == 0 ||
        lookup.pixels.size() != std::size_t(lookup.width) * lookup.height * 4)
        return {};

    const std::vector<float> raised = raisedHeights(heights, width, height, cellSize, light, boxes);
    const std::vector<float> shadow = sunShadow(raised, width, height, light.sunDirection, cellSize);
    const auto& sun = light.sunDirection;
    Image out{.width = width - 1, .height = height - 1};
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    for (std::uint32_t y = 0; y + 1 < height; ++y)
        for (std::uint32_t x = 0; x + 1 < width; ++x) {
            // A cell is lit by its corner vertex with the lowest x and y, so the last row and
            // column of vertices give no texel of their own.
            const std::size_t vertex = std::size_t(y) * width + x;
            std::array<float, 3> n{normals[vertex * 3], normals[vertex * 3 + 1], normals[vertex * 3 + 2]};
            const float z = heights[vertex];
            if (shadow[vertex] > z) {
                // The lean grows with the depth below the shadow surface. At depth 2 and strength
                // 0.47, a is 0.94; a level normal under the sun (0.6, 0, 0.8) becomes (-0.564, 0,
                // 1.752), whose x is -0.31 at unit length.
                const float a = (shadow[vertex] - z) * light.shadowStrength;
                n = {n[0] - sun[0] * a, n[1] - sun[1] * a, n[2] + sun[2] * a};
                const float lengthSquared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
                if (lengthSquared > 0) {
                    const float length = std::sqrt(lengthSquared);
                    // Only x and y are scaled back, as z isn't read again.
                    n[0] /= length;
                    n[1] /= length;
                }
            }
            const std::size_t texel = lookupIndex(n[1], lookup.height) * lookup.width + lookupIndex(n[0], lookup.width);
            std::uint8_t* pixel = &out.pixels[(std::size_t(y) * out.width + x) * 4];
            for (std::size_t c = 0; c < 3; ++c) {
                // Two roundings, which can't be merged without changing colours: a lookup byte of
                // 128 becomes 129 here and, under a light of 1, 130 in the pixel, while a single
                // rounding would give 129.
                const int first = quantise(float(lookup.pixels[texel * 4 + c]) / 255.0f);
                const float t = first > 0 ? float(first) / 255.0f : 0.0f;
                pixel[c] = static_cast<std::uint8_t>(quantise(light.lightColor[c] * t));
            }
            pixel[3] = 255;
        }
    return out;
}

std::array<float, 3> flatGroundLight(const NeighborhoodLight& light) {
    NeighborhoodLight overhead = light;
    // An overhead sun makes sunShadow return at once without shadows, so the level normal reads
    // the middle of the lookup picture; 2 x 2 vertices are the fewest that give a texel.
    overhead.sunDirection = {0, 0, 1};
    const std::array<float, 4> heights{};
    const std::array<float, 12> normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const Image map = neighborhoodLightMap(2, 2, heights, normals, 1.0f, overhead, {});
    if (map.pixels.size() < 4) return {1, 1, 1};
    return {map.pixels[0] / 255.0f, map.pixels[1] / 255.0f, map.pixels[2] / 255.0f};
}

} // namespace wrn::scene

/*
 * Resamples and blurs RGBA byte pictures on the CPU. portraitSilhouette works on alpha alone,
 * running boxBlur over the rows and then the columns. cubicScaled gets one CubicTaps per output
 * column and row and applies them in two runs of cubicPass, while scaled averages source pixels by
 * the area that coverage gives them. Input that fails the checks at the top of these functions
 * yields an empty picture, so callers must look at the size of the result.
 */
#include "content/ui_pictures.h"

#include <algorithm>
#include <cmath>

namespace wrn::content {
namespace {

constexpr float kShadowDarkest = 0.8235294f; // 210 / 255
constexpr std::int32_t kOne = 16384;         // 1.0 in the cubic filter's fixed point

// A box of 2r + 1 samples over `count` values `stride` apart, edges repeated; a running sum keeps the cost
// independent of r. The sum is kept in double so a long row collects no drift.
void boxBlur(std::vector<float>& values, std::vector<float>& scratch, std::size_t start, std::size_t count,
             std::size_t stride, std::int64_t r) {
    // Clamping repeats the edge values; count must be at least 1, or the range would be upside
    // down.
    auto at = [&](std::int64_t i) {
        return values[start + std::size_t(std::clamp<std::int64_t>(i, 0, std::int64_t(count) - 1)) * stride];
    };
    double window = double(2 * r + 1);
    double sum = 0;
    // The window around index 0. For 10, 20, 30 and r = 1 the sum is 10 + 10 + 20 = 40; the step
    // to index 1 adds 30, drops 10 and leaves 60, an average of 20.
    for (std::int64_t i = -r; i <= r; ++i)
        sum += at(i);
    for (std::size_t x = 0; x < count; ++x) {
        // Results wait in scratch, which must hold count values, because the running sum still has
        // to subtract unblurred values up to r places back.
        scratch[x] = float(sum / window);
        sum += double(at(std::int64_t(x) + r + 1)) - double(at(std::int64_t(x) - r));
    }
    for (std::size_t x = 0; x < count; ++x)
        values[start + x * stride] = scratch[x];
}

// Takes a distance, so x must not be negative. The weight is 1 at 0, 0.5625 at 0.5, 0 at 1,
// -0.0625 at 1.5 and 0 from 2 on.
double catmullRom(double x) {
    if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// Adding half of 16384 before the shift rounds to nearest: 8191 gives 0 and 8192 gives 1. The
// clamp is needed because negative weights can push a sum below 0 or above 255.
std::uint8_t fixedToByte(std::int32_t sum) { return static_cast<std::uint8_t>(std::clamp((sum + 8192) >> 14, 0, 255)); }

// One pass of the cubic filter along x (across) or y (down); the other side keeps its size.
tga::Pixels cubicPass(const tga::Pixels& source, const std::vector<CubicTaps>& taps, bool across) {
    std::uint32_t width = across ? std::uint32_t(taps.size()) : source.width;
    std::uint32_t height = across ? source.height : std::uint32_t(taps.size());
    std::int64_t last = std::int64_t(across ? source.width : source.height) - 1;
    tga::Pixels out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const CubicTaps& tap = taps[across ? x : y];
            std::int32_t sums[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                // Taps may start before the first pixel or run past the last one; clamping the
                // index repeats the edge pixel there.
                auto s = std::size_t(std::clamp<std::int64_t>(tap.first + std::int64_t(k), 0, last));
                std::size_t from = across ? (std::size_t(y) * source.width + s) * 4 : (s * source.width + x) * 4;
                for (int c = 0; c < 4; ++c)
                    sums[c] += tap.weights[k] * source.rgba[from + c];
            }
            std::size_t to = (std::size_t(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                out.rgba[to + c] = fixedToByte(sums[c]);
        }
    }
    return out;
}

// The source span [from, to) of each target index of an area scale, cut into whole-pixel pieces.
struct Piece {
    // A source index and how much of that pixel is covered, more than 0 and at most 1.
    std::uint32_t index;
    double length;
};

std::vector<std::vector<Piece>> coverage(std::uint32_t source, std::uint32_t target) {
    std::vector<std::vector<Piece>> pieces(target);
    for (std::uint32_t j = 0; j < target; ++j) {
        // Scaling 3 to 2 gives index 0 the span 0 to 1.5, pixel 0 whole and half of pixel 1; index
        // 1 gets the other half of pixel 1 and pixel 2. When enlarging, several targets share one
        // source pixel.
        double from = double(j) * source / target;
        double to = double(j + 1) * source / target;
        auto first = static_cast<std::uint32_t>(std::floor(from));
        for (std::uint32_t s = first; s < source && s < to; ++s) {
            double length = std::min(to, double(s) + 1) - std::max(from, double(s));
            if (length > 0) pieces[j].push_back({s, length});
        }
    }
    return pieces;
}

std::uint8_t roundedByte(double value) { return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0)); }

} // namespace

tga::Pixels portraitSilhouette(const tga::Pixels& picture) {
    if (!isWellFormed(picture) || picture.width > kMaxPortraitSide || picture.height > kMaxPortraitSide) return {};
    std::size_t width = picture.width;
    std::size_t height = picture.height;
    std::vector<float> alpha(width * height);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = picture.rgba[i * 4 + 3];
    // The radius follows the width for both directions: 256 gives 9, and widths below 29 are
    // lifted to 1, as 0 would not blur at all.
    std::int64_t r = std::max<std::int64_t>(1, std::int64_t(width) * 9 / 256);
    // Shared by rows and columns, so it needs the longer side.
    std::vector<float> scratch(std::max(width, height));
    // Repeating a box blur three times comes close to a Gaussian, which gives the soft edge.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t y = 0; y < height; ++y)
            boxBlur(alpha, scratch, y * width, width, 1, r);
        for (std::size_t x = 0; x < width; ++x)
            boxBlur(alpha, scratch, x, height, width, r);
    }
    // The colour bytes stay 0, which makes the shadow black; the loop below fills in alpha alone.
    tga::Pixels out{picture.width, picture.height, std::vector<std::uint8_t>(width * height * 4, 0)};
    for (std::size_t i = 0; i < alpha.size(); ++i)
        out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::clamp(std::round(alpha[i] * kShadowDarkest), 0.0f, 255.0f));
    return out;
}

std::vector<CubicTaps> cubicTaps(std::uint32_t source, std::uint32_t target) {
    std::vector<CubicTaps> all;
    if (target == 0) return all;
    double ratio = double(source) / target;
    // Shrinking widens the filter by the ratio so that no source pixel is skipped; enlarging keeps
    // the plain four taps.
    double scale = std::max(ratio, 1.0);
    auto count = static_cast<std::int64_t>(std::round(scale * 4));
    // An even count puts as many taps on either side of the position. Scaling 100 to 40 has ratio
    // 2.5, so 10 taps, starting 4 before the whole part.
    if (count % 2 != 0) ++count;
    std::int64_t lead = 1 - count / 2;
    all.reserve(target);
    std::vector<double> weights(static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < target; ++i) {
        // Pixel centres lie at half positions: scaling 4 to 2 puts output 0 at 0.5, midway between
        // sources 0 and 1.
        double centre = ratio * (i + 0.5) - 0.5;
        double whole = std::floor(centre);
        double fraction = std::round((centre - whole) * 16) / 16; // sub-sample positions in sixteenths
        // A fraction such as 0.98 rounds up to 1, so the taps must move on by one pixel to stay
        // centred.
        if (fraction >= 1) {
            whole += 1;
            fraction = 0;
        }
        double position = whole + fraction;
        CubicTaps taps;
        taps.first = static_cast<std::int32_t>(lead + static_cast<std::int64_t>(whole));
        double sum = 0;
        for (std::int64_t k = 0; k < count; ++k) {
            weights[std::size_t(k)] = catmullRom(std::abs((double(taps.first + k) - position) / scale));
            sum += weights[std::size_t(k)];
        }
        taps.weights.reserve(std::size_t(count));
        // Dividing by the sum makes the weights total about 16384, so a flat area keeps its
        // colour.
        for (double weight : weights)
            taps.weights.push_back(sum != 0 ? static_cast<std::int32_t>(std::round(weight / sum * kOne)) : 0);
        all.push_back(std::move(taps));
    }
    return all;
}

tga::Pixels cubicScaled(const tga::Pixels& picture, std::uint32_t width, std::uint32_t height) {
    auto fits = [](std::uint32_t side) { return side > 0 && side <= kMaxPortraitSide; };
    if (!fits(picture.width) || !fits(picture.height) || !fits(width) || !fits(height) ||
        picture.rgba.size() < std::size_t(picture.width) * picture.height * 4)
        return {};
    // The first pass leaves the height alone, so the taps for the second can still come from
    // picture.height. Between the passes values are rounded to bytes.
    tga::Pixels across = cubicPass(picture, cubicTaps(picture.width, width), true);
    return cubicPass(across, cubicTaps(picture.height, height), false);
}

tga::Pixels scaled(const tga::Pixels& picture, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > kMaxCanvasSide || height > kMaxCanvasSide || !isWellFormed(picture))
        return {};
    std::vector<std::vector<Piece>> columns = coverage(picture.width, width);
    std::vector<std::vector<Piece>> rows = coverage(picture.height, height);
    tga::Pixels out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t i = 0; i < height; ++i) {
        for (std::uint32_t j = 0; j < width; ++j) {
            double total = 0;
            double alphaSum = 0;
            double colour[3] = {0, 0, 0};
            for (const Piece& row : rows[i]) {
                for (const Piece& column : columns[j]) {
                    const std::uint8_t* p = &picture.rgba[(std::size_t(row.index) * picture.width + column.index) * 4];
                    double area = row.length * column.length;
                    // Weighing by alpha keeps the colour of transparent pixels out: opaque red and
                    // fully transparent blue in equal parts give pure red with alpha 128.
                    double weight = area * p[3];
                    total += area;
                    alphaSum += weight;
                    for (int c = 0; c < 3; ++c)
                        colour[c] += weight * p[c];
                }
            }
            std::uint8_t* to = &out.rgba[(std::size_t(i) * width + j) * 4];
            // Where everything covered is transparent there is no colour to divide out, and the
            // pixel becomes all zero.
            for (int c = 0; c < 3; ++c)
                to[c] = alphaSum > 0 ? roundedByte(colour[c] / alphaSum) : 0;
            to[3] = total > 0 ? roundedByte(alphaSum / total) : 0;
        }
    }
    return out;
}

} // namespace wrn::content

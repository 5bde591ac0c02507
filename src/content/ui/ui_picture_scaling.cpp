#include "content/ui/ui_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wrn::content {
namespace {

constexpr float kShadowDarkest = 0.8235294f; // 210 / 255
constexpr std::int32_t kOne = 16384;         // 1.0 in the cubic filter's fixed point

// The silhouette keeps each pixel's blurred alpha as a float in the four bytes of that pixel of its own result,
// so a large portrait costs no second picture-sized buffer.
float loadFloat(const std::uint8_t* bytes) {
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void storeFloat(std::uint8_t* bytes, float value) { std::memcpy(bytes, &value, sizeof value); }

// Boxes of 2r + 1 samples with the edge samples repeated, as running sums so the cost doesn't grow with r. Sums
// are kept in double so that a long row or column collects no drift. One pass blurs the rows and then the columns;
// rows are blurred into a ring as the column window reaches them, so the picture is read and written once a pass.
class BoxBlur {
public:
    BoxBlur(std::size_t width, std::size_t height, std::int64_t r)
        : width(width), height(height), r(r), window(double(2 * r + 1)), padded(width + 2 * std::size_t(r) + 1),
          ringRows(2 * std::size_t(r) + 2), ring(ringRows * width), sums(width) {}

    // Over a picture of one float per 4-byte pixel.
    void pass(std::uint8_t* image) {
        nextRow = 0;
        std::fill(sums.begin(), sums.end(), 0.0);
        for (std::int64_t k = -r; k <= r; ++k) {
            const float* samples = blurredRow(image, k);
            for (std::size_t x = 0; x < width; ++x)
                sums[x] += samples[x];
        }
        for (std::size_t y = 0; y < height; ++y) {
            // The entering row is blurred before row y is overwritten; it lies at or below y.
            const float* entering = blurredRow(image, std::int64_t(y) + r + 1);
            const float* leaving = blurredRow(image, std::int64_t(y) - r);
            std::uint8_t* out = image + y * width * 4;
            for (std::size_t x = 0; x < width; ++x) {
                storeFloat(out + x * 4, float(sums[x] / window));
                sums[x] += double(entering[x]) - double(leaving[x]);
            }
        }
    }

private:
    // Row y (clamped) blurred along x; rows are blurred in order and kept until the window has passed them.
    const float* blurredRow(const std::uint8_t* image, std::int64_t y) {
        auto row = std::size_t(std::clamp<std::int64_t>(y, 0, std::int64_t(height) - 1));
        for (; nextRow <= row; ++nextRow)
            blurRow(image + nextRow * width * 4, &ring[(nextRow % ringRows) * width]);
        return &ring[(row % ringRows) * width];
    }

    void blurRow(const std::uint8_t* row, float* out) {
        auto edge = std::size_t(r);
        for (std::size_t x = 0; x < width; ++x)
            padded[edge + x] = loadFloat(row + x * 4);
        std::fill_n(padded.begin(), edge, padded[edge]);
        std::fill(padded.begin() + std::int64_t(edge + width), padded.end(), padded[edge + width - 1]);
        double sum = 0;
        for (std::size_t i = 0; i <= 2 * edge; ++i)
            sum += padded[i];
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = float(sum / window);
            sum += double(padded[x + 2 * edge + 1]) - double(padded[x]);
        }
    }

    std::size_t width;
    std::size_t height;
    std::int64_t r;
    double window;
    std::vector<float> padded;
    std::size_t ringRows;
    std::vector<float> ring;
    std::vector<double> sums;
    std::size_t nextRow = 0;
};

// Rounded half away from zero and clamped; on a clamped, non-negative value truncation is the floor, and this
// stays inline where a call to roundf would not.
std::uint8_t shadowByte(float blurred) {
    float value = std::clamp(blurred * kShadowDarkest, 0.0f, 255.0f);
    auto whole = static_cast<std::uint32_t>(value);
    return static_cast<std::uint8_t>(whole + (value - float(whole) >= 0.5f ? 1 : 0));
}

double catmullRom(double x) {
    if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

std::uint8_t fixedToByte(std::int32_t sum) { return static_cast<std::uint8_t>(std::clamp((sum + 8192) >> 14, 0, 255)); }

// The taps of one output index with their source indices clamped once, ahead of the filtering.
struct ClampedTap {
    std::size_t source;
    std::int32_t weight;
};

std::vector<std::vector<ClampedTap>> clampedTaps(const std::vector<CubicTaps>& taps, std::uint32_t size) {
    std::vector<std::vector<ClampedTap>> all(taps.size());
    for (std::size_t i = 0; i < taps.size(); ++i)
        for (std::size_t k = 0; k < taps[i].weights.size(); ++k)
            all[i].push_back({std::size_t(std::clamp<std::int64_t>(taps[i].first + std::int64_t(k), 0, size - 1)),
                              taps[i].weights[k]});
    return all;
}

tga::Pixels cubicAcross(const tga::Pixels& source, std::uint32_t width) {
    std::vector<std::vector<ClampedTap>> taps = clampedTaps(cubicTaps(source.width, width), source.width);
    tga::Pixels out{width, source.height, std::vector<std::uint8_t>(std::size_t(width) * source.height * 4)};
    for (std::size_t y = 0; y < source.height; ++y) {
        const std::uint8_t* row = &source.rgba[y * source.width * 4];
        std::uint8_t* to = &out.rgba[y * width * 4];
        for (std::size_t x = 0; x < width; ++x) {
            std::int32_t sums[4] = {0, 0, 0, 0};
            for (const ClampedTap& tap : taps[x])
                for (int c = 0; c < 4; ++c)
                    sums[c] += tap.weight * row[tap.source * 4 + c];
            for (int c = 0; c < 4; ++c)
                to[x * 4 + c] = fixedToByte(sums[c]);
        }
    }
    return out;
}

// Whole rows at a time, so every tap reads its source row in order.
tga::Pixels cubicDown(const tga::Pixels& source, std::uint32_t height) {
    std::vector<std::vector<ClampedTap>> taps = clampedTaps(cubicTaps(source.height, height), source.height);
    std::size_t rowBytes = std::size_t(source.width) * 4;
    tga::Pixels out{source.width, height, std::vector<std::uint8_t>(rowBytes * height)};
    std::vector<std::int32_t> sums(rowBytes);
    for (std::size_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (const ClampedTap& tap : taps[y]) {
            const std::uint8_t* row = &source.rgba[tap.source * rowBytes];
            for (std::size_t i = 0; i < rowBytes; ++i)
                sums[i] += tap.weight * row[i];
        }
        std::uint8_t* to = &out.rgba[y * rowBytes];
        for (std::size_t i = 0; i < rowBytes; ++i)
            to[i] = fixedToByte(sums[i]);
    }
    return out;
}

// The source span [from, to) of each target index of an area scale, cut into whole-pixel pieces.
struct Piece {
    std::uint32_t index;
    double length;
};

std::vector<std::vector<Piece>> coverage(std::uint32_t source, std::uint32_t target) {
    std::vector<std::vector<Piece>> pieces(target);
    for (std::uint32_t j = 0; j < target; ++j) {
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
    tga::Pixels out{picture.width, picture.height, std::vector<std::uint8_t>(width * height * 4)};
    std::uint8_t* image = out.rgba.data();
    for (std::size_t i = 0; i < width * height; ++i)
        storeFloat(image + i * 4, float(picture.rgba[i * 4 + 3]));
    std::int64_t r = std::max<std::int64_t>(1, std::int64_t(width) * 9 / 256);
    BoxBlur blur(width, height, r);
    for (int pass = 0; pass < 3; ++pass)
        blur.pass(image);
    for (std::size_t i = 0; i < width * height; ++i) {
        std::uint8_t alpha = shadowByte(loadFloat(image + i * 4));
        image[i * 4] = image[i * 4 + 1] = image[i * 4 + 2] = 0;
        image[i * 4 + 3] = alpha;
    }
    return out;
}

std::vector<CubicTaps> cubicTaps(std::uint32_t source, std::uint32_t target) {
    std::vector<CubicTaps> all;
    if (target == 0) return all;
    double ratio = double(source) / target;
    double scale = std::max(ratio, 1.0);
    auto count = static_cast<std::int64_t>(std::round(scale * 4));
    if (count % 2 != 0) ++count;
    std::int64_t lead = 1 - count / 2;
    all.reserve(target);
    std::vector<double> weights(static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < target; ++i) {
        double centre = ratio * (i + 0.5) - 0.5;
        double whole = std::floor(centre);
        double fraction = std::round((centre - whole) * 16) / 16; // sub-sample positions in sixteenths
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
    return cubicDown(cubicAcross(picture, width), height);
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
                    double weight = area * p[3];
                    total += area;
                    alphaSum += weight;
                    for (int c = 0; c < 3; ++c)
                        colour[c] += weight * p[c];
                }
            }
            std::uint8_t* to = &out.rgba[(std::size_t(i) * width + j) * 4];
            for (int c = 0; c < 3; ++c)
                to[c] = alphaSum > 0 ? roundedByte(colour[c] / alphaSum) : 0;
            to[3] = total > 0 ? roundedByte(alphaSum / total) : 0;
        }
    }
    return out;
}

} // namespace wrn::content

/*
 * Converts whole texture levels and single 4x4 blocks between stored bytes and float RGBA. Reading
 * checks format, sides and byte count, then either scales plain pixels or unpacks blocks and drops
 * whatever lies past the edges. Writing gathers blocks, fits two end points to each, rounds those
 * ends to their stored form and only then picks a code per pixel. Colour and alpha are fitted
 * apart from each other. Nothing is kept between calls, but writing changes the floating-point
 * rounding mode while a step runs. Rejected input gives an empty vector, or an all-zero block from
 * the block reader.
 */
#include "formats/picture/texture_float.h"

#include "formats/picture/texture.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>

// Built with -frounding-math: the writing side runs with rounding toward zero, as the game's encoder did, and
// the compiler must not fold those steps in the default mode.
namespace wrn::texfloat {
namespace {

using scenegraph::kFormatAlpha;
using scenegraph::kFormatBgr;
using scenegraph::kFormatBgra;
using scenegraph::kFormatBgrOld;
using scenegraph::kFormatDxt1;
using scenegraph::kFormatDxt3;
using scenegraph::kFormatDxt5;

struct Vec3 {
    float r = 0, g = 0, b = 0;
    Vec3 operator+(Vec3 o) const { return {r + o.r, g + o.g, b + o.b}; }
    Vec3 operator-(Vec3 o) const { return {r - o.r, g - o.g, b - o.b}; }
    Vec3 operator*(float s) const { return {r * s, g * s, b * s}; }
    Vec3 operator/(float s) const { return {r / s, g / s, b / s}; }
    Vec3 operator*(Vec3 o) const { return {r * o.r, g * o.g, b * o.b}; }
    float dot(Vec3 o) const { return r * o.r + g * o.g + b * o.b; }
};

// Fitting happens in colours scaled by these weights, so an error in green counts most and one in
// blue least. kUnweights holds the reciprocals and must change with kWeights, since the fitted
// ends are scaled back before packing.
constexpr Vec3 kWeights{0.29703665f, 1.0f, 0.10078278f};
constexpr Vec3 kUnweights{3.366588f, 1.0f, 9.92233f};

// Share of each end at a position counted from the low end; the two shares add up to one. Position
// 1 of 4 is 2/3 low plus 1/3 high.
constexpr float kFromLow4[] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
constexpr float kFromHigh4[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
constexpr float kFromLow3[] = {1.0f, 0.5f, 0.0f};
constexpr float kFromHigh3[] = {0.0f, 0.5f, 1.0f};
constexpr float kFromLow8[] = {1.0f, 6 / 7.0f, 5 / 7.0f, 4 / 7.0f, 3 / 7.0f, 2 / 7.0f, 1 / 7.0f, 0.0f};
constexpr float kFromHigh8[] = {0.0f, 1 / 7.0f, 2 / 7.0f, 3 / 7.0f, 4 / 7.0f, 5 / 7.0f, 6 / 7.0f, 1.0f};
constexpr float kFromLow6[] = {1.0f, 4 / 5.0f, 3 / 5.0f, 2 / 5.0f, 1 / 5.0f, 0.0f};
constexpr float kFromHigh6[] = {0.0f, 1 / 5.0f, 2 / 5.0f, 3 / 5.0f, 4 / 5.0f, 1.0f};

// Maps a position along the line to its stored code. The ends own codes 0 and 1 and the steps
// between start at 2, so the last of four positions is code 1, not 3.
constexpr std::uint32_t kCode4[] = {0, 2, 3, 1};
constexpr std::uint32_t kCode3[] = {0, 2, 1};
constexpr std::uint32_t kCode8[] = {0, 2, 3, 4, 5, 6, 7, 1};
constexpr std::uint32_t kCode6[] = {0, 2, 3, 4, 5, 1};

// Replacement for an offset that falls outside the picture: 2 goes to 0 and 3 goes to 1, which
// repeats a two-pixel pattern; 1 goes to 0.
constexpr std::uint32_t kFill[] = {0, 0, 0, 1};

// Compared with a squared length, so it stands for a distance of 1/64 in weighted colour.
constexpr float kMinExtent = 1.0f / 4096;  // 2^-12
// Also compared with squares: each channel's summed error must be below 1/256. kAlphaConverged
// works the same way, with a limit of 1/8, while kMinAlphaSpan is a plain difference.
constexpr float kConverged = 1.0f / 65536; // 2^-16
constexpr float kMinAlphaSpan = 1.0f / 256;
constexpr float kAlphaConverged = 1.0f / 64;
constexpr int kMaxIterations = 8;

// DXT1 may use the palette with a transparent entry. DXT3 and DXT5 store alpha separately, and
// their colour part is read with four colours whatever the order of the ends.
enum class ColourModes { ThreeAllowed, FourOnly };

// Restores the caller's rounding mode however the step ends.
class RoundTowardZero {
public:
    RoundTowardZero() : saved_(std::fegetround()) { std::fesetround(FE_TOWARDZERO); }
    ~RoundTowardZero() { std::fesetround(saved_); }
    RoundTowardZero(const RoundTowardZero&) = delete;
    RoundTowardZero& operator=(const RoundTowardZero&) = delete;

private:
    int saved_;
};

// In 64 bits and saturating: sides come from the record, and no pair of them may wrap the size below the bytes
// given.
std::uint64_t sizeOfLevel(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
    // Tests by division before multiplying, so the product itself can't wrap. A saturated size is
    // larger than real input, so the caller's length check fails as it should.
    auto times = [](std::uint64_t count, std::uint64_t each) {
        constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
        return count > kLargest / each ? kLargest : count * each;
    };
    std::uint64_t pixels = std::uint64_t(width) * height;
    // Sides round up to whole blocks: 5 by 4 pixels take 2 by 1 blocks. The quotients are at most
    // 2^30 each, so this product fits.
    std::uint64_t blocks = (std::uint64_t(width) + 3) / 4 * ((std::uint64_t(height) + 3) / 4);
    switch (format) {
    case kFormatBgra:
        return times(pixels, 4);
    case kFormatBgr:
    case kFormatBgrOld:
        return times(pixels, 3);
    case kFormatAlpha:
        return pixels;
    case kFormatDxt1:
        return times(blocks, 8);
    // Stands for DXT3 and DXT5 only because callers ask readsFormat first; any other code would
    // get this size too.
    default:
        return times(blocks, 16);
    }
}

std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(u16At(bytes, at)) | std::uint32_t(u16At(bytes, at + 2)) << 16;
}

// Fills all four channels of the block. The alpha set here is final for DXT1 only; readBlock
// overwrites it for the other two formats.
void readColours(std::span<const std::uint8_t> part, bool threeColourAllowed, Block& block) {
    auto expand = [](std::uint16_t c) {
        return std::array<float, 4>{float(c >> 11 & 31) / 31, float(c >> 5 & 63) / 63, float(c & 31) / 31, 1.0f};
    };
    std::uint16_t c0 = u16At(part, 0);
    std::uint16_t c1 = u16At(part, 2);
    std::array<std::array<float, 4>, 4> palette{expand(c0), expand(c1)};
    for (int ch = 0; ch < 3; ++ch) {
        float a = palette[0][ch];
        float b = palette[1][ch];
        // With three colours, entry 2 is the midpoint and entry 3 keeps its initial zeros, which
        // makes it transparent black. Equal ends count as three-colour.
        if (threeColourAllowed && c0 <= c1) {
            palette[2][ch] = (a + b) / 2;
        } else {
            palette[2][ch] = a + (b - a) / 3;
            palette[3][ch] = a + 2 * (b - a) / 3;
        }
    }
    palette[2][3] = 1.0f;
    palette[3][3] = threeColourAllowed && c0 <= c1 ? 0.0f : 1.0f;
    // Two bits per pixel, with pixel 0 in the lowest bits.
    std::uint32_t indices = u32At(part, 4);
    for (int i = 0; i < 16; ++i)
        std::copy_n(palette[indices >> (2 * i) & 3].begin(), 4, block.begin() + 4 * i);
}

float quantiseByte(float x) { return std::clamp(std::floor(x * 255.0f + 0.5f), 0.0f, 255.0f); }

// Rounds to the nearest level: 0.5 in red gives floor(15.5 + 0.5) = 16. The clamp matters because
// fitting can push an end outside 0..1, and the excess would spill into the neighbouring field.
std::uint16_t pack565(Vec3 colour) {
    auto level = [](float x, float top) { return std::uint16_t(std::floor(std::clamp(x, 0.0f, 1.0f) * top + 0.5f)); };
    return std::uint16_t(level(colour.r, 31) << 11 | level(colour.g, 63) << 5 | level(colour.b, 31));
}

Vec3 expand565(std::uint16_t c) { return {float(c >> 11 & 31) / 31, float(c >> 5 & 63) / 63, float(c & 31) / 31}; }

Vec3 colourOf(const Block& block, int i) { return {block[4 * i], block[4 * i + 1], block[4 * i + 2]}; }

struct Ends {
    Vec3 low, high;
};

// Picks the diagonal of the colours' bounding box along which they spread most. The result's low
// and high are just the two ends of that diagonal; after a swap, low may hold the larger green or
// blue.
Ends boxFit(const std::array<Vec3, 16>& colours) {
    // Starts at the top of the weighted range, since a full channel becomes its weight and not 1.
    Vec3 lo = kWeights;
    Vec3 hi{};
    for (const Vec3& c : colours) {
        lo = {std::min(lo.r, c.r), std::min(lo.g, c.g), std::min(lo.b, c.b)};
        hi = {std::max(hi.r, c.r), std::max(hi.g, c.g), std::max(hi.b, c.b)};
    }
    Vec3 d = hi - lo;
    float extent = d.dot(d);
    // Identical colours have no direction, and the division by extent below would fail on them.
    if (extent < FLT_MIN) return {lo, hi};
    Vec3 centre = (lo + hi) * 0.5f;
    float sums[4] = {};
    for (const Vec3& c : colours) {
        Vec3 p = (c - centre) * d / extent;
        // One projection for each choice of signs for green and blue. If red rises while blue
        // falls, the second sum wins and the blue ends are swapped.
        float combos[4] = {p.r + p.g + p.b, p.r + p.g - p.b, p.r - p.g + p.b, p.r - p.g - p.b};
        for (int k = 0; k < 4; ++k)
            sums[k] += combos[k] * combos[k];
    }
    int best = 0;
    for (int k = 1; k < 4; ++k) {
        if (sums[k] > sums[best]) best = k;
    }
    if (best == 1 || best == 3) std::swap(lo.b, hi.b);
    if (best == 2 || best == 3) std::swap(lo.g, hi.g);
    return {lo, hi};
}

// Least-squares refinement of the two end points against the palette positions the pixels fall on.
void fitColours(const std::array<Vec3, 16>& colours, int n, Ends& ends) {
    const float* fromLow = n == 4 ? kFromLow4 : kFromLow3;
    const float* fromHigh = n == 4 ? kFromHigh4 : kFromHigh3;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        Vec3 line = ends.high - ends.low;
        float length = line.dot(line);
        // Checked on every pass because the ends can move together; a line this short would make
        // the division below useless.
        if (length < kMinExtent) return;
        Vec3 lowError{}, highError{};
        float lowWeight = 0, highWeight = 0;
        for (const Vec3& p : colours) {
            // Projects the pixel on the line, scaled so that the high end lies at n - 1. With four
            // colours, 1.4 rounds to position 1, and pixels beyond an end are clamped to it.
            float t = (p - ends.low).dot(line) * float(n - 1) / length;
            int position = std::clamp(int(std::floor(t + 0.5f)), 0, n - 1);
            Vec3 value = ends.low * fromLow[position] + ends.high * fromHigh[position];
            Vec3 e = value - p;
            // The factor 1/8 cancels out in the correction steps, but it scales the errors that
            // the convergence test sees, so removing it would change when the loop stops.
            float wL = fromLow[position] / 8;
            float wH = fromHigh[position] / 8;
            lowError = lowError + e * wL;
            lowWeight += wL * fromLow[position];
            highError = highError + e * wH;
            highWeight += wH * fromHigh[position];
        }
        // The error is palette value minus pixel, hence the subtraction. A weight of zero means no
        // pixel draws on this end, which then stays where it is.
        if (lowWeight > 0) ends.low = ends.low - lowError / lowWeight;
        if (highWeight > 0) ends.high = ends.high - highError / highWeight;
        auto small = [](Vec3 v) { return v.r * v.r < kConverged && v.g * v.g < kConverged && v.b * v.b < kConverged; };
        if (small(lowError) && small(highError)) return;
    }
}

void putColourPart(std::vector<std::uint8_t>& out, std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
    for (std::uint32_t value : {std::uint32_t(c0), std::uint32_t(c1)}) {
        out.push_back(std::uint8_t(value));
        out.push_back(std::uint8_t(value >> 8));
    }
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(indices >> shift));
}

void writeColours(const Block& block, ColourModes modes, std::vector<std::uint8_t>& out) {
    int transparent = 0;
    for (int i = 0; i < 16; ++i)
        transparent += block[4 * i + 3] < 0.5f;
    // First end not above the second selects the three-colour palette, and all bits set give every
    // pixel code 3, the transparent entry.
    if (modes == ColourModes::ThreeAllowed && transparent == 16) return putColourPart(out, 0x0000, 0xFFFF, ~0u);
    int n = modes == ColourModes::ThreeAllowed && transparent > 0 ? 3 : 4;

    std::array<Vec3, 16> colours;
    for (int i = 0; i < 16; ++i) {
        Vec3 c = colourOf(block, i);
        // The fit sees colours rounded to 5, 6 and 5 bits, while the codes further down are chosen
        // from the unrounded ones.
        Vec3 stored{std::floor(c.r * 31 + 0.5f) / 31, std::floor(c.g * 63 + 0.5f) / 63,
                    std::floor(c.b * 31 + 0.5f) / 31};
        colours[i] = stored * kWeights;
    }
    Ends ends = boxFit(colours);
    Vec3 extent = ends.high - ends.low;
    if (extent.dot(extent) >= kMinExtent) fitColours(colours, n, ends);

    std::uint16_t c0 = pack565(ends.low * kUnweights);
    std::uint16_t c1 = pack565(ends.high * kUnweights);
    // One colour needs no codes, and 0 means the first end in either palette. With three colours
    // the code goes on instead, because transparent pixels still need code 3.
    if (n == 4 && c0 == c1) return putColourPart(out, c0, c1, 0);
    // The order of the ends tells a decoder which palette the block uses.
    if (n == 4 ? c0 < c1 : c0 > c1) std::swap(c0, c1);

    // Uses the ends as a decoder will expand them after packing, so codes match the real palette
    // and not the fitted one.
    Vec3 base = expand565(c0) * kWeights;
    Vec3 direction = expand565(c1) * kWeights - base;
    // Equal ends have a zero direction. A scale of 0 avoids the division and sends each opaque
    // pixel to code 0.
    float scale = c0 == c1 ? 0.0f : float(n - 1) / direction.dot(direction);
    const std::uint32_t* codes = n == 4 ? kCode4 : kCode3;
    std::uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        std::uint32_t index;
        if (n == 3 && block[4 * i + 3] < 0.5f) {
            index = 3;
        } else {
            // For four colours, t = 1.6 rounds to position 2, which is stored as code 3.
            float t = (colourOf(block, i) * kWeights - base).dot(direction) * scale;
            if (t <= 0)
                index = 0;
            else if (t >= float(n - 1))
                index = 1;
            else
                index = codes[int(std::floor(t + 0.5f))];
        }
        indices |= index << (2 * i);
    }
    putColourPart(out, c0, c1, indices);
}

struct AlphaEnds {
    float low, high;
};

enum class AlphaMode { Six, Eight };

// Moves both ends towards the alphas that use them, until the summed errors are small or the span
// is too narrow. Ends given in reverse order make the span negative, so they return untouched.
void fitAlpha(const std::array<float, 16>& alphas, AlphaMode mode, AlphaEnds& ends) {
    int m = mode == AlphaMode::Six ? 5 : 7;
    const float* fromLow = mode == AlphaMode::Six ? kFromLow6 : kFromLow8;
    const float* fromHigh = mode == AlphaMode::Six ? kFromHigh6 : kFromHigh8;
    for (int iteration = 0; iteration < kMaxIterations && ends.high - ends.low >= kMinAlphaSpan; ++iteration) {
        float lowError = 0, lowWeight = 0, highError = 0, highWeight = 0;
        for (float v : alphas) {
            float t = (v - ends.low) * float(m) / (ends.high - ends.low);
            int position;
            if (t <= 0) {
                // In six-value mode, exact 0 has its own code. An alpha nearer to 0 than to the
                // low end will use that code and must not drag the end down: with low at 0.4,
                // values up to 0.2 are left out. The same holds near 1 at the other end.
                if (mode == AlphaMode::Six && v <= ends.low / 2) continue;
                position = 0;
            } else if (t >= float(m)) {
                if (mode == AlphaMode::Six && v >= (ends.high + 1) / 2) continue;
                position = m;
            } else {
                position = int(std::floor(t + 0.5f));
            }
            float e = v - (ends.low * fromLow[position] + ends.high * fromHigh[position]);
            lowError += e * fromLow[position];
            lowWeight += fromLow[position] * fromLow[position];
            highError += e * fromHigh[position];
            highWeight += fromHigh[position] * fromHigh[position];
        }
        // Here the error is alpha minus palette value, so it is added, unlike in fitColours.
        if (lowWeight > 0) ends.low += lowError / lowWeight;
        if (highWeight > 0) ends.high += highError / highWeight;
        // Separate corrections can make the ends cross; the loop condition and writeAlpha's byte
        // order rely on low not exceeding high.
        if (ends.low > ends.high) std::swap(ends.low, ends.high);
        if (lowError * lowError < kAlphaConverged && highError * highError < kAlphaConverged) return;
    }
}

void putAlphaPart(std::vector<std::uint8_t>& out, std::uint8_t a0, std::uint8_t a1, std::uint64_t codes) {
    out.push_back(a0);
    out.push_back(a1);
    for (int i = 0; i < 6; ++i)
        out.push_back(std::uint8_t(codes >> (8 * i)));
}

void writeAlpha(const Block& block, std::vector<std::uint8_t>& out) {
    std::array<float, 16> alphas;
    // Rounding to stored byte levels makes the exact comparisons with 0 and 1 below meaningful.
    for (int i = 0; i < 16; ++i)
        alphas[i] = std::floor(block[4 * i + 3] * 255 + 0.5f) / 255;
    auto [lowest, highest] = std::minmax_element(alphas.begin(), alphas.end());
    float minimum = *lowest;
    float maximum = *highest;
    if (minimum == 1.0f) return putAlphaPart(out, 255, 255, 0);

    // Blocks that touch 0 or 1 give up two interpolated steps to get both values exactly; the rest
    // use the finer scale.
    AlphaMode mode = minimum == 0.0f || maximum == 1.0f ? AlphaMode::Six : AlphaMode::Eight;
    AlphaEnds ends{minimum, maximum};
    // If only 0 and 1 occur, the ends stay reversed and the fit is skipped. The bytes become 255
    // and 0, with code 0 for alpha 1 and code 1 for alpha 0. A reader then takes the eight-value
    // mode, but codes 0 and 1 mean the same there.
    if (mode == AlphaMode::Six) {
        // Codes 6 and 7 give exact 0 and 1, so the ends only need to cover what lies between.
        ends = {1.0f, 0.0f};
        for (float v : alphas) {
            if (v > 0.0f && v < 1.0f) ends = {std::min(ends.low, v), std::max(ends.high, v)};
        }
        // A single value in between would leave no span to divide by.
        if (ends.low == ends.high) ends.high = 1.0f;
    }
    fitAlpha(alphas, mode, ends);
    float aLow = std::floor(std::clamp(ends.low, 0.0f, 1.0f) * 255 + 0.5f);
    float aHigh = std::floor(std::clamp(ends.high, 0.0f, 1.0f) * 255 + 0.5f);

    std::uint64_t codes = 0;
    if (mode == AlphaMode::Six) {
        float a0 = aLow / 255;
        float a1 = aHigh / 255;
        float scale = a0 == a1 ? 0.0f : 5.0f / (a1 - a0);
        for (int i = 0; i < 16; ++i) {
            float v = block[4 * i + 3];
            float t = (v - a0) * scale;
            std::uint64_t code;
            if (t <= 0)
                code = v <= a0 / 2 ? 6 : 0;
            else if (t >= 5)
                code = v >= (a1 + 1) / 2 ? 7 : 1;
            else
                code = kCode6[int(std::floor(t + 0.5f))];
            codes |= code << (3 * i);
        }
        return putAlphaPart(out, std::uint8_t(aLow), std::uint8_t(aHigh), codes);
    }
    // Equal ends would make the scale below divide by zero. Code 0 yields the first byte in both
    // modes.
    if (aLow == aHigh) return putAlphaPart(out, std::uint8_t(aLow), std::uint8_t(aHigh), 0);
    // The higher end goes first, which tells a reader to use eight values. The scale is therefore
    // negative and t still runs from 0 to 7. With ends 200 and 60, byte level 100 gives t = 5 and
    // code 6, read back as (2 * 200 + 5 * 60) / 7 = 100.
    float a0 = aHigh / 255;
    float a1 = aLow / 255;
    float scale = 7.0f / (a1 - a0);
    for (int i = 0; i < 16; ++i) {
        float t = (block[4 * i + 3] - a0) * scale;
        std::uint64_t code;
        if (t <= 0)
            code = 0;
        else if (t >= 7)
            code = 1;
        else
            code = kCode8[int(std::floor(t + 0.5f))];
        codes |= code << (3 * i);
    }
    putAlphaPart(out, std::uint8_t(aHigh), std::uint8_t(aLow), codes);
}

// The block of pixels at (bx, by); missing edge rows and columns are folded back inside through kFill.
Block gatherBlock(std::span<const float> floats, std::uint32_t width, std::uint32_t height, std::uint32_t bx,
                  std::uint32_t by) {
    auto inside = [](std::uint32_t start, std::uint32_t p, std::uint32_t limit) {
        // Ends because p reaches 0 and a block's start is always inside the picture. With width 6,
        // the second block reads columns 4, 5, 4, 5.
        while (start + p >= limit)
            p = kFill[p];
        return start + p;
    };
    Block block;
    for (std::uint32_t i = 0; i < 16; ++i) {
        std::uint32_t x = inside(4 * bx, i % 4, width);
        std::uint32_t y = inside(4 * by, i / 4, height);
        std::copy_n(floats.begin() + (std::size_t(y) * width + x) * 4, 4, block.begin() + 4 * i);
    }
    return block;
}

} // namespace

// Gate for readImage and writeImage: formats refused here never reach sizeOfLevel, whose default
// case would give them a block size.
bool readsFormat(std::uint32_t format) {
    switch (format) {
    case kFormatBgra:
    case kFormatBgr:
    case kFormatAlpha:
    case kFormatDxt1:
    case kFormatDxt3:
    case kFormatDxt5:
    case kFormatBgrOld:
        return true;
    default:
        return false;
    }
}

Block readBlock(std::uint32_t format, std::span<const std::uint8_t> bytes) {
    Block block{};
    bool dxt1 = format == kFormatDxt1;
    // A short span or a format without blocks yields zeros, so callers can't tell it from a
    // transparent black block.
    if (!(dxt1 || format == kFormatDxt3 || format == kFormatDxt5) || bytes.size() < (dxt1 ? 8u : 16u)) return block;
    readColours(bytes.subspan(dxt1 ? 0 : 8, 8), dxt1, block);
    if (format == kFormatDxt3) {
        // Four bits per pixel, the even pixel in the low half of each byte.
        for (int i = 0; i < 16; ++i)
            block[4 * i + 3] = float(bytes[i / 2] >> (4 * (i % 2)) & 0xF) / 15;
    } else if (format == kFormatDxt5) {
        float a0 = float(bytes[0]) / 255;
        float a1 = float(bytes[1]) / 255;
        std::array<float, 8> values{a0, a1};
        // The order of the end bytes selects the mode; equal bytes fall in the six-value one. In
        // the first mode, code 2 is (6 * a0 + a1) / 7.
        if (bytes[0] > bytes[1]) {
            for (int i = 2; i <= 7; ++i)
                values[i] = (float(8 - i) * a0 + float(i - 1) * a1) / 7;
        } else {
            for (int i = 2; i <= 5; ++i)
                values[i] = (float(6 - i) * a0 + float(i - 1) * a1) / 5;
            values[6] = 0.0f;
            values[7] = 1.0f;
        }
        std::uint64_t codes = 0;
        for (int i = 0; i < 6; ++i)
            codes |= std::uint64_t(bytes[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            block[4 * i + 3] = values[codes >> (3 * i) & 7];
    }
    return block;
}

std::vector<std::uint8_t> writeBlock(std::uint32_t format, const Block& block) {
    // Covers both the fit and the packing, so a block written alone matches the same block written
    // through writeImage.
    RoundTowardZero rounding;
    std::vector<std::uint8_t> out;
    if (format == kFormatDxt1) {
        writeColours(block, ColourModes::ThreeAllowed, out);
    } else if (format == kFormatDxt3) {
        for (int j = 0; j < 8; ++j) {
            auto nibble = [&](int i) {
                return std::uint8_t(std::floor(std::clamp(block[4 * i + 3], 0.0f, 1.0f) * 15 + 0.5f));
            };
            out.push_back(std::uint8_t(nibble(2 * j) | nibble(2 * j + 1) << 4));
        }
        writeColours(block, ColourModes::FourOnly, out);
    } else if (format == kFormatDxt5) {
        // Alpha takes the first 8 bytes and colour the last 8, the layout readBlock expects.
        writeAlpha(block, out);
        writeColours(block, ColourModes::FourOnly, out);
    }
    return out;
}

std::vector<float> readImage(std::span<const std::uint8_t> bytes, std::uint32_t width, std::uint32_t height,
                             std::uint32_t format) {
    // The size test comes before the output is allocated and keeps later accesses inside the given
    // bytes. It relies on the format having been accepted first.
    if (!readsFormat(format) || width == 0 || height == 0 || bytes.size() < sizeOfLevel(width, height, format)) {
        return {};
    }
    std::size_t pixels = std::size_t(width) * height;
    std::vector<float> out(pixels * 4);
    auto scaled = [](std::uint8_t b) { return float(b) / 255; };
    switch (format) {
    case kFormatBgra:
    case kFormatBgr:
    case kFormatBgrOld: {
        std::size_t stride = format == kFormatBgra ? 4 : 3;
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* p = &bytes[i * stride];
            float alpha = stride == 4 ? scaled(p[3]) : 1.0f;
            float rgba[4] = {scaled(p[2]), scaled(p[1]), scaled(p[0]), alpha};
            std::copy_n(rgba, 4, out.begin() + 4 * i);
        }
        return out;
    }
    case kFormatAlpha:
        // Only alpha is stored; red, green and blue stay at 0 from the vector's initialisation.
        for (std::size_t i = 0; i < pixels; ++i)
            out[4 * i + 3] = scaled(bytes[i]);
        return out;
    default:
        break;
    }
    std::uint32_t across = (width + 3) / 4;
    std::uint32_t down = (height + 3) / 4;
    std::size_t blockSize = format == kFormatDxt1 ? 8 : 16;
    for (std::uint32_t by = 0; by < down; ++by) {
        for (std::uint32_t bx = 0; bx < across; ++bx) {
            Block block = readBlock(format, bytes.subspan((std::size_t(by) * across + bx) * blockSize, blockSize));
            for (std::uint32_t i = 0; i < 16; ++i) {
                std::uint32_t x = 4 * bx + i % 4;
                std::uint32_t y = 4 * by + i / 4;
                // Blocks on the right and bottom edges hold pixels the picture doesn't have, and
                // those must not be copied.
                if (x < width && y < height) {
                    std::copy_n(block.begin() + 4 * i, 4, out.begin() + (std::size_t(y) * width + x) * 4);
                }
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> writeImage(std::span<const float> floats, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t format) {
    // Dividing instead of multiplying the sides avoids overflow; the zero check on width has to
    // come first.
    if (!readsFormat(format) || width == 0 || height == 0 || floats.size() / 4 / width < height) return {};
    std::size_t pixels = std::size_t(width) * height;
    std::vector<std::uint8_t> out;
    out.reserve(sizeOfLevel(width, height, format));
    if (format == kFormatBgra || format == kFormatBgr || format == kFormatBgrOld || format == kFormatAlpha) {
        // Plain formats need the mode set here, as they don't pass through writeBlock.
        RoundTowardZero rounding;
        for (std::size_t i = 0; i < pixels; ++i) {
            const float* p = &floats[4 * i];
            if (format != kFormatAlpha) {
                for (int ch : {2, 1, 0})
                    out.push_back(std::uint8_t(quantiseByte(p[ch])));
            }
            if (format == kFormatBgra || format == kFormatAlpha) out.push_back(std::uint8_t(quantiseByte(p[3])));
        }
        return out;
    }
    for (std::uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (std::uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
            auto part = writeBlock(format, gatherBlock(floats, width, height, bx, by));
            out.insert(out.end(), part.begin(), part.end());
        }
    }
    return out;
}

} // namespace wrn::texfloat

/*
 * Finds an image's mean colour and mean alpha, and reads the colour of single texels. Both work on
 * a LookLevel, which lookLevel picks among the image's sizes so that a large texture needs little
 * decoding. The level only points at the image's bytes, so the image has to outlive it unchanged.
 * Block formats are decoded through colourBlock for both uses, and any other format is read as
 * four bytes a texel.
 */
#include "scene/bounce/texture_look.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wrn::scene::litground {

namespace {

constexpr int kDxt1 = 4;
constexpr int kDxt3 = 5;
constexpr int kDxt5 = 8;
constexpr std::uint32_t kLookWidth = 64;

struct Sums {
    std::array<double, 3> colour{};
    double alpha = 0;
    std::size_t texels = 0;

    // Colour is weighted by alpha so that invisible texels do not tint the mean: an opaque red
    // texel and a fully transparent green one give pure red with a coverage of 0.5.
    void add(const std::array<float, 3>& rgb, float a) {
        for (std::size_t k = 0; k < 3; ++k)
            colour[k] += double(a) * rgb[k];
        alpha += a;
        ++texels;
    }
};

std::uint32_t sideAt(std::uint32_t side, std::size_t level) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the guard. A side never drops
    // below 1: 5 at level 3 shifts to 0 and becomes 1.
    return std::max<std::uint32_t>(1, level >= 32 ? 0 : side >> level);
}

std::array<float, 3> from565(unsigned value) {
    return {float((value >> 11) & 31) / 31.0f, float((value >> 5) & 63) / 63.0f, float(value & 31) / 31.0f};
}

unsigned word(const std::uint8_t* bytes) { return unsigned(bytes[0]) | unsigned(bytes[1]) << 8; }

std::uint32_t dword(const std::uint8_t* bytes) {
    return std::uint32_t(word(bytes)) | std::uint32_t(word(bytes + 2)) << 16;
}

// The four colours of a colour block and their alphas; BC2 and BC3 always use the four-colour mode.
void colourBlock(const std::uint8_t* block, bool threeColourMode, std::array<std::array<float, 3>, 4>& colours,
                 std::array<float, 4>& alphas) {
    const unsigned c0 = word(block);
    const unsigned c1 = word(block + 2);
    colours[0] = from565(c0);
    colours[1] = from565(c1);
    alphas = {1, 1, 1, 1};
    // In a BC1 block the order of the two end colours selects the mode: with c0 not above c1 the
    // third colour is their midpoint and the fourth is transparent black.
    const bool four = !threeColourMode || c0 > c1;
    for (std::size_t k = 0; k < 3; ++k) {
        if (four) {
            colours[2][k] = (2 * colours[0][k] + colours[1][k]) / 3;
            colours[3][k] = (colours[0][k] + 2 * colours[1][k]) / 3;
        } else {
            colours[2][k] = (colours[0][k] + colours[1][k]) / 2;
            colours[3][k] = 0;
        }
    }
    if (!four) alphas[3] = 0;
}

// The 16 alphas of a BC3 alpha block.
std::array<float, 16> interpolatedAlphas(const std::uint8_t* block) {
    std::array<float, 8> palette{};
    const float a0 = float(block[0]) / 255.0f;
    const float a1 = float(block[1]) / 255.0f;
    palette[0] = a0;
    palette[1] = a1;
    // The order of the two end values selects the palette: six steps between them when the first
    // is larger, else four steps plus fixed 0 and 1.
    if (block[0] > block[1]) {
        for (int i = 1; i < 7; ++i)
            palette[std::size_t(i + 1)] = (float(7 - i) * a0 + float(i) * a1) / 7.0f;
    } else {
        for (int i = 1; i < 5; ++i)
            palette[std::size_t(i + 1)] = (float(5 - i) * a0 + float(i) * a1) / 5.0f;
        palette[6] = 0;
        palette[7] = 1;
    }
    std::uint64_t bits = 0;
    // Six bytes, lowest first, hold 48 bits, which is 3 for each of the 16 texels.
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    std::array<float, 16> out{};
    for (std::size_t texel = 0; texel < 16; ++texel)
        out[texel] = palette[(bits >> (3 * texel)) & 7];
    return out;
}

void addBlock(const std::uint8_t* block, int format, Sums& sums) {
    std::array<float, 16> alphaOf{};
    alphaOf.fill(1);
    // BC2 stores 4 bits of alpha a texel, low half of the byte first: texel 5 is the high half of
    // byte 2.
    if (format == kDxt3)
        for (std::size_t texel = 0; texel < 16; ++texel)
            alphaOf[texel] = float((block[texel / 2] >> (4 * (texel % 2))) & 15) / 15.0f;
    if (format == kDxt5) alphaOf = interpolatedAlphas(block);
    // The 16-byte formats put 8 bytes of alpha ahead of the colour block.
    const std::uint8_t* colour = format == kDxt1 ? block : block + 8;
    std::array<std::array<float, 3>, 4> colours{};
    std::array<float, 4> alphas{};
    colourBlock(colour, format == kDxt1, colours, alphas);
    const std::uint32_t indices = dword(colour + 4);
    for (std::size_t texel = 0; texel < 16; ++texel) {
        const std::size_t index = (indices >> (2 * texel)) & 3;
        sums.add(colours[index], alphas[index] * alphaOf[texel]);
    }
}

bool isBlockFormat(int format) { return format == kDxt1 || format == kDxt3 || format == kDxt5; }

std::size_t blockBytes(int format) { return format == kDxt1 ? 8 : 16; }

Sums blockSums(const LookLevel& level) {
    Sums sums;
    const std::size_t blockSize = blockBytes(level.format);
    // Partial blocks at the edges are stored whole, so 10 by 6 texels take 3 * 2 = 6 blocks. Their
    // padding texels enter the sums too.
    const std::size_t blocks = ((std::size_t(level.width) + 3) / 4) * ((std::size_t(level.height) + 3) / 4);
    // Ends at the last complete block when the data is shorter than the size calls for.
    for (std::size_t block = 0; block < blocks && (block + 1) * blockSize <= level.bytes->size(); ++block)
        addBlock(&(*level.bytes)[block * blockSize], level.format, sums);
    return sums;
}

Sums rgbaSums(const LookLevel& level) {
    const std::size_t texels = std::min(std::size_t(level.width) * level.height, level.bytes->size() / 4);
    Sums sums;
    for (std::size_t i = 0; i < texels; ++i) {
        const std::uint8_t* texel = &(*level.bytes)[4 * i];
        sums.add({float(texel[0]) / 255.0f, float(texel[1]) / 255.0f, float(texel[2]) / 255.0f},
                 float(texel[3]) / 255.0f);
    }
    return sums;
}

} // namespace

LookLevel lookLevel(const Image& image) {
    LookLevel out;
    std::size_t level = 0;
    if (isBlockFormat(image.format)) {
        // Leaves bytes null, which lookOf and texelColour test for before reading.
        if (image.stored.empty()) return out;
        // Steps down until the width is 64 or less, or the last stored level is reached: a width
        // of 256 stops at level 2.
        while (level + 1 < image.stored.size() && sideAt(image.width, level) > kLookWidth)
            ++level;
        out.bytes = &image.stored[level];
        out.format = image.format;
    } else {
        out.bytes = &image.pixels;
        // The mips start one size below the pixels, so mips[0] is level 1. The increment after the
        // read keeps level in step with the bytes chosen.
        while (sideAt(image.width, level) > kLookWidth && level < image.mips.size())
            out.bytes = &image.mips[level++];
    }
    out.width = sideAt(image.width, level);
    out.height = sideAt(image.height, level);
    return out;
}

Look lookOf(const Image& image) {
    const LookLevel level = lookLevel(image);
    Look look;
    if (!level.bytes) return look;
    const Sums sums = isBlockFormat(level.format) ? blockSums(level) : rgbaSums(level);
    // Nothing read or nothing visible keeps the default look and avoids dividing by zero.
    if (sums.texels == 0 || sums.alpha <= 0) return look;
    for (std::size_t k = 0; k < 3; ++k)
        look.colour[k] = float(sums.colour[k] / sums.alpha);
    look.coverage = float(sums.alpha / double(sums.texels));
    return look;
}

std::optional<std::array<float, 3>> texelColour(const LookLevel& level, std::uint32_t x, std::uint32_t y) {
    if (!level.bytes || x >= level.width || y >= level.height) return std::nullopt;
    const std::vector<std::uint8_t>& bytes = *level.bytes;
    if (!isBlockFormat(level.format)) {
        const std::size_t at = (std::size_t(y) * level.width + x) * 4;
        if (at + 4 > bytes.size()) return std::nullopt;
        return std::array<float, 3>{float(bytes[at]) / 255.0f, float(bytes[at + 1]) / 255.0f,
                                    float(bytes[at + 2]) / 255.0f};
    }
    const std::size_t blockSize = blockBytes(level.format);
    // Blocks run row by row. At a width of 10 a row has 3 blocks, so texel (9, 5) lies in block 1
    // * 3 + 2 = 5.
    const std::size_t block = std::size_t(y / 4) * ((std::size_t(level.width) + 3) / 4) + x / 4;
    if ((block + 1) * blockSize > bytes.size()) return std::nullopt;
    const std::uint8_t* colour = &bytes[block * blockSize + (level.format == kDxt1 ? 0 : 8)];
    std::array<std::array<float, 3>, 4> colours{};
    std::array<float, 4> alphas{};
    colourBlock(colour, level.format == kDxt1, colours, alphas);
    // The place within the 4 by 4 block: (9, 5) gives 1 * 4 + 1 = 5, whose index sits in bits 10
    // and 11.
    const std::uint32_t texel = (y % 4) * 4 + x % 4;
    // Alpha is not reported, so a transparent BC1 texel comes back as black.
    return colours[(dword(colour + 4) >> (2 * texel)) & 3];
}

} // namespace wrn::scene::litground

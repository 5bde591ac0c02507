/*
 * Reads texture resources out of their container and turns one mip level's stored bytes into RGBA.
 * parseImage and parseLevelInfo only copy the levels' bytes, still in their stored format;
 * decodeRgba is a separate step that takes one level with its size and format. textureBytes serves
 * both sides: it gives level sizes that old records leave out and the minimum length decodeRgba
 * demands. Block formats go through decodeBlocks, four by four pixels at a time.
 */
#include "formats/picture/texture.h"

#include "formats/binary_reader.h"
#include "formats/scenegraph/scenegraph_container.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace wrn::scenegraph {
namespace {

constexpr std::uint32_t kMaxSide = 16384;

void checkSize(std::uint32_t width, std::uint32_t height) {
    if (width > kMaxSide || height > kMaxSide) fail(fmt::format("texture size {} x {} too large", width, height));
}

// Sides round up to whole blocks, so 6 x 5 pixels take 2 x 2 blocks and a 1 x 1 level still takes
// one.
std::uint64_t blockCount(std::uint32_t width, std::uint32_t height) {
    std::uint32_t across = std::max<std::uint32_t>(1, (width + 3) / 4);
    std::uint32_t down = std::max<std::uint32_t>(1, (height + 3) / 4);
    return std::uint64_t(across) * down;
}

// Old records don't store level sizes; they follow from the format, including the two undecodable ones.
std::uint64_t storedLevelBytes(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
    std::uint64_t pixels = std::uint64_t(width) * height;
    switch (format) {
    case kFormatTwoBytes:
        return 2 * pixels;
    case kFormatBgrOld:
        return 3 * pixels;
    default:
        return textureBytes(width, height, format);
    }
}

// Zero passes this test too, so readLevelsOld checks for it separately.
bool powerOfTwo(std::uint32_t value) { return (value & (value - 1)) == 0; }

std::vector<MipLevel> readLevelsV9(BinaryReader& reader) {
    std::uint32_t levelCount = count(reader, 1);
    std::vector<MipLevel> levels(levelCount);
    for (MipLevel& level : levels) {
        std::uint8_t kind = reader.u8();
        if (kind == 0) {
            std::size_t size = reader.checkedCount(reader.u32(), 1);
            auto stored = reader.bytes(size);
            level.bytes.assign(stored.begin(), stored.end());
        } else if (kind == 1) {
            // This kind holds only a string, so the level's bytes stay empty.
            level.lifo = reader.varString();
        } else {
            fail(fmt::format("unknown mip level kind {}", kind));
        }
    }
    return levels;
}

// Works out every level's size first, since the record has none, then reads the levels in file
// order. An 8 x 4 DXT1 image with four levels gives 16, 8, 8 and 8 bytes.
std::vector<MipLevel> readLevelsOld(BinaryReader& reader, const Image& image, std::uint32_t levelCount) {
    checkSize(image.width, image.height);
    std::vector<std::uint64_t> sizes;
    std::uint32_t w = image.width;
    std::uint32_t h = image.height;
    for (std::uint32_t i = 0; i < levelCount; ++i) {
        // Halving keeps a power of two, so this can only stop at the first level, and the texture
        // then gets no levels.
        if (w == 0 || h == 0 || !powerOfTwo(w) || !powerOfTwo(h)) break;
        sizes.push_back(storedLevelBytes(w, h, image.format));
        if (w <= 1 && h <= 1) break;
        w = std::max<std::uint32_t>(1, w / 2);
        h = std::max<std::uint32_t>(1, h / 2);
    }
    // Comes once per texture, before the level data, and is read even when no level follows.
    reader.u32();
    // Stored largest first; kept smallest first like version 9.
    std::vector<MipLevel> levels(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto stored = reader.bytes(sizes[i]);
        levels[sizes.size() - 1 - i].bytes.assign(stored.begin(), stored.end());
    }
    return levels;
}

void putPixel(std::vector<std::uint8_t>& out, std::size_t pixel, const std::uint8_t* rgba) {
    std::copy(rgba, rgba + 4, out.begin() + pixel * 4);
}

using BlockColours = std::array<std::array<std::uint8_t, 4>, 4>;

// Repeating the top bits in the low ones stretches the range to 0 to 255: 31 becomes 248 | 7 =
// 255, and 16 becomes 128 | 4 = 132.
std::array<std::uint8_t, 4> widen565(std::uint16_t colour) {
    std::uint8_t r = colour >> 11 & 0x1F;
    std::uint8_t g = colour >> 5 & 0x3F;
    std::uint8_t b = colour & 0x1F;
    return {std::uint8_t(r << 3 | r >> 2), std::uint8_t(g << 2 | g >> 4), std::uint8_t(b << 3 | b >> 2), 255};
}

// Only DXT1 uses the order of the two raw colours to pick a mode. With c0 <= c1 it has one
// midpoint and a transparent black; otherwise there are two blends at thirds, so channels 255 and
// 0 give 170 and 85.
BlockColours blockColours(std::uint16_t c0, std::uint16_t c1, bool threeColourAllowed) {
    BlockColours palette{widen565(c0), widen565(c1), {}, {}};
    const auto& a = palette[0];
    const auto& b = palette[1];
    if (threeColourAllowed && c0 <= c1) {
        for (int ch = 0; ch < 3; ++ch)
            palette[2][ch] = std::uint8_t((a[ch] + b[ch]) / 2);
        palette[2][3] = 255;
        palette[3] = {0, 0, 0, 0};
    } else {
        for (int ch = 0; ch < 3; ++ch) {
            palette[2][ch] = std::uint8_t((2 * a[ch] + b[ch]) / 3);
            palette[3][ch] = std::uint8_t((a[ch] + 2 * b[ch]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    }
    return palette;
}

// The order of the end values picks the mode. 200 and 60 give six steps between them, from 180
// down to 80; 60 and 200 give four, 88 to 172, plus fixed 0 and 255.
std::array<std::uint8_t, 8> dxt5AlphaValues(std::uint8_t a0, std::uint8_t a1) {
    std::array<std::uint8_t, 8> values{a0, a1};
    if (a0 > a1) {
        for (int i = 2; i <= 7; ++i)
            values[i] = std::uint8_t(((8 - i) * a0 + (i - 1) * a1) / 7);
    } else {
        for (int i = 2; i <= 5; ++i)
            values[i] = std::uint8_t(((6 - i) * a0 + (i - 1) * a1) / 5);
        values[6] = 0;
        values[7] = 255;
    }
    return values;
}

// One 4 x 4 block as 16 RGBA pixels, pixel i at row i / 4, column i % 4.
std::array<std::uint8_t, 64> decodeBlock(const std::uint8_t* block, std::uint32_t format) {
    // DXT3 and DXT5 put eight bytes of alpha before the colour half.
    const std::uint8_t* colour = format == kFormatDxt1 ? block : block + 8;
    BinaryReader reader{std::span(colour, 8)};
    std::uint16_t c0 = reader.u16();
    std::uint16_t c1 = reader.u16();
    std::uint32_t indices = reader.u32();
    BlockColours palette = blockColours(c0, c1, format == kFormatDxt1);
    std::array<std::uint8_t, 64> pixels;
    for (int i = 0; i < 16; ++i)
        std::copy_n(palette[indices >> (2 * i) & 3].begin(), 4, pixels.begin() + 4 * i);
    if (format == kFormatDxt3) {
        for (int i = 0; i < 16; ++i) {
            // The low nibble comes first; times 17 maps 15 to 255 and 8 to 136.
            std::uint8_t nibble = block[i / 2] >> (4 * (i % 2)) & 0xF;
            pixels[4 * i + 3] = std::uint8_t(nibble * 17);
        }
    } else if (format == kFormatDxt5) {
        auto values = dxt5AlphaValues(block[0], block[1]);
        // The 3-bit codes cross byte borders (pixel 5 uses bits 15 to 17), so all 48 bits are
        // gathered first.
        std::uint64_t codes = 0;
        for (int i = 0; i < 6; ++i)
            codes |= std::uint64_t(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            pixels[4 * i + 3] = values[codes >> (3 * i) & 7];
    }
    return pixels;
}

// The caller must have checked that `bytes` holds every block, as the length isn't tested here.
void decodeBlocks(std::span<const std::uint8_t> bytes, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                  std::vector<std::uint8_t>& out) {
    std::uint32_t across = std::max<std::uint32_t>(1, (width + 3) / 4);
    std::uint32_t down = std::max<std::uint32_t>(1, (height + 3) / 4);
    std::size_t blockSize = format == kFormatDxt1 ? 8 : 16;
    for (std::uint32_t by = 0; by < down; ++by) {
        for (std::uint32_t bx = 0; bx < across; ++bx) {
            auto pixels = decodeBlock(bytes.data() + (std::size_t(by) * across + bx) * blockSize, format);
            for (std::uint32_t y = 0; y < 4; ++y) {
                for (std::uint32_t x = 0; x < 4; ++x) {
                    std::uint32_t px = 4 * bx + x;
                    std::uint32_t py = 4 * by + y;
                    // Edge blocks reach past a picture whose sides aren't multiples of four.
                    // Without this test, pixel 6 of a 6-wide row would land at the start of the
                    // next.
                    if (px < width && py < height)
                        putPixel(out, std::size_t(py) * width + px, &pixels[4 * (4 * y + x)]);
                }
            }
        }
    }
}

} // namespace

// The version decides which fields exist, so each read must stay in this order and behind its
// test, or all later fields shift.
Image parseImage(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    readContainer(reader);
    Image image;
    image.version = blockHeader(reader, "cImageData").version;
    if (image.version > 9) fail(fmt::format("image version {} not supported", image.version));
    blockHeader(reader, "cSGResource");
    image.name = reader.varString();
    image.width = reader.u32();
    image.height = reader.u32();
    image.format = reader.u32();
    std::uint32_t levelCount = reader.u32();
    reader.u32();
    std::uint32_t textureCount = count(reader, 4);
    reader.u32();
    if (image.version >= 7) reader.varString();
    for (std::uint32_t t = 0; t < textureCount; ++t) {
        // Version 9 has a level count in each texture; older ones share the count from the header.
        auto levels = image.version == 9 ? readLevelsV9(reader) : readLevelsOld(reader, image, levelCount);
        if (image.version >= 6) reader.u32();
        if (image.version >= 8) {
            std::uint32_t word = reader.u32();
            if (t == 0) image.trailingWord = word;
        }
        image.textures.push_back(std::move(levels));
    }
    // `levels` repeats the first texture's levels, for callers that need just one texture.
    if (!image.textures.empty()) image.levels = image.textures.front();
    return image;
}

// The level's bytes are copied as stored, without decoding; the word after the height is read and
// dropped.
LevelInfo parseLevelInfo(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    readContainer(reader);
    blockHeader(reader, "cLevelInfo");
    blockHeader(reader, "cSGResource");
    reader.varString();
    LevelInfo info;
    info.width = reader.u32();
    info.height = reader.u32();
    reader.u32();
    std::size_t size = reader.checkedCount(reader.u32(), 1);
    auto stored = reader.bytes(size);
    info.bytes.assign(stored.begin(), stored.end());
    return info;
}

std::uint64_t textureBytes(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
    std::uint64_t pixels = std::uint64_t(width) * height;
    switch (format) {
    case kFormatBgra:
        return 4 * pixels;
    case kFormatBgr:
        return 3 * pixels;
    case kFormatAlpha:
    case kFormatGrey:
        return pixels;
    case kFormatDxt1:
        return blockCount(width, height) * 8;
    case kFormatDxt3:
    case kFormatDxt5:
        return blockCount(width, height) * 16;
    default:
        fail(fmt::format("texture format {} not supported", format));
    }
}

std::vector<std::uint8_t> decodeRgba(std::span<const std::uint8_t> bytes, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t format) {
    checkSize(width, height);
    // A longer buffer is accepted and its tail ignored.
    if (bytes.size() < textureBytes(width, height, format)) fail("texture data too short");
    std::size_t pixels = std::size_t(width) * height;
    std::vector<std::uint8_t> out(pixels * 4, 255);
    if (pixels == 0) return out;
    const std::uint8_t* in = bytes.data();
    switch (format) {
    case kFormatBgra:
        for (std::size_t i = 0; i < pixels; ++i, in += 4) {
            std::uint8_t rgba[4] = {in[2], in[1], in[0], in[3]};
            putPixel(out, i, rgba);
        }
        break;
    case kFormatBgr:
        for (std::size_t i = 0; i < pixels; ++i, in += 3) {
            std::uint8_t rgba[4] = {in[2], in[1], in[0], 255};
            putPixel(out, i, rgba);
        }
        break;
    case kFormatAlpha:
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint8_t rgba[4] = {0, 0, 0, in[i]};
            putPixel(out, i, rgba);
        }
        break;
    case kFormatGrey:
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint8_t rgba[4] = {in[i], in[i], in[i], 255};
            putPixel(out, i, rgba);
        }
        break;
    default:
        // Only the DXT formats get here, since textureBytes has already refused unknown ones.
        decodeBlocks(bytes, width, height, format, out);
        break;
    }
    return out;
}

} // namespace wrn::scenegraph

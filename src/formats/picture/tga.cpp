/*
 * Decodes uncompressed and run-length TGA pictures, grey or true colour, to RGBA with rows from
 * the top. The header is checked first, and the claimed pixel count is then weighed against the
 * bytes present before large buffers are allocated. Run-length data is expanded to plain stored
 * pixels, so one loop handles orientation and channel order for both kinds. Input that fails a
 * check gives an empty optional.
 */
#include "formats/picture/tga.h"

#include <algorithm>
#include <vector>

namespace wrn::tga {
namespace {

constexpr std::size_t kHeaderSize = 18;
// 67,108,864 pixels, such as 8192 by 8192; the RGBA output for that takes 256 MiB.
constexpr std::uint64_t kMaxPixels = 0x4000000;
constexpr std::uint64_t kPixelsPerPacket = 128;

enum ImageType : std::uint8_t { kColour = 2, kGrey = 3, kColourRle = 10, kGreyRle = 11 };

std::uint32_t u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8;
}

// Expands run-length packets into exactly `count` stored pixels; absent when a packet runs past the data.
std::optional<std::vector<std::uint8_t>> expand(std::span<const std::uint8_t> data, std::size_t count,
                                                std::size_t pixelSize) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(count * pixelSize);
    std::size_t pos = 0;
    while (pixels.size() < count * pixelSize) {
        if (pos >= data.size()) return std::nullopt;
        std::uint8_t head = data[pos++];
        // The low seven bits hold the count minus one. With 3-byte pixels, head 0x83 repeats one
        // 3-byte pixel four times, while 0x02 is followed by three separate pixels in 9 bytes.
        std::size_t n = (head & 0x7F) + 1;
        std::size_t stored = head & 0x80 ? pixelSize : n * pixelSize;
        if (data.size() - pos < stored) return std::nullopt;
        // The last packet may promise more pixels than are left. The surplus is dropped, though
        // the packet's bytes must still all be present.
        std::size_t room = count - pixels.size() / pixelSize;
        if (head & 0x80) {
            for (std::size_t i = 0; i < std::min(n, room); ++i) {
                pixels.insert(pixels.end(), data.begin() + pos, data.begin() + pos + pixelSize);
            }
        } else {
            pixels.insert(pixels.end(), data.begin() + pos, data.begin() + pos + std::min(n, room) * pixelSize);
        }
        pos += stored;
    }
    return pixels;
}

} // namespace

std::optional<Pixels> decode(std::span<const std::uint8_t> bytes, std::uint32_t maxSide) {
    // Files with a colour map are refused, so pixel data can start right after the header and the
    // identification field, whose length is in byte 0.
    if (bytes.size() < kHeaderSize || bytes[1] != 0) return std::nullopt;
    std::uint8_t type = bytes[2];
    bool grey = type == kGrey || type == kGreyRle;
    bool runLength = type == kColourRle || type == kGreyRle;
    if (type != kColour && type != kGrey && !runLength) return std::nullopt;
    std::uint32_t width = u16At(bytes, 12);
    std::uint32_t height = u16At(bytes, 14);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) return std::nullopt;
    std::uint64_t count = std::uint64_t(width) * height;
    if (count > kMaxPixels) return std::nullopt;
    std::uint8_t depth = bytes[16];
    if (grey ? depth != 8 : depth != 24 && depth != 32) return std::nullopt;
    std::size_t pixelSize = depth / 8;
    std::size_t start = kHeaderSize + bytes[0];
    if (start > bytes.size()) return std::nullopt;
    auto data = bytes.subspan(start);
    // Check the claimed size against the bytes before reserving anything.
    std::uint64_t possible =
        runLength ? data.size() / (pixelSize + 1) * kPixelsPerPacket + kPixelsPerPacket : data.size() / pixelSize;
    // A packet takes at least pixelSize + 1 bytes and yields at most 128 pixels; the extra 128
    // makes up for the rounded division. For 40 bytes of 24-bit data the limit is 1408. This is
    // only an upper bound, and expand still checks each packet.
    if (possible < count) return std::nullopt;

    std::vector<std::uint8_t> expanded;
    if (runLength) {
        auto pixels = expand(data, count, pixelSize);
        if (!pixels) return std::nullopt;
        expanded = std::move(*pixels);
        // The span now points into expanded, which is declared outside this block so that it
        // outlives the loop below.
        data = expanded;
    }
    bool topFirst = bytes[17] & 0x20;
    bool rightFirst = bytes[17] & 0x10;
    Pixels out{width, height, std::vector<std::uint8_t>(count * 4)};
    for (std::uint32_t row = 0; row < height; ++row) {
        // Without the top-first bit, the first stored row is the bottom one: with height 3, row 0
        // goes to y = 2.
        std::uint32_t y = topFirst ? row : height - 1 - row;
        for (std::uint32_t column = 0; column < width; ++column) {
            std::uint32_t x = rightFirst ? width - 1 - column : column;
            const std::uint8_t* in = &data[(std::size_t(row) * width + column) * pixelSize];
            std::uint8_t* p = &out.rgba[(std::size_t(y) * width + x) * 4];
            if (grey) {
                p[0] = p[1] = p[2] = in[0];
                p[3] = 255;
            } else {
                // Stored order is blue, green, red.
                p[0] = in[2];
                p[1] = in[1];
                p[2] = in[0];
                p[3] = pixelSize == 4 ? in[3] : 255;
            }
        }
    }
    return out;
}

} // namespace wrn::tga

/*
 * Picks a decoder from the first bytes of a file and falls back to TGA when no BMP, PNG or JPEG
 * signature matches. PNG chunks and JPEG segments are checked before stb_image decodes them, and a
 * JPEG goes to the jpeg decoder first. The shared stb path compares the header's claimed size with
 * the limits and with the file's length before it decodes.
 */
#include "formats/picture/picture.h"

#include "formats/picture/jpeg_alpha.h"
#include "formats/picture/jpeg_decoder.h"
#include "formats/picture/jpeg_scans.h"
#include "formats/picture/jpeg_segments.h"
#include "formats/picture/png_chunks.h"
#include "formats/picture/tga.h"

#include <stb_image.h>

#include <climits>

namespace wrn::image {
namespace {

// Comes to 67,108,864 pixels, or 256 MiB once each takes four bytes.
constexpr std::uint64_t kMaxPixels = 0x4000000;
constexpr std::size_t kMaxBytes = std::size_t(1) << 31;

// The fewest bytes a picture of the claimed size could take at its format's best compression.
constexpr std::uint64_t kBmpPixelsPerByte = 128;
constexpr std::uint64_t kPngRawBytesPerByte = 1032;
constexpr std::uint64_t kJpegPixelsPerByte = 256;

std::uint32_t be32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

// Filtered, uncompressed size of a PNG's pixel data, from its IHDR fields.
std::uint64_t pngRawBytes(std::span<const std::uint8_t> bytes) {
    // Zero makes the caller's minimum zero, so a header this short is left to stb_image.
    if (bytes.size() < 26) return 0;
    std::uint64_t width = be32At(bytes, 16);
    std::uint64_t height = be32At(bytes, 20);
    std::uint64_t depth = bytes[24];
    std::uint8_t colourType = bytes[25];
    std::uint64_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Each row is rounded up to whole bytes and has one filter byte: 10 pixels of 1 bit take 2 + 1
    // bytes.
    return height * ((width * depth * channels + 7) / 8) + height;
}

std::optional<tga::Pixels> decodeWithStb(std::span<const std::uint8_t> bytes, std::uint32_t maxSide) {
    int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) return std::nullopt;
    if (width <= 0 || height <= 0 || std::uint32_t(width) > maxSide || std::uint32_t(height) > maxSide) {
        return std::nullopt;
    }
    std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    if (pixels > kMaxPixels) return std::nullopt;
    // A 1024 x 1024 JPEG must have at least 1048576 / 256 = 4096 bytes.
    std::uint64_t least = bytes[0] == 'B'    ? pixels / kBmpPixelsPerByte
                          : bytes[0] == 0x89 ? pngRawBytes(bytes) / kPngRawBytesPerByte
                                             : pixels / kJpegPixelsPerByte;
    if (bytes.size() < least) return std::nullopt;
    // Runs only here because it needs sound segments, checked in decodeJpeg, and a size within the
    // limits above.
    if (bytes[0] == 0xFF && !jpeg::scansAreWhole(bytes)) return std::nullopt;

    stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (!data) return std::nullopt;
    tga::Pixels picture{std::uint32_t(width), std::uint32_t(height), {}};
    picture.rgba.assign(data, data + pixels * 4);
    stbi_image_free(data);
    return picture;
}

std::optional<tga::Pixels> decodeJpeg(std::span<const std::uint8_t> bytes, std::uint32_t maxSide) {
    auto picture = jpeg::decode(bytes, maxSide);
    // stb_image is only the second try, and only for sound segments.
    if (!picture && jpeg::segmentsAreSound(bytes)) picture = decodeWithStb(bytes, maxSide);
    if (picture) applyAlphaSegment(bytes, *picture);
    return picture;
}

} // namespace

std::optional<tga::Pixels> decode(std::span<const std::uint8_t> bytes, std::uint32_t maxSide) {
    if (bytes.size() < 4) return tga::decode(bytes, maxSide);
    bool bmp = bytes[0] == 'B' && bytes[1] == 'M';
    bool png = bytes[0] == 0x89 && bytes[1] == 'P';
    bool jpeg = bytes[0] == 0xFF && bytes[1] == 0xD8;
    if (!bmp && !png && !jpeg) return tga::decode(bytes, maxSide);
    // Keeps the length within the int that decodeWithStb passes to stb_image.
    if (bytes.size() >= kMaxBytes) return std::nullopt;
    if (png && !png::chunksLieInside(bytes)) return std::nullopt;
    return jpeg ? decodeJpeg(bytes, maxSide) : decodeWithStb(bytes, maxSide);
}

} // namespace wrn::image

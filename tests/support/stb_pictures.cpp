/*
 * Encodes RGBA pixels to PNG, BMP or JPEG in memory and decodes picture bytes back to RGBA. The
 * encoders share one callback that gathers stb's output in a vector. A generated gradient and a
 * colour comparison show how far two pictures differ.
 */
#include "support/stb_pictures.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace wrn::test {
namespace {

// stb may call this several times for one picture, so each piece goes after the last; context is
// the encoder's own vector.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

int side(std::uint32_t value) { return static_cast<int>(value); }

} // namespace

std::vector<std::uint8_t> stbPng(const tga::Pixels& pixels) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(append, &out, side(pixels.width), side(pixels.height), 4, pixels.rgba.data(),
                           side(pixels.width) * 4);
    return out;
}

std::vector<std::uint8_t> stbBmp(const tga::Pixels& pixels) {
    std::vector<std::uint8_t> out;
    stbi_write_bmp_to_func(append, &out, side(pixels.width), side(pixels.height), 4, pixels.rgba.data());
    return out;
}

std::vector<std::uint8_t> stbJpeg(const tga::Pixels& pixels, int quality) {
    std::vector<std::uint8_t> out;
    stbi_write_jpg_to_func(append, &out, side(pixels.width), side(pixels.height), 4, pixels.rgba.data(), quality);
    return out;
}

std::optional<tga::Pixels> stbDecode(std::span<const std::uint8_t> bytes) {
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores; channels only reports the file's own
    // count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!data) return std::nullopt;
    tga::Pixels pixels{std::uint32_t(width), std::uint32_t(height),
                       std::vector<std::uint8_t>(data, data + std::size_t(width) * height * 4)};
    stbi_image_free(data);
    return pixels;
}

tga::Pixels gradient(std::uint32_t width, std::uint32_t height) {
    tga::Pixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels.rgba[(std::size_t(y) * width + x) * 4];
            // At width 4, red runs from 40 at x = 0 to 40 + 510 / 3 = 210 at x = 3. The max keeps
            // a side of one pixel from dividing by zero.
            p[0] = std::uint8_t(40 + 170 * x / std::max(1u, width - 1));
            p[1] = std::uint8_t(30 + 180 * y / std::max(1u, height - 1));
            p[2] = std::uint8_t(60 + 120 * (x + y) / std::max(1u, width + height - 2));
            // Below the opaque upper half, alpha repeats 0, 64, 128, 192 across. At height 1 the
            // upper half has no rows.
            p[3] = std::uint8_t(y < height / 2 ? 255 : 64 * (x % 4));
        }
    }
    return pixels;
}

int largestColourDifference(const tga::Pixels& a, const tga::Pixels& b) {
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) {
        // Byte 3 of each four is alpha and does not count, so JPEG's lack of it adds no
        // difference.
        if (i % 4 != 3) largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    }
    return largest;
}

} // namespace wrn::test

#include "scene/lighting/bump_normals.h"

#include "fuzz_target.h"

#include <cstring>

namespace {

// The input: width and height (16 bits each), strength, scale and bias (floats), then the picture's bytes. The
// heights are the bytes as they stand; the light map the same bytes taken four to a pixel.
struct Header {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    float strength = 0;
    float scale = 0;
    float bias = 0;
};

constexpr std::size_t kHeaderSize = 16;

Header headerOf(const std::uint8_t* data, std::size_t size) {
    Header header;
    std::uint8_t bytes[kHeaderSize] = {};
    std::memcpy(bytes, data, size < kHeaderSize ? size : kHeaderSize);
    std::memcpy(&header.width, bytes, 2);
    std::memcpy(&header.height, bytes + 2, 2);
    std::memcpy(&header.strength, bytes + 4, 4);
    std::memcpy(&header.scale, bytes + 8, 4);
    std::memcpy(&header.bias, bytes + 12, 4);
    return header;
}

} // namespace

// Both filters give a whole picture of the promised size or nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Header header = headerOf(data, size);
    const std::span<const std::uint8_t> picture =
        size > kHeaderSize ? std::span<const std::uint8_t>(data + kHeaderSize, size - kHeaderSize)
                           : std::span<const std::uint8_t>{};

    const std::vector<std::uint8_t> normals =
        wrn::scene::bumpNormals(picture, header.width, header.height, header.strength);
    wrn::fuzz::require(normals.empty() || normals.size() == picture.size() * 4, "a normal map's size");
    for (std::size_t i = 3; i < normals.size(); i += 4)
        wrn::fuzz::require(normals[i] == 255, "a normal map's alpha");

    const wrn::scene::Image light{.width = header.width,
                                  .height = header.height,
                                  .pixels = std::vector<std::uint8_t>(picture.begin(), picture.end())};
    const wrn::scene::Image incidence = wrn::scene::incidenceMap(light, header.scale, header.bias);
    wrn::fuzz::require(incidence.pixels.size() == std::size_t(incidence.width) * incidence.height * 4,
                       "an incidence picture's pixels don't fill its size");
    wrn::fuzz::require(incidence.pixels.empty() ||
                           (incidence.width == header.width / 2u && incidence.height == header.height / 2u),
                       "an incidence picture's size");
    return 0;
}

#include "scene/bounce/texture_look.h"

#include "fuzz_target.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The input: format (1 byte), width and height (16 bits each), then the levels' bytes, split in two where the
// sixth byte says (as a share of the rest): stored as block levels or as level 0 and one further RGBA level. Then
// single texels of the level read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[6] = {};
    std::memcpy(header, data, size < 6 ? size : 6);
    wrn::scene::Image image;
    image.format = header[0] % 10;
    image.width = std::uint32_t(header[1] | header[2] << 8);
    image.height = std::uint32_t(header[3] | header[4] << 8);
    const std::size_t rest = size > 6 ? size - 6 : 0;
    const std::size_t split = rest * header[5] / 255;
    const std::uint8_t* body = size > 6 ? data + 6 : data;
    std::vector<std::uint8_t> first(body, body + split);
    std::vector<std::uint8_t> second(body + split, body + rest);
    image.stored = {first, second};
    image.pixels = first;
    image.mips = {second};
    const wrn::scene::litground::Look look = wrn::scene::litground::lookOf(image);
    for (float channel : look.colour)
        if (!std::isfinite(channel)) std::abort();
    if (!(look.coverage >= 0 && look.coverage <= 1)) std::abort();
    // Single texels as the Zora' balls read them: the level's corners, middle and one texel past each side.
    const wrn::scene::litground::LookLevel level = wrn::scene::litground::lookLevel(image);
    const std::uint32_t xs[] = {0, level.width / 2, level.width ? level.width - 1 : 0, level.width};
    const std::uint32_t ys[] = {0, level.height / 2, level.height ? level.height - 1 : 0, level.height};
    for (const std::uint32_t x : xs)
        for (const std::uint32_t y : ys)
            if (const auto colour = wrn::scene::litground::texelColour(level, x, y))
                for (float channel : *colour)
                    if (!(channel >= 0 && channel <= 1)) std::abort();
    return 0;
}

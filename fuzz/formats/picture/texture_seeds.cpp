#include "formats/picture/texture_float.h"
#include "seed_sink.h"
#include "support/texture_builder.h"

#include <string>

// Texture records of each version and format with real level bytes, and kept-apart levels.
namespace {

using namespace wrn;
using Bytes = std::vector<std::uint8_t>;

// A small picture in the format, written by the float writer (DXT included); grey, which it doesn't write, as a
// ramp of bytes.
Bytes levelOf(std::uint32_t side, std::uint32_t format) {
    std::size_t pixels = std::size_t(side) * side;
    if (format == scenegraph::kFormatGrey) {
        Bytes ramp(pixels);
        for (std::size_t i = 0; i < pixels; ++i)
            ramp[i] = static_cast<std::uint8_t>(i * 29);
        return ramp;
    }
    std::vector<float> rgba(pixels * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = float((i * 37) % 101) / 100;
    return texfloat::writeImage(rgba, side, side, format);
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace scenegraph;
    for (std::uint32_t format :
         {kFormatBgra, kFormatBgr, kFormatAlpha, kFormatDxt1, kFormatDxt3, kFormatGrey, kFormatDxt5}) {
        BinaryWriter current = test::textureRecord({.width = 8, .height = 8, .format = format, .levelCount = 2});
        current.u32(2); // levels of the texture, smallest first
        for (std::uint32_t side : {4u, 8u}) {
            Bytes level = levelOf(side, format);
            current.bytes.push_back(0); // kind: stored here
            current.u32(static_cast<std::uint32_t>(level.size()));
            current.bytes.insert(current.bytes.end(), level.begin(), level.end());
        }
        current.u32(0);
        current.u32(0xABCD);
        seeds.add("v9-format" + std::to_string(format), current.bytes);

        BinaryWriter old =
            test::textureRecord({.version = 7, .width = 4, .height = 4, .format = format, .levelCount = 3});
        old.u32(0);
        for (std::uint32_t side : {4u, 2u, 1u}) {
            Bytes level = levelOf(side, format);
            old.bytes.insert(old.bytes.end(), level.begin(), level.end());
        }
        old.u32(0);
        seeds.add("v7-format" + std::to_string(format), old.bytes);
    }
    BinaryWriter apart = test::textureRecord({.levelCount = 1});
    apart.u32(2);
    test::storedLevel(apart, 4, 1);
    apart.bytes.push_back(1); // kind: kept apart
    apart.text("wall_txtr_lifo");
    apart.u32(0);
    apart.u32(0);
    seeds.add("v9-kept-apart", apart.bytes);
    seeds.add("lifo-dxt1", test::levelInfoRecord(8, 8, levelOf(8, kFormatDxt1)).bytes);
    seeds.add("lifo-bgra", test::levelInfoRecord(2, 2, levelOf(2, kFormatBgra)).bytes);
}

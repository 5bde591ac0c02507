/*
 * Fills a seed sink with small JPEG, TGA, PNG and BMP files made in memory from gradients and
 * hand-written bytes. Each function adds one group and shares no state with the others, so a
 * generator can call just the groups its target needs.
 */
#include "picture_samples.h"

#include "formats/picture/jpeg_alpha.h"
#include "formats/picture/jpeg_encoder.h"
#include "support/stb_pictures.h"
#include "support/tga_builder.h"

#include <string>

namespace wrn::fuzz {

void addJpegSeeds(SeedSink& seeds) {
    // 8x8 fills one JPEG block exactly; 17x9 runs one pixel past a block both ways and 33x16 only
    // in width, so edge blocks are partly filled.
    for (auto [width, height] : {std::pair{8u, 8u}, {17u, 9u}, {33u, 16u}}) {
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        tga::Pixels picture = test::gradient(width, height);
        seeds.add("own-" + size + ".jpg", jpeg::encode(picture, 75, {}));
        seeds.add("own-alpha-" + size + ".jpg", image::encodeJpegWithAlpha(picture));
        // The quality picks the sampling: stb's writer keeps full chroma above 90 and halves it at
        // 90 or below.
        seeds.add("stb-444-" + size + ".jpg", test::stbJpeg(picture, 95));
        seeds.add("stb-420-" + size + ".jpg", test::stbJpeg(picture, 50));
    }
    seeds.add("own-quality1.jpg", jpeg::encode(test::gradient(16, 16), 1, {}));
}

void addTgaSeeds(SeedSink& seeds) {
    std::vector<std::uint8_t> colour;
    for (std::uint8_t i = 0; i < 16; ++i)
        colour.insert(colour.end(), {i, std::uint8_t(i * 3), std::uint8_t(255 - i), std::uint8_t(i * 16)});
    seeds.add("colour32.tga", test::tgaFile({.width = 2, .height = 2, .depth = 32, .descriptor = 0x28},
                                            std::vector<std::uint8_t>(colour.begin(), colour.begin() + 16)));
    // Descriptor bit 5 is clear here, so the rows are stored bottom first.
    seeds.add("colour24-bottom-up.tga", test::tgaFile({.width = 2, .height = 2, .descriptor = 0x10},
                                                      std::vector<std::uint8_t>(colour.begin(), colour.begin() + 12)));
    seeds.add("grey.tga", test::tgaFile({.type = 3, .width = 4, .height = 2, .depth = 8}, {1, 2, 3, 4, 5, 6, 7, 8}));
    // 0x02 opens a packet of 3 literal pixels. 0xFF then repeats one pixel 128 times though only 3
    // of the 6 are left, so the run overshoots the picture.
    seeds.add("colour-runs.tga",
              test::tgaFile({.type = 10, .width = 3, .height = 2}, {0x02, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0xFF, 9, 0, 0}));
    seeds.add("grey-runs.tga", test::tgaFile({.type = 11, .width = 2, .height = 1, .depth = 8}, {0x81, 7}));
    seeds.add("identified.tga", test::tgaFile({.width = 1, .height = 1, .idLength = 5}, {1, 2, 3}));
}

void addStbSeeds(SeedSink& seeds) {
    tga::Pixels picture = test::gradient(6, 5);
    seeds.add("gradient.png", test::stbPng(picture));
    seeds.add("gradient.bmp", test::stbBmp(picture));
}

} // namespace wrn::fuzz

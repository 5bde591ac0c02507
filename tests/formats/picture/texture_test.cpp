/*
 * Checks the parsing of image records, the sizing of texture levels and their decoding to 8-bit
 * RGBA. Records are built with textureRecord, and each test appends what follows the head, so the
 * order of the writer calls is the file layout under test. Parsed levels come out smallest first
 * whatever order the record used. Sizes and formats taken from a head are checked before level
 * bytes are read, and every refusal is an exception whose exact text is compared through
 * failureOf.
 */
#include "formats/picture/texture.h"

#include "support/failure.h"
#include "support/texture_builder.h"

#include "formats/binary_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::scenegraph {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::failureOf;

using test::storedLevel;
using test::TextureHead;
using test::textureRecord;

TEST(Texture, version9LevelsComeSmallestFirst) {
    // The head says 3 levels but the texture's own count of 4 decides how many are read.
    BinaryWriter writer = textureRecord({.levelCount = 3});
    writer.u32(4); // level count of the texture
    storedLevel(writer, 4, 1);
    storedLevel(writer, 16, 2);
    // A level of kind 1 stores only the name of the place that holds its pixels, so its bytes stay
    // empty and lifo is set.
    writer.bytes.push_back(1); // kind: kept apart
    writer.text("wall_txtr_lifo");
    storedLevel(writer, 64, 3);
    writer.u32(0);
    writer.u32(0xABCD);
    Image image = parseImage(writer.bytes);
    EXPECT_EQ(image.version, 9u);
    EXPECT_EQ(image.name, "wall_txtr");
    ASSERT_EQ(image.levels.size(), 4u);
    EXPECT_EQ(image.levels[0].bytes, Bytes(4, 1));
    EXPECT_EQ(image.levels[1].bytes, Bytes(16, 2));
    EXPECT_TRUE(image.levels[2].bytes.empty());
    EXPECT_EQ(image.levels[2].lifo, "wall_txtr_lifo");
    EXPECT_EQ(image.levels.back().bytes, Bytes(64, 3));
    EXPECT_EQ(image.trailingWord, 0xABCDu);
    ASSERT_EQ(image.textures.size(), 1u);
}

TEST(Texture, unknownLevelKindIsRefused) {
    BinaryWriter writer = textureRecord({});
    writer.u32(1);
    writer.bytes.push_back(2);
    EXPECT_EQ(failureOf([&] { parseImage(writer.bytes); }), "scenegraph: unknown mip level kind 2");
}

TEST(Texture, version8SizesLevelsFromTheHeaderLargestFirst) {
    BinaryWriter writer = textureRecord({.version = 8, .levelCount = 3});
    writer.u32(0); // not kept
    // Old records store no size with a level, so it is worked out from the head: 4 x 4, 2 x 2 and
    // 1 x 1 pixels at 4 bytes are 64, 16 and 4. The parser then reverses the order.
    for (auto [size, fill] : {std::pair{64, 1}, {16, 2}, {4, 3}})
        writer.bytes.insert(writer.bytes.end(), size, fill);
    writer.u32(7);
    writer.u32(0x1234);
    Image image = parseImage(writer.bytes);
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(image.levels[0].bytes, Bytes(4, 3));
    EXPECT_EQ(image.levels[1].bytes, Bytes(16, 2));
    EXPECT_EQ(image.levels[2].bytes, Bytes(64, 1));
    EXPECT_EQ(image.trailingWord, 0x1234u);
}

TEST(Texture, oldLevelSizesStopAtOneByOne) {
    BinaryWriter writer = textureRecord({.version = 6, .width = 8, .height = 2, .levelCount = 10});
    writer.u32(0);
    // Each side halves but stays at least 1: 8 x 2, 4 x 1, 2 x 1 and 1 x 1, at 4 bytes a pixel.
    // The sizes end there although the head asks for 10 levels.
    for (auto [size, fill] : {std::pair{64, 1}, {16, 2}, {8, 3}, {4, 4}})
        writer.bytes.insert(writer.bytes.end(), size, fill);
    writer.u32(0);
    Image image = parseImage(writer.bytes);
    ASSERT_EQ(image.levels.size(), 4u);
    EXPECT_EQ(image.levels[0].bytes, Bytes(4, 4));
    EXPECT_EQ(image.levels[3].bytes, Bytes(64, 1));
    // A version 6 record ends after the word that follows its texture, so there is no trailing
    // word to report.
    EXPECT_FALSE(image.trailingWord);
}

TEST(Texture, oldSidesThatAreNotPowersOfTwoGetNoLevels) {
    BinaryWriter writer = textureRecord({.version = 7, .width = 24, .height = 16, .levelCount = 5});
    writer.u32(0);
    writer.u32(0); // the word after each texture; no level bytes before it
    Image image = parseImage(writer.bytes);
    ASSERT_EQ(image.textures.size(), 1u);
    EXPECT_TRUE(image.levels.empty());
}

TEST(Texture, oldTwoBytePixelsAreSizedButNotDecoded) {
    BinaryWriter writer = textureRecord({.version = 7, .width = 2, .height = 2, .format = kFormatTwoBytes});
    writer.u32(0);
    // 2 x 2 pixels at 2 bytes. The parser has to know this size to find the word behind the level,
    // even though decodeRgba refuses the format.
    writer.bytes.insert(writer.bytes.end(), 8, 5);
    writer.u32(0);
    Image image = parseImage(writer.bytes);
    ASSERT_EQ(image.levels.size(), 1u);
    EXPECT_EQ(image.levels[0].bytes.size(), 8u);
    EXPECT_EQ(failureOf([&] { decodeRgba(image.levels[0].bytes, 2, 2, image.format); }),
              "scenegraph: texture format 7 not supported");
}

TEST(Texture, zeroTexturesGiveNoLevels) {
    BinaryWriter writer = textureRecord({.textureCount = 0});
    Image image = parseImage(writer.bytes);
    EXPECT_TRUE(image.levels.empty());
    EXPECT_TRUE(image.textures.empty());
}

TEST(Texture, refusesWithItsMessages) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    auto truncated = [] {
        BinaryWriter writer = textureRecord({.version = 8, .levelCount = 1});
        writer.u32(0);
        writer.bytes.insert(writer.bytes.end(), 63, 0); // one byte short of the 4 x 4 level
        return writer.bytes;
    };
    // Writes no level bytes at all. The size and format messages below therefore show that those
    // checks come first; otherwise the reader would report the end of the data.
    auto oldHead = [](TextureHead head) {
        BinaryWriter writer = textureRecord(head);
        writer.u32(0);
        return writer.bytes;
    };
    Bytes wrongClass = textureRecord({}).bytes;
    wrongClass[13] = 'X'; // first letter of "cImageData"
    std::vector<Case> cases = {
        {"version 10", textureRecord({.version = 10}).bytes, "scenegraph: image version 10 not supported"},
        {"old and too wide", oldHead({.version = 8, .width = 16385, .height = 1}),
         "scenegraph: texture size 16385 x 1 too large"},
        {"old with an unknown format", oldHead({.version = 8, .format = 11}),
         "scenegraph: texture format 11 not supported"},
        {"wrong class", wrongClass, "scenegraph: expected cImageData, found XImageData"},
        {"level bytes cut short", truncated(), "BinaryReader: unexpected end of data"},
        {"texture count past the data", textureRecord({.textureCount = 1000}).bytes, "BinaryReader: bad count 1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { parseImage(c.bytes); }), c.message) << c.name;
}

TEST(Texture, readsLevelInfo) {
    BinaryWriter writer = test::levelInfoRecord(8, 4, {1, 2, 3});
    LevelInfo info = parseLevelInfo(writer.bytes);
    EXPECT_EQ(info.width, 8u);
    EXPECT_EQ(info.height, 4u);
    EXPECT_EQ(info.bytes, (Bytes{1, 2, 3}));
    // The stored count still says 3 while 2 bytes are left, so the count itself is refused.
    writer.bytes.pop_back();
    EXPECT_EQ(failureOf([&] { parseLevelInfo(writer.bytes); }), "BinaryReader: bad count 3");
}

TEST(Texture, sizesLevels) {
    // DXT sizes count whole blocks: 1 x 1 takes one of 8 bytes, and 5 x 5 takes 2 * 2 of 16 bytes.
    // Other formats multiply the sides by the bytes of a pixel, with no row padding: 3 x 3 grey is
    // 9.
    EXPECT_EQ(textureBytes(1, 1, kFormatDxt1), 8u);
    EXPECT_EQ(textureBytes(5, 5, kFormatDxt5), 64u);
    EXPECT_EQ(textureBytes(3, 3, kFormatGrey), 9u);
    EXPECT_EQ(textureBytes(3, 2, kFormatBgr), 18u);
    // The largest sides allowed, at 4 bytes a pixel, give 2^30 bytes.
    EXPECT_EQ(textureBytes(16384, 16384, kFormatBgra), 1073741824u);
    EXPECT_EQ(failureOf([] { textureBytes(4, 4, kFormatBgrOld); }), "scenegraph: texture format 9 not supported");
}

// A DXT colour part: c0, c1 and every pixel's index the same.
Bytes colourPart(std::uint16_t c0, std::uint16_t c1, std::uint32_t index) {
    BinaryWriter writer;
    writer.u16(c0);
    writer.u16(c1);
    std::uint32_t indices = 0;
    // Each pixel has 2 bits, so index must be 0 to 3; a larger one would spill into its
    // neighbours. Index 2 gives 0xAAAAAAAA.
    for (int i = 0; i < 16; ++i)
        indices |= index << (2 * i);
    writer.u32(indices);
    return writer.bytes;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Texture, dxt1WithoutOrderedEndsHasTransparentBlack) {
    // Equal ends count as unordered, so index 3 is transparent black although both ends are white.
    auto rgba = decodeRgba(colourPart(0xFFFF, 0xFFFF, 3), 4, 4, kFormatDxt1);
    EXPECT_EQ(rgba, Bytes(64, 0));
    // Index 2 is the mean of the ends, cut down to a whole number: (0 + 255) / 2 = 127.
    auto mean = decodeRgba(colourPart(0x0000, 0xFFFF, 2), 1, 1, kFormatDxt1);
    EXPECT_EQ(mean, (Bytes{127, 127, 127, 255}));
}

TEST(Texture, dxt1WithOrderedEndsBlendsInThirds) {
    // c0 = pure red, c1 = pure blue: index 2 is two thirds red.
    auto rgba = decodeRgba(colourPart(0xF800, 0x001F, 2), 1, 1, kFormatDxt1);
    EXPECT_EQ(rgba, (Bytes{170, 0, 85, 255}));
    auto green = decodeRgba(colourPart(0x07E0, 0x0000, 0), 1, 1, kFormatDxt1);
    EXPECT_EQ(green, (Bytes{0, 255, 0, 255}));
}

TEST(Texture, dxt3AndDxt5AlwaysUseFourColours) {
    Bytes dxt3Alpha = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    // The same colour part decodes to transparent black in DXT1; here index 3 blends two white
    // ends and stays white.
    auto dxt3 = decodeRgba(concat(dxt3Alpha, colourPart(0xFFFF, 0xFFFF, 3)), 4, 4, kFormatDxt3);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(dxt3[4 * i], 255);
        // Nibbles are read low half first, so pixel i has nibble i. Multiplying by 17 spreads 0 to
        // 15 over 0 to 255.
        EXPECT_EQ(dxt3[4 * i + 3], i * 17) << i;
    }
    // a0 = 200 > a1 = 100: pixel 0 code 0, pixel 1 code 1, pixel 2 code 2, the rest code 7.
    std::uint64_t codes = 0 | 1 << 3 | 2 << 6;
    for (int i = 3; i < 16; ++i)
        codes |= std::uint64_t(7) << (3 * i);
    Bytes dxt5Alpha = {200, 100};
    for (int i = 0; i < 6; ++i)
        dxt5Alpha.push_back(std::uint8_t(codes >> (8 * i)));
    auto dxt5 = decodeRgba(concat(dxt5Alpha, colourPart(0xFFFF, 0xFFFF, 3)), 4, 4, kFormatDxt5);
    EXPECT_EQ(dxt5[0], 255);
    EXPECT_EQ(dxt5[3], 200);
    EXPECT_EQ(dxt5[7], 100);
    // Code 2 is six sevenths of a0 and one of a1: 1300 / 7, cut down to 185.
    EXPECT_EQ(dxt5[11], (6 * 200 + 1 * 100) / 7);
    EXPECT_EQ(dxt5[15], (1 * 200 + 6 * 100) / 7);
    // a0 <= a1 selects six values with exact 0 and 255 as codes 6 and 7.
    dxt5Alpha[0] = 50;
    dxt5Alpha[1] = 150;
    auto six = decodeRgba(concat(dxt5Alpha, colourPart(0, 0, 0)), 4, 4, kFormatDxt5);
    // Code 2 now blends in fifths: (200 + 150) / 5 = 70.
    EXPECT_EQ(six[11], (4 * 50 + 1 * 150) / 5);
    EXPECT_EQ(six[15], 255);
}

TEST(Texture, dxtEdgeBlocksDropPixelsOutside) {
    Bytes level;
    // One plain colour for each of the 2 x 2 blocks, in row order, so a pixel's colour tells which
    // block it came from. The alpha part has code 0 throughout and a0 = 255, which makes every
    // pixel opaque.
    for (std::uint16_t c : {0xF800, 0x07E0, 0x001F, 0xFFFF})
        level = concat(level, concat(Bytes{255, 255, 0, 0, 0, 0, 0, 0}, colourPart(c, c, 0)));
    level.push_back(9); // more than needed is allowed
    auto rgba = decodeRgba(level, 5, 5, kFormatDxt5);
    ASSERT_EQ(rgba.size(), 100u);
    // The decoded rows are 5 pixels wide, without the 3 columns that the right-hand blocks have
    // beyond the edge.
    auto pixel = [&](int x, int y) {
        return Bytes(rgba.begin() + (y * 5 + x) * 4, rgba.begin() + (y * 5 + x) * 4 + 4);
    };
    EXPECT_EQ(pixel(3, 3), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(pixel(4, 0), (Bytes{0, 255, 0, 255}));
    EXPECT_EQ(pixel(0, 4), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(pixel(4, 4), (Bytes{255, 255, 255, 255}));
    // Four blocks of 16 bytes need 64, so 63 is one short.
    level.resize(63);
    EXPECT_EQ(failureOf([&] { decodeRgba(level, 5, 5, kFormatDxt5); }), "scenegraph: texture data too short");
}

TEST(Texture, decodesPixelFormats) {
    EXPECT_EQ(decodeRgba(Bytes{0x40}, 1, 1, kFormatGrey), (Bytes{0x40, 0x40, 0x40, 0xFF}));
    // An alpha-only pixel decodes with black as its colour.
    EXPECT_EQ(decodeRgba(Bytes{0x40}, 1, 1, kFormatAlpha), (Bytes{0, 0, 0, 0x40}));
    EXPECT_EQ(decodeRgba(Bytes{1, 2, 3, 4}, 1, 1, kFormatBgra), (Bytes{3, 2, 1, 4}));
    EXPECT_EQ(decodeRgba(Bytes{1, 2, 3, 4, 5, 6}, 2, 1, kFormatBgr), (Bytes{3, 2, 1, 255, 6, 5, 4, 255}));
    EXPECT_TRUE(decodeRgba(Bytes{}, 0, 4, kFormatBgra).empty());
}

TEST(Texture, oversizedLevelsAreRefusedBeforeReading) {
    EXPECT_EQ(failureOf([] { decodeRgba({}, 16385, 1, kFormatBgra); }), "scenegraph: texture size 16385 x 1 too large");
    // Format 99 is unknown and the data is empty, yet the size is what gets reported, so it is
    // checked before both.
    EXPECT_EQ(failureOf([] { decodeRgba({}, 1, 16385, 99); }), "scenegraph: texture size 1 x 16385 too large");
}

} // namespace
} // namespace wrn::scenegraph

#include "formats/picture/picture.h"

#include "formats/picture/jpeg_alpha.h"
#include "formats/picture/jpeg_decoder.h"
#include "formats/picture/jpeg_encoder.h"
#include "formats/picture/jpeg_scans.h"
#include "formats/picture/jpeg_segments.h"
#include "formats/picture/tga.h"

#include "support/guarded_bytes.h"
#include "support/rcol_builder.h"
#include "support/stb_pictures.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace wrn::image {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kAnySide = 16384;

using test::TgaHead;
const auto tga = &test::tgaFile;

// Four B, G, R pixels whose blue byte numbers them 1..4 in stored order.
const Bytes kFourPixels = {1, 10, 20, 2, 10, 20, 3, 10, 20, 4, 10, 20};

Bytes redsOf(const tga::Pixels& pixels) {
    Bytes blues;
    for (std::size_t i = 0; i < pixels.rgba.size(); i += 4)
        blues.push_back(pixels.rgba[i + 2]);
    return blues;
}

TEST(Tga, descriptorSetsTheOrigin) {
    auto order = [](std::uint8_t descriptor) {
        auto pixels = tga::decode(tga({.descriptor = descriptor}, kFourPixels), kAnySide);
        return pixels ? redsOf(*pixels) : Bytes{};
    };
    EXPECT_EQ(order(0x20), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(order(0x00), (Bytes{3, 4, 1, 2}));
    EXPECT_EQ(order(0x30), (Bytes{2, 1, 4, 3}));
    EXPECT_EQ(order(0x10), (Bytes{4, 3, 2, 1}));
    auto pixels = tga::decode(tga({}, kFourPixels), kAnySide);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(Bytes(pixels->rgba.begin(), pixels->rgba.begin() + 4), (Bytes{20, 10, 1, 255}));
}

TEST(Tga, readsGreyAndAlphaPixels) {
    auto grey = tga::decode(tga({.type = 3, .width = 1, .height = 1, .depth = 8, .idLength = 3}, {0x40}), kAnySide);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->rgba, (Bytes{0x40, 0x40, 0x40, 255}));
    auto alpha = tga::decode(tga({.width = 1, .height = 1, .depth = 32}, {1, 2, 3, 4}), kAnySide);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->rgba, (Bytes{3, 2, 1, 4}));
}

TEST(Tga, expandsRunLengthPacketsToExactlyThePicture) {
    // 3 x 2: a literal of 3, then a run of 128 where only 3 pixels are missing.
    Bytes data = {0x02, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0xFF, 9, 0, 0};
    auto pixels = tga::decode(tga({.type = 10, .width = 3, .height = 2}, data), kAnySide);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(redsOf(*pixels), (Bytes{1, 2, 3, 9, 9, 9}));
    auto grey = tga::decode(tga({.type = 11, .width = 2, .height = 1, .depth = 8}, {0x81, 7}), kAnySide);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->rgba, (Bytes{7, 7, 7, 255, 7, 7, 7, 255}));
}

TEST(Tga, refusesWhatItCannotRead) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t maxSide = kAnySide;
    };
    Bytes longIdentification = tga({.idLength = 200}, {});
    std::vector<Case> cases = {
        {"three bytes", {0, 0, 2}},
        {"colour map", tga({.colourMapType = 1}, kFourPixels)},
        {"colour-mapped type", tga({.type = 1}, kFourPixels)},
        {"grey of 16 bits", tga({.type = 3, .depth = 16}, Bytes(8, 0))},
        {"colour of 8 bits", tga({.depth = 8}, Bytes(4, 0))},
        {"zero width", tga({.width = 0}, kFourPixels)},
        {"wider than allowed", tga({}, kFourPixels), 1},
        {"more than 0x4000000 pixels", tga({.width = 8193, .height = 8193}, kFourPixels)},
        {"pixels missing", tga({}, Bytes(kFourPixels.begin(), kFourPixels.end() - 1))},
        {"identification past the end", Bytes(longIdentification.begin(), longIdentification.begin() + 100)},
        {"run-length data that can't hold the picture", tga({.type = 10, .width = 300, .height = 1}, {0xFF, 1, 2, 3})},
        {"run-length packet past the end", tga({.type = 10}, {0x03, 1, 2, 3, 4, 5})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(tga::decode(c.file, c.maxSide)) << c.name;
}

TEST(PictureDecode, picksTheDecoderByTheFirstBytes) {
    tga::Pixels picture = test::gradient(5, 3);
    for (const Bytes& file : {test::stbPng(picture), test::stbBmp(picture)}) {
        auto decoded = decode(file, kAnySide);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->rgba, picture.rgba);
    }
    // A TGA whose identification length makes it start with 0xFF or 0x89 is still a TGA.
    for (std::uint8_t idLength : {0xFF, 0x89, 0x42}) {
        auto decoded = decode(tga({.idLength = idLength}, kFourPixels), kAnySide);
        ASSERT_TRUE(decoded) << int(idLength);
        EXPECT_EQ(redsOf(*decoded), (Bytes{1, 2, 3, 4}));
    }
    Bytes bmp = test::stbBmp(picture);
    bmp[1] = 'A';
    EXPECT_FALSE(decode(bmp, kAnySide)) << "BA is no BMP";
    EXPECT_FALSE(decode(Bytes{'B', 'M', 0}, kAnySide));
}

TEST(PictureDecode, appliesTheAlphaSegmentOfOurJpegs) {
    tga::Pixels picture = test::gradient(12, 10);
    auto decoded = decode(encodeJpegWithAlpha(picture), kAnySide);
    ASSERT_TRUE(decoded);
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        ASSERT_EQ(decoded->rgba[i], picture.rgba[i]);
    EXPECT_LE(test::largestColourDifference(*decoded, picture), 24);
}

const Bytes kHuffmanHead = {0xFF, 0xC4};
const Bytes kScanHead = {0xFF, 0xDA};

// An 8 x 8 four-component JPEG that stb reads and our decoder refuses: one DC and one AC table (counts and
// symbols), both used by every component, and the entropy data of its one scan.
Bytes fourComponentJpeg(std::uint8_t alpha, const Bytes& dcTable, const Bytes& acTable, const Bytes& entropy) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x08, 'A', 'L', 'F', 'A', 0xC1, alpha, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x14, 0x08, 0x00, 0x08, 0x00, 0x08, 0x04});
    for (std::uint8_t id = 1; id <= 4; ++id)
        out.insert(out.end(), {id, 0x11, 0x00});
    for (std::uint8_t kind : {0x00, 0x10}) {
        const Bytes& table = kind == 0 ? dcTable : acTable;
        std::size_t length = table.size() + 3;
        out.insert(out.end(), {0xFF, 0xC4, std::uint8_t(length >> 8), std::uint8_t(length), kind});
        out.insert(out.end(), table.begin(), table.end());
    }
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x0E, 0x04});
    for (std::uint8_t id = 1; id <= 4; ++id)
        out.insert(out.end(), {id, 0x00});
    out.insert(out.end(), {0x00, 0x3F, 0x00});
    out.insert(out.end(), entropy.begin(), entropy.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// Every block is a DC difference of 0 ("00") and an end of block ("0"), so the entropy data is twelve zero
// bits and four fill bits.
Bytes fourComponentJpegWithAlpha(std::uint8_t alpha) {
    const Bytes dcTable = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const Bytes endOfBlockOnly = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
    return fourComponentJpeg(alpha, dcTable, endOfBlockOnly, {0x00, 0x0F});
}

// The first block's DC code and magnitude take 31 of the scan's 32 bits, and its first AC coefficient needs
// nine more: the data ends inside the block. stb's bit count went below zero there.
Bytes jpegWhoseDataEndsInsideABlock() {
    Bytes sixteenBitCode(17, 0);
    sixteenBitCode[15] = 1;
    sixteenBitCode[16] = 15;                                                         // a DC difference of 15 bits
    const Bytes twoBitCode = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07}; // an AC value of 7 bits
    return fourComponentJpeg(1, sixteenBitCode, twoBitCode, {0, 0, 0, 0});
}

TEST(PictureDecode, jpegsOurDecoderRefusesGoToStbAndKeepTheirAlpha) {
    Bytes jpeg = fourComponentJpegWithAlpha(0x42);
    auto decoded = decode(jpeg, kAnySide);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 8u);
    for (std::size_t i = 3; i < decoded->rgba.size(); i += 4)
        ASSERT_EQ(decoded->rgba[i], 0x42);
    EXPECT_FALSE(decode(jpeg, 7)) << "stb's route keeps the side limit";
}

// An 8 x 8 grey progressive JPEG: a DC scan, then the AC table and an AC scan. Each scan codes its one
// block with the only code of its table, "0", padded with ones.
Bytes progressiveJpeg(const Bytes& acTable) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00});
    out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x7F});
    std::size_t length = acTable.size() + 2;
    out.insert(out.end(), {0xFF, 0xC4, std::uint8_t(length >> 8), std::uint8_t(length)});
    out.insert(out.end(), acTable.begin(), acTable.end());
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00, 0x7F, 0xFF, 0xD9});
    return out;
}

const Bytes kEndOfBlockTable = {0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
// Three codes of one bit.
const Bytes kOversubscribedTable = {0x10, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x02};

// A frame header, then a Huffman segment claiming 303 bytes of which 17 are there, their counts adding up to 272.
const Bytes kTableRunningPastTheEnd =
    test::fromHex("ffd8ffc0000b080001000101011100ffc4012f00 11111111111111111111111111111111");

// Our baseline file whose luminance AC table has five codes of two bits, with the sixteen-bit count lowered so
// that the symbols still fill the segment.
Bytes oversubscribedBaselineJpeg() {
    Bytes jpeg = encodeJpegWithAlpha(test::gradient(16, 16));
    for (std::size_t at = 2; at + 5 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC4 && jpeg[at + 4] == 0x10) {
            jpeg[at + 6] += 3;  // length 2: 2 codes become 5
            jpeg[at + 20] -= 3; // length 16
            return jpeg;
        }
    }
    ADD_FAILURE() << "no luminance AC table";
    return jpeg;
}

// stb's table builder writes past its tables for more than 256 symbols, even where all of them lie in the file.
Bytes jpegWith257Symbols() {
    Bytes jpeg = fourComponentJpegWithAlpha(1);
    Bytes table = {0xFF, 0xC4, 0x01, 0x14, 0x01};
    table.insert(table.end(), 14, 0);
    table.insert(table.end(), {2, 255});
    table.insert(table.end(), 257, 0);
    jpeg.insert(jpeg.begin() + 2, table.begin(), table.end());
    return jpeg;
}

TEST(JpegSegments, refusesSegmentsPastTheEndAndUnsoundHuffmanTables) {
    // The first table's segment made one byte longer than its symbols, taking the next segment's first byte.
    Bytes shortTable = fourComponentJpegWithAlpha(1);
    auto firstTable = std::search(shortTable.begin(), shortTable.end(), kHuffmanHead.begin(), kHuffmanHead.end());
    firstTable[3] += 1;
    Bytes truncated = encodeJpegWithAlpha(test::gradient(8, 8));
    truncated.resize(40);
    struct Case {
        const char* name;
        Bytes file;
        bool sound;
    };
    std::vector<Case> cases = {
        {"our baseline file", encodeJpegWithAlpha(test::gradient(16, 16)), true},
        {"stb's 4:4:4 file", test::stbJpeg(test::gradient(16, 16), 95), true},
        {"a progressive file", progressiveJpeg(kEndOfBlockTable), true},
        {"a table segment running past the end", kTableRunningPastTheEnd, false},
        {"a header segment cut short", truncated, false},
        {"an over-subscribed AC table", oversubscribedBaselineJpeg(), false},
        {"an over-subscribed table after the first scan", progressiveJpeg(kOversubscribedTable), false},
        {"a table of 257 symbols", jpegWith257Symbols(), false},
        {"a segment longer than its tables", shortTable, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jpeg::segmentsAreSound(c.file), c.sound) << c.name;
}

TEST(PictureDecode, unsoundJpegsNeverReachStb) {
    test::GuardedBytes guarded(4096);
    EXPECT_FALSE(decode(guarded.hold(kTableRunningPastTheEnd), kAnySide));
    EXPECT_FALSE(decode(guarded.hold(jpegWith257Symbols()), kAnySide));

    Bytes baseline = oversubscribedBaselineJpeg();
    EXPECT_FALSE(jpeg::decode(baseline, kAnySide)) << "our decoder refuses the table too";
    EXPECT_FALSE(decode(guarded.hold(baseline), kAnySide));

    auto progressive = decode(guarded.hold(progressiveJpeg(kEndOfBlockTable)), kAnySide);
    ASSERT_TRUE(progressive) << "stb reads a sound progressive file";
    EXPECT_EQ(progressive->width, 8u);
    EXPECT_FALSE(decode(guarded.hold(progressiveJpeg(kOversubscribedTable)), kAnySide));
}

Bytes withoutBytes(Bytes file, std::size_t at, std::size_t count) {
    file.erase(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + count));
    return file;
}

TEST(JpegScans, refusesScansStbWouldDecodeFromBitsOrTablesThatAreNotThere) {
    Bytes fourComponents = fourComponentJpegWithAlpha(1);
    Bytes undefinedTable = fourComponents;
    undefinedTable[undefinedTable.size() - 12] = 0x11; // the second component's scan tables
    Bytes progressive = progressiveJpeg(kEndOfBlockTable);
    auto firstScan = std::search(progressive.begin(), progressive.end(), kScanHead.begin(), kScanHead.end());
    struct Case {
        const char* name;
        Bytes file;
        bool whole;
    };
    std::vector<Case> cases = {
        {"our baseline file", encodeJpegWithAlpha(test::gradient(16, 16)), true},
        {"stb's 4:4:4 file", test::stbJpeg(test::gradient(17, 9), 95), true},
        {"stb's 4:2:0 file", test::stbJpeg(test::gradient(17, 9), 80), true},
        {"a progressive file", progressive, true},
        {"a four-component file", fourComponents, true},
        {"data ending inside a block", jpegWhoseDataEndsInsideABlock(), false},
        {"data cut inside a block", withoutBytes(fourComponents, fourComponents.size() - 3, 1), false},
        {"no quantisation table", withoutBytes(fourComponents, 12, 69), false},
        {"a scan naming a Huffman table never defined", undefinedTable, false},
        {"an AC scan before any DC scan", withoutBytes(progressive, std::size_t(firstScan - progressive.begin()), 11),
         false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(jpeg::segmentsAreSound(c.file)) << c.name;
        EXPECT_EQ(jpeg::scansAreWhole(c.file), c.whole) << c.name;
    }
    test::GuardedBytes guarded(4096);
    EXPECT_FALSE(decode(guarded.hold(jpegWhoseDataEndsInsideABlock()), kAnySide));
}

TEST(PictureDecode, refusesPicturesOverTheLimitsBeforeDecoding) {
    auto wide = [](std::uint32_t width) { return decode(test::stbPng(test::gradient(width, 1)), kAnySide); };
    EXPECT_FALSE(wide(16385));
    EXPECT_TRUE(wide(16384));
    EXPECT_FALSE(decode(test::stbPng(test::gradient(4, 4)), 3));

    // A PNG header claiming 8000 x 8000 RGBA needs at least 248069 bytes.
    Bytes png = test::stbPng(test::gradient(2, 2));
    auto claim = [&](std::uint32_t side) {
        for (int i = 0; i < 4; ++i)
            png[16 + i] = png[20 + i] = std::uint8_t(side >> (24 - 8 * i));
    };
    claim(8000);
    png.resize(248000, 0);
    EXPECT_FALSE(decode(png, kAnySide));

    // A BMP claiming 4096 x 4096 needs 131072 bytes.
    Bytes bmp = test::stbBmp(test::gradient(2, 2));
    for (int at : {18, 22})
        bmp[at + 1] = 0x10, bmp[at] = 0;
    EXPECT_FALSE(decode(bmp, kAnySide));
}

TEST(PictureDecode, damagedPicturesOfEveryKindNeverCrash) {
    tga::Pixels picture = test::gradient(9, 7);
    std::vector<Bytes> files = {
        test::stbPng(picture),
        test::stbBmp(picture),
        test::stbJpeg(picture, 80),
        encodeJpegWithAlpha(picture),
        fourComponentJpegWithAlpha(9),
        progressiveJpeg(kEndOfBlockTable),
        tga({.type = 10, .width = 3, .height = 2}, {0x02, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0xFF, 9, 0, 0}),
        tga({.depth = 24}, kFourPixels)};
    // Each damaged file ends at an unreadable page, so reading past it fails the test without a sanitizer too.
    test::GuardedBytes guarded(4096);
    int decoded = 0;
    for (const Bytes& file : files) {
        ASSERT_TRUE(decode(guarded.hold(file), kAnySide));
        for (std::size_t size = 0; size < file.size(); ++size)
            decoded += decode(guarded.hold(std::span(file).first(size)), kAnySide).has_value();
        for (std::size_t i = 0; i < file.size(); i += 3) {
            Bytes flipped = file;
            flipped[i] ^= 0xA5;
            decoded += decode(guarded.hold(flipped), kAnySide).has_value();
        }
    }
    EXPECT_GT(decoded, 0) << "some damage is tolerated, the rest refused, none crashes";
}

} // namespace
} // namespace wrn::image

/*
 * Builds small RIFF files in memory, parses them into a Video and decodes single frames by index.
 * Parsing only indexes the frames, so damage inside a frame shows up later, as false from
 * decodeFrame. Decoding works in place on the Pixels passed in: a coded block holds deltas to the
 * picture already there, and empty Pixels start as opaque black.
 */
#include "formats/picture/reia.h"

#include "support/reia_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace wrn::reia {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::head;
using test::riff;

TEST(Reia, indexesTheFramesAndTheRate) {
    // A rate denominator of 0 is read as 1. A 64 x 32 frame has two 32 x 32 blocks with a flag
    // byte each, so {0, 0} is complete and {0} stops short.
    Bytes file = riff({{"head", head(64, 32, 15, 0)}, {"odd ", {1, 2, 3, 4, 5}}, {"frme", {0, 0}}, {"frme", {0}}});
    Video video = parse(file);
    EXPECT_EQ(video.width, 64u);
    EXPECT_EQ(video.height, 32u);
    EXPECT_EQ(video.rateNumerator, 15u);
    EXPECT_EQ(video.rateDenominator, 1u);
    ASSERT_EQ(video.frames.size(), 2u) << "the pad byte after the odd chunk was skipped";
    tga::Pixels pixels;
    EXPECT_TRUE(decodeFrame(video, 0, pixels));
    EXPECT_EQ(pixels.rgba.size(), 64u * 32 * 4);
    EXPECT_EQ(Bytes(pixels.rgba.begin(), pixels.rgba.begin() + 4), (Bytes{0, 0, 0, 255}));
    EXPECT_FALSE(decodeFrame(video, 1, pixels)) << "the second block's flag is missing";
    EXPECT_FALSE(decodeFrame(video, 2, pixels));
}

TEST(Reia, refusesFramesOfUnusableSizes) {
    for (const Bytes& videoHead : {head(64, 32, 1, 1, 20), head(48, 32, 1, 1), head(4128, 32, 1, 1)}) {
        Bytes file = riff({{"head", videoHead}, {"frme", {0, 0}}});
        Video video = parse(file);
        tga::Pixels pixels;
        EXPECT_FALSE(decodeFrame(video, 0, pixels));
    }
    EXPECT_TRUE(
        parse(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 0, 0, 0, 0, 0, 0, 0, 0}).frames.empty());
}

TEST(Reia, appliesRunsAndLiteralsAsDeltas) {
    // A run byte n covers 257 - n pixels: 0x81 gives 128, and 8 * 128 = 1024 = 32 * 32.
    Bytes frame = {1};
    for (int i = 0; i < 8; ++i)
        frame.insert(frame.end(), {0x81, 1, 2, 3}); // eight runs of 128 cover the block
    Bytes file = riff({{"head", head(32, 32, 1, 1)}, {"frme", frame}});
    Video video = parse(file);
    tga::Pixels pixels{32, 32, Bytes(32 * 32 * 4, 0)};
    for (std::size_t i = 0; i < pixels.rgba.size(); i += 4)
        pixels.rgba[i] = pixels.rgba[i + 3] = 255;
    ASSERT_TRUE(decodeFrame(video, 0, pixels));
    // Deltas are stored blue, green, red and wrap at 256: red becomes 255 + 3 = 258, kept as 2.
    EXPECT_EQ(Bytes(pixels.rgba.begin(), pixels.rgba.begin() + 4), (Bytes{2, 2, 1, 255}));

    // A byte n below 0x80 brings n + 1 literal pixels, here 2. Seven runs of 128 and a last one of
    // 257 - 0x83 = 126 complete the 1024.
    Bytes literal = {1, 0x01, 10, 20, 30, 40, 50, 60};
    for (int i = 0; i < 8; ++i)
        literal.insert(literal.end(), {std::uint8_t(i == 7 ? 0x83 : 0x81), 0, 0, 0});
    Bytes secondFile = riff({{"head", head(32, 32, 1, 1)}, {"frme", literal}});
    Video second = parse(secondFile);
    tga::Pixels black;
    ASSERT_TRUE(decodeFrame(second, 0, black));
    EXPECT_EQ(Bytes(black.rgba.begin(), black.rgba.begin() + 8), (Bytes{30, 20, 10, 255, 60, 50, 40, 255}));

    frame.insert(frame.end(), {0x81, 1, 2, 3});
    EXPECT_FALSE(decodeFrame(parse(riff({{"head", head(32, 32, 1, 1)}, {"frme", frame}})), 0, pixels))
        << "a ninth packet is read as the next block's flag, and there is no next block";
    Bytes overlong = {1, 0x80, 0, 0, 0}; // 129 pixels
    // 129 + 7 * 128 = 1025, one pixel more than the block holds.
    for (int i = 0; i < 7; ++i)
        overlong.insert(overlong.end(), {0x81, 0, 0, 0});
    EXPECT_FALSE(decodeFrame(parse(riff({{"head", head(32, 32, 1, 1)}, {"frme", overlong}})), 0, pixels));
}

TEST(Reia, damagedFilesNeverCrash) {
    Bytes frame = {1};
    for (int i = 0; i < 8; ++i)
        frame.insert(frame.end(), {0x01, 1, 2, 3, 4, 5, 6, 0xFF, 9, 9, 9});
    Bytes file = riff({{"head", head(32, 32, 1, 1)}, {"frme", frame}});
    tga::Pixels pixels;
    for (std::size_t size = 0; size <= file.size(); ++size) {
        Video video = parse(std::span(file).first(size));
        for (std::size_t i = 0; i < video.frames.size(); ++i)
            decodeFrame(video, i, pixels);
    }
    // The frame has 89 bytes, an odd length, so the file's last byte may be padding; cutting two
    // reaches the frame itself.
    EXPECT_TRUE(parse(std::span(file).first(file.size() - 2)).frames.empty()) << "a frame cut short is dropped";
}

} // namespace
} // namespace wrn::reia

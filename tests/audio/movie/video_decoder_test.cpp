/*
 * Writes small bit streams with MadBits, wraps them in movie files and checks VideoDecoder step by
 * step: bit reading, block decoding, whole frames, then colour output. film builds the file and
 * reads its frame list, and the frames are decoded in file order with one decoder, because a
 * predicted frame copies from the picture kept from earlier calls. picture returns a view of the
 * decoder's picture, so a test that needs an old one copies it before decoding on.
 * smoothBlockEdges is tested by itself first and then serves to predict the fine colour output.
 */
#include "audio/movie/movie.h"

#include "support/mad_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace wrn::movie {
namespace {

using test::MadBits;

// Maps a place in the coded order to a place in the block. It is the usual zigzag with rows and
// columns swapped: the second coefficient goes to position 8, not 1, because the block holds
// horizontal frequency as z / 8.
constexpr std::array<int, 64> kScan{0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40,
                                    33, 26, 19, 12, 5,  6,  13, 20, 27, 34, 41, 48, 56, 49, 42, 35,
                                    28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58, 51, 44, 37, 30,
                                    23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63};

// A file of video chunks; its movie as read.
struct Film {
    std::vector<std::uint8_t> file;
    Movie movie;
};

Film film(const std::vector<std::vector<std::uint8_t>>& chunks) {
    Film made{test::concatenated(chunks), {}};
    // Throws when the chunks hold no acceptable picture, so tests of bad sizes change the movie
    // afterwards instead.
    made.movie = read(made.file);
    return made;
}

// Decodes the first frames, expecting the results given.
void decodeFirst(VideoDecoder& decoder, const Film& film, const std::vector<bool>& results) {
    // A failed assertion leaves only this helper, not the test that called it. It also keeps the
    // loop from indexing past the frame list.
    ASSERT_GE(film.movie.frames.size(), results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(decoder.decode(film.file, film.movie, film.movie.frames[i]), results[i]) << "frame " << i;
}

// Macroblocks whose six blocks are DC values alone.
MadBits flatMacroblocks(const std::vector<std::array<int, 6>>& macroblocks, bool predicted = false) {
    MadBits bits;
    for (const std::array<int, 6>& blocks : macroblocks) {
        // In a predicted frame each macroblock starts by saying which blocks are predicted; key
        // frames have no such prefix.
        if (predicted) bits.allCoded();
        for (int value : blocks)
            bits.flatBlock(value);
    }
    return bits;
}

// Every macroblock predicted with the vector, each block with the add.
MadBits predictedMacroblocks(int count, int mvx, int mvy, int add) {
    MadBits bits;
    for (int i = 0; i < count; ++i) {
        // The vector is written once per macroblock and shared by its six blocks, which then hold
        // only their add.
        bits.allPredicted().vector(mvx, mvy);
        for (int block = 0; block < 6; ++block)
            bits.motion(add);
    }
    return bits;
}

TEST(VideoBits, readsLittleEndianWordsTopBitFirstAndZerosPastTheEnd) {
    const std::vector<std::uint8_t> data{0x34, 0x12, 0x78, 0x56};
    VideoDecoder decoder;
    // The bytes form the words 0x1234 and 0x5678. peek does not move the position, so the three
    // reads start at the same bit.
    decoder.startBits(data);
    EXPECT_EQ(decoder.peek(16), 0x1234u);
    EXPECT_EQ(decoder.peek(32), 0x12345678u);
    EXPECT_EQ(decoder.peek(4), 0x1u);
    decoder.skip(4);
    EXPECT_EQ(decoder.peek(16), 0x2345u);
    // 28 of the 32 bits are now used. The last four are 0x8 and zeros fill the rest of the read.
    decoder.skip(24);
    EXPECT_EQ(decoder.peek(8), 0x80u);
    EXPECT_EQ(decoder.peek(32), 0x80000000u);
    // Moves to bit 4128, which is 4096 bits past the data. That far is still tolerated, and one
    // bit more counts as past the data.
    decoder.skip(32 + 4096 - 28);
    EXPECT_FALSE(decoder.pastData());
    decoder.skip(1);
    EXPECT_TRUE(decoder.pastData());
}

// A single 0 bit means 0. After a 1 come a sign bit and four bits n: the value is n + 1 when the
// sign is 0 and n - 16 when it is 1, so 100101 gives 5 + 1 = 6 and 110000 gives -16.
TEST(VideoBits, motionReadsOneOrSixBits) {
    const std::vector<std::pair<std::string, int>> cases{
        {"0", 0}, {"100000", 1}, {"111111", -1}, {"101111", 16}, {"110000", -16}, {"100101", 6},
    };
    for (const auto& [pattern, value] : cases) {
        MadBits bits;
        // The marker behind the code shows that exactly one or six bits were taken.
        bits.pattern(pattern).pattern("1011");
        const std::vector<std::uint8_t> data = bits.bytes();
        VideoDecoder decoder;
        decoder.startBits(data);
        EXPECT_EQ(decoder.motion(), value) << pattern;
        EXPECT_EQ(decoder.peek(4), 0xBu) << pattern;
    }
}

TEST(VideoBlocks, dequantisationFoldsTheTransformScalesIntoTheIntraMatrix) {
    VideoDecoder decoder;
    decoder.setScale(16);
    // Each AC entry is the matrix value times a factor for its position times the scale over 16,
    // so at scale 16 the scale drops out. The DC entry has no part of the scale; the next test
    // finds the same 32768 at scale 7.
    const std::array<std::int32_t, 64>& q = decoder.dequantisation();
    EXPECT_EQ(q[0], 32768);
    EXPECT_EQ(q[1], 16 * 5906);
    EXPECT_EQ(q[8], 16 * 5906);
    EXPECT_EQ(q[9], 16 * 4258);
    EXPECT_EQ(q[63], 83 * 107619);
    decoder.setScale(3);
    // The multiplication comes before the division: 83 × 107619 × 3 / 16 is 1674820, with the
    // fraction dropped at the end only.
    EXPECT_EQ(decoder.dequantisation()[1], 16 * 5906 * 3 / 16);
    EXPECT_EQ(decoder.dequantisation()[63], 83 * 107619 * 3 / 16);
}

TEST(VideoBlocks, codesPlaceLevelsTimesTheirDequantisationInScanOrder) {
    MadBits bits;
    // A code skips its run of zeros and then places its level, so the next place is the last one
    // plus the run plus 1. From the DC at 0, run 2 leads to 3, run 1 to 5, run 0 to 6, run 1 to 8,
    // run 3 to 12 and run 0 to 13. The flag true makes the level negative.
    bits.dc(-5).escape(-3, 2).code(test::kRun1Level1, true).code(test::kRun0Level2).code(test::kRun1Level18, true);
    bits.code(test::kRun3Level1).code(test::kRun0Level1).endOfBlock().pattern("1");
    const std::vector<std::uint8_t> data = bits.bytes();
    VideoDecoder decoder;
    decoder.setScale(7);
    decoder.startBits(data);
    std::array<std::int32_t, 64> out{};
    ASSERT_TRUE(decoder.codedBlock(out.data(), 8));
    const std::array<std::int32_t, 64>& q = decoder.dequantisation();
    std::array<std::int32_t, 64> expected{};
    expected[0] = -5 * 32768;
    expected[kScan[3]] = -3 * q[kScan[3]];
    expected[kScan[5]] = -1 * q[kScan[5]];
    expected[kScan[6]] = 2 * q[kScan[6]];
    expected[kScan[8]] = -18 * q[kScan[8]];
    expected[kScan[12]] = 1 * q[kScan[12]];
    expected[kScan[13]] = 1 * q[kScan[13]];
    // The whole array is compared, so a coefficient written to a wrong place fails as well.
    EXPECT_EQ(decoder.coefficients(), expected);
    EXPECT_EQ(decoder.peek(1), 1u); // just past the end of block
}

// The default intra matrix of MPEG-1, row-major.
constexpr std::array<int, 64> kIntraMatrix{8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                           19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                           22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                           26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

TEST(VideoBlocks, theInverseTransformIsMpegOnesIntraReconstruction) {
    // Levels at scan positions; position z of the block holds horizontal frequency z / 8 and vertical z % 8.
    const std::vector<std::pair<int, int>> levels{{1, 7}, {2, -4}, {4, 3}, {9, -2}, {20, 5}, {35, -1}, {63, 2}};
    const int dc = -9;
    const int scale = 6;
    MadBits bits;
    bits.dc(dc);
    // n is the place the next code would fill without a run. For scan 9 after scan 4 it is 5, so
    // the run is 4.
    int n = 1;
    for (const auto& [scan, level] : levels) {
        bits.escape(level, scan - n);
        n = scan + 1;
    }
    bits.endOfBlock();
    const std::vector<std::uint8_t> data = bits.bytes();
    VideoDecoder decoder;
    decoder.setScale(scale);
    decoder.startBits(data);
    std::array<std::int32_t, 64> out{};
    ASSERT_TRUE(decoder.codedBlock(out.data(), 8));

    std::array<double, 64> frequencies{};
    // A DC value of d has to raise every sample by d. The two zero-frequency weights and the
    // quarter multiply to 1/8, which the factor 8 cancels.
    frequencies[0] = 8.0 * dc;
    for (const auto& [scan, level] : levels) {
        const int z = kScan[static_cast<std::size_t>(scan)];
        // Worked out in floating point without rounding: level 5 at scan 20 meets matrix value 27
        // and gives 101.25.
        frequencies[static_cast<std::size_t>(z)] = 2.0 * level * scale * kIntraMatrix[static_cast<std::size_t>(z)] / 16;
    }
    const double pi = std::acos(-1.0);
    auto weight = [](int k) { return k == 0 ? std::sqrt(0.5) : 1.0; };
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            double sample = 0;
            for (int h = 0; h < 8; ++h)
                for (int v = 0; v < 8; ++v)
                    sample += weight(h) * weight(v) / 4 * frequencies[static_cast<std::size_t>(h * 8 + v)] *
                              std::cos((2 * row + 1) * v * pi / 16) * std::cos((2 * column + 1) * h * pi / 16);
            // Output samples carry 15 fraction bits, hence the division by 32768. The tolerance of
            // 0.01 leaves room for the decoder's integer arithmetic.
            EXPECT_NEAR(out[static_cast<std::size_t>(row * 8 + column)] / 32768.0, sample, 0.01)
                << row << "," << column;
        }
}

TEST(VideoBlocks, aBadCodeOrARunPastTheLastCoefficientFailsTheBlock) {
    // The first code after the DC starts at place 1, so run 62 reaches 63, the last coefficient,
    // and run 63 would reach 64. With place 1 already filled, run 62 is too long as well.
    const std::vector<std::tuple<std::string, MadBits, bool>> cases{
        {"a code the table lacks", MadBits().dc(1).bits(0, 16), false},
        {"a run past 63", MadBits().dc(1).escape(1, 63), false},
        {"a run to 63 after one", MadBits().dc(1).code(test::kRun0Level1).escape(1, 62), false},
        {"a run to the last coefficient", MadBits().dc(1).escape(1, 62).endOfBlock(), true},
        {"an escape of the lowest level", MadBits().dc(1).escape(-512, 0).endOfBlock(), true},
    };
    for (const auto& [name, bits, decodes] : cases) {
        const std::vector<std::uint8_t> data = bits.bytes();
        VideoDecoder decoder;
        decoder.setScale(2);
        decoder.startBits(data);
        std::array<std::int32_t, 64> out{};
        EXPECT_EQ(decoder.codedBlock(out.data(), 8), decodes) << name;
    }
}

TEST(VideoFrames, aBlockOfADcValueAloneIsThatValueAboveMidGrey) {
    // The values include both ends of the range: -128 becomes sample 0 and 127 becomes 255.
    const std::array<int, 6> blocks{-128, -28, 0, 127, 5, 72};
    const Film movie = film({test::videoChunk("MADk", 16, 16, 9, flatMacroblocks({blocks}))});
    VideoDecoder decoder;
    decodeFirst(decoder, movie, {true});
    const std::span<const unsigned char> picture = decoder.picture();
    // The luma plane comes first, followed by Cb and Cr at half the width and height: 256 + 64 +
    // 64 bytes, with the chroma planes at 256 and 320.
    ASSERT_EQ(picture.size(), 16u * 16 * 3 / 2);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(picture[y * 16 + x], blocks[(y / 8) * 2 + x / 8] + 128) << x << "," << y;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(picture[256 + i], 5 + 128);
        EXPECT_EQ(picture[320 + i], 72 + 128);
    }
}

// A 32 × 32 key frame of flat blocks, every one a different value.
Film gradientThenPredicted(const MadBits& predicted, std::string_view tag = "MADm") {
    // Neighbouring blocks differ, so a copy taken from the wrong place shows up at the block
    // borders. Luma runs from 68 to 128 and leaves room for the small adds of the tests.
    std::vector<std::array<int, 6>> macroblocks;
    for (int m = 0; m < 4; ++m)
        macroblocks.push_back({-60 + 16 * m, -52 + 16 * m, -56 + 16 * m, -48 + 16 * m, 10 * m - 20, 30 - 10 * m});
    return film({test::videoChunk("MADk", 32, 32, 4, flatMacroblocks(macroblocks)),
                 test::videoChunk(tag, 32, 32, 4, predicted)});
}

TEST(VideoFrames, aPredictedBlockCopiesTheReferenceMovedAndClampedToTheEdges) {
    const Film movie = gradientThenPredicted(predictedMacroblocks(4, 5, -3, 2));
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.decode(movie.file, movie.movie, movie.movie.frames[0]));
    // A copy, because the next decode changes what picture shows.
    const std::vector<unsigned char> reference(decoder.picture().begin(), decoder.picture().end());
    ASSERT_TRUE(decoder.decode(movie.file, movie.movie, movie.movie.frames[1]));
    const std::span<const unsigned char> picture = decoder.picture();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Vector (5, -3) reads five columns to the right and three rows up. At x = 30 the
            // source column 35 is clamped to 31. The coded add of 2 raises a sample by 4.
            const int from = reference[std::clamp(y - 3, 0, 31) * 32 + std::clamp(x + 5, 0, 31)];
            ASSERT_EQ(picture[y * 32 + x], std::min(from + 4, 255)) << x << "," << y;
        }
    for (int plane = 0; plane < 2; ++plane) {
        const int start = 1024 + plane * 256;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Chroma uses half the vector, rounded down and not towards zero: 5 becomes 2 and
                // -3 becomes -2.
                const int from = reference[start + std::clamp(y - 2, 0, 15) * 16 + std::clamp(x + 2, 0, 15)];
                ASSERT_EQ(picture[start + y * 16 + x], from + 4) << plane << ": " << x << "," << y;
            }
    }
}

TEST(VideoFrames, aBlockMapChoosesWhichBlocksArePredicted) {
    MadBits bits;
    for (int m = 0; m < 4; ++m) {
        // The lowest bit of the map is block 0, so bits 0, 2 and 5 mark the predicted blocks. The
        // data of the six blocks must follow in that same order, after the vector.
        bits.blockMap(0b100101).vector(0, 0);
        bits.motion(1).flatBlock(0).motion(-1).flatBlock(0).flatBlock(0).motion(0);
    }
    const Film movie = gradientThenPredicted(bits);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.decode(movie.file, movie.movie, movie.movie.frames[0]));
    const std::vector<unsigned char> reference(decoder.picture().begin(), decoder.picture().end());
    ASSERT_TRUE(decoder.decode(movie.file, movie.movie, movie.movie.frames[1]));
    const std::span<const unsigned char> picture = decoder.picture();
    EXPECT_EQ(picture[0], reference[0] + 2);           // block 0 predicted, add 1
    EXPECT_EQ(picture[8], 128);                        // block 1 coded
    EXPECT_EQ(picture[8 * 32], reference[8 * 32] - 2); // block 2 predicted, add -1
    EXPECT_EQ(picture[8 * 32 + 8], 128);               // block 3 coded
    EXPECT_EQ(picture[1024], 128);                     // Cb coded
    EXPECT_EQ(picture[1280], reference[1280]);         // Cr predicted, add 0
    // A reference of 128 would look just like a coded block of value 0, and the checks above could
    // not tell the two apart.
    EXPECT_NE(reference[0], 128);
    EXPECT_NE(reference[1280], 128);
}

TEST(VideoFrames, aDamagedFrameKeepsWhatCameBeforeAndStillBecomesTheReference) {
    // The first macroblock decodes, the second has a code the table lacks.
    const MadBits damaged = MadBits(flatMacroblocks({{50, 50, 50, 50, 50, 50}}, true)).allCoded().dc(3).bits(0, 16);
    for (std::string_view tag : {"MADm", "MADe"}) {
        const Film movie = film(
            {test::videoChunk("MADk", 32, 16, 4, flatMacroblocks({{10, 10, 10, 10, 10, 10}, {20, 20, 20, 20, 20, 20}})),
             test::videoChunk(tag, 32, 16, 4, damaged),
             test::videoChunk("MADm", 32, 16, 4, predictedMacroblocks(2, 0, 0, 0))});
        VideoDecoder decoder;
        // decode reports the damage by returning false, yet the picture shows the macroblock
        // finished before it: 50 + 128 = 178.
        decodeFirst(decoder, movie, {true, false});
        const std::span<const unsigned char> shown = decoder.picture();
        EXPECT_EQ(shown[0], 178) << tag;
        // The written buffer held the initial black picture.
        EXPECT_EQ(shown[16], 0) << tag;
        // This frame copies its reference unchanged, which reveals which picture the decoder kept.
        ASSERT_TRUE(decoder.decode(movie.file, movie.movie, movie.movie.frames[2]));
        const bool reference = tag == "MADm";
        // After a damaged MADm the reference is the damaged picture, 178 and 0. After a damaged
        // MADe it is still the key frame, 138 and 148.
        EXPECT_EQ(decoder.picture()[0], reference ? 178 : 138) << tag;
        EXPECT_EQ(decoder.picture()[16], reference ? 0 : 148) << tag;
    }
}

TEST(VideoFrames, aShownFrameIsNeverPredictedFrom) {
    const Film movie = film({test::videoChunk("MADk", 16, 16, 4, flatMacroblocks({{10, 10, 10, 10, 10, 10}})),
                             test::videoChunk("MADe", 16, 16, 4, flatMacroblocks({{50, 50, 50, 50, 50, 50}}, true)),
                             test::videoChunk("MADm", 16, 16, 4, predictedMacroblocks(1, 0, 0, 0))});
    VideoDecoder decoder;
    decodeFirst(decoder, movie, {true, true});
    EXPECT_EQ(decoder.picture()[0], 178);
    ASSERT_TRUE(decoder.decode(movie.file, movie.movie, movie.movie.frames[2]));
    // 138 is the key frame's 10 + 128. Prediction from the MADe frame would have given 178.
    EXPECT_EQ(decoder.picture()[0], 138);
}

TEST(VideoFrames, framesOutsideTheFileOrOfABadSizeAreRefused) {
    const Film movie = film({test::videoChunk("MADk", 16, 16, 4, flatMacroblocks({{1, 1, 1, 1, 1, 1}}))});
    const VideoFrame good = movie.movie.frames[0];
    // read refuses such sizes itself, so they are put into copies of a movie already read. This
    // shows that decode checks them too.
    Movie wide = movie.movie;
    wide.width = 24;
    Movie large = movie.movie;
    large.height = 1040;
    // The first row ends one byte past the file, the second starts past it. Height 1040 is a whole
    // number of macroblocks and fails on the 1024 limit alone, while width 24 is not.
    const std::vector<std::tuple<std::string, Movie, VideoFrame>> cases{
        {"past the end", movie.movie, {FrameKind::key, good.offset, good.size + 1}},
        {"offset past the end", movie.movie, {FrameKind::key, static_cast<std::uint32_t>(movie.file.size() + 1), 16}},
        {"under 16 bytes", movie.movie, {FrameKind::key, good.offset, 15}},
        {"not whole macroblocks", wide, good},
        {"over 1024", large, good},
    };
    for (const auto& [name, header, frame] : cases) {
        VideoDecoder decoder;
        // A refused frame makes decode return false; it does not throw.
        EXPECT_FALSE(decoder.decode(movie.file, header, frame)) << name;
    }
}

TEST(VideoOutput, fineColoursFollowTheFixedPointFormulas) {
    const Film movie = film({test::videoChunk("MADk", 16, 16, 4, flatMacroblocks({{-28, -28, -28, -28, 0, 72}}))});
    VideoDecoder decoder;
    decodeFirst(decoder, movie, {true});
    std::vector<unsigned char> out;
    decoder.rgba(out);
    ASSERT_EQ(out.size(), 16u * 16 * 4);
    // Luma is 100, Cb is 0 and Cr is 72 above mid-grey. The factors have 16 fraction bits and
    // 32768 adds a half for rounding. The right shift rounds down, so green's -50.9 becomes -51
    // and gives 49.
    const int red = 100 + ((91881 * 72 + 32768) >> 16);
    const int green = 100 + ((32768 - 22551 * 0 - 46799 * 72) >> 16);
    const int blue = 100 + ((116130 * 0 + 32768) >> 16);
    EXPECT_EQ(red, 201);
    EXPECT_EQ(green, 49);
    for (std::size_t i = 0; i < out.size(); i += 4) {
        ASSERT_EQ(out[i], red) << i;
        ASSERT_EQ(out[i + 1], green) << i;
        ASSERT_EQ(out[i + 2], blue) << i;
        ASSERT_EQ(out[i + 3], 255) << i;
    }
}

// Eight samples across one edge, four on each side, before and after smoothing.
struct EdgeCase {
    std::string name;
    std::array<int, 8> before; // p3 p2 p1 p0 | q0 q1 q2 q3
    std::array<int, 8> after;
};

TEST(VideoOutput, blockEdgesAreSmoothedOnlyWhereTheStepIsSmall) {
    // alpha 10, beta 3, limit 1
    const std::vector<EdgeCase> cases{
        {"a step of alpha", {50, 50, 50, 50, 60, 60, 60, 60}, {50, 50, 50, 50, 60, 60, 60, 60}},
        {"a rough side", {50, 50, 53, 50, 54, 54, 54, 54}, {50, 50, 53, 50, 54, 54, 54, 54}},
        {"flat sides", {50, 50, 50, 50, 54, 54, 54, 54}, {50, 51, 51, 52, 53, 53, 54, 54}},
        {"far samples varying", {40, 60, 50, 50, 56, 56, 56, 56}, {40, 60, 50, 51, 55, 56, 56, 56}},
        {"far samples varying after the edge", {50, 50, 50, 50, 52, 52, 58, 58}, {50, 50, 50, 51, 51, 52, 58, 58}},
        {"far samples varying down", {40, 60, 55, 56, 52, 53, 40, 40}, {40, 60, 55, 55, 53, 53, 40, 40}},
    };
    for (const EdgeCase& edge : cases) {
        // In a row of 16 the only edge lies at column 8. The eight samples fill columns 4 to 11
        // and the end values are repeated outwards.
        std::array<unsigned char, 16> row{};
        for (int i = 0; i < 16; ++i)
            row[i] = static_cast<unsigned char>(edge.before[std::clamp(i - 4, 0, 7)]);
        smoothBlockEdges(row.data(), 16, 1, 10, 3, 1);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(row[4 + i], edge.after[i]) << edge.name << " sample " << i;
    }
    // A plane 8 wide has no vertical edge; its rows 4 to 11 cross one horizontal edge.
    std::array<unsigned char, 8 * 16> column{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            column[y * 8 + x] = y < 8 ? 50 : 54;
    smoothBlockEdges(column.data(), 8, 16, 10, 3, 1);
    const std::array<int, 8> expected{50, 51, 51, 52, 53, 53, 54, 54};
    for (int y = 4; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(column[y * 8 + x], expected[y - 4]) << x << "," << y;
}

TEST(VideoOutput, fineOutputIsDeblockedButTheReferenceIsNot) {
    // Scale 8: alpha 20, beta 6, limit 3. Grey chroma, so every channel shows the luma.
    const MadBits bits = flatMacroblocks({{0, 4, 0, 4, 0, 0}, {4, 4, 4, 4, 0, 0}});
    const Film movie = film({test::videoChunk("MADk", 32, 16, 8, bits),
                             test::videoChunk("MADm", 32, 16, 8, predictedMacroblocks(2, 0, 0, 0))});
    VideoDecoder decoder;
    decodeFirst(decoder, movie, {true});
    const std::vector<unsigned char> stored(decoder.picture().begin(), decoder.picture().end());
    std::vector<unsigned char> smoothed(stored.begin(), stored.begin() + 32 * 16);
    // The strengths have to be those the decoder derives from scale 8, or the comparison with its
    // output fails.
    smoothBlockEdges(smoothed.data(), 32, 16, 20, 6, 3);
    std::vector<unsigned char> out;
    decoder.rgba(out);
    for (int i = 0; i < 32 * 16; ++i)
        ASSERT_EQ(out[4 * i], smoothed[i]) << i;
    EXPECT_EQ(stored[7], 128);
    EXPECT_EQ(out[4 * 7], 130); // the edge at column 8 is softened
    // rgba must not write into the stored picture. If it did, later frames would be predicted from
    // softened edges and the error would build up.
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), decoder.picture().begin()));
    ASSERT_TRUE(decoder.decode(movie.file, movie.movie, movie.movie.frames[1]));
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), decoder.picture().begin()));
}

TEST(VideoOutput, plainModeStoresSevenBitSamplesAndConvertsThemWithoutDeblocking) {
    const Film movie = film({test::videoChunk("MADk", 16, 16, 8, flatMacroblocks({{20, 24, 20, 24, -10, 30}})),
                             test::videoChunk("MADm", 16, 16, 8, predictedMacroblocks(1, 0, 0, 1))});
    VideoDecoder decoder(SampleMode::plain);
    decodeFirst(decoder, movie, {true});
    // Samples are stored halved: luma (20 + 128) / 2 is 74 and (24 + 128) / 2 is 76, Cb is 59 and
    // Cr is 79.
    const std::span<const unsigned char> picture = decoder.picture();
    // Four bytes per pixel pair make 32 bytes per row. Chroma is repeated on every row, so the
    // picture takes two bytes per pixel.
    ASSERT_EQ(picture.size(), 16u * 16 * 2);
    // Each pixel pair: Cr, Cb, right luma, left luma.
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(picture[row * 32 + 0], 79) << row;
        EXPECT_EQ(picture[row * 32 + 1], 59) << row;
        EXPECT_EQ(picture[row * 32 + 2], 74) << row;
        EXPECT_EQ(picture[row * 32 + 3], 74) << row;
        EXPECT_EQ(picture[row * 32 + 31], 76) << row;
    }
    // The cast cuts towards zero before doubling. Red is 149 + 2 × 21 = 191, from 1.402 × 15.5 =
    // 21.7; blue is 149 - 2 × 7 = 135, from 1.772 × -4.5 = -7.97.
    auto channel = [](int y, double factor, int value) {
        return 2 * y + 1 + 2 * static_cast<int>(factor * (value - 63.5));
    };
    std::vector<unsigned char> out;
    decoder.rgba(out);
    ASSERT_EQ(out.size(), 16u * 16 * 4);
    // Columns 7 and 8 lie on the two sides of the block edge. They keep 74 and 76, which smoothing
    // would have drawn together.
    for (int x : {0, 7, 8, 15}) {
        const int y = x < 8 ? 74 : 76;
        EXPECT_EQ(out[4 * x], channel(y, 1.402, 79)) << x;
        EXPECT_EQ(out[4 * x + 1],
                  2 * y + 1 - 2 * static_cast<int>(0.34414 * (59 - 63.5)) - 2 * static_cast<int>(0.71414 * (79 - 63.5)))
            << x;
        EXPECT_EQ(out[4 * x + 2], channel(y, 1.772, 59)) << x;
        EXPECT_EQ(out[4 * x + 3], 255) << x;
    }
    EXPECT_EQ(out[0], 191);
    EXPECT_EQ(out[1], 129);
    EXPECT_EQ(out[2], 135);

    ASSERT_TRUE(decoder.decode(movie.file, movie.movie, movie.movie.frames[1]));
    // Here an add of 1 raises the stored seven-bit sample by 1, where fine mode raises its
    // eight-bit sample by 2.
    EXPECT_EQ(decoder.picture()[3], 75);
    EXPECT_EQ(decoder.picture()[0], 80);
}

} // namespace
} // namespace wrn::movie

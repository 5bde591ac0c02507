/*
 * Checks the compressor against exact byte streams, the decompressor against hand-written ones,
 * and both together on generated payloads. A stream has a 9-byte header, which is its own total
 * size in 4 bytes with the low byte first, the marker 0x10 0xFB and the output size in 3 bytes
 * with the high byte first. Commands follow, each carrying literals, a copy from earlier output or
 * both. Decoding ends at the stop command or as soon as the declared output size is reached.
 */
#include "formats/qfs.h"

#include "support/payloads.h"
#include "support/raw_package.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::qfs {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::failureOf;

TEST(Qfs, compressesAnEmptyInputToTheStopCommandAlone) {
    Bytes stream = compress(Bytes{});
    // The stop command is 0xFC plus the number of literals behind it, 0 to 3. The first byte
    // counts the whole stream, 9 + 1 = 10.
    EXPECT_EQ(stream, (Bytes{0x0A, 0x00, 0x00, 0x00, 0x10, 0xFB, 0x00, 0x00, 0x00, 0xFC}));
    EXPECT_TRUE(decompress(stream).empty());
}

TEST(Qfs, compressesThreeBytesAsLiteralsOfTheStopCommand) {
    Bytes stream = compress(Bytes{'a', 'b', 'c'});
    EXPECT_EQ(stream, (Bytes{0x0D, 0x00, 0x00, 0x00, 0x10, 0xFB, 0x00, 0x00, 0x03, 0xFF, 'a', 'b', 'c'}));
}

TEST(Qfs, compressesARunIntoOneLongCopyCarryingItsFirstByte) {
    Bytes run(200, 0x41);
    Bytes stream = compress(run);
    // Header, then a 4-byte copy (length 199, offset 1) with one literal, then the stop command.
    EXPECT_EQ(stream,
              (Bytes{0x0F, 0x00, 0x00, 0x00, 0x10, 0xFB, 0x00, 0x00, 0xC8, 0xC1, 0x00, 0x00, 0xC2, 0x41, 0xFC}));
    EXPECT_EQ(decompress(stream), run);
}

TEST(Qfs, writesLongLiteralRunsInMultiplesOfFour) {
    Bytes distinct;
    // All 118 values differ, so there is nothing to copy. They split into 112 + 4 + 2, since only
    // the stop command can carry a count that is not a multiple of four.
    for (int i = 0; i < 118; ++i)
        distinct.push_back(static_cast<std::uint8_t>(i));
    Bytes stream = compress(distinct);
    ASSERT_EQ(stream.size(), 9u + 1 + 112 + 1 + 4 + 1 + 2);
    // 0xE0 plus count / 4 - 1: 112 / 4 - 1 = 27 = 0x1B.
    EXPECT_EQ(stream[9], 0xFB);       // 112 literals
    EXPECT_EQ(stream[9 + 113], 0xE0); // 4 literals
    EXPECT_EQ(stream[9 + 118], 0xFE); // stop with the last 2
    EXPECT_EQ(decompress(stream), distinct);
}

TEST(Qfs, declaredSizeZeroReadsNoCommand) {
    // No command follows the header at all.
    EXPECT_TRUE(decompress(Bytes{0, 0, 0, 0, 0x10, 0xFB, 0, 0, 0}).empty());
}

TEST(Qfs, fullOutputEndsTheStreamBeforeItsStopCommand) {
    // Two literals from the stop command fill the output; trailing junk is never read.
    Bytes stream{0, 0, 0, 0, 0x10, 0xFB, 0, 0, 4, 0xE0, 'w', 'x', 'y', 'z', 0x13};
    EXPECT_EQ(decompress(stream), (Bytes{'w', 'x', 'y', 'z'}));
}

TEST(Qfs, eightBytesAreNeverCompressed) {
    EXPECT_FALSE(isCompressed(Bytes{0, 0, 0, 0, 0x10, 0xFB, 0, 0}));
    // Nine bytes are just the header. The size in the first four is 0 here, so it plays no part in
    // the answer.
    EXPECT_TRUE(isCompressed(Bytes{0, 0, 0, 0, 0x10, 0xFB, 0, 0, 0}));
    EXPECT_FALSE(isCompressed(Bytes{0, 0, 0, 0, 0xFB, 0x10, 0, 0, 0}));
}

TEST(Qfs, refusesInputsOfSixteenMebibytesAndMore) {
    // The limit is 0xFFFFFF, the largest output size that fits the header's 3 bytes.
    Bytes largest(kMaxInputSize, 0);
    Bytes stream = compress(largest);
    EXPECT_EQ(decompress(stream).size(), kMaxInputSize);
    Bytes tooLarge(kMaxInputSize + 1, 0);
    EXPECT_EQ(failureOf([&] { compress(tooLarge); }), "QFS: input of 16777216 bytes is too large to compress");
}

TEST(Qfs, decodesEveryCommandForm) {
    Bytes stream{0, 0, 0, 0, 0x10, 0xFB, 0, 0, 19};
    stream.insert(stream.end(), {0xE0, 'a', 'b', 'c', 'd'});     // 4 literals
    stream.insert(stream.end(), {0x01, 0x02, 'e'});              // 1 literal, then 3 bytes from 3 back
    stream.insert(stream.end(), {0x80, 0x80, 0x03, 'f', 'g'});   // 2 literals, then 4 bytes from 4 back
    // Only 2 bytes lie behind the offset, so the copy must run forward byte by byte and reread
    // what it has just written: "fg" becomes "fgfgf".
    stream.insert(stream.end(), {0xC0, 0x00, 0x01, 0x00, 0xFC}); // 5 bytes from 2 back, then stop
    EXPECT_EQ(decompress(stream), test::bytesOf("abcdecdefgdefgfgfgf"));
}

using RoundTripCase = std::tuple<test::Payload, std::size_t>;

// Each case pairs a kind of payload with a size in bytes.
class QfsRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(QfsRoundTrip, decompressesToTheInput) {
    auto [kind, size] = GetParam();
    Bytes input = test::makePayload(kind, size, 20240611u + static_cast<std::uint32_t>(size));
    Bytes stream = compress(input);
    ASSERT_TRUE(isCompressed(stream) || input.empty());
    // The header must hold the real length of the stream, not only a plausible one.
    EXPECT_EQ(stream[0] | stream[1] << 8 | stream[2] << 16 | stream[3] << 24, static_cast<int>(stream.size()));
    EXPECT_EQ(decompress(stream), input);
    // Random bytes have no repeats worth copying, and on short inputs the header weighs too much
    // to expect half the size.
    if (kind != test::Payload::Random && size > 1000) {
        EXPECT_LT(stream.size(), input.size() / 2);
    }
}

// 300,000 bytes lies past the size at which the encoder only inserts each match's first position.
INSTANTIATE_TEST_SUITE_P(Payloads, QfsRoundTrip,
                         testing::Combine(testing::Values(test::Payload::TextLike, test::Payload::Random,
                                                          test::Payload::TwoSymbol, test::Payload::RunHeavy),
                                          testing::Values(std::size_t(1), std::size_t(17), std::size_t(5000),
                                                          std::size_t(60'000), std::size_t(300'000))),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores, so kind and size are joined by one.
                             return std::string(test::payloadName(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(Qfs, largeInputsUseTheirOwnInsertionRule) {
    // The same repeating text compresses differently once only match starts enter the chains.
    Bytes small = test::makePayload(test::Payload::TextLike, 250'000, 7);
    // One added byte takes the input from 250,000 to 250,001 and past the limit.
    Bytes large = small;
    large.push_back(' ');
    Bytes smallStream = compress(small);
    Bytes largeStream = compress(large);
    EXPECT_EQ(decompress(smallStream), small);
    EXPECT_EQ(decompress(largeStream), large);
    // The headers are skipped because their sizes differ anyway. The added byte is at the far end,
    // so a difference in the first 4000 command bytes comes from the insertion rule. Both streams
    // must be at least 4009 bytes long, as std::equal doesn't check the second range.
    EXPECT_FALSE(std::equal(smallStream.begin() + 9, smallStream.begin() + 4009, largeStream.begin() + 9));
}

} // namespace
} // namespace wrn::qfs

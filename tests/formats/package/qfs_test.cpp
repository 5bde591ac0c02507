#include "formats/package/qfs.h"

#include "support/failure.h"
#include "support/payloads.h"
#include "support/raw_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::qfs {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::failureOf;

TEST(Qfs, compressesAnEmptyInputToTheStopCommandAlone) {
    Bytes stream = compress(Bytes{});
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
    for (int i = 0; i < 118; ++i)
        distinct.push_back(static_cast<std::uint8_t>(i));
    Bytes stream = compress(distinct);
    ASSERT_EQ(stream.size(), 9u + 1 + 112 + 1 + 4 + 1 + 2);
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

TEST(Qfs, decodesRunsOfTheLongestCopiesThatGiveTheMostOutputPerByte) {
    // One literal, then 1028-byte copies of the byte before: 4 command bytes each, the densest a stream can be.
    const std::size_t copies = 3;
    const std::size_t size = 1 + 1028 * (copies + 1);
    Bytes stream{0, 0, 0, 0, 0x10, 0xFB, std::uint8_t(size >> 16), std::uint8_t(size >> 8), std::uint8_t(size)};
    stream.insert(stream.end(), {0xCD, 0x00, 0x00, 0xFF, 'a'});
    for (std::size_t i = 0; i < copies; ++i)
        stream.insert(stream.end(), {0xCC, 0x00, 0x00, 0xFF});
    EXPECT_EQ(decompress(stream), Bytes(size, 'a'));
}

TEST(Qfs, eightBytesAreNeverCompressed) {
    EXPECT_FALSE(isCompressed(Bytes{0, 0, 0, 0, 0x10, 0xFB, 0, 0}));
    EXPECT_TRUE(isCompressed(Bytes{0, 0, 0, 0, 0x10, 0xFB, 0, 0, 0}));
    EXPECT_FALSE(isCompressed(Bytes{0, 0, 0, 0, 0xFB, 0x10, 0, 0, 0}));
}

TEST(Qfs, refusesInputsOfSixteenMebibytesAndMore) {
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
    stream.insert(stream.end(), {0xC0, 0x00, 0x01, 0x00, 0xFC}); // 5 bytes from 2 back, then stop
    EXPECT_EQ(decompress(stream), test::bytesOf("abcdecdefgdefgfgfgf"));
}

// Writes a stream command by command and keeps the bytes it must decode to, so that a test can place commands
// exactly against the ends of the input and the output.
class StreamBuilder {
public:
    // Literal runs of 4 to 112 bytes; the count must be a multiple of 4.
    StreamBuilder& literals(std::size_t count, std::uint8_t first = 'a') {
        while (count > 0) {
            std::size_t run = std::min<std::size_t>(count, 112);
            commands.push_back(static_cast<std::uint8_t>(0xE0 + run / 4 - 1));
            for (std::size_t i = 0; i < run; ++i)
                literal(static_cast<std::uint8_t>(first + (expected.size() % 23)));
            count -= run;
        }
        return *this;
    }

    // A copy command in the smallest form that holds it, carrying 0 to 3 literals first.
    StreamBuilder& copy(std::size_t offset, std::size_t length, std::size_t carried = 0) {
        std::size_t o = offset - 1;
        if (length <= 10 && offset <= 1024) {
            put(((o >> 8) << 5) | ((length - 3) << 2) | carried, o & 0xFF);
        } else if (length <= 67 && offset <= 16'384) {
            put(0x80 | (length - 4), (carried << 6) | (o >> 8), o & 0xFF);
        } else {
            std::size_t l = length - 5;
            put(0xC0 | ((o >> 16) << 4) | ((l >> 8) << 2) | carried, (o >> 8) & 0xFF, o & 0xFF, l & 0xFF);
        }
        for (std::size_t i = 0; i < carried; ++i)
            literal(static_cast<std::uint8_t>('A' + expected.size() % 19));
        for (std::size_t i = 0; i < length; ++i)
            expected.push_back(offset <= expected.size() ? expected[expected.size() - offset] : 0);
        return *this;
    }

    // The stream with a stop command carrying 0 to 3 literals, in a buffer of exactly its size.
    Bytes finish(std::size_t stopLiterals = 0) {
        commands.push_back(static_cast<std::uint8_t>(0xFC + stopLiterals));
        for (std::size_t i = 0; i < stopLiterals; ++i)
            literal('z');
        Bytes stream{0,
                     0,
                     0,
                     0,
                     0x10,
                     0xFB,
                     static_cast<std::uint8_t>(expected.size() >> 16),
                     static_cast<std::uint8_t>(expected.size() >> 8),
                     static_cast<std::uint8_t>(expected.size())};
        stream.insert(stream.end(), commands.begin(), commands.end());
        return stream;
    }

    Bytes expected;

private:
    void literal(std::uint8_t byte) {
        commands.push_back(byte);
        expected.push_back(byte);
    }

    void put(std::size_t a, std::size_t b, std::size_t c = 256, std::size_t d = 256) {
        for (std::size_t byte : {a, b, c, d})
            if (byte < 256) commands.push_back(static_cast<std::uint8_t>(byte));
    }

    Bytes commands;
};

TEST(Qfs, decodesALongLiteralRunAtEveryDistanceFromTheEndOfTheInput) {
    // The longest run, then a long copy so that the run lies far from the end of the output, then short runs and
    // the stop command: the run's control byte sits 6 to 150 bytes before the end of the stream.
    for (std::size_t shortRuns = 0; shortRuns < 30; ++shortRuns) {
        for (std::size_t stopLiterals = 0; stopLiterals < 4; ++stopLiterals) {
            StreamBuilder builder;
            builder.literals(200).copy(150, 300).literals(112).copy(112, 1028);
            for (std::size_t i = 0; i < shortRuns; ++i)
                builder.literals(4, 'p');
            Bytes stream = builder.finish(stopLiterals);
            EXPECT_EQ(decompress(stream), builder.expected) << shortRuns << " short runs, " << stopLiterals;
        }
    }
}

TEST(Qfs, decodesAStreamOfFourLiteralRunsAlone) {
    // Five input bytes for every four written: the most input that any command takes for its output.
    StreamBuilder builder;
    builder.literals(4).copy(4, 40);
    for (std::size_t i = 0; i < 3000; ++i)
        builder.literals(4, static_cast<std::uint8_t>('a' + i % 7));
    Bytes stream = builder.finish();
    EXPECT_EQ(decompress(stream), builder.expected);
}

TEST(Qfs, decodesCopiesEndingAtEveryDistanceFromTheEndOfTheOutput) {
    for (std::size_t length : {std::size_t(5), std::size_t(31), std::size_t(32), std::size_t(33), std::size_t(48),
                               std::size_t(49), std::size_t(1028)}) {
        for (std::size_t after = 0; after < 80; after += 4) {
            StreamBuilder builder;
            builder.literals(1200).copy(1100, 1028).copy(700, length).literals(after);
            Bytes stream = builder.finish();
            EXPECT_EQ(decompress(stream), builder.expected) << length << " then " << after;
        }
    }
}

TEST(Qfs, repeatsShortPatternsForEveryOffsetUpToTwenty) {
    StreamBuilder builder;
    builder.literals(40);
    for (std::size_t offset = 1; offset <= 20; ++offset)
        builder.copy(offset, 3 + offset % 8, offset % 4).copy(offset, 40 + offset, 1).copy(offset, 300);
    builder.copy(5000, 1028).copy(6000, 1028).literals(200);
    Bytes stream = builder.finish();
    EXPECT_EQ(decompress(stream), builder.expected);
}

TEST(Qfs, copiesFromTheFirstByteAndRefusesOneBeforeIt) {
    // Far from both ends, after 16, 17 and 100 bytes of output.
    for (auto [literals, carried] : {std::pair<std::size_t, std::size_t>{16, 0}, {16, 1}, {100, 0}}) {
        StreamBuilder reaching;
        reaching.literals(literals).copy(literals + carried, 10, carried).copy(10, 1028).literals(200);
        Bytes stream = reaching.finish();
        EXPECT_EQ(decompress(stream), reaching.expected) << literals + carried;

        StreamBuilder before;
        before.literals(literals).copy(literals + carried + 1, 10, carried).copy(10, 1028).literals(200);
        Bytes bad = before.finish();
        EXPECT_EQ(failureOf([&] { decompress(bad); }), "QFS: back-reference points before start of output")
            << literals + carried + 1;
    }
}

// A stream of the commands given claiming `size` bytes.
Bytes claiming(std::size_t size, const Bytes& commands) {
    Bytes stream{0,
                 0,
                 0,
                 0,
                 0x10,
                 0xFB,
                 static_cast<std::uint8_t>(size >> 16),
                 static_cast<std::uint8_t>(size >> 8),
                 static_cast<std::uint8_t>(size)};
    stream.insert(stream.end(), commands.begin(), commands.end());
    return stream;
}

TEST(Qfs, refusesAClaimItsBytesCannotMeetWithTheFailureItsDecodeMeets) {
    constexpr std::size_t kMost = 16'777'215;
    struct Case {
        const char* name;
        Bytes commands;
        std::string text;
    };
    for (const Case& c : {
             Case{"a stop alone", {0xFC}, "stream ended after 0 of 16777215 bytes"},
             Case{"no command", {}, "compressed data ends too early"},
             Case{"literals, then nothing", {0xE0, 'a', 'b', 'c', 'd'}, "compressed data ends too early"},
             Case{"literals and a stop",
                  {0xE0, 'a', 'b', 'c', 'd', 0xFD, 'e'},
                  "stream ended after 5 of 16777215 bytes"},
             Case{"a short literal run", {0xE1, 'a', 'b'}, "compressed data ends too early"},
             Case{"a copy before any byte", {0x00, 0x00, 0xFC}, "back-reference points before start of output"},
             Case{"a copy past what was made",
                  {0xE0, 'a', 'b', 'c', 'd', 0x00, 0x04, 0xFC},
                  "back-reference points before start of output"},
             Case{"a copy, then a stop",
                  {0xE0, 'a', 'b', 'c', 'd', 0x00, 0x03, 0xFC},
                  "stream ended after 7 of 16777215 bytes"},
             Case{"a cut copy command", {0xE0, 'a', 'b', 'c', 'd', 0xC0, 0x00}, "compressed data ends too early"},
             Case{"a copy whose literals are cut", {0x03, 0x00, 'a'}, "compressed data ends too early"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] { decompress(claiming(kMost, c.commands)); }), "QFS: " + c.text);
        // The same commands claiming as much as their bytes could make are decoded in full and fail alike.
        const std::size_t reachable = std::max<std::size_t>(c.commands.size(), 1) * (1028 / 4);
        std::string decoded = failureOf([&] { decompress(claiming(reachable, c.commands)); });
        std::string expected = "QFS: " + c.text;
        if (auto of = expected.find(" of 16777215"); of != std::string::npos)
            expected.replace(of, 12, " of " + std::to_string(reachable));
        EXPECT_EQ(decoded, expected);
    }
}

using RoundTripCase = std::tuple<test::Payload, std::size_t>;

class QfsRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(QfsRoundTrip, decompressesToTheInput) {
    auto [kind, size] = GetParam();
    Bytes input = test::makePayload(kind, size, 20240611u + static_cast<std::uint32_t>(size));
    Bytes stream = compress(input);
    ASSERT_TRUE(isCompressed(stream) || input.empty());
    EXPECT_EQ(stream[0] | stream[1] << 8 | stream[2] << 16 | stream[3] << 24, static_cast<int>(stream.size()));
    EXPECT_EQ(decompress(stream), input);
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
                             return std::string(test::payloadName(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(Qfs, largeInputsUseTheirOwnInsertionRule) {
    // The same repeating text compresses differently once only match starts enter the chains.
    Bytes small = test::makePayload(test::Payload::TextLike, 250'000, 7);
    Bytes large = small;
    large.push_back(' ');
    Bytes smallStream = compress(small);
    Bytes largeStream = compress(large);
    EXPECT_EQ(decompress(smallStream), small);
    EXPECT_EQ(decompress(largeStream), large);
    EXPECT_FALSE(std::equal(smallStream.begin() + 9, smallStream.begin() + 4009, largeStream.begin() + 9));
}

} // namespace
} // namespace wrn::qfs

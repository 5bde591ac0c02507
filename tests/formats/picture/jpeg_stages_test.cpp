// The JPEG decoder's stages on their own: the entropy-data reader, block decoding, the inverse DCT and the
// colour conversion, each against a plain reference.
#include "formats/picture/jpeg_colour.h"
#include "formats/picture/jpeg_entropy.h"
#include "formats/picture/jpeg_idct.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace wrn::jpeg {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The entropy-data reader one byte at a time, as the format describes it.
struct ReferenceBits {
    const Bytes& data;
    std::size_t pos = 0;
    std::uint8_t current = 0;
    int left = 0;
    bool hitMarker = false;

    int bit() {
        if (left == 0) {
            current = 0;
            if (!hitMarker && pos < data.size()) {
                if (data[pos] != 0xFF) {
                    current = data[pos++];
                } else if (pos + 1 < data.size() && data[pos + 1] == 0x00) {
                    current = 0xFF;
                    pos += 2;
                } else {
                    hitMarker = true;
                }
            }
            left = 8;
        }
        return current >> --left & 1;
    }
    int take(int n) {
        int value = 0;
        for (int i = 0; i < n; ++i)
            value = value << 1 | bit();
        return value;
    }
    void restart() {
        left = 0;
        hitMarker = false;
        for (; pos + 1 < data.size(); ++pos) {
            if (data[pos] == 0xFF && data[pos + 1] >= 0xD0 && data[pos + 1] <= 0xD7) {
                pos += 2;
                return;
            }
        }
        pos = data.size();
    }
};

Bytes plainBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& byte : bytes)
        byte = std::uint8_t(random() % 0xFF); // never 0xFF
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct BitsCase {
    std::string name;
    Bytes data;
    int restartAfter = -1; // reads before a restart; -1 = none
};

TEST(JpegBits, readsWhatTheByteByByteReaderReads) {
    std::mt19937 random(5);
    Bytes dense(96);
    for (auto& byte : dense)
        byte = random() % 3 == 0 ? 0xFF : std::uint8_t(random() % 0xFF);
    const BitsCase cases[] = {
        {"plain bytes", plainBytes(40, 1)},
        {"fewer than eight bytes", plainBytes(5, 2)},
        {"stuffed byte in the middle", joined({plainBytes(11, 3), {0xFF, 0x00}, plainBytes(13, 4)})},
        {"stuffed byte at the very end", joined({plainBytes(9, 5), {0xFF, 0x00}})},
        {"marker after seven bytes", joined({plainBytes(7, 6), {0xFF, 0xD9}, plainBytes(20, 7)})},
        {"marker at the very end", joined({plainBytes(17, 8), {0xFF, 0xD9}})},
        {"lone 0xFF as the last byte", joined({plainBytes(15, 9), {0xFF}})},
        {"restart marker between two runs", joined({plainBytes(10, 10), {0xFF, 0xD3}, plainBytes(30, 11)}), 12},
        {"restart with no marker left", plainBytes(30, 12), 5},
        {"dense 0xFF bytes", dense},
        {"dense 0xFF bytes with a restart", dense, 40},
    };
    for (const BitsCase& test : cases) {
        SCOPED_TRACE(test.name);
        Bits bits{test.data.data(), test.data.data() + test.data.size()};
        ReferenceBits reference{test.data};
        std::mt19937 widths(17);
        // Read well past the end, where both must give zeros.
        for (int read = 0; read < int(test.data.size()) + 20; ++read) {
            if (read == test.restartAfter) {
                bits.restart();
                reference.restart();
            }
            int n = int(widths() % 17);
            ASSERT_EQ(bits.take(n), reference.take(n)) << "read " << read << " of " << n << " bits";
        }
    }
}

// Writes bits most significant first, stuffing a zero after every 0xFF byte.
struct BitWriter {
    Bytes bytes;
    std::uint32_t pending = 0;
    int count = 0;

    void put(const std::string& digits) {
        for (char digit : digits) {
            pending = pending << 1 | (digit == '1');
            if (++count == 8) {
                bytes.push_back(std::uint8_t(pending));
                if (pending == 0xFF) bytes.push_back(0);
                pending = count = 0;
            }
        }
    }
};

Huffman table(std::array<std::uint8_t, 16> counts, Bytes values) {
    Huffman huffman;
    EXPECT_TRUE(build(huffman, counts.data(), std::move(values)));
    return huffman;
}

TEST(JpegBlocks, decodesEveryKindOfAcCode) {
    // DC: one 1-bit code "0" for a 3-bit difference.
    Huffman dc = table({1}, {0x03});
    // AC codes, canonical: 00 end of block; 01 a 1-bit value; 100 sixteen zeros; 101 fifteen zeros and a 1-bit
    // value; 1100 three zeros and a 10-bit value (longer than the lookahead with its value); 110100000000 a
    // 2-bit value (a code longer than the lookahead).
    Huffman ac = table({0, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 1}, {0x00, 0x01, 0xF0, 0xF1, 0x3A, 0x02});
    std::array<std::uint16_t, 64> quant;
    for (int i = 0; i < 64; ++i)
        quant[i] = std::uint16_t(i + 1);

    BitWriter writer;
    writer.put("0"
               "101"); // DC difference +5
    writer.put("01"
               "1"); // zigzag 1 (natural 1): +1
    writer.put("01"
               "0"); // zigzag 2 (natural 8): -1
    writer.put("1100"
               "1000000001"); // zigzag 3..5 zero, zigzag 6 (natural 3): +513
    writer.put("110100000000"
               "00"); // zigzag 7 (natural 10): -3
    writer.put("100"
               "100"); // zigzag 8..39 zero
    writer.put("101"
               "1"); // zigzag 40..54 zero, zigzag 55 (natural 46): +1
    writer.put("101"
               "0"); // runs past the end, so the value lands on coefficient 63: -1
    writer.put("0"
               "011");    // second block: DC difference -4
    writer.put("00");     // end of block
    writer.put("111111"); // ones up to the byte's end

    Bits bits{writer.bytes.data(), writer.bytes.data() + writer.bytes.size()};
    std::uint32_t predictor = 0;
    std::int16_t coefficients[64];
    unsigned rows = decodeBlock(bits, predictor, dc, ac, quant, coefficients);
    std::array<std::int16_t, 64> expected{};
    expected[0] = 5 * 1;
    expected[1] = 1 * 2;
    expected[8] = -1 * 9;
    expected[3] = 513 * 4;
    expected[10] = -3 * 11;
    expected[46] = 1 * 47;
    expected[63] = -1 * 64;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(coefficients[i], expected[i]) << "coefficient " << i;
        if (expected[i]) {
            EXPECT_TRUE(rows >> (i / 8) & 1) << "row of coefficient " << i;
        }
    }

    rows = decodeBlock(bits, predictor, dc, ac, quant, coefficients);
    EXPECT_EQ(predictor, 1u);
    EXPECT_EQ(coefficients[0], 1);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(coefficients[i], 0) << "coefficient " << i;
    EXPECT_EQ(bits.take(6), 0x3F);
    EXPECT_EQ(bits.take(16), 0); // past the end
}

struct CoefficientBlock {
    std::string name;
    std::array<std::int16_t, 64> values{};
};

std::vector<CoefficientBlock> coefficientBlocks() {
    std::vector<CoefficientBlock> blocks;
    for (int dc : {0, 1, -1, 255, -1024, 2047, 8191, -8192, 32767, -32768}) {
        CoefficientBlock block{"DC " + std::to_string(dc)};
        block.values[0] = std::int16_t(dc);
        blocks.push_back(block);
    }
    for (int position = 0; position < 64; ++position) {
        for (int value : {7, -300, 8191, -8191, 8192, -32768}) {
            CoefficientBlock block{"coefficient " + std::to_string(position) + " = " + std::to_string(value)};
            block.values[position] = std::int16_t(value);
            blocks.push_back(block);
        }
    }
    // With one value everywhere the first output's products all add up: the largest sums there are.
    for (int value : {8191, -8191, 8192, 15000, -15000, 32767, -32768}) {
        CoefficientBlock block{"every coefficient " + std::to_string(value)};
        block.values.fill(std::int16_t(value));
        blocks.push_back(block);
    }
    // Random blocks within the range real pictures give, up to the edge of the exact 32-bit sums, and beyond.
    std::mt19937 random(3);
    for (int limit : {64, 2048, 8191, 8192, 32767}) {
        for (int i = 0; i < 40; ++i) {
            CoefficientBlock block{"random within " + std::to_string(limit) + " #" + std::to_string(i)};
            for (auto& value : block.values) {
                // Mostly zeros, as after quantisation, with now and then a whole row of values.
                bool dense = i % 4 == 0;
                if (dense || random() % 3 == 0) value = std::int16_t(int(random() % (2 * limit + 1)) - limit);
            }
            blocks.push_back(block);
        }
    }
    return blocks;
}

unsigned nonZeroRows(const std::array<std::int16_t, 64>& values) {
    unsigned rows = 0;
    for (int i = 0; i < 64; ++i)
        rows |= (values[i] != 0 ? 1u : 0u) << (i / 8);
    return rows;
}

TEST(JpegInverseDct, vectorPathGivesExactlyTheScalarSamples) {
    constexpr std::size_t kStride = 13; // not a multiple of 8, so rows don't line up by chance
    for (const CoefficientBlock& block : coefficientBlocks()) {
        SCOPED_TRACE(block.name);
        std::vector<std::uint8_t> expected(8 * kStride, 0xEE), actual(8 * kStride, 0xEE), allRows(8 * kStride, 0xEE);
        inverseDctScalar(block.values.data(), 0xFF, expected.data(), kStride);
        inverseDct(block.values.data(), nonZeroRows(block.values), actual.data(), kStride);
        inverseDct(block.values.data(), 0xFF, allRows.data(), kStride);
        ASSERT_EQ(actual, expected);
        ASSERT_EQ(allRows, expected);
    }
}

TEST(JpegInverseDct, pairsGiveExactlyWhatEachBlockGivesAlone) {
    constexpr std::size_t kFirstStride = 13, kSecondStride = 21;
    std::vector<CoefficientBlock> blocks = coefficientBlocks();
    // Each block beside the next, so that sparse blocks meet dense ones and blocks that need the wide sums.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        const auto& first = blocks[i].values;
        const auto& second = blocks[i + 1].values;
        SCOPED_TRACE(blocks[i].name + " beside " + blocks[i + 1].name);
        std::vector<std::uint8_t> expectedFirst(8 * kFirstStride, 0xEE), expectedSecond(8 * kSecondStride, 0xEE);
        inverseDctScalar(first.data(), 0xFF, expectedFirst.data(), kFirstStride);
        inverseDctScalar(second.data(), 0xFF, expectedSecond.data(), kSecondStride);
        std::vector<std::uint8_t> actualFirst(8 * kFirstStride, 0xEE), actualSecond(8 * kSecondStride, 0xEE);
        inverseDctPair(first.data(), nonZeroRows(first), actualFirst.data(), kFirstStride, second.data(),
                       nonZeroRows(second), actualSecond.data(), kSecondStride);
        ASSERT_EQ(actualFirst, expectedFirst);
        ASSERT_EQ(actualSecond, expectedSecond);
    }
}

TEST(JpegInverseDct, dcOnlyBlockFollowsTheColumnRounding) {
    // The row pass makes 4 · 4 = 16 of the DC; the column pass adds 17, 17, 14, 15, 15, 16, 15, 15 by row
    // before the shift by 5, so rows 0, 1 and 5 cross into the next step.
    std::array<std::int16_t, 64> block{};
    block[0] = 4;
    std::uint8_t out[64];
    inverseDct(block.data(), 1, out, 8);
    const int expectedRows[8] = {129, 129, 128, 128, 128, 129, 128, 128};
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(out[row * 8 + col], expectedRows[row]) << row << "," << col;
    }
}

struct ColourLayout {
    std::string name;
    int planes;
    int chromaShift;
    std::uint32_t chromaRowRepeat;
};

TEST(JpegColour, convertsEveryPixelByTheIntegerFormula) {
    constexpr std::uint32_t kWidth = 37, kHeight = 5; // two vectors of sixteen and a tail of five
    const ColourLayout layouts[] = {
        {"grey", 1, 0, 1}, {"4:4:4", 3, 0, 1}, {"4:2:0", 3, 1, 2}, {"4:2:2", 3, 1, 1}, {"4:4:0", 3, 0, 2}};
    std::mt19937 random(11);
    for (const ColourLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::array<std::vector<std::uint8_t>, 3> samples;
        std::array<SamplePlane, 3> planes;
        for (int i = 0; i < layout.planes; ++i) {
            int shift = i == 0 ? 0 : layout.chromaShift;
            std::uint32_t repeat = i == 0 ? 1 : layout.chromaRowRepeat;
            std::size_t stride = ((kWidth >> shift) + 8) / 8 * 8, rows = (kHeight + repeat - 1) / repeat;
            samples[i].resize(stride * rows);
            // Extremes as well as everything between, so every clamp is reached.
            for (auto& s : samples[i])
                s = random() % 4 == 0 ? (random() % 2 ? 255 : 0) : std::uint8_t(random());
            planes[i] = {samples[i].data(), stride, rows, shift, repeat};
        }
        tga::Pixels pixels{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4)};
        toRgba(std::span(planes.data(), std::size_t(layout.planes)), pixels);
        auto at = [&](int i, std::uint32_t x, std::uint32_t y) {
            const SamplePlane& plane = planes[i];
            return int(plane.samples[(y / plane.rowRepeat) * plane.stride + (x >> plane.columnShift)]);
        };
        auto clamped = [](int v) { return std::clamp(v, 0, 255); };
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                const std::uint8_t* p = &pixels.rgba[(y * kWidth + x) * 4];
                int luma = at(0, x, y);
                std::array<int, 4> expected = {luma, luma, luma, 255};
                if (layout.planes == 3) {
                    int cb = at(1, x, y), cr = at(2, x, y);
                    expected = {clamped(luma + (91904 * cr >> 16) - 179),
                                clamped(luma + 136 - ((2928 * cr + 1408 * cb + 160) >> 12)),
                                clamped(luma + (116224 * cb >> 16) - 227), 255};
                }
                ASSERT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), expected) << "pixel " << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace wrn::jpeg

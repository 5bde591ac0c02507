/*
 * Feeds hand-made ADPCM blocks to decodeXa and compares the samples with values worked out by
 * hand, then checks a sine from the encoder and the header limits. A mono block is 15 bytes, one
 * header byte and 28 nibbles, and gives 28 samples; a stereo block is 30 bytes with the channels
 * interleaved byte by byte. The decoded size counts output bytes, so one mono block is 56. The
 * header's low nibble is a shift and bits 4 and 5 choose the filter pair.
 */
#include "audio/data/pcm.h"

#include "support/failure.h"
#include "support/xa_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace wrn::audio {
namespace {

using test::XaFields;

// One mono block: the header byte, then 14 data bytes.
std::vector<std::uint8_t> monoBlock(std::uint8_t header, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> block{header};
    block.insert(block.end(), data.begin(), data.end());
    // Short data is filled up with zero nibbles, so a test need only give the bytes it cares
    // about.
    block.resize(15, 0);
    return block;
}

// Data bytes whose 28 nibbles run 0 to 15, then 0 to 11.
std::vector<std::uint8_t> countingNibbles() {
    // The high nibble of a byte is decoded first: byte 0 is 0x01, byte 7 is 0xEF and byte 13 is
    // 0xAB.
    std::vector<std::uint8_t> data;
    for (int k = 0; k < 14; ++k)
        data.push_back(static_cast<std::uint8_t>(((2 * k) % 16) << 4 | ((2 * k + 1) % 16)));
    return data;
}

// Nibbles are signed four-bit values, so 8 to 15 stand for -8 to -1. With factor 16, nibble 7
// gives 112 and nibble 8 gives -128.
std::vector<std::int16_t> expectedCounting(int factor) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 28; ++i) {
        int nibble = i % 16;
        samples.push_back(static_cast<std::int16_t>((nibble >= 8 ? nibble - 16 : nibble) * factor));
    }
    return samples;
}

Pcm decodeBlocks(const std::vector<std::uint8_t>& blocks, XaFields fields, std::uint32_t decodedSize) {
    return decodeXa(test::xaContainer(fields, blocks, decodedSize));
}

TEST(XaDecode, ScalesEachNibbleByItsShiftWithoutPredictionUnderFilterPairZero) {
    struct Row {
        std::uint8_t header;
        int factor;
    };
    // Bits 6 and 7 are not part of the filter choice: 0xC8 reads as 0x08.
    for (Row row : {Row{0x08, 16}, Row{0x00, 4096}, Row{0x0C, 1}, Row{0xC8, 16}}) {
        // The factor is 2 to the power of 12 minus the shift: shift 0 gives 4096, shift 8 gives 16
        // and shift 12 gives 1. The largest case, -8 × 4096, is -32768 and still fits a sample.
        Pcm pcm = decodeBlocks(monoBlock(row.header, countingNibbles()), {}, 56);
        EXPECT_EQ(pcm.samples, expectedCounting(row.factor)) << int(row.header);
        EXPECT_EQ(pcm.rate, 22050u);
        EXPECT_EQ(pcm.channels, 1u);
    }
}

TEST(XaDecode, InterleavesStereoChannelsFromTheirInterleavedDataBytes) {
    // Headers of channel 0 and 1, then data byte k of channel j at offset 2 + 2k + j.
    std::vector<std::uint8_t> block{0x0C, 0x0C};
    for (int k = 0; k < 14; ++k) {
        block.push_back(0x12);
        block.push_back(0x34);
    }
    XaFields fields;
    fields.channels = 2;
    // 28 frames of two 16-bit samples make 112 bytes.
    Pcm pcm = decodeBlocks(block, fields, 112);
    ASSERT_EQ(pcm.samples.size(), 56u);
    EXPECT_EQ(pcm.channels, 2u);
    for (std::size_t frame = 0; frame < 28; ++frame) {
        EXPECT_EQ(pcm.samples[2 * frame], frame % 2 == 0 ? 1 : 2) << frame;
        EXPECT_EQ(pcm.samples[2 * frame + 1], frame % 2 == 0 ? 3 : 4) << frame;
    }
}

TEST(XaDecode, CarriesThePredictorAcrossTheBlockEdge) {
    // The first block ends on 5 × 16 and 7 × 16; the second predicts from them under filter pair 2, shift 12.
    std::vector<std::uint8_t> first(13, 0x00);
    first.push_back(0x57);
    // Only the first nibble is 1, so the later samples of this block come from prediction alone.
    std::vector<std::uint8_t> second{0x10};
    std::vector<std::uint8_t> blocks = monoBlock(0x08, first);
    std::vector<std::uint8_t> next = monoBlock(0x2C, second);
    blocks.insert(blocks.end(), next.begin(), next.end());
    Pcm pcm = decodeBlocks(blocks, {}, 112);
    ASSERT_EQ(pcm.samples.size(), 56u);
    EXPECT_EQ(pcm.samples[26], 80);
    EXPECT_EQ(pcm.samples[27], 112);
    // value = (460 s1 − 208 s2 + (nibble << 28 >> 20) + 128) >> 8
    const int v0 = (460 * 112 - 208 * 80 + (1 << 8) + 128) >> 8;
    const int v1 = (460 * v0 - 208 * 112 + 128) >> 8;
    const int v2 = (460 * v1 - 208 * v0 + 128) >> 8;
    EXPECT_EQ(pcm.samples[28], v0);
    EXPECT_EQ(pcm.samples[29], v1);
    EXPECT_EQ(pcm.samples[30], v2);
    EXPECT_EQ(v0, 137);
}

TEST(XaDecode, StopsAtTheDecodedSizeInWholeFrames) {
    std::vector<std::uint8_t> monoData = monoBlock(0x0C, countingNibbles());
    monoData.insert(monoData.end(), monoData.begin(), monoData.end());
    // 60 bytes are 30 samples, so the second block is cut after two of its 28.
    EXPECT_EQ(decodeBlocks(monoData, {}, 60).samples.size(), 30u);

    std::vector<std::uint8_t> stereoData(15 * 2 * 2, 0x11);
    XaFields stereo;
    stereo.channels = 2;
    Pcm pcm = decodeBlocks(stereoData, stereo, 62); // 31 samples: 15 whole frames
    EXPECT_EQ(pcm.samples.size(), 30u);
}

TEST(XaDecode, GivesEveryBlockPresentAndPadsTheLastWhenTheDataEndsEarly) {
    std::vector<std::uint8_t> data = monoBlock(0x0C, countingNibbles());
    // Five bytes of a second block: its header and four data bytes, the rest zero.
    data.insert(data.end(), {0x0C, 0x77, 0x77, 0x77, 0x77});
    // The size asks for three blocks, but 20 bytes hold one whole block and part of another, so 56
    // samples come back and not 84.
    Pcm pcm = decodeBlocks(data, {}, 3 * 28 * 2);
    ASSERT_EQ(pcm.samples.size(), 56u);
    EXPECT_EQ(std::vector<std::int16_t>(pcm.samples.begin(), pcm.samples.begin() + 28), expectedCounting(1));
    // Four bytes of 0x77 are eight nibbles of 7 at factor 1; the zero padding then decodes to
    // silence because filter pair 0 does not predict.
    for (std::size_t i = 28; i < 36; ++i)
        EXPECT_EQ(pcm.samples[i], 7) << i;
    for (std::size_t i = 36; i < 56; ++i)
        EXPECT_EQ(pcm.samples[i], 0) << i;
}

TEST(XaDecode, DecodesAnEncodedSineCloseToTheOriginal) {
    std::vector<std::int16_t> sine(22050);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * 440 * i / 22050.0)));
    Pcm pcm = decodeXa(test::encodeXa(sine));
    // 22050 samples are 787 blocks and a half, so the decoded size has to cut the last block.
    // Equal lengths also let the samples be compared without searching for a lag.
    ASSERT_EQ(pcm.samples.size(), sine.size());
    double signal = 0;
    double noise = 0;
    for (std::size_t i = 0; i < sine.size(); ++i) {
        signal += double(sine[i]) * sine[i];
        noise += double(sine[i] - pcm.samples[i]) * (sine[i] - pcm.samples[i]);
    }
    EXPECT_GT(10 * std::log10(signal / noise), 30.0);
}

TEST(XaDecode, AcceptsTheLimitsAndAnEmptySound) {
    XaFields fields;
    fields.rate = 192000;
    fields.channels = 2;
    Pcm pcm = decodeXa(test::xaContainer(fields, {}, 67108864));
    EXPECT_TRUE(pcm.samples.empty());
    EXPECT_EQ(pcm.rate, 192000u);
    fields.rate = 1;
    // A decoded size of 0 gives no samples even though block data is present.
    EXPECT_TRUE(decodeXa(test::xaContainer(fields, std::vector<std::uint8_t>(30, 0x11), 0)).samples.empty());
}

// The fields are written with the rate before the sample size, but the sample size is checked
// first: the row with rate 0 and eight bits is refused for its bits. The full order is signature,
// format tag, channels, bits, rate, decoded size.
struct XaRefusal {
    const char* name;
    XaFields fields;
    std::uint32_t decodedSize;
    const char* message;
};

// Where several fields are bad the first checked names the fault.
const XaRefusal kXaRefusals[] = {
    {"bad signature before bad tag", {"XB", {}, 2}, 0, "XA: missing XA signature"},
    {"format tag 2", {"XA", {}, 2}, 0, "XA: not PCM"},
    {"tag before channels", {"XA", {}, 2, 3}, 0, "XA: not PCM"},
    {"three channels", {"XA", {}, 1, 3}, 0, "XA: unsupported channel count 3"},
    {"no channels before bits", {"XA", {}, 1, 0, 22050, 8}, 0, "XA: unsupported channel count 0"},
    {"eight bits", {"XA", {}, 1, 1, 22050, 8}, 0, "XA: unsupported sample size 8"},
    {"bits before rate", {"XA", {}, 1, 1, 0, 8}, 0, "XA: unsupported sample size 8"},
    {"rate 0", {"XA", {}, 1, 1, 0}, 0, "XA: unsupported sample rate 0"},
    {"rate 192001", {"XA", {}, 1, 1, 192001}, 0, "XA: unsupported sample rate 192001"},
    {"rate before size", {"XA", {}, 1, 1, 0}, 101, "XA: unsupported sample rate 0"},
    {"size past 64 MiB", {}, 67108866, "XA: bad decoded size 67108866"},
    {"odd size", {}, 101, "XA: bad decoded size 101"},
};

TEST(XaDecode, RefusesBadHeadersInTheirOrder) {
    for (const XaRefusal& row : kXaRefusals)
        EXPECT_EQ(test::failureOf([&] { decodeXa(test::xaContainer(row.fields, {}, row.decodedSize)); }), row.message)
            << row.name;
    std::vector<std::uint8_t> shortHeader = test::xaContainer({}, {}, 0);
    shortHeader.pop_back();
    EXPECT_EQ(test::failureOf([&] { decodeXa(shortHeader); }), "XA: resource is smaller than its header");
}

} // namespace
} // namespace wrn::audio

/*
 * Packs Speex packets into an SPX container and checks decodeSpx against a direct libspeex decode
 * of the same packets. The container is a 15-byte header followed by packets, each led by one
 * length byte, and the failure messages give the offset of that byte. The decoded size in the
 * header counts bytes of 16-bit samples, so the tests double their sample counts. The last tests
 * pin the order in which header fields are checked.
 */
#include "audio/data/pcm.h"

#include "support/failure.h"
#include "support/spx_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace wrn::audio {
namespace {

using test::SpxFields;
using Packets = std::vector<std::vector<std::uint8_t>>;

// The phase (300 + 2000t)t gives a pitch of 300 + 4000t Hz, so it climbs from 300 to 700 Hz over a
// tenth of a second and successive frames differ.
std::vector<std::int16_t> chirp(std::size_t count, double rate) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double t = i / rate;
        samples[i] =
            static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * std::numbers::pi * (300 + 2000 * t) * t)));
    }
    return samples;
}

// What libspeex's own decoder makes of the packets with enhancement off.
std::vector<std::int16_t> referenceDecode(const Packets& packets, int mode) {
    void* state = speex_decoder_init(speex_lib_get_mode(mode));
    int off = 0;
    int frameSize = 0;
    // Enhancement alters the output samples, and the tests compare for exact equality, so this
    // setting has to match that of decodeSpx.
    speex_decoder_ctl(state, SPEEX_SET_ENH, &off);
    speex_decoder_ctl(state, SPEEX_GET_FRAME_SIZE, &frameSize);
    SpeexBits bits;
    speex_bits_init(&bits);
    std::vector<std::int16_t> out;
    // Speex predicts from earlier frames, so the packets go through one decoder state in order.
    for (const std::vector<std::uint8_t>& packet : packets) {
        std::vector<spx_int16_t> frame(static_cast<std::size_t>(frameSize), 0);
        speex_bits_read_from(&bits, reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size()));
        speex_decode_int(state, &bits, frame.data());
        out.insert(out.end(), frame.begin(), frame.end());
    }
    speex_bits_destroy(&bits);
    speex_decoder_destroy(state);
    return out;
}

struct Mode {
    int mode;
    double rate;
};

TEST(SpxDecode, GivesWhatLibspeexDecodesInEachMode) {
    for (Mode mode : {Mode{0, 8000}, Mode{1, 16000}, Mode{2, 32000}}) {
        // A tenth of a second is five frames in each mode, for example 800 samples of 160 at 8000
        // Hz.
        Packets packets = test::speexPackets(chirp(static_cast<std::size_t>(mode.rate / 10), mode.rate), mode.mode);
        std::vector<std::int16_t> expected = referenceDecode(packets, mode.mode);
        SpxFields fields;
        fields.mode = static_cast<std::uint32_t>(mode.mode);
        fields.decodedSize = static_cast<std::uint32_t>(expected.size() * 2);
        Pcm pcm = decodeSpx(test::spxContainer(fields, packets));
        EXPECT_EQ(pcm.rate, static_cast<std::uint32_t>(mode.rate)) << mode.mode;
        EXPECT_EQ(pcm.channels, 1u);
        EXPECT_EQ(pcm.samples, expected) << mode.mode;
        // The mode's own frame size written out reads the same as 0.
        fields.frameSize = static_cast<std::uint16_t>(test::speexFrameSize(mode.mode));
        EXPECT_EQ(decodeSpx(test::spxContainer(fields, packets)).samples, expected) << mode.mode;
    }
}

TEST(SpxDecode, IgnoresPacketsPastTheDecodedSizeAndCutsTheLastFrame) {
    Packets packets = test::speexPackets(chirp(480, 8000), 0);
    std::vector<std::int16_t> expected = referenceDecode(packets, 0);
    SpxFields fields;
    fields.decodedSize = 240 * 2; // a frame and a half
    std::vector<std::uint8_t> bytes = test::spxContainer(fields, packets);
    bytes.push_back(0); // a broken packet that is never reached
    Pcm pcm = decodeSpx(bytes);
    // The 240 samples are frame one whole and the first 80 samples of frame two.
    EXPECT_EQ(pcm.samples, std::vector<std::int16_t>(expected.begin(), expected.begin() + 240));
}

TEST(SpxDecode, GivesAnEmptySoundForAHeaderAlone) {
    SpxFields fields;
    // The header promises 500 samples but no packet follows. Missing packets are not a failure;
    // the sound is just shorter.
    fields.decodedSize = 1000;
    Pcm pcm = decodeSpx(test::spxContainer(fields, {}));
    EXPECT_TRUE(pcm.samples.empty());
    EXPECT_EQ(pcm.rate, 8000u);
}

TEST(SpxDecode, NamesTheLengthByteOfABrokenPacket) {
    Packets packets = test::speexPackets(chirp(480, 8000), 0);
    SpxFields fields;
    fields.decodedSize = 480 * 2;
    std::vector<std::uint8_t> whole = test::spxContainer(fields, packets);
    // Skips the header, the first length byte and the first packet, which gives the offset of the
    // second length byte.
    const std::size_t second = 15 + 1 + packets[0].size();

    std::vector<std::uint8_t> zeroFirst = whole;
    zeroFirst[15] = 0;
    EXPECT_EQ(test::failureOf([&] { decodeSpx(zeroFirst); }), "SPX: truncated frame at 15");

    std::vector<std::uint8_t> zeroMiddle = whole;
    zeroMiddle[second] = 0;
    EXPECT_EQ(test::failureOf([&] { decodeSpx(zeroMiddle); }), "SPX: truncated frame at " + std::to_string(second));

    std::vector<std::uint8_t> overlong = whole;
    // The last length byte now asks for one byte more than is left, so the failure names that byte
    // and not the end of the data.
    overlong.pop_back();
    const std::size_t last = whole.size() - 1 - packets.back().size();
    EXPECT_EQ(test::failureOf([&] { decodeSpx(overlong); }), "SPX: truncated frame at " + std::to_string(last));
}

// The fields are given in the order signature, channels, decoded size, mode, frame size. The rows
// with two bad fields show which check comes first.
struct SpxRefusal {
    const char* name;
    SpxFields fields;
    const char* message;
};

// Where several fields are bad the first checked names the fault.
const SpxRefusal kSpxRefusals[] = {
    {"signature", {"SPX2", 2}, "SPX: missing SPX1 signature"},
    {"two channels before the size", {"SPX1", 2, 67108865}, "SPX: 2 channels"},
    {"size before the mode", {"SPX1", 1, 67108865, 3}, "SPX: decoded size is too large"},
    {"mode 3", {"SPX1", 1, 0, 3}, "SPX: unknown Speex mode 3"},
    {"mode read as signed", {"SPX1", 1, 0, 0xFFFFFFFF}, "SPX: unknown Speex mode -1"},
    {"frame size not the mode's", {"SPX1", 1, 0, 0, 100}, "SPX: frame size 100 is not the mode's 160"},
    {"wideband frame size", {"SPX1", 1, 0, 1, 160}, "SPX: frame size 160 is not the mode's 320"},
};

TEST(SpxDecode, RefusesBadHeadersInTheirOrder) {
    for (const SpxRefusal& row : kSpxRefusals)
        EXPECT_EQ(test::failureOf([&] { decodeSpx(test::spxContainer(row.fields, {})); }), row.message) << row.name;
    std::vector<std::uint8_t> shortHeader = test::spxContainer({}, {});
    shortHeader.pop_back();
    EXPECT_EQ(test::failureOf([&] { decodeSpx(shortHeader); }), "SPX: resource is smaller than its header");
    SpxFields largest;
    // 67108864 bytes is 64 MiB, the largest size accepted; the table refuses one byte more.
    largest.decodedSize = 67108864;
    EXPECT_EQ(test::failureOf([&] { decodeSpx(test::spxContainer(largest, {})); }), "(no failure)");
}

} // namespace
} // namespace wrn::audio

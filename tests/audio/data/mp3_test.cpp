/*
 * Encodes sine waves to MP3, decodes them with decodeMp3 and checks the rate, channel count,
 * length and sound of the result. MP3 coding is lossy and shifts the signal, so samples are not
 * compared one to one: snrAt scores a single alignment and the test keeps the best over a range of
 * lags.
 */
#include "audio/data/pcm.h"

#include "support/failure.h"
#include "support/mp3_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace wrn::audio {
namespace {

constexpr long kMp3Frame = 1152;

// The second channel is quieter than the first, so swapped or merged channels would lower the
// ratio.
std::vector<std::int16_t> sine(std::size_t frames, int channels, double rate) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i)
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(static_cast<std::int16_t>(
                std::lround((channel == 0 ? 10000 : 6000) * std::sin(2 * std::numbers::pi * 440 * i / rate))));
    return samples;
}

// The signal-to-noise ratio in dB of `decoded` against `original` delayed by `lag` frames, over the middle of
// the original.
double snrAt(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded, int channels,
             long lag) {
    const long frames = static_cast<long>(original.size()) / channels;
    const long decodedFrames = static_cast<long>(decoded.size()) / channels;
    double signal = 0;
    double noise = 0;
    // Two frames are left out at both ends, where the codec starts up and runs out. For 6615 input
    // frames this scores frames 2304 to 4310.
    for (long frame = 2 * kMp3Frame; frame < frames - 2 * kMp3Frame; ++frame) {
        long other = frame + lag;
        // A lag that leaves the decoded data scores 0 dB, so it cannot pass the 30 dB bound.
        if (other < 0 || other >= decodedFrames) return 0;
        for (int channel = 0; channel < channels; ++channel) {
            double a = original[frame * channels + channel];
            double b = decoded[other * channels + channel];
            signal += a * a;
            noise += (a - b) * (a - b);
        }
    }
    return noise == 0 ? 1000 : 10 * std::log10(signal / noise);
}

struct Stream {
    int channels;
    int rate;
};

TEST(Mp3Decode, KeepsRateChannelsLengthAndTheSignal) {
    for (Stream stream : {Stream{1, 22050}, Stream{2, 44100}}) {
        // Three tenths of a second: 6615 frames at 22050 Hz and 13230 at 44100 Hz.
        const std::size_t frames = static_cast<std::size_t>(stream.rate) * 3 / 10;
        std::vector<std::int16_t> original = sine(frames, stream.channels, stream.rate);
        Pcm pcm = decodeMp3(test::encodeMp3(original, stream.channels, stream.rate));
        EXPECT_EQ(pcm.rate, static_cast<std::uint32_t>(stream.rate));
        ASSERT_EQ(pcm.channels, stream.channels);
        EXPECT_LE(std::labs(static_cast<long>(pcm.frames()) - static_cast<long>(frames)), kMp3Frame) << stream.rate;
        double best = -1000;
        for (long lag = -kMp3Frame; lag <= kMp3Frame; ++lag)
            best = std::max(best, snrAt(original, pcm.samples, stream.channels, lag));
        EXPECT_GT(best, 30.0) << stream.rate;
    }
}

TEST(Mp3Decode, RefusesStreamsWithoutAFrame) {
    // An ID3v2 tag of ten bytes and nothing after it.
    std::vector<std::uint8_t> tagOnly{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
    tagOnly.resize(20, 0);
    // The first eleven bits look like a frame sync, but the layer bits are the reserved 00, so no
    // valid header follows from them.
    std::vector<std::uint8_t> falseSync{0xFF, 0xF0};
    falseSync.resize(4096, 0);
    for (const std::vector<std::uint8_t>& bytes : {tagOnly, falseSync, std::vector<std::uint8_t>{}})
        EXPECT_EQ(test::failureOf([&] { decodeMp3(bytes); }), "MP3: not a decodable stream");
}

} // namespace
} // namespace wrn::audio

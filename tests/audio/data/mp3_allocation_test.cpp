/*
 * Guards decodeMp3 against trusting the frame count in a Xing header. A stream is built whose
 * header promises far more audio than follows, and the decode runs between allocation::start and
 * allocation::stop, so only its own heap requests are watched.
 */
#include "audio/data/pcm.h"

#include "support/allocation_watch.h"
#include "support/mp3_encoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::audio {
namespace {

namespace allocation = test::allocation;

// A Xing frame that claims 200,000,000 frames, then the one frame the stream really holds.
std::vector<std::uint8_t> forgedLength() {
    std::vector<std::int16_t> tone(4 * 1152);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(std::lround(8000 * std::sin(i * 0.1)));
    std::vector<std::uint8_t> encoded = test::encodeMp3(tone, 1, 44100, test::Mp3Tag::none);
    std::size_t length = test::mp3FrameLength(encoded);
    EXPECT_GT(length, 0u);
    std::vector<std::uint8_t> stream = test::xingFrame(encoded, 200000000);
    stream.insert(stream.end(), encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(length));
    return stream;
}

TEST(Mp3Allocation, SizesTheBufferFromTheFramesThereNotAForgedCount) {
    std::vector<std::uint8_t> stream = forgedLength();
    allocation::start();
    Pcm pcm = decodeMp3(stream);
    allocation::stop();
    EXPECT_GT(pcm.samples.size(), 0u);
    EXPECT_LE(pcm.samples.size(), 1152u);
    // Sized from the forged count, 200,000,000 frames of 1152 two-byte samples would need about
    // 460 GB; the one real frame needs 2304 bytes, far under the 1 MiB bound.
    EXPECT_LT(allocation::largestRequest.load(), std::size_t(1) << 20);
}

} // namespace
} // namespace wrn::audio

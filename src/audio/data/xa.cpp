/*
 * Decodes XA ADPCM, mono or stereo, into interleaved 16-bit PCM. readXaHeader refuses what the
 * decoder can't handle, and decodeXa then sizes the output and hands fixed-size blocks to
 * decodeBlock, which calls decodeNibble for each 4-bit code. Blocks must be decoded in order,
 * since each channel's Predictor carries its last two samples into the next block.
 */
#include "audio/data/pcm.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace wrn::audio {
namespace {

constexpr std::size_t kXaHeaderSize = 24;
constexpr std::size_t kSamplesPerBlock = 28; // per channel
constexpr std::size_t kBlockBytes = 15;      // per channel: one header byte and 14 data bytes
constexpr std::uint32_t kMaxXaRate = 192000;

// The XA ADPCM filter pairs: weights of the newest decoded sample and of the one before, in 1/256.
constexpr std::array<std::array<std::int32_t, 2>, 4> kFilters{{{0, 0}, {240, 0}, {460, -208}, {392, -220}}};

[[noreturn]] void failXa(const std::string& text) { throw std::runtime_error("XA: " + text); }

struct XaHeader {
    std::uint32_t decodedSize = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
};

XaHeader readXaHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kXaHeaderSize) failXa("resource is smaller than its header");
    if (bytes[0] != 'X' || bytes[1] != 'A') failXa("missing XA signature");
    BinaryReader reader{bytes, 4};
    XaHeader header;
    header.decodedSize = reader.u32();
    std::uint16_t formatTag = reader.u16();
    header.channels = reader.u16();
    header.rate = reader.u32();
    reader.skip(6);
    std::uint16_t bits = reader.u16();
    if (formatTag != 1) failXa("not PCM");
    if (header.channels != 1 && header.channels != 2)
        failXa("unsupported channel count " + std::to_string(header.channels));
    if (bits != 16) failXa("unsupported sample size " + std::to_string(bits));
    if (header.rate == 0 || header.rate > kMaxXaRate) failXa("unsupported sample rate " + std::to_string(header.rate));
    // This bound also limits the sample buffer, whose size in decodeXa is the decoded size rounded
    // up to whole blocks at most.
    if (header.decodedSize > kMaxDecodedBytes || header.decodedSize % 2 != 0)
        failXa("bad decoded size " + std::to_string(header.decodedSize));
    return header;
}

// One channel's predictor, carried from block to block.
struct Predictor {
    std::int32_t s1 = 0; // newest decoded sample
    std::int32_t s2 = 0; // the one before
};

// Adds the scaled code to a prediction from the last two samples, rounding with 128 before
// dropping the 8 fraction bits. With nibble 9 (-7 as a signed code), shift 10, weights 240 and 0
// and s1 at 1000: 240000 - 1835008 + 128 is -1594880, and >> 8 gives -6230. The clamped value goes
// into the state, which keeps the next sum well inside 32 bits.
std::int16_t decodeNibble(Predictor& state, std::uint32_t nibble, std::int32_t shift, std::int32_t c1,
                          std::int32_t c2) {
    // Moves the code's sign bit to bit 31, so that the right shift extends the sign.
    std::int32_t placed = static_cast<std::int32_t>(nibble << 28);
    std::int32_t value = (c1 * state.s1 + c2 * state.s2 + (placed >> shift) + 128) >> 8;
    value = std::clamp<std::int32_t>(value, -32768, 32767);
    state.s2 = state.s1;
    state.s1 = value;
    return static_cast<std::int16_t>(value);
}

// Decodes one block (15 bytes per channel) into the 28 frames that start at `out`.
void decodeBlock(std::span<const std::uint8_t> block, std::size_t channels, std::vector<Predictor>& states,
                 std::int16_t* out) {
    for (std::size_t channel = 0; channel < channels; ++channel) {
        std::uint8_t header = block[channel];
        // The low four bits choose the shift, 8 to 23, and the next two the filter: 0x2A means
        // shift 18 and the pair 460, -208. A larger shift makes quieter codes.
        std::int32_t shift = (header & 0x0F) + 8;
        auto [c1, c2] = kFilters[(header >> 4) & 3];
        Predictor& state = states[channel];
        for (std::size_t k = 0; k < kBlockBytes - 1; ++k) {
            // The channels' header bytes come first, then their data bytes in turn: in stereo,
            // bytes 2, 4, 6 are the first channel's and 3, 5, 7 the second's. The high nibble is
            // the earlier sample.
            std::uint8_t data = block[channels + k * channels + channel];
            out[(2 * k) * channels + channel] = decodeNibble(state, data >> 4, shift, c1, c2);
            out[(2 * k + 1) * channels + channel] = decodeNibble(state, data & 0x0F, shift, c1, c2);
        }
    }
}

} // namespace

Pcm decodeXa(std::span<const std::uint8_t> bytes) {
    XaHeader header = readXaHeader(bytes);
    const std::size_t channels = header.channels;
    const std::size_t blockBytes = kBlockBytes * channels;
    const std::size_t blockSamples = kSamplesPerBlock * channels;
    std::span<const std::uint8_t> data = bytes.subspan(kXaHeaderSize);
    const std::size_t expected = header.decodedSize / 2;
    // Both counts round up and the smaller wins. A mono size of 200 bytes expects 100 samples, so
    // 4 blocks; with just 40 data bytes it is 3 blocks, and the result stays at 84 samples.
    const std::size_t blocks =
        std::min((data.size() + blockBytes - 1) / blockBytes, (expected + blockSamples - 1) / blockSamples);

    Pcm pcm;
    pcm.rate = header.rate;
    pcm.channels = header.channels;
    pcm.samples.assign(blocks * blockSamples, 0);
    std::vector<Predictor> states(channels);
    std::vector<std::uint8_t> padded(blockBytes);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::span<const std::uint8_t> block = data.subspan(b * blockBytes);
        // Only the last block can be short, as `blocks` never exceeds the data's rounded-up count.
        if (block.size() < blockBytes) {
            // The data ended inside this block: the rest reads as zero bytes.
            std::fill(std::copy(block.begin(), block.end(), padded.begin()), padded.end(), 0);
            block = padded;
        }
        decodeBlock(block, channels, states, pcm.samples.data() + b * blockSamples);
    }
    // Cuts the last block's surplus down to whole frames: in stereo, 101 expected samples become
    // 100.
    if (expected < pcm.samples.size()) pcm.samples.resize(expected / channels * channels);
    return pcm;
}

} // namespace wrn::audio

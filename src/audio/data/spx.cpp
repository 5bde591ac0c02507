/*
 * Turns a Speex resource held in memory into 16-bit mono PCM. readSpxHeader checks the fixed
 * header, then decodeSpx makes one decoder for the header's mode and feeds it the length-prefixed
 * packets in file order, because the decoder's state runs on from packet to packet. Output stops
 * at the header's decoded size or at the end of the data, whichever comes first, so a short
 * resource gives fewer samples. Failures are thrown as std::runtime_error, and the decoder and bit
 * buffer are then freed by their owners.
 */
#include "audio/data/pcm.h"

#include "formats/binary_reader.h"

#include <speex/speex.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace wrn::audio {
namespace {

// Signature, channels, decoded size, mode and frame size: 4 + 1 + 4 + 4 + 2 bytes. The first
// packet's length byte follows directly.
constexpr std::size_t kSpxHeaderSize = 15;
constexpr std::uint32_t kSpeexModes = 3; // narrowband, wideband, ultra-wideband

[[noreturn]] void failSpx(const std::string& text) { throw std::runtime_error("SPX: " + text); }

struct SpxHeader {
    std::uint32_t decodedSize = 0;
    std::uint32_t mode = 0;
    std::uint16_t frameSize = 0; // 0: the mode's own
};

SpxHeader readSpxHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSpxHeaderSize) failSpx("resource is smaller than its header");
    if (std::memcmp(bytes.data(), "SPX1", 4) != 0) failSpx("missing SPX1 signature");
    BinaryReader reader{bytes, 4};
    std::uint8_t channels = reader.u8();
    SpxHeader header;
    header.decodedSize = reader.u32();
    header.mode = reader.u32();
    header.frameSize = reader.u16();
    if (channels != 1) failSpx(std::to_string(channels) + " channels");
    if (header.decodedSize > kMaxDecodedBytes) failSpx("decoded size is too large");
    if (header.mode >= kSpeexModes)
        failSpx("unknown Speex mode " + std::to_string(static_cast<std::int32_t>(header.mode)));
    return header;
}

struct DecoderRelease {
    void operator()(void* state) const { speex_decoder_destroy(state); }
};
using Decoder = std::unique_ptr<void, DecoderRelease>;

// A bit buffer released however the decoding ends.
class Bits {
public:
    Bits() { speex_bits_init(&bits); }
    ~Bits() { speex_bits_destroy(&bits); }
    Bits(const Bits&) = delete;
    Bits& operator=(const Bits&) = delete;
    SpeexBits* get() { return &bits; }

private:
    SpeexBits bits;
};

} // namespace

Pcm decodeSpx(std::span<const std::uint8_t> bytes) {
    SpxHeader header = readSpxHeader(bytes);
    Decoder decoder(speex_decoder_init(speex_lib_get_mode(static_cast<int>(header.mode))));
    if (!decoder) failSpx("the decoder could not be made");
    int frameSize = 0;
    int rate = 0;
    int enhancement = 0;
    speex_decoder_ctl(decoder.get(), SPEEX_GET_FRAME_SIZE, &frameSize);
    speex_decoder_ctl(decoder.get(), SPEEX_GET_SAMPLING_RATE, &rate);
    // Zero turns off the library's perceptual enhancement of the decoded speech.
    speex_decoder_ctl(decoder.get(), SPEEX_SET_ENH, &enhancement);
    if (frameSize < 1 || (header.frameSize != 0 && header.frameSize != frameSize))
        failSpx("frame size " + std::to_string(header.frameSize) + " is not the mode's " + std::to_string(frameSize));

    Pcm pcm;
    pcm.rate = rate < 0 ? 0 : static_cast<std::uint32_t>(rate);
    pcm.channels = 1;
    // The header counts bytes and a sample takes two. With 1000 bytes and 160-sample frames
    // `wanted` is 500: four packets give 640 samples and the last 140 are cut off after the loop.
    const std::size_t wanted = header.decodedSize / 2;
    pcm.samples.reserve(wanted + static_cast<std::size_t>(frameSize)); // the last frame may run past `wanted`
    std::vector<spx_int16_t> frame(static_cast<std::size_t>(frameSize));
    Bits bits;
    std::size_t at = kSpxHeaderSize;
    while (pcm.samples.size() < wanted && at < bytes.size()) {
        std::size_t length = bytes[at];
        // `at` is below the size here, so the subtraction can't wrap. In a 20-byte resource with
        // `at` at 15, four bytes follow the length byte, and a length of 5 throws.
        if (length == 0 || length > bytes.size() - at - 1) failSpx("truncated frame at " + std::to_string(at));
        speex_bits_read_from(bits.get(), reinterpret_cast<const char*>(bytes.data() + at + 1),
                             static_cast<int>(length));
        // A packet the library refuses leaves the frame as it is: silence, never the frame before.
        std::fill(frame.begin(), frame.end(), 0);
        speex_decode_int(decoder.get(), bits.get(), frame.data());
        pcm.samples.insert(pcm.samples.end(), frame.begin(), frame.end());
        at += 1 + length;
    }
    if (pcm.samples.size() > wanted) pcm.samples.resize(wanted);
    return pcm;
}

} // namespace wrn::audio

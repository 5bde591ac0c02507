#pragma once

#include "support/byte_builder.h"

#include <speex/speex.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Speex fixtures: PCM encoded into packets with libspeex's own encoder, and the "SPX1" container around them
// with any header field set as a test needs.
namespace wrn::test {

struct SpxFields {
    std::string signature = "SPX1"; // four bytes
    std::uint8_t channels = 1;
    std::uint32_t decodedSize = 0;
    std::uint32_t mode = 0;      // 0 narrowband, 1 wideband, 2 ultra-wideband
    std::uint16_t frameSize = 0; // 0: the mode's own
};

// The mode's frame size in samples.
inline int speexFrameSize(int mode) {
    void* state = speex_encoder_init(speex_lib_get_mode(mode));
    int frameSize = 0;
    speex_encoder_ctl(state, SPEEX_GET_FRAME_SIZE, &frameSize);
    speex_encoder_destroy(state);
    return frameSize;
}

// One packet per frame of the mode, the last frame padded with silence.
inline std::vector<std::vector<std::uint8_t>> speexPackets(std::span<const std::int16_t> samples, int mode) {
    void* state = speex_encoder_init(speex_lib_get_mode(mode));
    if (!state) throw std::runtime_error("no Speex encoder");
    int frameSize = 0;
    int quality = 8;
    speex_encoder_ctl(state, SPEEX_GET_FRAME_SIZE, &frameSize);
    speex_encoder_ctl(state, SPEEX_SET_QUALITY, &quality);
    SpeexBits bits;
    speex_bits_init(&bits);
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<spx_int16_t> frame(static_cast<std::size_t>(frameSize));
    for (std::size_t at = 0; at < samples.size(); at += frame.size()) {
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = at + i < samples.size() ? samples[at + i] : 0;
        speex_bits_reset(&bits);
        speex_encode_int(state, frame.data(), &bits);
        std::vector<std::uint8_t> packet(255);
        int length = speex_bits_write(&bits, reinterpret_cast<char*>(packet.data()), 255);
        packet.resize(static_cast<std::size_t>(length));
        packets.push_back(std::move(packet));
    }
    speex_bits_destroy(&bits);
    speex_encoder_destroy(state);
    return packets;
}

// The 15-byte header, then each packet behind its length byte.
inline std::vector<std::uint8_t> spxContainer(const SpxFields& fields,
                                              const std::vector<std::vector<std::uint8_t>>& packets) {
    ByteBuilder header;
    for (std::size_t i = 0; i < 4; ++i)
        header.u8(i < fields.signature.size() ? static_cast<std::uint8_t>(fields.signature[i]) : 0);
    header.u8(fields.channels).u32(fields.decodedSize).u32(fields.mode).u16(fields.frameSize);
    std::vector<std::uint8_t> out = std::move(header.bytes);
    for (const std::vector<std::uint8_t>& packet : packets) {
        out.push_back(static_cast<std::uint8_t>(packet.size()));
        out.insert(out.end(), packet.begin(), packet.end());
    }
    return out;
}

} // namespace wrn::test

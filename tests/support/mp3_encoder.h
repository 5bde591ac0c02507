#pragma once

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// MP3 fixtures: PCM encoded with libmp3lame at its best variable bit rate (a constant one loses a few percent of
// a pure tone's level, more than the tests' tolerance), and the pieces of a stream a test takes
// apart: one frame's length and a Xing frame that claims a frame count.
namespace wrn::test {

// A stream's first frame: the encoder's tag, which tells a decoder the encoder delay and padding to trim, or
// already audio.
enum class Mp3Tag { lame, none };

// Interleaved samples of one or two channels.
inline std::vector<std::uint8_t> encodeMp3(std::span<const std::int16_t> samples, int channels, int rate,
                                           Mp3Tag tag = Mp3Tag::lame) {
    lame_global_flags* lame = lame_init();
    if (!lame) throw std::runtime_error("no MP3 encoder");
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_q(lame, 0);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, tag == Mp3Tag::lame ? 1 : 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("MP3 encoder settings refused");
    }
    const int frames = static_cast<int>(samples.size() / channels);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 7200);
    std::vector<short> copy(samples.begin(), samples.end());
    int written =
        channels == 1
            ? lame_encode_buffer(lame, copy.data(), copy.data(), frames, out.data(), static_cast<int>(out.size()))
            : lame_encode_buffer_interleaved(lame, copy.data(), frames, out.data(), static_cast<int>(out.size()));
    if (written < 0) {
        lame_close(lame);
        throw std::runtime_error("MP3 encoding failed");
    }
    int flushed = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
    // The encoder left room for its tag in the first frame and fills it in only now.
    std::vector<std::uint8_t> tagFrame(tag == Mp3Tag::lame ? 2880 : 0);
    std::size_t tagSize = tag == Mp3Tag::lame ? lame_get_lametag_frame(lame, tagFrame.data(), tagFrame.size()) : 0;
    lame_close(lame);
    if (flushed < 0 || tagSize > static_cast<std::size_t>(written + flushed))
        throw std::runtime_error("MP3 flush failed");
    out.resize(static_cast<std::size_t>(written + flushed));
    std::copy(tagFrame.begin(), tagFrame.begin() + static_cast<std::ptrdiff_t>(tagSize), out.begin());
    return out;
}

// The length of the Layer III frame whose header starts the bytes; 0 when they start no such header.
inline std::size_t mp3FrameLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0 || ((bytes[1] >> 1) & 3) != 1) return 0;
    const int version = (bytes[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    const int padding = (bytes[2] >> 1) & 1;
    constexpr std::array<int, 15> kMpeg1Kbps{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    constexpr std::array<int, 15> kMpeg2Kbps{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    constexpr std::array<std::array<int, 3>, 4> kRates{
        {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};
    if (version == 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    const int kbps = version == 3 ? kMpeg1Kbps[bitrateIndex] : kMpeg2Kbps[bitrateIndex];
    const int factor = version == 3 ? 144000 : 72000;
    return static_cast<std::size_t>(factor * kbps / kRates[version][rateIndex] + padding);
}

// A frame of the same header as `frame` whose Xing tag claims `frames` frames.
inline std::vector<std::uint8_t> xingFrame(std::span<const std::uint8_t> frame, std::uint32_t frames) {
    std::vector<std::uint8_t> out(mp3FrameLength(frame), 0);
    std::copy(frame.begin(), frame.begin() + 4, out.begin());
    const bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool mono = (frame[3] >> 6) == 3;
    std::size_t at = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    const std::array<std::uint8_t, 12> tag{'X',
                                           'i',
                                           'n',
                                           'g',
                                           0,
                                           0,
                                           0,
                                           1,
                                           static_cast<std::uint8_t>(frames >> 24),
                                           static_cast<std::uint8_t>(frames >> 16),
                                           static_cast<std::uint8_t>(frames >> 8),
                                           static_cast<std::uint8_t>(frames)};
    std::copy(tag.begin(), tag.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
}

} // namespace wrn::test

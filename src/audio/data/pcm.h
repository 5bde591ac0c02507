#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The game's sound samples decoded into 16-bit PCM. Each decoder takes one sample's stored bytes, keeps no state
// between calls and may run on any thread; bad data throws std::runtime_error whose message names the form
// ("XA: ", "SPX: ", "MP3: ").
namespace wrn::audio {

// One decoded sound.
struct Pcm {
    std::uint32_t rate = 0;            // samples per second of each channel
    std::uint16_t channels = 0;        // 1 or 2
    std::vector<std::int16_t> samples; // interleaved by channel, frame after frame

    std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// The most a sample may claim to decode to (64 MiB), which bounds what a damaged resource can make us allocate.
inline constexpr std::uint32_t kMaxDecodedBytes = 67108864;

// XA ADPCM in the game's "XA" container.
Pcm decodeXa(std::span<const std::uint8_t> bytes);
// Speex frames in the game's "SPX1" container.
Pcm decodeSpx(std::span<const std::uint8_t> bytes);
// An MP3 stream, optionally behind an ID3 tag.
Pcm decodeMp3(std::span<const std::uint8_t> bytes);

} // namespace wrn::audio

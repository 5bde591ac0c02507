#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// REIA menu videos laid out chunk by chunk, for the video tests and the fuzzers' seeds.
namespace wrn::test {

struct ChunkSpec {
    const char* id;
    std::vector<std::uint8_t> content;
};

// A RIFF "Reia" file holding the chunks in order (its RIFF size is left 0, as the reader ignores it).
std::vector<std::uint8_t> riff(const std::vector<ChunkSpec>& chunks);

// A "head" chunk's content: a zero word, the size, the rate, padded with zeros to `size` bytes.
std::vector<std::uint8_t> head(std::uint32_t width, std::uint32_t height, std::uint32_t numerator,
                               std::uint32_t denominator, std::size_t size = 24);

// A frame that adds one colour (R, G, B, each modulo 256) to every pixel of a width x height video: every 32 x 32
// block marked changed and covered by eight runs of 128 pixels.
std::vector<std::uint8_t> deltaFrame(std::uint32_t width, std::uint32_t height, const std::uint8_t (&rgb)[3]);

// A video of flat frames: frame k shows colours[k], each written as its change from the frame before (from black).
std::vector<std::uint8_t> flatVideo(std::uint32_t width, std::uint32_t height, std::uint32_t numerator,
                                    std::uint32_t denominator, const std::vector<std::array<std::uint8_t, 3>>& colours);

} // namespace wrn::test

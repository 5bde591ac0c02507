#pragma once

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

} // namespace wrn::test

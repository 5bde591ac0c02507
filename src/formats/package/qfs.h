#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// QFS (RefPack): the game's byte-oriented LZ77 compression. A 9-byte header (total size, signature 10 FB,
// big-endian 24-bit unpacked size), then commands that each copy a few literals and optionally repeat a run
// of earlier output.
namespace wrn::qfs {

inline constexpr std::size_t kHeaderSize = 9;
inline constexpr std::size_t kMaxInputSize = 16'777'215; // the header holds the unpacked size in 24 bits

// True when the bytes look like a QFS stream: more than 8 bytes and the signature at bytes 4 and 5.
bool isCompressed(std::span<const std::uint8_t> bytes);

// Throws std::runtime_error ("QFS: ...") on any fault; the output is allocated once at its declared size, after
// that size is found within what the stream's bytes can give.
std::vector<std::uint8_t> decompress(std::span<const std::uint8_t> bytes);

// Always returns a complete stream, even one longer than the input; inputs over kMaxInputSize are refused.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes);

} // namespace wrn::qfs

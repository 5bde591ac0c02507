/*
 * Walks a PNG's chunks from the signature to IEND by their length fields, and refuses the file if
 * one reaches past the end or IEND never comes.
 */
#include "formats/picture/png_chunks.h"

#include <cstddef>
#include <string_view>

namespace wrn::png {
namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkHeadBytes = 8; // length, then type
constexpr std::size_t kChecksumBytes = 4;

std::uint32_t be32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

} // namespace

bool chunksLieInside(std::span<const std::uint8_t> bytes) {
    std::size_t at = kSignatureBytes;
    while (at <= bytes.size() && bytes.size() - at >= kChunkHeadBytes) {
        std::size_t length = be32At(bytes, at);
        std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        std::size_t left = bytes.size() - at - kChunkHeadBytes;
        if (type == "IEND") return length <= left;
        // Subtracting from what is left, rather than adding to `at`, can't wrap. A 13-byte chunk
        // moves `at` on by 8 + 13 + 4 = 25.
        if (length > left || left - length < kChecksumBytes) return false;
        at += kChunkHeadBytes + length + kChecksumBytes;
    }
    return false;
}

} // namespace wrn::png

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

// What every target shares: the input as a span, and a check whose failure is a finding like a crash.
namespace wrn::fuzz {

inline std::span<const std::uint8_t> bytesOf(const std::uint8_t* data, std::size_t size) { return {data, size}; }

// The input as `count` pieces, each a 16-bit little-endian length and that many bytes (fewer, or none, where the
// input ends).
inline std::vector<std::vector<std::uint8_t>> lengthPrefixedPieces(std::span<const std::uint8_t> bytes, int count) {
    std::vector<std::vector<std::uint8_t>> pieces;
    for (int i = 0; i < count; ++i) {
        std::size_t size = 0;
        if (bytes.size() >= 2) {
            size = std::min<std::size_t>(std::size_t(bytes[0] | bytes[1] << 8), bytes.size() - 2);
            bytes = bytes.subspan(2);
        }
        pieces.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        bytes = bytes.subspan(size);
    }
    return pieces;
}

// A wrong result found by a target (a record that does not write back, say) must stop the run as a crash does,
// so the fuzzer keeps the input.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace wrn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

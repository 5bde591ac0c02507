#pragma once

#include <cstdint>

namespace wrn::sim {

// The lot's linear congruential generator; behaviour code and resets draw from it in a fixed order.
struct SimRandom {
    std::uint32_t state = 20786;

    // Bits 16 to 47 of the 64-bit step, whose low 32 bits become the state.
    std::uint32_t next() {
        std::uint64_t x = std::uint64_t{state} * 1103515245u + 12345u;
        state = static_cast<std::uint32_t>(x);
        return static_cast<std::uint32_t>(x >> 16);
    }

    // The same step, its 64-bit value shifted right by 45: the draw placement searches take.
    std::uint32_t drawHigh() {
        std::uint64_t x = std::uint64_t{state} * 1103515245u + 12345u;
        state = static_cast<std::uint32_t>(x);
        return static_cast<std::uint32_t>(x >> 45);
    }

    // A number from 0 to n - 1 (0 for n of 0).
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>((std::uint64_t{next()} * n) >> 32); }
};

} // namespace wrn::sim

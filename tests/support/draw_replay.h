#pragma once

#include "sim/vm/sim_random.h"

#include <cstdint>
#include <string>

namespace wrn::test {

// The draws a function of the lot's generator is expected to make, worked out on a generator of the test's own:
// a coin is the draw's top bit, below(n) scales the draw, chance(t) is a draw under t.
struct DrawReplay {
    sim::SimRandom random;

    explicit DrawReplay(std::uint32_t seed) : random{seed} {}

    std::uint32_t draw() {
        std::uint64_t x = std::uint64_t{random.state} * 1103515245u + 12345u;
        random.state = static_cast<std::uint32_t>(x);
        return static_cast<std::uint32_t>(x >> 16);
    }
    bool coin() { return (draw() >> 31) != 0; }
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>((std::uint64_t{draw()} * n) >> 32); }
    bool chance(std::uint32_t threshold) { return draw() < threshold; }
    void skip(int draws) {
        for (int i = 0; i < draws; ++i)
            draw();
    }
    std::uint32_t state() const { return random.state; }
};

} // namespace wrn::test

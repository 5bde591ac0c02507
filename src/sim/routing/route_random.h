#pragma once

#include <cstdint>

namespace wrn::sim {

// Routing's own generator, seeded and kept by the caller, so that equal seeds and inputs give equal routes.
struct RouteRandom {
    std::uint32_t state = 0;

    // A draw in [0, 1): the new state read as a signed number, over 2^32, plus one half.
    double next() {
        state *= 663608941u;
        return static_cast<double>(static_cast<std::int32_t>(state)) / 4294967296.0 + 0.5;
    }
};

} // namespace wrn::sim

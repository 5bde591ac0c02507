#pragma once

#include "scene/lighting/portable_maths.h"

#include <bit>
#include <cstdint>

// The portable maths' reference rows: inputs and result bits worked out apart from the C++.
namespace wrn::scene::portable::test {

enum Function { kSine, kCosine, kLog, kExp, kPower };

struct MathsRow {
    Function function;
    std::uint64_t argument;
    std::uint64_t second; // power's exponent
    std::uint64_t result;
};

#include "scene/lighting/data/maths_reference.inc"

inline std::uint64_t resultBits(const MathsRow& row) {
    const double a = std::bit_cast<double>(row.argument), b = std::bit_cast<double>(row.second);
    double v = 0;
    switch (row.function) {
    case kSine:
        v = sine(a);
        break;
    case kCosine:
        v = cosine(a);
        break;
    case kLog:
        v = portable::log(a);
        break;
    case kExp:
        v = portable::exp(a);
        break;
    case kPower:
        v = power(a, b);
        break;
    }
    return std::bit_cast<std::uint64_t>(v);
}

} // namespace wrn::scene::portable::test

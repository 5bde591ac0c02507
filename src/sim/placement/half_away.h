#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace wrn::sim {

// std::lround for a value whose magnitude is under 2^(digits - 1): its truncation and the fraction it leaves are
// exact. Inline, as walls round four coordinates each.
template <class Real> long roundExactHalfAway(Real value) {
    const auto whole = static_cast<long>(value);
    const Real fraction = value - static_cast<Real>(whole);
    if (fraction >= Real{0.5}) return whole + 1;
    if (fraction <= Real{-0.5}) return whole - 1;
    return whole;
}

// Halves away from zero through double, where a float's sum with a half is exact: the cheaper way for wall
// coordinates, which are rounded four a wall.
inline std::int64_t roundHalfAwayInDouble(float value) {
    return static_cast<std::int64_t>(value < 0.0f ? double(value) - 0.5 : double(value) + 0.5);
}

// std::lround, without the library call where the truncation is exact.
template <class Real> long roundHalfAway(Real value) {
    constexpr auto kExact = static_cast<Real>(std::uint64_t{1} << (std::numeric_limits<Real>::digits - 1));
    if (!(std::fabs(value) < kExact)) return std::lround(value);
    return roundExactHalfAway(value);
}

} // namespace wrn::sim

#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// Arithmetic the straight and the turned roofs share. Only the roof shape files include it.
namespace wrn::scene::roofmath {

inline constexpr float kHalfRoot2 = 0.70710677f;
inline constexpr float kTopDrop = 0.42f;
inline constexpr float kLayerDrops[3] = {0.42f, 0.5075f, 0.67f};

// A float's place on a line where neighbouring floats are one apart, for comparing in units in the last place.
inline std::int64_t orderedBits(float value) {
    const std::int32_t bits = std::bit_cast<std::int32_t>(value);
    return bits < 0 ? std::int64_t(INT32_MIN) - bits : bits;
}

// A gentle roof is lifted so that its surface still crosses the wall line at the same height.
inline float lift(float slope) { return slope < 0.499f ? 0.5f - slope : 0.0f; }

inline float slopeOf(float slope) { return slope > 0 ? slope : 0.5f; }

// The cell index of a grid coordinate, far outside any grid for one that is huge or not a number.
inline int cellOf(double coordinate) {
    constexpr double kReach = 1 << 24;
    if (!(coordinate > -kReach)) return -(1 << 24);
    if (!(coordinate < kReach)) return 1 << 24;
    return static_cast<int>(std::floor(coordinate));
}

// A cell split into two triangles along the lattice: the rising diagonal on even cells, the falling one on odd.
inline float splitCell(float z00, float z10, float z01, float z11, float fu, float fv, bool even) {
    if (even) {
        if (fv < fu) return z00 + fu * (z10 - z00) + fv * (z11 - z10);
        return z00 + fv * (z01 - z00) + fu * (z11 - z01);
    }
    if (fu + fv <= 1) return z00 + fu * (z10 - z00) + fv * (z01 - z00);
    return z11 + (1 - fu) * (z01 - z11) + (1 - fv) * (z10 - z11);
}

// The hip code of a point of a rows by columns hip whose hips meet at m steps from the corners.
inline int hipCode(int row, int column, int rows, int columns, int m) {
    const int fromHighX = columns - 1 - column;
    const int fromHighY = rows - 1 - row;
    if (column <= m) {
        if (row <= m) return row == column ? 10 : 0;
        return fromHighY == column ? 6 : 0;
    }
    if (row <= m) return row == fromHighX ? 9 : 0;
    return fromHighX == fromHighY && fromHighX < columns ? 5 : 0;
}

// Where a coordinate running linearly from a to b along a segment crosses whole numbers between lo and hi, as
// fractions along it; nothing when it changes by less than `least` or more than `most`.
inline void wholeCrossings(double a, double b, double lo, double hi, double least, double most,
                           std::vector<float>& out) {
    const double change = b - a;
    if (!(std::abs(change) >= least) || !(std::abs(change) <= most)) return;
    const double first = std::max(std::ceil(std::min(a, b)), lo);
    const double last = std::min(std::floor(std::max(a, b)), hi);
    for (double k = first; k <= last; ++k)
        out.push_back(static_cast<float>((k - a) / change));
}

// The kept fractions, strictly inside (1e-4, 0.9999), with both ends, ascending and each once.
inline std::vector<float> finishBends(std::vector<float> fractions) {
    std::erase_if(fractions, [](float f) { return !(f > 1e-4f && f < 0.9999f); });
    fractions.push_back(0);
    fractions.push_back(1);
    std::sort(fractions.begin(), fractions.end());
    fractions.erase(std::unique(fractions.begin(), fractions.end()), fractions.end());
    return fractions;
}

} // namespace wrn::scene::roofmath

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace wrn::sim {

// A piecewise linear curve of the game's mood weights and happiness scores.
struct ScoreCurve {
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    static constexpr std::size_t kMostPoints = 256;

    std::vector<Point> points; // sorted by x, each x once

    // The pairs "(x;y)" anywhere in the text. A pair whose x isn't followed at once by ";", whose y is missing,
    // or that isn't finite is skipped, as is a later pair of an x already read; numbers read under the "C" rules.
    // Pairs past 256 points are left out with a warning.
    static ScoreCurve parse(std::string_view text);

    // 0 for an empty curve; the first y at or below the first x (and for a NaN), the last y at or above the last;
    // linear between.
    float operator()(float x) const;
};

} // namespace wrn::sim

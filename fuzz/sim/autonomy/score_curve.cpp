/*
 * Parses the input as a curve and checks the shape of its point list, then evaluates the curve at
 * every point, between neighbours, past the last one and at NaN. Each answer has to be a stored y
 * or lie between the lowest and highest of them.
 */
#include "sim/autonomy/score_curve.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cmath>
#include <string_view>

// The input is the text of one score curve, as a text table holds it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const wrn::sim::ScoreCurve curve = wrn::sim::ScoreCurve::parse(text);
    const auto& points = curve.points;
    wrn::fuzz::require(points.size() <= wrn::sim::ScoreCurve::kMostPoints, "more than 256 points");
    for (std::size_t i = 0; i < points.size(); ++i) {
        wrn::fuzz::require(std::isfinite(points[i].x) && std::isfinite(points[i].y), "a point that isn't finite");
        // Strictly less also rules out duplicates: with two points at one x, the check further
        // down would expect two values from the same call.
        wrn::fuzz::require(i == 0 || points[i - 1].x < points[i].x, "points not sorted by distinct x");
    }
    // Has to return before min_element and front(), which need at least one point.
    if (points.empty()) {
        wrn::fuzz::require(curve(0.0f) == 0.0f, "an empty curve that isn't 0");
        return 0;
    }
    auto byY = [](const auto& a, const auto& b) { return a.y < b.y; };
    float lowest = std::min_element(points.begin(), points.end(), byY)->y;
    float highest = std::max_element(points.begin(), points.end(), byY)->y;
    for (std::size_t i = 0; i < points.size(); ++i) {
        wrn::fuzz::require(curve(points[i].x) == points[i].y, "a curve that misses its own point");
        // Takes the middle of the gap to the next point, or one past the last x. Points at 0 and
        // 50 are asked at 25 and then at 51.
        float between = i + 1 < points.size() ? points[i].x + (points[i + 1].x - points[i].x) / 2 : points[i].x + 1;
        float value = curve(between);
        wrn::fuzz::require(value >= lowest && value <= highest, "a value outside the curve's points");
    }
    // NaN compares false with every x, so no position on the curve follows from it and the answer
    // is fixed to the first point.
    wrn::fuzz::require(curve(NAN) == points.front().y, "a NaN that doesn't give the first y");
    return 0;
}

/*
 * Reads a curve from text and evaluates it. parse hands each parenthesised stretch to readPair,
 * and insert places every point it yields by x. operator() depends on that sorted, duplicate-free
 * order: its binary search needs it, and two equal neighbours would make it divide by zero.
 */
#include "sim/autonomy/score_curve.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "diag/log.h"
#include "formats/leading_number.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kLongestPair = 64; // characters of a pair that are read, parentheses included

// The pair's text starts at its opening parenthesis.
std::optional<ScoreCurve::Point> readPair(std::string_view pair) {
    std::string_view body = pair.substr(1);
    std::size_t xLength = 0;
    float x = detail::strtofC(body, &xLength);
    if (xLength >= body.size() || body[xLength] != ';') return std::nullopt;
    std::size_t yLength = 0;
    float y = detail::strtofC(body.substr(xLength + 1), &yLength);
    if (yLength == 0 || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return ScoreCurve::Point{x, y};
}

void insert(std::vector<ScoreCurve::Point>& points, ScoreCurve::Point point) {
    auto at = std::lower_bound(points.begin(), points.end(), point.x,
                               [](const ScoreCurve::Point& p, float x) { return p.x < x; });
    // lower_bound stops at the first x not below the new one, so an equal x can only be here; the
    // earlier point stays.
    if (at != points.end() && at->x == point.x) return;
    points.insert(at, point);
}

} // namespace

ScoreCurve ScoreCurve::parse(std::string_view text) {
    ScoreCurve curve;
    for (std::size_t open = text.find('('); open != std::string_view::npos;) {
        if (curve.points.size() >= kMostPoints) {
            WRN_WARN_ONCE("happiness: a score curve past 256 points ignores the rest");
            break;
        }
        std::size_t close = text.find(')', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view pair = text.substr(open, std::min(close - open + 1, kLongestPair));
        if (std::optional<Point> point = readPair(pair)) insert(curve.points, *point);
        // The search resumes at the closing parenthesis, so one opened inside a pair starts
        // nothing: "(1(2;3)" is skipped whole.
        open = text.find('(', close);
    }
    return curve;
}

float ScoreCurve::operator()(float x) const {
    if (points.empty()) return 0.0f;
    if (!(x > points.front().x)) return points.front().y;
    if (x >= points.back().x) return points.back().y;
    // Here x lies strictly between the first and last x, so both neighbours exist. With (0;0) and
    // (10;5), x = 4 gives t = 0.4 and the result 2.
    auto next =
        std::upper_bound(points.begin(), points.end(), x, [](float value, const Point& p) { return value < p.x; });
    const Point& low = *(next - 1);
    const Point& high = *next;
    double t = (static_cast<double>(x) - low.x) / (static_cast<double>(high.x) - low.x);
    return static_cast<float>(low.y + t * (static_cast<double>(high.y) - low.y));
}

} // namespace wrn::sim

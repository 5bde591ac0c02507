/*
 * Reads the depth-to-alpha curve out of a settings text and evaluates it. readAlphaCurve walks the
 * text line by line, curveValues picks out the line with the key, and curveOf turns its numbers
 * into points, or into an empty curve if the list is bad. Curves read this way have finite values
 * and depths that never fall, and AlphaCurve::alpha relies on that order.
 */
#include "scene/water/terrain_water.h"

#include "formats/leading_number.h"

#include <cmath>
#include <optional>

namespace wrn::scene::terrainwater {

namespace {

constexpr std::string_view kCurveKey = "AlphaVsDepthCurve";
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kNumberBreaks = " \t,";

std::string_view trimmed(std::string_view line) {
    std::size_t last = line.find_last_not_of(" \t\r");
    // Leaving here on a blank line also ensures that the search below finds a character; substr at
    // npos would throw.
    if (last == std::string_view::npos) return {};
    line = line.substr(0, last + 1);
    return line.substr(line.find_first_not_of(kBlanks));
}

// The text after the '=' of a line that names the curve, or nothing for any other line.
std::optional<std::string_view> curveValues(std::string_view line) {
    if (line.size() <= 16 || !line.starts_with(kCurveKey)) return std::nullopt;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // Only blanks may stand between the key and the '=', so a longer key that merely starts with
    // this one isn't taken.
    std::string_view between = line.substr(kCurveKey.size(), equals - kCurveKey.size());
    if (between.find_first_not_of(kBlanks) != std::string_view::npos) return std::nullopt;
    return line.substr(equals + 1);
}

// Every number of the list, each read whole and finite; nothing when one isn't or there are too many.
std::optional<std::vector<float>> numbers(std::string_view values) {
    std::vector<float> read;
    std::size_t at = values.find_first_not_of(kNumberBreaks);
    while (at != std::string_view::npos) {
        std::size_t end = values.find_first_of(kNumberBreaks, at);
        std::string_view token = values.substr(at, end == std::string_view::npos ? end : end - at);
        std::size_t used = 0;
        std::optional<float> number = detail::parseLeading<float>(token, &used);
        // The limit is 128 numbers, two a point, and the 129th rejects the whole list. `used`
        // catches a token such as "1.5x", of which only the front is a number.
        if (!number || used != token.size() || !std::isfinite(*number) || read.size() == 2 * kMaxCurvePoints)
            return std::nullopt;
        read.push_back(*number);
        at = end == std::string_view::npos ? end : values.find_first_not_of(kNumberBreaks, end);
    }
    return read;
}

AlphaCurve curveOf(std::string_view values) {
    std::optional<std::vector<float>> read = numbers(values);
    if (!read || read->empty() || read->size() % 2 != 0) return {};
    AlphaCurve curve;
    for (std::size_t i = 0; i < read->size(); i += 2) {
        if (!curve.points.empty() && (*read)[i] < curve.points.back().depth) return {};
        curve.points.push_back({(*read)[i], (*read)[i + 1]});
    }
    return curve;
}

} // namespace

float AlphaCurve::alpha(float depth) const {
    if (points.empty()) return 0;
    if (depth <= points.front().depth) return points.front().alpha;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& point = points[i];
        // Skips to the first point at or beyond the depth. With points (0, 0) and (2, 100), depth
        // 0.5 lies a quarter of the way along and gives 25. Two points at one depth make a step:
        // that depth itself gets the earlier alpha, and anything deeper starts from the later one.
        if (point.depth < depth) continue;
        const Point& previous = points[i - 1];
        if (point.depth == previous.depth) return point.alpha;
        // In double, so that points far apart can't overflow the blend into an infinity.
        double along = (double(depth) - previous.depth) / (double(point.depth) - previous.depth);
        return static_cast<float>(previous.alpha + along * (double(point.alpha) - previous.alpha));
    }
    return points.back().alpha;
}

AlphaCurve readAlphaCurve(std::string_view text) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        if (std::optional<std::string_view> values = curveValues(line)) return curveOf(*values);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return {};
}

} // namespace wrn::scene::terrainwater

/*
 * Cuts polygons so that only their parts outside the corners' circles remain, and works out where
 * a corner's circle, pattern wall and tiles lie. outside sends the polygon through the corners one
 * after another; cutAround splits the pieces a circle may touch, and the others pass unchanged.
 * The circle is treated as kCircleEdges straight edges when cutting, but as a true circle in
 * touches. Its centre comes from centre in both cases, so the two agree on its place.
 */
#include "scene/water/curved_pool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace wrn::scene::curvedpool {

namespace {

constexpr double kPieceArea = 1e-7;

// A negative kind reads as a large unsigned one, which takes the last offset.
std::array<int, 2> centreOffset(std::int32_t kind) {
    switch (std::uint32_t(kind)) {
    case 0:
        return {-1, -1};
    case 2:
        return {1, -1};
    case 4:
        return {1, 1};
    default:
        return {-1, 1};
    }
}

// The polygon on one side of the line from p to q: the left side when keepLeft.
Polygon clip(const Polygon& polygon, Point p, bool keepLeft, Point q) {
    // Positive when r lies left of the line from p to q, zero on it; the sign is turned round to
    // keep the right side.
    auto side = [&](Point r) {
        double v = (double(q[0]) - p[0]) * (double(r[1]) - p[1]) - (double(q[1]) - p[1]) * (double(r[0]) - p[0]);
        return keepLeft ? v : -v;
    };
    Polygon kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point r = polygon[i];
        const Point s = polygon[(i + 1) % polygon.size()];
        const double vr = side(r);
        const double vs = side(s);
        if (vr >= 0) kept.push_back(r);
        if ((vr >= 0) != (vs >= 0)) {
            // The share of the way from r to s at which the line is crossed: 3 and -1 give 0.75.
            // The signs differ, so the divisor can't be zero. A corner exactly on the line can be
            // added twice, which is why cutAround checks the area and not just the number of
            // points.
            double t = vr / (vr - vs);
            kept.push_back({static_cast<float>(r[0] + (double(s[0]) - r[0]) * t),
                            static_cast<float>(r[1] + (double(s[1]) - r[1]) * t)});
        }
    }
    return kept;
}

double area(const Polygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        twice += double(a[0]) * b[1] - double(b[0]) * a[1];
    }
    return std::abs(twice) / 2;
}

// Tests the polygon's bounding box, so a polygon that merely comes near can pass; cutAround may
// then split it.
bool touchesPolygon(const Corner& corner, const Polygon& polygon) {
    if (polygon.empty()) return false;
    auto [minX, maxX] =
        std::minmax_element(polygon.begin(), polygon.end(), [](const Point& a, const Point& b) { return a[0] < b[0]; });
    auto [minY, maxY] =
        std::minmax_element(polygon.begin(), polygon.end(), [](const Point& a, const Point& b) { return a[1] < b[1]; });
    return touches(corner, (*minX)[0], (*minY)[1], (*maxX)[0], (*maxY)[1]);
}

Point circlePoint(Point centre, int i) {
    double angle = 2 * std::numbers::pi * i / kCircleEdges;
    return {static_cast<float>(centre[0] + kRadius * std::cos(angle)),
            static_cast<float>(centre[1] + kRadius * std::sin(angle))};
}

// The piece's parts outside the corner's circle, in the order of the circle's edges.
void cutAround(const Polygon& piece, Point centre, std::vector<Polygon>& pieces) {
    Polygon remaining = piece;
    for (int i = 0; i < kCircleEdges && remaining.size() > 2; ++i) {
        // The edges run counterclockwise, so the circle lies to their left. What is right of an
        // edge is outside and finished; the rest goes on to the next edge. What remains after the
        // last edge is inside the circle and is dropped.
        const Point from = circlePoint(centre, i);
        const Point to = circlePoint(centre, i + 1);
        Polygon beyond = clip(remaining, from, false, to);
        if (beyond.size() >= 3 && area(beyond) > kPieceArea) pieces.push_back(std::move(beyond));
        remaining = clip(remaining, from, true, to);
    }
}

} // namespace

Point centre(const Corner& corner) {
    std::array<int, 2> offset = centreOffset(corner.direction);
    return {float(corner.x + offset[0]), float(corner.y + offset[1])};
}

float turn(const Corner& corner) {
    // Widened first so that adding 6 can't overflow. Direction 0 gives 6 eighths of a turn, 2
    // gives none and 4 gives 2.
    std::int64_t eighths = (std::int64_t(corner.direction) + 6) % 8;
    return static_cast<float>(double(eighths) * std::numbers::pi / 4);
}

std::array<float, 4> patternWall(const Corner& corner) {
    const float x = float(corner.x);
    const float y = float(corner.y);
    // The wall's two ends, x and y each, one unit from the corner on the side away from the
    // circle's centre: direction 0 at (5, 5) gives (5, 6) to (6, 6), with the centre at (4, 4).
    switch (corner.direction) {
    case 0:
        return {x, y + 1, x + 1, y + 1};
    case 2:
        return {x - 1, y, x - 1, y + 1};
    case 4:
        return {x, y - 1, x - 1, y - 1};
    default:
        return {x + 1, y, x + 1, y - 1};
    }
}

bool touches(const Corner& corner, float minX, float minY, float maxX, float maxY) {
    const Point c = centre(corner);
    // The distance from the centre to the nearest point of the rectangle, zero on an axis where
    // the centre lies within it. A rectangle that just meets the circle's edge doesn't count.
    const float px = std::max(minX, std::min(c[0], maxX)) - c[0];
    const float py = std::max(minY, std::min(c[1], maxY)) - c[1];
    return px * px + py * py < kRadius * kRadius;
}

std::map<std::pair<int, int>, std::vector<Corner>> byTile(const std::vector<Corner>& corners) {
    std::map<std::pair<int, int>, std::vector<Corner>> tiles;
    for (const Corner& corner : corners)
        for (std::pair<int, int> tile : {std::pair{corner.x - 1, corner.y - 1}, std::pair{corner.x - 1, corner.y},
                                         std::pair{corner.x, corner.y - 1}, std::pair{corner.x, corner.y}})
            tiles[tile].push_back(corner);
    return tiles;
}

std::vector<Polygon> outside(const Polygon& polygon, const std::vector<Corner>& corners) {
    if (polygon.empty()) return {};
    std::vector<Polygon> pieces{polygon};
    for (const Corner& corner : corners) {
        std::vector<Polygon> next;
        const Point c = centre(corner);
        // Every piece left by the earlier corners is tested again, as one polygon can reach into
        // several circles.
        for (Polygon& piece : pieces) {
            if (touchesPolygon(corner, piece))
                cutAround(piece, c, next);
            else
                next.push_back(std::move(piece));
        }
        pieces = std::move(next);
    }
    return pieces;
}

} // namespace wrn::scene::curvedpool

/*
 * Checks the geometry of rounded pool corners: the circle centre, wall turn and pattern wall that
 * follow from a corner's kind, which boxes a circle touches, which tiles a corner belongs to, and
 * what is left of a polygon outside the circles. The cutting tests compare areas: area() sums the
 * pieces that outside() returns, while insideArea() works out the removed part by a separate
 * clipping routine. The two must add up to the uncut shape.
 */
#include "scene/water/curved_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace wrn::scene::curvedpool {
namespace {

constexpr double kPi = std::numbers::pi;

Corner at(int x, int y, int kind) { return {x, y, kind}; }

// Kinds 0, 2, 4 and 6 move the centre by one on each axis, so kind 2 takes (5, 5) to (6, 4). The
// other kinds tried, 1, 3 and -1, share the result of kind 6.
TEST(CurvedPool, TheCircleCentreLiesDiagonallyOffTheCornerByKind) {
    struct Row {
        int kind;
        Point centre;
    };
    for (const Row& row : {Row{0, {4, 4}}, Row{1, {4, 6}}, Row{2, {6, 4}}, Row{3, {4, 6}}, Row{4, {6, 6}},
                           Row{6, {4, 6}}, Row{-1, {4, 6}}})
        EXPECT_EQ(centre(at(5, 5, row.kind)), row.centre) << row.kind;
}

// Each step of kind adds an eighth of a turn to a start of 3/2 pi: kind 1 gives 7/4 pi, and kind 2
// reaches a full turn, which must come back as 0. A negative result keeps its sign, so -10 gives
// -pi and not pi.
TEST(CurvedPool, TheWallPieceTurnsAQuarterAKind) {
    struct Row {
        int kind;
        double turn;
    };
    for (const Row& row :
         {Row{0, 3 * kPi / 2}, Row{2, 0}, Row{4, kPi / 2}, Row{6, kPi}, Row{1, 7 * kPi / 4}, Row{-10, -kPi}})
        EXPECT_NEAR(turn(at(1, 1, row.kind)), row.turn, 1e-6) << row.kind;
}

// Walls are compared as start point then end point, so a reversed wall fails. Kind 1 falls back to
// the wall of kind 6.
TEST(CurvedPool, ThePatternWallLiesBesideTheCornerByKind) {
    struct Row {
        int kind;
        std::array<float, 4> wall;
    };
    for (const Row& row :
         {Row{0, {3, 8, 4, 8}}, Row{2, {2, 7, 2, 8}}, Row{4, {3, 6, 2, 6}}, Row{6, {4, 7, 4, 6}}, Row{1, {4, 7, 4, 6}}})
        EXPECT_EQ(patternWall(at(3, 7, row.kind)), row.wall) << row.kind;
}

TEST(CurvedPool, TouchesWhenTheBoxComesWithinTheRadius) {
    const Corner corner = at(5, 5, 0); // centre (4, 4)
    EXPECT_TRUE(touches(corner, 3, 3, 4.5f, 4.5f));
    EXPECT_TRUE(touches(corner, 5.9f, 3, 7, 5));
    // The nearest point of this box is (6, 4), exactly 2 from the centre, and that no longer
    // counts as touching; the box above starts at 5.9 and does.
    EXPECT_FALSE(touches(corner, 6, 3, 7, 5));
    EXPECT_FALSE(touches(corner, 5.5f, 5.5f, 7, 7)); // 1.5 each way: 4.5 past 4
}

TEST(CurvedPool, ByTileListsEachCornersFourTilesInOrder) {
    const Corner a = at(2, 3, 0);
    const Corner b = at(3, 3, 4);
    const auto tiles = byTile({a, b});
    std::vector<std::pair<int, int>> keys;
    for (const auto& [tile, corners] : tiles)
        keys.push_back(tile);
    // Keys ascend by x, then y. The corner at (2, 3) takes tiles 1 to 2 by 2 to 3, the one at (3,
    // 3) tiles 2 to 3 by 2 to 3, so (2, 2) and (2, 3) are shared. A shared tile lists its corners
    // in input order.
    const std::vector<std::pair<int, int>> expected{{1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}};
    EXPECT_EQ(keys, expected);
    ASSERT_EQ(tiles.at({2, 2}).size(), 2u);
    EXPECT_EQ(tiles.at({2, 2})[0].direction, 0);
    EXPECT_EQ(tiles.at({2, 2})[1].direction, 4);
    EXPECT_EQ(tiles.at({3, 3}).size(), 1u);
}

// Shoelace sum; the modulo closes the ring and the absolute value makes the winding irrelevant.
double area(const Polygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        twice += double(a[0]) * b[1] - double(b[0]) * a[1];
    }
    return std::abs(twice) / 2;
}

Polygon square(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// The 64-gon cut to the box, one axis-aligned half-plane at a time: what of the box lies inside it.
double insideArea(Point c, float x0, float y0, float x1, float y1) {
    std::vector<std::array<double, 2>> shape;
    for (int i = 0; i < 64; ++i) {
        // The polygon matters, not the true circle: 64 sides at radius 2 enclose about 12.546
        // against 12.566, a gap far above the 1e-5 the tests allow. Points are rounded to float
        // first, then computed on as doubles.
        double angle = 2 * kPi * i / 64;
        shape.push_back({double(float(c[0] + 2 * std::cos(angle))), double(float(c[1] + 2 * std::sin(angle)))});
    }
    // Cuts shape in place, so each call works on what the last one left. A point on the bound
    // counts as inside.
    auto keep = [&](int axis, double bound, bool below) {
        std::vector<std::array<double, 2>> kept;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            auto r = shape[i];
            auto s = shape[(i + 1) % shape.size()];
            bool rIn = below ? r[axis] <= bound : r[axis] >= bound;
            bool sIn = below ? s[axis] <= bound : s[axis] >= bound;
            if (rIn) kept.push_back(r);
            if (rIn != sIn) {
                // Only reached when r and s lie on different sides, so the divisor can't be zero.
                double t = (bound - r[axis]) / (s[axis] - r[axis]);
                kept.push_back({r[0] + (s[0] - r[0]) * t, r[1] + (s[1] - r[1]) * t});
            }
        }
        shape = kept;
    };
    keep(0, x0, false);
    keep(0, x1, true);
    keep(1, y0, false);
    keep(1, y1, true);
    double twice = 0;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        auto a = shape[i];
        auto b = shape[(i + 1) % shape.size()];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return std::abs(twice) / 2;
}

TEST(CurvedPoolOutside, APolygonInsideACircleIsDropped) {
    EXPECT_TRUE(outside(square(3.5f, 3.5f, 4.5f, 4.5f), {at(5, 5, 0)}).empty());
}

TEST(CurvedPoolOutside, APolygonNoCircleComesNearStaysWhole) {
    const Polygon far = square(10, 10, 11, 12);
    const std::vector<Polygon> pieces = outside(far, {at(5, 5, 0), at(2, 2, 4)});
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], far);
}

TEST(CurvedPoolOutside, ASquareAcrossACircleKeepsItsAreaOutside) {
    const Corner corner = at(5, 5, 0); // centre (4, 4)
    // In the first box the centre is a corner of the box, so a quarter of the 64-gon, about 3.137,
    // is cut from an area of 4. Overlapping pieces would raise the total and gaps would lower it.
    for (const std::array<float, 4>& box : {std::array<float, 4>{4, 4, 6, 6}, {3, 5, 5, 7}, {2.5f, 2.5f, 6.5f, 6.5f}}) {
        const std::vector<Polygon> pieces = outside(square(box[0], box[1], box[2], box[3]), {corner});
        ASSERT_FALSE(pieces.empty());
        double total = 0;
        for (const Polygon& piece : pieces) {
            EXPECT_GE(piece.size(), 3u);
            total += area(piece);
        }
        const double whole = double(box[2] - box[0]) * double(box[3] - box[1]);
        EXPECT_NEAR(total, whole - insideArea(centre(corner), box[0], box[1], box[2], box[3]), 1e-5) << box[0];
    }
}

TEST(CurvedPoolOutside, EachCornerCutsThePiecesTheOneBeforeLeft) {
    const Polygon strip = square(0, 0, 12, 2);
    // The centres are 5 apart and the radii 2, so the cuts don't overlap and their areas can
    // simply be added.
    const std::vector<Polygon> pieces = outside(strip, {at(4, 2, 4), at(9, 2, 4)}); // centres (5, 3) and (10, 3)
    double total = 0;
    for (const Polygon& piece : pieces)
        total += area(piece);
    const double cut = insideArea({5, 3}, 0, 0, 12, 2) + insideArea({10, 3}, 0, 0, 12, 2);
    EXPECT_NEAR(total, 24 - cut, 1e-5);
    // Guards against a strip that misses both circles, where the area check would pass without
    // cutting anything.
    EXPECT_GT(cut, 0.5);
}

TEST(CurvedPoolOutside, AnEmptyPolygonHasNoPieces) { EXPECT_TRUE(outside({}, {at(5, 5, 0)}).empty()); }

} // namespace
} // namespace wrn::scene::curvedpool

/*
 * Checks clip on single segments, then the blocked, evenCost, cost and pushClear answers of
 * RouteLines on small grids with known numbers. Hand-built chains of cells test the limit on
 * pending cells, and grids without a leaf below the root test the empty answers. The last test
 * compares blocked, cost and pushClear on random grids with plainWalk, a recursive walk that
 * serves as the reference. RouteLines is given the grid and a passage function in each case, so a
 * test can change what a leaf answers without changing the cells.
 */
#include "sim/routing/route_lines.h"
#include "sim/routing/segment_clip.h"

#include "sim/routing/route_items.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;

TEST(SegmentClipTest, clipsASegmentAgainstTheGrownRectangle) {
    struct Row {
        const char* name;
        RouteRect rect;
        float margin;
        float ax, ay, bx, by;
        bool inside;
        float length;
    };
    const RouteRect unit{0, 0, 1, 1};
    // Only a stretch in the interior of the grown rectangle counts, so touching an edge or a
    // corner is a miss. With margin 0.5 the unit square spans -0.5 to 1.5, and the segment from x
    // = -1 to -0.25 has 0.25 inside. The last two rows sit on either side of the smallest stretch
    // that counts.
    const Row rows[] = {
        {"straight through", unit, 0.0f, -1.0f, 0.5f, 2.0f, 0.5f, true, 1.0f},
        {"diagonally through", unit, 0.0f, -1.0f, -1.0f, 2.0f, 2.0f, true, std::sqrt(2.0f)},
        {"ending inside", unit, 0.0f, -1.0f, 0.5f, 0.25f, 0.5f, true, 0.25f},
        {"wholly inside", unit, 0.0f, 0.25f, 0.25f, 0.75f, 0.75f, true, std::sqrt(0.5f)},
        {"a point inside", unit, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, true, 0.0f},
        {"inside the margin only", unit, 0.5f, -1.0f, 0.5f, -0.25f, 0.5f, true, 0.25f},
        {"touching the edge", unit, 0.0f, -1.0f, 0.5f, 0.0f, 0.5f, false, 0.0f},
        {"touching the grown edge", unit, 0.25f, -1.0f, 0.5f, -0.25f, 0.5f, false, 0.0f},
        {"along the low x edge", unit, 0.0f, 0.0f, -1.0f, 0.0f, 2.0f, false, 0.0f},
        {"along the high y edge", unit, 0.0f, -1.0f, 1.0f, 2.0f, 1.0f, false, 0.0f},
        {"through a corner only", unit, 0.0f, -1.0f, 1.0f, 1.0f, -1.0f, false, 0.0f},
        {"beyond the first side", unit, 0.0f, -3.0f, 0.5f, -2.0f, 0.5f, false, 0.0f},
        {"beyond the high x side", unit, 0.0f, 2.0f, 0.0f, 3.0f, 5.0f, false, 0.0f},
        {"beyond the y sides", unit, 0.0f, 0.5f, 2.0f, 0.7f, 3.0f, false, 0.0f},
        {"missing past a corner", unit, 0.0f, 0.5f, 2.0f, 2.0f, 0.5f, false, 0.0f},
        {"a part under 1e-5 of it", unit, 0.0f, -1.0f, 0.5f, 0.000005f, 0.5f, false, 0.0f},
        {"a part over 1e-5 of it", unit, 0.0f, -1.0f, 0.5f, 0.00002f, 0.5f, true, 0.00002f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No real length is negative, so -1 still being there after a miss shows that clip left
        // the output alone.
        float length = -1.0f;
        EXPECT_EQ(clip(row.rect, row.margin, row.ax, row.ay, row.bx, row.by, &length), row.inside);
        // The length is optional: a null pointer must give the same answer.
        EXPECT_EQ(clip(row.rect, row.margin, row.ax, row.ay, row.bx, row.by, nullptr), row.inside);
        if (row.inside) {
            EXPECT_NEAR(length, row.length, 1e-6f);
        } else {
            EXPECT_EQ(length, -1.0f);
        }
    }
}

// Floor over an 8 x 8 level: a wall on the tile (2, 2), a dearer strip along x = 4, and two tiles dearer by a
// little and by a bit more.
RouteGrid linesLevel() {
    // The costs 1.0005 and 1.002 lie on either side of the difference that evenCost lets pass
    // against plain floor at 1.
    RouteGrid grid(8, 8);
    grid.add(floorItem({0, 0, 8, 8}));
    grid.add(wallItem({2, 2, 3, 3}));
    grid.add(floorItem({4, 0, 5, 8}, 3.0f));
    grid.add(floorItem({6, 6, 7, 7}, 1.0005f));
    grid.add(floorItem({6, 4, 7, 5}, 1.002f));
    return grid;
}

TEST(RouteLinesTest, blockedWhenALegTouchesAClosedLeaf) {
    const RouteGrid grid = linesLevel();
    const RouteLines lines{grid, passageOf(grid)};
    struct Row {
        const char* name;
        float x0, y0, x1, y1, margin;
        bool blocked;
    };
    // The wall's low edge is y = 2. Margin 0.04 moves it to 1.96, so a leg at y = 1.97 is blocked,
    // while margin 0.02 moves it to 1.98 and the same leg passes. A high cost alone does not
    // block, as the dear strip shows.
    const Row rows[] = {
        {"through the wall", 1.0f, 2.5f, 4.0f, 2.5f, 0.04f, true},
        {"0.03 below it, margin 0.04", 1.0f, 1.97f, 4.0f, 1.97f, 0.04f, true},
        {"0.03 below it, margin 0.02", 1.0f, 1.97f, 4.0f, 1.97f, 0.02f, false},
        {"along its edge", 1.0f, 2.0f, 4.0f, 2.0f, 0.0f, false},
        {"up to its edge", 1.0f, 2.5f, 2.0f, 2.5f, 0.0f, false},
        {"across the dear strip", 3.5f, 0.5f, 6.5f, 7.5f, 0.04f, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lines.blocked(row.x0, row.y0, row.x1, row.y1, row.margin), row.blocked) << row.name;
    }
}

TEST(RouteLinesTest, evenCostWhenEveryTouchedLeafCostsTheSame) {
    const RouteGrid grid = linesLevel();
    const RouteLines lines{grid, passageOf(grid)};
    struct Row {
        const char* name;
        float x0, y0, x1, y1;
        bool even;
    };
    // Evenness compares the touched leaves with each other, not with plain floor: a leg that stays
    // in the strip at cost 3 is even. At x = 4.5 the margin of 0.04 does not reach the strip's
    // neighbours.
    const Row rows[] = {
        {"plain floor", 0.5f, 0.5f, 1.5f, 6.5f, true},
        {"into the dear strip", 3.5f, 0.5f, 4.5f, 0.5f, false},
        {"inside the dear strip", 4.5f, 0.5f, 4.5f, 7.5f, true},
        {"through the wall", 1.0f, 2.5f, 3.5f, 2.5f, false},
        {"onto a tile dearer by 0.0005", 5.5f, 6.5f, 6.5f, 6.5f, true},
        {"onto a tile dearer by 0.002", 5.5f, 4.5f, 6.5f, 4.5f, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lines.evenCost(row.x0, row.y0, row.x1, row.y1, 0.04f), row.even) << row.name;
    }
    // An open leaf too dear to pay for is not even either.
    const RouteLines priceless{grid, [&](int leaf) {
                                   const LeafPassage found = passageOf(grid)(leaf);
                                   // The wall's leaf turns into an open one at 2e38, which is
                                   // finite and below FLT_MAX. The leg is then no longer blocked,
                                   // yet its cost is still not even.
                                   return found.open ? found : LeafPassage{true, 2e38};
                               }};
    EXPECT_FALSE(priceless.blocked(1.0f, 2.5f, 3.5f, 2.5f, 0.04f));
    EXPECT_FALSE(priceless.evenCost(1.0f, 2.5f, 3.5f, 2.5f, 0.04f));
}

TEST(RouteLinesTest, costSumsEachLeafsCostOverTheLengthInsideIt) {
    RouteGrid quarters(2, 2);
    quarters.add(floorItem({0, 0, 2, 2}));
    quarters.add(floorItem({1, 0, 2, 2}, 3.0f));
    const RouteLines four{quarters, passageOf(quarters)};
    // 0.501 in each half, the squares grown by 0.001.
    EXPECT_NEAR(four.cost(0.5f, 0.5f, 1.5f, 0.5f), 0.501 + 3 * 0.501, 1e-5);

    const RouteGrid grid = linesLevel();
    const RouteLines lines{grid, passageOf(grid)};
    const float leg[] = {0.3f, 0.7f, 7.6f, 1.9f}; // below the wall, across the dear strip
    double expected = 0.0;
    // The expected sum comes from a scan over all cells, without the tree. Inner cells must be
    // skipped, as their squares cover the same ground as the leaves below them. The scan may add
    // in another order than the walk, hence the tolerance below.
    for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
        float inside = 0.0f;
        if (!grid.cells[cell].isLeaf() ||
            !clip(grid.cells[cell].bounds(), 0.001f, leg[0], leg[1], leg[2], leg[3], &inside)) {
            continue;
        }
        expected += lines.passage(static_cast<int>(cell)).cost * inside;
    }
    EXPECT_NEAR(lines.cost(leg[0], leg[1], leg[2], leg[3]), expected, 1e-4);
    // The leg is about 7.4 long and no floor costs less than 1, so a smaller sum would mean that
    // the scan had missed leaves.
    EXPECT_GT(expected, 7.0);
    // One priceless leaf makes the whole leg cost exactly kUnpayable, not a large sum.
    EXPECT_EQ(lines.cost(1.0f, 2.5f, 3.5f, 2.5f), RouteLines::kUnpayable);
    EXPECT_EQ(RouteLines::kUnpayable, static_cast<double>(FLT_MAX));
}

TEST(RouteLinesTest, pushClearMovesAPointOutAcrossTheSideTheDiagonalsPick) {
    const RouteGrid grid = linesLevel();
    const RouteLines lines{grid, passageOf(grid)};
    struct Row {
        const char* name;
        float x, y;
        float wantX, wantY;
    };
    // The wall's centre is (2.5, 2.5) and the reach is half its size plus the clearance, 0.5625.
    // At x = 2.1 the offset is -0.4, so the point moves by -(0.5625 - 0.4) = -0.1625 to 1.9375. On
    // a diagonal two sides tie: the high x side wins on the falling one and on the upper half of
    // the rising one, the low y side on its lower half.
    const Row rows[] = {
        {"near the low x side", 2.1f, 2.5f, 1.9375f, 2.5f},
        {"near the high x side", 2.9f, 2.5f, 3.0625f, 2.5f},
        {"near the low y side", 2.5f, 2.1f, 2.5f, 1.9375f},
        {"near the high y side", 2.5f, 2.9f, 2.5f, 3.0625f},
        {"on the falling diagonal", 2.7f, 2.3f, 3.0625f, 2.3f},
        {"on the rising diagonal, high", 2.8f, 2.8f, 3.0625f, 2.8f},
        {"on the rising diagonal, low", 2.2f, 2.2f, 2.2f, 1.9375f},
        {"in the clearance beside it", 1.95f, 2.5f, 1.9375f, 2.5f},
        {"beyond the clearance", 1.9f, 2.5f, 1.9f, 2.5f},
        {"on the clearance's edge", 1.9375f, 2.5f, 1.9375f, 2.5f},
        {"on open floor", 0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [x, y] = lines.pushClear(row.x, row.y, 0.0625f);
        EXPECT_FLOAT_EQ(x, row.wantX);
        EXPECT_FLOAT_EQ(y, row.wantY);
    }

    // Two closed leaves push along their own axes.
    RouteGrid two = linesLevel();
    two.add(wallItem({3, 3, 4, 4}));
    const RouteLines both{two, passageOf(two)};
    const auto [x, y] = both.pushClear(2.99f, 3.02f, 0.0625f);
    // The wall at (3, 3) has its centre at 3.5, so x is off by -0.51 and moves by -0.0525. The
    // wall at (2, 2) has its centre at 2.5, so y is off by 0.52 and moves by 0.0425. Both are
    // measured from the point as given.
    EXPECT_FLOAT_EQ(x, 2.9375f);
    EXPECT_FLOAT_EQ(y, 3.0625f);
}

// A root and a chain of single children, each over the whole level, ending in a leaf.
RouteGrid chainOfCells(int inner) {
    RouteGrid grid(8, 8);
    grid.cells.clear();
    // The loop includes i == inner, so there are inner + 1 cells. Each cell's position in the
    // vector is its number, which is why i + 1 names the next one; the last cell gets no child and
    // is the leaf.
    for (int i = 0; i <= inner; ++i) {
        RouteGrid::Cell cell;
        cell.depth = i;
        cell.size = 8.0f;
        if (i < inner) cell.children = {i + 1, -1, -1, -1};
        grid.cells.push_back(cell);
    }
    return grid;
}

// A walk that runs out of room must not pass for one that found nothing. It reports the leg as
// blocked, uneven and unpayable even though the leaf is open, and it leaves the point where it
// was.
TEST(RouteLinesTest, aWalkNeedingMoreThanSixteenPendingCellsGivesTheCautiousAnswers) {
    const auto closed = [](int) { return LeafPassage{false, 5.0}; };
    const auto open = [](int) { return LeafPassage{true, 2.0}; };
    // The root and sixteen inner cells below it: one more than the stack holds.
    const RouteGrid deep = chainOfCells(17);
    EXPECT_TRUE((RouteLines{deep, open}.blocked(1, 1, 7, 7, 0.04f)));
    EXPECT_FALSE((RouteLines{deep, open}.evenCost(1, 1, 7, 7, 0.04f)));
    EXPECT_EQ((RouteLines{deep, open}.cost(1, 1, 7, 7)), RouteLines::kUnpayable);
    const auto [x, y] = RouteLines{deep, closed}.pushClear(4.5f, 4.0f, 0.0625f);
    EXPECT_EQ(x, 4.5f);
    EXPECT_EQ(y, 4.0f);

    // One fewer fits and reaches the leaf.
    const RouteGrid fits = chainOfCells(16);
    EXPECT_FALSE((RouteLines{fits, open}.blocked(1, 1, 7, 7, 0.04f)));
    EXPECT_TRUE((RouteLines{fits, closed}.blocked(1, 1, 7, 7, 0.04f)));
    EXPECT_TRUE((RouteLines{fits, open}.evenCost(1, 1, 7, 7, 0.04f)));
    // The leg from (1, 1) to (7, 7) is the square root of 72 long, about 8.49, and costs 2 per
    // unit, about 16.97.
    EXPECT_NEAR((RouteLines{fits, open}.cost(1, 1, 7, 7)), 2.0 * std::sqrt(72.0), 1e-4);
    const auto [fx, fy] = RouteLines{fits, closed}.pushClear(4.5f, 4.0f, 0.0625f);
    // The leaf covers the whole level, with its centre at 4 and a reach of 4.0625. The point is
    // 0.5 off in x, so it moves by 3.5625 to 8.0625, outside the level.
    EXPECT_FLOAT_EQ(fx, 8.0625f);
    EXPECT_EQ(fy, 4.0f);
}

TEST(RouteLinesTest, anEmptyGridGivesTheEmptyAnswers) {
    RouteGrid none(8, 8);
    none.cells.clear();
    RouteGrid rootOnly(8, 8);
    rootOnly.add(wallItem({0, 0, 8, 8}));
    // The passage closes whatever leaf it is asked about, so an unblocked leg shows that no leaf
    // was visited. The root is not asked about even when it is the only cell.
    for (const RouteGrid* grid : {&none, &rootOnly}) {
        const RouteLines lines{*grid, [](int) { return LeafPassage{false, FLT_MAX}; }};
        EXPECT_FALSE(lines.blocked(1, 1, 7, 7, 0.04f));
        EXPECT_TRUE(lines.evenCost(1, 1, 7, 7, 0.04f));
        EXPECT_EQ(lines.cost(1, 1, 7, 7), 0.0);
        const auto [x, y] = lines.pushClear(4.5f, 4.0f, 0.0625f);
        EXPECT_EQ(x, 4.5f);
        EXPECT_EQ(y, 4.0f);
    }
}

// The plain form of the questions' walk: from the root down through every cell that passes, in child order.
template <class Test, class Leaf> bool plainWalk(const RouteGrid& grid, int cell, Test test, Leaf leaf) {
    for (int child : grid.cells[static_cast<std::size_t>(cell)].children) {
        if (child < 0) continue;
        const RouteGrid::Cell& here = grid.cells[static_cast<std::size_t>(child)];
        if (!test(here.bounds())) continue;
        if (here.isLeaf() ? leaf(child) : plainWalk(grid, child, test, leaf)) return true;
    }
    return false;
}

// Legs short and long, points near cell edges, over grids of walls and dearer floors at sixteenths of a tile: the
// answers are those of a walk from the root, to the bit.
TEST(RouteLinesTest, answersEqualAPlainWalkFromTheRoot) {
    // The fixed seed makes a failing round and leg come up again on the same standard library.
    std::mt19937 random(31);
    std::uniform_real_distribution<float> corner(0.0f, 8.0f);
    std::uniform_real_distribution<float> side(0.05f, 2.0f);
    std::uniform_real_distribution<float> step(-1.5f, 1.5f);
    // Sixteenths are exact in a float at this size, so such values can fall exactly on cell edges:
    // 1.03 becomes 16.48, rounds to 16 and gives 1.0.
    const auto sixteenth = [](float value) { return std::round(value * 16.0f) / 16.0f; };
    int blockedLegs = 0;
    for (int round = 0; round < 20; ++round) {
        RouteGrid grid(8, 8);
        grid.add(floorItem({0, 0, 8, 8}));
        // The rounds grow from 3 to 22 items. Every third is a floor, with costs 1, 2.5, 2 and 1.5
        // in turn, and the others are walls. Braces evaluate from left to right, so the two random
        // sides are drawn in a fixed order.
        for (int i = 0; i < 3 + round; ++i) {
            const float x = sixteenth(corner(random));
            const float y = sixteenth(corner(random));
            if (i % 3 == 0)
                grid.add(floorItem({x, y, x + side(random), y + side(random)}, 1.0f + 0.5f * float(i % 4)));
            else
                grid.add(wallItem({x, y, x + side(random), y + side(random)}));
        }
        const auto passage = [&grid](int leaf) {
            const RouteGrid::Passage found = grid.passage(grid.cells[static_cast<std::size_t>(leaf)], nullptr);
            // A closed leaf gets FLT_MAX whatever cost the grid gives, so the cost walk below can
            // tell by the cost alone that it cannot be paid.
            return LeafPassage{found.block < 2, found.block < 2 ? double(found.cost) : FLT_MAX};
        };
        const RouteLines lines{grid, passage};
        for (int leg = 0; leg < 200; ++leg) {
            // The remainders mix the cases: every fifth leg starts at an x in sixteenths, even
            // legs move at most 0.15 in x, every third is level in y and every fourth has no
            // margin.
            const float x0 = leg % 5 == 0 ? sixteenth(corner(random)) : corner(random);
            const float y0 = corner(random);
            const float x1 = leg % 2 == 0 ? x0 + step(random) * 0.1f : x0 + step(random);
            const float y1 = leg % 3 == 0 ? y0 : y0 + step(random);
            const float margin = leg % 4 == 0 ? 0.0f : 0.04f;
            const bool closed = plainWalk(
                grid, 0, [&](const RouteRect& r) { return clip(r, margin, x0, y0, x1, y1, nullptr); },
                [&](int leaf) { return !passage(leaf).open; });
            ASSERT_EQ(lines.blocked(x0, y0, x1, y1, margin), closed) << round << " leg " << leg;
            blockedLegs += closed ? 1 : 0;
            double total = 0.0;
            float inside = 0.0f;
            // The test writes inside for the very leaf that is called next, so the sum pairs each
            // cost with its own length. A priceless leaf stops the walk, and the part already
            // summed is dropped.
            const bool priceless = plainWalk(
                grid, 0, [&](const RouteRect& r) { return clip(r, 0.001f, x0, y0, x1, y1, &inside); },
                [&](int leaf) {
                    if (passage(leaf).cost > RouteLines::kPriceless) return true;
                    total += passage(leaf).cost * static_cast<double>(inside);
                    return false;
                });
            const double cost = lines.cost(x0, y0, x1, y1);
            // Comparing bits leaves no room for rounding. Float sums depend on their order, so
            // RouteLines must add the leaves in the same child order as the plain walk.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(cost),
                      std::bit_cast<std::uint64_t>(priceless ? RouteLines::kUnpayable : total))
                << round << " leg " << leg;
            float pushX = 0.0f;
            float pushY = 0.0f;
            const float clearance = 0.0625f;
            // The leaf call returns false throughout, so the walk goes through all leaves near the
            // point and the result is of no use. The order matters here too: a later push the
            // other way along an axis replaces the earlier one, while of two pushes the same way
            // the longer stays.
            plainWalk(
                grid, 0,
                [&](const RouteRect& r) {
                    return x0 > r.x0 - clearance && x0 < r.x1 + clearance && y0 > r.y0 - clearance &&
                           y0 < r.y1 + clearance;
                },
                [&](int leaf) {
                    if (passage(leaf).open) return false;
                    const RouteGrid::Cell& cell = grid.cells[static_cast<std::size_t>(leaf)];
                    const float half = cell.size * 0.5f;
                    const float dx = x0 - (cell.bounds().x0 + half);
                    const float dy = y0 - (cell.bounds().y0 + half);
                    const float reach = half + clearance;
                    // The signs of dx + dy and dx - dy tell which of the four triangles between
                    // the diagonals holds the point. A negative sum means the low x or low y side,
                    // otherwise it is a high one.
                    if (dx + dy < 0.0f) {
                        if (dx < dy)
                            pushX = std::min(pushX, -(reach + dx));
                        else
                            pushY = std::min(pushY, -(reach + dy));
                    } else if (dx < dy) {
                        pushY = std::max(pushY, reach - dy);
                    } else {
                        pushX = std::max(pushX, reach - dx);
                    }
                    return false;
                });
            const auto pushed = lines.pushClear(x0, y0, clearance);
            // The pushes are added once, after the walk, so each leaf has measured from the
            // original point.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(pushed.first), std::bit_cast<std::uint32_t>(x0 + pushX));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(pushed.second), std::bit_cast<std::uint32_t>(y0 + pushY));
        }
    }
    // Of the 4000 legs more than 200 must be blocked, or the comparison would hardly test closed
    // leaves.
    EXPECT_GT(blockedLegs, 200) << "the walls must stand in the way of many legs";
}

} // namespace
} // namespace wrn::sim

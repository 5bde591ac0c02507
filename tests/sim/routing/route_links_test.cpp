/*
 * Checks the neighbour table of a route grid against a brute-force answer, along with the random
 * generator that route searches draw from. leavesOf walks the cell tree and shareEdge compares two
 * rectangles; expectLinksOf joins them into a slow reference that a table must match. The walls
 * come from generators with fixed seeds, so a failing round or step can be repeated. The later
 * tests change one grid step by step and compare a table rebuilt in place, or one filled on
 * demand, with a fresh build.
 */
#include "sim/routing/route_links.h"
#include "sim/routing/route_random.h"

#include "sim/routing/route_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;

TEST(RouteRandomTest, drawsTheReferenceSequence) {
    RouteRandom random{12345};
    const double expected[] = {0.9073938291985542, 0.06438740366138518, 0.7574713409412652, 0.3998829594347626,
                               0.23444876563735306};
    for (double value : expected)
        EXPECT_DOUBLE_EQ(random.next(), value);
    EXPECT_EQ(random.state, 3154433429u);
    RouteRandom again{12345};
    RouteRandom other{12346};
    EXPECT_EQ(again.next(), expected[0]);
    EXPECT_NE(other.next(), expected[0]);
    // Signed reading keeps every draw in [0, 1).
    RouteRandom wide{0x80000001u};
    for (int i = 0; i < 1000; ++i) {
        const double value = wide.next();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}

// Walks down from cell 0 with a stack, so the grid must hold at least its root. Leaves come out
// depth first, last child first; expectLinksOf compares sets, so this order doesn't matter there.
std::vector<int> leavesOf(const RouteGrid& grid) {
    std::vector<int> leaves;
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        const auto& here = grid.cells[static_cast<std::size_t>(cell)];
        if (here.isLeaf()) {
            leaves.push_back(cell);
        } else {
            pending.insert(pending.end(), here.children.begin(), here.children.end());
        }
    }
    return leaves;
}

// Two squares share a stretch of edge when one's side lies on the other's and their spans overlap.
bool shareEdge(const RouteRect& a, const RouteRect& b) {
    // The strict comparison rules out cells that meet only at a corner: (0, 0, 1, 1) and (1, 1, 2,
    // 2) agree on x = 1, but their y spans give 1 < 1, which is false. Sides are compared exactly,
    // so both cells must hold the same float for a common edge.
    const bool sideBySide = (a.x1 == b.x0 || b.x1 == a.x0) && std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
    const bool stacked = (a.y1 == b.y0 || b.y1 == a.y0) && std::max(a.x0, b.x0) < std::min(a.x1, b.x1);
    return sideBySide || stacked;
}

// Inner cells keep a slot in the table, but with an empty list. A failed ASSERT leaves just this
// helper, hence the callers look at HasFailure afterwards.
void expectLinksOf(const RouteGrid& grid, const RouteLinks& links) {
    ASSERT_EQ(links.neighbours.size(), grid.cells.size());
    const std::vector<int> leaves = leavesOf(grid);
    const std::set<int> leafSet(leaves.begin(), leaves.end());
    for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
        const std::vector<int>& list = links.neighbours[cell];
        if (!leafSet.count(static_cast<int>(cell))) {
            EXPECT_TRUE(list.empty()) << "cell " << cell;
            continue;
        }
        std::set<int> unique(list.begin(), list.end());
        EXPECT_EQ(unique.size(), list.size()) << "duplicates at " << cell;
        std::set<int> expected;
        for (int other : leaves) {
            if (other != static_cast<int>(cell) &&
                shareEdge(grid.cells[cell].bounds(), grid.cells[static_cast<std::size_t>(other)].bounds())) {
                expected.insert(other);
            }
        }
        EXPECT_EQ(unique, expected) << "cell " << cell;
        for (int other : list) {
            const auto& back = links.neighbours[static_cast<std::size_t>(other)];
            EXPECT_NE(std::find(back.begin(), back.end(), static_cast<int>(cell)), back.end());
        }
    }
}

// x is rounded to sixteenths, for instance 3.27 to 52 / 16 = 3.25, while y stays as drawn. Corners
// start at -0.5 and sides reach 2.5, so a wall may stick out of the 8 x 8 level at either end.
RouteItem randomWall(std::mt19937& random) {
    std::uniform_real_distribution<float> corner(-0.5f, 8.0f);
    std::uniform_real_distribution<float> side(0.05f, 2.5f);
    const float x = std::round(corner(random) * 16.0f) / 16.0f;
    const float y = corner(random);
    return wallItem({x, y, x + side(random), y + side(random)}, 1 + random() % 8);
}

TEST(RouteLinksTest, linksExactlyTheLeavesThatShareAnEdge) {
    std::mt19937 random(77);
    for (int round = 0; round < 12; ++round) {
        RouteGrid grid(8, 8);
        for (int i = 0; i < 2 + round; ++i)
            grid.add(randomWall(random));
        expectLinksOf(grid, RouteLinks::build(grid));
        if (HasFailure()) return;
    }
    // A lone root leaf has no neighbours; an empty cell list gives an empty table.
    EXPECT_EQ(RouteLinks::build(RouteGrid(4, 4)).neighbours, std::vector<std::vector<int>>{{}});
    RouteGrid none(4, 4);
    none.cells.clear();
    EXPECT_TRUE(RouteLinks::build(none).neighbours.empty());
}

TEST(RouteLinksTest, rebuildAfterChangesEqualsAFreshBuild) {
    std::mt19937 random(78);
    RouteGrid grid(8, 8);
    RouteLinks links = RouteLinks::build(grid);
    for (int step = 0; step < 40; ++step) {
        if (step % 3 == 2) {
            // Wall ids are drawn from 1 to 8 as well, so this one may name no wall or several.
            const unsigned ids[] = {1 + static_cast<unsigned>(random() % 8)};
            grid.remove(RouteItemKind::Wall, ids);
        } else {
            grid.add(randomWall(random));
        }
        links.rebuild(grid);
        // Comparing the vectors also pins the order within each list, which expectLinksOf ignores.
        ASSERT_EQ(links.neighbours, RouteLinks::build(grid).neighbours) << step;
        expectLinksOf(grid, links);
        if (HasFailure()) return;
    }
}

// A lazy table answers each cell with the list a whole build makes, in the same order, whatever order the cells
// are asked in and however the grid changed since the last `invalidate`.
TEST(RouteLinksTest, lazyListsEqualAWholeBuildsInOrder) {
    std::mt19937 random(79);
    RouteGrid grid(8, 8);
    // Starts without a build: invalidate ties it to the grid, and has to follow each change before
    // the next call of `of`.
    RouteLinks lazy;
    for (int step = 0; step < 40; ++step) {
        if (step % 3 == 2) {
            const unsigned ids[] = {1 + static_cast<unsigned>(random() % 8)};
            grid.remove(RouteItemKind::Wall, ids);
        } else {
            grid.add(randomWall(random));
        }
        lazy.invalidate(grid);
        const RouteLinks whole = RouteLinks::build(grid);
        std::vector<int> cells(grid.cells.size());
        for (std::size_t cell = 0; cell < cells.size(); ++cell)
            cells[cell] = static_cast<int>(cell);
        std::shuffle(cells.begin(), cells.end(), random);
        // Half the cells are asked before the next change, so stale lists from earlier steps are met too.
        cells.resize(step % 2 == 0 ? cells.size() : cells.size() / 2);
        for (int cell : cells)
            ASSERT_EQ(lazy.of(cell), whole.neighbours[static_cast<std::size_t>(cell)]) << step << " cell " << cell;
    }
    // A whole build answers from its table.
    const RouteLinks whole = RouteLinks::build(grid);
    // Compares addresses, not contents: `of` must return a reference to the stored list.
    for (std::size_t cell = 0; cell < grid.cells.size(); ++cell)
        EXPECT_EQ(&whole.of(static_cast<int>(cell)), &whole.neighbours[cell]);
}

} // namespace
} // namespace wrn::sim

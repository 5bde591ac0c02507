/*
 * Tests RouteGrid, a tree of square cells that files rectangular items in its leaves and works out
 * from a leaf's items whether and at what cost it can be passed. Adding an item splits cells, and
 * removing items merges them again and renumbers what is left. The early tests pin single
 * operations with small grids; expectSound walks the tree from cell 0 and checks its structure
 * after changes. The last two tests apply seeded random changes to a grid and to a plain list of
 * survivors, then compare the grid with one built afresh from that list.
 */
#include "sim/routing/route_grid.h"

#include "sim/routing/route_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The comparisons are strict, so rectangles that only share an edge don't overlap, and one without
// width or height overlaps nothing.
bool positiveOverlap(const RouteRect& a, const RouteRect& b) {
    return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) && std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}

// Walks down from the root and returns the cell indices in ascending order. It keeps no record of
// visited cells, so it relies on the cells forming a tree. Cells in the list that no parent points
// to are left out, which is how leftovers of a merge are found.
std::vector<int> reachableCells(const RouteGrid& grid) {
    std::vector<int> reached;
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        reached.push_back(cell);
        const RouteGrid::Cell& here = grid.cells[static_cast<std::size_t>(cell)];
        if (!here.isLeaf()) pending.insert(pending.end(), here.children.begin(), here.children.end());
    }
    std::sort(reached.begin(), reached.end());
    return reached;
}

// Overlapping checks that every item a leaf holds belongs there; Exactly also checks that no item
// is missing, which costs a pass over all items for each leaf.
enum class Holding { Overlapping, Exactly };

// Only leaves hold items, once each, and only items that overlap them with positive area (with `Exactly`: all of
// those); inner cells have four children, one level down, splitting them in the fixed order.
void expectSound(const RouteGrid& grid, const std::string& when, Holding holding = Holding::Exactly) {
    // A failed ASSERT here returns only from this helper, so a caller that must stop has to ask
    // HasFatalFailure itself.
    SCOPED_TRACE(when);
    const RouteGrid::Cell& root = grid.cells.at(0);
    ASSERT_EQ(root.depth, 0);
    ASSERT_EQ(root.x, 0);
    ASSERT_EQ(root.y, 0);
    for (int index : reachableCells(grid)) {
        const RouteGrid::Cell& cell = grid.cells[static_cast<std::size_t>(index)];
        if (!cell.isLeaf()) {
            ASSERT_TRUE(cell.items.empty()) << "inner cell " << index;
            for (int k = 0; k < 4; ++k) {
                const int child = cell.children[static_cast<std::size_t>(k)];
                // Index 0 is the root, which can't be anyone's child, so a child index must be
                // above 0.
                ASSERT_GT(child, 0);
                ASSERT_LT(child, static_cast<int>(grid.cells.size()));
                const RouteGrid::Cell& quarter = grid.cells[static_cast<std::size_t>(child)];
                ASSERT_EQ(quarter.depth, cell.depth + 1);
                // A cell's x and y count cells of its own size. Bit 0 of k picks the half in x and
                // bit 1 the half in y: child 3 of cell (1, 0) is (3, 1) one level down.
                ASSERT_EQ(quarter.x, 2 * cell.x + (k & 1));
                ASSERT_EQ(quarter.y, 2 * cell.y + (k >> 1));
                // Sizes are powers of two, so halving is exact and the floats can be compared for
                // equality.
                ASSERT_EQ(quarter.size, cell.size * 0.5f);
            }
            continue;
        }
        ASSERT_LE(cell.depth, grid.maxDepth);
        std::vector<int> held = cell.items;
        // Sorted on a copy, since both adjacent_find for repeats and binary_search further down
        // need equal or ordered neighbours.
        std::sort(held.begin(), held.end());
        ASSERT_EQ(std::adjacent_find(held.begin(), held.end()), held.end()) << "a repeated item in leaf " << index;
        for (int item : held) {
            ASSERT_GE(item, 0);
            ASSERT_LT(item, static_cast<int>(grid.items.size()));
            ASSERT_TRUE(positiveOverlap(grid.items[static_cast<std::size_t>(item)].rect, cell.bounds()))
                << "leaf " << index << " and item " << item;
        }
        if (holding == Holding::Overlapping) continue;
        for (std::size_t item = 0; item < grid.items.size(); ++item) {
            const bool holds = std::binary_search(held.begin(), held.end(), static_cast<int>(item));
            // Checks both directions at once: an item that overlaps the leaf but isn't held fails,
            // and so does one held without overlap.
            ASSERT_EQ(holds, positiveOverlap(grid.items[item].rect, cell.bounds()))
                << "leaf " << index << " and item " << item;
        }
    }
}

TEST(RouteGridTest, sizesTheRootAndDepthFromTheClampedLevel) {
    struct Row {
        const char* name;
        float width, height;
        float root;
        int maxDepth;
        float keptWidth, keptHeight;
    };
    // Sides are clamped to between 1 and 256, and one that isn't finite becomes 1. The root is the
    // smallest power of two that covers the longer side, and maxDepth leaves cells of 1/8 tile at
    // the bottom: 8.5 gives a root of 16, and 16 halved 7 times is 0.125.
    const Row rows[] = {
        {"a 64 by 40 level", 64.0f, 40.0f, 64.0f, 9, 64.0f, 40.0f},
        {"half a tile and no height", 0.5f, kNan, 1.0f, 3, 1.0f, 1.0f},
        {"wider than the largest level", 300.0f, 10.0f, 256.0f, 11, 256.0f, 10.0f},
        {"an infinite height", 3.0f, std::numeric_limits<float>::infinity(), 4.0f, 5, 3.0f, 1.0f},
        {"just past a power of two", 8.5f, 2.0f, 16.0f, 7, 8.5f, 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RouteGrid grid(row.width, row.height);
        EXPECT_EQ(grid.rootSize(), row.root);
        EXPECT_EQ(grid.maxDepth, row.maxDepth);
        EXPECT_EQ(grid.width, row.keptWidth);
        EXPECT_EQ(grid.height, row.keptHeight);
        ASSERT_EQ(grid.cells.size(), 1u);
        EXPECT_TRUE(grid.cells[0].isLeaf());
        EXPECT_TRUE(grid.cells[0].items.empty());
    }
}

TEST(RouteGridTest, dropsItemsItCannotFileAndKeepsFlatOnesUnheld) {
    struct Row {
        const char* name;
        RouteItem item;
        bool accepted;
    };
    RouteItem nanCost = floorItem({1, 1, 2, 2});
    nanCost.cost = kNan;
    RouteItem infiniteCost = floorItem({1, 1, 2, 2});
    infiniteCost.cost = std::numeric_limits<float>::infinity();
    // An infinite cost is accepted while a NaN cost is not. Flat items and items outside the root
    // are accepted as well: they get a place in the item list, though no leaf holds them.
    const Row rows[] = {
        {"a NaN coordinate", floorItem({1, kNan, 2, 2}), false},
        {"an infinite coordinate", floorItem({1, 1, std::numeric_limits<float>::infinity(), 2}), false},
        {"x0 above x1", floorItem({2, 1, 1, 2}), false},
        {"y0 above y1", floorItem({1, 2, 2, 1}), false},
        {"a NaN cost", nanCost, false},
        {"an infinite cost", infiniteCost, true},
        {"no width", floorItem({1, 1, 1, 2}), true},
        {"wholly outside the root", floorItem({9, 9, 10, 10}), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RouteGrid::accepts(row.item), row.accepted);
        RouteGrid grid(8, 8);
        grid.add(row.item);
        EXPECT_EQ(grid.items.size(), row.accepted ? 1u : 0u);
        expectSound(grid, row.name);
    }
    // The flat item has index 0 in the item list, yet it overlaps no cell, so the root is neither
    // split nor given the item, and inserting it again reports false.
    RouteGrid grid(8, 8);
    grid.add(floorItem({1, 1, 1, 2}));
    EXPECT_EQ(grid.cells.size(), 1u);
    EXPECT_TRUE(grid.cells[0].items.empty());
    EXPECT_FALSE(grid.insert(0, 0));
}

TEST(RouteGridTest, anItemOverTheWholeRootLeavesOneLeaf) {
    RouteGrid grid(8, 8);
    // An item that covers a whole cell gives no reason to split it, even when it reaches beyond
    // the root. Both items therefore stay in the root, in the order they were added.
    grid.add(floorItem({-1, -1, 9, 9}));
    grid.add(floorItem({0, 0, 8, 8}));
    ASSERT_EQ(grid.cells.size(), 1u);
    EXPECT_EQ(grid.cells[0].items, (std::vector<int>{0, 1}));
}

TEST(RouteGridTest, splitsDownToTheCellsAnItemCoversAndNoFurther) {
    RouteGrid grid(8, 8);
    grid.add(floorItem({3, 3, 4, 4}));
    // Root 8, then quarters of 4, 2 and 1: three splits along the way.
    EXPECT_EQ(grid.cells.size(), 13u);
    const RouteGrid::Cell& held = grid.cells[static_cast<std::size_t>(grid.leafAt(3.5f, 3.5f))];
    EXPECT_EQ(held.size, 1.0f);
    EXPECT_EQ(held.depth, 3);
    EXPECT_EQ(held.items, std::vector<int>{0});
    for (const RouteGrid::Cell& cell : grid.cells)
        EXPECT_GE(cell.size, 1.0f);
    expectSound(grid, "one tile");
}

TEST(RouteGridTest, takesAnItemInAllFourQuartersAtTheLastLevelButOne) {
    RouteGrid grid(1, 1); // cells down to 1/8 tile at depth 3
    // The cell 0..0.25 at depth 2 is split in the middle at 0.125, and the item from 0.05 to 0.2
    // reaches over that line both ways. All four quarters would hold it, so the cell takes it
    // without a split.
    grid.add(floorItem({0.05f, 0.05f, 0.2f, 0.2f}));
    const RouteGrid::Cell& quartered = grid.cells[static_cast<std::size_t>(grid.leafAt(0.1f, 0.1f))];
    EXPECT_EQ(quartered.depth, grid.maxDepth - 1);
    EXPECT_EQ(quartered.items, std::vector<int>{0});

    RouteGrid smaller(1, 1);
    smaller.add(floorItem({0.05f, 0.05f, 0.1f, 0.1f})); // in one quarter of that cell only
    EXPECT_EQ(smaller.cells[static_cast<std::size_t>(smaller.leafAt(0.07f, 0.07f))].depth, smaller.maxDepth);
    expectSound(grid, "quartered");
    expectSound(smaller, "smaller");
}

TEST(RouteGridTest, removingTheOnlyItemOfASplitRegionMergesItBack) {
    RouteGrid grid(8, 8);
    grid.add(floorItem({0, 0, 8, 8}, 1.0f, 1));
    grid.add(wallItem({3, 3, 4, 4}, 2));
    ASSERT_GT(grid.cells.size(), 1u);
    // Ids are passed as a list, and only items whose kind also matches are removed.
    const unsigned wall[] = {2};
    grid.remove(RouteItemKind::Wall, wall);
    // While the wall was there the floor was held by many leaves. With the wall gone the floor
    // fills every quarter, so the quarters fold back step by step to a single root that holds it
    // once.
    ASSERT_EQ(grid.cells.size(), 1u);
    EXPECT_TRUE(grid.cells[0].isLeaf());
    EXPECT_EQ(grid.cells[0].items, std::vector<int>{0});
    EXPECT_EQ(grid.rootSize(), 8.0f);
}

TEST(RouteGridTest, dropUnusedCellsKeepsExactlyTheReachableCellsRootFirst) {
    RouteGrid grid(8, 8);
    grid.add(wallItem({1, 1, 1.5f, 1.5f}, 1));
    grid.add(wallItem({6, 6, 6.25f, 6.5f}, 2));
    const unsigned first[] = {1};
    grid.remove(RouteItemKind::Wall, first);
    EXPECT_EQ(reachableCells(grid).size(), grid.cells.size());
    EXPECT_EQ(grid.cells[0].depth, 0);
    EXPECT_EQ(grid.cells[0].size, 8.0f);
    expectSound(grid, "after the merge");

    // Cells a merge leaves behind stay in the list, unreachable, until they are dropped.
    RouteGrid direct(8, 8);
    direct.add(wallItem({1, 1, 1.5f, 1.5f}, 1));
    direct.add(wallItem({6, 6, 6.25f, 6.5f}, 2));
    const std::size_t before = direct.cells.size();
    bool merged = false;
    // Taking the item out of the cells leaves the item list alone, which is why the other wall
    // still has index 1 below; merged reports that some cells were joined.
    ASSERT_TRUE(direct.removeFrom(0, 0, merged));
    ASSERT_TRUE(merged);
    ASSERT_EQ(direct.cells.size(), before);
    ASSERT_LT(reachableCells(direct).size(), before);
    direct.dropUnusedCells();
    EXPECT_EQ(reachableCells(direct).size(), direct.cells.size());
    // The manual steps must end with as many cells as remove left, so remove has to drop the cells
    // its merges strand.
    EXPECT_EQ(direct.cells.size(), grid.cells.size());
    EXPECT_EQ(direct.cells[0].depth, 0);
    EXPECT_EQ(direct.cells[static_cast<std::size_t>(direct.leafAt(6.1f, 6.1f))].items, std::vector<int>{1});
    EXPECT_TRUE(direct.cells[static_cast<std::size_t>(direct.leafAt(1.1f, 1.1f))].items.empty());
}

TEST(RouteGridTest, removingSeveralIdsKeepsTheOthersReachableUnderTheirNewIndex) {
    struct Row {
        const char* name;
        std::vector<unsigned> ids;
    };
    const Row rows[] = {
        {"sorted, with the last item", {2, 5}},
        {"unsorted, with the last item", {5, 2}},
        {"repeated ids", {5, 2, 5, 2}},
        {"the first and the last", {1, 5}},
        {"all", {4, 3, 2, 1, 5}},
    };
    for (const Row& row : rows) {
        RouteGrid grid(8, 8);
        // Wall n sits on the diagonal at (n, n), apart from the others, so each has leaves of its
        // own. Removing 2 and 5 must leave 1, 3 and 4.
        for (unsigned id = 1; id <= 5; ++id) {
            const float at = static_cast<float>(id);
            grid.add(wallItem({at, at, at + 0.75f, at + 0.5f}, id));
        }
        grid.add(floorItem({0, 0, 8, 8}, 1.0f, 3)); // the same id, another kind: kept
        grid.remove(RouteItemKind::Wall, row.ids);
        std::vector<unsigned> kept;
        for (const RouteItem& item : grid.items) {
            if (item.kind == RouteItemKind::Wall) kept.push_back(item.id);
        }
        // Sorted because removal may change the order of the items; only which ones remain matters
        // here.
        std::sort(kept.begin(), kept.end());
        std::vector<unsigned> expected;
        for (unsigned id = 1; id <= 5; ++id) {
            if (std::find(row.ids.begin(), row.ids.end(), id) == row.ids.end()) expected.push_back(id);
        }
        EXPECT_EQ(kept, expected) << row.name;
        EXPECT_EQ(grid.itemsOf(RouteItemKind::Floor, 3).size(), 1u) << row.name;
        for (std::size_t i = 0; i < grid.items.size(); ++i) {
            const RouteRect& r = grid.items[i].rect;
            // Looks each survivor up by its centre, which lies inside its rectangle, so the leaf
            // there must hold it. An item that moved in the list without its entries in the leaves
            // being renamed would be missed here.
            const RouteGrid::Cell& leaf =
                grid.cells[static_cast<std::size_t>(grid.leafAt((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f))];
            EXPECT_NE(std::find(leaf.items.begin(), leaf.items.end(), static_cast<int>(i)), leaf.items.end())
                << row.name << ": item " << i;
        }
        expectSound(grid, row.name);
    }
}

TEST(RouteGridTest, indexOperationsIgnoreIndicesTheyDidNotMake) {
    RouteGrid grid(8, 8);
    grid.add(wallItem({1, 1, 2, 2}, 1));
    // A full copy to compare with, as a call that reports false could still have changed a cell.
    const RouteGrid before = grid;
    bool merged = false;
    EXPECT_FALSE(grid.insert(5, 0));
    EXPECT_FALSE(grid.insert(0, 999));
    EXPECT_FALSE(grid.insert(-1, 0));
    EXPECT_FALSE(grid.removeFrom(0, 7, merged));
    EXPECT_FALSE(grid.removeFrom(-2, 0, merged));
    EXPECT_FALSE(grid.mayMerge(999, 0));
    grid.rename(0, 3, 0);
    grid.rename(999, 0, 3);
    grid.split(999);
    // The wall from (1, 1) to (2, 2) has already split the root, and a second split would orphan
    // its children and the items they hold.
    grid.split(0); // not a leaf
    EXPECT_FALSE(merged);
    ASSERT_EQ(grid.cells.size(), before.cells.size());
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        EXPECT_EQ(grid.cells[i].items, before.cells[i].items);
        EXPECT_EQ(grid.cells[i].children, before.cells[i].children);
    }
}

TEST(RouteGridTest, itemsOfCopiesOneOwnersItemsInItemOrder) {
    RouteGrid grid(8, 8);
    grid.add(wallItem({1, 1, 2, 2}, 7));
    grid.add(footprintItem({2, 2, 3, 3}, 7));
    grid.add(wallItem({3, 1, 4, 2}, 8));
    grid.add(wallItem({5, 1, 6, 2}, 7));
    // Kind and id must both match: the footprint with id 7 and the wall with id 8 are passed over,
    // leaving the first and the last item.
    std::vector<RouteItem> found = grid.itemsOf(RouteItemKind::Wall, 7);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].rect.x0, 1.0f);
    EXPECT_EQ(found[1].rect.x0, 5.0f);
    // Writing to the result must not reach the grid, since moving an item there without filing it
    // again would put it at odds with the leaves.
    found[0].rect.x0 = 0.5f;
    EXPECT_EQ(grid.items[0].rect.x0, 1.0f);
    EXPECT_TRUE(grid.itemsOf(RouteItemKind::Floor, 7).empty());
}

TEST(RouteGridTest, leafAtFindsTheLeafOfAPointInTheRootSquare) {
    // The root is 8 wide for a level of 5, so points between the two are still found.
    RouteGrid grid(5, 5); // root 8
    grid.add(wallItem({1, 1, 2, 2}, 1));
    struct Row {
        const char* name;
        float x, y;
        bool found;
        float leafX0, leafY0;
    };
    // Cells include their low edges but not their high ones. So x = 4 falls in the right half of
    // the root and the leaf starts at 4, while x = 8 is outside and gives -1. Rows that find
    // nothing leave the corner values unused.
    const Row rows[] = {
        {"the root's high edge", 8.0f, 3.0f, false, 0, 0},
        {"the root's high y edge", 3.0f, 8.0f, false, 0, 0},
        {"below zero", -0.01f, 3.0f, false, 0, 0},
        {"a NaN", kNan, 3.0f, false, 0, 0},
        {"a NaN y", 3.0f, kNan, false, 0, 0},
        {"on the root's middle line", 4.0f, 1.0f, true, 4.0f, 0.0f},
        {"on an inner middle line", 1.0f, 1.0f, true, 1.0f, 1.0f},
        {"beyond the width inside the root", 6.0f, 7.9f, true, 4.0f, 4.0f},
        {"the origin", 0.0f, 0.0f, true, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int leaf = grid.leafAt(row.x, row.y);
        if (!row.found) {
            EXPECT_EQ(leaf, -1);
            continue;
        }
        ASSERT_GE(leaf, 0);
        const RouteGrid::Cell& cell = grid.cells[static_cast<std::size_t>(leaf)];
        EXPECT_TRUE(cell.isLeaf());
        EXPECT_EQ(cell.bounds().x0, row.leafX0);
        EXPECT_EQ(cell.bounds().y0, row.leafY0);
    }
    // A grid that was never split answers with the root itself, even on its middle line.
    EXPECT_EQ(RouteGrid(3, 3).leafAt(2.0f, 2.0f), 0);
}

TEST(RouteGridTest, passageOfALeafFromItsItems) {
    struct Row {
        const char* name;
        std::vector<RouteItem> items;
        bool withCosts; // the caller's cost function is given
        std::int32_t block;
        float cost;
    };
    // Every item covers the whole grid, so the grid remains one leaf and cell 0 holds all of a
    // row's items.
    const RouteRect all{0, 0, 1, 1};
    // The item carries a blocking cost and code of its own, used when the caller supplies no cost
    // for its id.
    RouteItem door = routeItem(RouteItemKind::ObjectFootprint, all, FLT_MAX, 14, 40);
    door.costFromCaller = true;
    RouteItem freeDoor = door;
    freeDoor.id = 41; // the caller gives it FLT_MAX
    RouteItem unknownDoor = door;
    unknownDoor.id = 42; // the caller gives none
    const RouteItem doorway = routeItem(RouteItemKind::Doorway, all, 1.0f, 0, 40);
    const RouteItem doorSide = routeItem(RouteItemKind::DoorSide, all, 13.0f, 1, 40);
    const RouteItem ring = routeItem(RouteItemKind::ZoraRing, all, 5.0f, 1, 9);
    const RouteItem post = routeItem(RouteItemKind::JointPost, all, 12.0f, 0, 2);
    // The cost is the highest among the items that count, not their sum, and at least 1: floor 1
    // with a ring of 5 gives 5. Without a floor that can be walked on the answer is 17, whatever
    // else lies there. A doorway lifts the wall's block, leaving max(2.5, 1, 12) = 12 with the
    // post.
    const Row rows[] = {
        {"an empty leaf", {}, false, 17, FLT_MAX},
        {"plain floor", {floorItem(all)}, false, 0, 1.0f},
        {"floor cheaper than 1", {floorItem(all, 0.5f)}, false, 0, 1.0f},
        {"floor and a wall", {floorItem(all, 2.5f), wallItem(all)}, false, 14, FLT_MAX},
        {"floor, a wall and a doorway", {floorItem(all, 2.5f), wallItem(all), doorway, post}, false, 0, 12.0f},
        {"a wall alone", {wallItem(all)}, false, 17, FLT_MAX},
        {"a door side is skipped", {floorItem(all), doorSide}, false, 0, 1.0f},
        {"a ring and its cost", {floorItem(all), ring}, false, 1, 5.0f},
        {"the caller's cost", {floorItem(all), door}, true, 0, 4.0f},
        {"the caller's FLT_MAX", {floorItem(all), freeDoor}, true, 0, FLT_MAX},
        {"the caller has no cost", {floorItem(all), unknownDoor}, true, 14, FLT_MAX},
        {"no cost function", {floorItem(all), door}, false, 14, FLT_MAX},
        {"the caller's cost without floor", {door}, true, 17, FLT_MAX},
        {"a blocking floor", {routeItem(RouteItemKind::Floor, all, FLT_MAX, 2, 1)}, false, 17, FLT_MAX},
    };
    // An empty optional means the caller has no cost for this id, which differs from FLT_MAX: id
    // 41 gives block 0 with that cost, while id 42 falls back to the item's own 14.
    const RouteCostFunction costs = [](unsigned id) -> std::optional<float> {
        if (id == 40) return 4.0f;
        if (id == 41) return FLT_MAX;
        return std::nullopt;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RouteGrid grid(1, 1);
        for (const RouteItem& item : row.items)
            grid.add(item);
        ASSERT_EQ(grid.cells.size(), 1u);
        // A null pointer stands for a caller without a cost function.
        const RouteGrid::Passage passage = grid.passage(grid.cells[0], row.withCosts ? &costs : nullptr);
        EXPECT_EQ(passage.block, row.block);
        EXPECT_EQ(passage.cost, row.cost);
    }
    // An empty function object is no cost function.
    RouteGrid grid(1, 1);
    grid.add(floorItem(all));
    grid.add(door);
    // The pointer isn't null here, but the function is empty and calling it would throw, so
    // passage has to test both.
    const RouteCostFunction none;
    EXPECT_EQ(grid.passage(grid.cells[0], &none).block, 14);
}

TEST(RouteGridTest, keepsAPassageOnlyWhereTheItemsAloneDecideIt) {
    struct Row {
        const char* name;
        RouteItem extra;
        bool kept;
    };
    const RouteRect all{0, 0, 1, 1};
    RouteItem callerCost = routeItem(RouteItemKind::ObjectFootprint, all, FLT_MAX, 14, 40);
    callerCost.costFromCaller = true;
    const Row rows[] = {
        {"a ring", routeItem(RouteItemKind::ZoraRing, all, 5.0f, 1, 9), true},
        {"a doorway", routeItem(RouteItemKind::Doorway, all, 1.0f, 0, 40), false},
        {"a door side", routeItem(RouteItemKind::DoorSide, all, 13.0f, 1, 40), false},
        {"a cost the caller gives", callerCost, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Captured by reference, so changing it between the two calls shows whether the second
        // answer was worked out again or came from the cell.
        float asked = 4.0f;
        const RouteCostFunction costs = [&asked](unsigned) -> std::optional<float> { return asked; };
        RouteGrid grid(1, 1);
        grid.add(floorItem(all));
        grid.add(row.extra);
        const RouteGrid::Passage first = grid.passage(grid.cells[0], &costs);
        EXPECT_EQ(RouteGrid::keptPassage(grid.cells[0]), row.kept);
        asked = 6.0f;
        const RouteGrid::Passage again = grid.passage(grid.cells[0], &costs);
        EXPECT_EQ(again.block, first.block);
        // The caller's cost must follow the change from 4 to 6; a stored answer would still say 4.
        // The other rows don't depend on the caller and must repeat the first answer.
        EXPECT_EQ(again.cost, row.extra.costFromCaller ? 6.0f : first.cost);
    }
}

// Items of every kind the passage tells apart, some reaching past the root.
RouteItem randomItem(std::mt19937& random) {
    // Corners start as low as -1 and sides reach 3, so items can stick out of an 8 by 8 root on
    // either side. The values are always finite and ordered, so the grid accepts each item.
    std::uniform_real_distribution<float> corner(-1.0f, 8.0f);
    std::uniform_real_distribution<float> side(0.05f, 3.0f);
    std::uniform_int_distribution<int> kindOf(0, 5);
    // Only twelve ids, so several items come to share an owner and random removals often find
    // something.
    std::uniform_int_distribution<unsigned> idOf(1, 12);
    // Half of them on eighths of a tile, so that edges meet cell edges and each other.
    const bool onEighths = random() % 2 == 0;
    // An eighth is the smallest cell of an 8 by 8 grid. A side below 1/16 rounds to 0, so this
    // also yields flat items that no leaf holds.
    const auto snapped = [&](float value) { return onEighths ? std::round(value * 8.0f) / 8.0f : value; };
    const float x = snapped(corner(random));
    const float y = snapped(corner(random));
    const RouteRect rect{x, y, x + snapped(side(random)), y + snapped(side(random))};
    const unsigned id = idOf(random);
    switch (kindOf(random)) {
    case 0:
        return floorItem(rect, 1.0f + static_cast<float>(id % 3), id);
    case 1:
        return wallItem(rect, id);
    case 2:
        return routeItem(RouteItemKind::ZoraRing, rect, 5.0f + static_cast<float>(id), 1, id);
    case 3:
        return routeItem(RouteItemKind::Doorway, rect, 1.0f, 0, id);
    case 4:
        return routeItem(RouteItemKind::DoorSide, rect, 13.0f, 1, id);
    default:
        return footprintItem(rect, id, static_cast<std::int32_t>(id % 4));
    }
}

// Adds a random item, or removes the items of a random kind and a few random ids, from the grid and the survivors.
void changeAtRandom(std::mt19937& random, RouteGrid& grid, std::vector<RouteItem>& survivors) {
    const RouteItemKind kinds[] = {RouteItemKind::Floor,   RouteItemKind::Wall,     RouteItemKind::ZoraRing,
                                   RouteItemKind::Doorway, RouteItemKind::DoorSide, RouteItemKind::ObjectFootprint};
    // About two changes in three add an item, so the grid grows over time; with no survivors left
    // it always adds.
    if (random() % 3 != 0 || survivors.empty()) {
        const RouteItem item = randomItem(random);
        grid.add(item);
        survivors.push_back(item);
        return;
    }
    const RouteItemKind kind = kinds[random() % 6];
    std::vector<unsigned> ids;
    // Draws one to three ids, which may repeat or match nothing, and remove has to cope with both.
    for (unsigned n = 1 + random() % 3; n > 0; --n)
        ids.push_back(1 + random() % 12);
    grid.remove(kind, ids);
    // Applies the same rule as the grid, kind and id together, but to a plain list, so the
    // survivors show what should be left without relying on any tree code.
    std::erase_if(survivors, [&](const RouteItem& item) {
        return item.kind == kind && std::find(ids.begin(), ids.end(), item.id) != ids.end();
    });
}

TEST(RouteGridTest, randomAddsAndRemovalsMatchAGridBuiltFromTheSurvivors) {
    // The fixed seed repeats the same run, so a failure reported for a step can be reproduced.
    std::mt19937 random(20241);
    RouteGrid grid(8, 8);
    std::vector<RouteItem> survivors;
    for (int step = 0; step < 300; ++step) {
        changeAtRandom(random, grid, survivors);
        ASSERT_EQ(grid.items.size(), survivors.size());
        // Whether each leaf holds every item over it is slow to check, so only now and then.
        expectSound(grid, "step " + std::to_string(step), step % 25 == 0 ? Holding::Exactly : Holding::Overlapping);
        // The ASSERTs in expectSound end only that helper; without this return the loop would go
        // on with a damaged grid.
        if (HasFatalFailure()) return;
    }
    expectSound(grid, "the end");
    RouteGrid rebuilt(8, 8);
    for (const RouteItem& item : survivors)
        rebuilt.add(item);
    // The shape must depend only on the items present and not on the changes that led there, so a
    // merge left undone shows up as extra cells.
    EXPECT_EQ(grid.cells.size(), rebuilt.cells.size());
    std::uniform_real_distribution<float> coordinate(0.0f, 8.0f);
    for (int point = 0; point < 2000; ++point) {
        const float x = coordinate(random);
        const float y = coordinate(random);
        const RouteGrid::Cell& leaf = grid.cells[static_cast<std::size_t>(grid.leafAt(x, y))];
        const RouteGrid::Cell& fresh = rebuilt.cells[static_cast<std::size_t>(rebuilt.leafAt(x, y))];
        // Compares passages rather than item indices, because removals may have left the items in
        // another order than in the rebuilt grid.
        const RouteGrid::Passage got = grid.passage(leaf, nullptr);
        const RouteGrid::Passage want = rebuilt.passage(fresh, nullptr);
        ASSERT_EQ(got.block, want.block) << x << ", " << y;
        ASSERT_EQ(got.cost, want.cost) << x << ", " << y;
        // Two grids could agree on a passage and still be split differently, so the leaf sizes are
        // compared too.
        ASSERT_EQ(leaf.size, fresh.size) << x << ", " << y;
    }
}

// Every cell's passage is asked after each change, so each later answer comes from what the cell kept.
TEST(RouteGridTest, keptPassagesFollowEveryAddAndRemoval) {
    std::mt19937 random(7703);
    RouteGrid grid(8, 8);
    std::vector<RouteItem> survivors;
    std::uniform_real_distribution<float> coordinate(0.0f, 8.0f);
    for (int step = 0; step < 200; ++step) {
        // The cells may hold passages kept from the step before, and the change has to discard
        // those it makes stale.
        changeAtRandom(random, grid, survivors);
        // Inner cells too: one a merge makes a leaf again must not answer what it kept while it was empty.
        for (const RouteGrid::Cell& cell : grid.cells)
            grid.passage(cell, nullptr);
        // Built anew in every step, so its answers come from the present items and not from
        // anything kept earlier.
        RouteGrid rebuilt(8, 8);
        for (const RouteItem& item : survivors)
            rebuilt.add(item);
        for (int point = 0; point < 100; ++point) {
            const float x = coordinate(random);
            const float y = coordinate(random);
            // Usually answered from what the loop over the cells just stored. Passages kept
            // through the next change are put to the same test one step later.
            const RouteGrid::Passage got =
                grid.passage(grid.cells[static_cast<std::size_t>(grid.leafAt(x, y))], nullptr);
            const RouteGrid::Passage want =
                rebuilt.passage(rebuilt.cells[static_cast<std::size_t>(rebuilt.leafAt(x, y))], nullptr);
            // The step number is printed because the first wrong answer points to the change that
            // left a stale passage behind.
            ASSERT_EQ(got.block, want.block) << "step " << step << " at " << x << ", " << y;
            ASSERT_EQ(got.cost, want.cost) << "step " << step << " at " << x << ", " << y;
        }
    }
}

} // namespace
} // namespace wrn::sim

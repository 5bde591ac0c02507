/*
 * Builds route items with preset kinds and block numbers, wraps a RouteGrid in the leaf-to-passage
 * function that RouteLines takes, and compares two item lists for a test assertion. A test adds
 * the items to a grid, passes that grid to passageOf and puts its questions to the RouteLines
 * built on both. The function from passageOf holds the grid by reference, so the grid must outlive
 * it.
 */
#pragma once

#include "sim/routing/route_grid.h"
#include "sim/routing/route_lines.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <vector>

// Route items made in code, as the route world's producers would make them.
namespace wrn::sim::test_routes {

inline RouteItem routeItem(RouteItemKind kind, RouteRect rect, float cost, std::int32_t block, unsigned id) {
    return routeItemOf(kind, rect, cost, block, id);
}

// Block 0 is below the limit of 2 in passageOf, so a leaf that takes this block is open. The floor
// flag is set afterwards because routeItem has no argument for it.
inline RouteItem floorItem(RouteRect rect, float cost = 1.0f, unsigned id = 1) {
    RouteItem item = routeItem(RouteItemKind::Floor, rect, cost, 0, id);
    item.floor = true;
    return item;
}

// Block 14 is not below 2, so a leaf that takes this block is closed.
inline RouteItem wallItem(RouteRect rect, unsigned id = 2) {
    return routeItem(RouteItemKind::Wall, rect, FLT_MAX, 14, id);
}

inline RouteItem footprintItem(RouteRect rect, unsigned id, std::int32_t block = 14) {
    return routeItem(RouteItemKind::ObjectFootprint, rect, FLT_MAX, block, id);
}

// A leaf's passage as the route search gives it: open below block 2, at the leaf's cost.
inline std::function<LeafPassage(int)> passageOf(const RouteGrid& grid) {
    // The leaf number indexes the cells unchecked, so it must name an existing cell.
    return [&grid](int leaf) {
        const RouteGrid::Passage found = grid.passage(grid.cells[static_cast<std::size_t>(leaf)], nullptr);
        return LeafPassage{found.block < 2, static_cast<double>(found.cost)};
    };
}

// The lists one after the other.
inline std::vector<RouteItem> joined(std::initializer_list<std::vector<RouteItem>> parts) {
    std::vector<RouteItem> all;
    for (const std::vector<RouteItem>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::string describe(const RouteItem& item) {
    std::ostringstream out;
    out << "kind " << static_cast<int>(item.kind) << " (" << item.rect.x0 << ", " << item.rect.y0 << ", "
        << item.rect.x1 << ", " << item.rect.y1 << ") cost " << item.cost << " block " << item.block << " id "
        << item.id << (item.floor ? " floor" : "") << (item.doorSpan ? " door" : "")
        << (item.costFromCaller ? " costFromCaller" : "") << (item.skipInTheWay ? " skipInTheWay" : "")
        << (item.exactOverlap ? " exactOverlap" : "");
    return out.str();
}

// Equal items, in order, with rectangle edges and costs within a float's rounding of each other.
inline ::testing::AssertionResult sameItems(const std::vector<RouteItem>& actual,
                                            const std::vector<RouteItem>& expected) {
    // The tolerance is 1e-5 up to a size of 1 and grows with b beyond that: for b = 100 it is
    // 0.001. The equality test comes first so that equal infinities, whose difference is NaN,
    // still match.
    const auto near = [](float a, float b) {
        return a == b || std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b));
    };
    // Two absent doors match, and a door on one side only does not.
    const auto nearDoor = [&](const std::optional<RouteDoor>& a, const std::optional<RouteDoor>& b) {
        if (!a || !b) return a.has_value() == b.has_value();
        return near(a->x0, b->x0) && near(a->y0, b->y0) && near(a->x1, b->x1) && near(a->y1, b->y1);
    };
    // Running to the longer length reports a difference in length as an item: two actual against
    // three matching expected items fail with "missing item 2".
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i >= actual.size())
            return ::testing::AssertionFailure() << "missing item " << i << ": " << describe(expected[i]);
        if (i >= expected.size())
            return ::testing::AssertionFailure() << "extra item " << i << ": " << describe(actual[i]);
        const RouteItem& a = actual[i];
        const RouteItem& b = expected[i];
        const bool same = a.kind == b.kind && near(a.rect.x0, b.rect.x0) && near(a.rect.y0, b.rect.y0) &&
                          near(a.rect.x1, b.rect.x1) && near(a.rect.y1, b.rect.y1) && near(a.cost, b.cost) &&
                          a.block == b.block && a.id == b.id && a.floor == b.floor &&
                          nearDoor(a.doorSpan, b.doorSpan) && a.costFromCaller == b.costFromCaller &&
                          a.skipInTheWay == b.skipInTheWay && a.exactOverlap == b.exactOverlap;
        if (!same)
            return ::testing::AssertionFailure()
                   << "item " << i << " is " << describe(a) << ", expected " << describe(b);
    }
    return ::testing::AssertionSuccess();
}

} // namespace wrn::sim::test_routes

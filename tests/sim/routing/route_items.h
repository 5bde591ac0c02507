#pragma once

#include "sim/routing/route_grid.h"
#include "sim/routing/route_lines.h"

#include <cfloat>

// Route items made in code, as the route world's producers would make them.
namespace wrn::sim::test {

inline RouteItem routeItem(RouteItemKind kind, RouteRect rect, float cost, std::int32_t block, unsigned id) {
    RouteItem item;
    item.rect = rect;
    item.cost = cost;
    item.block = block;
    item.kind = kind;
    item.id = id;
    return item;
}

inline RouteItem floorItem(RouteRect rect, float cost = 1.0f, unsigned id = 1) {
    RouteItem item = routeItem(RouteItemKind::Floor, rect, cost, 0, id);
    item.floor = true;
    return item;
}

inline RouteItem wallItem(RouteRect rect, unsigned id = 2) {
    return routeItem(RouteItemKind::Wall, rect, FLT_MAX, 14, id);
}

inline RouteItem footprintItem(RouteRect rect, unsigned id, std::int32_t block = 14) {
    return routeItem(RouteItemKind::ObjectFootprint, rect, FLT_MAX, block, id);
}

// A leaf's passage as the route search gives it: open below block 2, at the leaf's cost.
inline std::function<LeafPassage(int)> passageOf(const RouteGrid& grid) {
    return [&grid](int leaf) {
        const RouteGrid::Passage found = grid.passage(grid.cells[static_cast<std::size_t>(leaf)], nullptr);
        return LeafPassage{found.block < 2, static_cast<double>(found.cost)};
    };
}

} // namespace wrn::sim::test

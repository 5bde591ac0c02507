#include "sim/routing/route_lines.h"

#include "sim/routing/segment_clip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::size_t kStackDepth = 16;
constexpr float kCostMargin = 0.001f;
constexpr double kSameCost = 0.001;

enum class Walk { Finished, Stopped, Overflowed };

// The cell's bounds, worked out here as the grid does so the walk's every test inlines.
RouteRect squareOf(const RouteGrid::Cell& cell) {
    const float size = cell.size;
    return {static_cast<float>(cell.x) * size, static_cast<float>(cell.y) * size, static_cast<float>(cell.x + 1) * size,
            static_cast<float>(cell.y + 1) * size};
}

// What a question asks about: the bounds of its leg or point, and how far from it a square may pass.
struct Reach {
    float x0, y0, x1, y1;
    float margin;
};

// Whether the reach lies so well inside the square that every square beside it fails a test of the reach: such a
// test compares the reach with the other square's edge moved by the margin, and the shared edges are exact.
bool holds(const RouteRect& square, const Reach& reach) {
    return square.x0 + reach.margin <= reach.x0 && reach.x1 <= square.x1 - reach.margin &&
           square.y0 + reach.margin <= reach.y0 && reach.y1 <= square.y1 - reach.margin;
}

// Visits the leaves below the root whose squares pass `test`, depth first in child order, until `leaf` asks to
// stop. The root itself is never tested. Only the cell that holds the reach, and the cells on the way to it, can
// pass before the walk gets there, so it starts there: the same leaves in the same order, without the walk down.
template <class Test, class Leaf> Walk walkLeaves(const RouteGrid& grid, const Reach& reach, Test test, Leaf leaf) {
    if (grid.cells.empty()) return Walk::Finished;
    struct Entry {
        int cell;
        int visited;
    };
    const int cellCount = static_cast<int>(grid.cells.size());
    int start = 0;
    int startDepth = 0; // of the start in the whole walk's stack
    for (bool deeper = true; deeper && startDepth + 1 < static_cast<int>(kStackDepth);) {
        deeper = false;
        const RouteGrid::Cell& here = grid.cells[static_cast<std::size_t>(start)];
        if (here.children[0] < 0) break;
        for (int child : here.children) {
            if (child < 0 || child >= cellCount) break;
            const RouteRect square = squareOf(grid.cells[static_cast<std::size_t>(child)]);
            if (!holds(square, reach)) continue;
            if (!test(square)) return Walk::Finished;
            start = child;
            ++startDepth;
            deeper = true;
            break;
        }
    }
    if (start != 0 && grid.cells[static_cast<std::size_t>(start)].children[0] < 0)
        return leaf(start) ? Walk::Stopped : Walk::Finished;
    std::array<Entry, kStackDepth> stack;
    std::size_t depth = 0;
    stack[depth++] = {start, 0};
    const std::size_t room = kStackDepth - static_cast<std::size_t>(startDepth);
    while (depth > 0) {
        Entry& top = stack[depth - 1];
        if (top.visited == 4) {
            --depth;
            continue;
        }
        const int child =
            grid.cells[static_cast<std::size_t>(top.cell)].children[static_cast<std::size_t>(top.visited)];
        ++top.visited;
        if (child < 0 || child >= cellCount) continue;
        const RouteGrid::Cell& cell = grid.cells[static_cast<std::size_t>(child)];
        if (!test(squareOf(cell))) continue;
        if (cell.children[0] < 0) {
            if (leaf(child)) return Walk::Stopped;
            continue;
        }
        if (depth == room) return Walk::Overflowed;
        stack[depth++] = {child, 0};
    }
    return Walk::Finished;
}

// A leg with a coordinate that is not finite holds nowhere: the walk starts at the root.
Reach legReach(float x0, float y0, float x1, float y1, float margin) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return {NAN, NAN, NAN, NAN, margin};
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), margin};
}

} // namespace

bool RouteLines::blocked(float x0, float y0, float x1, float y1, float margin) const {
    const Walk walk = walkLeaves(
        grid, legReach(x0, y0, x1, y1, margin),
        [&](const RouteRect& square) { return clip(square, margin, x0, y0, x1, y1, nullptr); },
        [&](int leaf) { return !passage(leaf).open; });
    return walk != Walk::Finished;
}

bool RouteLines::evenCost(float x0, float y0, float x1, float y1, float margin) const {
    bool first = true;
    double firstCost = 0.0;
    const Walk walk = walkLeaves(
        grid, legReach(x0, y0, x1, y1, margin),
        [&](const RouteRect& square) { return clip(square, margin, x0, y0, x1, y1, nullptr); },
        [&](int leaf) {
            const LeafPassage found = passage(leaf);
            if (!found.open || found.cost > kPriceless) return true;
            if (first) {
                first = false;
                firstCost = found.cost;
                return false;
            }
            return std::fabs(found.cost - firstCost) > kSameCost;
        });
    return walk == Walk::Finished;
}

double RouteLines::cost(float x0, float y0, float x1, float y1) const {
    double total = 0.0;
    float inside = 0.0f;
    // Worked out once for the leg, not for each square the walk tests.
    const float length = std::hypot(x1 - x0, y1 - y0);
    const Walk walk = walkLeaves(
        grid, legReach(x0, y0, x1, y1, kCostMargin),
        [&](const RouteRect& square) {
            float span = 0.0f;
            if (!clipSpan(square, kCostMargin, x0, y0, x1, y1, span)) return false;
            inside = length * span;
            return true;
        },
        [&](int leaf) {
            const LeafPassage found = passage(leaf);
            if (found.cost > kPriceless) return true;
            total += found.cost * static_cast<double>(inside);
            return false;
        });
    return walk == Walk::Finished ? total : kUnpayable;
}

// Each closed leaf pushes the point out across the side its diagonals pick; per axis the largest push wins.
std::pair<float, float> RouteLines::pushClear(float x, float y, float clearance) const {
    float pushX = 0.0f;
    float pushY = 0.0f;
    walkLeaves(
        grid, {x, y, x, y, clearance},
        [&](const RouteRect& square) {
            return x > square.x0 - clearance && x < square.x1 + clearance && y > square.y0 - clearance &&
                   y < square.y1 + clearance;
        },
        [&](int leaf) {
            if (passage(leaf).open) return false;
            const RouteGrid::Cell& cell = grid.cells[static_cast<std::size_t>(leaf)];
            const RouteRect square = cell.bounds();
            const float half = cell.size * 0.5f;
            const float dx = x - (square.x0 + half);
            const float dy = y - (square.y0 + half);
            const float reach = half + clearance;
            if (dx + dy < 0.0f) {
                if (dx < dy) {
                    pushX = std::min(pushX, -(reach + dx));
                } else {
                    pushY = std::min(pushY, -(reach + dy));
                }
            } else if (dx < dy) {
                pushY = std::max(pushY, reach - dy);
            } else {
                pushX = std::max(pushX, reach - dx);
            }
            return false;
        });
    return {x + pushX, y + pushY};
}

} // namespace wrn::sim

/*
 * Answers whether a Zora can stand at a point of one level's grid, which object is in the way
 * there, and what floor lies under it. canStandAt first judges the items of the leaf under the
 * point and then, unless the fit is solid, lets objectInTheWayOfZora sample the area around it.
 * Both ask the caller's cost function about items that take their cost from it, and an item it
 * gives a cost for counts as opened and doesn't block. Nothing is kept between calls.
 */
#include "sim/routing/standing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kHalfSquare = 0.1f; // the Zora's standing square is 0.2 tile on a side
constexpr float kClearance = 0.3f;  // how near an object may come with `Margin`
constexpr float kSampleStep = 1.0f / 16.0f;
constexpr float kTanEighth = 0.41421357f; // tan 22.5 degrees

// The items one in-the-way test has met; most tests meet only a few, so those stay off the heap.
class SeenItems {
public:
    // True the first time an index is offered.
    bool first(int item) {
        // count_ includes the items in overflow_, so it can pass 32 and is capped to stay within
        // the array.
        const auto inline_end = inline_.begin() + static_cast<std::ptrdiff_t>(std::min(count_, inline_.size()));
        if (std::find(inline_.begin(), inline_end, item) != inline_end) return false;
        if (std::find(overflow_.begin(), overflow_.end(), item) != overflow_.end()) return false;
        if (count_ < inline_.size()) {
            inline_[count_] = item;
        } else {
            overflow_.push_back(item);
        }
        ++count_;
        return true;
    }

private:
    std::array<int, 32> inline_{};
    std::size_t count_ = 0;
    std::vector<int> overflow_;
};

bool finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// Empty when the item doesn't take its cost from the caller, when there is no function, or when
// the function gives no cost. The callers only look at whether there is a value.
std::optional<float> askedCost(const RouteItem& item, const RouteCostFunction& costFor) {
    if (!item.costFromCaller || !costFor) return std::nullopt;
    return costFor(item.id);
}

bool strictlyOverlap(const RouteRect& a, const RouteRect& b) {
    // Strict on all sides, so rectangles that merely share an edge don't overlap.
    return a.x0 < b.x1 && a.x1 > b.x0 && a.y0 < b.y1 && a.y1 > b.y0;
}

// The rectangle grown by 0.3 with rounded corners. For a corner at (1, 1), the point (1.2, 1.2) is
// about 0.28 away and within, while (1.25, 1.25) at about 0.35 is not. The limit itself counts
// straight off a side but not off a corner.
bool withinClearance(const RouteRect& r, float x, float y) {
    const bool alongY = x >= r.x0 && x <= r.x1 && y >= r.y0 - kClearance && y <= r.y1 + kClearance;
    const bool alongX = y >= r.y0 && y <= r.y1 && x >= r.x0 - kClearance && x <= r.x1 + kClearance;
    const float dx = std::max({r.x0 - x, 0.0f, x - r.x1});
    const float dy = std::max({r.y0 - y, 0.0f, y - r.y1});
    return alongY || alongX || dx * dx + dy * dy < kClearance * kClearance;
}

bool inTheWay(const RouteItem& item, float x, float y, const RouteRect& square, GoalFit fit) {
    // An item marked exactOverlap is held against the standing square even when the fit asks for a
    // margin; other items are then measured from the point, not from the square.
    if (fit == GoalFit::Overlap || item.exactOverlap) return strictlyOverlap(item.rect, square);
    return withinClearance(item.rect, x, y);
}

// Sample i of n across [low, high], the last on the far edge.
float sampleAt(float low, float high, int i) { return std::min(low + static_cast<float>(i) * kSampleStep, high); }

// Rounded up so that the last sample reaches the far edge: a width of 0.2 is 3.2 steps, so 4, and
// a width of 0.6 is 9.6, so 10. The loops run from 0 through this count, one sample more than
// steps.
int sampleSteps(float low, float high) { return static_cast<int>(std::ceil((high - low) / kSampleStep)); }

const RouteGrid::Cell* leafOf(const RouteGrid& grid, float x, float y) {
    const int leaf = grid.leafAt(x, y);
    return leaf < 0 ? nullptr : &grid.cells[static_cast<std::size_t>(leaf)];
}

} // namespace

bool canStandAt(const RouteGrid& grid, float x, float y, unsigned self, const RouteCostFunction& costFor, GoalFit fit) {
    if (!finite(x, y)) return false;
    const RouteGrid::Cell* leaf = leafOf(grid, x, y);
    // A leaf without items has no floor either, so nobody can stand there.
    if (!leaf || leaf->items.empty()) return false;
    bool blocked = false;
    bool hasFloor = false;
    for (int index : leaf->items) {
        const RouteItem& item = grid.items[static_cast<std::size_t>(index)];
        hasFloor = hasFloor || item.floor;
        const bool footprint = item.kind == RouteItemKind::ObjectFootprint;
        // Asked of every item that takes its cost from the caller, whatever else holds.
        const bool opened = askedCost(item, costFor).has_value();
        // Opened items and the Zora's own footprint don't block, but their floor has already been
        // counted above.
        if (opened || (footprint && item.id == self)) continue;
        // Other footprints are judged by the in-the-way test below, unless the fit is solid.
        if (footprint && fit != GoalFit::Solid) continue;
        // The loop goes on after a blocking item, so that the cost function is still asked about
        // the remaining ones.
        if (static_cast<std::uint16_t>(item.kind) > 1 && item.block > 1) blocked = true;
    }
    if (blocked || !hasFloor) return false;
    // With a solid fit the loop has already judged the footprints, so no area is sampled.
    if (fit == GoalFit::Solid) return true;
    return !objectInTheWayOfZora(grid, x, y, self, costFor, fit);
}

std::optional<unsigned> objectInTheWayOfZora(const RouteGrid& grid, float x, float y, unsigned self,
                                             const RouteCostFunction& costFor, GoalFit fit) {
    if (!finite(x, y)) return std::nullopt;
    const RouteRect square{x - kHalfSquare, y - kHalfSquare, x + kHalfSquare, y + kHalfSquare};
    // With `Margin` an object can be in the way without touching the square, so the samples have
    // to reach out to 0.3.
    const float reach = fit == GoalFit::Margin ? std::max(kClearance, kHalfSquare) : kHalfSquare;
    const RouteRect area{x - reach, y - reach, x + reach, y + reach};
    const int rows = sampleSteps(area.y0, area.y1);
    const int columns = sampleSteps(area.x0, area.x1);
    SeenItems seen;
    // The answer is the first object met from low y and low x upward, which need not be the
    // nearest one.
    for (int row = 0; row <= rows; ++row) {
        const float sampleY = sampleAt(area.y0, area.y1, row);
        for (int column = 0; column <= columns; ++column) {
            const RouteGrid::Cell* leaf = leafOf(grid, sampleAt(area.x0, area.x1, column), sampleY);
            // Samples beyond the grid are passed over, so a point near its edge is still tested
            // against the rest of the area.
            if (!leaf) continue;
            for (int index : leaf->items) {
                // One item can lie in many of the sampled leaves; this tests it, and asks for its
                // cost, only once.
                if (!seen.first(index)) continue;
                const RouteItem& item = grid.items[static_cast<std::size_t>(index)];
                if (item.kind != RouteItemKind::ObjectFootprint || item.skipInTheWay) continue;
                const bool opened = askedCost(item, costFor).has_value();
                if (item.id == self || opened || item.block < 2) continue;
                // Sharing a leaf with a sample only makes an item a candidate; its own rectangle
                // decides.
                if (inTheWay(item, x, y, square, fit)) return item.id;
            }
        }
    }
    return std::nullopt;
}

bool floorAt(const RouteGrid& grid, float x, float y) {
    if (!finite(x, y)) return false;
    const RouteGrid::Cell* leaf = leafOf(grid, x, y);
    if (!leaf) return false;
    return std::any_of(leaf->items.begin(), leaf->items.end(),
                       [&](int index) { return grid.items[static_cast<std::size_t>(index)].floor; });
}

float floorCostAt(const RouteGrid& grid, float x, float y) {
    const RouteGrid::Cell* leaf = leafOf(grid, x, y);
    if (!leaf) return 1.0f;
    const RouteGrid::Passage passage = grid.passage(*leaf, nullptr);
    // Where the leaf is blocked its cost is not used, and the answer is 1, as it is off the grid.
    return passage.block < 2 ? passage.cost : 1.0f;
}

int eighthToward(float dx, float dy) {
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    // Eighth 0 points to negative y, 2 to positive x and 4 to positive y, and each axis direction
    // takes 22.5 degrees to either side. (2, 0.5) gives 2 because 0.5 is below 0.83, while (2, 1)
    // gives the diagonal 3. A zero vector falls through to 7.
    if (ay < ax * kTanEighth) return dx > 0.0f ? 2 : 6;
    if (ax < ay * kTanEighth) return dy > 0.0f ? 4 : 0;
    if (dx > 0.0f) return dy > 0.0f ? 3 : 1;
    return dy > 0.0f ? 5 : 7;
}

} // namespace wrn::sim

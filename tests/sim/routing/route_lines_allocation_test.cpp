/*
 * Puts fifty rounds of leg and point questions to a RouteLines between watch::start and
 * watch::stop and expects no allocation request in that span. The grid, the passage function and
 * the lines are built before the watch starts, and the expectations run after it stops, so their
 * own allocations stay out of the count.
 */
#include "sim/routing/route_lines.h"

#include "sim/routing/route_items.h"
#include "support/allocation_watch.h"

#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
namespace watch = wrn::test::allocation;

TEST(RouteLinesAllocationTest, theLegAndPointQueriesAllocateNothing) {
    RouteGrid grid(16, 16);
    grid.add(floorItem({0, 0, 16, 16}));
    grid.add(wallItem({2, 2, 3, 3}));
    grid.add(floorItem({4, 0, 5, 16}, 3.0f));
    for (int i = 0; i < 12; ++i) {
        const float at = 6.0f + 0.7f * static_cast<float>(i);
        grid.add(footprintItem({at, at, at + 0.3f, at + 0.45f}, 10 + static_cast<unsigned>(i)));
    }
    const RouteLines lines{grid, passageOf(grid)};
    watch::start();
    bool anyBlocked = false;
    bool anyEven = false;
    double total = 0.0;
    float pushed = 0.0f;
    for (int i = 0; i < 50; ++i) {
        const float f = static_cast<float>(i) * 0.3f;
        // The call stands left of the || so that it runs in each round; on the right, the first
        // true answer would skip it from then on.
        anyBlocked = lines.blocked(0.5f, 0.5f + f, 15.5f, 15.0f - f, 0.04f) || anyBlocked;
        anyEven = lines.evenCost(0.5f + f, 0.5f, 3.9f, 15.0f, 0.04f) || anyEven;
        total += lines.cost(0.5f, f, 15.5f, 15.5f - f);
        // The point moves from x = 2.0 to 3.47 at y = 2.5, through the wall and out beyond it.
        pushed += lines.pushClear(2.0f + f * 0.1f, 2.5f, 0.0625f).first;
    }
    watch::stop();
    EXPECT_EQ(watch::requests.load(), 0u);
    EXPECT_TRUE(anyBlocked);
    EXPECT_TRUE(anyEven);
    EXPECT_GT(total, 0.0);
    EXPECT_GT(pushed, 0.0f);
}

} // namespace
} // namespace wrn::sim

#include "sim/routing/route_search.h"

#include "sim/routing/route_items.h"
#include "support/allocation_watch.h"

#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
namespace watch = wrn::test::allocation;

const RouteCostFunction kNoCosts;

// Two levels of 16 x 16: a partition with a door and a scatter of footprints below, a wall above, and a stair.
struct Storeys {
    RouteGrid ground{16, 16};
    RouteGrid upper{16, 16};
    RouteLinks groundLinks;
    RouteLinks upperLinks;

    explicit Storeys(bool lazy) {
        ground.add(floorItem({0, 0, 16, 16}));
        ground.add(wallItem({7.9f, 0, 8.1f, 16}, 2));
        RouteItem doorway = routeItem(RouteItemKind::Doorway, {7.8f, 11.6f, 8.2f, 12.4f}, 1.0f, 0, 40);
        doorway.doorSpan = RouteDoor{7.8f, 12.0f, 8.2f, 12.0f};
        ground.add(doorway);
        for (int i = 0; i < 10; ++i) {
            const float at = 1.0f + 0.65f * static_cast<float>(i);
            ground.add(
                footprintItem({at, 2.0f + at * 0.5f, at + 0.4f, 2.5f + at * 0.5f}, 10 + static_cast<unsigned>(i)));
        }
        upper.add(floorItem({0, 0, 16, 16}));
        upper.add(wallItem({0, 7.9f, 12, 8.1f}, 3));
        if (lazy) {
            groundLinks.invalidate(ground);
            upperLinks.invalidate(upper);
        } else {
            groundLinks = RouteLinks::build(ground);
            upperLinks = RouteLinks::build(upper);
        }
    }
};

// Over links built whole, and over lazy links made stale again just before the watched search, as a running lot's
// are when a Zora's ring moves: working out the reached cells' lists again reuses their room.
class RouteSearchAllocationTest : public testing::TestWithParam<bool> {};

TEST_P(RouteSearchAllocationTest, aSearchOnAWarmWorkspaceAllocatesNothing) {
    const bool lazy = GetParam();
    Storeys lot(lazy);
    const RouteLevel levels[] = {{&lot.ground, &lot.groundLinks}, {&lot.upper, &lot.upperLinks}};
    RoutePortal stair;
    stair.x = {14.5f, 14.5f};
    stair.y = {1.5f, 3.5f};
    stair.level = {0, 1};
    stair.twoWay = true;
    stair.cost = 4.0f;
    const RoutePortal portals[] = {stair};
    RouteDoorState door;
    door.id = 40;
    door.cost = 2.0f;
    const RouteDoorState doors[] = {door};
    const RouteStart starts[] = {{1.0f, 14.5f, 0}};
    RouteGoal goal;
    goal.x = 2.5f;
    goal.y = 13.5f;
    goal.level = 1;
    const RouteGoal goals[] = {goal};

    RouteSearch::Workspace workspace;
    RoutePlan plan;
    const auto search = [&](std::uint32_t seed) {
        RouteRandom jitter{seed};
        RouteRandom noise{seed + 1};
        return planRoute(workspace, levels, portals, starts, goals, goal.x, goal.y, doors, jitter, noise, kNoCosts,
                         plan);
    };
    ASSERT_TRUE(search(1));
    // The smoothing passes swap their lists, so each of them reaches its size within a few plans.
    for (int warm = 0; warm < 3; ++warm)
        ASSERT_TRUE(search(2));
    if (lazy) {
        lot.groundLinks.invalidate(lot.ground);
        lot.upperLinks.invalidate(lot.upper);
    }
    watch::start();
    const bool planned = search(2);
    watch::stop();
    EXPECT_EQ(watch::requests.load(), 0u);
    ASSERT_TRUE(planned);
    EXPECT_EQ(plan.path.back().level, 1);
    bool crossed = false;
    for (const RouteWaypoint& w : plan.points)
        crossed = crossed || w.kind == WaypointKind::DoorCrossing;
    EXPECT_TRUE(crossed) << "the route leaves the room through its door";
}

INSTANTIATE_TEST_SUITE_P(Links, RouteSearchAllocationTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "lazy" : "whole"; });

} // namespace
} // namespace wrn::sim

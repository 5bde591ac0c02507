/*
 * Checks the items of fence posts and of Zora rings. Posts get their shape from a callback by
 * style, are moved to their place and yield a body and a ring; Zora rings are grown from a body
 * rectangle alone.
 */
#include "sim/routing/lot_route_items.h"

#include "sim/routing/route_items.h"
#include "support/route_lot_builder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
using wrn::test::RouteLotBuilder;

// The shape is asked for in the order of the posts, also for those on other storeys, but only
// storey 0 yields items. Of its two posts, style 33 has no shape and drops out, which leaves the
// one at (4, 7).
TEST(PostRouteItems, askTheShapeOfEveryPostAndPlaceThoseOfTheStorey) {
    RouteLotBuilder lot(10, 10, 3, -1);
    lot.fencePost(1, {1, 1}, 30).fencePost(0, {4, 7}, 31).fencePost(-1, {2, 2}, 32).fencePost(0, {5, 5}, 33);
    std::vector<unsigned> asked;
    const PostShape shape = [&asked](unsigned style) -> std::optional<RouteRect> {
        asked.push_back(style);
        if (style == 33) return std::nullopt;
        return RouteRect{-0.1f, -0.1f, 0.1f, 0.1f};
    };
    const std::vector<RouteItem> items = postRouteItems(lot.posts(), 0, shape);
    EXPECT_EQ(asked, (std::vector<unsigned>{30, 31, 32, 33}));
    const RouteRect body{3.9f, 6.9f, 4.1f, 7.1f};
    EXPECT_TRUE(sameItems(items, {routeItemOf(RouteItemKind::FencePost, body, FLT_MAX, 15, 0),
                                  routeItemOf(RouteItemKind::FencePost, grown(body, 0.125f), FLT_MAX, 14, 0)}));
}

TEST(PostRouteItems, moveAnOffCentreShapeByTheRouteAxesOfThePost) {
    RouteLotBuilder lot(10, 10);
    lot.fencePost(0, {4, 7}, 1);
    const std::vector<RouteItem> items = postRouteItems(lot.posts(), 0, [](unsigned) {
        return RouteRect{0.0f, 0.25f, 0.5f, 0.75f};
    });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(
        sameItems({items[0]}, {routeItemOf(RouteItemKind::FencePost, {4, 7.25f, 4.5f, 7.75f}, FLT_MAX, 15, 0)}));
}

TEST(PostRouteItems, makeNothingWithoutAShapeOrACallback) {
    RouteLotBuilder lot(10, 10);
    lot.fencePost(0, {4, 7}, 1);
    EXPECT_TRUE(postRouteItems(lot.posts(), 0, [](unsigned) { return std::optional<RouteRect>(); }).empty());
    EXPECT_TRUE(postRouteItems(lot.posts(), 0, nullptr).empty());
}

// The body is widened by 0.375, 0.1875 and 0.0625 on each side, so the outer ring starts at 2 -
// 0.375 = 1.625. The cost rises inward from 5 to 10, and noOuterRing drops only the first ring.
TEST(ZoraRingItems, growTheBodyIntoThreeRingsWidestFirst) {
    struct Row {
        std::string name;
        bool noOuterRing = false;
        std::vector<RouteItem> items;
    };
    const auto ring = [](RouteRect rect, float cost) { return routeItemOf(RouteItemKind::ZoraRing, rect, cost, 1, 7); };
    const Row rows[] = {
        {"all three",
         false,
         {ring({1.625f, 1.625f, 2.575f, 2.575f}, 5.0f), ring({1.8125f, 1.8125f, 2.3875f, 2.3875f}, 7.5f),
          ring({1.9375f, 1.9375f, 2.2625f, 2.2625f}, 10.0f)}},
        {"without the outer ring",
         true,
         {ring({1.8125f, 1.8125f, 2.3875f, 2.3875f}, 7.5f), ring({1.9375f, 1.9375f, 2.2625f, 2.2625f}, 10.0f)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(sameItems(zoraRingItems({2, 2, 2.2f, 2.2f}, row.noOuterRing, 7), row.items));
    }
}

} // namespace
} // namespace wrn::sim

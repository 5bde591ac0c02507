/*
 * Checks how the main and the stage wall graphs of a lot become route items for one storey. Each
 * test fills a RouteLotBuilder, runs wallRouteItems through itemsOf and compares the items of one
 * kind with a list built by hand. Straight walls give a body and a wider ring, 45-degree walls
 * give a chain of small squares along their tiles, and joint posts follow after all walls. Later
 * tests rely on that order when they index the result. Malformed graphs have to drop the bad walls
 * and keep the good ones.
 */
#include "sim/routing/lot_route_items.h"

#include "sim/routing/route_items.h"
#include "support/route_lot_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
using wrn::test::RouteLotBuilder;
using wrn::test::RoutePoint;

// Both styles lie above 0xFFFF, which is still treated as a wall, so both are put to the fence
// callback.
constexpr std::uint32_t kBlockingFence = 0x10001;
constexpr std::uint32_t kOpenFence = 0x10002;

bool onlyBlockingFence(unsigned style) { return style == kBlockingFence; }

// Reads the builder as it is now, so the lot must be complete, with any damage to its graphs done,
// before this is called.
std::vector<RouteItem> itemsOf(const RouteLotBuilder& lot, int level = 0,
                               const FenceBlocks& fenceBlocks = onlyBlockingFence) {
    return wallRouteItems(lot.walls(), lot.wallStyles(), level, fenceBlocks, lot.columns(), lot.rows(),
                          lot.stageWalls());
}

// Filters its own copy and keeps the order of what remains, which is why tests can still address
// bodies and rings by index.
std::vector<RouteItem> ofKind(std::vector<RouteItem> items, RouteItemKind kind) {
    std::erase_if(items, [kind](const RouteItem& item) { return item.kind != kind; });
    return items;
}

enum class Made { Wall, Fence };

// A wall's body and then its ring.
std::vector<RouteItem> wallItems(RouteRect body, unsigned id, Made made = Made::Wall) {
    // The block value tells the four items apart: 15 and 14 for a wall's body and ring, 13 and 12
    // for a fence's. The ring adds 0.12499 on all sides, so a body from y = 2.925 to 3.075 gets a
    // ring from 2.80001 to 3.19999.
    const bool fence = made == Made::Fence;
    return {routeItemOf(RouteItemKind::Wall, body, FLT_MAX, fence ? 13 : 15, id),
            routeItemOf(RouteItemKind::Wall, grown(body, 0.12499f), FLT_MAX, fence ? 12 : 14, id)};
}

// The expected list is named for walls, but the joint post test keeps its posts in it too.
struct WallRow {
    std::string name;
    std::function<void(RouteLotBuilder&)> build;
    std::vector<RouteItem> walls;
};

TEST(WallRouteItems, makeTheWallsOfTheStoreyFromBothGraphs) {
    // The wall line y = 3 is widened by 0.075 to each side, while its ends stay at x = 2 and 6;
    // only the ring reaches past them.
    const RouteRect alongX{2.0f, 2.925f, 6.0f, 3.075f};
    const RouteRect alongY{3.925f, 1.0f, 4.075f, 5.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const WallRow rows[] = {
        {"a wall along x",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3});
         },
         wallItems(alongX, 7)},
        {"a wall along y, given from its high end",
         [](RouteLotBuilder& lot) {
             // The ends arrive high to low and must be put in order, or the rectangle would have
             // y0 above y1.
             lot.wall(8, 0, {4, 5}, {4, 1});
         },
         wallItems(alongY, 8)},
        {"a fence that stops walking",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3}, kBlockingFence);
         },
         wallItems(alongX, 7, Made::Fence)},
        {"a fence that doesn't",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3}, kOpenFence);
         },
         {}},
        {"a style just below the fences is a wall",
         [](RouteLotBuilder& lot) {
             // The highest style that isn't a fence: the callback would refuse it, yet the wall is
             // made.
             lot.wall(7, 0, {2, 3}, {6, 3}, 0xFFFF);
         },
         wallItems(alongX, 7)},
        {"a main wall without a style",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3}, std::nullopt);
         },
         {}},
        {"a main wall without a style that the stage holds, reversed",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3}, std::nullopt);
             // A stage wall on the same segment, in either direction, stands in for the missing
             // style. The item keeps the main wall's id 7, and the stage wall adds no second pair
             // under 20.
             lot.stageWall(20, 0, {6, 3}, {2, 3});
         },
         wallItems(alongX, 7)},
        {"a stage wall without a main one",
         [](RouteLotBuilder& lot) {
             lot.stageWall(20, 0, {2, 3}, {6, 3});
         },
         wallItems(alongX, 20)},
        {"a stage wall on a segment made already",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3});
             lot.stageWall(20, 0, {2, 3}, {6, 3});
             // Segments are also matched among stage walls, whatever their direction: 21 comes
             // first and is made, and 22 is the same segment turned round and is dropped.
             lot.stageWall(21, 0, {4, 1}, {4, 5});
             lot.stageWall(22, 0, {4, 5}, {4, 1});
         },
         joined({wallItems(alongX, 7), wallItems(alongY, 21)})},
        {"a stage wall on the segment of a fence that doesn't block",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3}, kOpenFence);
             // The open fence made no item, so it doesn't claim the segment. The stage wall is
             // laid there as a full wall under its own id.
             lot.stageWall(20, 0, {2, 3}, {6, 3});
         },
         wallItems(alongX, 20)},
        {"the later style entry of a wall wins: a wall",
         [](RouteLotBuilder& lot) {
             // This adds a second style entry for id 7. The last one counts, so the wall is judged
             // by 5 and no longer as a fence.
             lot.wall(7, 0, {2, 3}, {6, 3}, kOpenFence).style(7, 5);
         },
         wallItems(alongX, 7)},
        {"the later style entry of a wall wins: a fence",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3}, 5).style(7, kOpenFence);
         },
         {}},
        {"a wall of another storey",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 1, {2, 3}, {6, 3});
         },
         {}},
        {"a missing second point",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3});
             // No point answers to 99, so the wall has to be skipped before its end is read.
             lot.lot().wallGraph->walls.back().to = 99;
         },
         {}},
        {"a missing first point",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3});
             lot.lot().wallGraph->walls.back().from = -5;
         },
         {}},
        {"a first point on another storey",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3});
             // The storey is tested on the wall's first point; the next row shows that the second
             // point's storey is not.
             lot.lot().wallGraph->points.front().level = 1;
         },
         {}},
        {"a second point on another storey still counts",
         [](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3});
             lot.lot().wallGraph->points.back().level = 1;
         },
         wallItems(alongX, 7)},
        {"a NaN end",
         [nan](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3});
             // A NaN would spread into the rectangle and make its comparisons false, so one bad
             // coordinate drops the whole wall.
             lot.lot().wallGraph->points.back().y = nan;
         },
         {}},
        {"an infinite end",
         [inf](RouteLotBuilder& lot) {
             lot.wall(7, 0, {2, 3}, {6, 3});
             lot.lot().wallGraph->points.front().x = -inf;
         },
         {}},
        {"a stage wall with a NaN end",
         [nan](RouteLotBuilder& lot) {
             lot.stageWall(20, 0, {2, 3}, {6, 3});
             // The stage graph needs the same check on its points, because its walls are made
             // without a main wall to vouch for them.
             lot.lot().stageWallGraph->points.front().x = nan;
         },
         {}},
    };
    for (const WallRow& row : rows) {
        SCOPED_TRACE(row.name);
        RouteLotBuilder lot(10, 10, 2);
        row.build(lot);
        // These walls also yield joint posts, so the comparison is limited to the wall kind.
        EXPECT_TRUE(sameItems(ofKind(itemsOf(lot), RouteItemKind::Wall), row.walls));
    }
}

TEST(WallRouteItems, askTheFenceCallbackOnlyAboutFences) {
    RouteLotBuilder lot(10, 10);
    lot.wall(1, 0, {1, 1}, {1, 4}).wall(2, 0, {2, 1}, {2, 4}, kBlockingFence).wall(3, 0, {3, 1}, {3, 4}, kOpenFence);
    std::vector<unsigned> asked;
    const std::vector<RouteItem> items = itemsOf(lot, 0, [&asked](unsigned style) {
        asked.push_back(style);
        return style == kBlockingFence;
    });
    // Wall 1 has an ordinary style and is never asked about; each fence is asked about once, in
    // graph order.
    EXPECT_EQ(asked, (std::vector<unsigned>{kBlockingFence, kOpenFence}));
    // Wall 1 and the blocking fence give a body and a ring each, 2 * 2 = 4; the open fence gives
    // nothing.
    EXPECT_EQ(ofKind(items, RouteItemKind::Wall).size(), 4u);
    // Without a callback no fence stops walking.
    EXPECT_EQ(ofKind(itemsOf(lot, 0, nullptr), RouteItemKind::Wall).size(), 2u);
}

// Rising means that y grows along with x, Falling that it shrinks.
enum class Slope { Rising, Falling };

// The position is the tile's low corner for both slopes, so a falling wall that enters at (2, 6)
// starts in tile (2, 5).
struct DiagonalTile {
    int x = 0;
    int y = 0;
    Slope slope = Slope::Rising;
};

// The 16 squares along a tile's diagonal, each body then ring.
std::vector<RouteItem> diagonalItems(const std::vector<DiagonalTile>& tiles, unsigned id) {
    std::vector<RouteItem> items;
    for (const DiagonalTile& tile : tiles) {
        for (int k = 0; k < 16; ++k) {
            const float x = float(tile.x) + float(k) / 16;
            // Squares go by rising x on both slopes. In a falling tile at y = 5, k = 0 gives
            // 5.9375 and k = 15 gives 5.0; the k + 1 is there because y names the low edge of the
            // square.
            const float y =
                tile.slope == Slope::Rising ? float(tile.y) + float(k) / 16 : float(tile.y) + 1.0f - float(k + 1) / 16;
            const std::vector<RouteItem> square = wallItems({x, y, x + 1.0f / 16, y + 1.0f / 16}, id);
            items.insert(items.end(), square.begin(), square.end());
        }
    }
    return items;
}

TEST(WallRouteItems, layFortyFiveDegreeWallsAsSquaresAlongTheirTiles) {
    const WallRow rows[] = {
        {"rising",
         [](RouteLotBuilder& lot) {
             lot.wall(3, 0, {2, 3}, {5, 6});
         },
         diagonalItems({{2, 3}, {3, 4}, {4, 5}}, 3)},
        {"rising, given from its high end",
         [](RouteLotBuilder& lot) {
             lot.wall(3, 0, {5, 6}, {2, 3});
         },
         diagonalItems({{2, 3}, {3, 4}, {4, 5}}, 3)},
        {"falling",
         [](RouteLotBuilder& lot) {
             // The line drops from y = 6 to 3, so its tiles are (2, 5), (3, 4) and (4, 3), each
             // one below the height at which the line enters it.
             lot.wall(4, 0, {2, 6}, {5, 3});
         },
         diagonalItems({{2, 5, Slope::Falling}, {3, 4, Slope::Falling}, {4, 3, Slope::Falling}}, 4)},
        {"tiles past the high edges are skipped",
         [](RouteLotBuilder& lot) {
             // The run covers four tiles, but (10, 9) and (11, 10) lie beyond a lot of 10 columns.
             // The part on the lot is kept rather than the whole wall being dropped.
             lot.wall(3, 0, {8, 7}, {12, 11});
         },
         diagonalItems({{8, 7}, {9, 8}}, 3)},
        {"tiles below 0 are skipped",
         [](RouteLotBuilder& lot) {
             // Tile (-1, 2) is left out, and the run goes on with (0, 1) and (1, 0).
             lot.wall(4, 0, {-1, 3}, {2, 0});
         },
         diagonalItems({{0, 1, Slope::Falling}, {1, 0, Slope::Falling}}, 4)},
        {"a tile of one slope is laid once",
         [](RouteLotBuilder& lot) {
             // Walls 5 and 6 both cover tile (3, 4), which wall 3 has already laid as rising. Its
             // squares keep id 3 and nothing is doubled.
             lot.wall(3, 0, {2, 3}, {5, 6}).wall(5, 0, {3, 4}, {4, 5}).wall(6, 0, {4, 5}, {3, 4});
         },
         diagonalItems({{2, 3}, {3, 4}, {4, 5}}, 3)},
        {"opposite slopes each lay their own",
         [](RouteLotBuilder& lot) {
             // Wall 4 crosses the same tile (3, 4) the other way. A tile counts as laid per slope,
             // so both diagonals appear and form an X.
             lot.wall(3, 0, {2, 3}, {5, 6}).wall(4, 0, {3, 5}, {4, 4});
         },
         joined({diagonalItems({{2, 3}, {3, 4}, {4, 5}}, 3), diagonalItems({{3, 4, Slope::Falling}}, 4)})},
        {"a 30-degree wall",
         [](RouteLotBuilder& lot) {
             // It goes 3 along x and 1 along y, neither along an axis nor at 45 degrees, so it
             // gets no wall items at all.
             lot.wall(3, 0, {1, 1}, {4, 2});
         },
         {}},
        {"a start off whole coordinates",
         [](RouteLotBuilder& lot) {
             // The slope is 45 degrees, but a start at x = 1.5 doesn't fall on a tile corner, and
             // the squares are laid tile by tile.
             lot.wall(3, 0, {1.5f, 1}, {2.5f, 2});
         },
         {}},
        {"a run of 257 tiles",
         [](RouteLotBuilder& lot) {
             // Tiles (0, 0) to (6, 6) of this run lie on the lot, so the empty result can only
             // come from the limit on length: 7 - (-250) = 257 tiles is one too many.
             lot.wall(3, 0, {-250, -250}, {7, 7});
         },
         {}},
    };
    for (const WallRow& row : rows) {
        SCOPED_TRACE(row.name);
        RouteLotBuilder lot(10, 10);
        row.build(lot);
        EXPECT_TRUE(sameItems(ofKind(itemsOf(lot), RouteItemKind::Wall), row.walls));
    }
}

TEST(WallRouteItems, placeTheFirstSquareOfEachSlopeAtTheTilesCorner) {
    RouteLotBuilder lot(10, 10);
    lot.wall(3, 0, {2, 3}, {5, 6}).wall(4, 0, {2, 6}, {5, 3});
    const std::vector<RouteItem> walls = ofKind(itemsOf(lot), RouteItemKind::Wall);
    // Two walls of 3 tiles, with 16 squares per tile and a body and ring per square: 2 * 3 * 32 =
    // 192. The falling wall therefore starts at index 96, and its last body is at 190, just before
    // the last ring.
    ASSERT_EQ(walls.size(), 2u * 3 * 32);
    const RouteRect rising = walls[0].rect;
    EXPECT_TRUE(sameItems({walls[0]}, {routeItemOf(RouteItemKind::Wall, {2, 3, 2.0625f, 3.0625f}, FLT_MAX, 15, 3)}));
    EXPECT_FLOAT_EQ(walls[1].rect.x0, rising.x0 - 0.12499f);
    EXPECT_TRUE(sameItems({walls[96]}, {routeItemOf(RouteItemKind::Wall, {2, 5.9375f, 2.0625f, 6}, FLT_MAX, 15, 4)}));
    // The last square of the falling wall's last tile sits at that tile's low corner.
    EXPECT_TRUE(sameItems({walls[190]}, {routeItemOf(RouteItemKind::Wall, {4.9375f, 3, 5, 3.0625f}, FLT_MAX, 15, 4)}));
}

// The longest run that is still laid, one tile short of the run refused above; the lot is as large
// as the run so that no tile is skipped for lying outside.
TEST(WallRouteItems, layARunOf256Tiles) {
    RouteLotBuilder lot(256, 256);
    lot.wall(3, 0, {0, 0}, {256, 256});
    const std::vector<RouteItem> walls = ofKind(itemsOf(lot), RouteItemKind::Wall);
    ASSERT_EQ(walls.size(), 256u * 32);
    // The last item is the ring of square 15 in tile 255: 255.9375 - 0.12499 = 255.81251.
    EXPECT_FLOAT_EQ(walls.back().rect.x0, 255 + 15.0f / 16 - 0.12499f);
}

// A post is a square of 0.6 tile centred on the point, with cost 12, block 0 and id 0, so it
// belongs to no particular wall. The rows list their points by x and then by y.
std::vector<RouteItem> jointPosts(const std::vector<RoutePoint>& points) {
    std::vector<RouteItem> posts;
    for (const RoutePoint& point : points)
        posts.push_back(routeItemOf(RouteItemKind::JointPost,
                                    {point.x - 0.3f, point.y - 0.3f, point.x + 0.3f, point.y + 0.3f}, 12.0f, 0, 0));
    return posts;
}

// A point 4 tiles from (10, 10) at this many degrees from +x.
RoutePoint awayFromTen(double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    return {float(10 + 4 * std::cos(radians)), float(10 + 4 * std::sin(radians))};
}

// A point gets a post when the widest angle without a wall around it is more than 189 degrees. A
// free end leaves 360 and an L corner 270, so both get one; a straight run leaves 180 and a cross
// 90, so they don't.
TEST(WallRouteItems, putJointPostsWhereWallsEndOrTurn) {
    const WallRow rows[] = {
        {"a free-standing wall",
         [](RouteLotBuilder& lot) {
             lot.wall(1, 0, {6, 3}, {2, 3});
         },
         jointPosts({{2, 3}, {6, 3}})},
        {"an L corner",
         [](RouteLotBuilder& lot) {
             lot.wall(1, 0, {2, 2}, {5, 2}).wall(2, 0, {2, 5}, {2, 2});
         },
         jointPosts({{2, 2}, {2, 5}, {5, 2}})},
        {"a straight run",
         [](RouteLotBuilder& lot) {
             lot.wall(1, 0, {1, 1}, {3, 1}).wall(2, 0, {3, 1}, {5, 1});
         },
         jointPosts({{1, 1}, {5, 1}})},
        {"a straight run along y",
         [](RouteLotBuilder& lot) {
             lot.wall(1, 0, {1, 1}, {1, 3}).wall(2, 0, {1, 5}, {1, 3});
         },
         jointPosts({{1, 1}, {1, 5}})},
        {"a T junction",
         [](RouteLotBuilder& lot) {
             // At (3, 1) the gaps are 90, 90 and 180 degrees. The widest is below the limit, so
             // only the three outer ends get posts.
             lot.wall(1, 0, {1, 1}, {3, 1}).wall(2, 0, {3, 1}, {5, 1}).wall(3, 0, {3, 1}, {3, 4});
         },
         jointPosts({{1, 1}, {3, 4}, {5, 1}})},
        {"a cross",
         [](RouteLotBuilder& lot) {
             lot.wall(1, 0, {1, 3}, {3, 3})
                 .wall(2, 0, {3, 3}, {5, 3})
                 .wall(3, 0, {3, 1}, {3, 3})
                 .wall(4, 0, {3, 3}, {3, 5});
         },
         jointPosts({{1, 3}, {3, 1}, {3, 5}, {5, 3}})},
        {"a gap just above 189 degrees",
         [](RouteLotBuilder& lot) {
             // The walls leave at 0 and 170.99 degrees, which leaves 360 - 170.99 = 189.01 on the
             // other side, just enough for a post at (10, 10).
             lot.wall(1, 0, {10, 10}, {14, 10}).wall(2, 0, {10, 10}, awayFromTen(170.99));
         },
         jointPosts({awayFromTen(170.99), {10, 10}, {14, 10}})},
        {"a gap just below 189 degrees",
         [](RouteLotBuilder& lot) {
             lot.wall(1, 0, {10, 10}, {14, 10}).wall(2, 0, {10, 10}, awayFromTen(171.01));
         },
         jointPosts({awayFromTen(171.01), {14, 10}})},
        {"a gap just above 189 degrees, the other way round",
         [](RouteLotBuilder& lot) {
             // The wide gap now runs from -9.01 up to 180 degrees, again 189.01, so the result
             // must not depend on where the gap lies around the circle.
             lot.wall(1, 0, {10, 10}, {6, 10}).wall(2, 0, {10, 10}, awayFromTen(-9.01));
         },
         jointPosts({{6, 10}, {10, 10}, awayFromTen(-9.01)})},
        {"a 30-degree wall still has its ends",
         [](RouteLotBuilder& lot) {
             // The ends are recorded even though the slope gives no wall items.
             lot.wall(1, 0, {1, 1}, {4, 2});
         },
         jointPosts({{1, 1}, {4, 2}})},
        {"a fence that stops walking counts",
         [](RouteLotBuilder& lot) {
             lot.wall(1, 0, {2, 2}, {5, 2}).wall(2, 0, {2, 2}, {2, 5}, kBlockingFence);
         },
         jointPosts({{2, 2}, {2, 5}, {5, 2}})},
        {"a fence that doesn't records nothing",
         [](RouteLotBuilder& lot) {
             // The open fence adds neither its far end (2, 5) nor a direction at (2, 2), which is
             // then simply the free end of wall 1.
             lot.wall(1, 0, {2, 2}, {5, 2}).wall(2, 0, {2, 2}, {2, 5}, kOpenFence);
         },
         jointPosts({{2, 2}, {5, 2}})},
        {"a stage wall counts",
         [](RouteLotBuilder& lot) {
             // Main and stage walls share their joints: at (3, 1) they meet in a straight line, so
             // there is no post between them.
             lot.wall(1, 0, {1, 1}, {3, 1}).stageWall(2, 0, {3, 1}, {5, 1});
         },
         jointPosts({{1, 1}, {5, 1}})},
    };
    for (const WallRow& row : rows) {
        SCOPED_TRACE(row.name);
        RouteLotBuilder lot(20, 20);
        row.build(lot);
        const std::vector<RouteItem> items = itemsOf(lot);
        EXPECT_TRUE(sameItems(ofKind(items, RouteItemKind::JointPost), row.walls));
        // Posts come after every wall.
        const auto firstPost = std::find_if(
            items.begin(), items.end(), [](const RouteItem& item) { return item.kind == RouteItemKind::JointPost; });
        EXPECT_TRUE(std::all_of(firstPost, items.end(),
                                [](const RouteItem& item) { return item.kind == RouteItemKind::JointPost; }));
    }
}

TEST(WallRouteItems, makeNothingOutOfBoundsOfHostileGraphs) {
    RouteLotBuilder lot(10, 10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At 1e30 adding 2 changes nothing in a float, so both ends of wall 2 are the same point. At
    // 2e9 neighbouring floats are 128 apart, so wall 4 keeps a run of exactly 256 tiles, which
    // passes the length limit and has to be stopped by the lot's bounds.
    lot.wall(1, 0, {-1e30f, 3}, {1e30f, 3})
        .wall(2, 0, {1e30f, 1e30f}, {1e30f + 2.0f, 1e30f + 2.0f})
        .wall(3, 0, {1e30f, -1e30f}, {-1e30f, 1e30f})
        .wall(4, 0, {2e9f, 2e9f}, {2e9f + 256, 2e9f + 256})
        .wall(5, 0, {nan, 1}, {2, 2})
        .wall(6, 0, {1, 1}, {1, 1});
    // Walls 7 and 8 refer to points that don't exist, one past the end and one negative, and
    // neither id may turn up in the result.
    lot.lot().wallGraph->walls.push_back({7, 1, 0, 12345, 0});
    lot.lot().wallGraph->walls.push_back({8, -7, 0, 1, 0});
    lot.stageWall(9, 0, {-1e30f, -1e30f}, {1e30f, 1e30f});
    const std::vector<RouteItem> items = itemsOf(lot);
    const std::vector<RouteItem> walls = ofKind(items, RouteItemKind::Wall);
    // The long straight wall, the zero-length one; every diagonal is skipped, one by its length, one by its
    // tiles lying far off the lot and one by float rounding its run to 0 (an axis-aligned wall then).
    std::vector<unsigned> ids;
    for (const RouteItem& wall : walls)
        ids.push_back(wall.id);
    // Each id appears twice, for body and ring. Wall 6 has no length but still gets its pair, and
    // the stage wall 9 is missing because its diagonal is far too long.
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 1, 2, 2, 6, 6}));
    EXPECT_TRUE(
        sameItems({walls[0]}, {routeItemOf(RouteItemKind::Wall, {-1e30f, 2.925f, 1e30f, 3.075f}, FLT_MAX, 15, 1)}));
    // Straight walls aren't clipped to the lot, so rectangles may reach 1e30, but widening them
    // must not produce an infinity or a NaN. The loop takes in the joint posts as well.
    for (const RouteItem& item : items)
        EXPECT_TRUE(std::isfinite(item.rect.x0) && std::isfinite(item.rect.y1)) << describe(item);
}

} // namespace
} // namespace wrn::sim

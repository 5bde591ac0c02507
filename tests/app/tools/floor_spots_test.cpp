/*
 * Checks how floorSpotAt turns a point into a tile and the quarter at its nearest edge.
 */
#include "app/tools/floor_spots.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(FloorSpotAt, takesTheTriangleOfTheNearestEdge) {
    struct Case {
        float x;
        float y;
        int level;
        FloorSpot spot;
    };
    // Quarters 0 to 3 lie at the low x, high y, high x and low y edges, and a tie takes the lower
    // number. For x -0.5 the tile is -1, rounded down.
    const Case cases[] = {
        {0.5f, 0.5f, 1, {1, 0, 0, 0}},   {0.5f, 0.1f, 1, {1, 0, 0, 3}},   {0.9f, 0.5f, 1, {1, 0, 0, 2}},
        {0.5f, 0.9f, 1, {1, 0, 0, 1}},   {0.1f, 0.5f, 1, {1, 0, 0, 0}},   {0.25f, 0.25f, 1, {1, 0, 0, 0}},
        {0.75f, 0.75f, 1, {1, 0, 0, 1}}, {-0.5f, 3.2f, 4, {4, -1, 3, 3}}, {7.6f, 2.5f, 0, {0, 7, 2, 2}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(floorSpotAt(row.x, row.y, row.level), row.spot) << row.x << ", " << row.y;
}

} // namespace
} // namespace app

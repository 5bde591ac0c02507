/*
 * Checks how wall coverings are carried from one wall graph to another whose walls have different
 * ids. coveringsOfRoomWalls pairs walls by level and end points, then gives each entry the id of
 * the matching main wall. refreshRoomWalls applies this to a Lot: graph 5 is the main graph, graph
 * 0x18 the covered one, and wallLayer supplies the entries. It also copies graphs 5, 7 and 0x1C to
 * wallGraph, layerGraphs and stageWallGraph. Graph 5 must be present for any of this to happen.
 */
#include "content/lot/room_wall_coverings.h"

#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace wrn::content {
namespace {

using wallgraph::Point;
using wallgraph::Wall;
using wallgraph::WallGraph;
using walllayer::Entry;

// One wall to be built, with its level given to both end points.
struct Line {
    std::uint32_t id;
    float x1, y1, x2, y2;
    std::int32_t level = 0;
};

// Each wall gets two points of its own, so walls meet only through their places.
WallGraph graphOf(const std::vector<Line>& lines) {
    WallGraph graph;
    graph.className = "cWallGraph";
    // Point ids are 1 and 2 for the first line, 3 and 4 for the second, and so on. Tests below
    // name points 1 and 2 directly and depend on this.
    std::int32_t nextPoint = 1;
    for (const Line& line : lines) {
        graph.points.push_back({nextPoint, line.x1, line.y1, line.level});
        graph.points.push_back({nextPoint + 1, line.x2, line.y2, line.level});
        graph.walls.push_back({line.id, nextPoint, 0, nextPoint + 1, 0});
        nextPoint += 2;
    }
    return graph;
}

// Writes each entry as id:style:patternA:patternB and a space, so one string comparison checks
// values, count and order. No entries give an empty string.
std::string describe(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries)
        text += std::to_string(entry.wallId) + ":" + std::to_string(entry.style) + ":" +
                std::to_string(entry.patternA) + ":" + std::to_string(entry.patternB) + " ";
    return text;
}

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The entries use the wall ids of covered, while expected uses those of main.
struct CoveringCase {
    const char* name;
    std::vector<Line> covered;
    std::vector<Entry> entries;
    std::vector<Line> main;
    std::string expected;
};

// If several covered walls share a place, the first in graph order wins, whatever the order of the
// entries. A covered wall without an entry does not claim the place, so a later one can still
// supply it. Results follow the order of the main walls, and a main wall without a match gives no
// entry.
TEST(RoomWallCoverings, matchWallsByTheirPlace) {
    // Coordinates are compared in rounded half units. 1.2 and 1.24 double to 2.4 and 2.48, both 2,
    // while 1.26 doubles to 2.52 and becomes 3. -1.25 doubles to -2.5 and must round to -3 to meet
    // -1.3. Points that are not finite or lie beyond a million either way have no place, even when
    // both graphs hold the same value.
    const CoveringCase cases[] = {
        {"drawn the other way", {{10, 1, 1, 4, 1}}, {{10, 7, 3, -1}}, {{3, 4, 1, 1, 1}}, "3:7:3:-1 "},
        {"another level", {{10, 1, 1, 4, 1, 0}}, {{10, 7, 3, 4}}, {{3, 1, 1, 4, 1, 1}}, ""},
        {"same half unit", {{10, 1.2f, 1, 4, 1}}, {{10, 7, 3, 4}}, {{3, 1.24f, 1, 4, 1}}, "3:7:3:4 "},
        {"neighbouring half units", {{10, 1.24f, 1, 4, 1}}, {{10, 7, 3, 4}}, {{3, 1.26f, 1, 4, 1}}, ""},
        {"halves round away from zero", {{10, -1.25f, 1, 4, 1}}, {{10, 7, 3, 4}}, {{3, -1.3f, 1, 4, 1}}, "3:7:3:4 "},
        {"first entry of a repeated id",
         {{10, 1, 1, 4, 1}},
         {{10, 1, 1, 1}, {10, 2, 2, 2}},
         {{3, 1, 1, 4, 1}},
         "3:1:1:1 "},
        {"first covered wall at a place",
         {{10, 1, 1, 4, 1}, {11, 4, 1, 1, 1}},
         {{11, 2, 2, 2}, {10, 1, 1, 1}},
         {{3, 1, 1, 4, 1}},
         "3:1:1:1 "},
        {"a covered wall without an entry records nothing",
         {{10, 1, 1, 4, 1}, {11, 1, 1, 4, 1}},
         {{11, 2, 2, 2}},
         {{3, 1, 1, 4, 1}},
         "3:2:2:2 "},
        {"two main walls at one place",
         {{10, 1, 1, 4, 1}},
         {{10, 5, 6, 7}},
         {{3, 1, 1, 4, 1}, {4, 4, 1, 1, 1}},
         "3:5:6:7 4:5:6:7 "},
        {"main wall order",
         {{10, 1, 1, 4, 1}, {11, 0, 0, 0, 9}},
         {{10, 1, 1, 1}, {11, 2, 2, 2}},
         {{8, 0, 9, 0, 0}, {2, 5, 5, 6, 6}, {5, 1, 1, 4, 1}},
         "8:2:2:2 5:1:1:1 "},
        {"NaN covered point", {{10, kNan, 1, 4, 1}}, {{10, 1, 1, 1}}, {{3, 0, 1, 4, 1}}, ""},
        {"infinite main point", {{10, 1, 1, 4, 1}}, {{10, 1, 1, 1}}, {{3, 1, 1, 4, kInf}}, ""},
        {"beyond a million", {{10, 1, 1, 1000000.5f, 1}}, {{10, 1, 1, 1}}, {{3, 1, 1, 1000000.5f, 1}}, ""},
        {"a million itself", {{10, 1, 1, 1000000, 1}}, {{10, 1, 1, 1}}, {{3, 1, 1, 1000000, 1}}, "3:1:1:1 "},
        {"below minus a million", {{10, -1000001, 1, 4, 1}}, {{10, 1, 1, 1}}, {{3, -1000001, 1, 4, 1}}, ""},
    };
    for (const CoveringCase& c : cases)
        EXPECT_EQ(describe(coveringsOfRoomWalls(graphOf(c.main), graphOf(c.covered), c.entries)), c.expected) << c.name;
}

// A wall with one missing end is skipped on either side, and the complete walls 3 and 10 still
// match.
TEST(RoomWallCoverings, wallWithoutItsPointsHasNoPlace) {
    WallGraph covered = graphOf({{10, 1, 1, 4, 1}});
    WallGraph main = graphOf({{3, 1, 1, 4, 1}});
    main.walls.push_back({4, 1, 0, 99, 0}); // point 99 is missing
    covered.walls.push_back({11, 99, 0, 2, 0});
    EXPECT_EQ(describe(coveringsOfRoomWalls(main, covered, {{10, 1, 1, 1}, {11, 2, 2, 2}})), "3:1:1:1 ");
}

TEST(RoomWallCoverings, repeatedPointIdFindsTheFirstPoint) {
    WallGraph covered = graphOf({{10, 1, 1, 4, 1}});
    WallGraph main = graphOf({{3, 1, 1, 4, 1}});
    // If the last point with an id won, wall 3 would start at (8, 8) and match nothing.
    main.points.push_back({1, 8, 8, 0}); // a second point 1 elsewhere
    EXPECT_EQ(describe(coveringsOfRoomWalls(main, covered, {{10, 1, 1, 1}})), "3:1:1:1 ");
}

// Wall 3 of graph 5 is wall 10 of graph 0x18 drawn the other way, so the entry for 10 should end
// up on 3. Layer graph 6 and the covering of wall 77 are old values that show what a refresh keeps
// or replaces.
Lot lotWithGraphs() {
    Lot lot;
    lot.wallGraphs[5] = graphOf({{3, 4, 1, 1, 1}});
    lot.wallGraphs[7] = graphOf({{1, 0, 0, 1, 0}});
    lot.wallGraphs[0x18] = graphOf({{10, 1, 1, 4, 1}});
    lot.wallGraphs[0x1C] = graphOf({{1, 0, 0, 0, 1}, {2, 0, 1, 1, 1}});
    lot.wallLayer = {{10, 4, 5, 6}};
    lot.layerGraphs[6] = graphOf({{9, 9, 9, 8, 8}});
    lot.roomWallCoverings = {{77, 0, 0, 0}};
    return lot;
}

TEST(RoomWallCoverings, refreshCopiesTheGraphsAndReKeysTheCoverings) {
    Lot lot = lotWithGraphs();
    refreshRoomWalls(lot);
    ASSERT_TRUE(lot.wallGraph);
    EXPECT_EQ(wallgraph::write(*lot.wallGraph), wallgraph::write(lot.wallGraphs[5]));
    EXPECT_EQ(wallgraph::write(lot.layerGraphs.at(7)), wallgraph::write(lot.wallGraphs[7]));
    EXPECT_EQ(lot.layerGraphs.at(6).walls[0].id, 9u); // no graph 6 to copy: kept
    ASSERT_TRUE(lot.stageWallGraph);
    EXPECT_EQ(lot.stageWallGraph->walls.size(), 2u);
    // The old entry for wall 77 is gone: the list is replaced, not added to.
    EXPECT_EQ(describe(lot.roomWallCoverings), "3:4:5:6 ");
    // The source entries keep the ids of graph 0x18, so a later refresh can match them again.
    EXPECT_EQ(describe(lot.wallLayer), "10:4:5:6 ");

    // Edits replace what the first refresh set.
    lot.wallGraphs[5] = graphOf({{6, 1, 1, 4, 1}, {7, 1, 1, 1, 4}});
    lot.wallGraphs[6] = graphOf({{1, 2, 2, 3, 3}});
    // Wall 6 still lies where covered wall 10 does, but with no entries left the result is an
    // empty list, which replaces the old one.
    lot.wallLayer.clear();
    refreshRoomWalls(lot);
    EXPECT_EQ(lot.wallGraph->walls.size(), 2u);
    EXPECT_EQ(lot.layerGraphs.at(6).walls[0].id, 1u);
    EXPECT_TRUE(lot.roomWallCoverings.empty());
}

// Graphs 7 and 0x1C are still there, yet they are not copied either: without graph 5 the refresh
// does nothing at all.
TEST(RoomWallCoverings, refreshWithoutTheMainGraphChangesNothing) {
    Lot lot = lotWithGraphs();
    lot.wallGraphs.erase(5);
    refreshRoomWalls(lot);
    EXPECT_FALSE(lot.wallGraph);
    EXPECT_FALSE(lot.layerGraphs.contains(7));
    EXPECT_EQ(lot.layerGraphs.at(6).walls[0].id, 9u);
    EXPECT_FALSE(lot.stageWallGraph);
    EXPECT_EQ(describe(lot.roomWallCoverings), "77:0:0:0 ");
}

// A missing covered graph differs from an empty wall layer: the old coverings stay. The stage
// graph is set beforehand so that keeping it can be told from leaving it unset.
TEST(RoomWallCoverings, refreshWithoutTheCoveredGraphKeepsTheCoverings) {
    Lot lot = lotWithGraphs();
    lot.wallGraphs.erase(0x18);
    lot.wallGraphs.erase(0x1C);
    lot.stageWallGraph = graphOf({});
    refreshRoomWalls(lot);
    EXPECT_TRUE(lot.wallGraph);
    EXPECT_EQ(describe(lot.roomWallCoverings), "77:0:0:0 ");
    EXPECT_TRUE(lot.stageWallGraph->walls.empty());
}

} // namespace
} // namespace wrn::content

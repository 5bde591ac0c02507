/*
 * Builds small WallLayers from hand-written wall graphs and checks how they are read, searched,
 * edited and saved. A graph gives points, rooms and walls; the layer turns them into vertices,
 * faces and edges, and saved() turns them back. Edits go through add and remove, with a null grid
 * and a constant room callback, so that the graph is tested without room grids. The id helpers
 * list the layer's contents in its own order, so a comparison checks sorting as well as
 * membership.
 */
#include "content/build/wall_layer.h"

#include "content/build/wall_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace wrn::content {
namespace {

using testing::GraphPoint;
using testing::GraphWall;
using testing::wallGraph;

// Stands in for the callback that add and remove take to find a segment's room. It answers 0 for
// any wall, which is enough while no grid is passed.
const WallLayer::RoomOf kNoRooms = [](const WallSegment&) -> std::uint16_t { return 0; };

// Ids come out in the layer's vertex order, not by id, and a repeated id is listed as often as it
// occurs.
std::vector<std::int32_t> vertexIds(const WallLayer& layer) {
    std::vector<std::int32_t> ids;
    for (const auto& vertex : layer.vertices())
        ids.push_back(vertex->id);
    return ids;
}

std::vector<std::int32_t> faceIds(const WallLayer& layer) {
    std::vector<std::int32_t> ids;
    for (const auto& room : layer.faces())
        ids.push_back(room->id);
    return ids;
}

std::vector<std::int32_t> edgeIds(const WallLayer& layer) {
    std::vector<std::int32_t> ids;
    for (const auto& edge : layer.edges())
        ids.push_back(edge->id);
    return ids;
}

// Moves a value by a number of neighbouring floats, down for a negative count. The step size
// follows the value: stepped(0.0f, -2) is a denormal just below zero, while three steps below 4 is
// still about 3.9999993.
float stepped(float value, int steps) {
    for (; steps > 0; --steps)
        value = std::nextafter(value, std::numeric_limits<float>::infinity());
    for (; steps < 0; ++steps)
        value = std::nextafter(value, -std::numeric_limits<float>::infinity());
    return value;
}

// A point is dropped when a coordinate is NaN, infinite or a million or more in either direction;
// 999999.9f still stands. A wall is dropped when an end is missing or both ends are one vertex.
// Dropping a point therefore takes its walls with it, as wall 11 goes with point 3.
TEST(WallLayer, dropsPointsAndWallsThatCannotStand) {
    const float inf = std::numeric_limits<float>::infinity();
    WallLayer layer(wallGraph(
        {
            {1, 2, 2, 1},
            {2, 3, 2, 0},
            {3, std::nanf(""), 1},
            {4, 1, inf},
            {5, 1000000, 1},
            {6, 1, -1000000},
            {7, 999999.9f, 2},
            {8, 5, 5, 0},
            {8, 6, 6, 0}, // a repeated id: the walls use the first
            {9, 2, 2, 0},
        },
        {3, 0, 1},
        {
            {10, 1, 0, 2, 0}, // from storey 1 to storey 0: kept, it joins two vertices
            {11, 2, 1, 3, 0}, // a dropped end
            {12, 4, 0, 9, 0},
            {13, 9, 3, 9, 0},  // one vertex at both ends
            {14, 7, 0, 50, 0}, // no such point
            {15, 9, 3, 8, 1},
            {16, 8, 0, 2, 0},
        }));
    // By (level, x, y): storey 0 first, then the vertex of storey 1.
    EXPECT_EQ(vertexIds(layer), (std::vector<std::int32_t>{9, 2, 8, 8, 7, 1}));
    // The rooms were given as 3, 0, 1; the layer keeps them by ascending id.
    EXPECT_EQ(faceIds(layer), (std::vector<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(edgeIds(layer), (std::vector<std::int32_t>{10, 15, 16}));

    wallgraph::WallGraph saved = layer.saved();
    // Walls keep their ids and direction through saving, so index 1 is wall 15, from point 9 with
    // value 3 to point 8 with value 1.
    ASSERT_EQ(saved.walls.size(), 3u);
    EXPECT_EQ(saved.walls[1].from, 9);
    EXPECT_EQ(saved.walls[1].fromValue, 3);
    EXPECT_EQ(saved.walls[1].to, 8);
    EXPECT_EQ(saved.walls[1].toValue, 1);
    // The first vertex with id 8 holds the walls; the other stands alone.
    const WallLayer::Vertex* first8 = layer.findVertex(5, 5, 0);
    const WallLayer::Vertex* second8 = layer.findVertex(6, 6, 0);
    ASSERT_TRUE(first8 && second8);
    EXPECT_EQ(first8->degree, 2);
    EXPECT_EQ(second8->degree, 0);
    EXPECT_FALSE(second8->first.has_value());
}

// The points are already in (level, x, y) order, and rooms and walls in ascending id order, which
// is how the layer keeps them. That is what lets the bytes be compared: a graph listed in another
// order would hold the same walls but be written differently.
TEST(WallLayer, savesAnUneditedLayerAsItWasRead) {
    wallgraph::WallGraph graph = wallGraph(
        {{1, 0, 0}, {4, 0, 1}, {2, 1, 0}, {3, 1, 1}, {5, 0, 0, 1}, {6, 1, 0, 1}}, {0, 2, 7},
        {{20, 1, 0, 2, 2}, {21, 2, 0, 3, 2}, {22, 3, 7, 4, 2}, {23, 4, 0, 1, 0}, {24, 5, 0, 6, 0}}, 31, 44, -2);
    graph.version = 5;
    WallLayer layer(graph);
    wallgraph::WallGraph saved = layer.saved();
    EXPECT_EQ(saved.className, graph.className);
    EXPECT_EQ(saved.classId, graph.classId);
    EXPECT_EQ(saved.version, 5u);
    EXPECT_EQ(saved.header, graph.header);
    EXPECT_EQ(wallgraph::write(saved), wallgraph::write(graph));
}

// The header holds the next free ids, points in slot 6 and walls in slot 7. The first wall starts
// at standing vertex 1 and so uses one new point id, 31. The second needs two, 32 and 33, which
// leaves 34; two walls move the other counter from 44 to 46.
TEST(WallLayer, addAdvancesThePointAndWallCounters) {
    WallLayer layer(wallGraph({{1, 0, 0}}, {0}, {}, 31, 44));
    const WallLayer::Edge* edge = layer.add({0, 0, 1, 0, 0}, nullptr, kNoRooms);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->id, 44);
    EXPECT_EQ(edge->ends[0]->id, 1);
    EXPECT_EQ(edge->ends[1]->id, 31);
    edge = layer.add({2, 0, 3, 0, 0}, nullptr, kNoRooms);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->id, 45);
    EXPECT_EQ(edge->ends[0]->id, 32);
    EXPECT_EQ(edge->ends[1]->id, 33);
    EXPECT_EQ(layer.header().header[6], 34u);
    EXPECT_EQ(layer.header().header[7], 46u);
    // Without a grid both sides take the lowest room.
    EXPECT_EQ(edge->faces[0], layer.faceById(0));
    EXPECT_EQ(edge->faces[1], layer.faceById(0));
    wallgraph::WallGraph saved = layer.saved();
    EXPECT_EQ(saved.header[6], 34u);
    EXPECT_EQ(saved.header[7], 46u);
}

// Ends within the float tolerance count as one vertex, and a wall needs two. The refusal has to
// come before anything is created, or a lone vertex or a used-up id would stay behind.
TEST(WallLayer, addOfOneVertexChangesNothing) {
    struct Row {
        const char* name;
        WallSegment segment;
    };
    const Row rows[] = {
        {"equal new ends", {4, 4, 4, 4, 0}},
        {"new ends a few steps apart", {4, 4, stepped(4, -3), 4, 0}},
        {"both ends at a standing vertex", {0, 0, stepped(0.0f, -2), 0, 0}},
        {"not finite", {std::nanf(""), 1, 2, 1, 0}},
        {"too far", {1000000, 1, 2, 1, 0}},
    };
    for (const Row& row : rows) {
        WallLayer layer(wallGraph({{1, 0, 0}, {2, 1, 0}}, {0}, {{5, 1, 0, 2, 0}}, 31, 44));
        EXPECT_EQ(layer.add(row.segment, nullptr, kNoRooms), nullptr) << row.name;
        EXPECT_EQ(vertexIds(layer), (std::vector<std::int32_t>{1, 2})) << row.name;
        EXPECT_EQ(edgeIds(layer), (std::vector<std::int32_t>{5})) << row.name;
        EXPECT_EQ(layer.header().header[6], 31u) << row.name;
        EXPECT_EQ(layer.header().header[7], 44u) << row.name;
    }
}

// The whole-number offsets from 5 are exact in float, so the angle must equal the double result
// rounded once to float. Due west gives pi and not -pi, which makes it the largest angle in a
// ring.
TEST(WallLayer, principalDirectionsHaveExactAngles) {
    struct Row {
        float dx, dy;
        double expected;
    };
    const double pi = std::numbers::pi;
    const Row rows[] = {{1, 0, 0},           {1, 1, pi / 4},   {0, 1, pi / 2},
                        {-1, 1, 3 * pi / 4}, {-1, 0, pi},      {-1, -1, -3 * pi / 4},
                        {0, -1, -pi / 2},    {1, -1, -pi / 4}, {2, 1, std::atan2(1.0, 2.0)}};
    for (const Row& row : rows) {
        WallLayer layer(wallGraph({}, {0}, {}));
        const WallLayer::Edge* edge = layer.add({5, 5, 5 + row.dx, 5 + row.dy, 0}, nullptr, kNoRooms);
        ASSERT_NE(edge, nullptr);
        // Ref holds a mutable edge pointer while add returns a const one, hence the cast. Rot 0
        // views the edge from its first end.
        WallLayer::Ref ref{const_cast<WallLayer::Edge*>(edge), 0};
        EXPECT_EQ(WallLayer::angle(ref), static_cast<float>(row.expected)) << row.dx << ", " << row.dy;
    }
}

// The walls around a vertex form a ring that starts at the smallest angle: (5, 4) at -pi/2, (6, 5)
// at 0, (5, 6) at pi/2 and (4, 5) at pi. The walls are added in mixed directions and out of order,
// so the order must come from the angles.
TEST(WallLayer, ringsRunInAscendingAngleFromFirst) {
    WallLayer layer(wallGraph({}, {0}, {}));
    for (WallSegment segment : {WallSegment{5, 5, 5, 6, 0}, WallSegment{4, 5, 5, 5, 0}, WallSegment{5, 5, 6, 5, 0},
                                WallSegment{5, 4, 5, 5, 0}})
        ASSERT_NE(layer.add(segment, nullptr, kNoRooms), nullptr);
    auto ends = [&] {
        std::vector<std::pair<float, float>> list;
        // Segments are turned to start at the vertex asked for, even those stored the other way,
        // such as (4, 5) to (5, 5).
        for (const WallSegment& s : layer.segmentsAt(5, 5, 0)) {
            EXPECT_EQ(s.x1, 5);
            EXPECT_EQ(s.y1, 5);
            list.emplace_back(s.x2, s.y2);
        }
        return list;
    };
    using Ends = std::vector<std::pair<float, float>>;
    EXPECT_EQ(ends(), (Ends{{5, 4}, {6, 5}, {5, 6}, {4, 5}}));
    // Pi/4 falls between 0 and pi/2, so this wall goes into the middle of the ring.
    ASSERT_NE(layer.add({6, 6, 5, 5, 0}, nullptr, kNoRooms), nullptr);
    EXPECT_EQ(ends(), (Ends{{5, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 5}}));
    ASSERT_NE(layer.add({5, 5, 4, 4, 0}, nullptr, kNoRooms), nullptr); // smaller than every angle: the new first
    EXPECT_EQ(ends(), (Ends{{4, 4}, {5, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 5}}));
    EXPECT_EQ(layer.findVertex(5, 5, 0)->degree, 6);

    // This takes away the ring's first wall, so the start has to move on to (5, 4). The next
    // removal names its wall against the stored direction.
    ASSERT_TRUE(layer.remove({5, 5, 4, 4, 0}, nullptr, kNoRooms));
    ASSERT_TRUE(layer.remove({5, 6, 5, 5, 0}, nullptr, kNoRooms));
    EXPECT_EQ(ends(), (Ends{{5, 4}, {6, 5}, {6, 6}, {4, 5}}));
    EXPECT_EQ(layer.findVertex(4, 4, 0), nullptr); // a corner goes with its last wall
    EXPECT_EQ(layer.findVertex(5, 5, 0)->degree, 4);
}

// A query matches when each coordinate is fewer than 32 float steps away: 31 is found, 32 is not.
// The tolerance is lopsided, because the search goes to the first vertex that does not sort before
// the query. With x a step lower the vertex still sorts after the query, so y may be a step
// higher; with x equal and y higher it has been passed.
TEST(WallLayer, findVertexAcceptsThirtyTwoFloatSteps) {
    struct Row {
        const char* name;
        float x, y;
        int level;
        bool found;
    };
    const Row rows[] = {
        {"exact", 5, 5, 0, true},
        {"x 31 steps below", stepped(5, -31), 5, 0, true},
        {"x 32 steps below", stepped(5, -32), 5, 0, false},
        {"y 31 steps below", 5, stepped(5, -31), 0, true},
        {"y 32 steps below", 5, stepped(5, -32), 0, false},
        {"x below, y a step above", stepped(5, -1), stepped(5, 1), 0, true},
        {"above: the search lands past it", 5, stepped(5, 1), 0, false},
        {"another storey", 5, 5, 1, false},
        {"negative zero", -0.0f, 2, 0, true},
        {"below zero", stepped(0.0f, -31), 2, 0, true},
    };
    WallLayer layer(wallGraph({{1, 5, 5}, {2, 0, 2}, {3, 9, 9}}, {0}, {}));
    for (const Row& row : rows) {
        const WallLayer::Vertex* vertex = layer.findVertex(row.x, row.y, row.level);
        EXPECT_EQ(vertex != nullptr, row.found) << row.name;
    }
    EXPECT_EQ(layer.findVertex(stepped(5, -31), 5, 0)->id, 1);
    EXPECT_EQ(layer.findVertex(stepped(0.0f, -31), 2, 0)->id, 2);
    EXPECT_TRUE(withinFloatSteps(-1e-45f, 1e-45f)); // across zero: -1 - 1
    // More than two billion floats lie between 1 and -1, so the step count must not wrap round to
    // a small number.
    EXPECT_FALSE(withinFloatSteps(1, -1));
}

// A lookup matches a wall from either end and reports the direction through rot: 0 along the
// stored wall, 2 against it.
TEST(WallLayer, looksUpWallsInEitherDirection) {
    WallLayer layer(wallGraph({{1, 0, 0}, {2, 1, 0}, {3, 1, 1}}, {0, 4}, {{10, 1, 4, 2, 0}, {11, 2, 0, 3, 4}}));
    const WallSegment stored{0, 0, 1, 0, 0};
    const WallSegment against{1, 0, 0, 0, 0};
    ASSERT_TRUE(layer.find(stored).has_value());
    EXPECT_EQ(layer.find(stored)->rot, 0);
    ASSERT_TRUE(layer.find(against).has_value());
    EXPECT_EQ(layer.find(against)->rot, 2);
    EXPECT_EQ(layer.find(against)->edge->id, 10);
    EXPECT_TRUE(layer.contains(against));
    // Both ends are standing vertices, but no wall joins them. The storey counts too, so the same
    // ends one level up are not found.
    EXPECT_FALSE(layer.contains({0, 0, 1, 1, 0}));
    EXPECT_FALSE(layer.contains({0, 0, 1, 0, 1}));
    EXPECT_EQ(layer.storedOf(against), stored);
    EXPECT_EQ(layer.storedOf({1, 1, 1, 0, 0}), (WallSegment{1, 0, 1, 1, 0}));
    EXPECT_FALSE(layer.storedOf({5, 5, 6, 5, 0}).has_value());
    EXPECT_EQ(layer.idOf(against), 10);
    EXPECT_EQ(layer.idOf({1, 1, 1, 0, 0}), 11);
    EXPECT_EQ(layer.idOf({0, 0, 1, 1, 0}), -1);
    // Wall 11 leaves (1, 0) at pi/2 and wall 10, turned round, at pi.
    EXPECT_EQ(layer.segmentsAt(1, 0, 0), (std::vector<WallSegment>{{1, 0, 1, 1, 0}, {1, 0, 0, 0, 0}}));
    EXPECT_TRUE(layer.segmentsAt(4, 4, 0).empty());
    ASSERT_NE(layer.faceById(4), nullptr);
    EXPECT_EQ(layer.faceById(4)->id, 4);
    EXPECT_EQ(layer.faceById(2), nullptr);
    // Wall 10 was read with values 4 and 0: the from value names the room in faces[0], the to
    // value the one in faces[1].
    EXPECT_EQ(layer.find(stored)->edge->faces[0], layer.faceById(4));
    EXPECT_EQ(layer.find(stored)->edge->faces[1], layer.faceById(0));
    // The first segment has vertices but no wall, the second not even vertices. Both removals fail
    // and leave the layer as it was.
    EXPECT_FALSE(layer.remove({0, 0, 1, 1, 0}, nullptr, kNoRooms));
    EXPECT_FALSE(layer.remove({7, 7, 8, 7, 0}, nullptr, kNoRooms));
    EXPECT_EQ(edgeIds(layer), (std::vector<std::int32_t>{10, 11}));
    EXPECT_EQ(vertexIds(layer), (std::vector<std::int32_t>{1, 2, 3}));
}

// Gaps are filled before the range grows: rooms 0, 1, 3 give 2, and 0, 1, 2 give 3. The rooms may
// be listed in any order, as 5, 0 shows.
TEST(WallLayer, newFaceTakesTheLowestFreeId) {
    struct Row {
        std::vector<std::int32_t> rooms;
        std::int32_t expected;
    };
    const Row rows[] = {{{}, 0}, {{1, 2}, 0}, {{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{5, 0}, 1}};
    for (const Row& row : rows) {
        WallLayer layer(wallGraph({}, row.rooms, {}));
        EXPECT_EQ(layer.newFace()->id, row.expected);
        std::vector<std::int32_t> ids = faceIds(layer);
        // The new face must go in at its sorted place, not at the end.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        EXPECT_EQ(ids.size(), row.rooms.size() + 1);
    }
}

} // namespace
} // namespace wrn::content

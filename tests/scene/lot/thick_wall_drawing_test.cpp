/*
 * Checks the basic drawing of thick walls: which quads a wall consists of, that they form a closed
 * body, and how texture and light map coordinates run over them. Walls come from the fixture, are
 * joined and then drawn into primitives by material, or placed as world triangles for the volume
 * and edge checks. The helpers judge a triangle list as a whole, while the tests compare single
 * vertices with coordinates worked out from the wall's length of 2 and height of 3.
 */
#include "scene/lot/thick_walls.h"

#include "scene/lot/thick_wall_fixture.h"
#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace wrn::test {
namespace {

using scene::Primitive;
using scene::ThickWall;

Point3 minus(Point3 a, Point3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point3 cross(Point3 a, Point3 b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(Point3 a, Point3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Adds up the signed volumes of the tetrahedra between the origin and each triangle, which gives
// the volume of a closed body whose triangles are wound outwards. A wall's missing bottom does no
// harm as long as it lies at height 0: that plane passes through the origin, so the bottom would
// add nothing.
double volumeOf(const std::vector<WorldTriangle>& triangles) {
    double volume = 0;
    for (const WorldTriangle& t : triangles)
        volume += dot(t.corners[0], cross(t.corners[1], t.corners[2])) / 6.0;
    return volume;
}

// Edges, welded by position, that don't have exactly one triangle on each side.
std::vector<std::array<Point3, 2>> openEdges(const std::vector<WorldTriangle>& triangles) {
    using Key = std::array<long, 3>;
    // Snaps positions to a grid of 0.0001, so corners computed separately for neighbouring quads
    // meet in one key despite float noise.
    const auto keyOf = [](Point3 p) {
        return Key{std::lround(p[0] * 1e4), std::lround(p[1] * 1e4), std::lround(p[2] * 1e4)};
    };
    std::map<std::pair<Key, Key>, std::pair<int, std::array<Point3, 2>>> edges;
    for (const WorldTriangle& t : triangles)
        for (std::size_t k = 0; k < 3; ++k) {
            const Point3 a = t.corners[k];
            const Point3 b = t.corners[(k + 1) % 3];
            const Key ka = keyOf(a), kb = keyOf(b);
            // An edge whose ends fall on the same key has no direction to count.
            if (ka == kb) continue;
            // The smaller key goes first, so both directions of an edge share one entry and the
            // sign of the count tells them apart.
            auto& entry = edges[{std::min(ka, kb), std::max(ka, kb)}];
            entry.first += ka < kb ? 1 : -1; // a shared edge is walked once each way
            entry.second = {a, b};
        }
    std::vector<std::array<Point3, 2>> open;
    // Zero means the edge was walked equally often each way. Two triangles walking it the same way
    // leave 2 or -2 and are reported too, and so is a long edge that meets two shorter ones,
    // because their keys differ.
    for (const auto& [key, entry] : edges)
        if (entry.first != 0) open.push_back(entry.second);
    return open;
}

// Every triangle turns its front the way its vertices' normal points.
void expectWoundAsTheNormals(const Primitives& primitives) {
    for (const auto& [material, primitive] : primitives) {
        const std::vector<Vertex> v = verticesOf(primitive);
        for (std::size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
            const Vertex& a = v[primitive.indices[i]];
            const Point3 area = cross(minus(v[primitive.indices[i + 1]].position, a.position),
                                      minus(v[primitive.indices[i + 2]].position, a.position));
            // Slivers are skipped: when the cross product is no longer than about 1e-6, its
            // direction is mostly rounding noise.
            if (dot(area, area) > 1e-12f) {
                EXPECT_GT(dot(area, a.normal), 0) << "material " << material << " at " << i;
            }
        }
    }
}

using ThickWallDrawing = WallBench;

// A wall from the graph closes its free ends by turning a side round each: the first round the
// start, the second round the end. Each side material thus holds two quads, 12 vertices, and the
// top material only the cap.
TEST_F(ThickWallDrawing, ALoneGraphWallHasOneQuadASideWrappedEndsAndOneCap) {
    std::vector<ThickWall> walls{loneWall()};
    scene::joinWalls(walls);
    const Primitives primitives = draw(walls[0], 0);
    expectWoundAsTheNormals(primitives);
    const int front = materials["front"], back = materials["back"], top = materials["top"];
    EXPECT_EQ(vertexCount(primitives, front), 12u); // its side and the start's wrap
    EXPECT_EQ(vertexCount(primitives, back), 12u);
    for (const Vertex& v : facing(primitives, front, kSouth)) {
        EXPECT_FLOAT_EQ(v.position[1], -0.075f);
        // On the side itself u covers the length once, x / 2, and v runs from 0 at the top to 1 at
        // the floor. The second side runs the other way, so its u starts at the wall's end.
        EXPECT_FLOAT_EQ(v.uv[0], v.position[0] / 2);
        EXPECT_FLOAT_EQ(v.uv[1], (3 - v.position[2]) / 3);
    }
    for (const Vertex& v : facing(primitives, back, kNorth)) {
        EXPECT_FLOAT_EQ(v.position[1], 0.075f);
        EXPECT_FLOAT_EQ(v.uv[0], 1 - v.position[0] / 2);
    }
    // The first side turns round the start, from the second face (u 0.85) to its own (u 1), the second round the end.
    const std::vector<Vertex> startWrap = facing(primitives, front, kWest);
    const std::vector<Vertex> endWrap = facing(primitives, back, kEast);
    ASSERT_EQ(startWrap.size(), 6u);
    ASSERT_EQ(endWrap.size(), 6u);
    for (const Vertex& v : startWrap) {
        EXPECT_FLOAT_EQ(v.position[0], 0);
        EXPECT_FLOAT_EQ(v.uv[0], v.position[1] > 0 ? 0.85f : 1.0f);
    }
    for (const Vertex& v : endWrap) {
        EXPECT_FLOAT_EQ(v.position[0], 2);
        EXPECT_FLOAT_EQ(v.uv[0], v.position[1] < 0 ? 0.85f : 1.0f);
    }
    const std::vector<Vertex> cap = facing(primitives, top, kUp);
    EXPECT_EQ(cap.size(), 6u);
    EXPECT_EQ(vertexCount(primitives, top), 6u); // no end faces
    for (const Vertex& v : cap) {
        EXPECT_FLOAT_EQ(v.position[2], 3);
        // The cap takes its texture coordinates straight from the world x and y, so the pattern
        // doesn't depend on the wall's length.
        EXPECT_EQ(v.uv, (std::array<float, 2>{v.position[0], v.position[1]}));
    }
    EXPECT_TRUE(primitives.at(front).uvs2.empty());
}

// The defaults describe a full-height wall from the graph; a cutHeight of 0 means uncut.
struct SlabCase {
    std::string name;
    bool fromWallGraph = true;
    float halfThickness = 0.075f;
    float cutHeight = 0;
};

void PrintTo(const SlabCase& row, std::ostream* out) { *out << row.name; }

class ClosedSlab : public WallBench, public testing::WithParamInterface<SlabCase> {};

TEST_P(ClosedSlab, IsClosedButForItsBottomAndHoldsItsVolume) {
    const SlabCase& row = GetParam();
    std::vector<ThickWall> walls{loneWall()};
    walls[0].fromWallGraph = row.fromWallGraph;
    walls[0].halfThickness = row.halfThickness;
    scene::joinWalls(walls);
    const std::vector<WorldTriangle> triangles = placed(walls[0], row.cutHeight);
    // Edges may stay open only along the floor, since no bottom is drawn. A gap between a side, an
    // end and the cap would show up as an open edge above height 0.
    for (const std::array<Point3, 2>& edge : openEdges(triangles)) {
        EXPECT_FLOAT_EQ(edge[0][2], 0) << edge[0][0] << " " << edge[0][1];
        EXPECT_FLOAT_EQ(edge[1][2], 0) << edge[1][0] << " " << edge[1][1];
    }
    const float height = row.cutHeight > 0 ? row.cutHeight : 3;
    // Length 2 times the full thickness times the height: 2 * 0.15 * 3 = 0.9 for the graph wall, 2
    // * 0.1 * 0.2 = 0.04 for the stage side cut down.
    EXPECT_NEAR(volumeOf(triangles), 2 * 2 * row.halfThickness * height, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Walls, ClosedSlab,
                         testing::Values(SlabCase{"graphWall"}, SlabCase{"graphWallCutDown", true, 0.075f, 0.2f},
                                         SlabCase{"stageSide", false, 0.05f},
                                         SlabCase{"stageSideCutDown", false, 0.05f, 0.2f}),
                         [](const testing::TestParamInfo<SlabCase>& info) { return info.param.name; });

// The texture is 3 high and the wall stands from 1 to 2, so a third of it shows. As a low wall it
// shows the lowest third, v from 1 at the bottom to 2/3 at the top; otherwise the uppermost, v
// from 1/3 to 0.
TEST_F(ThickWallDrawing, ALowWallLaysItsTextureFromTheBottomUp) {
    std::vector<ThickWall> walls{loneWall()};
    walls[0].startBottom = walls[0].endBottom = 1;
    walls[0].startTop = walls[0].endTop = 2;
    walls[0].lowWall = true;
    scene::joinWalls(walls);
    const std::vector<Vertex> side = facing(draw(walls[0], 0), materials["front"], kSouth);
    ASSERT_EQ(side.size(), 6u);
    for (const Vertex& v : side)
        EXPECT_FLOAT_EQ(v.uv[1], v.position[2] == 1 ? 1.0f : 1 - 1.0f / 3) << v.position[2];
    walls[0].lowWall = false;
    for (const Vertex& v : facing(draw(walls[0], 0), materials["front"], kSouth))
        EXPECT_FLOAT_EQ(v.uv[1], v.position[2] == 1 ? 1.0f / 3 : 0.0f) << v.position[2];
}

// The expected u at each x a side has vertices at.
void expectU(const std::vector<Vertex>& side, const std::map<float, float>& uAtX) {
    // Without this an empty side would pass, as the loop below would check nothing.
    ASSERT_FALSE(side.empty());
    for (const Vertex& v : side) {
        // Rounding makes the computed x equal to the literal used as key, for instance 2.075f; an
        // x that isn't in the map is a vertex the test didn't expect.
        const auto expected = uAtX.find(std::round(v.position[0] * 1e4f) / 1e4f);
        ASSERT_NE(expected, uAtX.end()) << v.position[0];
        EXPECT_NEAR(v.uv[0], expected->second, 1e-6f) << v.position[0];
    }
}

TEST_F(ThickWallDrawing, SidesLayUOverTheirExtentOrAlongTheAxisUnderAMask) {
    std::vector<ThickWall> walls = lCorner();
    // A roof bending over the middle puts a vertex there; its underside stays above the storey top.
    scene::RoofShape roof;
    // The two planes meet over x = 1, the middle of the wall, which is where the extra vertex is
    // expected.
    roof.planes = {{{0, 0}, {1, 0}}, {{2, 0}, {-1, 0}}};
    roof.baseHeight = 3.5f;
    walls[0].ceiling.roofs = {&roof};
    // The first side reaches past the end to the outside corner (2.075), the second only to the inside one (1.925):
    // each extent maps piecewise so that half the wall's length is 0.5 on both.
    expectU(facing(draw(walls[0], 0), materials["front"], kSouth), {{0, 0}, {1, 0.5f}, {2.075f, 1}});
    expectU(facing(draw(walls[0], 0), materials["back"], kNorth), {{1.925f, 0}, {1, 0.5f}, {0, 1}});
    // Under a mask u is the distance from the side's own start over the length, held to [0, 1].
    masked("back cut", maskPicture(4, 4, {0, 0}, {0, 0}));
    // Nothing is open in these masks, so the sides keep their shape and only the way u is laid
    // changes.
    masked("front cut", maskPicture(4, 4, {0, 0}, {0, 0}));
    walls[0].sideMaterials = {"front cut", "back cut"};
    walls[0].masks = {"door mask", "door mask"};
    const Primitives cut = draw(walls[0], 0);
    // The second side starts at the wall's end but its first vertex is at 1.925, so u begins at (2
    // - 1.925) / 2 = 0.0375. The first side reaches 2.075 / 2 = 1.0375, which is held at 1.
    expectU(facing(cut, materials["back cut"], kNorth), {{1.925f, 0.0375f}, {1, 0.5f}, {0, 1}});
    expectU(facing(cut, materials["front cut"], kSouth), {{0, 0}, {1, 0.5f}, {2.075f, 1}});
}

TEST_F(ThickWallDrawing, LightCellsGiveEverySideVertexMapCoordinates) {
    std::vector<ThickWall> walls{loneWall()};
    scene::joinWalls(walls);
    // The four numbers are the cell's left, top, right and bottom in the map, so this one is 0.2
    // wide and 0.4 high. Only the first side has a cell.
    const Cells cells{scene::LightCell{0.1f, 0.2f, 0.3f, 0.6f}, std::nullopt};
    const Primitives primitives = draw(walls[0], 0, &cells);
    const std::vector<Vertex> front = verticesOf(primitives.at(materials["front"]));
    ASSERT_EQ(front.size(), 12u); // the wrap included
    for (const Vertex& v : front) {
        // The wrap round the start lies at x = 0 throughout, so it stays on the cell's left edge;
        // the side's corner at x = 2 on the floor gets (0.3, 0.6).
        const float a = v.position[0] / 2;
        const float b = (3 - v.position[2]) / 3;
        EXPECT_NEAR(v.uv2[0], 0.1f + a * 0.2f, 1e-6f);
        EXPECT_NEAR(v.uv2[1], 0.2f + b * 0.4f, 1e-6f);
    }
    EXPECT_TRUE(primitives.at(materials["back"]).uvs2.empty());
    EXPECT_TRUE(primitives.at(materials["top"]).uvs2.empty());

    const Cells second{std::nullopt, scene::LightCell{0.5f, 0.5f, 0.7f, 0.9f}};
    for (const Vertex& v : verticesOf(draw(walls[0], 0, &second).at(materials["back"]))) {
        EXPECT_NEAR(v.uv2[0], 0.5f + (1 - v.position[0] / 2) * 0.2f, 1e-6f); // along the second side, from the end
        EXPECT_NEAR(v.uv2[1], 0.5f + (3 - v.position[2]) / 3 * 0.4f, 1e-6f);
    }
    // Both sides in one material, one with a cell: the list still holds a pair a vertex.
    walls[0].sideMaterials[1] = "front";
    // Two sides with their wraps make 24 vertices and so 48 numbers. The side without a cell must
    // add pairs as well, or the second coordinates would no longer line up with the positions.
    const Primitive shared = draw(walls[0], 0, &cells).at(materials["front"]);
    EXPECT_EQ(shared.uvs2.size(), shared.positions.size() / 3 * 2);
}

} // namespace
} // namespace wrn::test

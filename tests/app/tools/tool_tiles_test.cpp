/*
 * Checks the tiles a tool lights on the lot, drawn as two meshes: look 0 for green and look 1 for
 * red. TileLot runs frames over a small scene, with or without a terrain grid, and the tests
 * compare the triangles built there with ones worked out by flatQuarters and Cell. A first frame
 * makes the two instances and their placeholder meshes; after that a mesh is rebuilt only in a
 * frame that finds toolTilesChanged set. Points are in the lot's own axes, route y before route x,
 * and the instance's transform carries them into the scene.
 */
#include "scene/lot/lot_ground.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using app::LotLife;

// The transform of a look with nothing to show; its instance and mesh stay in the scene for the
// next rebuild.
constexpr std::array<float, 12> kZero{};
// Part of every expected height, on flat tiles and terrain alike.
constexpr float kLift = 0.004f;
constexpr unsigned kCells = 2;   // terrain cells per tile side
// Nine rows bound 8 cells, or four tiles. Six columns bound 5 cells, or two and a half tiles: the
// tile at x = 2 would need columns 4 to 6, and the last is 5.
constexpr unsigned kRows = 9;    // along route y: four tiles
constexpr unsigned kColumns = 6; // along route x: the third tile would reach past the last

using Point = std::array<float, 3>; // route y, route x, height
using Triangle = std::array<Point, 3>;

// The drawn terrain's vertex (row, column), lifted as a lit tile lies on it.
Point vertex(unsigned row, unsigned column) {
    // Vertex (4, 2) is (2, 1, 0.424): 0.4 from the row, 0.02 from the column and 0.004 of lift.
    // Rows climb ten times as steeply as columns, so swapped axes give wrong heights.
    return {static_cast<float>(row) / kCells, static_cast<float>(column) / kCells,
            0.1f * static_cast<float>(row) + 0.01f * static_cast<float>(column) + kLift};
}

// The middle of a cell, halfway along the diagonal from A to D on which the cell is split.
Point centreOf(const Point& a, const Point& d) { return {(a[0] + d[0]) / 2, (a[1] + d[1]) / 2, (a[2] + d[2]) / 2}; }

// The lot's terrain as the lot scene draws it: one mesh whose first primitive holds the vertex grid, row major.
void drawTerrain(scene::Scene& scene) {
    scene::Primitive grid;
    for (unsigned row = 0; row < kRows; ++row)
        for (unsigned column = 0; column < kColumns; ++column) {
            Point at = vertex(row, column);
            // The terrain itself lies without the lift, which the lit tiles have to add. Taking it
            // off again may round a little, which near allows for.
            at[2] -= kLift;
            grid.positions.insert(grid.positions.end(), at.begin(), at.end());
        }
    // One triangle only, so the tiles expected on the terrain can't be found through the indices:
    // they have to come from the grid of positions and the counts in lotGround.
    grid.indices = {0, 1, 2};
    scene.meshes.push_back(scene::Mesh{.name = "terrain", .primitives = {grid}});
    // Names the mesh by its index, so it must follow the push above. The lot's x runs along route
    // y, which is why pointsX counts the rows.
    scene.lotGround =
        std::make_shared<const scene::LotGround>(scene::LotGround{.meshes = {static_cast<int>(scene.meshes.size() - 1)},
                                                                  .subdivisions = kCells,
                                                                  .pointsX = kRows,
                                                                  .pointsY = kColumns});
}

std::vector<Triangle> trianglesOf(const scene::Primitive& primitive) {
    std::vector<Triangle> triangles;
    for (std::size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
        Triangle triangle;
        for (std::size_t k = 0; k < 3; ++k) {
            // An index names a vertex, and a vertex takes three floats: index 4 starts at float
            // 12.
            const std::size_t v = 3 * primitive.indices[i + k];
            triangle[k] = {primitive.positions[v], primitive.positions[v + 1], primitive.positions[v + 2]};
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

// Corners in order, whichever way the triangle turns.
Triangle unturned(Triangle triangle) {
    // Sorting forgets both the starting corner and the way round, so the way round needs its own
    // check with turn.
    std::sort(triangle.begin(), triangle.end());
    return triangle;
}

// Compares corner by corner, so both triangles must list their corners in the same order; pass
// them through unturned first.
bool near(const Triangle& a, const Triangle& b) {
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(a[k][c] - b[k][c]) > 1e-5f) return false;
    return true;
}

// Twice the signed area seen from above, by the first two coordinates. The corners (0, 0), (1, 0),
// (0, 1) give 1, and swapping two of them gives -1; height plays no part.
float turn(const Triangle& t) {
    return (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[1][1] - t[0][1]) * (t[2][0] - t[0][0]);
}

struct TileLot {
    explicit TileLot(bool terrain) {
        lot.life->lotTransform = scene::Transform::at(100, 50, 1, 0);
        scene.groundLevel = 2;
        if (terrain) drawTerrain(scene);
    }
    LotLife& life() { return *lot.life; }
    void frame() {
        // Both lists are emptied first, so that after a frame they hold that frame's changes
        // alone.
        life().changedInstances.clear();
        life().changedMeshes.clear();
        life().placeToolTiles(scene);
    }
    const scene::Instance& instance(std::size_t look) const {
        // Valid only after a first frame, which makes the instances and meshes these indexes name.
        return scene.instances.at(lot.life->toolTileInstances[look]);
    }
    const scene::Primitive& shown(std::size_t look) const {
        return scene.meshes.at(static_cast<std::size_t>(lot.life->toolTileMeshes[look])).primitives.at(0);
    }

    HandLot lot;
    scene::Scene scene;
};

LotLife::ToolTile flat(float x, float y, std::uint8_t quarters, std::uint8_t colour = 0) {
    // Four different corner heights, so that a mixed-up corner shows. quarters is a set of bits: 5
    // is 1 + 4 and lights the y-low and y-high triangles, 15 lights all four.
    return {.x = x, .y = y, .h00 = 1, .h10 = 2, .h01 = 3, .h11 = 4, .quarters = quarters, .colour = colour};
}

LotLife::ToolTile onTerrain(float x, float y, std::uint8_t quarters, std::uint8_t colour = 0) {
    // Keeps the flat heights, which is what lets a tile that doesn't fit on the grid be compared
    // with flatQuarters.
    LotLife::ToolTile tile = flat(x, y, quarters, colour);
    tile.onTerrain = 1;
    return tile;
}

// A flat tile's four quarter triangles, by the edge they stand on: y-low, x-high, y-high, x-low.
std::array<Triangle, 4> flatQuarters(float x, float y) {
    const Point low{y, x, 1 + kLift};
    const Point alongX{y, x + 1, 2 + kLift};
    const Point far{y + 1, x + 1, 4 + kLift};
    const Point alongY{y + 1, x, 3 + kLift};
    // The middle takes the mean of the corner heights, (1 + 2 + 3 + 4) / 4 = 2.5, so the four
    // quarters meet in one point.
    const Point centre{y + 0.5f, x + 0.5f, 2.5f + kLift};
    return {{{low, alongX, centre}, {alongX, far, centre}, {far, alongY, centre}, {alongY, low, centre}}};
}

// The terrain cell (row, column)'s corners A, B (next column), C (next row) and D.
struct Cell {
    Point a, b, c, d;
    Cell(unsigned row, unsigned column)
        : a(vertex(row, column)), b(vertex(row, column + 1)), c(vertex(row + 1, column)),
          d(vertex(row + 1, column + 1)) {}
    // Both halves share the diagonal from A to D, and their order is part of what the test
    // expects.
    std::vector<Triangle> whole() const { return {{a, c, d}, {a, d, b}}; }
    // A tile is two cells wide, so its quarters cut through cells. The y-low quarter of tile (1,
    // 2) has its base on row 4 and its tip in the tile's middle: it takes xHigh and yLow of cell
    // (4, 2), then xLow and yLow of cell (4, 3).
    Triangle xLow() const { return {a, c, centreOf(a, d)}; }
    Triangle xHigh() const { return {d, b, centreOf(a, d)}; }
    Triangle yLow() const { return {b, a, centreOf(a, d)}; }
};

std::vector<Triangle> joined(std::initializer_list<std::vector<Triangle>> parts) {
    std::vector<Triangle> all;
    for (const std::vector<Triangle>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One set of tiles and the triangles expected in each look, in the order they are built. An empty
// list means that the look is hidden.
struct TileCase {
    const char* name;
    bool terrain;
    std::vector<LotLife::ToolTile> tiles;
    bool coloured;
    std::vector<Triangle> green;
    std::vector<Triangle> red;
};

TEST(ToolTiles, lightTheTilesQuartersFlatOrOnTheDrawnTerrain) {
    const std::array<Triangle, 4> q = flatQuarters(1, 2);
    // Tile (1, 2) of the terrain covers rows 4 and 5, columns 2 and 3.
    const TileCase cases[] = {
        {"quarters 5 on a flat tile", false, {flat(1, 2, 5)}, true, {q[0], q[2]}, {}},
        {"a whole flat tile", false, {flat(1, 2, 15, 1)}, true, {}, {q[0], q[1], q[2], q[3]}},
        {"a flat tile on the terrain that isn't asked to follow it",
         true,
         {flat(1, 2, 15)},
         true,
         {q[0], q[1], q[2], q[3]},
         {}},
        {"a whole tile on the terrain",
         true,
         {onTerrain(1, 2, 15)},
         true,
         joined({Cell(4, 2).whole(), Cell(4, 3).whole(), Cell(5, 2).whole(), Cell(5, 3).whole()}),
         {}},
        {"the y-low quarter on the terrain",
         true,
         {onTerrain(1, 2, 1)},
         true,
         {Cell(4, 2).xHigh(), Cell(4, 2).yLow(), Cell(4, 3).xLow(), Cell(4, 3).yLow()},
         {}},
        {"a tile whose far edge reaches the last column is drawn flat",
         true,
         {onTerrain(2, 2, 5)},
         true,
         {flatQuarters(2, 2)[0], flatQuarters(2, 2)[2]},
         {}},
        {"a tile past the last row is drawn flat", true, {onTerrain(1, 4, 1)}, true, {flatQuarters(1, 4)[0]}, {}},
        {"a tile below the first column is drawn flat",
         true,
         {onTerrain(-1, 2, 1)},
         true,
         {flatQuarters(-1, 2)[0]},
         {}},
        {"both colours", false, {flat(1, 2, 1, 0), flat(1, 2, 4, 1)}, true, {q[0]}, {q[2]}},
        {"uncoloured tiles are all red", false, {flat(1, 2, 1, 0), flat(1, 2, 4, 1)}, false, {}, {q[0], q[2]}},
    };
    for (const TileCase& c : cases) {
        // Each case gets a lot of its own, so no mesh or flag carries over from the one before.
        TileLot lot(c.terrain);
        lot.frame();
        // Copies, since the rebuild writes over the meshes; a look without tiles must still match
        // its copy afterwards.
        const std::array<scene::Primitive, 2> placeholders{lot.shown(0), lot.shown(1)};
        lot.life().toolTiles = c.tiles;
        lot.life().toolTilesColoured = c.coloured;
        // Storey 2 over ground grid level 2 gives the instance level 3 expected below, for a
        // hidden look as well.
        lot.life().toolTileLevel = 2;
        lot.life().toolTilesChanged = true;
        lot.frame();
        EXPECT_FALSE(lot.life().toolTilesChanged) << c.name;
        std::vector<std::uint64_t> meshes;
        for (std::size_t look = 0; look < 2; ++look) {
            const std::vector<Triangle>& wanted = look == 0 ? c.green : c.red;
            const scene::Instance& instance = lot.instance(look);
            EXPECT_EQ(instance.level, 3) << c.name;
            if (wanted.empty()) {
                EXPECT_EQ(instance.transform.m, kZero) << c.name << ": nothing of colour " << look;
                EXPECT_EQ(lot.shown(look).positions, placeholders[look].positions) << c.name << ": left alone";
                continue;
            }
            // Only looks that were built go in here, green first, to be compared in order with the
            // meshes the frame reports.
            meshes.push_back(static_cast<std::uint64_t>(lot.life().toolTileMeshes[look]));
            // The triangles stay in the lot's axes, so the lot's transform alone puts them in the
            // scene.
            EXPECT_EQ(instance.transform.m, lot.life().lotTransform.m) << c.name;
            const scene::Primitive& built = lot.shown(look);
            EXPECT_EQ(built.material, placeholders[look].material) << c.name;
            const std::vector<Triangle> got = trianglesOf(built);
            ASSERT_EQ(got.size(), wanted.size()) << c.name << ", colour " << look;
            for (std::size_t t = 0; t < got.size(); ++t) {
                // Triangles are matched by position in the list; only the order of corners within
                // each is free.
                EXPECT_TRUE(near(unturned(got[t]), unturned(wanted[t]))) << c.name << ", triangle " << t;
                // The flat y-low quarter gives -0.5, for example. A positive value would mean a
                // triangle that faces the other way from the rest.
                EXPECT_LE(turn(got[t]), 0.0f) << c.name << ", triangle " << t;
            }
            EXPECT_EQ(built.normals.size(), built.positions.size()) << c.name;
            // Three position floats to a vertex but two texture floats, hence a third of the
            // positions, doubled.
            EXPECT_EQ(built.uvs.size(), built.positions.size() / 3 * 2) << c.name;
        }
        EXPECT_EQ(lot.life().changedMeshes, meshes) << c.name;
        // A rebuild lists both instances, even the one it hides.
        EXPECT_EQ(lot.life().changedInstances,
                  (std::vector<std::uint64_t>{lot.life().toolTileInstances[0], lot.life().toolTileInstances[1]}))
            << c.name;
    }
}

TEST(ToolTiles, turnEveryTriangleTheOtherWayUnderAMirroringPlacement) {
    TileLot lot(true);
    // Flips the lot's second axis. Such a placement swaps clockwise and anticlockwise, so the
    // triangles must be built the other way round to face the same way in the scene.
    lot.life().lotTransform.m[5] = -1;
    // Flat quarters, whole cells and cut cells (6 is 2 + 4) together, since each is put together
    // from different corners.
    lot.life().toolTiles = {flat(1, 2, 15), onTerrain(1, 2, 15), onTerrain(0, 0, 6)};
    // Set before the first frame here, so making the meshes and filling them happen in one go.
    lot.life().toolTilesChanged = true;
    lot.frame();
    const std::vector<Triangle> got = trianglesOf(lot.shown(0));
    ASSERT_FALSE(got.empty());
    for (const Triangle& triangle : got)
        EXPECT_GE(turn(triangle), 0.0f);
}

TEST(ToolTiles, areMadeOnceAndRebuiltOnlyWhenAToolSaysTheyChanged) {
    TileLot lot(false);
    lot.frame();
    const std::array<std::uint64_t, 2> instances = lot.life().toolTileInstances;
    ASSERT_EQ(lot.life().changedInstances, (std::vector<std::uint64_t>{instances[0], instances[1]}));
    EXPECT_TRUE(lot.life().changedMeshes.empty());
    for (std::size_t look = 0; look < 2; ++look) {
        EXPECT_EQ(lot.instance(look).transform.m, kZero);
        EXPECT_EQ(lot.instance(look).part, scene::Part::kObject);
        EXPECT_EQ(lot.instance(look).mesh, lot.life().toolTileMeshes[look]);
    }
    EXPECT_EQ(lot.instance(0).name, "tileShaderMayLevel_0");
    EXPECT_EQ(lot.instance(1).name, "tileShaderMayNotLevel_0");
    EXPECT_EQ(trianglesOf(lot.shown(0)).size(), 1u) << "a placeholder";

    const std::size_t meshes = lot.scene.meshes.size();
    // The flag is left unset: new tiles alone must not cause a rebuild.
    lot.life().toolTiles = {flat(1, 2, 15)};
    lot.frame();
    EXPECT_TRUE(lot.life().changedInstances.empty());
    EXPECT_TRUE(lot.life().changedMeshes.empty());
    EXPECT_EQ(trianglesOf(lot.shown(0)).size(), 1u);

    lot.life().toolTilesChanged = true;
    lot.frame();
    EXPECT_EQ(trianglesOf(lot.shown(0)).size(), 4u);
    // The mesh was replaced in place, so the indexes the instances hold still name the right one.
    EXPECT_EQ(lot.scene.meshes.size(), meshes);
    EXPECT_EQ(lot.life().toolTileInstances, instances);

    // A rebuild without tiles hides both and keeps what was drawn.
    lot.life().toolTiles.clear();
    lot.life().toolTilesChanged = true;
    lot.frame();
    EXPECT_EQ(lot.instance(0).transform.m, kZero);
    // The four old triangles remain in the mesh; the zero transform alone hides them.
    EXPECT_EQ(trianglesOf(lot.shown(0)).size(), 4u);
    EXPECT_EQ(lot.life().changedInstances, (std::vector<std::uint64_t>{instances[0], instances[1]}));
}

} // namespace
} // namespace wrn::test

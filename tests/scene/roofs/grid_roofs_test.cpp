/*
 * Meshes small roofs and checks the triangles that come out: their corners, normals, atlas
 * coordinates, winding and number. A roof entry becomes a RoofGrid or a DiagonalRoof, addRoofGrid
 * or addDiagonalRoof fills a primitive map keyed by material, and the fixtures turn one material's
 * primitive back into triangles. The look gives each part its own material, so the key tells the
 * part: 0 is the top, 1 the underside, 2 the lower strips and 3 the upper ones. Vertices are then
 * carried back to lattice points and compared with the heights and masks the roof itself reports.
 */
#include "scene/roofs/grid_roofs.h"

#include "scene/roofs/grid_roof_fixtures.h"
#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace wrn::scene {
namespace {

using test::distinctLook;
using test::roofEntry;
using test::RoofVertex;
using Triangle = test::RoofTriangle;

// A power of two, so products such as 153 * kTexel are exact floats and the uv checks can use
// plain equality.
constexpr float kTexel = 1.0f / 256;

// A failed build is reported with EXPECT, because ASSERT can't be used in a function that returns
// a value. value_or then hands back a default grid where value() would throw, and the calling test
// goes on to its own checks.
RoofGrid gridOf(const roofs::Roof& entry, float base = 0) {
    std::optional<RoofGrid> grid = RoofGrid::of(entry, base, nullptr);
    EXPECT_TRUE(grid.has_value());
    return grid.value_or(RoofGrid{});
}

// Starts from an empty map on each call, so the triangle counts taken from the result belong to
// this grid alone.
RoofPrimitives drawn(const RoofGrid& grid, const RoofLook& look = distinctLook()) {
    RoofPrimitives primitives;
    addRoofGrid(primitives, grid, {}, look);
    return primitives;
}

// The lattice point a vertex stands on.
std::array<int, 2> columnRow(const RoofGrid& grid, const RoofVertex& v) {
    // Points stand half a tile apart, hence the factor 2: with originX at -0.5, x = 1.0 gives
    // column 3. The pair is column first, while RoofGrid's z and hipMask take the row first, so
    // callers pass cr[1], cr[0].
    return {int(std::lround(2 * (v.position[0] - grid.originX))), int(std::lround(2 * (v.position[1] - grid.originY)))};
}

// Heights written out in the tests, such as 0.58, have no exact float, so each coordinate gets a
// small tolerance.
bool samePlace(const std::array<float, 3>& a, float x, float y, float z) {
    return std::abs(a[0] - x) < 1e-5f && std::abs(a[1] - y) < 1e-5f && std::abs(a[2] - z) < 1e-5f;
}

// The triangle of `triangles` with these corners in this order; null when there is none.
const Triangle* findTriangle(const std::vector<Triangle>& triangles, const std::array<std::array<float, 3>, 3>& at) {
    // Corners are compared in the order given and no rotation is tried, because the uv checks read
    // the corners by position. The result points into the caller's vector and is good only while
    // that vector lives unchanged.
    for (const Triangle& t : triangles)
        if (samePlace(t[0].position, at[0][0], at[0][1], at[0][2]) &&
            samePlace(t[1].position, at[1][0], at[1][1], at[1][2]) &&
            samePlace(t[2].position, at[2][0], at[2][1], at[2][2]))
            return &t;
    return nullptr;
}

std::array<std::array<float, 2>, 3> uvsOf(const Triangle& t) { return {t[0].uv, t[1].uv, t[2].uv}; }

// Unit normal from the cross product of the edges a-b and a-c: corners running counterclockwise
// seen from above give a positive z. `reversed` swaps b and c, which flips the sign. The corners
// must not lie on one line, since the length would be 0 and the division would give NaN.
std::array<float, 3> expectedNormal(const Triangle& t, bool reversed) {
    const auto& a = t[0].position;
    const auto& b = reversed ? t[2].position : t[1].position;
    const auto& c = reversed ? t[1].position : t[2].position;
    const std::array<float, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const std::array<float, 3> v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<float, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& part : n)
        part /= length;
    return n;
}

// A gable of kind 4 over (0, 0)-(2, 3): 7 columns by 9 rows, values 0 1 2 3 2 1 0 across x.
struct LoneGable : testing::Test {
    // Members are initialised in the order they are declared: the mesh needs the grid, and both
    // triangle lists need the mesh. GoogleTest builds a new fixture for each test, so no test sees
    // another's changes.
    RoofGrid grid = gridOf(roofEntry(4, 0, 0, 2, 3));
    RoofPrimitives primitives = drawn(grid);
    std::vector<Triangle> top = test::roofTriangles(primitives, 0);
    std::vector<Triangle> under = test::roofTriangles(primitives, 1);
};

TEST_F(LoneGable, DrawsTwoTrianglesACellSplitByTheLatticeParity) {
    ASSERT_EQ(grid.columns, 7);
    ASSERT_EQ(grid.rows, 9);
    // 7 by 9 points enclose 6 by 8 cells, two triangles each: 96.
    ASSERT_EQ(top.size(), 6u * 8u * 2u);
    ASSERT_EQ(under.size(), top.size());
    // Each cell's two triangles share the diagonal of its parity: the rising one on even cells.
    std::map<std::array<int, 2>, std::set<std::array<int, 2>>> sharedByCell;
    std::map<std::array<int, 2>, int> perCell;
    for (const Triangle& t : top) {
        // A cell is named by the lowest column and row among the triangle's corners. Three of a
        // cell's four corners always include its low column and its low row, even when the low
        // corner itself is the missing one. 99 lies above 6 and 8, the largest indices here.
        std::array<int, 2> low{99, 99};
        for (const RoofVertex& v : t) {
            const auto cr = columnRow(grid, v);
            low = {std::min(low[0], cr[0]), std::min(low[1], cr[1])};
        }
        ++perCell[low];
        // A second pass, as the cell's parity is known only once `low` has seen all three corners.
        for (const RoofVertex& v : t) {
            const auto cr = columnRow(grid, v);
            const bool even = ((low[0] + low[1]) & 1) == 0; // the origin terms cancel at -0.5, -0.5
            const bool onDiagonal = even ? (cr[0] - low[0]) == (cr[1] - low[1]) : (cr[0] - low[0]) != (cr[1] - low[1]);
            if (!onDiagonal) continue;
            sharedByCell[low].insert(cr);
        }
    }
    EXPECT_EQ(perCell.size(), 48u);
    for (const auto& [cell, count] : perCell) {
        EXPECT_EQ(count, 2) << cell[0] << ", " << cell[1];
        EXPECT_EQ(sharedByCell[cell].size(), 2u) << "both triangles run along the cell's diagonal";
    }
}

TEST_F(LoneGable, StandsOnTheGridLayersWithTheUndersideWoundTheOtherWay) {
    for (const Triangle& t : top) {
        for (const RoofVertex& v : t) {
            const auto cr = columnRow(grid, v);
            EXPECT_FLOAT_EQ(v.position[2], grid.z(cr[1], cr[0], 0));
            // Each vertex must carry the flat normal of its own triangle, so a normal averaged
            // over the neighbours would fail beside the ridge.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(v.normal[k], expectedNormal(t, false)[std::size_t(k)], 1e-5f);
        }
        EXPECT_GT(t[0].normal[2], 0) << "the top faces up";
    }
    for (const Triangle& t : under) {
        for (const RoofVertex& v : t) {
            const auto cr = columnRow(grid, v);
            EXPECT_FLOAT_EQ(v.position[2], grid.z(cr[1], cr[0], 2));
            // Not reversed here either: the underside's vertices are stored in their own winding,
            // so the cross product already points down.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(v.normal[k], expectedNormal(t, false)[std::size_t(k)], 1e-5f);
        }
        EXPECT_LT(t[0].normal[2], 0) << "the underside faces down";
    }
}

TEST_F(LoneGable, RasterisedTopIsTheGridSurfaceAndTheUndersideLiesAQuarterBelow) {
    const auto topWorld = test::trianglesIn(primitives, 0);
    const auto underWorld = test::trianglesIn(primitives, 1);
    // A fixed seed, so that a failing point comes up again on the next run.
    std::mt19937 random(12);
    // Samples the footprint alone, without the half tile of overhang that takes the grid from -0.5
    // to 2.5 in x. Where no triangle held the point, rasterHeight would give NaN, and a NaN fails
    // EXPECT_NEAR.
    std::uniform_real_distribution<float> alongX(0, 2);
    std::uniform_real_distribution<float> alongY(0, 3);
    for (int i = 0; i < 200; ++i) {
        const float x = alongX(random);
        const float y = alongY(random);
        EXPECT_NEAR(test::rasterHeight(topWorld, x, y), grid.surface(x, y), 1e-4f) << x << ", " << y;
        EXPECT_NEAR(test::rasterHeight(underWorld, x, y), grid.surface(x, y) - 0.25f, 1e-4f) << x << ", " << y;
    }
}

TEST(GridRoofs, EveryStraightShapeRasterisesToItsSurface) {
    struct Case {
        const char* name;
        roofs::Roof entry;
    };
    // The hip's origin sits on a whole tile in x and a half in y, so its cells split the other way round.
    const Case cases[] = {
        {"hip off the half-tile lattice", roofEntry(5, 0.5f, 0, 4.5f, 3)},
        {"half hip", roofEntry(2, 0, 0, 3, 5)},
        {"shed", roofEntry(1, 0, 0, 4, 2, 0.8f)},
        {"gentle gable", roofEntry(3, 0, 0, 3, 2, 0.3f)},
        {"flat-topped hip", roofEntry(6, 0, 0, 5, 4)},
        {"pagoda hip", roofEntry(16, 0, 0, 4, 3)},
    };
    const content::PagodaTuning tuning{};
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the base at 1.5, a mesh that left the base out would miss the surface by that much.
        std::optional<RoofGrid> grid = RoofGrid::of(c.entry, 1.5f, &tuning);
        ASSERT_TRUE(grid.has_value());
        RoofPrimitives primitives;
        addRoofGrid(primitives, *grid, {}, distinctLook());
        const auto top = test::trianglesIn(primitives, 0);
        // The whole grid is sampled here, overhang included.
        std::uniform_real_distribution<float> alongX(grid->originX, grid->maxX());
        std::uniform_real_distribution<float> alongY(grid->originY, grid->maxY());
        for (int i = 0; i < 100; ++i) {
            const float x = alongX(random);
            const float y = alongY(random);
            const float drawn = test::rasterHeight(top, x, y);
            // Cells left out of the top give NaN. The skip is bound to this one shape, so a hole
            // in another roof still fails the comparison below.
            if (grid->shape == 4 && std::isnan(drawn)) continue; // the open plateau
            EXPECT_NEAR(drawn, grid->surface(x, y), 1e-4f) << x << ", " << y;
        }
    }
}

TEST_F(LoneGable, RidgeCornersShowTheRidgePieceAndTheSlopesThePlainCell) {
    // Cell (column 2, row 0) is even; its kind 0 triangle (0,0) (1,1) (1,0) holds values 2, 3, 2, rising toward
    // +x: piece 4 with offsets 11, 0, 10.
    const Triangle* ridge = findTriangle(top, {{{0.5f, -0.5f, 0.58f}, {1.0f, 0.0f, 1.08f}, {0.5f, 0.0f, 0.58f}}});
    // Cells are named (column, row) but a cell's corners (row, column): corner (1, 0) of this
    // triangle is the point x = 0.5, y = 0.0. Heights rise by 0.5 a step from -0.42, so values 2
    // and 3 stand at 0.58 and 1.08.
    ASSERT_NE(ridge, nullptr);
    // The offsets make the codes 15, 4 and 14. The tens digit gives v and the units digit u, a
    // digit d standing at 51 * ceil(d / 2) texels: 15 becomes u = 153, v = 51, and 4 becomes u =
    // 102, v = 0.
    EXPECT_EQ(uvsOf(*ridge), (std::array<std::array<float, 2>, 3>{
                                 {{153 * kTexel, 51 * kTexel}, {102 * kTexel, 0}, {102 * kTexel, 51 * kTexel}}}));
    // Cell (0, 0): values 0, 1, 0, the plain cell 60 with the same offsets: 71, 60, 70.
    const Triangle* plain = findTriangle(top, {{{-0.5f, -0.5f, -0.42f}, {0.0f, 0.0f, 0.08f}, {-0.5f, 0.0f, -0.42f}}});
    ASSERT_NE(plain, nullptr);
    // Read the same way, 71 is u = 51, v = 204, and 60 is u = 0, v = 153.
    EXPECT_EQ(uvsOf(*plain), (std::array<std::array<float, 2>, 3>{
                                 {{51 * kTexel, 204 * kTexel}, {0, 153 * kTexel}, {0, 204 * kTexel}}}));
    // Every triangle touching the ridge line x = 1 lies in cell 4's square of the atlas, every other in 60's.
    for (const Triangle& t : top) {
        // Exact equality works because multiples of 0.5 are exact floats. One corner on the line
        // is enough to make it a ridge triangle.
        const bool onRidge = std::any_of(t.begin(), t.end(), [](const RoofVertex& v) { return v.position[0] == 1.0f; });
        EXPECT_EQ(test::pieceOf(t), onRidge ? 4 : 60);
    }
}

TEST_F(LoneGable, UndersideCornersCoverTheWholeUndersidePicture) {
    // The kind 0 triangle of cell (0, 0) underneath, wound (0,0) (1,0) (1,1): codes 0, 90, 9.
    const Triangle* t = findTriangle(under, {{{-0.5f, -0.5f, -0.67f}, {-0.5f, 0.0f, -0.67f}, {0.0f, 0.0f, -0.17f}}});
    ASSERT_NE(t, nullptr);
    // Digit 9 stands at texel 255, so a single cell spans 0 to 255 both ways, where a top piece
    // covers a square of 51.
    EXPECT_EQ(uvsOf(*t), (std::array<std::array<float, 2>, 3>{{{0, 0}, {0, 255 * kTexel}, {255 * kTexel, 0}}}));
}

TEST(GridRoofs, HipTrianglesTakeTheHipPieces) {
    // Kind 5 over 4 x 4: 11 x 11 points, hips along the diagonals from the corners to the middle.
    const RoofGrid grid = gridOf(roofEntry(5, 0, 0, 4, 4));
    const RoofPrimitives primitives = drawn(grid);
    const std::vector<Triangle> top = test::roofTriangles(primitives, 0);
    ASSERT_EQ(top.size(), 10u * 10u * 2u);
    // The piece codes allowed for a triangle with two corners on a hip and, in the next set, with
    // one. The sets share no code, so a piece taken from the wrong set is caught. Triangles with
    // no corner on a hip are not checked here.
    const std::set<int> twoOnHip{0, 8, 44, 82};
    const std::set<int> oneOnHip{2, 24, 40, 62, 66, 86, 42, 64};
    int two = 0;
    int one = 0;
    for (const Triangle& t : top) {
        int hips = 0;
        for (const RoofVertex& v : t) {
            const auto cr = columnRow(grid, v);
            hips += grid.hipMask(cr[1], cr[0]) != 0 ? 1 : 0;
        }
        if (hips == 2) {
            ++two;
            EXPECT_TRUE(twoOnHip.contains(test::pieceOf(t))) << test::pieceOf(t);
        } else if (hips == 1) {
            ++one;
            EXPECT_TRUE(oneOnHip.contains(test::pieceOf(t))) << test::pieceOf(t);
        }
    }
    // Without these two checks a mask of 0 everywhere would skip both branches and let the loop
    // pass.
    EXPECT_GT(two, 0);
    EXPECT_GT(one, 0);
    // Cell (0, 0), kind 0: hips at (0,0) and (1,1), rising toward +x: 82 with offsets 11, 0, 10.
    const Triangle* corner = findTriangle(top, {{{-0.5f, -0.5f, -0.42f}, {0.0f, 0.0f, 0.08f}, {-0.5f, 0.0f, -0.42f}}});
    ASSERT_NE(corner, nullptr);
    // The codes are 93, 82 and 92: 93 gives u = 102, v = 255, and 82 gives u = 51, v = 204.
    EXPECT_EQ(uvsOf(*corner),
              (std::array<std::array<float, 2>, 3>{
                  {{102 * kTexel, 255 * kTexel}, {51 * kTexel, 204 * kTexel}, {51 * kTexel, 255 * kTexel}}}));
    // Cell (1, 0), kind 2: a hip only at its third corner, rising toward +y: B = 2 with offsets 10, 11, 0.
    const Triangle* beside = findTriangle(top, {{{0.0f, -0.5f, -0.42f}, {0.5f, -0.5f, -0.42f}, {0.0f, 0.0f, 0.08f}}});
    ASSERT_NE(beside, nullptr);
    // The codes are 12, 13 and 2, so the hip corner takes v = 0 and the two level corners v = 51.
    EXPECT_EQ(uvsOf(*beside), (std::array<std::array<float, 2>, 3>{
                                  {{51 * kTexel, 51 * kTexel}, {102 * kTexel, 51 * kTexel}, {51 * kTexel, 0}}}));
    // Cell (2, 8), kind 1: a hip at its first corner, falling toward +y, level across: B mirrored, so offsets
    // 1, 0, 10 become 0, 1, 11: codes 2, 3, 13.
    const Triangle* mirrored = findTriangle(top, {{{0.5f, 3.5f, 0.58f}, {1.0f, 3.5f, 0.58f}, {1.0f, 4.0f, 0.08f}}});
    ASSERT_NE(mirrored, nullptr);
    // Mirroring flips only the units digit of an offset, so u runs the other way across the piece
    // and v stays. The first corner, at u = 102 unmirrored, moves to u = 51.
    EXPECT_EQ(uvsOf(*mirrored), (std::array<std::array<float, 2>, 3>{
                                    {{51 * kTexel, 0}, {102 * kTexel, 0}, {102 * kTexel, 51 * kTexel}}}));
}

// The strips of one look member: the quads of every border edge, two triangles each.
void expectBorderStrips(const RoofGrid& grid, const std::vector<Triangle>& strips, int upper, int lower) {
    // One edge between neighbouring points along each side: 7 by 9 points give 2 * 6 + 2 * 8 = 28
    // edges, hence 56 triangles.
    const std::size_t edges = 2 * std::size_t(grid.columns - 1) + 2 * std::size_t(grid.rows - 1);
    ASSERT_EQ(strips.size(), 2 * edges);
    for (const Triangle& t : strips)
        for (const RoofVertex& v : t) {
            const auto cr = columnRow(grid, v);
            EXPECT_TRUE(cr[0] == 0 || cr[0] == grid.columns - 1 || cr[1] == 0 || cr[1] == grid.rows - 1);
            // `upper` and `lower` are layer numbers. Their heights must lie further apart than the
            // tolerance, or a low vertex would count as high and be held to the wrong v.
            const bool high = std::abs(v.position[2] - grid.z(cr[1], cr[0], upper)) < 1e-5f;
            const bool low = std::abs(v.position[2] - grid.z(cr[1], cr[0], lower)) < 1e-5f;
            EXPECT_TRUE(high || low);
            // A strip quad spans the full width of the atlas along its edge, and v grows downwards
            // from 51 at the upper layer to 204 at the lower.
            EXPECT_TRUE(v.uv[0] == 0 || v.uv[0] == 255 * kTexel);
            EXPECT_EQ(v.uv[1], high ? 51 * kTexel : 204 * kTexel);
        }
}

TEST(GridRoofs, EveryBorderEdgeGetsAnUpperAndALowerStrip) {
    const RoofGrid grid = gridOf(roofEntry(4, 0, 0, 2, 3));
    const RoofPrimitives primitives = drawn(grid);
    // The upper strips hang from the top to layer 1 and the lower ones from there to the underside
    // at layer 2, so the two share a line and close the side between them.
    expectBorderStrips(grid, test::roofTriangles(primitives, 3), 0, 1);
    expectBorderStrips(grid, test::roofTriangles(primitives, 2), 1, 2);
    // Each strip faces out of the roof.
    for (const Triangle& t : test::roofTriangles(primitives, 2)) {
        const auto c = test::centroidOf(t);
        // The dot product of the normal with the way from the footprint's middle (1, 1.5) to the
        // strip. On the side x = 2.5 that way is 1.5 along x, so an outward normal gives a
        // positive result and an inward one a negative.
        EXPECT_GT(t[0].normal[0] * (c[0] - 1.0f) + t[0].normal[1] * (c[1] - 1.5f), 0);
    }
}

TEST(GridRoofs, ALookMemberBelowZeroLeavesItsPartOut) {
    const RoofGrid grid = gridOf(roofEntry(4, 0, 0, 2, 3));
    RoofLook look = distinctLook();
    look.edges = -1;
    look.under = -1;
    const RoofPrimitives primitives = drawn(grid, look);
    // Compares the map's keys, so an empty primitive left behind for a missing part would fail
    // too.
    EXPECT_EQ((std::set<int>{0, 2}), [&] {
        std::set<int> materials;
        for (const auto& [material, primitive] : primitives)
            materials.insert(material);
        return materials;
    }());
    // The material is held twice, as the map's key and inside the primitive, and the two must
    // agree.
    EXPECT_EQ(primitives.at(0).material, 0);
    EXPECT_EQ(primitives.at(2).material, 2);
}

TEST(GridRoofs, ALargeFlatToppedHipLeavesItsPlateauOpenWithARimAroundIt) {
    // Kind 6 over 8 x 8: 19 x 19 points, capped at 7 steps; the plateau spans columns and rows 7 to 11.
    const RoofGrid grid = gridOf(roofEntry(6, 0, 0, 8, 8));
    ASSERT_EQ(grid.cap, 7);
    const RoofPrimitives primitives = drawn(grid);
    const std::vector<Triangle> top = test::roofTriangles(primitives, 0);
    // 18 by 18 cells less the open 4 by 4, two triangles each: 648 - 32 = 616.
    EXPECT_EQ(top.size(), 18u * 18u * 2u - 4u * 4u * 2u);
    // Point (9, 9) is the middle of the 19 by 19, well inside the plateau. A top triangle with all
    // three corners at this height would be lying on it.
    const float plateau = grid.z(9, 9, 0);
    for (const Triangle& t : top) {
        const bool flat =
            std::all_of(t.begin(), t.end(), [&](const RoofVertex& v) { return v.position[2] == plateau; });
        EXPECT_FALSE(flat);
    }
    // 72 border edges and 16 rim edges, one quad each.
    const std::vector<Triangle> upper = test::roofTriangles(primitives, 3);
    EXPECT_EQ(upper.size(), 2u * (72u + 16u));
    int rimAtThree = 0;
    for (const Triangle& t : upper) {
        // x = 3 is column 7, from -0.5 + 7 * 0.5, the plateau's low side. Border strips can't
        // match: they stand at x = -0.5 or 8.5, or run along x.
        const bool atThree = std::all_of(t.begin(), t.end(), [](const RoofVertex& v) { return v.position[0] == 3.0f; });
        if (!atThree) continue;
        ++rimAtThree;
        const auto c = test::centroidOf(t);
        // Rows 7 to 11 are y = 3 to 5, and a triangle's centroid falls strictly between the ends
        // of its edge.
        EXPECT_GT(c[1], 3.0f);
        EXPECT_LT(c[1], 5.0f);
        EXPECT_GT(t[0].normal[0], 0) << "the rim faces into the plateau";
        for (const RoofVertex& v : t)
            EXPECT_TRUE(v.position[2] == plateau || v.position[2] == grid.z(9, 9, 1));
    }
    // Four edges between rows 7 and 11, two triangles each.
    EXPECT_EQ(rimAtThree, 8);
}

TEST(GridRoofs, ASmallFlatToppedHipGetsNoRim) {
    // 15 x 15 points: capped at 6, the plateau still open, no rim strips.
    const RoofGrid grid = gridOf(roofEntry(6, 0, 0, 6, 6));
    ASSERT_EQ(grid.columns, 15);
    const RoofPrimitives primitives = drawn(grid);
    // Four sides of 14 edges, two triangles each, make 112, which leaves nothing over for a rim.
    EXPECT_EQ(test::roofTriangles(primitives, 3).size(), 2u * 4u * 14u);
}

TEST(GridRoofs, ALongNarrowFlatToppedHipHasNoRimAcrossIt) {
    // 7 x 23 points and 23 x 7: long enough for a rim, too narrow to have its columns (rows) 7 and 7 from the end.
    for (const roofs::Roof& entry : {roofEntry(6, 0, 0, 2, 10), roofEntry(6, 0, 0, 10, 2)}) {
        const RoofGrid grid = gridOf(entry);
        // min and max let the same checks serve both orientations of the roof.
        ASSERT_EQ(std::min(grid.columns, grid.rows), 7);
        ASSERT_EQ(std::max(grid.columns, grid.rows), 23);
        const RoofPrimitives primitives = drawn(grid);
        EXPECT_EQ(test::roofTriangles(primitives, 3).size(), 2u * 2u * (6u + 22u)) << "the border strips alone";
    }
}

DiagonalRoof diagonalOf(std::uint32_t kind, float x1, float y1, float x2, float y2) {
    std::optional<DiagonalRoof> roof = DiagonalRoof::of(roofEntry(kind, x1, y1, x2, y2), 0, nullptr);
    EXPECT_TRUE(roof.has_value());
    return roof.value_or(DiagonalRoof{});
}

// The lattice point of a turned roof a vertex stands on; none when it stands on none.
std::optional<std::array<int, 2>> diagonalPoint(const DiagonalRoof& roof, const RoofVertex& v) {
    // The lattice is turned against x and y, so it can't be read off by rounding as in columnRow;
    // each point is tried in turn. Only the plan position is compared, which lets the same search
    // serve top and strip vertices at whatever height.
    for (int row = 0; row < roof.rows; ++row)
        for (int column = 0; column < roof.columns; ++column) {
            const RoofPoint p = roof.at(column, row);
            if (std::abs(p[0] - v.position[0]) < 1e-5f && std::abs(p[1] - v.position[1]) < 1e-5f)
                return std::array<int, 2>{column, row};
        }
    return std::nullopt;
}

TEST(DiagonalRoofs, AHipIsMeshedOnItsQuarterGrid) {
    const DiagonalRoof roof = diagonalOf(12, 2, 0, 2, 4);
    ASSERT_EQ(roof.columns, 13);
    ASSERT_EQ(roof.rows, 13);
    RoofPrimitives primitives;
    addDiagonalRoof(primitives, roof, distinctLook());
    const std::vector<Triangle> top = test::roofTriangles(primitives, 0);
    // 13 by 13 points enclose 12 by 12 cells: 288 triangles.
    ASSERT_EQ(top.size(), 12u * 12u * 2u);
    ASSERT_EQ(test::roofTriangles(primitives, 1).size(), top.size());
    std::map<std::array<int, 2>, std::set<std::array<int, 2>>> cornersByCell;
    for (const Triangle& t : top) {
        std::array<std::array<int, 2>, 3> points{};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto point = diagonalPoint(roof, t[k]);
            ASSERT_TRUE(point.has_value());
            points[k] = *point;
            // DiagonalRoof takes the column first in at, z and ridgeMask, the other way round from
            // RoofGrid::z.
            EXPECT_FLOAT_EQ(t[k].position[2], roof.z((*point)[0], (*point)[1], 0));
        }
        const std::array<int, 2> low{std::min({points[0][0], points[1][0], points[2][0]}),
                                     std::min({points[0][1], points[1][1], points[2][1]})};
        // An even cell (row + column) is split along (0, 0)-(1, 1), an odd one along (1, 0)-(0, 1).
        const bool even = ((low[0] + low[1]) & 1) == 0;
        // The two ends of the cell's diagonal. Cell (3, 2) is odd, so its diagonal runs from (4,
        // 2) to (3, 3).
        const std::array<int, 2> a = even ? low : std::array<int, 2>{low[0] + 1, low[1]};
        const std::array<int, 2> b =
            even ? std::array<int, 2>{low[0] + 1, low[1] + 1} : std::array<int, 2>{low[0], low[1] + 1};
        // Both halves of a cell share its diagonal, so each triangle must have both ends among its
        // corners.
        EXPECT_TRUE(std::find(points.begin(), points.end(), a) != points.end());
        EXPECT_TRUE(std::find(points.begin(), points.end(), b) != points.end());
    }
    // Four outline edges of 12 steps, one quad each in both strip looks.
    for (int material : {2, 3}) {
        const std::vector<Triangle> strips = test::roofTriangles(primitives, material);
        EXPECT_EQ(strips.size(), 2u * 4u * 12u);
        for (const Triangle& t : strips)
            for (const RoofVertex& v : t) {
                const auto point = diagonalPoint(roof, v);
                ASSERT_TRUE(point.has_value());
                const auto [column, row] = *point;
                EXPECT_TRUE(column == 0 || row == 0 || column == 12 || row == 12);
                // Material 3 runs from layer 0 to 1 and material 2 from layer 1 to 2, as on the
                // straight roofs.
                const int upper = material == 3 ? 0 : 1;
                EXPECT_TRUE(std::abs(v.position[2] - roof.z(column, row, upper)) < 1e-5f ||
                            std::abs(v.position[2] - roof.z(column, row, upper + 1)) < 1e-5f);
            }
    }
}

TEST(DiagonalRoofs, AGentleRoofStandsOnItsLayersWithoutTheLift) {
    // At slope 0.3 the surface that walls and shadows ask is lifted by 0.2; the mesh is not.
    std::optional<DiagonalRoof> roof = DiagonalRoof::of(roofEntry(12, 2, 0, 2, 4, 0.3f), 0, nullptr);
    ASSERT_TRUE(roof.has_value());
    RoofPrimitives primitives;
    addDiagonalRoof(primitives, *roof, distinctLook());
    for (const Triangle& t : test::roofTriangles(primitives, 0))
        for (const RoofVertex& v : t) {
            const auto point = diagonalPoint(*roof, v);
            ASSERT_TRUE(point.has_value());
            EXPECT_FLOAT_EQ(v.position[2], roof->z((*point)[0], (*point)[1], 0));
            // z without a layer is the lifted surface, z with layer 0 the height the mesh stands
            // on, so the two overloads must differ by the lift here.
            EXPECT_NEAR(v.position[2], roof->z((*point)[0], (*point)[1]) - 0.2f, 1e-5f);
        }
}

TEST(DiagonalRoofs, AGablesRidgeCornersTakeTheRidgePiece) {
    const DiagonalRoof roof = diagonalOf(10, 2, 0, 2, 4);
    RoofPrimitives primitives;
    addDiagonalRoof(primitives, roof, distinctLook());
    int ridgeTriangles = 0;
    for (const Triangle& t : test::roofTriangles(primitives, 0)) {
        bool onRidge = false;
        for (const RoofVertex& v : t) {
            const auto point = diagonalPoint(roof, v);
            ASSERT_TRUE(point.has_value());
            onRidge = onRidge || roof.ridgeMask((*point)[0], (*point)[1]) != 0;
        }
        ridgeTriangles += onRidge ? 1 : 0;
        // A single corner on the ridge gives the whole triangle piece 4; the rest of the slope
        // shows the plain cell 60.
        EXPECT_EQ(test::pieceOf(t), onRidge ? 4 : 60);
    }
    // Twelve cells lie along each side of the ridge, and both triangles of such a cell touch it: 2
    // * 12 * 2 = 48.
    EXPECT_EQ(ridgeTriangles, 4 * 12);
}

} // namespace
} // namespace wrn::scene

/*
 * Pins down terrain painting from its parts up to the whole: vertex normals, the capped distance
 * grid, the three paint slots of a vertex, and then paintTerrain, which combines them. The small
 * builders at the top make terrains, paint curves and upright normals, and tableRules supplies a
 * paint table whose neighbouring entries differ. Most expected values are worked out by hand from
 * height, road distance and reach. The normals, the distances and the far-reaching curves are
 * instead compared with plain reference calculations written in the tests.
 */
#include "scene/nhood/terrain_paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <vector>

namespace wrn::scene {
namespace {

constexpr std::uint8_t kNoPaint = 0;

// Heights run row by row, width values to a row, and callers pass width x height of them. The type
// name is the key that the rules in these tests are stored under, so a test that wants an unknown
// type has to change it afterwards.
nhood::Terrain terrainOf(std::uint32_t width, std::uint32_t height, std::vector<float> heights, float sea = 0) {
    nhood::Terrain terrain{};
    terrain.width = width;
    terrain.height = height;
    terrain.heights = std::move(heights);
    terrain.seaLevel = sea;
    terrain.typeName = "Temperate";
    return terrain;
}

nhood::Terrain flatTerrain(std::uint32_t width, std::uint32_t height, float z, float sea = 0) {
    return terrainOf(width, height, std::vector<float>(std::size_t(width) * height, z), sea);
}

nhood::PaintInfo infoOf(float strength, std::vector<std::pair<float, float>> spread) {
    nhood::PaintInfo info{};
    info.strength = strength;
    info.spread = std::move(spread);
    return info;
}

// Three floats for each vertex, all pointing straight up. Handing these to paintTerrain rules out
// cliffs whatever the heights are.
std::vector<float> flatNormals(std::size_t vertices) {
    std::vector<float> normals;
    for (std::size_t i = 0; i < vertices; ++i)
        normals.insert(normals.end(), {0, 0, 1});
    return normals;
}

// --- normals ---

TEST(TerrainNormalsTest, flatGroundPointsUpEverywhereTheLastRowToo) {
    const std::vector<float> normals = terrainNormals(flatTerrain(4, 3, 7), 10);
    ASSERT_EQ(normals.size(), 4u * 3 * 3);
    for (std::size_t v = 0; v < 12; ++v) {
        EXPECT_FLOAT_EQ(normals[v * 3], 0) << v;
        EXPECT_FLOAT_EQ(normals[v * 3 + 1], 0) << v;
        EXPECT_FLOAT_EQ(normals[v * 3 + 2], 1) << v;
    }
}

// Each vertex's normal is the normalised sum of the triangles touching it: both of its own cell and of the cell
// below-left, triangle B of the cell to its left and triangle A of the cell below.
TEST(TerrainNormalsTest, aRaisedCentreSumsTheTouchingTriangles) {
    // The rows are y = 0, 1 and 2, with the 9 in the centre. The uneven heights around it make a
    // swapped axis or a cell split along the other diagonal show up.
    const std::vector<float> z{0, 1, 0, 2, 9, 3, 0, 4, 1};
    const double s = 2.5;
    const std::vector<float> normals = terrainNormals(terrainOf(3, 3, z), float(s));
    const auto h = [&](int x, int y) { return double(z[std::size_t(y * 3 + x)]); };
    using V = std::array<double, 3>;
    const auto unit = [](V v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return V{v[0] / l, v[1] / l, v[2] / l};
    };
    // Triangle A has the corners (x, y), (x, y + 1) and (x + 1, y + 1). In cell (0, 0) the heights
    // are 0, 2 and 9, which gives (-17.5, -5, 6.25) before it is scaled to unit length.
    const auto triA = [&](int x, int y) {
        return unit({s * (h(x, y + 1) - h(x + 1, y + 1)), s * (h(x, y) - h(x, y + 1)), s * s});
    };
    // Triangle B has the corners (x, y), (x + 1, y) and (x + 1, y + 1). In cell (0, 0) the heights
    // are 0, 1 and 9, which gives (-2.5, -20, 6.25) before scaling.
    const auto triB = [&](int x, int y) {
        return unit({s * (h(x, y) - h(x + 1, y)), s * (h(x + 1, y) - h(x + 1, y + 1)), s * s});
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // The triangle normals are already of unit length when added, so a steep triangle with
            // a large area counts no more than a level one.
            V sum{};
            const auto add = [&](V n) {
                for (int i = 0; i < 3; ++i)
                    sum[std::size_t(i)] += n[std::size_t(i)];
            };
            // Cells exist only for x and y of 0 and 1, so the number of triangles varies: the
            // centre has six, the corners (0, 0) and (2, 2) have two, and the corners (2, 0) and
            // (0, 2) have one.
            const bool own = x < 2 && y<2, lowerLeft = x> 0 && y > 0;
            if (own) add(triA(x, y)), add(triB(x, y));
            if (lowerLeft) add(triA(x - 1, y - 1)), add(triB(x - 1, y - 1));
            if (x > 0 && y < 2) add(triB(x - 1, y));
            if (x < 2 && y > 0) add(triA(x, y - 1));
            const V expected = unit(sum);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(normals[std::size_t((y * 3 + x) * 3 + i)], expected[std::size_t(i)], 1e-6)
                    << x << "," << y << " axis " << i;
        }
    // The centre's neighbours lean away from it.
    EXPECT_LT(normals[(1 * 3 + 0) * 3 + 0], 0);
    EXPECT_GT(normals[(1 * 3 + 2) * 3 + 0], 0);
}

// A 1 x 1 terrain has no cell, so the sum stays zero and has no direction to normalise. The
// expected fallback is equal components of about 0.577, which still form a unit vector.
TEST(TerrainNormalsTest, aLoneVertexWithNoTrianglesGetsTheDiagonal) {
    const std::vector<float> normals = terrainNormals(flatTerrain(1, 1, 3), 10);
    ASSERT_EQ(normals.size(), 3u);
    for (float component : normals)
        EXPECT_FLOAT_EQ(component, float(1 / std::sqrt(3.0)));
}

// --- spreading ---

std::vector<std::uint8_t> breadthFirst(const std::vector<std::uint8_t>& grid, int width, int height,
                                       std::uint32_t cap) {
    // All zero cells enter the queue before the search starts, so every cell is first reached from
    // its nearest source. The maximum value marks cells not reached yet; only reached cells are
    // taken from the queue, so adding 1 to their distance cannot overflow.
    std::vector<int> distance(grid.size(), std::numeric_limits<int>::max());
    std::deque<int> queue;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (grid[i] == 0) distance[i] = 0, queue.push_back(int(i));
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        const int x = at % width, y = at / width;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const int n = ny * width + nx;
            if (distance[std::size_t(n)] > distance[std::size_t(at)] + 1)
                distance[std::size_t(n)] = distance[std::size_t(at)] + 1, queue.push_back(n);
        }
    }
    std::vector<std::uint8_t> out(grid.size());
    // The cap is exclusive: with cap 20 a distance of 19 is written, while a cell 20 steps away
    // keeps its old value. Without any source the whole grid comes back unchanged.
    for (std::size_t i = 0; i < grid.size(); ++i)
        out[i] = distance[i] < int(cap) ? std::uint8_t(std::min<int>(distance[i], grid[i])) : grid[i];
    return out;
}

TEST(SpreadDistancesTest, matchesABreadthFirstDistanceCapped) {
    struct Case {
        int width, height;
        std::uint32_t cap;
        double sources; // share of vertices that are sources
        std::uint8_t rest;
    };
    // Besides ordinary grids these cover a single column, a single row, the largest cap a byte can
    // hold, and a grid with no source at all. The resting value equals the cap in each case.
    const Case cases[] = {{17, 9, 20, 0.03, 20}, {1, 30, 4, 0.1, 4},  {40, 1, 255, 0.01, 255},
                          {25, 25, 6, 0.02, 6},  {12, 14, 3, 0.2, 3}, {31, 7, 20, 0.0, 20}};
    // The fixed seed repeats the same grids on every run, so a failure can be reproduced.
    std::mt19937 random(41);
    for (const Case& c : cases)
        for (int round = 0; round < 4; ++round) {
            std::bernoulli_distribution source(c.sources);
            std::vector<std::uint8_t> grid(std::size_t(c.width * c.height));
            for (auto& value : grid)
                value = source(random) ? 0 : c.rest;
            // The reference has to be computed first, because spreadDistances overwrites the grid
            // in place.
            const std::vector<std::uint8_t> expected = breadthFirst(grid, c.width, c.height, c.cap);
            spreadDistances(grid, std::uint32_t(c.width), std::uint32_t(c.height), c.cap);
            EXPECT_EQ(grid, expected) << c.width << "x" << c.height << " cap " << c.cap;
        }
}

TEST(SpreadDistancesTest, anEmptyGridIsLeftAlone) {
    std::vector<std::uint8_t> grid;
    spreadDistances(grid, 0, 0, 5);
    EXPECT_TRUE(grid.empty());
}

// --- receiving and normalising ---

TEST(VertexPaintsTest, receivingFillsKeepsTheLargerAndReplacesTheWeakest) {
    struct Step {
        std::uint8_t paint;
        std::uint16_t weight;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::array<std::uint8_t, 3> paints;
        std::array<std::uint16_t, 3> weights;
    };
    // The steps are applied in order to an empty vertex. In the third case the slots hold 30, 10
    // and 20, so a weight of 11 beats the 10 and takes over the middle slot. In the fourth a
    // weight of 10 only equals it and is dropped.
    const Case cases[] = {
        {"fills from the first", {{5, 10}, {6, 20}}, {5, 6, 0}, {10, 20, 0}},
        {"a held paint keeps the larger weight", {{5, 10}, {5, 4}, {6, 2}, {6, 9}}, {5, 6, 0}, {10, 9, 0}},
        {"a stronger fourth replaces the weakest", {{1, 30}, {2, 10}, {3, 20}, {4, 11}}, {1, 4, 3}, {30, 11, 20}},
        {"a weaker fourth changes nothing", {{1, 30}, {2, 10}, {3, 20}, {4, 10}}, {1, 2, 3}, {30, 10, 20}},
        {"ties replace the lower slot", {{1, 7}, {2, 9}, {3, 7}, {4, 8}}, {4, 2, 3}, {8, 9, 7}},
        {"paint 0 is none", {{5, 3}, {0, 40}}, {5, 0, 0}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        VertexPaints vertex{};
        for (const Step& step : c.steps)
            vertex.receive(step.paint, step.weight);
        EXPECT_EQ(vertex.paints, c.paints) << c.name;
        EXPECT_EQ(vertex.weights, c.weights) << c.name;
    }
}

TEST(VertexPaintsTest, normalisingScalesTheUsedSlotsTo250RoundingDown) {
    struct Case {
        std::array<std::uint8_t, 3> paints;
        std::array<std::uint16_t, 3> weights, expected;
    };
    // In the third case the total is 65791, so 65535 x 250 / 65791 rounds down to 249 and 256 x
    // 250 / 65791 to 0; the second paint keeps its slot without weight. A total of 0 must leave
    // the weights alone rather than divide by it.
    const Case cases[] = {
        {{1, 2, 3}, {100, 100, 100}, {83, 83, 83}}, {{1, 0, 0}, {256, 0, 0}, {250, 0, 0}},
        {{1, 2, 0}, {65535, 256, 0}, {249, 0, 0}}, // 32-bit products
        {{1, 2, 0}, {0, 0, 0}, {0, 0, 0}},          {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        VertexPaints vertex{.paints = c.paints, .weights = c.weights};
        vertex.normalise();
        EXPECT_EQ(vertex.weights, c.expected) << c.weights[0] << " " << c.weights[1] << " " << c.weights[2];
    }
}

// --- painting ---

// Table rows by height band; the flat fixtures stand 100 above the water: band floor(0.062 x 100) = 6, row 25.
nhood::PaintRules tableRules() {
    nhood::PaintRules rules{};
    nhood::TerrainTypeInfo type{};
    for (auto& row : type.paintMap)
        row.fill(3);
    // Column 15 is what ground far from roads uses. The entries one row up, one row down and one
    // column to the left hold other paints, so picking a wrong row or column by one changes the
    // result.
    type.paintMap[25][15] = 7;
    type.paintMap[24][15] = 8;
    type.paintMap[26][15] = 9;
    type.paintMap[25][14] = 6;
    rules.terrainTypes["Temperate"] = type;
    // With a cell of 10, a reach of 15 covers the direct neighbours at 10 and the diagonal ones at
    // 14.1, but not the vertices two cells away at 20.
    for (std::uint8_t paint : {3, 6, 7, 8, 9})
        rules.paintInfos[paint] = infoOf(1, {{0, 1}, {15, 1}});
    return rules;
}

TEST(PaintTerrainTest, anUnknownTypeOrANarrowTerrainPaintsNothingButHasNormals) {
    const nhood::PaintRules rules = tableRules();
    nhood::Terrain unknown = flatTerrain(4, 4, 100);
    unknown.typeName = "Desert";
    // The 1 x 5 and 5 x 1 terrains have vertices but no cells. The output must still hold one
    // entry for each vertex, so that callers can index it like the heights.
    for (const nhood::Terrain& terrain : {unknown, flatTerrain(1, 5, 100), flatTerrain(5, 1, 100)}) {
        const TerrainPaints out = paintTerrain(terrain, rules, 10, {}, {});
        EXPECT_EQ(out.width, terrain.width);
        EXPECT_EQ(out.height, terrain.height);
        ASSERT_EQ(out.paints.size(), terrain.heights.size());
        for (const VertexPaints& vertex : out.paints)
            EXPECT_EQ(vertex.paints[0], kNoPaint);
        EXPECT_EQ(out.normals, terrainNormals(terrain, 10));
    }
}

TEST(PaintTerrainTest, flatGroundAboveTheWaterTakesItsBandsFarColumn) {
    const nhood::Terrain terrain = flatTerrain(6, 5, 100);
    const TerrainPaints out = paintTerrain(terrain, tableRules(), 10, {}, {});
    for (const VertexPaints& vertex : out.paints) {
        EXPECT_EQ(vertex.paints, (std::array<std::uint8_t, 3>{7, 0, 0}));
        // The raw weight of 256 is scaled to 250. Neighbours spread the same paint onto the
        // vertex, which keeps the larger weight instead of adding them up.
        EXPECT_EQ(vertex.weights[0], 250);
    }
}

TEST(PaintTerrainTest, roadDistanceChoosesTheColumn) {
    nhood::PaintRules rules{};
    nhood::TerrainTypeInfo type{};
    // Each column gets the paint 10 + column, so the paint found on a vertex tells which column
    // was chosen.
    for (std::size_t column = 0; column < 16; ++column)
        type.paintMap[25][column] = std::uint8_t(10 + column);
    rules.terrainTypes["Temperate"] = type;
    // A reach of 1 is less than the cell of 10, so nothing arrives from neighbours and each vertex
    // shows just its own choice.
    for (int paint = 10; paint < 26; ++paint)
        rules.paintInfos[std::uint8_t(paint)] = infoOf(1, {{0, 1}, {1, 1}});
    const nhood::Terrain terrain = flatTerrain(24, 5, 100);
    // Roads are listed by cell, one fewer than the vertices each way, so a row here is 23 long.
    // Only the first corner of the cell counts as distance 0: if (3, 2) did too, vertex (7, 2)
    // would be 4 steps away and take column 3 instead of 4.
    std::vector<std::uint8_t> roads(23 * 4, 0);
    roads[2 * 23 + 2] = 1;
    const TerrainPaints out = paintTerrain(terrain, rules, 10, roads, {});
    const auto paintAt = [&](std::size_t x, std::size_t y) { return out.paints[y * 24 + x].paints[0]; };
    EXPECT_EQ(paintAt(2, 2), 10);       // the road cell's first corner
    EXPECT_EQ(paintAt(3, 2), 10);       // 1 step: floor(0.8)
    EXPECT_EQ(paintAt(7, 2), 10 + 4);   // 5 steps: floor(5 x 0.8)
    EXPECT_EQ(paintAt(4, 4), 10 + 3);   // 4 steps around
    EXPECT_EQ(paintAt(21, 2), 10 + 15); // 19 steps: floor(15.2)
    EXPECT_EQ(paintAt(23, 0), 10 + 15);

    // A road list of the wrong length counts as no roads.
    roads.push_back(0);
    const TerrainPaints ignored = paintTerrain(terrain, rules, 10, roads, {});
    for (const VertexPaints& vertex : ignored.paints)
        EXPECT_EQ(vertex.paints[0], 10 + 15);
}

// A pit 60 below the water in ground 100 above it; the given flat normals keep its sides from being cliffs.
TEST(PaintTerrainTest, deepWaterStaysUnpaintedUnlessABeachSpreadsThere) {
    nhood::PaintRules rules = tableRules();
    for (auto& row : rules.terrainTypes["Temperate"].paintMap)
        row.fill(7);
    // The reach of 40 easily covers the pit from its neighbours at 10, so if the pit stays
    // unpainted, its depth is the reason and not the distance.
    rules.paintInfos[7] = infoOf(1, {{0, 1}, {40, 1}});
    std::vector<float> heights(25, 100);
    heights[12] = -60;
    const TerrainPaints tableOnly = paintTerrain(terrainOf(5, 5, heights), rules, 10, {}, flatNormals(25));
    EXPECT_EQ(tableOnly.paints[12].paints[0], kNoPaint);
    EXPECT_EQ(tableOnly.paints[11].paints[0], 7);

    // Beach ground 2 above the water around the pit spreads its beach paint into it.
    rules.terrainTypes["Temperate"].beachPaint = 5;
    rules.paintInfos[5] = infoOf(1, {{0, 1}, {15, 0.5f}});
    // These are the eight vertices around the pit. They are one or two steps from water and no
    // higher than 4 above it, which makes them beach.
    for (std::size_t at : {6, 7, 8, 11, 13, 16, 17, 18})
        heights[at] = 2;
    const TerrainPaints beach = paintTerrain(terrainOf(5, 5, heights), rules, 10, {}, flatNormals(25));
    // The table paint still reaches the pit from the outer ring but must be kept out, so the beach
    // paint stands alone.
    EXPECT_EQ(beach.paints[12].paints, (std::array<std::uint8_t, 3>{5, 0, 0}));
    EXPECT_EQ(beach.paints[7].paints[0], 5);
    // The corner is also within reach of the beach at vertex 6, 14.1 away. Its own table paint is
    // handed out first and therefore holds the first slot.
    EXPECT_EQ(beach.paints[0].paints[0], 7);
}

// cos(52 degrees) = 0.615661 with pi, 0.616029 with 3.14: a normal between them is a cliff only with 3.14.
TEST(PaintTerrainTest, theCliffLimitsUse314) {
    nhood::PaintRules rules{};
    nhood::TerrainTypeInfo type{};
    type.cliffPaint = 4;
    for (auto& row : type.paintMap)
        row.fill(9); // no paint info: table paints add nothing
    rules.terrainTypes["Temperate"] = type;
    // A cliff paints just its own vertex with a slope factor, so it works with an empty curve.
    rules.paintInfos[4] = infoOf(1, {});
    std::vector<float> normals = flatNormals(16);
    // The x component makes up the rest of the unit length, so z alone sets the slope.
    const auto lean = [&](std::size_t vertex, float z) {
        normals[vertex * 3] = std::sqrt(1 - z * z);
        normals[vertex * 3 + 2] = z;
    };
    lean(5, 0.6158f);   // between the two
    lean(6, 0.6162f);   // above both
    lean(9, 0.5f);      // below the upper limit: a full cliff
    lean(10, -0.6158f); // faces count by size
    const TerrainPaints out = paintTerrain(flatTerrain(4, 4, 100), rules, 10, {}, normals);
    EXPECT_EQ(out.normals, normals);
    EXPECT_EQ(out.paints[5].paints, (std::array<std::uint8_t, 3>{4, 0, 0}));
    // The slope is barely past the limit and earns a raw weight of only 1, but a lone paint is
    // still scaled to the full 250.
    EXPECT_EQ(out.paints[5].weights[0], 250);
    EXPECT_EQ(out.paints[6].paints[0], kNoPaint);
    EXPECT_EQ(out.paints[9].paints[0], 4);
    EXPECT_EQ(out.paints[10].paints[0], 4);
    EXPECT_EQ(out.paints[0].paints[0], kNoPaint);
}

TEST(PaintTerrainTest, onlyNormalsOfThreeFloatsAVertexAreTaken) {
    const nhood::Terrain terrain = terrainOf(3, 2, {0, 5, 9, 2, 2, 30});
    const std::vector<float> computed = terrainNormals(terrain, 10);
    // Six vertices need 18 floats. These vectors are not of unit length, which shows that normals
    // of the right count are handed back as given and not normalised again.
    const std::vector<float> given(18, 0.25f);
    EXPECT_EQ(paintTerrain(terrain, tableRules(), 10, {}, given).normals, given);
    const std::vector<float> short_(17, 0.25f);
    EXPECT_EQ(paintTerrain(terrain, tableRules(), 10, {}, short_).normals, computed);
    EXPECT_EQ(paintTerrain(terrain, tableRules(), 10, {}, {}).normals, computed);
}

// Factors from the rules text may be anything; weights saturate instead of overflowing their 16 bits.
TEST(PaintTerrainTest, hugeFactorsSaturateTheWeights) {
    nhood::PaintRules rules = tableRules();
    // An infinite weight has to be clamped before it is stored; as the only paint it then scales
    // to 250 like any other.
    rules.paintInfos[7] = infoOf(std::numeric_limits<float>::infinity(), {{0, 1}, {15, 1}});
    const TerrainPaints out = paintTerrain(flatTerrain(3, 3, 100), rules, 10, {}, {});
    for (const VertexPaints& vertex : out.paints) {
        EXPECT_EQ(vertex.paints[0], 7);
        EXPECT_EQ(vertex.weights[0], 250);
    }
    // Comparisons with NaN are false, so a value that is not a number fails the test for being
    // above 0 and adds no paint.
    rules.paintInfos[7] = infoOf(std::numeric_limits<float>::quiet_NaN(), {{0, 1}, {15, 1}});
    for (const VertexPaints& vertex : paintTerrain(flatTerrain(3, 3, 100), rules, 10, {}, {}).paints)
        EXPECT_EQ(vertex.paints[0], kNoPaint);
}

// A curve reaching 1000 units spreads 70 cells each way on a terrain 70 wide: wider than the weights kept per
// offset, so they are worked out per vertex, with the same result as the plain formula.
TEST(PaintTerrainTest, farReachingCurvesSpreadByTheSameFormula) {
    nhood::PaintRules rules{};
    nhood::TerrainTypeInfo type{};
    for (std::size_t column = 0; column < 16; ++column)
        type.paintMap[25][column] = column < 8 ? 40 : 41;
    rules.terrainTypes["Temperate"] = type;
    rules.paintInfos[40] = infoOf(0.7f, {{0, 1}, {1000, 0.1f}});
    rules.paintInfos[41] = infoOf(1.3f, {{0, 0.9f}, {300, 0.5f}, {1000, 0.01f}});
    const std::uint32_t width = 70, height = 2;
    // Two rows of vertices have a single row of 69 cells between them.
    std::vector<std::uint8_t> roads(width - 1, 0);
    roads[3] = 1;
    const TerrainPaints out = paintTerrain(flatTerrain(width, height, 100), rules, 10, roads, {});

    // Vertices up to 9 steps from the road corner (3, 0) take paint 40 (column floor(9 x 0.8) = 7), the rest 41.
    const auto source = [&](int x, int y) { return std::abs(x - 3) + y <= 9 ? 40 : 41; };
    for (int y = 0; y < int(height); ++y)
        for (int x = 0; x < int(width); ++x) {
            // One maximum for each paint is enough, since a vertex keeps the larger weight of a
            // paint it already holds, and with two paints no slot has to be given up.
            std::array<long, 2> best{};
            for (int sy = 0; sy < int(height); ++sy)
                for (int sx = 0; sx < int(width); ++sx) {
                    const int paint = source(sx, sy);
                    const nhood::PaintInfo& info = rules.paintInfos.at(std::uint8_t(paint));
                    const float dist = std::sqrt(float((sx - x) * (sx - x) + (sy - y) * (sy - y))) * 10;
                    if (!(dist < 1000)) continue;
                    const long w = long(std::trunc(nhood::spreadAt(info, dist) * double(info.strength) * 255 + 1));
                    best[std::size_t(paint - 40)] = std::max(best[std::size_t(paint - 40)], w);
                }
            const VertexPaints& vertex = out.paints[std::size_t(y) * width + std::size_t(x)];
            // Paint 40's sources come first in the visiting order, so it holds the first slot everywhere.
            ASSERT_EQ(vertex.paints, (std::array<std::uint8_t, 3>{40, 41, 0})) << x << "," << y;
            // The two raw weights total more than 250 here, so the scaled weights left by the
            // first pass are below the raw ones. The second pass therefore returns to the same
            // maxima, and scaling them once gives the final result.
            EXPECT_EQ(vertex.weights[0], best[0] * 250 / (best[0] + best[1])) << x << "," << y;
            EXPECT_EQ(vertex.weights[1], best[1] * 250 / (best[0] + best[1])) << x << "," << y;
        }
}

} // namespace
} // namespace wrn::scene

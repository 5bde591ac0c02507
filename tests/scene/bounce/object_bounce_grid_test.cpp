/*
 * Runs fillGrid on hand-made grounds and triangles and compares the packed values with numbers
 * worked out by hand. The ground makes cells solid and supplies the floor bounce that colours are
 * stored relative to; triangles then add colour and cover to the cells their samples land in, and
 * coarser levels are made from the finest one. A cell holds six values, one a direction, with
 * three colour bytes and cover in the top byte. Tests read the finest level through valueAt and
 * decode it with channel and coverOf. Most triangles are aimed at cell (1, 0, 3), reached from a
 * floor at 0 by a height of 1.1.
 */
#include "scene/bounce/object_bounce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace wrn::scene::litground {
namespace {

using Point = std::array<float, 3>;
using Grid = LitGround::Grid;

// Byte 127 is the nearest below the middle and decodes to about -0.008, which stands for 0; the
// top byte 255 is cover 1.
constexpr std::uint32_t kSolid = 0xFF7F7F7F; // colour 0 beside the floor, fully covered

// One level of `columns` x `rows` cells with floor at `height` (outdoors) everywhere.
LitGround groundOf(int columns, int rows, float height = 0) {
    // The ground is put together directly, without build, so it has no walls until a test assigns
    // them. A height of -10000 gives cells without floor.
    LitGround ground;
    ground.columns = columns;
    ground.rows = rows;
    ground.levels = 1;
    const std::size_t cells = std::size_t(columns) * std::size_t(rows);
    ground.direct.assign(cells, {0, 0, 0, height});
    ground.indirect.assign(cells, {});
    ground.average.assign(cells, {});
    return ground;
}

ObjectLighting ambient(Point colour) {
    ObjectLighting lighting;
    lighting.ambient = colour;
    return lighting;
}

// Adds a lot-space triangle of `colour` drawn with `lighting` (placed and taken to the lot unchanged).
ObjectSamples::Part& addTriangle(ObjectSamples& samples, std::array<Point, 3> corners, ObjectLighting lighting,
                                 Colour colour = {1, 1, 1}) {
    // The shape has no normals, so lighting falls back to the way the corners wind. Each call adds
    // its own shape and lighting, which is why the part refers to the last of both.
    auto shape = std::make_shared<ObjectSamples::Shape>();
    for (const Point& corner : corners)
        shape->positions.insert(shape->positions.end(), corner.begin(), corner.end());
    shape->indices = {0, 1, 2};
    samples.shapes.push_back(shape);
    samples.lightings.push_back(lighting);
    ObjectSamples::Part part;
    part.shape = samples.shapes.size() - 1;
    part.lighting = int(samples.lightings.size() - 1);
    part.colour = colour;
    samples.parts.push_back(part);
    // The reference points into samples.parts and may dangle after the next call, so set fields on
    // it straight away, as in addTriangle(...).sunShare = 0.5f.
    return samples.parts.back();
}

// A small triangle facing +z (or `facing` -x, +x) with its corner at `at`.
std::array<Point, 3> smallTriangle(Point at, char facing = 'z') {
    // The order of the corners decides the facing: the cross product of the first two edges points
    // along +x, -x or +z. The area is 0.1 x 0.1 / 2 = 0.005, and the longest edge, about 0.14, is
    // short enough for a single sample at the centre.
    const float e = 0.1f;
    if (facing == '+') return {{at, {at[0], at[1] + e, at[2]}, {at[0], at[1], at[2] + e}}};
    if (facing == '-') return {{at, {at[0], at[1], at[2] + e}, {at[0], at[1] + e, at[2]}}};
    return {{at, {at[0] + e, at[1], at[2]}, {at[0], at[1] + e, at[2]}}};
}

// Within the finest level x runs fastest, then y, then z, with the six directions of a cell side
// by side. On a 2 x 2 grid, cell (1, 0, 3) in direction 4 is ((3 x 2 + 0) x 2 + 1) x 6 + 4 = 82.
// Directions 0 and 1 are +x and -x.
std::uint32_t valueAt(const Grid& grid, int x, int y, int z, int direction) {
    return grid.values[((std::size_t(z) * std::size_t(grid.sizeY) + std::size_t(y)) * std::size_t(grid.sizeX) +
                        std::size_t(x)) *
                           6 +
                       std::size_t(direction)];
}

// Bytes 0 to 255 cover -2 to 2, because a colour less the floor's bounce can be negative.
float channel(std::uint32_t value, int k) { return (float((value >> (8 * k)) & 255) / 255.0f - 0.5f) * 4; }
float coverOf(std::uint32_t value) { return float(value >> 24) / 255.0f; }

// The tolerances are one byte step each: 4 / 255 for a colour that spans 4, 1 / 255 for cover.
void expectColour(std::uint32_t value, Point colour, float cover) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(channel(value, k), colour[std::size_t(k)], 4.0f / 255) << k;
    EXPECT_NEAR(coverOf(value), cover, 1.0f / 255);
}

TEST(FillGrid, IsEmptyWithoutFloorAndRefusesTooManyCells) {
    // Four ways to have no floor: only marker heights, no levels, no columns, and a cell array
    // that does not match the size.
    LitGround floorless = groundOf(4, 4, -10000);
    LitGround noLevels = groundOf(4, 4);
    noLevels.levels = 0;
    LitGround noColumns = groundOf(4, 4);
    noColumns.columns = 0;
    LitGround noCells = groundOf(4, 4);
    noCells.direct.clear();
    for (const LitGround* ground : {&floorless, &noLevels, &noColumns, &noCells})
        EXPECT_EQ(fillGrid(*ground, {}), nullptr);

    // 43690 x 1 x 48 cells is the most below 2,097,152.
    EXPECT_NE(fillGrid(groundOf(43690, 1), {}), nullptr);
    // 43691 x 48 = 2,097,168 is 16 over the limit, and 256 x 256 x 48 = 3,145,728 is far over.
    EXPECT_EQ(fillGrid(groundOf(43691, 1), {}), nullptr);
    EXPECT_EQ(fillGrid(groundOf(256, 256), {}), nullptr);
}

TEST(FillGrid, StandsOnTheLowestFloorAndMarksFloorsAndWallsSolid) {
    LitGround ground = groundOf(4, 4, 0.5f);
    // Level 1 is appended behind the 16 cells of level 0 and has no floor except in the one cell
    // set below.
    ground.levels = 2;
    ground.direct.resize(32, {0, 0, 0, -10000});
    ground.indirect.resize(32);
    ground.average.resize(32);
    ground.direct[16 + 5][3] = 3.5f; // level 1, cell (1, 1)
    ground.direct[2][3] = 0.25f;     // the lowest floor
    // Corners 3 x 3 a direction; slot (level, direction, my, mx).
    ground.walls.assign(2 * 6 * 9, {});
    // A slot has three entries, and the first holds bottom, top and a flag that is 1 where a wall
    // stands. For example slot(0, 1, 1, 2) is 3 x (9 + 2 x 3 + 1) = 48.
    const auto slot = [](int level, int direction, int mx, int my) {
        return std::size_t(3 * ((level * 2 + direction) * 9 + my * 3 + mx));
    };
    ground.walls[slot(0, 0, 1, 1)] = {0.25f, 1.25f, 1, 0}; // along x from corner (1, 1), 1 high
    ground.walls[slot(0, 1, 0, 0)] = {1.25f, 1.85f, 1, 0}; // along y from corner (0, 0), one step high
    ground.walls[slot(0, 0, 0, 2)] = {0.25f, 3, 0, 0};     // no wall
    // Wall heights are taken from 0.25 above the bottom in steps of 0.5, and stay below the top.
    // Here the first step, 1.25, is the top itself, so nothing is filled; the wall from 0.25 to
    // 1.25 gets 0.5 and 1.
    ground.walls[slot(0, 1, 1, 2)] = {1, 1.25f, 1, 0};     // too low to reach a step

    const auto grid = fillGrid(ground, {});
    ASSERT_NE(grid, nullptr);
    // The grid starts one cell under the lowest floor: 0.25 - 0.5 = -0.25. From there the floors
    // at 0.25, 0.5 and 3.5 are 1, 1.5 and 7.5 cells up and fill layers 0, 1 and 7, so a floor
    // right on a border fills the cell beneath it.
    EXPECT_EQ(grid->origin, (Point{0, 0, -0.25f}));
    EXPECT_EQ(grid->cellSize, 0.5f);
    EXPECT_EQ(grid->sizeX, 4);
    EXPECT_EQ(grid->sizeY, 4);
    EXPECT_EQ(grid->sizeZ, 48);

    std::vector<std::array<int, 3>> solid;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            solid.push_back({x, y, x == 2 && y == 0 ? 0 : 1}); // floors at 0.25 and 0.5
    solid.push_back({1, 1, 7});                                // level 1's floor at 3.5
    for (const int z : {1, 2})                                 // the wall along x at heights 0.5 and 1
        for (const int y : {1, 2})
            for (const int x : {2, 3})
                solid.push_back({x, y, z});
    solid.push_back({0, 0, 3}); // the wall along y at 1.5; x = -0.25 truncates to column 0
    solid.push_back({0, 1, 3});

    for (const auto& [x, y, z] : solid)
        for (int d = 0; d < 6; ++d)
            EXPECT_EQ(valueAt(*grid, x, y, z, d), kSolid) << x << " " << y << " " << z << " " << d;
    // Four wall cells in layer 1 are floor cells too, so the 27 entries must be made distinct
    // before counting: 23 cells remain.
    const std::set<std::array<int, 3>> distinct(solid.begin(), solid.end());
    // The count stops at the end of the finest level, since coarser levels follow in the same
    // array and hold values as well. It shows that no cell outside the list was filled.
    const auto levelZeroEnd = grid->values.begin() + 4 * 4 * 48 * 6;
    EXPECT_EQ(std::size_t(std::count_if(grid->values.begin(), levelZeroEnd, [](std::uint32_t v) { return v != 0; })),
              distinct.size() * 6);
}

TEST(FillGrid, SamplesSmallTrianglesAtTheirCentreAndLargerOnesOnAPattern) {
    struct Row {
        const char* name;
        std::array<Point, 3> corners;
        float firstCover;  // cell (0, 0, 3)
        float secondCover; // cell (1, 0, 3)
    };
    const float z = 1.1f;
    // Cover is a sample's share of the area over a cell face of 0.5 x 0.5, hence the factor 4.
    // This triangle gives 4 x 0.0234 = 0.094, or 0.031 for each of its three samples.
    const float area = 0.5f * 0.25f * 0.1875f;
    const float smaller = 0.5f * 0.24f * 0.18f;
    const Row rows[] = {
        {"longest edge 0.25: three samples, one in the first cell",
         {{{0.375f, 0.125f, z}, {0.625f, 0.125f, z}, {0.5f, 0.3125f, z}}},
         4 * area / 3,
         4 * 2 * area / 3},
        {"longest edge 0.24: one sample at the centre",
         {{{0.4f, 0.125f, z}, {0.64f, 0.125f, z}, {0.52f, 0.305f, z}}},
         0,
         4 * smaller},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectSamples samples;
        addTriangle(samples, row.corners, ambient({0.5f, 0.5f, 0.5f}));
        const auto grid = fillGrid(groundOf(2, 2), samples);
        ASSERT_NE(grid, nullptr);
        EXPECT_NEAR(coverOf(valueAt(*grid, 0, 0, 3, 4)), row.firstCover, 1.0f / 255);
        EXPECT_NEAR(coverOf(valueAt(*grid, 1, 0, 3, 4)), row.secondCover, 1.0f / 255);
        // A cell without samples must be exactly 0, which the tolerance above would not tell from
        // a very small cover.
        if (row.firstCover == 0) {
            EXPECT_EQ(valueAt(*grid, 0, 0, 3, 4), 0u);
        }
        for (int d = 0; d < 6; ++d)
            expectColour(valueAt(*grid, 1, 0, 3, d), {0.5f, 0.5f, 0.5f}, row.secondCover);
    }
}

TEST(FillGrid, WeighsSamplesByFacingAndStoresThemBesideTheFloorsBounce) {
    LitGround ground = groundOf(2, 2);
    // A floor bounce other than zero is needed here, or storing plain colours would pass as well.
    ground.average[1] = {0.1f, 0.2f, 0.3f, 0}; // under cell (1, 0)
    ObjectSamples samples;
    addTriangle(samples, smallTriangle({0.7f, 0.2f, 1.1f}, '+'), ambient({1, 1, 1}), {1, 0, 0});
    addTriangle(samples, smallTriangle({0.7f, 0.2f, 1.1f}, '-'), ambient({1, 1, 1}), {0, 0, 1});
    const auto grid = fillGrid(ground, samples);
    ASSERT_NE(grid, nullptr);
    // Two triangles of area 0.005 add up, and cover does not depend on how they face.
    const float cover = 4 * 2 * 0.005f;
    const Point floor{0.1f, 0.2f, 0.3f};
    const auto beside = [&](Point colour) {
        return Point{colour[0] - floor[0], colour[1] - floor[1], colour[2] - floor[2]};
    };
    // A sample weighs 0.1 plus its facing toward the direction. Toward +x the red triangle has 1.1
    // and the blue one 0.1, so red is 1.1 / 1.2 = 0.917, stored as 0.917 - 0.1 = 0.817. Across,
    // both have 0.1 and mix evenly.
    expectColour(valueAt(*grid, 1, 0, 3, 0), beside({1.1f / 1.2f, 0, 0.1f / 1.2f}), cover);
    expectColour(valueAt(*grid, 1, 0, 3, 1), beside({0.1f / 1.2f, 0, 1.1f / 1.2f}), cover);
    for (int d = 2; d < 6; ++d)
        expectColour(valueAt(*grid, 1, 0, 3, d), beside({0.5f, 0, 0.5f}), cover);
}

TEST(FillGrid, LightsEachTriangleAtItsCentre) {
    const Point c{0.7f + 0.1f / 3, 0.2f + 0.1f / 3, 1.1f}; // the small triangle's centre
    // At distance 2 the light fades by 1 + 0.5 x 2 x 2 = 3, so colour 3 adds 1 to the ambient
    // 0.25.
    const auto light = [&](Point offset, Point colour) {
        ObjectLighting::Light out;
        out.point = true;
        out.position = {c[0] + offset[0], c[1] + offset[1], c[2] + offset[2]};
        out.colour = colour;
        out.falloff = 0.5f;
        out.range = 10;
        return out;
    };
    const auto spot = [&](Point direction, float inner, float outer) {
        ObjectLighting::Light out = light({0, 0, 2}, {3, 3, 3});
        out.spot = true;
        out.direction = direction;
        out.cosInner = inner;
        out.cosOuter = outer;
        return out;
    };
    const auto sun = [](bool isSun) {
        ObjectLighting::Light out;
        out.direction = {0, 0, 1};
        out.colour = {0.5f, 0.5f, 0.5f};
        out.sun = isSun;
        return out;
    };
    struct Row {
        const char* name;
        std::vector<ObjectLighting::Light> lights;
        float colour;
    };
    // Range is compared with the squared distance: 2 x 2 = 4 lies beyond 3.9 but not beyond 4.
    ObjectLighting::Light outOfRange = light({0, 0, 2}, {3, 3, 3});
    outOfRange.range = 3.9f;
    ObjectLighting::Light atRange = outOfRange;
    atRange.range = 4;
    ObjectLighting::Light close = light({0, 0, -0.4f}, {0.6f, 0.6f, 0.6f});
    close.falloff = 0;
    // Eight black lights come first, so the ninth would show as 1.25 if it were used.
    std::vector<ObjectLighting::Light> nine(8, light({0, 0, 2}, {0, 0, 0}));
    nine.push_back(light({0, 0, 2}, {3, 3, 3}));
    // On the spot's soft edge the cosine is 0.8, half way from outer 0.7 to inner 0.9, so half the
    // light arrives: 0.25 + 0.5 = 0.75. With both at 0.9 there is no edge to blend over and 0.8 is
    // simply outside. The sun adds 0.5 x 0.5 = 0.25 through sunShare, which leaves the other
    // directional light alone. The last row would reach 10.25 and is held at 2, the largest value
    // a colour byte can store.
    const Row rows[] = {
        {"a point light above", {light({0, 0, 2}, {3, 3, 3})}, 1.25f},
        {"beyond its range", {outOfRange}, 0.25f},
        {"at its range", {atRange}, 1.25f},
        {"behind the triangle", {light({0, 0, -2}, {3, 3, 3})}, 0.25f},
        {"behind but closer than half a unit lights either face", {close}, 0.85f},
        {"a spot aimed along the way to it", {spot({0, 0, 1}, 0.9f, 0.8f)}, 1.25f},
        {"a spot's soft edge", {spot({0.6f, 0, 0.8f}, 0.9f, 0.7f)}, 0.75f},
        {"outside a hard-edged spot", {spot({0.6f, 0, 0.8f}, 0.9f, 0.9f)}, 0.25f},
        {"the sun times the share", {sun(true)}, 0.5f},
        {"a directional light that is no sun", {sun(false)}, 0.75f},
        {"only the first eight lights", nine, 0.25f},
        {"at most 2", {light({0, 0, 2}, {30, 30, 30})}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectLighting lighting = ambient({0.25f, 0.25f, 0.25f});
        lighting.lights = row.lights;
        ObjectSamples samples;
        addTriangle(samples, smallTriangle({0.7f, 0.2f, 1.1f}), lighting).sunShare = 0.5f;
        const auto grid = fillGrid(groundOf(2, 2), samples);
        ASSERT_NE(grid, nullptr);
        expectColour(valueAt(*grid, 1, 0, 3, 4), {row.colour, row.colour, row.colour}, 4 * 0.005f);
    }
}

TEST(FillGrid, TakesTheVertexNormalsWhenTheShapeHasThem) {
    ObjectLighting lighting;
    // The light comes from +x while the triangle faces +z, so it stays dark unless the normals,
    // one for each corner, turn it toward the light.
    lighting.lights.push_back({.direction = {1, 0, 0}, .colour = {1, 1, 1}});
    for (const bool normals : {false, true}) {
        SCOPED_TRACE(normals);
        ObjectSamples samples;
        addTriangle(samples, smallTriangle({0.7f, 0.2f, 1.1f}), lighting);
        if (normals) {
            auto shape = std::make_shared<ObjectSamples::Shape>(*samples.shapes[0]);
            shape->normals = {1, 0, 0, 1, 0, 0, 1, 0, 0};
            samples.shapes[0] = shape;
        }
        const auto grid = fillGrid(groundOf(2, 2), samples);
        ASSERT_NE(grid, nullptr);
        const float lit = normals ? 1.0f : 0.0f;
        expectColour(valueAt(*grid, 1, 0, 3, 4), {lit, lit, lit}, 4 * 0.005f);
    }
}

TEST(FillGrid, LosesSamplesThatLandInFloorsAndWalls) {
    LitGround ground = groundOf(2, 2);
    // One tile has 2 x 2 corners, which makes 2 directions x 4 corners x 3 entries.
    ground.walls.assign(6 * 4, {});
    ground.walls[0] = {0, 2, 1, 0}; // along x from corner (0, 0)
    ObjectSamples samples;
    // The first sample falls into layer 0, filled by the floor, and the second into layer 2,
    // filled by the wall. Solid cells keep their value whatever lands in them.
    addTriangle(samples, smallTriangle({0.7f, 0.2f, -0.3f}), ambient({1, 1, 1}));
    addTriangle(samples, smallTriangle({0.6f, 0.1f, 0.6f}), ambient({1, 1, 1}));
    const auto grid = fillGrid(ground, samples);
    ASSERT_NE(grid, nullptr);
    for (const int z : {0, 2})
        for (int d = 0; d < 6; ++d)
            EXPECT_EQ(valueAt(*grid, 1, 0, z, d), kSolid) << z;
}

TEST(FillGrid, DefaultLitTrianglesIndoorsBlockWithoutColouring) {
    struct Row {
        const char* name;
        bool defaultLit;
        bool indoors;
        bool colouredFirst;
        bool coloured;
    };
    const Row rows[] = {
        {"default-lit indoors", true, true, false, false},
        {"default-lit outdoors", true, false, false, true},
        {"lit indoors", false, true, false, true},
        {"default-lit indoors over a coloured cell", true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LitGround ground = groundOf(2, 2);
        // The fourth average value is what marks a cell as indoors.
        for (auto& cell : ground.average)
            cell[3] = row.indoors ? 1.0f : 0.0f;
        ObjectSamples samples;
        if (row.colouredFirst) addTriangle(samples, smallTriangle({0.6f, 0.1f, 1.1f}), ambient({1, 1, 1}));
        addTriangle(samples, smallTriangle({0.7f, 0.2f, 1.1f}), ambient({1, 1, 1})).defaultLit = row.defaultLit;
        const auto grid = fillGrid(ground, samples);
        ASSERT_NE(grid, nullptr);
        const std::uint32_t value = valueAt(*grid, 1, 0, 3, 4);
        // With a coloured triangle in the cell first, the default-lit one adds neither colour nor
        // cover: the expected cover is that of one triangle, 0.02.
        if (row.coloured)
            expectColour(value, {1, 1, 1}, 4 * 0.005f);
        else
            EXPECT_EQ(value, kSolid);
    }
}

TEST(FillGrid, HalvesIntoFurtherLevelsWhileTheSidesAllow) {
    struct Row {
        int columns;
        int rows;
        int levels;
        std::size_t cells; // over all levels
    };
    // Sides round up when halved, so 5 x 4 goes to 3 x 2 and 2 x 1, and a side of 1 ends the list.
    // The 64 x 64 grid ends at 4 x 4 x 3 after five levels, so the sides are not the only limit.
    const Row rows[] = {
        {1, 1, 1, 48},
        {2, 1, 1, 2 * 48},
        {2, 2, 2, 4 * 48 + 24},
        {3, 3, 3, 9 * 48 + 4 * 24 + 12},
        {5, 4, 3, 20 * 48 + 6 * 24 + 2 * 12},
        {64, 64, 5, 64 * 64 * 48 + 32 * 32 * 24 + 16 * 16 * 12 + 8 * 8 * 6 + 4 * 4 * 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.columns << " x " << row.rows);
        const auto grid = fillGrid(groundOf(row.columns, row.rows), {});
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->mipLevels, row.levels);
        EXPECT_EQ(grid->values.size(), row.cells * 6);
    }
}

TEST(FillGrid, MakesEachParentFromItsFrontChildrenOverTheirBackOnes) {
    LitGround ground = groundOf(2, 2, -10000);
    ground.direct[0][3] = 0; // only cell (0, 0) has floor: (0, 0, 0) is solid
    ObjectSamples samples;
    // Samples all inside cell (1, 0, 0), covering 0.32 of it.
    addTriangle(samples, {{{0.55f, 0.05f, -0.25f}, {0.95f, 0.05f, -0.25f}, {0.55f, 0.45f, -0.25f}}},
                ambient({0.8f, 0.4f, 0.2f}));
    const auto grid = fillGrid(ground, samples);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->mipLevels, 2);
    // The area is 0.4 x 0.4 / 2 = 0.08, times 4 is 0.32.
    const float a = 0.32f;
    const Point c{0.8f, 0.4f, 0.2f};
    expectColour(valueAt(*grid, 1, 0, 0, 0), c, a);
    // The coarser level starts right after the 2 x 2 x 48 x 6 values of the finest, and its first
    // cell is the parent of the eight around the origin.
    const auto parent = [&](int d) { return grid->values[2 * 2 * 48 * 6 + std::size_t(d)]; };
    // +x: the covered child in front of the solid one; -x: the solid one in front.
    expectColour(parent(0), {c[0] * a, c[1] * a, c[2] * a}, 0.25f);
    // A parent averages four front-and-back pairs, and colour is weighted by cover. Toward +x one
    // pair is full, 0.32 + 0.68 x 1 = 1, and three are empty, so cover is 0.25 and red 0.8 x 0.32
    // = 0.256. Toward -x the solid child hides the coloured one. Across, the two fall into
    // separate pairs: cover 1.32 / 4 = 0.33.
    expectColour(parent(1), {0, 0, 0}, 0.25f);
    // Across: the solid child and the covered one each stand in front of an empty one.
    for (int d = 2; d < 6; ++d)
        expectColour(parent(d), {c[0] * a / (1 + a), c[1] * a / (1 + a), c[2] * a / (1 + a)}, (1 + a) / 4);
}

// Twenty large triangles overlap across many cells, so that cells collect samples from several of
// them.
ObjectSamples furnished() {
    ObjectSamples samples;
    for (int i = 0; i < 20; ++i) {
        const float x = 0.3f + 0.37f * float(i % 5);
        const float y = 0.2f + 0.41f * float(i / 5);
        addTriangle(samples, {{{x, y, 0.4f}, {x + 0.8f, y, 0.9f}, {x, y + 0.6f, 1.7f}}},
                    ambient({0.2f * float(i % 3), 0.5f, 0.1f * float(i % 4)}), {1, 0.5f, 0.25f});
    }
    samples.parts[3].defaultLit = true;
    return samples;
}

// Both calls read the same ground and samples at once, so fillGrid must keep no changing state
// between calls. Values are compared exactly, and since float sums depend on their order, samples
// must also be added in the same order in each call.
TEST(FillGrid, TwoGridsFilledAtOnceEqualOneFilledAlone) {
    LitGround ground = groundOf(8, 6);
    for (std::size_t i = 0; i < ground.average.size(); ++i)
        ground.average[i] = {0.01f * float(i), 0.2f, 0.1f, float(i % 2)};
    const ObjectSamples samples = furnished();
    const auto alone = fillGrid(ground, samples);
    ASSERT_NE(alone, nullptr);
    std::shared_ptr<const Grid> first, second;
    std::thread one([&] { first = fillGrid(ground, samples); });
    std::thread two([&] { second = fillGrid(ground, samples); });
    one.join();
    two.join();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->values, alone->values);
    EXPECT_EQ(second->values, alone->values);
    EXPECT_EQ(first->mipLevels, alone->mipLevels);
    // Guards against a hollow pass: some values must be neither empty nor solid, or the comparison
    // would say nothing about the triangles.
    EXPECT_GT(std::count_if(alone->values.begin(), alone->values.end(),
                            [](std::uint32_t v) { return v != 0 && v != kSolid; }),
              0);
}

} // namespace
} // namespace wrn::scene::litground

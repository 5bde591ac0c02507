#include "scene/imposter/imposters.h"

#include "imposter_lots.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::scene::ground_tests {
namespace {

using test::ImposterGroup;
using test::ImposterPackage;

constexpr std::uint32_t kGridType = 0x2A51171B;

void putFloat(std::vector<std::uint8_t>& bytes, std::size_t at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Corner heights 10 * x + y over 3 x 3 corners, one storey.
array3d::Array3D cornerHeights() {
    array3d::Array3D grid = test::emptyGrid(1, 3, 3, 4);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            putFloat(grid.cells, std::size_t(x * 3 + y) * 4, float(10 * x + y));
    return grid;
}

// Water only at corner (2, 1), above its ground; (0, 0) holds water below its ground.
terrain::Array2D waterHeights() {
    terrain::Array2D water = test::sampleFlatGrid(3, 3);
    const float none = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t i = 0; i < 9; ++i)
        putFloat(water.cells, i * 4, none);
    putFloat(water.cells, (1 * 3 + 2) * 4, 30);
    putFloat(water.cells, 0, -5);
    return water;
}

// Two triangles over (0, 0) to (2, 2) with vertices of their own: the first maps u to x / 2, the second u to 9,
// so the diagonal they share tells which one a point took.
ImposterGroup splitSquare() {
    return {.name = "ground",
            .positions = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 0, 0, 2, 2, 0, 0, 2, 0},
            .uvs = {0, 0, 1, 0, 1, 1, 9, 9, 9, 9, 9, 9},
            .secondUvs = {0, 0, 0.5f, 0, 0.5f, 0.5f, 8, 8, 8, 8, 8, 8},
            .indices = {0, 1, 2, 3, 4, 5}};
}

ImposterPackage terrainLot(const ImposterGroup& group) {
    ImposterPackage package;
    package.lot.grid(1, cornerHeights()).flatGrid(15222, waterHeights());
    package.add(test::imposterOf({{group, "ground", "ImposterTerrainMaterial"}}));
    package.picture({.name = "Lot7!terrain_txtr"});
    return package;
}

struct Added {
    PaintedTerrain::ImposterPart part;
    std::vector<std::string> warnings;
};

// Placed at the neighborhood's corner without a turn, so world and lot coordinates differ by the elevation only.
Added addFrom(const ImposterPackage& package) {
    test::TempFolder folder;
    package.write(folder / "lot.package");
    PaintedTerrain terrain;
    Added out;
    nhood::LotDescription lot;
    lot.elevation = 100;
    EXPECT_TRUE(addImposter(terrain, folder / "lot.package", lot, 0, out.warnings));
    EXPECT_EQ(terrain.imposterParts.size(), 1u);
    if (!terrain.imposterParts.empty()) out.part = terrain.imposterParts[0];
    return out;
}

TEST(ImposterGround, aTerrainPartIsRebuiltOnTheWholeTileGridWithTheLotsHeights) {
    Added out = addFrom(terrainLot(splitSquare()));
    EXPECT_TRUE(out.warnings.empty());
    // Vertices in the order the squares first use them: (0,0) (1,0) (1,1) (0,1), then (2,0) (2,1), (1,2) (0,2), (2,2).
    const std::vector<std::array<float, 2>> points{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0},
                                                   {2, 1}, {1, 2}, {0, 2}, {2, 2}};
    ASSERT_EQ(out.part.vertices.size(), points.size() * kFloatsPerImposterVertex);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const float* v = out.part.vertices.data() + i * kFloatsPerImposterVertex;
        const auto [x, y] = points[i];
        EXPECT_EQ(v[0], x);
        EXPECT_EQ(v[1], y);
        const float ground = x == 2 && y == 1 ? 30 - 0.1f : 10 * x + y;
        EXPECT_FLOAT_EQ(v[2], 100 + ground);
        // Below or on the diagonal the first triangle holds the point; above it only the second.
        const bool first = y <= x;
        EXPECT_FLOAT_EQ(v[3], first ? x / 2 : 9);
        EXPECT_FLOAT_EQ(v[4], first ? y / 2 : 9);
        EXPECT_FLOAT_EQ(v[5], first ? x / 4 : 8);
    }
    EXPECT_EQ(out.part.indices,
              (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2, 3, 2, 6, 3, 6, 7, 2, 5, 8, 2, 8, 6}));
}

ImposterGroup manyTriangles(std::size_t count) {
    ImposterGroup group = splitSquare();
    group.indices.clear();
    for (std::size_t i = 0; i < count; ++i)
        group.indices.insert(group.indices.end(), {0, 1, 2});
    return group;
}

struct KeptCase {
    std::string name;
    ImposterGroup group;
};

class ImposterGroundKept : public testing::TestWithParam<KeptCase> {};

TEST_P(ImposterGroundKept, keepsItsOwnTriangles) {
    const ImposterGroup& group = GetParam().group;
    Added out = addFrom(terrainLot(group));
    EXPECT_EQ(out.part.indices, std::vector<std::uint32_t>(group.indices.begin(), group.indices.end()));
    ASSERT_EQ(out.part.vertices.size(), group.positions.size() / 3 * kFloatsPerImposterVertex);
    EXPECT_EQ(out.part.vertices[2], 100 + group.positions[2]);
}

std::vector<KeptCase> keptCases() {
    ImposterGroup wide = splitSquare();
    wide.positions[3] = 70;
    wide.positions[6] = 70;
    ImposterGroup notANumber = splitSquare();
    notANumber.positions[17] = std::numeric_limits<float>::quiet_NaN();
    ImposterGroup noWholeTile = splitSquare();
    for (std::size_t i = 0; i < noWholeTile.positions.size(); i += 3)
        noWholeTile.positions[i] = noWholeTile.positions[i] * 0.4f + 0.1f; // x from 0.1 to 0.9
    return {{"spans70", wide},
            {"notANumber", notANumber},
            {"noWholeTile", noWholeTile},
            {"over4096Triangles", manyTriangles(4097)}};
}

INSTANTIATE_TEST_SUITE_P(Rows, ImposterGroundKept, testing::ValuesIn(keptCases()),
                         [](const testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

TEST(ImposterGround, exactly4096TrianglesAreStillRefitted) {
    Added out = addFrom(terrainLot(manyTriangles(4096)));
    // The one repeated triangle holds the points on and below the diagonal: only the square (1, 0) to (2, 1) has
    // all four corners.
    EXPECT_EQ(out.part.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(out.part.vertices.size(), 4 * kFloatsPerImposterVertex);
    EXPECT_EQ(out.part.vertices[0], 1);
    EXPECT_EQ(out.part.vertices[1], 0);
}

TEST(ImposterGround, anUnreadableLotGroundSkipsTheRefitSilently) {
    ImposterPackage package;
    package.lot.raw(kGridType, 1, {1, 2, 3});
    package.add(test::imposterOf({{splitSquare(), "ground", "ImposterTerrainMaterial"}}));
    package.picture({.name = "Lot7!terrain_txtr"});
    Added out = addFrom(package);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_EQ(out.part.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

} // namespace
} // namespace wrn::scene::ground_tests

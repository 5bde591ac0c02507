/*
 * Checks the meshes that drawFloors and drawUpperGrids add to a scene: floors, stage floors,
 * ceilings, floor edges, wall edge bands and storey grids. A test lays out coverings and heights
 * in the fixture's lot, calls open to make a fresh builder and LotSceneBuilder over it, draws, and
 * looks the results up by instance name and level. Each tile is split into four triangles, called
 * quarters, that meet at its centre, and most expected numbers are counts of their vertices. A
 * flat triangle list is expected, three vertices to a quarter.
 */
#include "scene/lot/lot_scene.h"

#include "scene/builder/material_fixture.h"
#include "scene/water/curved_pool.h"
#include "support/fake_lot_makers.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {

namespace {

using scene::lotscene::LotSceneBuilder;

// The scale differs between the two directions so that a swap of u and v shows. Wood has no scale
// of its own and is drawn at (1, 1).
constexpr std::int16_t kStone = 1; // floor scale (2, 1)
constexpr std::int16_t kWood = 2;
constexpr std::int16_t kUnmade = 3;   // in the table, but no definition
constexpr std::int16_t kUnlisted = 9; // not in the table
// Floors and grids are drawn this far above the storey's height; ceilings are placed without it.
constexpr float kLift = 0.004f;

std::array<float, 3> positionOf(const scene::Primitive& primitive, std::size_t vertex) {
    return {primitive.positions[3 * vertex], primitive.positions[3 * vertex + 1], primitive.positions[3 * vertex + 2]};
}
std::array<float, 2> uvOf(const std::vector<float>& uvs, std::size_t vertex) {
    return {uvs[2 * vertex], uvs[2 * vertex + 1]};
}

void expectNear(const std::array<float, 3>& got, const std::array<float, 3>& want, const std::string& what) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " axis " << i;
}
void expectNear(const std::array<float, 2>& got, const std::array<float, 2>& want, const std::string& what) {
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " axis " << i;
}

// A 3 by 3 lot of three storeys, each storey's corners at 3 a level, over an install with two floor coverings, the
// ceiling covering, the edge texture and the two grid textures.
class Floors : public testing::Test {
protected:
    // The ground lies at 0, the next storeys at 3 and 6. Tests that need a slope move single
    // corners afterwards.
    Floors() {
        for (int level = 0; level < 3; ++level)
            for (int x = 0; x <= 3; ++x)
                for (int y = 0; y <= 3; ++y)
                    lot.height(level, x, y, 3.0f * float(level));
        lot.floorPattern(std::uint16_t(kStone), "stone").floorPattern(std::uint16_t(kWood), "wood");
        lot.floorPattern(std::uint16_t(kUnmade), "nothing");
    }

    // Each call replaces the assets, the builder and the LotSceneBuilder, so one test can draw
    // several times from an empty scene. References and pointers into the earlier scene, and the
    // LotSceneBuilder returned before, must not be used after it. The flags leave out textures to
    // reach the cases where a material cannot be made.
    LotSceneBuilder& open(bool edgeTexture = true, bool gridTextures = true) {
        SceneResources resources{
            definition("floor_stone", "StandardMaterial", {{"floorMaterialScaleU", "2"}, {"floorMaterialScaleV", "1"}}),
            definition("floor_wood", "StandardMaterial"),
            definition("floor_ceilingfuzzywhite", "StandardMaterial",
                       {{"floorMaterialScaleU", "4"}, {"floorMaterialScaleV", "2"}}),
        };
        if (edgeTexture) append(resources, texture("floor-edge"));
        if (gridTextures) {
            append(resources, texture("floor-grid"));
            append(resources, texture("floor-grid-active"));
        }
        install.scenePackage("The Zora 2", "scene.package", resources);
        // The order matters: the builder is made from the assets, and the LotSceneBuilder from the
        // builder.
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        lotScene =
            std::make_unique<LotSceneBuilder>(*builder, lot.lot(), std::filesystem::path{}, false, fakes.makers());
        // drawFloors falls back on this material for the edges when the floor-edge texture is
        // absent, so it has to be set before drawing.
        lotScene->wallEdgeMaterial = builder->colorMaterial("wall edge", {0.36f, 0.25f, 0.18f}, false);
        return *lotScene;
    }

    void fullTile(int level, int x, int y, std::int16_t pattern) {
        for (int quarter = 0; quarter < 4; ++quarter)
            lot.floor(level, x, y, quarter, pattern);
    }

    // The instances named so on the level.
    std::vector<const scene::Instance*> named(const std::string& name, int level) const {
        std::vector<const scene::Instance*> found;
        for (const scene::Instance& instance : builder->scene.instances)
            if (instance.name == name && instance.level == level) found.push_back(&instance);
        return found;
    }

    // Expects exactly one instance of that name on the level. A fatal gtest assertion cannot be
    // used in a function that returns a value, so a missing instance throws, which gtest reports
    // as a failure of the test. The reference points into the current builder's scene and ends
    // with it.
    const scene::Mesh& meshOf(const std::string& name, int level) const {
        const std::vector<const scene::Instance*> found = named(name, level);
        EXPECT_EQ(found.size(), 1u) << name << " on " << level;
        if (found.empty()) throw std::runtime_error("no " + name);
        return builder->scene.meshes.at(std::size_t(found[0]->mesh));
    }

    // Adds up all the primitives, so the count does not depend on how many materials the mesh is
    // split into. A quarter counts 3 and an edge quad 6.
    std::size_t vertices(const std::string& name, int level) const {
        std::size_t count = 0;
        for (const scene::Primitive& primitive : meshOf(name, level).primitives)
            count += primitive.positions.size() / 3;
        return count;
    }

    SceneInstall install;
    // Declared in the order in which they are built on each other; members are destroyed in
    // reverse, so lotScene goes before builder and builder before assets.
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    std::unique_ptr<LotSceneBuilder> lotScene;
    LotBuilder lot{3, 3, 3, 0};
    FakeLotMakers fakes;
};

// The triangles run round the tile by side: side 0 lies along y = 1, side 1 along x = 2, side 2
// along y = 2 and side 3 along x = 1. Quarter q lies against side 3 − q, which the other tests
// rely on when they choose quarters.
TEST_F(Floors, AFullGroundTileIsFourTrianglesMeetingAtTheCentre) {
    fullTile(0, 1, 1, kStone);
    lot.height(0, 1, 1, 0.5f);
    open().drawFloors();
    const scene::Mesh& mesh = meshOf("floors", 0);
    ASSERT_EQ(mesh.primitives.size(), 1u);
    const scene::Primitive& floor = mesh.primitives[0];
    EXPECT_EQ(floor.material, builder->material("floor_stone", false));
    ASSERT_EQ(floor.positions.size(), 12u * 3);
    ASSERT_EQ(floor.uvs2.size(), 12u * 2);
    // The centre is the mean of the four corners. Only (1, 1) is raised, by 0.5, so the centre
    // rises by 0.125 before the lift.
    const float centreZ = 0.5f / 4 + kLift;
    const std::array<std::array<float, 2>, 4> corners{{{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
    for (std::size_t side = 0; side < 4; ++side) {
        const std::array<float, 2> a = corners[side];
        const std::array<float, 2> b = corners[(side + 1) % 4];
        auto z = [](std::array<float, 2> p) { return (p[0] == 1 && p[1] == 1 ? 0.5f : 0.0f) + kLift; };
        expectNear(positionOf(floor, 3 * side), {a[0], a[1], z(a)}, "first corner");
        expectNear(positionOf(floor, 3 * side + 1), {b[0], b[1], z(b)}, "second corner");
        expectNear(positionOf(floor, 3 * side + 2), {1.5f, 1.5f, centreZ}, "centre");
        // Scale (2, 1): u runs along y at half speed.
        expectNear(uvOf(floor.uvs, 3 * side), {a[1] / 2, a[0]}, "uv");
        expectNear(uvOf(floor.uvs2, 3 * side), {a[0] / 3, a[1] / 3}, "ground light-map uv");
    }
    // The normals point straight up even though the raised corner tilts the triangles.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(floor.normals[3 * i + 2], 1.0f);
    const scene::Instance& instance = *named("floors", 0)[0];
    EXPECT_EQ(instance.part, scene::Part::kFloor);
    EXPECT_FALSE(instance.noFloorLayer);
    ASSERT_TRUE(builder->scene.lightMaps);
    EXPECT_EQ(instance.lightMap, builder->scene.lightMaps->floorImages.at(0));
    EXPECT_EQ(instance.lightMapSecond, builder->scene.lightMaps->incidenceImages.at(0));
    EXPECT_TRUE(named("stage floors", 0).empty());
    EXPECT_TRUE(named("ceilings", 0).empty()) << "nothing hangs under the lowest grid level";
}

TEST_F(Floors, TurnCodesTurnTheTextureByQuarterTurns) {
    // The first vertex of the quarter against side 0 is the tile's corner (1, 1); turning it about the centre
    // (1.5, 1.5) takes it to (1, 2), (2, 2) and (2, 1).
    struct Row {
        std::uint8_t code;
        std::array<float, 2> turned;
    };
    for (const Row& row : {Row{8, {1, 2}}, Row{4, {2, 2}}, Row{2, {2, 1}}, Row{1, {1, 1}}, Row{0, {1, 1}}}) {
        lot.floor(0, 1, 1, 3, kWood).floorTurn(0, 1, 1, 3, row.code);
        open().drawFloors();
        const scene::Primitive& floor = meshOf("floors", 0).primitives.at(0);
        // A floor's u runs along y and its v along x, so the turned point is compared with its
        // coordinates swapped. Code 0 gives the same result as code 1, no turn.
        expectNear(uvOf(floor.uvs, 0), {row.turned[1], row.turned[0]}, "code " + std::to_string(row.code));
    }
}

// The four quarters of one tile cover all the cases: two made coverings, one that is in the table
// but has no definition, and one that is not in the table. The first three are drawn, the last
// adds no vertices.
TEST_F(Floors, MissingPatternsAreLeftOutAndUnmadeOnesDrawnWithoutMaterial) {
    lot.floor(0, 0, 0, 0, kStone).floor(0, 0, 0, 1, kWood).floor(0, 0, 0, 2, kUnmade).floor(0, 0, 0, 3, kUnlisted);
    lot.floor(0, 2, 2, 0, kUnmade);
    LotSceneBuilder& stages = open();
    stages.drawFloors();
    const scene::Mesh& mesh = meshOf("floors", 0);
    ASSERT_EQ(mesh.primitives.size(), 3u);
    // Primitives come in material order, -1 first.
    EXPECT_EQ(mesh.primitives[0].material, -1);
    // Two quarters share the primitive without a material, one from each tile. The tile at (0, 0)
    // comes first, so vertex 3 opens the triangle of the tile at (2, 2).
    EXPECT_EQ(mesh.primitives[0].positions.size(), 2u * 3 * 3);
    // Corner (2, 3) of the second tile's quarter 0 (side 3) with scale (1, 1).
    expectNear(uvOf(mesh.primitives[0].uvs, 3), {3, 2}, "unscaled uv");
    EXPECT_EQ(mesh.primitives[1].positions.size(), 3u * 3);
    EXPECT_EQ(mesh.primitives[2].positions.size(), 3u * 3);
    EXPECT_EQ(stages.stats.floorMaterials, 3u);
}

TEST_F(Floors, StageQuartersRiseIntoTheirOwnMesh) {
    fullTile(0, 1, 1, kWood);
    // Of the two kinds only 4 raises its quarter. Kind 3 stays among the ordinary floors, which is
    // why 9 vertices, three quarters, are left there.
    lot.quarterKind(0, 1, 1, 1, 4).quarterKind(0, 1, 1, 2, 3);
    open().drawFloors();
    EXPECT_EQ(vertices("floors", 0), 9u);
    const scene::Primitive& stage = meshOf("stage floors", 0).primitives.at(0);
    ASSERT_EQ(stage.positions.size(), 9u);
    // Quarter 1 lies against side 2, from (2, 2) to (1, 2).
    expectNear(positionOf(stage, 0), {2, 2, 0.75f + kLift}, "stage corner");
    expectNear(positionOf(stage, 2), {1.5f, 1.5f, 0.75f + kLift}, "stage centre");
    EXPECT_TRUE(named("stage floors", 0)[0]->noFloorLayer);
    EXPECT_TRUE(named("stage floors", 0)[0]->stageFloor);
    EXPECT_FALSE(named("floors", 0)[0]->noFloorLayer);
    EXPECT_FALSE(named("floors", 0)[0]->stageFloor);
}

TEST_F(Floors, OpenQuartersAreNotFloored) {
    fullTile(0, 1, 1, kWood);
    // Flag 0 opens quarter 2 although a covering is laid on it; the other three, with flag 1, keep
    // their 9 vertices.
    for (int quarter = 0; quarter < 4; ++quarter)
        lot.quarterFlag(0, 1, 1, quarter, quarter == 2 ? 0 : 1);
    open().drawFloors();
    EXPECT_EQ(vertices("floors", 0), 9u);
}

TEST_F(Floors, GroundQuartersBesideACurvedPoolCornerAreCutAroundItsCircle) {
    LotBuilder sloped{5, 5, 1, 0};
    // A plane is used because blending its corner heights gives the plane again at every point. A
    // vertex made by the cut can then be checked from its x and y alone: at (1.5, 1.5) the height
    // is 0.15 + 0.3 = 0.45 plus the lift.
    for (int x = 0; x <= 5; ++x)
        for (int y = 0; y <= 5; ++y)
            sloped.height(0, x, y, 0.1f * float(x) + 0.2f * float(y));
    sloped.floorPattern(std::uint16_t(kWood), "wood").poolCorner(2, 2, 0);
    // The four tiles around the corner point are the ones cut.
    for (int x = 1; x < 3; ++x)
        for (int y = 1; y < 3; ++y)
            for (int quarter = 0; quarter < 4; ++quarter)
                sloped.floor(0, x, y, quarter, kWood);
    // Replaces the fixture's 3 by 3 lot, and has to come before open, which hands the lot to the
    // LotSceneBuilder.
    lot = sloped;
    open().drawFloors();
    const scene::Primitive& floor = meshOf("floors", 0).primitives.at(0);
    const scene::curvedpool::Point centre = scene::curvedpool::centre(sloped.lot().curvedPoolCorners.at(0));
    std::size_t onCircle = 0;
    for (std::size_t v = 0; v < floor.positions.size() / 3; ++v) {
        const std::array<float, 3> p = positionOf(floor, v);
        const float distance = std::hypot(p[0] - centre[0], p[1] - centre[1]);
        // The circle has radius 2. The margin inward allows for rounding, and the count of
        // vertices close to 2 shows that the cut follows the curve and does not just drop whole
        // quarters.
        EXPECT_GT(distance, 2 - 0.003f) << "vertex " << v << " lies inside the circle";
        if (distance < 2 + 0.001f) ++onCircle;
        // Heights on a plane blend back to the plane.
        EXPECT_NEAR(p[2], 0.1f * p[0] + 0.2f * p[1] + kLift, 1e-4f) << "vertex " << v;
    }
    EXPECT_GT(onCircle, 8u);
    EXPECT_NE(floor.positions.size() / 3, 4u * 12) << "the quarters were cut";
}

TEST_F(Floors, ASingleUpperQuarterHangsOneCeilingAndThreeEdges) {
    // Quarter 3 is the triangle (1, 1), (2, 1), centre. Lowering the corner (2, 1) to 2.5 gives
    // its two outer corners different heights, so a mix-up of corners shows in z.
    lot.floor(1, 1, 1, 3, kWood);
    lot.height(1, 2, 1, 2.5f);
    open().drawFloors();
    const scene::Primitive& ceiling = meshOf("ceilings", 1).primitives.at(0);
    EXPECT_EQ(ceiling.material, builder->material("floor_ceilingfuzzywhite", false));
    ASSERT_EQ(ceiling.positions.size(), 9u);
    // The ceiling hangs 0.15 below the storey's height and takes the floor's corners in the
    // opposite order, so that it faces down. Its centre is the mean of 2.5, 3, 3 and 3, which is
    // 2.875, less 0.15.
    expectNear(positionOf(ceiling, 0), {2, 1, 2.5f - 0.15f}, "ceiling, second corner first");
    expectNear(positionOf(ceiling, 1), {1, 1, 3 - 0.15f}, "ceiling corner");
    expectNear(positionOf(ceiling, 2), {1.5f, 1.5f, (2.5f + 9) / 4 - 0.15f}, "ceiling centre");
    EXPECT_EQ(ceiling.normals[2], -1.0f);
    expectNear(uvOf(ceiling.uvs, 0), {1.0f / 4, 2.0f / 2}, "ceiling uv at its scale");
    // The storey below is the ground: its light map coordinates are plain.
    expectNear(uvOf(ceiling.uvs2, 0), {2.0f / 3, 1.0f / 3}, "ceiling light-map uv");

    const scene::Primitive& edges = meshOf("floor edges", 1).primitives.at(0);
    EXPECT_EQ(edges.positions.size(), 3u * 6 * 3) << "one outer and two diagonal quads";
    // A quad has 6 vertices of 3 floats, so the normals of the three quads start at 0, 18 and 36.
    // Each points away from the quarter: toward −y on the tile's side and upward in y along the
    // two diagonals.
    expectNear({edges.normals[0], edges.normals[1], edges.normals[2]}, {0, -1, 0}, "outer edge faces out");
    expectNear({edges.normals[18], edges.normals[19], edges.normals[20]}, {0.70710677f, 0.70710677f, 0},
               "first diagonal");
    expectNear({edges.normals[36], edges.normals[37], edges.normals[38]}, {-0.70710677f, 0.70710677f, 0},
               "second diagonal");
    EXPECT_TRUE(named("wall edge bands", 1).empty());

    const scene::LightMaps& maps = *builder->scene.lightMaps;
    // The floor itself takes its own storey's light, its coordinates pulled into the tile's texel block.
    const scene::Primitive& floor = meshOf("floors", 1).primitives.at(0);
    // Light-map coordinates of an upper storey are moved a sixteenth of a tile inward, 1 to 1.0625
    // and 2 to 1.9375, before the division by the lot's 3 tiles.
    expectNear(uvOf(floor.uvs2, 0), {1.0625f / 3, 1.0625f / 3}, "upper light-map uv");
    expectNear(uvOf(floor.uvs2, 1), {1.9375f / 3, 1.0625f / 3}, "upper light-map uv");
    EXPECT_EQ(named("floors", 1)[0]->lightMap, maps.floorImages.at(1));
    EXPECT_EQ(named("floors", 1)[0]->lightMapSecond, maps.incidenceImages.at(1));
    const scene::Instance& ceilings = *named("ceilings", 1)[0];
    EXPECT_EQ(ceilings.underside, scene::Underside::kAlwaysBelow);
    // The lowest corner height of the quarter, without the ceiling's 0.15.
    EXPECT_FLOAT_EQ(ceilings.undersideHeight, 2.5f);
    EXPECT_EQ(ceilings.lightMap, maps.floorImages.at(0)) << "the light of the storey below";
    EXPECT_EQ(ceilings.lightMapSecond, maps.incidenceImages.at(0));
    const scene::Instance& floorEdges = *named("floor edges", 1)[0];
    EXPECT_EQ(floorEdges.underside, scene::Underside::kAlwaysBelow);
    EXPECT_EQ(floorEdges.sunTest, scene::SunTest::shaded);
    EXPECT_TRUE(floorEdges.sunShaded);
    EXPECT_FLOAT_EQ(floorEdges.undersideHeight, 2.5f);
    EXPECT_EQ(floorEdges.part, scene::Part::kFloor);
}

TEST_F(Floors, FlooredNeighboursLeaveNoEdgeBetweenThem) {
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            fullTile(1, x, y, kWood);
    open().drawFloors();
    // Only the twelve tile sides along the lot's rim keep an edge.
    EXPECT_EQ(vertices("floor edges", 1), 12u * 6);
    EXPECT_EQ(vertices("ceilings", 1), 9u * 12);
}

TEST_F(Floors, EdgesOverThickWallsBelowBecomeWallEdgeBands) {
    lot.floor(1, 1, 1, 3, kWood);
    LotSceneBuilder& stages = open();
    // The walls stand on level 0 and affect the edges of the floor on level 1. The first runs
    // under the quarter's outer side, the second under one of its diagonals, and only the first is
    // thick.
    scene::ThickWall under{.start = {1, 1}, .end = {2, 1}, .level = 0, .thick = true};
    scene::ThickWall thin{.start = {1, 1}, .end = {2, 2}, .level = 0, .thick = false};
    stages.walls = {under, thin};
    stages.drawFloors();
    EXPECT_EQ(vertices("wall edge bands", 1), 6u);
    EXPECT_EQ(vertices("floor edges", 1), 12u) << "a thin wall under the diagonal changes nothing";
    const scene::Instance& bands = *named("wall edge bands", 1)[0];
    EXPECT_EQ(bands.underside, scene::Underside::kWithUndersides);
    EXPECT_EQ(bands.sunTest, scene::SunTest::shaded);
    EXPECT_TRUE(bands.sunShaded);
    EXPECT_FLOAT_EQ(bands.undersideHeight, 3);

    // A thick diagonal wall through the tile below takes the diagonal edges.
    builder->scene = {};
    stages.walls = {scene::ThickWall{.start = {1, 1}, .end = {2, 2}, .level = 0, .thick = true}};
    stages.drawFloors();
    // Both diagonal edges move to the bands, although the wall from (1, 1) to (2, 2) runs along
    // just one of them. The outer edge stays a floor edge.
    EXPECT_EQ(vertices("wall edge bands", 1), 12u);
    EXPECT_EQ(vertices("floor edges", 1), 6u);
}

TEST_F(Floors, EdgesTakeTheFloorEdgeTextureOrElseTheWallEdgeColour) {
    lot.floor(1, 1, 1, 3, kWood);
    LotSceneBuilder& with = open(true);
    with.drawFloors();
    const int textured = meshOf("floor edges", 1).primitives.at(0).material;
    EXPECT_NE(textured, with.wallEdgeMaterial);
    EXPECT_GE(builder->scene.materials.at(std::size_t(textured)).texture, 0);
    ASSERT_FALSE(fakes.asked->textures.empty());
    // The fakes keep a record of what was asked of them, so the last texture request shows both
    // the name and the halved brightness.
    EXPECT_EQ(fakes.asked->textures.back().textureName, "floor-edge");
    EXPECT_FLOAT_EQ(fakes.asked->textures.back().brightness, 0.5f);

    // This call destroys what with refers to, which is why the textured case is checked completely
    // before it.
    LotSceneBuilder& without = open(false);
    without.drawFloors();
    EXPECT_EQ(meshOf("floor edges", 1).primitives.at(0).material, without.wallEdgeMaterial);
}

TEST_F(Floors, StoreyGridsCoverTheUnflooredQuartersOfShownTiles) {
    // Quarters 0 and 1 lie against sides 3 and 2, so the grid is left with the triangles against
    // sides 0 and 1.
    lot.floor(1, 1, 1, 0, kWood).floor(1, 1, 1, 1, kWood);
    LotSceneBuilder& stages = open();
    // Set after open, because open makes a new builder and the callback belongs to it.
    builder->gridTileShown = [](int level, int x, int y) { return level == 1 && x == 1 && y == 1; };
    stages.drawUpperGrids();
    const scene::Mesh& below = meshOf("storey grid", 1);
    ASSERT_EQ(below.primitives.size(), 1u);
    EXPECT_EQ(below.primitives[0].material, builder->upperGridMaterial(false));
    const scene::Primitive& grid = below.primitives[0];
    ASSERT_EQ(grid.positions.size(), 6u * 3) << "the quarters against sides 0 and 1";
    expectNear(positionOf(grid, 0), {1, 1, 3 + kLift}, "grid corner");
    expectNear(positionOf(grid, 5), {1.5f, 1.5f, 3 + kLift}, "grid centre");
    // Unlike a floor, the grid does not swap the axes: the point (2, 1) gives (2, 1), where a
    // floor would give (1, 2).
    expectNear(uvOf(grid.uvs, 1), {2, 1}, "grid uv is the point");
    EXPECT_EQ(grid.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(named("storey grid", 1)[0]->part, scene::Part::kGridBelow);
    const scene::Mesh& active = meshOf("active storey grid", 1);
    EXPECT_EQ(active.primitives.at(0).material, builder->upperGridMaterial(true));
    // Both grids have the same geometry and differ in material and part, so either can be shown
    // for the same storey.
    EXPECT_EQ(active.primitives.at(0).positions, grid.positions);
    EXPECT_EQ(named("active storey grid", 1)[0]->part, scene::Part::kGridLevel);
    EXPECT_TRUE(named("storey grid", 0).empty()) << "the ground storey has its own grid";
    EXPECT_TRUE(named("storey grid", 2).empty()) << "no shown tile there";
}

TEST_F(Floors, StoreyGridsNeedTheirCallbackAndBothMaterials) {
    // Three quarters of the tile and all the other tiles are without a floor, so there would be
    // something to draw. The empty result comes from the absent callback and later from the absent
    // textures.
    lot.floor(1, 1, 1, 0, kWood);
    open().drawUpperGrids();
    EXPECT_TRUE(named("storey grid", 1).empty()) << "no callback";
    LotSceneBuilder& noTextures = open(true, false);
    builder->gridTileShown = [](int, int, int) { return true; };
    noTextures.drawUpperGrids();
    EXPECT_TRUE(named("storey grid", 1).empty()) << "no grid materials";
}

TEST_F(Floors, RebuildingDrawsOnlyTheChosenStoreys) {
    // Every storey gets the same quarter, so a storey drawn although it was not chosen would show
    // up with its own level.
    for (int level = 0; level < 3; ++level)
        lot.floor(level, 1, 1, 3, kWood);
    open();
    builder->gridTileShown = [](int, int, int) { return true; };
    scene::rebuildLotFloors(*builder, lot.lot(), scene::LightMaps{}, {2}, fakes.makers());
    std::set<std::string> names;
    for (const scene::Instance& instance : builder->scene.instances) {
        EXPECT_EQ(instance.level, 2) << instance.name;
        names.insert(instance.name);
    }
    // The set has to match exactly, so it also rules out stage floors and wall edge bands. The
    // ceilings belong to the chosen storey although they hang below its floor.
    EXPECT_EQ(names, (std::set<std::string>{"floors", "ceilings", "floor edges", "storey grid", "active storey grid"}));
    ASSERT_FALSE(fakes.asked->colors.empty());
    EXPECT_EQ(fakes.asked->colors.back().name, "wall edge");
    EXPECT_EQ(fakes.asked->colors.back().rgb, (std::array<float, 3>{0.36f, 0.25f, 0.18f}));
    EXPECT_FALSE(fakes.asked->colors.back().bothSides);
}

} // namespace
} // namespace wrn::test

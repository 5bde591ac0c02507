/*
 * Tests the task that turns a lot file into a flattened, lit house scene, and the ground and image
 * helpers that go with it. The task tests call neighborHouseTask directly, so the result is there
 * when the call returns. They share a fixture that writes a small lot package to a temporary
 * folder and hands out inputs pointing at it. The helper tests build tiny scenes by hand instead,
 * small enough to work out the expected heights, wall corners and triangle counts on paper.
 */
#include "app/neighborhood/neighbor_house_build.h"

#include "scene/assets/assets.h"
#include "scene/view/levels.h"
#include "support/captured_warnings.h"
#include "support/lot_scene_install.h"
#include "support/painted_terrain_grid.h"
#include "support/scene_check.h"
#include "support/stub_renderer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace app {
namespace {

using I = wrn::test::LotSceneInstall;

// Notes every addition it is asked to prepare.
class AddingRenderer : public wrn::test::StubRenderer {
public:
    // Returns an empty addition rather than null, so the result's prepared pointer shows whether
    // the task asked for one. The method is const, which is why the counter is mutable.
    std::unique_ptr<AdditionBase> prepareAddition(const wrn::scene::Scene&, const std::vector<int>&) const override {
        ++prepared;
        return std::make_unique<AdditionBase>();
    }
    mutable std::atomic<int> prepared = 0;
};

// The world centres of the terrain's triangles, worked out as the trimming does.
std::vector<std::array<float, 2>> groundCentres(const wrn::scene::Scene& scene,
                                                const wrn::scene::Transform& placement) {
    // Each corner is divided by 3 before it is added. The trimming test uses a centre from here as
    // the exact edge of a rectangle, so another order of the sums could shift it by a rounding
    // step and change the outcome.
    std::vector<std::array<float, 2>> centres;
    const auto terrain = std::find_if(scene.instances.begin(), scene.instances.end(),
                                      [](const wrn::scene::Instance& i) { return i.name == "terrain"; });
    if (terrain == scene.instances.end()) return centres;
    // The instance's transform applies first and the lot's placement second, which gives
    // neighborhood coordinates, the ones that taken rectangles use.
    const wrn::scene::Transform toWorld = placement * terrain->transform;
    for (const wrn::scene::Primitive& primitive : scene.meshes.at(static_cast<std::size_t>(terrain->mesh)).primitives)
        for (std::size_t t = 0; t + 3 <= primitive.indices.size(); t += 3) {
            std::array<float, 3> centre{};
            for (std::size_t corner = 0; corner < 3; ++corner)
                for (std::size_t axis = 0; axis < 3; ++axis)
                    centre[axis] += primitive.positions[std::size_t{primitive.indices[t + corner]} * 3 + axis] / 3;
            toWorld.apply(centre.data(), true);
            centres.push_back({centre[0], centre[1]});
        }
    return centres;
}

// A 6 x 6 neighbour lot: walls round x 1 to 3, y 1 to 3 and a table inside, standing at (100, 50) in the
// neighborhood.
class NeighborTaskTest : public testing::Test {
protected:
    static constexpr int kSide = 6;

    NeighborTaskTest() : lot(kSide, kSide, 1, 0), assets(std::shared_ptr<wrn::scene::Assets>(install.open())) {
        I::addTypes(lot);
        for (int x = 0; x <= kSide; ++x)
            for (int y = 0; y <= kSide; ++y)
                lot.height(0, x, y, 0);
        // Ids 1 to 4: k = 1 sets walls from (1, 1) to (2, 1) and from (3, 1) to (3, 2), and k = 2
        // carries both on by one tile.
        std::uint32_t id = 1;
        for (int k = 1; k < 3; ++k) {
            const float a = float(k), b = float(k + 1);
            lot.wall(id++, 0, {a, 1}, {b, 1}, I::kPlainStyle, 1, 2);
            lot.wall(id++, 0, {3, a}, {3, b}, I::kPlainStyle, 1, 2);
        }
        I::addObject(lot, 1, I::kTable, 2.5f, 2.5f, 1, 2, "table");
        file = folder / "Hood" / "Lots" / "Hood_Lot7.package";
        std::filesystem::create_directories(file.parent_path());
        lot.package().write(file);
    }

    // Each call returns a new value that a test may change, but the copies share one assets
    // pointer. Renderer, taken ground and relight are left for the test to set.
    NeighborTaskInputs inputs() const {
        NeighborTaskInputs given;
        given.assets = assets;
        given.lotFile = file;
        given.lot = 7;
        given.worker = 1;
        given.placement = wrn::scene::Transform::at(100, 50, 0, 0);
        given.lightState = "day";
        return given;
    }
    // Counts the whole scene, walls and table included, so it serves to compare two builds of the
    // same lot.
    static std::size_t triangles(const wrn::scene::Scene& scene) {
        std::size_t count = 0;
        for (const wrn::scene::Mesh& mesh : scene.meshes)
            for (const wrn::scene::Primitive& primitive : mesh.primitives)
                count += primitive.indices.size() / 3;
        return count;
    }
    // Members are initialised in the order of declaration, so install has to stay above assets,
    // which is opened from it.
    I install;
    wrn::test::TempFolder folder;
    wrn::test::LotBuilder lot;
    std::shared_ptr<wrn::scene::Assets> assets;
    std::filesystem::path file;
};

TEST_F(NeighborTaskTest, aHouseIsBuiltLitAndFlattenedToWhatAFullViewShows) {
    const NeighborBuilt built = neighborHouseTask(inputs());
    ASSERT_FALSE(built.failed);
    EXPECT_EQ(built.lot, 7);
    EXPECT_EQ(built.worker, 1u);
    EXPECT_EQ(built.lightState, "day");
    EXPECT_EQ(built.assets, assets) << "the worker gets its assets back";
    const wrn::scene::Scene& scene = built.scene;
    ASSERT_FALSE(scene.instances.empty());
    EXPECT_TRUE(scene.actors.empty());
    EXPECT_TRUE(scene.objectActors.empty());
    EXPECT_TRUE(scene.placedObjects.empty());
    int objectLike = 0;
    for (const wrn::scene::Instance& instance : scene.instances) {
        EXPECT_EQ(instance.part, wrn::scene::Part::kScenery) << instance.name;
        EXPECT_TRUE(instance.neighbourHouse);
        EXPECT_TRUE(instance.wallRecords.empty());
        EXPECT_EQ(instance.level, 0);
        EXPECT_EQ(instance.objectId, 0u) << "no object of the played lot";
        // The checks below hold for object-like instances alone. Without the count, a scene that
        // had none would pass them unnoticed.
        if (!instance.sunShaded) continue;
        ++objectLike;
        EXPECT_EQ(instance.lighting, -1);
        EXPECT_TRUE(instance.primitiveLightings.empty());
    }
    EXPECT_GT(objectLike, 0) << "the table is lit like an object";
    // Names and shared indexes run parallel to the scene's images, one entry for each, because
    // adding the house matches them by position.
    EXPECT_EQ(built.imageNames.size(), scene.images.size());
    EXPECT_EQ(built.sharedIndexes, std::vector<int>(scene.images.size(), -1)) << "an empty table shares nothing";
    EXPECT_FALSE(built.prepared) << "no renderer given";
    EXPECT_EQ(wrn::test::checkScene(scene), std::vector<std::string>{});
}

TEST_F(NeighborTaskTest, groundAnotherLotKeepsIsCutOutOfTheHouse) {
    const NeighborBuilt whole = neighborHouseTask(inputs());
    NeighborTaskInputs given = inputs();
    // The order is from x, from y, to x, to y in neighborhood coordinates. The lot covers x 100 to
    // 106 and y 50 to 56, so this takes its tiles from x 100 to 103.
    given.takenTiles = {{90, 40, 103, 60}}; // the house lot's west half
    const NeighborBuilt trimmed = neighborHouseTask(given);
    ASSERT_FALSE(trimmed.failed);
    EXPECT_LT(triangles(trimmed.scene), triangles(whole.scene));
    given.takenTiles = {{90, 40, 100, 60}}; // only meets the lot's west edge
    EXPECT_EQ(triangles(neighborHouseTask(given).scene), triangles(whole.scene));
}

TEST_F(NeighborTaskTest, aRelightRunsTheWholeBuildButPreparesNoUpload) {
    AddingRenderer renderer;
    NeighborTaskInputs given = inputs();
    given.renderer = &renderer;
    EXPECT_TRUE(neighborHouseTask(given).prepared);
    // Nothing else changes from the call before, so the missing upload is down to this flag. The
    // renderer's count staying at 1 shows that it wasn't even asked.
    given.relight = true;
    const NeighborBuilt relit = neighborHouseTask(given);
    EXPECT_FALSE(relit.failed);
    EXPECT_TRUE(relit.relight);
    EXPECT_FALSE(relit.scene.images.empty()) << "its light maps";
    EXPECT_FALSE(relit.prepared);
    EXPECT_EQ(renderer.prepared, 1);
}

TEST_F(NeighborTaskTest, aLotFileThatCantBeReadFailsWithItsReasonAndKeepsTheAssets) {
    NeighborTaskInputs given = inputs();
    given.lotFile = folder / "Hood" / "Lots" / "Hood_Lot9.package";
    given.lot = 9;
    NeighborBuilt built;
    // The call has to run while warnings are captured, but its result is checked afterwards, so
    // built lives outside the lambda.
    const std::string logged = wrn::test::warned([&] { built = neighborHouseTask(given); });
    EXPECT_TRUE(built.failed);
    // The assets come back on failure too, which lets the worker use them for its next house.
    EXPECT_EQ(built.assets, assets);
    EXPECT_NE(logged.find("couldn't build neighbor's house, lot 9: "), std::string::npos) << logged;
}

TEST(SharedImageIndexes, eachImageTakesTheIndexOfItsNameInTheTable) {
    const std::map<std::string, std::uint64_t> table{{"a", 4}, {"c", 9}};
    // The last argument sets the length of the result, whatever the number of names, so the result
    // can be indexed by image.
    EXPECT_EQ(sharedImageIndexes({"a", "b", "c", ""}, table, 4), (std::vector<int>{4, -1, 9, -1}));
    EXPECT_EQ(sharedImageIndexes({"a"}, table, 3), (std::vector<int>{4, -1, -1})) << "fewer names than images";
    EXPECT_EQ(sharedImageIndexes({"a", "c"}, table, 1), (std::vector<int>{4})) << "more names than images";
}

TEST(PaintedGroundHeight, interpolatesTheCellsTwoTrianglesAndClampsToTheGrid) {
    wrn::scene::PaintedTerrain terrain = wrn::test::flatTerrainGrid(3, 3);
    // Rows of three with x running fastest and cells 10 wide: heights rise by 10 per column and 30
    // per row. At (5, 2) that makes 0.5 * 10 + 0.2 * 30 = 11. Points outside take the nearest grid
    // point, here 0 or 80.
    terrain.heights = {0, 10, 20, 30, 40, 50, 60, 70, 80};
    struct Case {
        float x, y, height;
    };
    for (const Case& c : {Case{5, 2, 11}, Case{2, 5, 17}, Case{-50, -50, 0}, Case{100, 100, 80}, Case{15, 5, 30}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_FLOAT_EQ(paintedGroundHeight(terrain, c.x, c.y), c.height);
    }
    // This grid is flat at 7, so the 0 is the fallback and not a height read from it.
    EXPECT_EQ(paintedGroundHeight(wrn::test::flatTerrainGrid(1, 3, 7), 5, 5), 0) << "fewer than 2 columns";
    terrain.heights.resize(8);
    EXPECT_EQ(paintedGroundHeight(terrain, 5, 5), 0) << "fewer heights than points";
}

// A 2 x 2 lot's ground: corner heights 1 along y = 0, 2 elsewhere, placed 1 up in the neighborhood.
wrn::scene::Scene edgeLot(const char* name) {
    wrn::scene::Scene scene;
    scene.lotSize = {2, 2};
    wrn::scene::Primitive ground;
    ground.material = 3;
    // Three points to a row, so point (x, y) has index y * 3 + x. No triangle indices are set: the
    // edge walls come from the positions, and the trimming test adds its own.
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x <= 2; ++x)
            ground.positions.insert(ground.positions.end(), {float(x), float(y), y == 0 ? 1.0f : 2.0f});
    scene.meshes.resize(1);
    scene.meshes[0].primitives.push_back(ground);
    scene.instances.resize(1);
    scene.instances[0].name = name;
    scene.instances[0].mesh = 0;
    return scene;
}

TEST(CloseGroundEdge, wallsEveryEdgeStepDownToJustBelowTheNeighborhoodGroundOnBothFaces) {
    const wrn::scene::Transform placement = wrn::scene::Transform::at(10, 10, 1, 0);
    struct Case {
        const char* what;
        wrn::scene::PaintedTerrain terrain;
        float bottom;
    };
    // Bottoms are in lot coordinates: the ground's height, less 0.01, less the placement's 1.
    // Terrain at 3 gives 1.99; a single column counts as height 0 and gives -1.01. The corners are
    // compared exactly, so regrouping these float sums could break the match.
    const Case cases[] = {
        {"terrain at 3", wrn::test::flatTerrainGrid(5, 5, 3), 3 - 0.01f - 1},
        {"one column", wrn::test::flatTerrainGrid(1, 5, 3), -0.01f - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wrn::scene::Scene scene = edgeLot("terrain");
        closeGroundEdge(scene, c.terrain, placement);
        ASSERT_EQ(scene.meshes[0].primitives.size(), 2u);
        const wrn::scene::Primitive& wall = scene.meshes[0].primitives[1];
        EXPECT_EQ(wall.material, 3);
        ASSERT_EQ(wall.positions.size(), 8u * 4 * 3) << "two steps on each of four edges, four corners each";
        EXPECT_EQ(wall.normals.size(), wall.positions.size());
        EXPECT_EQ(wall.uvs.size(), 8u * 4 * 2);
        EXPECT_EQ(wall.uvs2.size(), 8u * 4 * 2);
        // The first step of edge 0 (y = 0) runs from x 0 to 1.
        EXPECT_EQ(std::vector<float>(wall.positions.begin(), wall.positions.begin() + 12),
                  (std::vector<float>{0, 0, 1, 1, 0, 1, 1, 0, c.bottom, 0, 0, c.bottom}));
        // The second corner lies 1 along an edge 2 long, hence 0.5.
        EXPECT_EQ(std::vector<float>(wall.uvs2.begin() + 2, wall.uvs2.begin() + 4), (std::vector<float>{0.5f, 0}));
        // The last six indices name the same two triangles with two corners swapped, which turns
        // them to face the other way.
        EXPECT_EQ(std::vector<std::uint32_t>(wall.indices.begin(), wall.indices.begin() + 12),
                  (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}))
            << "both faces";
        EXPECT_EQ(wall.indices.size(), 8u * 12);
    }
}

TEST(TrimGround, dropsTrianglesWhoseCentreLiesStrictlyInsideTakenGroundAndKeepsThoseOnItsBorder) {
    const wrn::scene::Transform placement = wrn::scene::Transform::at(10, 10, 1, 0);
    wrn::scene::Scene whole = edgeLot("terrain");
    wrn::scene::Primitive& ground = whole.meshes[0].primitives[0];
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 2; ++x) {
            // The tile's corner of lowest x and y; a + 1 is the next in x and a + 3 the next in y.
            // Two triangles on each of four tiles make 8, or 24 indices.
            const std::uint32_t a = y * 3 + x;
            ground.indices.insert(ground.indices.end(), {a, a + 1, a + 4, a, a + 4, a + 3});
        }
    const std::vector<std::array<float, 2>> centres = groundCentres(whole, placement);
    ASSERT_EQ(centres.size(), 8u);
    // The triangle (0, 0), (1, 0), (1, 1) has its centre at (2/3, 1/3), about (10.67, 10.33) in
    // the neighborhood. Its tile's other centre is near (10.33, 10.67), outside a box that reaches
    // 0.1 each way.
    const std::array<float, 2> c = centres[0];
    struct Case {
        const char* what;
        std::vector<std::array<float, 4>> taken;
        std::size_t kept;
    };
    // The two rectangles meet at x = 11, where no centre lies: those are near x 10.33, 10.67,
    // 11.33 and 11.67, so each is strictly inside one of them.
    const Case cases[] = {
        {"around one centre", {{c[0] - 0.1f, c[1] - 0.1f, c[0] + 0.1f, c[1] + 0.1f}}, 7},
        {"its centre on the border", {{c[0], c[1] - 0.1f, c[0] + 0.1f, c[1] + 0.1f}}, 8},
        {"two rectangles over the west and east tiles", {{9, 9, 11, 13}, {11, 9, 13, 13}}, 0},
        {"none", {}, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh copy for each case, because trimGround cuts the scene it is given.
        wrn::scene::Scene scene = whole;
        trimGround(scene, placement, k.taken);
        const std::vector<std::array<float, 2>> kept = groundCentres(scene, placement);
        EXPECT_EQ(kept.size(), k.kept);
    }
    wrn::scene::Scene unnamed = whole;
    unnamed.instances[0].name = "ground";
    trimGround(unnamed, placement, {{0, 0, 100, 100}});
    EXPECT_EQ(unnamed.meshes[0].primitives[0].indices.size(), 24u) << "only the instance named terrain is cut";
}

TEST(CloseGroundEdge, aLotWithoutTerrainOrWithoutASizeIsLeftAlone) {
    wrn::scene::Scene unnamed = edgeLot("ground");
    closeGroundEdge(unnamed, wrn::test::flatTerrainGrid(5, 5), wrn::scene::Transform{});
    EXPECT_EQ(unnamed.meshes[0].primitives.size(), 1u);
    wrn::scene::Scene sizeless = edgeLot("terrain");
    // One side of 0 is enough to count as having no size, even with a terrain instance present.
    sizeless.lotSize = {0, 2};
    closeGroundEdge(sizeless, wrn::test::flatTerrainGrid(5, 5), wrn::scene::Transform{});
    EXPECT_EQ(sizeless.meshes[0].primitives.size(), 1u);
}

} // namespace
} // namespace app

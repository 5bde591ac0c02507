/*
 * Checks which instances each layer of a shot draws, and what happens to a lot's ground before the
 * shots are taken. The layer test turns rows of plain facts into instances and asks all four
 * layers about each. The scene tests build small ground meshes with one triangle per listed tile:
 * prepareImposterScene takes primitives of marked ground out of terrain meshes, while
 * keepImposterCanvas copies the triangles over accepted tiles into a new primitive without the
 * mark. The canvas has to be made first, since it is found by the mark and must outlast the
 * removal.
 */
#include "scene/imposter/imposter_baking.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace wrn::scene::layers_tests {
namespace {

// Not 0, so that the table can have floors both below and above the level asked for.
constexpr int kLevel = 1;

// The facts a shot's layer reads, each row one instance.
struct Facts {
    // The defaults describe visible scenery on the level asked for, so a row names only what
    // differs from that.
    Part part = Part::kScenery;
    int level = kLevel;
    bool hidden = false;
    LightGroup lightGroup = 0;
    std::uint16_t objectKind = 0;
    bool poolWater = false;
    bool ceiling = false;
    bool stageFloor = false;
};

Instance instanceOf(const Facts& facts) {
    Instance instance;
    instance.part = facts.part;
    instance.level = facts.level;
    instance.hidden = facts.hidden;
    instance.lightGroup = facts.lightGroup;
    instance.objectKind = facts.objectKind;
    // An instance has no field named for pool water or ceilings; these two marks are what the
    // layers can tell them by.
    instance.noMerge = facts.poolWater;
    instance.noFloorLayer = facts.ceiling;
    instance.stageFloor = facts.stageFloor;
    return instance;
}

TEST(ImposterLayers, eachShotLayerDrawsTheInstancesItsTableNames) {
    struct Row {
        const char* name;
        Facts facts;
        std::array<bool, 4> in; // terrain, roofs, slices, walls
    };
    // A floor goes to the terrain layer on the shot's own level and to the slices on others. Pool
    // water stays with the terrain on any level, a stage floor goes to the slices even on this
    // one, and ceilings and hidden instances are drawn nowhere. Object kinds 10 to 12 are left
    // out, so 9 and 13 test both edges of that range.
    const Row rows[] = {
        {"terrain", {.part = Part::kScenery}, {true, false, false, false}},
        {"hidden terrain", {.part = Part::kScenery, .hidden = true}, {false, false, false, false}},
        {"floor of this level", {.part = Part::kFloor}, {true, false, false, false}},
        {"floor of another level", {.part = Part::kFloor, .level = kLevel + 1}, {false, false, true, false}},
        {"floor of a lower level", {.part = Part::kFloor, .level = kLevel - 1}, {false, false, true, false}},
        {"stage floor of this level", {.part = Part::kFloor, .stageFloor = true}, {false, false, true, false}},
        {"stage floor of another level",
         {.part = Part::kFloor, .level = kLevel + 1, .stageFloor = true},
         {false, false, true, false}},
        {"ceiling", {.part = Part::kFloor, .ceiling = true}, {false, false, false, false}},
        {"ceiling of another level", {.part = Part::kFloor, .level = 0, .ceiling = true}, {false, false, false, false}},
        {"pool water", {.part = Part::kFloor, .poolWater = true}, {true, false, false, false}},
        {"pool water of another level",
         {.part = Part::kFloor, .level = kLevel + 1, .poolWater = true},
         {true, false, false, false}},
        {"hidden floor", {.part = Part::kFloor, .hidden = true}, {false, false, false, false}},
        {"roof", {.part = Part::kRoof}, {false, true, false, false}},
        {"wall", {.part = Part::kWall}, {false, false, false, true}},
        {"wall hub", {.part = Part::kWallHub}, {false, false, false, true}},
        {"hidden wall", {.part = Part::kWall, .hidden = true}, {false, false, false, false}},
        {"object", {.part = Part::kObject}, {false, false, false, true}},
        {"window or door", {.part = Part::kObject, .lightGroup = 2}, {false, false, false, true}},
        {"Zora", {.part = Part::kObject, .lightGroup = 1}, {false, false, false, false}},
        {"object type 9", {.part = Part::kObject, .objectKind = 9}, {false, false, false, true}},
        {"object type 10", {.part = Part::kObject, .objectKind = 10}, {false, false, false, false}},
        {"object type 11", {.part = Part::kObject, .objectKind = 11}, {false, false, false, false}},
        {"object type 12", {.part = Part::kObject, .objectKind = 12}, {false, false, false, false}},
        {"object type 13", {.part = Part::kObject, .objectKind = 13}, {false, false, false, true}},
        {"lot skirt", {.part = Part::kLotSkirt}, {false, false, false, false}},
        {"ground grid", {.part = Part::kGroundGrid}, {false, false, false, false}},
    };
    // In the order of the flags in Row::in, which are matched to these by index.
    const ImposterShot::Layer layers[] = {ImposterShot::terrain, ImposterShot::roofs, ImposterShot::slices,
                                          ImposterShot::walls};
    for (const Row& row : rows)
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(inImposterLayer(instanceOf(row.facts), layers[k], kLevel), row.in[k])
                << row.name << ", layer " << int(layers[k]);
}

TEST(ImposterLayers, aLayerOutsideTheFourDrawsNothing) {
    // Visible scenery would be drawn by the terrain layer, so only the layer's value can cause the
    // refusal.
    EXPECT_FALSE(inImposterLayer(instanceOf({.part = Part::kScenery}), ImposterShot::Layer(4), kLevel));
}

// A ground mesh of primitives, each a material index and one or more triangles' positions.
struct GroundScene {
    Scene scene;

    GroundScene() {
        // Only material 1 is marked as lot ground. Its name and color are set so that a copy of it
        // can be recognised.
        scene.materials.resize(3);
        scene.materials[1].lotGround = true;
        scene.materials[1].name = "lot ground";
        scene.materials[1].color = {0.5f, 0.6f, 0.7f, 1};
    }

    int mesh(std::vector<Primitive> primitives) {
        scene.meshes.push_back({.name = "ground", .primitives = std::move(primitives)});
        return int(scene.meshes.size() - 1);
    }
    // The reference holds only until the next call, since adding an instance may move the others.
    // Fill it in before placing another.
    Instance& place(int mesh, Part part) {
        scene.instances.push_back({.mesh = mesh, .part = part});
        return scene.instances.back();
    }
};

// Triangles whose centroids lie in the tiles listed, in order.
Primitive overTiles(int material, const std::vector<std::array<int, 2>>& tiles, std::string name = {}) {
    Primitive primitive{.material = material, .name = std::move(name)};
    for (const auto& [x, y] : tiles) {
        // Each triangle gets three vertices of its own, so the second one uses indices 3 to 5 and
        // a triangle can be told by its indices.
        const auto base = std::uint32_t(primitive.positions.size() / 3);
        const float fx = float(x), fy = float(y);
        // The centroid comes to about (x + 0.5, y + 0.37), well inside the tile, so rounding can't
        // move it to a neighbor.
        primitive.positions.insert(primitive.positions.end(),
                                   {fx + 0.1f, fy + 0.1f, 0, fx + 0.9f, fy + 0.1f, 0, fx + 0.5f, fy + 0.9f, 0});
        primitive.indices.insert(primitive.indices.end(), {base, base + 1, base + 2});
    }
    return primitive;
}

std::vector<std::string> namesOf(const Mesh& mesh) {
    std::vector<std::string> names;
    for (const Primitive& primitive : mesh.primitives)
        names.push_back(primitive.name);
    return names;
}

TEST(ImposterScene, lotGroundLeavesTerrainLevelMeshesOnlyKeepingTheRestInOrder) {
    GroundScene ground;
    // Two of the five primitives use the marked material. The last one names material 7 where only
    // three exist, and has to be kept without looking it up.
    const int terrain =
        ground.mesh({overTiles(0, {{0, 0}}, "grass"), overTiles(1, {{0, 0}}, "lot"), overTiles(2, {{0, 0}}, "paint"),
                     overTiles(1, {{1, 0}}, "lot 2"), overTiles(7, {{0, 0}}, "unknown material")});
    const int floor = ground.mesh({overTiles(1, {{0, 0}}, "lot"), overTiles(0, {{0, 0}}, "wood")});
    Instance& lit = ground.place(terrain, Part::kScenery);
    lit.primitiveSun = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    // Shorter than the list of primitives on purpose. Taking out primitives 1 and 3 removes the 6,
    // while primitive 3 has no entry to remove.
    lit.primitiveLightings = {5, 6, 7};
    ground.place(floor, Part::kFloor);
    // This instance has no mesh and the next names one that doesn't exist; both have to be passed
    // over.
    ground.place(-1, Part::kScenery);
    ground.place(9, Part::kScenery);
    prepareImposterScene(ground.scene);
    EXPECT_EQ(namesOf(ground.scene.meshes[0]), (std::vector<std::string>{"grass", "paint", "unknown material"}));
    EXPECT_EQ(namesOf(ground.scene.meshes[1]), (std::vector<std::string>{"lot", "wood"})) << "not part 0";
    // What instances keep per primitive follows the primitives kept.
    EXPECT_EQ(ground.scene.instances[0].primitiveSun, (std::vector<float>{0.1f, 0.3f, 0.5f}));
    EXPECT_EQ(ground.scene.instances[0].primitiveLightings, (std::vector<int>{5, 7}));
}

TEST(ImposterScene, theCanvasKeepsTheFirstGroundTrianglesOverAcceptedTiles) {
    GroundScene ground;
    const int objects = ground.mesh({overTiles(1, {{2, 2}}, "object ground")});
    // The grass lies over an accepted tile but isn't marked, and "dry lot" is marked but lies over
    // a refused one. So the third primitive is the first that can give the canvas.
    const int terrain = ground.mesh({overTiles(0, {{2, 2}}, "grass"), overTiles(1, {{5, 5}}, "dry lot"),
                                     overTiles(1, {{1, 1}, {2, 2}, {3, 2}, {2, 2}}, "lot")});
    ground.place(objects, Part::kObject);
    Instance& lit = ground.place(terrain, Part::kScenery);
    lit.primitiveSun = {0.1f, 0.2f, 0.3f};
    lit.primitiveLightings = {5};
    lit.lighting = 4;
    // Accepts (2, 2) and (3, 2) but not (1, 1). The two triangles over (2, 2) are both kept.
    const auto accept = [](int x, int y) { return y == 2 && x >= 2; };
    keepImposterCanvas(ground.scene, accept);
    const Mesh& mesh = ground.scene.meshes[std::size_t(terrain)];
    ASSERT_EQ(namesOf(mesh), (std::vector<std::string>{"lot", "grass", "dry lot", "lot"}));
    const Primitive& canvas = mesh.primitives[0];
    // The first triangle, indices 0 to 2, is dropped. The positions are copied whole, so the
    // remaining indices need no renumbering.
    EXPECT_EQ(canvas.indices, (std::vector<std::uint32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(canvas.positions, mesh.primitives[3].positions);
    ASSERT_EQ(ground.scene.materials.size(), 4u);
    ASSERT_EQ(canvas.material, 3);
    const Material& copy = ground.scene.materials[3];
    // Without the mark the copy survives prepareImposterScene, which is what the end of this test
    // relies on.
    EXPECT_FALSE(copy.lotGround);
    EXPECT_EQ(copy.name, "lot ground");
    EXPECT_EQ(copy.color, ground.scene.materials[1].color);
    EXPECT_TRUE(ground.scene.materials[1].lotGround) << "the source keeps its mark";
    EXPECT_EQ(ground.scene.meshes[std::size_t(objects)].primitives.size(), 1u) << "only part 0 is searched";
    // The canvas goes in front and takes the value of its source, primitive 2, so 0.3 appears
    // twice and the others move up by one.
    EXPECT_EQ(ground.scene.instances[1].primitiveSun, (std::vector<float>{0.3f, 0.1f, 0.2f, 0.3f}));
    // The source has no entry of its own in this list, so the canvas gets the instance's lighting,
    // 4, ahead of the 5 kept for the grass.
    EXPECT_EQ(ground.scene.instances[1].primitiveLightings, (std::vector<int>{4, 5})) << "a missing entry";

    // With the marked ground taken out, only the canvas remains of the lot's ground.
    prepareImposterScene(ground.scene);
    EXPECT_EQ(namesOf(ground.scene.meshes[std::size_t(terrain)]), (std::vector<std::string>{"lot", "grass"}));
}

TEST(ImposterScene, theCanvasFloorsCentroidsBelowZeroAndSkipsBadTriangles) {
    GroundScene ground;
    // The first centroid has x = -0.5, which belongs to tile -1. Cutting off the fraction would
    // give 0 and mix it up with the second triangle's tile.
    Primitive lot = overTiles(1, {{-1, 0}, {0, 0}});
    lot.indices.insert(lot.indices.end(), {0, 1, 40}); // a corner past the positions
    lot.positions.insert(lot.positions.end(), {std::nanf(""), 0, 0, 1, 0, 0, 1, 1, 0});
    lot.indices.insert(lot.indices.end(), {6, 7, 8}); // a corner that isn't a number
    // These values are finite, so a check for NaN alone lets them through, yet converting them to
    // int is undefined in C++.
    lot.positions.insert(lot.positions.end(), {1e30f, 0, 0, 1e30f, 0, 0, 1e30f, 1, 0});
    lot.indices.insert(lot.indices.end(), {9, 10, 11}); // a centroid far past an int
    const int terrain = ground.mesh({lot});
    ground.place(terrain, Part::kScenery);
    std::vector<std::array<int, 2>> asked;
    // Records each question, which shows that the three bad triangles are skipped before the
    // callback is asked about any tile.
    keepImposterCanvas(ground.scene, [&](int x, int y) {
        asked.push_back({x, y});
        return x < 0;
    });
    EXPECT_EQ(asked, (std::vector<std::array<int, 2>>{{-1, 0}, {0, 0}}));
    EXPECT_EQ(ground.scene.meshes[0].primitives.at(0).indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(ImposterScene, noAcceptedTileChangesNothing) {
    GroundScene ground;
    const int terrain = ground.mesh({overTiles(1, {{1, 1}}, "lot")});
    ground.place(terrain, Part::kScenery).primitiveSun = {0.5f};
    keepImposterCanvas(ground.scene, [](int, int) { return false; });
    EXPECT_EQ(namesOf(ground.scene.meshes[0]), std::vector<std::string>{"lot"});
    // No copy of the material may be added when there is no canvas to use it.
    EXPECT_EQ(ground.scene.materials.size(), 3u);
    EXPECT_EQ(ground.scene.instances[0].primitiveSun, std::vector<float>{0.5f});
}

} // namespace
} // namespace wrn::scene::layers_tests

/*
 * Checks putRebuiltFloors, which carries the floor parts of a freshly built scene into the scene
 * on show. Parts are paired by storey, name and kind in the order they stand; a surplus rebuilt
 * part is appended and a shown part with no partner has its mesh emptied. The function returns the
 * indices of the meshes and instances that changed, and these tests compare the lists with the
 * scene. Most of them recognise a mesh by the height of its triangle.
 */
#include "app/tools/rebuilt_floors.h"

#include "app/tools/rebuilt_walls.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Image;
using wrn::scene::Instance;
using wrn::scene::Material;
using wrn::scene::Mesh;
using wrn::scene::Part;
using wrn::scene::Primitive;
using wrn::scene::Scene;

// A floor mesh of one triangle of the material, its height telling meshes apart.
Mesh floorMesh(int material, float height) {
    // All three corners have the same z, so positions[2] is enough to read the height back.
    Primitive primitive{.material = material, .positions = {0, 0, height, 1, 0, height, 0, 1, height}};
    primitive.indices = {0, 1, 2};
    return Mesh{.primitives = {primitive}};
}

// Appends a part drawn with a new mesh of the height.
std::size_t addPart(Scene& scene, const std::string& name, int level, float height, Part part = Part::kFloor) {
    // A new mesh goes with each new instance, so in scenes filled by this helper alone an instance
    // and its mesh have the same index.
    scene.meshes.push_back(floorMesh(0, height));
    scene.instances.push_back(
        Instance{.mesh = int(scene.meshes.size() - 1), .name = name, .part = part, .level = level});
    return scene.instances.size() - 1;
}

float heightOf(const Scene& scene, std::size_t instance) {
    const Mesh& mesh = scene.meshes.at(std::size_t(scene.instances.at(instance).mesh));
    // -1 stands for a mesh that has been emptied; the tests use no negative heights.
    return mesh.primitives.empty() ? -1.0f : mesh.primitives[0].positions[2];
}

Scene withFloorMaterial() {
    Scene scene;
    scene.materials = {Material{.name = "floor_wood"}};
    return scene;
}

// For scenes without pictures: no image keys are passed. An empty set of levels means that every
// level was rebuilt.
WallUploads mergeFloors(Scene& shown, Scene& rebuilt, const std::set<int>& levels) {
    ImageIndexByKey keys;
    return putRebuiltFloors(shown, rebuilt, {}, keys, levels);
}

// The shown storey 1 has floors at indices 1 and 3 and a grid at 2. The rebuilt heights 21 and 22
// go to the floors in that order, 23 goes to the grid, and 24 finds no partner and becomes index
// 5.
TEST(PutRebuiltFloors, aRebuiltStoreyTakesItsOwnPartsInOrderAndLeavesTheOthers) {
    Scene shown = withFloorMaterial();
    const std::size_t ground = addPart(shown, "floors", 0, 10);
    const std::size_t first = addPart(shown, "floors", 1, 11);
    const std::size_t grid = addPart(shown, "storey grid", 1, 12, Part::kGridBelow);
    const std::size_t second = addPart(shown, "floors", 1, 13);
    const std::size_t terrain = addPart(shown, "terrain", 1, 14, Part::kScenery);
    Scene rebuilt = withFloorMaterial();
    addPart(rebuilt, "floors", 1, 21);
    addPart(rebuilt, "floors", 1, 22);
    addPart(rebuilt, "storey grid", 1, 23, Part::kGridBelow);
    addPart(rebuilt, "floors", 1, 24);

    const WallUploads uploads = mergeFloors(shown, rebuilt, {1});
    EXPECT_EQ(heightOf(shown, ground), 10.0f) << "another storey's part of the same name";
    EXPECT_EQ(heightOf(shown, first), 21.0f);
    EXPECT_EQ(heightOf(shown, second), 22.0f);
    EXPECT_EQ(heightOf(shown, grid), 23.0f);
    EXPECT_EQ(heightOf(shown, terrain), 14.0f);
    ASSERT_EQ(shown.instances.size(), 6u);
    EXPECT_EQ(heightOf(shown, 5), 24.0f) << "the third rebuilt part is appended";
    EXPECT_EQ(shown.meshes.size(), 6u);
    // The lists follow the order of the rebuilt parts, 21, 22, 23, 24, and not the order of the
    // shown indices.
    EXPECT_EQ(uploads.meshes, (std::vector<std::size_t>{1, 3, 2, 5}));
    EXPECT_EQ(uploads.instances, (std::vector<std::size_t>{first, second, grid, 5}));
    EXPECT_TRUE(uploads.images.empty());
}

TEST(PutRebuiltFloors, aStoreyThatLostItsFloorsKeepsItsPartsWithEmptyMeshes) {
    Scene shown = withFloorMaterial();
    const std::size_t floors = addPart(shown, "floors", 1, 11);
    const std::size_t edges = addPart(shown, "floor edges", 1, 12);
    const std::size_t ground = addPart(shown, "floors", 0, 10);
    Scene rebuilt = withFloorMaterial();
    // The rebuilt scene has no parts at all, while the set says that storey 1 was rebuilt; that is
    // what separates lost floors from a storey left alone.
    const WallUploads uploads = mergeFloors(shown, rebuilt, {1});
    EXPECT_EQ(shown.instances.size(), 3u);
    EXPECT_EQ(shown.instances[floors].mesh, 0);
    EXPECT_EQ(heightOf(shown, floors), -1.0f);
    EXPECT_EQ(heightOf(shown, edges), -1.0f);
    EXPECT_EQ(heightOf(shown, ground), 10.0f);
    EXPECT_EQ(uploads.meshes, (std::vector<std::size_t>{0, 1}));
    // Emptying changes the mesh and leaves the instance as it was, so no instance is listed.
    EXPECT_TRUE(uploads.instances.empty());

    // Emptied once, they are not listed again; a later rebuild takes them over.
    EXPECT_TRUE(mergeFloors(shown, rebuilt, {1}).meshes.empty());
    addPart(rebuilt, "floors", 1, 31);
    // With the empty set, level 0 counts as rebuilt too. It has no rebuilt part, so its floors are
    // emptied, while the emptied part on level 1 is filled again.
    mergeFloors(shown, rebuilt, {});
    EXPECT_EQ(heightOf(shown, floors), 31.0f);
    EXPECT_EQ(heightOf(shown, ground), -1.0f) << "every level was rebuilt";
}

TEST(PutRebuiltFloors, onlyTheLotsOwnFloorPartsAreCandidates) {
    struct Row {
        const char* what;
        Instance instance;
    };
    const std::vector<Row> rows{
        {"a neighbour house's floors", Instance{.name = "floors", .part = Part::kFloor, .neighbourHouse = true}},
        {"a neighborhood lot's floors", Instance{.name = "floors", .part = Part::kFloor, .hasLotId = true}},
        {"a grid name on a floor part", Instance{.name = "storey grid", .part = Part::kFloor}},
        {"a floor name on a grid part", Instance{.name = "floors", .part = Part::kGridLevel}},
        {"another name", Instance{.name = "Floors", .part = Part::kFloor}},
    };
    // The same instance stands in both scenes, with height 5 shown and 6 rebuilt. A row taken for
    // a floor part on either side would change the height or add an instance.
    for (const Row& row : rows) {
        Scene shown = withFloorMaterial();
        shown.meshes.push_back(floorMesh(0, 5));
        Instance other = row.instance;
        other.mesh = 0;
        shown.instances.push_back(other);
        Scene rebuilt = withFloorMaterial();
        rebuilt.meshes.push_back(floorMesh(0, 6));
        Instance same = row.instance;
        same.mesh = 0;
        rebuilt.instances.push_back(same);
        const WallUploads uploads = mergeFloors(shown, rebuilt, {});
        EXPECT_EQ(heightOf(shown, 0), 5.0f) << row.what;
        EXPECT_EQ(shown.instances.size(), 1u) << row.what << ": not taken from the rebuild either";
        EXPECT_TRUE(uploads.meshes.empty()) << row.what;
    }
}

TEST(PutRebuiltFloors, rebuiltPartsArePlacedWithTheLotAndTakeTheShownMaterials) {
    Scene shown;
    // The materials are in another order than in the rebuilt scene, so an index copied unchanged
    // would draw the wrong one.
    shown.materials = {Material{.name = "floor_stone"}, Material{.name = "floor_wood"}};
    const wrn::scene::Transform lot = wrn::scene::Transform::at(100, 50, 0, -1.5707964f);
    auto walls = std::make_shared<wrn::scene::LotWalls>();
    // The rebuilt parts are placed relative to the lot, and this is the place that has to be
    // applied to them.
    walls->place = lot;
    shown.lotWalls = walls;
    const std::size_t floors = addPart(shown, "floors", 0, 1);
    Scene rebuilt;
    rebuilt.materials = {Material{.name = "floor_wood"}, Material{.name = "floor_new", .texture = 0}};
    rebuilt.images = {Image{.width = 3}};
    const std::size_t part = addPart(rebuilt, "floors", 0, 2);
    rebuilt.meshes[0].primitives.push_back(rebuilt.meshes[0].primitives[0]);
    rebuilt.meshes[0].primitives[1].material = 1;
    rebuilt.meshes[0].primitives.push_back(rebuilt.meshes[0].primitives[0]);
    // Primitive by primitive: material 0, floor_wood, is found by name at shown index 1; material
    // 1, floor_new, is unknown there and is appended as 2; index 5 is out of range and becomes -1.
    rebuilt.meshes[0].primitives[2].material = 5; // names no material
    const wrn::scene::Transform own = wrn::scene::Transform::at(1, 2, 3, 0.5f);
    rebuilt.instances[part].transform = own;

    // The key says that picture k is already image 0 of the shown scene, so the rebuilt copy must
    // be matched to it and not added as a second image.
    ImageIndexByKey keys{{"k", 0}};
    shown.images = {Image{.width = 3}};
    putRebuiltFloors(shown, rebuilt, {"k"}, keys, {});
    // The lot's transform is on the left: a point is placed by the part's own transform first and
    // by the lot's second.
    EXPECT_EQ(shown.instances[floors].transform.m, (lot * own).m);
    const std::vector<Primitive>& primitives = shown.meshes[0].primitives;
    ASSERT_EQ(primitives.size(), 3u);
    EXPECT_EQ(primitives[0].material, 1);
    EXPECT_EQ(primitives[1].material, 2);
    EXPECT_EQ(primitives[2].material, -1);
    EXPECT_EQ(shown.materials[2].texture, 0) << "the picture the walls carried over before, found by its key";
    EXPECT_EQ(shown.images.size(), 1u);
}

TEST(PutRebuiltFloors, aCandidateWithoutAMeshIsNotTakenOver) {
    Scene shown = withFloorMaterial();
    const std::size_t broken = addPart(shown, "floors", 0, 1);
    // The scene has one mesh, so index 7 names none. The part is passed over, and the rebuilt
    // floor is appended as instance 1 instead.
    shown.instances[broken].mesh = 7;
    Scene rebuilt = withFloorMaterial();
    addPart(rebuilt, "floors", 0, 2);
    addPart(rebuilt, "ceilings", 0, 3);
    rebuilt.instances[1].mesh = 4; // names no rebuilt mesh: skipped
    const WallUploads uploads = mergeFloors(shown, rebuilt, {0});
    // One old and one appended instance: the rebuilt ceilings, whose mesh index is out of range,
    // add nothing.
    ASSERT_EQ(shown.instances.size(), 2u);
    EXPECT_EQ(shown.instances[broken].mesh, 7);
    EXPECT_EQ(heightOf(shown, 1), 2.0f);
    EXPECT_EQ(uploads.instances, std::vector<std::size_t>{1});
}

} // namespace
} // namespace app

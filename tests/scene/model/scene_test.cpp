/*
 * Checks that a Scene starts empty, that a copy owns its vectors and functions while sharing four
 * parts, and that a move empties the source. fullScene fills a scene so that no vector passes by
 * being empty, and forEachVector runs one check over the vector members of two scenes. The height
 * function counts its calls, which makes a cloned function distinguishable from a shared one. For
 * that reason the order of the heightAt calls in the copy test matters.
 */
#include "scene/model/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace wrn::scene {
namespace {

// Makes two pixels of four bytes and a single one-pixel mip. The shade marks the picture:
// fullScene uses 10, 20 and 30, so those in images, skybox and envCubes differ.
Image samplePicture(std::uint8_t shade) {
    Image image;
    image.width = 2;
    image.height = 1;
    image.pixels = {shade, shade, shade, 255, 0, 0, 0, 255};
    image.mips = {{shade, 0, 0, 255}};
    image.format = 8;
    image.stored = {std::vector<std::uint8_t>(16, shade)};
    return image;
}

// The held entry names instance 3 although fullScene makes just one instance. The tests read the
// number back and never look it up, so don't use this actor where the index must resolve.
Actor sampleActor(int id) {
    Actor actor;
    actor.id = id;
    actor.held = {Actor::Held{3, 1, Transform::at(0, 0, 1, 0)}};
    actor.slots = {4, -1};
    return actor;
}

// One element in every vector, every optional engaged, the shared parts set and a height function with state
// of its own.
Scene fullScene() {
    // A vector left empty here would stop expectNewStorage at its size checks, so a new vector
    // member needs an element in this function.
    Scene scene;
    // The optional must be engaged before the next line writes through it, as using -> on an empty
    // one is undefined.
    scene.lighting = ObjectLighting{};
    scene.lighting->ambient = {0.25f, 0.5f, 0.75f};
    scene.lightings = {ObjectLighting{}};
    scene.lightings[0].lights = {ObjectLighting::Light{}};
    scene.lightMaps = LightMaps{};
    scene.lightMaps->floorImages = {0};
    scene.images = {samplePicture(10)};
    Material material;
    material.name = "floor_txmt";
    scene.materials = {material};
    Mesh mesh;
    mesh.name = "chair";
    Primitive primitive;
    primitive.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    primitive.indices = {0, 1, 2};
    mesh.primitives = {primitive};
    scene.meshes = {mesh};
    Instance instance;
    instance.mesh = 0;
    instance.name = "chair";
    instance.wallRecords = {0};
    scene.instances = {instance};
    // The 2 is the wall's level, which the copy test reads back.
    scene.walls = {WallInfo{{0, 0}, {1, 0}, 2, true, false, true, false}};
    // The pointers are to const objects, so two scenes can share one without either changing it
    // through its pointer.
    scene.lotWalls = std::make_shared<const LotWalls>();
    scene.lotGround = std::make_shared<const LotGround>();
    scene.paintedTerrain = PaintedTerrain{};
    scene.skybox = {samplePicture(20)};
    scene.envCubes = {{samplePicture(30)}};
    scene.actors = {sampleActor(7)};
    scene.objectActors = {sampleActor(8)};
    PlacedObject placed;
    placed.objectId = 9;
    placed.overrides = {{"wood_txmt", "legs"}};
    scene.placedObjects = {placed};
    // The captured vector and counter belong to the closure, so copying the function copies both.
    // The counter is raised before it is added: the first call for level 1 gives 4.5 + 1 = 5.5. A
    // level other than 0 or 1 makes at() throw.
    scene.heightAt = [heights = std::vector<float>{1.5f, 4.5f}, calls = 0](int level, float, float) mutable {
        return heights.at(level) + static_cast<float>(++calls);
    };
    scene.standHeight = [](int, float, float, int, short, short) { return 2.0f; };
    scene.floorHeight = [](int, int, int) { return std::optional<float>(3.0f); };
    scene.thingLights = [](const Mesh&, const Transform&, int, LightGroup) { return std::vector<ObjectLighting>(2); };
    scene.thingSun = [](const Scene&, const Instance&) { return std::vector<float>{0.5f}; };
    scene.roomAt = [](int, float, float) { return short{5}; };
    scene.sunShadow = Scene::SunShadow{{0, 0, 1}, {0.1f, 0.2f, 0.3f}};
    scene.shadowLayout = std::make_shared<const objectshadow::Layout>();
    scene.litGround = std::make_shared<const LitGround>();
    return scene;
}

// Compares buffer addresses to show that a copy allocated its own. Empty vectors must be ruled out
// first, because their data() proves nothing. A failed ASSERT leaves just this helper, so the
// caller goes on to the next member, and the trace names the one that failed.
template <typename T>
void expectNewStorage(const std::vector<T>& copy, const std::vector<T>& source, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(copy.size(), source.size());
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(copy.data(), source.data());
}

// Every vector member, so a test can ask the same of all of them.
template <typename Check> void forEachVector(const Scene& a, const Scene& b, Check check) {
    // The element types differ, so check has to be a generic callable. The list is kept by hand: a
    // vector added to Scene stays untested until it gets a line here.
    check(a.lightings, b.lightings, "lightings");
    check(a.images, b.images, "images");
    check(a.materials, b.materials, "materials");
    check(a.meshes, b.meshes, "meshes");
    check(a.instances, b.instances, "instances");
    check(a.walls, b.walls, "walls");
    check(a.skybox, b.skybox, "skybox");
    check(a.envCubes, b.envCubes, "envCubes");
    check(a.actors, b.actors, "actors");
    check(a.objectActors, b.objectActors, "objectActors");
    check(a.placedObjects, b.placedObjects, "placedObjects");
}

TEST(Scene, ADefaultSceneIsEmpty) {
    const Scene scene;
    EXPECT_EQ(scene.groundLevel, 0);
    // With the top below the ground level, the range from 0 to -1 holds no levels.
    EXPECT_EQ(scene.topLevel, -1);
    EXPECT_EQ(scene.lotSize, (std::array<float, 2>{0, 0}));
    EXPECT_FALSE(scene.lighting);
    EXPECT_FALSE(scene.lightMaps);
    EXPECT_FALSE(scene.paintedTerrain);
    EXPECT_FALSE(scene.sunShadow);
    EXPECT_FALSE(scene.lotWalls || scene.lotGround || scene.shadowLayout || scene.litGround);
    EXPECT_FALSE(scene.heightAt || scene.standHeight || scene.floorHeight);
    EXPECT_FALSE(scene.thingLights || scene.thingSun || scene.roomAt);
    // The check looks at one scene, so the same one is passed for both arguments.
    forEachVector(scene, scene, [](const auto& v, const auto&, const char* what) { EXPECT_TRUE(v.empty()) << what; });
}

TEST(Scene, ACopyIsDeepButSharesTheFourSharedParts) {
    // Held by pointer so that the source can be destroyed midway, while the copy is still in use.
    auto source = std::make_unique<Scene>(fullScene());
    EXPECT_FLOAT_EQ(source->heightAt(1, 0, 0), 5.5f); // the source's function has now been called once
    const Scene copy = *source;

    forEachVector(copy, *source, [](const auto& a, const auto& b, const char* what) { expectNewStorage(a, b, what); });
    // New storage for the outer vectors says nothing about buffers nested inside their elements,
    // so a few of those are compared too.
    expectNewStorage(copy.images[0].pixels, source->images[0].pixels, "pixels");
    expectNewStorage(copy.images[0].mips, source->images[0].mips, "mips");
    expectNewStorage(copy.meshes[0].primitives[0].positions, source->meshes[0].primitives[0].positions, "positions");
    expectNewStorage(copy.instances[0].wallRecords, source->instances[0].wallRecords, "wallRecords");
    EXPECT_EQ(copy.images[0].pixels, source->images[0].pixels);
    EXPECT_EQ(copy.meshes[0].primitives[0].indices, source->meshes[0].primitives[0].indices);
    EXPECT_EQ(copy.materials[0].name, "floor_txmt");
    EXPECT_EQ(copy.instances[0].name, "chair");
    EXPECT_EQ(copy.walls[0].level, 2);
    EXPECT_EQ(copy.actors[0].id, 7);
    EXPECT_EQ(copy.actors[0].held[0].instance, 3u);
    EXPECT_EQ(copy.objectActors[0].id, 8);
    EXPECT_EQ(copy.placedObjects[0].overrides[0].subset, "legs");
    EXPECT_EQ(copy.lighting->ambient, source->lighting->ambient);
    EXPECT_EQ(copy.lightMaps->floorImages, std::vector<int>{0});
    EXPECT_TRUE(copy.paintedTerrain);
    EXPECT_EQ(copy.sunShadow->shade, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));

    // Equal addresses mean that the copy took another reference to the same object and did not
    // duplicate it.
    EXPECT_EQ(copy.lotWalls.get(), source->lotWalls.get());
    EXPECT_EQ(copy.lotGround.get(), source->lotGround.get());
    EXPECT_EQ(copy.shadowLayout.get(), source->shadowLayout.get());
    EXPECT_EQ(copy.litGround.get(), source->litGround.get());

    // From here on, anything in the copy that still pointed into the source would be dangling.
    source.reset();
    // The copy's function is a clone: it carries the one call made before copying, and outlives the source.
    EXPECT_FLOAT_EQ(copy.heightAt(1, 0, 0), 6.5f);
    // This is the third call the clone has counted: 1.5 + 3 = 4.5, after 4.5 + 2 = 6.5 above.
    // Swapping the two lines would change both results.
    EXPECT_FLOAT_EQ(copy.heightAt(0, 0, 0), 4.5f);
    EXPECT_FLOAT_EQ(copy.standHeight(0, 0, 0, 0, 0, 0), 2.0f);
    EXPECT_EQ(copy.floorHeight(0, 0, 0), 3.0f);
    EXPECT_EQ(copy.thingLights(Mesh{}, Transform{}, 0, 0).size(), 2u);
    EXPECT_EQ(copy.roomAt(0, 0, 0), 5);
}

TEST(Scene, AMoveLeavesTheSourcesVectorsEmpty) {
    Scene source = fullScene();
    // Built separately because source is about to be emptied and can't serve for comparing sizes.
    const Scene reference = fullScene();
    Scene moved = std::move(source);
    forEachVector(moved, reference,
                  [](const auto& a, const auto& b, const char* what) { EXPECT_EQ(a.size(), b.size()) << what; });
    // Reading source after the move is deliberate. If Scene lost its move constructor, std::move
    // would quietly copy and these vectors would keep their elements.
    forEachVector(source, source, [](const auto& v, const auto&, const char* what) { EXPECT_TRUE(v.empty()) << what; });
    EXPECT_TRUE(moved.heightAt);

    Scene assigned;
    // Move assignment is a different function from the move construction above, so it gets its own
    // check.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.instances.size(), 1u);
    forEachVector(moved, moved, [](const auto& v, const auto&, const char* what) { EXPECT_TRUE(v.empty()) << what; });
}

} // namespace
} // namespace wrn::scene

/*
 * Builds a small scene whose parts refer to each other by index, and compares two scenes part by
 * part. sourceScene uses the small builders to fill the lists and then the indices into them, with
 * contents that tell one part from another. expectSameScene goes through a scene's members and
 * leaves lists and nested parts to the other helpers, which report through gtest. A failed ASSERT
 * leaves only the helper it stands in, so the comparison goes on with the next member and one run
 * can show several differences.
 */
#pragma once

#include "scene/model/scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace app::test {

using wrn::scene::Scene;
using wrn::scene::Transform;

// One opaque pixel whose shade serves as the image's identity: after images are moved to other
// indices, the pixel bytes still tell which one it is.
inline wrn::scene::Image image(std::uint8_t shade) {
    return {.width = 1, .height = 1, .pixels = {shade, shade, shade, 255}};
}

// A triangle on the ground drawn with `material`.
inline wrn::scene::Mesh triangleMesh(const std::string& name, int material) {
    wrn::scene::Primitive primitive;
    // Stored as given and not checked, so the caller must pass an index that its scene's materials
    // hold.
    primitive.material = material;
    // Three corners as x, y, z triples: (0,0,0), (1,0,0) and (0,1,0), all at height 0.
    primitive.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    primitive.indices = {0, 1, 2};
    wrn::scene::Mesh mesh;
    mesh.name = name;
    mesh.primitives.push_back(primitive);
    return mesh;
}

inline wrn::scene::ObjectLighting::Light lamp(std::array<float, 3> direction, std::array<float, 3> position) {
    return {.direction = direction, .colour = {1, 1, 1}, .point = true, .position = position};
}

// The two lists get lamps with different directions, so swapping them would show. The position
// tells one lighting from another when a scene holds several.
inline wrn::scene::ObjectLighting lightingWith(std::array<float, 3> position) {
    wrn::scene::ObjectLighting lighting;
    lighting.lights.push_back(lamp({0, 0, 1}, position));
    lighting.zoraLights.push_back(lamp({1, 0, 0}, position));
    return lighting;
}

// A sound lot-like scene with one of every part the merge shifts, each index pointing at a part it holds.
inline Scene sourceScene() {
    Scene scene;
    // Shade 10 is at index 0 and shade 20 at index 1. The material's texture 1 therefore means
    // shade 20; with three images put in front, it would have to become 4 to mean the same.
    scene.images = {image(10), image(20)};
    // One cube holding its own image directly. It is no index into the images above, but the
    // material's envCube is an index into this list.
    scene.envCubes = {{image(30)}};
    wrn::scene::Material material;
    material.name = "brick";
    material.texture = 1;
    material.normalMap = 0;
    material.envCube = 0;
    scene.materials = {material};
    scene.meshes = {triangleMesh("wall", 0)};
    wrn::scene::Instance instance;
    instance.mesh = 0;
    instance.name = "wall piece";
    // Both moved and turned, so a placement applied in the wrong order gives a different result.
    instance.transform = Transform::at(1, 2, 0, 0.25f);
    // Refers to the only wall below, as the lighting indices refer to the only entry of the
    // lightings. The order of filling doesn't matter, since indices are plain numbers.
    instance.wallRecords = {0};
    instance.lightMap = 0;
    instance.lighting = 0;
    instance.primitiveLightings = {0};
    scene.instances = {instance};
    scene.walls = {wrn::scene::WallInfo{.start = {1, 0}, .end = {1, 3}, .level = 1}};
    scene.lightings = {lightingWith({1, 1, 1})};
    // The scene's own lighting stands apart from the indexed list, and its position of 2 against 1
    // keeps the two from being mistaken for each other.
    scene.lighting = lightingWith({2, 2, 2});
    // Uses both image indices, 0 and 1, so a shift missed on one of these fields can be seen.
    scene.lightMaps = wrn::scene::LightMaps{.floorImages = {0}, .wallImage = 1, .groundImage = 0};
    wrn::scene::Actor actor;
    actor.id = 9;
    // Skinned and held parts both name the scene's single instance, through separate lists that
    // have to be shifted separately.
    actor.skinned = {{.instance = 0}};
    actor.held = {{.instance = 0}};
    actor.world = Transform::at(2, 1, 0, 1);
    actor.root = Transform::at(0, 0, 1, 0);
    scene.actors = {actor};
    // The same actor in both lists. They are compared separately, so losing or leaving unshifted
    // either one is noticed.
    scene.objectActors = {actor};
    scene.placedObjects = {
        wrn::scene::PlacedObject{.objectId = 4, .instance = 0, .transform = Transform::at(3, 3, 0, 2)}};
    scene.groundLevel = 3;
    scene.topLevel = 4;
    scene.lotSize = {2, 3};
    scene.drawnGround = {.subdivisions = 1, .pointsX = 1, .pointsY = 1, .heights = {0.5f}};
    // Callbacks with fixed answers. The comparison can see only whether they are set, as
    // std::function objects can't be compared with each other.
    scene.heightAt = [](int, float, float) { return 1.5f; };
    scene.thingSun = [](const Scene&, const wrn::scene::Instance&) { return std::vector<float>{0.25f}; };
    // The direction has length 1, since 0.36 and 0.64 add up to 1.
    scene.sunShadow = Scene::SunShadow{.direction = {0, 0.6f, 0.8f}, .shade = {0.5f, 0.5f, 0.5f}};
    wrn::scene::LotWalls walls;
    walls.instances = {0};
    // The shared part is const, so it is filled first and then copied into the pointer; a change
    // to it later needs a new object.
    scene.lotWalls = std::make_shared<const wrn::scene::LotWalls>(walls);
    wrn::scene::LotGround ground;
    ground.meshes = {0};
    scene.lotGround = std::make_shared<const wrn::scene::LotGround>(ground);
    scene.paintedTerrain = wrn::scene::PaintedTerrain{};
    scene.skybox = {image(40)};
    return scene;
}

inline void expectSameTransform(const Transform& got, const Transform& want, const std::string& what) {
    // The twelve entries are compared with a small tolerance, because combining placements in
    // floats leaves rounding. Indices elsewhere are compared exactly.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], 1e-5f) << what << " entry " << i;
}

inline void expectSameImages(const std::vector<wrn::scene::Image>& got, const std::vector<wrn::scene::Image>& want) {
    // The sizes must match before the loop, or it would read past the end of the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].pixels, want[i].pixels) << "image " << i;
}

inline void expectSameMaterial(const wrn::scene::Material& got, const wrn::scene::Material& want) {
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.texture, want.texture);
    EXPECT_EQ(got.cutout, want.cutout);
    EXPECT_EQ(got.detailTexture, want.detailTexture);
    EXPECT_EQ(got.normalMap, want.normalMap);
    EXPECT_EQ(got.causticsTexture, want.causticsTexture);
    EXPECT_EQ(got.waterNormalMaps, want.waterNormalMaps);
    EXPECT_EQ(got.envCube, want.envCube);
    EXPECT_EQ(got.listedProp, want.listedProp);
}

inline void expectSameInstance(const wrn::scene::Instance& got, const wrn::scene::Instance& want) {
    // The mesh, light map, wall record and lighting fields are indices, so equality here means
    // that they were shifted by the right amount. Only the transform at the end gets a tolerance.
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.mesh, want.mesh);
    EXPECT_EQ(got.shadowMesh, want.shadowMesh);
    EXPECT_EQ(got.lightMap, want.lightMap);
    EXPECT_EQ(got.lightMapSecond, want.lightMapSecond);
    EXPECT_EQ(got.wallRecords, want.wallRecords);
    EXPECT_EQ(got.lighting, want.lighting);
    EXPECT_EQ(got.primitiveLightings, want.primitiveLightings);
    EXPECT_EQ(got.lotId, want.lotId);
    EXPECT_EQ(got.hasLotId, want.hasLotId);
    EXPECT_EQ(got.drawLayer, want.drawLayer);
    EXPECT_EQ(got.drawFlags, want.drawFlags);
    EXPECT_EQ(got.onGround, want.onGround);
    expectSameTransform(got.transform, want.transform, got.name);
}

inline void expectSameActor(const wrn::scene::Actor& got, const wrn::scene::Actor& want) {
    EXPECT_EQ(got.id, want.id);
    // Checked by ASSERT, as the loop indexes both lists by the first one's size.
    ASSERT_EQ(got.skinned.size(), want.skinned.size());
    for (std::size_t i = 0; i < got.skinned.size(); ++i)
        EXPECT_EQ(got.skinned[i].instance, want.skinned[i].instance);
    ASSERT_EQ(got.held.size(), want.held.size());
    for (std::size_t i = 0; i < got.held.size(); ++i)
        EXPECT_EQ(got.held[i].instance, want.held[i].instance);
    expectSameTransform(got.world, want.world, "actor world");
    expectSameTransform(got.root, want.root, "actor root");
}

inline void expectSameWalls(const std::vector<wrn::scene::WallInfo>& got,
                            const std::vector<wrn::scene::WallInfo>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].start, want[i].start);
        EXPECT_EQ(got[i].end, want[i].end);
        EXPECT_EQ(got[i].level, want[i].level);
    }
}

inline void expectSameLightMaps(const std::optional<wrn::scene::LightMaps>& got,
                                const std::optional<wrn::scene::LightMaps>& want) {
    ASSERT_EQ(got.has_value(), want.has_value());
    // Past the check above, both are set or both are empty. Returning when the first is empty
    // therefore also protects the reads of the second.
    if (!got) return;
    EXPECT_EQ(got->floorImages, want->floorImages);
    EXPECT_EQ(got->incidenceImages, want->incidenceImages);
    EXPECT_EQ(got->wallImage, want->wallImage);
    EXPECT_EQ(got->wallIncidenceImage, want->wallIncidenceImage);
    EXPECT_EQ(got->groundImage, want->groundImage);
}

// Pairs the entries by position, so order counts. It takes a helper function or a lambda, and must
// return void for ASSERT to be usable in it.
template <typename T, typename Each>
void expectSameList(const std::vector<T>& got, const std::vector<T>& want, Each each) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        each(got[i], want[i]);
}

// The members the merge moves and shifts, compared value by value; shared parts by what they hold.
inline void expectSameScene(const Scene& got, const Scene& want) {
    EXPECT_EQ(got.lighting, want.lighting);
    EXPECT_EQ(got.lightings, want.lightings);
    expectSameLightMaps(got.lightMaps, want.lightMaps);
    expectSameImages(got.images, want.images);
    expectSameList(got.materials, want.materials, expectSameMaterial);
    expectSameList(got.meshes, want.meshes, [](const wrn::scene::Mesh& a, const wrn::scene::Mesh& b) {
        EXPECT_EQ(a.name, b.name);
        expectSameList(a.primitives, b.primitives, [](const wrn::scene::Primitive& p, const wrn::scene::Primitive& q) {
            EXPECT_EQ(p.material, q.material);
            EXPECT_EQ(p.positions, q.positions);
        });
    });
    expectSameList(got.instances, want.instances, expectSameInstance);
    expectSameWalls(got.walls, want.walls);
    // Two scenes may hold equal walls in separate objects, so the pointers are compared only for
    // being set, and then what they point to is compared.
    ASSERT_EQ(bool(got.lotWalls), bool(want.lotWalls));
    if (got.lotWalls) {
        EXPECT_EQ(got.lotWalls->instances, want.lotWalls->instances);
        EXPECT_EQ(got.lotWalls->firstWallRecord, want.lotWalls->firstWallRecord);
        expectSameTransform(got.lotWalls->place, want.lotWalls->place, "lot walls");
    }
    ASSERT_EQ(bool(got.lotGround), bool(want.lotGround));
    if (got.lotGround) {
        EXPECT_EQ(got.lotGround->meshes, want.lotGround->meshes);
    }
    // Here it matters only whether painted terrain is present.
    EXPECT_EQ(got.paintedTerrain.has_value(), want.paintedTerrain.has_value());
    expectSameImages(got.skybox, want.skybox);
    ASSERT_EQ(got.envCubes.size(), want.envCubes.size());
    for (std::size_t i = 0; i < got.envCubes.size(); ++i)
        expectSameImages(got.envCubes[i], want.envCubes[i]);
    expectSameList(got.actors, want.actors, expectSameActor);
    expectSameList(got.objectActors, want.objectActors, expectSameActor);
    expectSameList(got.placedObjects, want.placedObjects,
                   [](const wrn::scene::PlacedObject& a, const wrn::scene::PlacedObject& b) {
                       EXPECT_EQ(a.objectId, b.objectId);
                       EXPECT_EQ(a.instance, b.instance);
                       expectSameTransform(a.transform, b.transform, "placed object");
                   });
    // Checks that each callback is set in both scenes or in neither. standHeight and floorHeight
    // are not set by sourceScene, so one appearing from nowhere would show.
    EXPECT_EQ(bool(got.heightAt), bool(want.heightAt));
    EXPECT_EQ(bool(got.standHeight), bool(want.standHeight));
    EXPECT_EQ(bool(got.floorHeight), bool(want.floorHeight));
    EXPECT_EQ(got.groundLevel, want.groundLevel);
    EXPECT_EQ(got.topLevel, want.topLevel);
    EXPECT_EQ(got.lotSize, want.lotSize);
    EXPECT_EQ(got.drawnGround.heights, want.drawnGround.heights);
    EXPECT_EQ(bool(got.thingLights), bool(want.thingLights));
    EXPECT_EQ(bool(got.thingSun), bool(want.thingSun));
    EXPECT_EQ(bool(got.roomAt), bool(want.roomAt));
    // ASSERT makes the read of the second shadow valid whenever the first one is there.
    ASSERT_EQ(got.sunShadow.has_value(), want.sunShadow.has_value());
    if (got.sunShadow) {
        EXPECT_EQ(got.sunShadow->direction, want.sunShadow->direction);
    }
    EXPECT_EQ(bool(got.shadowLayout), bool(want.shadowLayout));
    EXPECT_EQ(got.litGround, want.litGround);
}

} // namespace app::test

/*
 * Checks that appendScene merges a source scene into a target with its indices and placements
 * right, and that placeLights moves lamps and portals. Lists are appended, so a source index
 * usually grows by the number of entries the target's list held before the merge, while single
 * parts such as the light maps or the height function are taken only where the target has none.
 * Builders supply a target with known list sizes, a source full of zero indices and a source with
 * one shadow caster. The expected numbers follow from those sizes, so changing a builder changes
 * the tables.
 */
#include "app/lot/scene_merge.h"

#include "app/lot/scene_merge_fixture.h"
#include "scene/lighting/object_lights.h"
#include "scene/shadows/object_shadow_picture.h"
#include "support/scene_check.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using test::expectSameScene;
using test::expectSameTransform;
using test::image;
using test::lamp;
using test::lightingWith;
using test::sourceScene;
using test::triangleMesh;
using wrn::scene::Instance;
using wrn::scene::Material;
using wrn::scene::ObjectLighting;
using wrn::scene::Scene;
using wrn::scene::Transform;

// Half of pi. A turn by it about the vertical axis sends (x, y) to (-y, x), which keeps the
// expected values simple enough to write by hand.
constexpr float kQuarterTurn = 1.5707964f;

// Allows 1e-5 on each axis, because a quarter turn in floats leaves tiny remainders where the
// expected value is an exact zero.
void expectNear(const std::array<float, 3>& got, const std::array<float, 3>& want, const std::string& what) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " axis " << i;
}

// Takes v by value, since apply writes its result over the array it is given. Positions are passed
// with point true, so turn and shift both act; directions with false, so that only the turn does.
std::array<float, 3> moved(const Transform& transform, std::array<float, 3> v, bool point) {
    transform.apply(v.data(), point);
    return v;
}

// The same light goes into both lists, so handling only lights or only zoraLights fails. The
// transform turns (1, 2, 3) into (-2, 1, 3) and then adds 10 to x, which gives (8, 1, 3).
TEST(PlaceLights, TurnsDirectionsAndMovesPositionsOfLampsAndPortals) {
    struct Row {
        std::string name;
        ObjectLighting::Light light;
        std::array<float, 3> direction;
        std::array<float, 3> position;
    };
    // With point false the position has to stay at (5, 6, 7); moved like the others it would read
    // (4, 5, 7). The direction lies along the axis of the turn and so reads the same afterwards.
    ObjectLighting::Light unplaced = lamp({0, 0, 1}, {5, 6, 7});
    unplaced.point = false;
    // The direction (2, 0, 0) is expected as (0, 1, 0), so it is brought to length one as well as
    // turned. A zero direction has no length to divide by and must stay zero.
    const std::vector<Row> rows = {
        {"long lamp", lamp({2, 0, 0}, {1, 2, 3}), {0, 1, 0}, {8, 1, 3}},
        {"zero direction", lamp({0, 0, 0}, {1, 2, 3}), {0, 0, 0}, {8, 1, 3}},
        {"without a position", unplaced, {0, 0, 1}, {5, 6, 7}},
    };
    const Transform transform = Transform::at(10, 0, 0, kQuarterTurn);
    for (const Row& row : rows) {
        ObjectLighting lighting;
        lighting.lights = {row.light};
        lighting.zoraLights = {row.light};
        wrn::scene::objectlights::placeLights(lighting, transform);
        expectNear(lighting.lights[0].direction, row.direction, row.name + " lamp direction");
        expectNear(lighting.lights[0].position, row.position, row.name + " lamp position");
        expectNear(lighting.zoraLights[0].direction, row.direction, row.name + " portal direction");
        expectNear(lighting.zoraLights[0].position, row.position, row.name + " portal position");
    }
}

TEST(AppendScene, IntoAnEmptySceneUnplacedGivesTheSourceWithoutTerrainSkyboxOrObjectActors) {
    const Scene source = sourceScene();
    // An empty target and the identity transform make every shift zero and every placement
    // neutral, which allows comparing the merged scene with the source as a whole.
    Scene target;
    appendScene(target, source, Transform{}, nullptr);
    EXPECT_EQ(wrn::test::checkScene(target), std::vector<std::string>{});
    Scene want = source;
    want.objectActors.clear();
    want.paintedTerrain.reset();
    want.skybox.clear();
    expectSameScene(target, want);
    EXPECT_EQ(target.heightAt(1, 0, 0), 1.5f);
}

// A target with 2 images, 3 materials, 4 meshes, 5 instances, 6 walls, 1 image array and 2 lighting records.
Scene fullTarget() {
    // Apart from the two images the entries keep their defaults, because only the list sizes
    // matter: they are the offsets that the tables expect to see added.
    Scene target;
    target.images = {image(1), image(2)};
    target.materials.resize(3);
    target.meshes.resize(4);
    target.instances.resize(5);
    target.walls.resize(6);
    target.envCubes.resize(1);
    target.lightings.resize(2);
    return target;
}

// A source whose every part points at its index 0; its second material, mesh primitive and instance hold the
// indices that must not move (-1, past the images, a negative wall entry).
Scene zeroSource() {
    Scene source;
    source.images = {image(50)};
    source.envCubes = {{image(60)}};
    Material pointing;
    // All seven single-picture references count in images and are set together. The image array is
    // set apart because it counts in envCubes, where the target's offset is 1 and not 2.
    for (int* index : {&pointing.texture, &pointing.cutout, &pointing.detailTexture, &pointing.normalMap,
                       &pointing.causticsTexture, &pointing.waterNormalMaps[0], &pointing.waterNormalMaps[1]})
        *index = 0;
    pointing.envCube = 0;
    Material unset;
    // The source has a single image, so 99 names nothing. The merge is expected to turn it into -1
    // and not into 2 + 99 = 101, which would point past the target's images too.
    unset.cutout = 99;
    source.materials = {pointing, unset};
    source.meshes = {triangleMesh("zero", 0)};
    // A copy of the first primitive lets one mesh carry both cases, material 0 and no material.
    source.meshes[0].primitives.push_back(source.meshes[0].primitives[0]);
    source.meshes[0].primitives[1].material = -1;
    Instance first;
    first.mesh = 0;
    first.shadowMesh = 0;
    first.lightMap = 0;
    first.lightMapSecond = 0;
    first.lighting = 0;
    first.primitiveLightings = {0, -1};
    first.wallRecords = {0};
    Instance second;
    // A mesh of -3 is expected back as -3, not evened out to -1, whereas the light map 99 is past
    // the one image and becomes -1.
    second.mesh = -3;
    second.lightMap = 99;
    // After the merge this entry is expected as 5: the target's 6 walls are added to -1 as they
    // are to any other entry.
    second.wallRecords = {-1};
    source.instances = {first, second};
    source.walls.resize(1);
    source.lightings.resize(1);
    wrn::scene::Actor actor;
    actor.skinned = {{.instance = 0}};
    actor.held = {{.instance = 0}};
    source.actors = {actor};
    source.placedObjects = {wrn::scene::PlacedObject{.instance = 0}};
    return source;
}

TEST(AppendScene, ShiftsEveryIndexByTheTargetsCountsAndLeavesNoneAlone) {
    Scene target = fullTarget();
    appendScene(target, zeroSource(), Transform{}, nullptr);
    ASSERT_EQ(target.materials.size(), 5u);
    ASSERT_EQ(target.instances.size(), 7u);
    // These references are taken after the merge, because appending may move the target's lists in
    // memory. The old sizes 3, 5 and 4 are the places of the first appended material, instance and
    // mesh.
    const Material& pointing = target.materials[3];
    const Material& unset = target.materials[4];
    const Instance& first = target.instances[5];
    const Instance& second = target.instances[6];
    const auto& primitives = target.meshes[4].primitives;
    // The wide signed type lets one table hold negative indices such as -3 next to the actors'
    // instance numbers, which are cast to it.
    struct Row {
        std::string name;
        long long got;
        long long want;
    };
    const std::vector<Row> rows = {
        {"material texture", pointing.texture, 2},
        {"material cutout", pointing.cutout, 2},
        {"material detail texture", pointing.detailTexture, 2},
        {"material normal map", pointing.normalMap, 2},
        {"material caustics", pointing.causticsTexture, 2},
        {"material first water normal map", pointing.waterNormalMaps[0], 2},
        {"material second water normal map", pointing.waterNormalMaps[1], 2},
        {"material image array", pointing.envCube, 1},
        {"material unset texture", unset.texture, -1},
        {"material unset image array", unset.envCube, -1},
        {"material image past the images", unset.cutout, -1},
        {"primitive material", primitives[0].material, 3},
        {"primitive without material", primitives[1].material, -1},
        {"instance mesh", first.mesh, 4},
        {"instance shadow mesh", first.shadowMesh, 4},
        {"instance light map", first.lightMap, 2},
        {"instance second light map", first.lightMapSecond, 2},
        {"instance lighting", first.lighting, 2},
        {"instance primitive lighting", first.primitiveLightings[0], 2},
        {"instance unset primitive lighting", first.primitiveLightings[1], -1},
        {"instance wall", first.wallRecords[0], 6},
        {"negative mesh", second.mesh, -3},
        {"unset shadow mesh", second.shadowMesh, -1},
        {"unset lighting", second.lighting, -1},
        {"light map past the images", second.lightMap, -1},
        {"negative wall entry", second.wallRecords[0], 5},
        {"actor skinned", (long long)target.actors[0].skinned[0].instance, 5},
        {"actor held", (long long)target.actors[0].held[0].instance, 5},
        {"placed object", target.placedObjects[0].instance, 5},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;
    // The sizes show that each list grew by the source's entries and no more, and the pixels show
    // that slot 2 really holds the source's picture.
    EXPECT_EQ(target.images.size(), 3u);
    EXPECT_EQ(target.images[2].pixels, image(50).pixels);
    EXPECT_EQ(target.envCubes.size(), 2u);
    EXPECT_EQ(target.walls.size(), 7u);
    EXPECT_EQ(target.lightings.size(), 3u);
}

// A map entry counts only if it is at least 0 and below the target's image count. With 2 images,
// entry 1 is reused and nothing is appended; -1, 2 or no entry at all appends the picture, which
// then gets index 2.
TEST(AppendScene, ImageMapNamesTargetImagesOnlyAndAppendsTheRest) {
    struct Row {
        std::string name;
        std::vector<int> map;
        int reference;            // where the source material's picture points afterwards
        std::size_t targetImages; // of the two the target had
    };
    const std::vector<Row> rows = {
        {"entry below the target's images", {1}, 1, 2},
        {"entry -1", {-1}, 2, 3},
        {"entry not below the target's images", {2}, 2, 3},
        {"image past the map's end", {}, 2, 3},
    };
    for (const Row& row : rows) {
        Scene target;
        target.images = {image(1), image(2)};
        Scene source;
        source.images = {image(77)};
        Material material;
        material.texture = 0;
        source.materials = {material};
        appendScene(target, std::move(source), Transform{}, &row.map);
        EXPECT_EQ(target.materials[0].texture, row.reference) << row.name;
        // This has to stop the test on failure, since the next check indexes the images by the
        // expected reference.
        ASSERT_EQ(target.images.size(), row.targetImages) << row.name;
        EXPECT_EQ(target.images[std::size_t(row.reference)].pixels,
                  (row.targetImages == 2 ? image(2) : image(77)).pixels)
            << row.name;
    }
}

TEST(AppendScene, PlacesInstancesActorsPlacedObjectsLotWallsAndWallsByTheTransform) {
    const Scene source = sourceScene();
    const Transform t = Transform::at(5, 6, 0, 0.5f);
    Scene target;
    appendScene(target, source, t, nullptr);
    // The order of the product matters: the source's own transform acts first and t then carries
    // the result into the target. With a turn of 0.5 the swapped product would put things
    // elsewhere.
    expectSameTransform(target.instances[0].transform, t * source.instances[0].transform, "instance");
    expectSameTransform(target.actors[0].world, t * source.actors[0].world, "actor world");
    expectSameTransform(target.actors[0].root, t * source.actors[0].root, "actor root");
    expectSameTransform(target.placedObjects[0].transform, t * source.placedObjects[0].transform, "placed object");
    expectSameTransform(target.lotWalls->place, t * source.lotWalls->place, "lot walls");
    // The source's first wall runs from (1, 0) to (1, 3). Its ends are moved as points, while its
    // level stays a plain number that the placement leaves at 1.
    const auto start = moved(t, {1, 0, 0}, true);
    const auto end = moved(t, {1, 3, 0}, true);
    EXPECT_NEAR(target.walls[0].start[0], start[0], 1e-5f);
    EXPECT_NEAR(target.walls[0].start[1], start[1], 1e-5f);
    EXPECT_NEAR(target.walls[0].end[0], end[0], 1e-5f);
    EXPECT_NEAR(target.walls[0].end[1], end[1], 1e-5f);
    EXPECT_EQ(target.walls[0].level, 1);
}

TEST(AppendScene, TargetKeepsTheSinglePartsItHas) {
    Scene target;
    target.images = {image(1), image(2)};
    // Only wallImage is set, so groundImage still being -1 after the merge shows that the light
    // maps are kept as a unit and not filled in field by field from the source.
    target.lightMaps = wrn::scene::LightMaps{.wallImage = 1};
    target.lighting = lightingWith({9, 9, 9});
    target.sunShadow = Scene::SunShadow{.direction = {1, 0, 0}};
    // These pointers are held so that the checks can compare identity: the target has to keep the
    // very same objects, not equal copies.
    auto ownWalls = std::make_shared<const wrn::scene::LotWalls>();
    auto ownGround = std::make_shared<const wrn::scene::LotGround>();
    auto ownLit = std::make_shared<const wrn::scene::LitGround>();
    target.lotWalls = ownWalls;
    target.lotGround = ownGround;
    target.litGround = ownLit;
    // The answers differ from the source's, 7 against 1.5 here and 0.75 against 0.25 below, so
    // calling the functions afterwards tells whose were kept.
    target.heightAt = [](int, float, float) { return 7.0f; };
    target.thingSun = [](const Scene&, const Instance&) { return std::vector<float>{0.75f}; };
    target.groundLevel = 2;
    target.topLevel = 2;
    Scene source = sourceScene();
    source.litGround = std::make_shared<const wrn::scene::LitGround>();
    appendScene(target, std::move(source), Transform::at(1, 1, 0, 1), nullptr);
    EXPECT_EQ(target.lightMaps->wallImage, 1);
    EXPECT_EQ(target.lightMaps->groundImage, -1);
    EXPECT_EQ(target.lighting, lightingWith({9, 9, 9}));
    EXPECT_EQ(target.sunShadow->direction, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(target.lotWalls, ownWalls);
    EXPECT_EQ(target.lotGround, ownGround);
    EXPECT_EQ(target.litGround, ownLit);
    EXPECT_EQ(target.heightAt(1, 0, 0), 7.0f);
    EXPECT_EQ(target.thingSun(target, target.instances[0]), std::vector<float>{0.75f});
    EXPECT_EQ(target.groundLevel, 2);
    EXPECT_EQ(target.topLevel, 2);
}

TEST(AppendScene, TargetWithoutThemTakesTheSourcesPartsPlaced) {
    Scene target;
    // Two images and one lighting record give the taken parts something to be shifted by: the
    // source's picture 0 becomes 2, its picture 1 becomes 3, and its lighting record 0 becomes 1.
    // An unset picture stays -1.
    target.images = {image(1), image(2)};
    target.lightings.resize(1);
    const Scene source = sourceScene();
    const Transform t = Transform::at(5, 6, 0, 0.5f);
    appendScene(target, source, t, nullptr);
    ASSERT_TRUE(target.lightMaps);
    EXPECT_EQ(target.lightMaps->floorImages, std::vector<int>{2});
    EXPECT_EQ(target.lightMaps->wallImage, 3);
    EXPECT_EQ(target.lightMaps->groundImage, 2);
    EXPECT_EQ(target.lightMaps->wallIncidenceImage, -1);
    ObjectLighting lighting = *source.lighting;
    wrn::scene::objectlights::placeLights(lighting, t);
    EXPECT_EQ(target.lighting, lighting);
    ObjectLighting record = source.lightings[0];
    wrn::scene::objectlights::placeLights(record, t);
    ASSERT_EQ(target.lightings.size(), 2u);
    EXPECT_EQ(target.lightings[1], record);
    EXPECT_EQ(target.instances[0].lighting, 1);
    // The direction is turned but not shifted, hence the false; adding the offset (5, 6) would
    // bend the shadow.
    expectNear(target.sunShadow->direction, moved(t, source.sunShadow->direction, false), "sun shadow");
    EXPECT_EQ(target.sunShadow->shade, source.sunShadow->shade);
    EXPECT_EQ(target.heightAt(1, 0, 0), 1.5f);
    EXPECT_EQ(target.thingSun(target, target.instances[0]), std::vector<float>{0.25f});
    EXPECT_EQ(target.lotSize, (std::array<float, 2>{2, 3}));
    EXPECT_EQ(target.drawnGround.heights, std::vector<float>{0.5f});
}

TEST(AppendScene, TakesTheGroundLevelOnlyWhileTheTargetHasNone) {
    struct Row {
        int target;
        int want;
        int wantTop;
    };
    // Both 0 and -1 count as having no ground level. The top level goes with the ground level: a
    // target that keeps its 2 also keeps its own top level of -1, and does not take the source's
    // 4.
    for (const Row row : {Row{0, 3, 4}, Row{-1, 3, 4}, Row{2, 2, -1}}) {
        Scene target;
        target.groundLevel = row.target;
        appendScene(target, sourceScene(), Transform{}, nullptr);
        EXPECT_EQ(target.groundLevel, row.want) << row.target;
        EXPECT_EQ(target.topLevel, row.wantTop) << row.target;
    }
}

TEST(AppendScene, TakenObjectLightingMovesTheLampsItFinds) {
    Scene source;
    const ObjectLighting found = lightingWith({1, 2, 3});
    // The answer carries its arguments in the ambient colour, which shows that they reach the
    // source's function: level 2 and a mesh of one primitive give (2, 1, 0).
    source.thingLights = [found](const wrn::scene::Mesh& mesh, const Transform&, int level, wrn::scene::LightGroup) {
        ObjectLighting answer = found;
        answer.ambient = {float(level), float(mesh.primitives.size()), 0};
        return std::vector<ObjectLighting>{answer};
    };
    const Transform t = Transform::at(10, 0, 0, kQuarterTurn);
    Scene target;
    appendScene(target, std::move(source), t, nullptr);
    ASSERT_TRUE(target.thingLights);
    const std::vector<ObjectLighting> lights = target.thingLights(triangleMesh("m", 0), Transform{}, 2, 0);
    ASSERT_EQ(lights.size(), 1u);
    ObjectLighting want = found;
    want.ambient = {2, 1, 0};
    // The target's function is expected to place what the source's function finds, so the lamp at
    // (1, 2, 3) comes back at (8, 1, 3).
    wrn::scene::objectlights::placeLights(want, t);
    EXPECT_EQ(lights[0], want);
    expectNear(lights[0].lights[0].position, {8, 1, 3}, "found lamp");
}

TEST(AppendScene, TakenLotWallsAndGroundAreShiftedCopiesLeavingTheSourcesAlone) {
    Scene target = fullTarget();
    Scene source = sourceScene();
    // The walls are shared as const, so they are copied to be altered. Setting firstWallRecord and
    // gone gives each index that the merge must shift a known start of 0.
    wrn::scene::LotWalls walls = *source.lotWalls;
    walls.firstWallRecord = 0;
    walls.gone = {wrn::scene::LotWalls::Gone{.instances = {0}}};
    const auto sourceWalls = std::make_shared<const wrn::scene::LotWalls>(walls);
    // Taken before the source is moved away, so that the ground it shared can still be examined
    // after the merge.
    const auto sourceGround = source.lotGround;
    source.lotWalls = sourceWalls;
    appendScene(target, std::move(source), Transform{}, nullptr);
    ASSERT_TRUE(target.lotWalls && target.lotGround);
    EXPECT_NE(target.lotWalls, sourceWalls);
    EXPECT_NE(target.lotGround, sourceGround);
    EXPECT_EQ(target.lotWalls->instances, std::vector<std::size_t>{5});
    EXPECT_EQ(target.lotWalls->gone[0].instances, std::vector<std::size_t>{5});
    EXPECT_EQ(target.lotWalls->firstWallRecord, 6);
    EXPECT_EQ(target.lotGround->meshes, std::vector<int>{4});
    EXPECT_EQ(sourceWalls->instances, std::vector<std::size_t>{0});
    EXPECT_EQ(sourceWalls->firstWallRecord, 0);
    EXPECT_EQ(sourceGround->meshes, std::vector<int>{0});
}

// A box the sun casts an object shadow of, standing on the lot.
Scene shadowSource() {
    Scene source;
    wrn::scene::Mesh box;
    box.primitives.emplace_back();
    // The three bits of corner choose the sides in x, y and z: corner 5, binary 101, is (0.3,
    // -0.2, 0.9). The box is centred on its origin and stands on height 0.
    for (int corner = 0; corner < 8; ++corner)
        box.primitives[0].positions.insert(
            box.primitives[0].positions.end(),
            {corner & 1 ? 0.3f : -0.3f, corner & 2 ? 0.2f : -0.2f, corner & 4 ? 0.9f : 0});
    source.meshes = {box};
    Instance caster;
    caster.mesh = 0;
    caster.shadowMesh = 0;
    caster.shadowKind = 2;
    caster.transform = Transform::at(2, 2, 0, 0);
    source.instances = {caster};
    source.sunShadow = Scene::SunShadow{.direction = {-1, 0.5f, 1}};
    // The layout is left empty, so any picture or placement found in the target must have been
    // worked out by the merge.
    source.shadowLayout = std::make_shared<const wrn::scene::objectshadow::Layout>();
    return source;
}

TEST(AppendScene, WorksOutTheShadowLayoutForTheMergedScene) {
    Scene target;
    // The two meshes already present move the box to mesh 2, which is the model the merged layout
    // has to name.
    target.meshes.resize(2);
    target.instances.resize(3);
    const Scene source = shadowSource();
    const Transform t = Transform::at(40, 30, 0, 0.5f);
    appendScene(target, source, t, nullptr);
    ASSERT_TRUE(target.shadowLayout);
    EXPECT_NE(target.shadowLayout, source.shadowLayout);
    // The expected layout is computed from the merged target, with the sun's direction as the
    // source gives it and t passed separately. Asserting one placement keeps the comparison from
    // passing on two empty layouts.
    const wrn::scene::objectshadow::Layout want = wrn::scene::objectshadow::layout(target, {-1, 0.5f, 1}, t);
    ASSERT_EQ(want.placements.size(), 1u);
    const wrn::scene::objectshadow::Layout& got = *target.shadowLayout;
    ASSERT_EQ(got.pictures.size(), want.pictures.size());
    EXPECT_EQ(got.pictures[0].model, 2);
    EXPECT_EQ(got.pictures[0].camera, want.pictures[0].camera);
    ASSERT_EQ(got.placements.size(), 1u);
    EXPECT_EQ(got.placements[0].camera, want.placements[0].camera);
    EXPECT_EQ(got.placements[0].rect, want.placements[0].rect);
    EXPECT_EQ(got.toLocal.m, want.toLocal.m);
}

TEST(AppendScene, TakenBounceGroundMapsWorldPointsBackToTheLot) {
    Scene source;
    source.litGround = std::make_shared<const wrn::scene::LitGround>();
    const Transform t = Transform::at(40, 30, 0, 0.5f);
    Scene target;
    appendScene(target, std::move(source), t, nullptr);
    ASSERT_TRUE(target.litGround);
    // The lot point (1, 2, 0) is carried into the world by t, and the ground's transform must
    // bring it back, so that transform has to undo t instead of repeating it.
    std::array<float, 3> point = moved(t, {1, 2, 0}, true);
    target.litGround->transform.apply(point.data(), true);
    expectNear(point, {1, 2, 0}, "lot point");
}

} // namespace
} // namespace app

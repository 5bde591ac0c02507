/*
 * Drives the object materials cache over a small install and a lot scene, and then the same path
 * through the live lot to a stub renderer. Tests based on the scene fixture start with a new cache
 * and lot scene, so their counts build on the fixture's one mesh and five materials. Within a test
 * the order of calls matters: later expectations rest on what earlier calls stored. Many tests
 * read the cache's maps and its builder's scene directly, to tell an answer that was remembered
 * from one that was worked out again. The builder and its scene are called the store here.
 */
#include "app/live_lot/object_materials.h"

#include "app/live_lot/object_materials_fixture.h"
#include "app/viewer/viewer.h"
#include "app/viewer/viewer_lot_life.h"
#include "formats/hash.h"
#include "scene/posing/posing.h"
#include "support/live_lot_fixture.h"
#include "support/stub_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using wrn::scene::Material;
using wrn::scene::Mesh;
using wrn::test::ObjectMaterialsScene;
using Overrides = ObjectMaterials::Overrides;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A model that failed has index -1, which the cast turns into a huge number; at() then throws, so
// the test fails instead of reading outside the vector.
const Mesh& meshAt(const wrn::scene::Scene& scene, int index) {
    return scene.meshes.at(static_cast<std::size_t>(index));
}

// Lists the names of a mesh's materials in primitive order. A primitive without a material gives
// an empty name, so the list is as long as the primitives.
std::vector<std::string> materialNames(const wrn::scene::Scene& scene, const Mesh& mesh) {
    std::vector<std::string> names;
    for (const wrn::scene::Primitive& primitive : mesh.primitives)
        names.push_back(primitive.material < 0 ? "" : scene.materials.at(std::size_t(primitive.material)).name);
    return names;
}

TEST_F(ObjectMaterialsScene, aModelAskedTwiceIsMovedInOnceAndTheStoreIsAskedOnce) {
    const int first = cache->model("Chair", lot);
    ASSERT_GE(first, 0);
    EXPECT_EQ(lot.meshes.size(), kLotMeshes + 1);
    EXPECT_EQ(materialNames(lot, meshAt(lot, first)), (std::vector<std::string>{"wood", "wood"}));
    ASSERT_EQ(cache->builder.scene.meshes.size(), 1u);
    EXPECT_TRUE(cache->builder.scene.meshes[0].primitives.empty()); // moved out, an emptied record left
    // Were the store asked again it would build the model anew.
    cache->builder.models.clear();
    // Another letter case finds the same entry, as models are kept under their lower-case name.
    EXPECT_EQ(cache->model("chair", lot), first);
    // An empty list of overrides adds nothing to the key, so both forms of the call share one
    // entry.
    EXPECT_EQ(cache->model("chair", Overrides{}, lot), first);
    EXPECT_EQ(cache->builder.scene.meshes.size(), 1u);
    EXPECT_EQ(lot.meshes.size(), kLotMeshes + 1);
}

TEST_F(ObjectMaterialsScene, aModelWithOverridesIsCopiedAndEachOrderOfThemIsAModelOfItsOwn) {
    // Each pair holds the material first and the subset second. The key turns them round and
    // lowers the case: {"red", "Seat"} becomes "|seat=red".
    const Overrides seatThenBack{{"red", "Seat"}, {"blue", "back"}};
    const Overrides backThenSeat{{"blue", "back"}, {"red", "Seat"}};
    const int first = cache->model("chair", seatThenBack, lot);
    ASSERT_GE(first, 0);
    EXPECT_EQ(materialNames(lot, meshAt(lot, first)), (std::vector<std::string>{"red", "blue"}));
    ASSERT_EQ(cache->builder.scene.meshes.size(), 1u);
    EXPECT_EQ(cache->builder.scene.meshes[0].primitives.size(), 2u); // copied: the store keeps its own
    EXPECT_EQ(cache->models.count("chair|seat=red|back=blue"), 1u);
    EXPECT_EQ(cache->model("chair", seatThenBack, lot), first);
    // Both lists dress the chair alike, but the key follows the order of the list, so the second
    // one gives another key and another mesh. That makes two new meshes in the lot scene.
    const int second = cache->model("chair", backThenSeat, lot);
    EXPECT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(lot.meshes.size(), kLotMeshes + 2);
}

// A failure is an answer too: -1 is stored under the lower-case name. With the store's own record
// cleared, a second request to it would raise missingModels to 2.
TEST_F(ObjectMaterialsScene, aModelThatCantBeBuiltIsMinusOneAndTheStoreIsAskedForItOnce) {
    EXPECT_EQ(cache->model("nosuch", lot), -1);
    EXPECT_EQ(cache->builder.missingModels, 1u);
    cache->builder.models.clear();
    EXPECT_EQ(cache->model("NoSuch", lot), -1);
    EXPECT_EQ(cache->builder.missingModels, 1u);
    EXPECT_EQ(cache->models.at("nosuch"), -1);
    EXPECT_EQ(lot.meshes.size(), kLotMeshes);
}

TEST_F(ObjectMaterialsScene, aSkinnedModelNeedsSkinJoints) {
    // The stool has no named node to skin to, so it is refused before any mesh joins the lot
    // scene, and the -1 is kept in skinnedModels, apart from the plain models.
    EXPECT_EQ(cache->skinnedModel("stool", {}, lot), -1);
    EXPECT_EQ(cache->skinnedModels.at("stool"), -1);
    EXPECT_EQ(cache->skinnedModel("stool", {}, lot), -1);
    EXPECT_EQ(lot.meshes.size(), kLotMeshes);
    const int body = cache->skinnedModel("sample-zora-body", {}, lot);
    ASSERT_GE(body, 0);
    EXPECT_FALSE(meshAt(lot, body).joints.empty());
    EXPECT_EQ(cache->skinnedModel("sample-zora-body", {}, lot), body);
}

TEST_F(ObjectMaterialsScene, aPosedModelIsKeyedByTheStoresPoseKeyAndItsOverrides) {
    const Overrides red{{"red", "seat"}};
    const std::vector<wrn::cobject::SavedJoint> moved{{.name = "Root", .position = {0, 0, 2}}};
    const int posed = cache->posedModel("chair", red, moved, lot);
    ASSERT_GE(posed, 0);
    // The store is asked for its pose key instead of having it spelled out here, so the test holds
    // whatever form that key takes.
    std::string poseKey;
    cache->builder.savedPoseModel("chair", red, moved, poseKey);
    // If the moved joint had no effect on the key, the posed chair could not be told from the
    // plain one.
    ASSERT_NE(poseKey, "chair");
    EXPECT_EQ(cache->models.at("posed|" + poseKey + "|seat=red"), posed);
    EXPECT_EQ(cache->posedModel("chair", red, moved, lot), posed);
    EXPECT_EQ(lot.meshes.size(), kLotMeshes + 1);
}

// With no saved joints the store's pose key is just "chair". The plain call has already emptied
// the store's mesh, so a mesh taken from there now would have no primitives; the two counted at
// the end show that the lot scene's own mesh is used again.
TEST_F(ObjectMaterialsScene, aPoseThatMovesNothingAfterThePlainModelWasMovedInSharesItsMesh) {
    const int plain = cache->model("chair", lot);
    const int posed = cache->posedModel("chair", {}, {}, lot);
    EXPECT_EQ(cache->models.at("posed|chair"), posed);
    EXPECT_EQ(posed, plain);
    EXPECT_EQ(meshAt(lot, posed).primitives.size(), 2u);
}

TEST_F(ObjectMaterialsScene, aMaterialIsFoundAmongTheLotScenesOwnWithoutAnyLetterCase) {
    EXPECT_EQ(cache->material("GLASS", lot), 0); // the first of two equal names
    EXPECT_EQ(cache->material("Wood", lot), 2);
    // Both names were found in the lot scene, so the store built no material for them.
    EXPECT_TRUE(cache->builder.scene.materials.empty());
    // The lot scene's own are read once: one added afterwards is only found by definition.
    lot.materials.push_back({.name = "later"});
    // The first lookup filled the table of names, and no definition is called "later", so the
    // result is -1, and that is remembered as well.
    EXPECT_EQ(cache->material("later", lot), -1);
    EXPECT_EQ(cache->materialsByName.at("later"), -1);
}

TEST_F(ObjectMaterialsScene, aNewMaterialIsCopiedFromTheStoreOnce) {
    const int red = cache->material("Red", lot);
    // The lot scene holds materials 0 to 4, so the first one added gets index 5.
    ASSERT_EQ(red, static_cast<int>(kLotMaterials));
    EXPECT_EQ(lot.materials[std::size_t(red)].name, "Red"); // as first asked
    ASSERT_EQ(cache->builder.scene.materials.size(), 1u);
    // builtMaterials leads from the store's index to the lot scene's: 0 there is 5 here.
    EXPECT_EQ(cache->builtMaterials.at(0), red);
    EXPECT_EQ(cache->material("RED", lot), red);
    EXPECT_EQ(lot.materials.size(), kLotMaterials + 1);
}

// Pictures move over in the order texture, normal map, cut-out, detail texture, whatever their
// order in the store. Each one keeps its new index, so a second material using it must be pointed
// there, the store's record being empty by then.
TEST_F(ObjectMaterialsScene, aStoreMaterialsPicturesAndCubeJoinTheLotSceneInTheRuledOrder) {
    wrn::scene::Scene& store = cache->builder.scene;
    // The widths 1 to 4 serve as labels: they tell after the move which picture landed where.
    for (std::uint32_t width = 1; width <= 4; ++width)
        store.images.push_back({.width = width, .height = 1, .pixels = std::vector<std::uint8_t>(width * 4, 7)});
    store.envCubes.push_back(std::vector<wrn::scene::Image>(6, {.width = 9, .height = 9}));
    store.materials.push_back({.name = "four", .texture = 0, .cutout = 1, .detailTexture = 2, .normalMap = 3});
    store.materials.back().envCube = 0;
    store.materials.push_back({.name = "shares", .texture = 3});
    // One picture already in the lot scene makes its indices differ from the store's, so an index
    // copied over unchanged would be noticed.
    lot.images.resize(1);

    const int four = cache->builderMaterial(0, lot);
    ASSERT_EQ(four, static_cast<int>(kLotMaterials));
    // This refers into the lot scene's vector, which may move its elements when it grows, so the
    // checks on it come before the next material is added.
    const Material& copied = lot.materials[std::size_t(four)];
    EXPECT_EQ(copied.name, "four");
    EXPECT_EQ(copied.texture, 1);
    EXPECT_EQ(copied.normalMap, 2);
    EXPECT_EQ(copied.cutout, 3);
    EXPECT_EQ(copied.detailTexture, 4);
    EXPECT_EQ(copied.envCube, 0);
    std::vector<std::uint32_t> widths;
    for (std::size_t i = 1; i < lot.images.size(); ++i)
        widths.push_back(lot.images[i].width);
    // Store pictures 0, 3, 1 and 2 have gone to 1, 2, 3 and 4, which puts their widths in this
    // order.
    EXPECT_EQ(widths, (std::vector<std::uint32_t>{1, 4, 2, 3}));
    ASSERT_EQ(lot.envCubes.size(), 1u);
    EXPECT_EQ(lot.envCubes[0].size(), 6u);
    for (const wrn::scene::Image& moved : store.images)
        EXPECT_TRUE(moved.pixels.empty() && moved.width == 0); // moved out, emptied records left
    EXPECT_TRUE(store.envCubes[0].empty());

    EXPECT_EQ(cache->builderMaterial(0, lot), four);
    EXPECT_EQ(cache->builderMaterial(1, lot), four + 1);
    // Its texture is store picture 3, which went to index 2 as the normal map of "four".
    EXPECT_EQ(lot.materials.back().texture, 2); // the picture already moved in
    EXPECT_EQ(lot.images.size(), 5u);
    // An index below 0 or past the end gives -1. The store has two materials, four pictures and
    // one cube, so 2, 4 and 1 are the first indices outside.
    EXPECT_EQ(cache->builderMaterial(-1, lot), -1);
    EXPECT_EQ(cache->builderMaterial(2, lot), -1);
    EXPECT_EQ(cache->image(4, lot), -1);
    EXPECT_EQ(cache->envCube(1, lot), -1);
}

// The first lookup, made before there is a callback, stores -1 under "channel9". The second is
// answered from that entry, so the callback isn't reached although it would say yes.
TEST_F(ObjectMaterialsScene, aNameFirstMissingStaysMissingOnceTheStationsStart) {
    std::vector<std::string> asked;
    EXPECT_EQ(cache->material("Channel9", lot), -1);
    cache->isStationMaterial = [&](const std::string& name) {
        asked.push_back(name);
        return true;
    };
    EXPECT_EQ(cache->material("channel9", lot), -1);
    EXPECT_TRUE(asked.empty());
}

TEST_F(ObjectMaterialsScene, theScreenBaseItselfIsNeverAskedOfTheStations) {
    std::vector<std::string> asked;
    cache->isStationMaterial = [&](const std::string& name) {
        asked.push_back(name);
        return true;
    };
    EXPECT_EQ(cache->material("TVScreenAnimations_Screen_ZoraCommercial", lot), -1);
    EXPECT_EQ(cache->material("Channel2", lot), -1); // a station, but there's no base to copy
    // The station's name arrives in lower case, and the screen base's name is not in the list at
    // all.
    EXPECT_EQ(asked, std::vector<std::string>{"channel2"});
}

TEST_F(ObjectMaterialsScene, aStationsMaterialIsMadeWhenTheStationsKnowTheName) {
    addScreenBase();
    // The comparison is exact, so asking for "Channel3" succeeds because the callback is handed
    // the name in lower case.
    cache->isStationMaterial = [](const std::string& name) { return name == "channel3"; };
    const int screen = cache->material("Channel3", lot);
    ASSERT_GE(screen, 0);
    // A station's material takes the lower-case name, unlike one copied from the store, which
    // keeps the spelling first asked for.
    EXPECT_EQ(lot.materials[std::size_t(screen)].name, "channel3");
    EXPECT_EQ(cache->stationPictures.count("channel3"), 1u);
    EXPECT_EQ(cache->material("channel3", lot), screen);
    // The base is there, but the stations don't know this name, so nothing is made of it.
    EXPECT_EQ(cache->material("channel4", lot), -1);
}

TEST_F(ObjectMaterialsScene, aStationMaterialShowsAPictureOfItsOwnUnlit) {
    const int base = addScreenBase();
    const std::size_t pictures = lot.images.size();
    const int screen = cache->stationMaterial("channel1", lot);
    // The copy is added right behind its base: the base is 5, the new material 6.
    ASSERT_EQ(screen, base + 1);
    ASSERT_EQ(lot.images.size(), pictures + 1);
    const wrn::scene::Image& picture = lot.images.back();
    EXPECT_EQ(picture.width, 128u);
    EXPECT_EQ(picture.height, 128u);
    ASSERT_EQ(picture.pixels.size(), 128u * 128u * 4u);
    // Four bytes to a pixel make 65536 bytes. Each fourth byte, the alpha, is 255 and the others
    // are 0, an opaque black. The assertion ends the test at the first wrong byte, so a bad
    // picture doesn't report thousands.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        ASSERT_EQ(picture.pixels[i], i % 4 == 3 ? 255 : 0) << "byte " << i;
    EXPECT_TRUE(picture.mips.empty());
    EXPECT_TRUE(picture.stored.empty());
    const Material& made = lot.materials[std::size_t(screen)];
    EXPECT_EQ(made.name, "channel1");
    EXPECT_EQ(made.texture, static_cast<int>(pictures));
    // The base has four tiles at speed 2. A single picture has no tiles to step through, so both
    // values must be cleared in the copy.
    EXPECT_EQ(made.tileCount, 0);
    EXPECT_EQ(made.tileSpeed, 0.0f);
    EXPECT_TRUE(made.unlit);
    EXPECT_FALSE(made.lightTinted);
    EXPECT_EQ(made.alphaMode, wrn::scene::AlphaMode::kBlend); // the rest is the base's
    // The map holds the index of the picture, not that of the material.
    EXPECT_EQ(cache->stationPictures.at("channel1"), static_cast<int>(pictures));
}

// The missing base has to be noticed before the picture is made, or a picture that no material
// uses would be left in the lot scene.
TEST_F(ObjectMaterialsScene, aStationMaterialWithoutTheBaseAddsNothing) {
    EXPECT_EQ(cache->stationMaterial("channel1", lot), -1);
    EXPECT_EQ(lot.images.size(), kLotImages);
    EXPECT_EQ(lot.materials.size(), kLotMaterials);
    EXPECT_TRUE(cache->stationPictures.empty());
}

TEST_F(ObjectMaterialsScene, anObjectsMaterialChangesGiveEachPrimitiveItsMaterial) {
    struct Row {
        const char* name;
        std::vector<wrn::sim::MaterialChange> changes;
        Overrides overrides;
        std::vector<std::string> expected; // seat, back, legs
    };
    // Changes apply in list order, so an empty subset overrides what came before it. In the last
    // row the override's material ends in "-cutout-door"; that ending is joined to "wallpaper",
    // giving "wallpaper-cutout-door", which the lot scene has. A name with "_null" in it, in any
    // letter case, gives -2.
    const std::vector<Row> rows{
        {"none", {}, {}, {"wood", "wood", "glass"}},
        {"the later of one subset wins", {{"Seat", "red"}, {"seat", "Blue"}}, {}, {"blue", "wood", "glass"}},
        {"an empty subset sets every primitive", {{"back", "red"}, {"", "blue"}}, {}, {"blue", "blue", "blue"}},
        {"a material that can't be had leaves the own", {{"seat", "nosuch"}}, {}, {"wood", "wood", "glass"}},
        {"a null one hides the subset", {{"back", "Wood_NULL_x"}}, {}, {"wood", "-2", "glass"}},
        {"a saved cut-out carries over",
         {{"seat", "wallpaper"}},
         {{"frame-cutout-door", "Seat"}},
         {"wallpaper-cutout-door", "wood", "glass"}},
    };
    const Mesh mesh = threePartMesh();
    // The rows share one cache and one lot scene, so a material an earlier row brought in is found
    // again by the later ones.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wrn::sim::SimObject object;
        object.materialChanges = row.changes;
        std::vector<std::string> names;
        // Negative indices are written as numbers, so a hidden primitive reads "-2". Names are
        // lowered because a new material keeps the spelling first asked for, here "Blue".
        for (const int index : cache->materialsOf(object, mesh, row.overrides, lot))
            names.push_back(index < 0 ? std::to_string(index)
                                      : wrn::scene::lower(lot.materials.at(std::size_t(index)).name));
        EXPECT_EQ(names, row.expected);
    }
}

// The -2 is settled from the name alone. The table of names stays unfilled, and the back and legs
// keep their own materials 2 and 0.
TEST_F(ObjectMaterialsScene, aNullMaterialIsNotLookedUp) {
    wrn::sim::SimObject object;
    object.materialChanges = {{"seat", "x_Null"}};
    EXPECT_EQ(cache->materialsOf(object, threePartMesh(), {}, lot), (std::vector<int>{-2, 2, 0}));
    EXPECT_FALSE(cache->materialsByNameFilled);
    EXPECT_TRUE(cache->materialsByName.empty());
}

TEST_F(ObjectMaterialsScene, updateListsEachObjectWhoseMaterialStateMoved) {
    wrn::sim::World world;
    wrn::sim::SimObject& changed = *world.create(0, {}, 0);
    wrn::sim::SimObject& untouched = *world.create(0, {}, 0);
    lot.meshes.push_back(threePartMesh());
    const int mesh = static_cast<int>(lot.meshes.size() - 1);
    lot.instances.resize(3);
    lot.instances[0].mesh = mesh;
    lot.instances[1].mesh = mesh;
    lot.instances[2].mesh = -1;
    const auto id = [](const wrn::sim::SimObject& object) { return static_cast<std::uint32_t>(object.id); };
    // A mix of places that update has to pass over: ids no object can have, instances outside the
    // lot scene's three, and an id without an object. The changed object is listed three times,
    // and just its last entry has an instance that can be used.
    lot.placedObjects = {{.objectId = id(untouched), .instance = 1},
                         {.objectId = 40000, .instance = 0},
                         {.objectId = static_cast<std::uint32_t>(-5), .instance = 0},
                         {.objectId = id(changed), .instance = 7},
                         {.objectId = id(changed), .instance = -1},
                         {.objectId = 500, .instance = 0}, // no such object
                         {.objectId = id(changed), .instance = 0}};

    cache->update(world, lot);
    EXPECT_TRUE(cache->materialChanges.empty());
    // States are indexed by object id, so id 500 makes room for 501 of them. Neither 40000 nor -5,
    // which is 4294967291 once unsigned, may enlarge the vector.
    EXPECT_EQ(cache->materialStates.size(), 501u);

    changed.materialChanges = {{"", "red"}};
    // The version goes up together with the list, since it is what update compares with the state
    // it noted. The next call finds it still at 1 and lists nothing.
    changed.materialVersion = 1;
    cache->update(world, lot);
    const int red = cache->material("red", lot);
    ASSERT_EQ(cache->materialChanges.size(), 1u);
    EXPECT_EQ(cache->materialChanges[0].first, 0u);
    // The empty subset covers seat, back and legs, so the list has one entry for each of the three
    // primitives.
    EXPECT_EQ(cache->materialChanges[0].second, (std::vector<int>{red, red, red}));
    EXPECT_EQ(cache->materialStates.at(std::size_t(changed.id)), 1);

    cache->update(world, lot);
    EXPECT_TRUE(cache->materialChanges.empty());

    // An object without a drawable mesh is noted but lists nothing.
    lot.placedObjects = {{.objectId = id(untouched), .instance = 2}};
    // The state takes over the version itself, here from 0 straight to 3, and is not a count of
    // updates.
    untouched.materialVersion = 3;
    cache->update(world, lot);
    EXPECT_TRUE(cache->materialChanges.empty());
    EXPECT_EQ(cache->materialStates.at(std::size_t(untouched.id)), 3);
}

// Free slots are taken from the end of the list. With {5, 12} the body goes to 12, the face to 5
// and the hair to the new instance 30. A slot outside the scene's 30 instances is not used and
// stays in the list: with {40, 12} the body takes 12, and the face and hair are appended as 30 and
// 31.
TEST_F(ObjectMaterialsScene, aZoraIsBuiltIntoTheLotScenesFreeSlotsOrAtItsEnd) {
    struct Row {
        const char* name;
        std::vector<std::uint64_t> freeSlots;
        std::vector<std::uint64_t> instances; // where the body, face and hair went
        std::vector<std::uint64_t> left;
    };
    const std::vector<Row> rows{{"no free slot", {}, {30, 31, 32}, {}},
                                {"a free slot inside", {12}, {12, 30, 31}, {}},
                                {"the last free slot first", {5, 12}, {12, 5, 30}, {}},
                                {"a free slot outside", {40}, {30, 31, 32}, {40}},
                                {"one outside after one inside", {40, 12}, {12, 30, 31}, {40}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has its own cache, because the mesh indices a cache remembers belong to the
        // scene it was used with.
        ObjectMaterials fresh(*assets);
        wrn::scene::Scene scene;
        scene.instances.resize(30);
        std::vector<std::uint64_t> slots = row.freeSlots;
        const wrn::scene::Actor actor =
            fresh.zora(sampleLook(), "Zora 4", place, 1, wrn::test::kZoraIdle, scene, slots);
        EXPECT_EQ(slots, row.left);
        // Instances from 30 on are those added behind the first 30, so their count gives the size
        // expected of the scene.
        const auto appended =
            std::count_if(row.instances.begin(), row.instances.end(), [](std::uint64_t at) { return at >= 30; });
        EXPECT_EQ(scene.instances.size(), 30u + std::size_t(appended));
        std::vector<std::uint64_t> skinned;
        for (const wrn::scene::Actor::Skinned& part : actor.skinned)
            skinned.push_back(part.instance);
        EXPECT_EQ(skinned, row.instances);
        for (std::size_t p = 0; p < row.instances.size(); ++p) {
            const wrn::scene::Instance& instance = scene.instances.at(row.instances[p]);
            EXPECT_EQ(instance.name, std::string("Zora 4 ") + wrn::test::sampleZoraParts()[p].model);
            ASSERT_TRUE(instance.mesh >= 0 && std::size_t(instance.mesh) < scene.meshes.size());
            EXPECT_FALSE(scene.meshes[std::size_t(instance.mesh)].joints.empty());
            // Each part's mesh has to point at its own material in this scene, so the index must
            // have been changed from the store's to the scene's.
            EXPECT_EQ(materialNames(scene, scene.meshes[std::size_t(instance.mesh)]),
                      std::vector<std::string>{std::string(wrn::test::sampleZoraParts()[p].model) + "-colour"});
        }
        // The instances go straight into the given scene; the store's must not pile up copies.
        EXPECT_TRUE(fresh.builder.scene.instances.empty());
        ASSERT_NE(actor.rig, nullptr);
        EXPECT_GE(actor.rig->find("spine"), 0);
    }
}

// Meshes are remembered by part, so the second one adds three instances but no mesh. Each part has
// an instance of its own, pointing at the mesh the first one uses.
TEST_F(ObjectMaterialsScene, aSecondZoraOfTheSamePartsCopiesNoMeshAgain) {
    std::vector<std::uint64_t> slots;
    const wrn::scene::Actor first = cache->zora(sampleLook(), "Zora 1", place, 1, wrn::test::kZoraIdle, lot, slots);
    const std::size_t meshes = lot.meshes.size();
    EXPECT_EQ(meshes, kLotMeshes + 3);
    EXPECT_EQ(cache->zoraMeshes.size(), 3u);
    const wrn::scene::Actor second = cache->zora(sampleLook(), "Zora 2", place, 1, wrn::test::kZoraIdle, lot, slots);
    EXPECT_EQ(lot.meshes.size(), meshes);
    ASSERT_EQ(second.skinned.size(), first.skinned.size());
    for (std::size_t p = 0; p < first.skinned.size(); ++p) {
        EXPECT_NE(second.skinned[p].instance, first.skinned[p].instance);
        EXPECT_EQ(lot.instances.at(second.skinned[p].instance).mesh, lot.instances.at(first.skinned[p].instance).mesh);
    }
}

TEST_F(ObjectMaterialsScene, anObjectRigIsSharedUntilSavedJointsMoveIt) {
    const auto shared = cache->objectRig("Skel", {});
    ASSERT_FALSE(shared->nodes.empty());
    EXPECT_EQ(cache->objectRig("skel", {}), shared);

    // The spine's rotation has length 1 (0.36 + 0.64) and its name is in another case, so it
    // applies. One value that isn't finite, in the position or the rotation, leaves the whole
    // joint at rest, and an unknown name is passed over.
    const std::vector<wrn::cobject::SavedJoint> saved{
        {.name = "SPINE", .position = {1, 2, 3}, .rotation = {0, 0, 0.6f, 0.8f}},
        {.name = "head", .position = {kNaN, 0, 0}},
        {.name = "l_upperarm", .position = {0, 0, 0}, .rotation = {0, 0, 0, kInfinity}},
        {.name = "nosuch", .position = {5, 5, 5}}};
    const auto posed = cache->objectRig("skel", saved);
    EXPECT_NE(posed, shared);
    // The first copy is still held here, so a new one can't be given the same address by chance.
    EXPECT_NE(cache->objectRig("skel", saved), posed); // a new copy every call
    const auto node = [](const wrn::scene::Rig& rig, const char* name) {
        return rig.nodes.at(static_cast<std::size_t>(rig.find(name)));
    };
    EXPECT_EQ(node(*posed, "spine").place, (wrn::scene::Place{1, 2, 3}));
    EXPECT_EQ(node(*posed, "spine").turn, (wrn::scene::Turn{0, 0, 0.6f, 0.8f}));
    for (const char* atRest : {"head", "l_upperarm", "r_upperarm"}) {
        EXPECT_EQ(node(*posed, atRest).place, node(*shared, atRest).place) << atRest;
        EXPECT_EQ(node(*posed, atRest).turn, node(*shared, atRest).turn) << atRest;
    }
    // The saved joints are written into the copy. Writing them into the shared rig would move
    // every other object that uses it.
    EXPECT_EQ(node(*shared, "spine").place, (wrn::scene::Place{0, 0, 1})); // the shared rig stays as loaded
    // A model without a skeleton has no joints to move.
    const auto none = cache->objectRig("nosuch", saved);
    EXPECT_TRUE(none->nodes.empty());
    // With no nodes there is nothing to change, so the shared empty rig is handed out even though
    // joints were given.
    EXPECT_EQ(cache->objectRig("nosuch", saved), none);
}

TEST(ClipMs, isTheTimeIntoTheClip) {
    struct Row {
        const char* name;
        bool loops;
        double nowMs;
        float durationMs;
        float speed;
        double lengthMs;
        float expected;
    };
    // At 2000 of a 1000 ms loop the remainder is 0, yet the answer is 1000, so the last frame is
    // seen; at 2500 it is 500. A one-shot stops at 1000. A duration of 300 limits 2500 to 300,
    // speed -1 gives -2500 and is raised to 0, and a length of 0 skips the wrapping, leaving 2500.
    const std::vector<Row> rows{
        {"looping at an exact end shows the last frame", true, 2000, 10000, 1, 1000, 1000},
        {"looping at the start", true, 0, 10000, 1, 1000, 0},
        {"looping into its third length", true, 2500, 10000, 1, 1000, 500},
        {"a one-shot holds its end", false, 2500, 10000, 1, 1000, 1000},
        {"capped at the duration", true, 2500, 300, 1, 1000, 300},
        {"backwards never goes below 0", true, 2500, 10000, -1, 1000, 0},
        {"without a length the play time", true, 2500, 10000, 1, 0, 2500},
    };
    for (const Row& row : rows) {
        // Two lengths are in play: the row's duration becomes the playing animation's lengthMs,
        // while the row's lengthMs is the clip's own and goes to clipMs separately.
        wrn::sim::PlayingAnimation clip{.name = "a", .startMs = 0, .speed = row.speed, .lengthMs = row.durationMs};
        clip.looped = row.loops;
        EXPECT_EQ(clipMs(clip, row.lengthMs, row.nowMs), row.expected) << row.name;
    }
}

TEST_F(ObjectMaterialsScene, aJointsPoseIsTheRigPosedByTheObjectsClip) {
    wrn::sim::SimObject object;
    wrn::scene::AnimationLibrary animations(*assets);
    // The entry put in beforehand shows that a failed call leaves the list alone and that a
    // successful one replaces what was there.
    std::vector<std::pair<unsigned, wrn::scene::Transform>> joints{{7, {}}};
    EXPECT_FALSE(cache->jointPose(object, 250, animations, "skel", "spine", &joints, nullptr)); // plays nothing
    EXPECT_EQ(joints.size(), 1u);

    object.animation = wrn::sim::PlayingAnimation{.name = wrn::test::kZoraIdle, .startMs = 0, .lengthMs = 10000};
    object.objectData[9] = 2;
    EXPECT_FALSE(cache->jointPose(object, 250, animations, "skel", "spine", &joints, nullptr)); // a Zora
    object.objectData[9] = 0;
    EXPECT_FALSE(cache->jointPose(object, 250, animations, "skel", "nosuch", &joints, nullptr));
    object.animation->name = "nosuch";
    EXPECT_FALSE(cache->jointPose(object, 250, animations, "skel", "spine", &joints, nullptr));
    object.animation->name = wrn::test::kZoraIdle;

    const std::optional<wrn::scene::Transform> spine =
        cache->jointPose(object, 250, animations, "Skel", "spine", &joints, nullptr);
    ASSERT_TRUE(spine);
    // The rig is taken from the cache, under its lower-case name, so that the expected pose is
    // worked out on the very nodes jointPose used.
    const std::shared_ptr<const wrn::scene::Rig> rig = cache->rigs.at("skel");
    const auto bound = animations.bound(rig, wrn::test::kZoraIdle, false);
    ASSERT_NE(bound, nullptr);
    std::vector<wrn::scene::Transform> expected;
    // The same steps done by hand: bind the clip to the rig, turn 250 ms of play into a time in
    // the clip, and pose all nodes.
    wrn::scene::poseRig(*rig, bound.get(), clipMs(*object.animation, bound->animation->length, 250), expected);
    EXPECT_EQ(spine->m, expected.at(std::size_t(rig->find("spine"))).m);
    EXPECT_NE(spine->m, wrn::scene::Transform{}.m); // the idle turns it by then
    std::vector<std::pair<unsigned, wrn::scene::Transform>> named;
    // Joints are listed by the CRC-32 of their names, in node order. As a node without a name is
    // skipped, a place in this list is not a node index.
    for (std::size_t j = 0; j < rig->nodes.size(); ++j)
        if (!rig->nodes[j].name.empty()) named.emplace_back(wrn::hash::crc32(rig->nodes[j].name), expected[j]);
    ASSERT_EQ(joints.size(), named.size());
    ASSERT_LT(named.size(), rig->nodes.size()); // the rig's unnamed node is left out
    for (std::size_t j = 0; j < joints.size(); ++j) {
        EXPECT_EQ(joints[j].first, named[j].first) << j;
        EXPECT_EQ(joints[j].second.m, named[j].second.m) << j;
    }
}

// Notes each instance handed new materials.
class MaterialsRenderer : public wrn::test::StubRenderer {
public:
    // The list is copied into given before it is moved on to the base class; the other way round
    // the record would be empty.
    void setMaterials(std::size_t instance, std::vector<int> materials) override {
        calls.push_back("setMaterials " + std::to_string(instance));
        given.emplace_back(instance, materials);
        StubRenderer::setMaterials(instance, std::move(materials));
    }
    std::vector<std::pair<std::size_t, std::vector<int>>> given;
};

TEST(LiveLotMaterials, aMaterialChangeOnTheFridgeReachesTheRendererInTheNextFrame) {
    wrn::test::LiveLotFixture sample;
    std::int16_t fridge = 0;
    for (const wrn::test::SampleObject& object : sample.sample().objects())
        if (object.guid == wrn::test::sample::kFridgeGuid) fridge = object.id;
    // 0 stands for "not found" here, so the test ends if the sample has no fridge.
    ASSERT_NE(fridge, 0);
    const auto placed =
        std::find_if(sample.scene.placedObjects.begin(), sample.scene.placedObjects.end(),
                     [&](const wrn::scene::PlacedObject& p) { return p.objectId == std::uint32_t(fridge); });
    ASSERT_NE(placed, sample.scene.placedObjects.end());
    const auto instance = static_cast<std::size_t>(placed->instance);
    const int mesh = sample.scene.instances.at(instance).mesh;
    ASSERT_GE(mesh, 0);
    const std::size_t primitives = sample.scene.meshes.at(std::size_t(mesh)).primitives.size();
    ASSERT_GT(primitives, 0u);
    // Some other material of the lot scene, by its name in another case.
    const int own = sample.scene.meshes[std::size_t(mesh)].primitives[0].material;
    // Elements of a vector lie side by side, so the difference of the two addresses is the
    // material's index. The fridge's own material is left out, since a change to it would not
    // show.
    const auto other =
        std::find_if(sample.scene.materials.begin(), sample.scene.materials.end(),
                     [&](const Material& m) { return !m.name.empty() && &m - &sample.scene.materials[0] != own; });
    ASSERT_NE(other, sample.scene.materials.end());
    const int wanted = static_cast<int>(other - sample.scene.materials.begin());

    // The life is moved out of the sample and must not be used there afterwards. The scene stays
    // in the sample and is passed to each update.
    LiveViewerLotLife life(std::move(sample.life), sample.sample().lotPackage());
    MaterialsRenderer renderer;
    wrn::test::fillInstances(renderer, sample.scene.instances.size());
    // The first frame notes the objects' starting state, so what is listed later comes from the
    // change made below.
    life.update(16, sample.scene);
    EXPECT_TRUE(life.takeChanges().materials.empty());

    wrn::sim::SimObject& object = *life.life().simulation->world().find(fridge);
    // The empty subset reaches each primitive, so the expected list is the wanted index repeated
    // once per primitive.
    object.materialChanges.push_back({"", wrn::scene::lower(other->name)});
    ++object.materialVersion;
    life.update(16, sample.scene);
    const LotChanges changes = life.takeChanges();
    ASSERT_EQ(changes.materials.size(), 1u);
    EXPECT_EQ(changes.materials[0].first, instance);
    EXPECT_EQ(changes.materials[0].second, std::vector<int>(primitives, wanted));

    // Filling in the instances may have left calls behind; clearing them lets the exact list be
    // compared.
    renderer.calls.clear();
    sendLotChanges(changes, sample.scene, renderer);
    // Materials go to the renderer before any instance is given indices into them, even when, as
    // here, none are new.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"addMaterials", "setMaterials " + std::to_string(instance)}));
    ASSERT_EQ(renderer.given.size(), 1u);
    EXPECT_EQ(renderer.given[0].second, std::vector<int>(primitives, wanted));

    // The version hasn't moved since, so the change is not sent a second time.
    life.update(16, sample.scene);
    EXPECT_TRUE(life.takeChanges().materials.empty());
}

TEST(LiveLotMaterials, theLampsOwnBehaviourRecoloursThemInTheScene) {
    wrn::test::LiveLotFixture sample({.lampsRecolour = true});
    std::set<std::size_t> lampInstances;
    // An object is tied to its instance through the placed objects, by id. The set of instances is
    // what the changes are later checked against.
    for (const wrn::test::SampleObject& object : sample.sample().objects()) {
        if (object.guid != wrn::test::sample::kLampGuid) continue;
        for (const wrn::scene::PlacedObject& placed : sample.scene.placedObjects)
            if (placed.objectId == std::uint32_t(object.id)) lampInstances.insert(std::size_t(placed.instance));
    }
    ASSERT_EQ(lampInstances.size(), 2u);
    int fridgeColour = -1;
    for (std::size_t m = 0; m < sample.scene.materials.size(); ++m)
        if (sample.scene.materials[m].name == "sample-fridge-colour") fridgeColour = static_cast<int>(m);
    ASSERT_GE(fridgeColour, 0);

    LiveViewerLotLife life(std::move(sample.life), sample.sample().lotPackage());
    std::set<std::size_t> recoloured;
    // The lamps' timer runs out after 90 ticks, a few seconds of the lot's time.
    for (int frame = 0; frame < 600 && recoloured.size() < lampInstances.size(); ++frame) {
        life.update(100, sample.scene);
        for (const auto& [instance, materials] : life.takeChanges().materials) {
            EXPECT_TRUE(lampInstances.contains(instance)) << instance;
            EXPECT_EQ(materials, std::vector<int>{fridgeColour});
            // insert() says false for an instance already in the set, so a lamp reported again in
            // a later frame fails here.
            EXPECT_TRUE(recoloured.insert(instance).second) << "listed twice: " << instance;
        }
    }
    // Needed because the loop also ends at its limit, when one or both lamps may not have changed.
    EXPECT_EQ(recoloured, lampInstances);
}

} // namespace
} // namespace app

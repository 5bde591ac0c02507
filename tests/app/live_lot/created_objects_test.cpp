/*
 * Checks that objects made or changed while the lot runs gain, keep and lose what draws them. A
 * test edits the simulation's world, runs the created-objects step alone or with the placing after
 * it, and then compares two sides: the scene's instances, placed objects and actors, and the
 * records LotLife keeps by object id and instance index. Those records hold indices into one
 * scene, so life and scene have to come from the same SetUp. The second fixture does the same for
 * Zora, with a fake in place of the code that builds and dresses their look.
 */
#include "app/live_lot/lot_life.h"

#include "app/live_lot/drawn_instances.h"
#include "formats/hash.h"
#include "scene/model/scene.h"
#include "scene/posing/scene_pose.h"
#include "scene/shadows/object_shadow_kinds.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "support/captured_warnings.h"
#include "support/fake_created_zora.h"
#include "support/live_lot_fixture.h"
#include "support/sample_install.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace app {
namespace {

using wrn::scene::Instance;
using wrn::scene::PlacedObject;
using wrn::scene::Transform;
using wrn::scenegraph::MaterialOverride;
using wrn::sim::SimObject;
using wrn::test::sample::kFlowerGuid;
using wrn::test::sample::kLampGuid;
using wrn::test::sample::kStairTopGuid;
namespace data = wrn::sim::object_data;

// One tile in the world's fixed-point coordinates, with 16 fraction bits. Dividing a position by
// it gives the tile.
constexpr std::int32_t kOne = 65536;

// Order counts, and so does length, since the four-iterator std::equal fails on lists of different
// sizes. Material and subset are the two fields compared.
bool sameOverrides(const std::vector<MaterialOverride>& got, const std::vector<MaterialOverride>& want) {
    return std::equal(got.begin(), got.end(), want.begin(), want.end(),
                      [](const auto& a, const auto& b) { return a.material == b.material && a.subset == b.subset; });
}

// A fresh live lot on a copy of the sample lot's scene, traced in as the game does, so that a placing has run.
class CreatedObjects : public testing::Test {
protected:
    // The fixture is made once for the suite, and SetUp loads a new life and copies the scene for
    // each test. The stairHeadShelf option gives the stair head the one slot that the first test
    // expects.
    static void SetUpTestSuite() {
        shared = std::make_unique<wrn::test::LiveLotFixture>(wrn::test::SampleInstallOptions{.stairHeadShelf = true});
    }
    static void TearDownTestSuite() { shared.reset(); }

    // Some tests call this again in their body to start over. That replaces life and scene
    // together, so references and indices taken before the call must not be used after it.
    void SetUp() override {
        life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
        scene = shared->scene;
        // One entry for each instance the scene has now. Instances appended later have no entry
        // here, which the ray test relies on.
        shown.assign(scene.instances.size(), 1);
        life->traceIn(scene, pose, shown);
    }

    wrn::sim::World& world() { return life->simulation->world(); }
    // An object of the type made as behaviour makes one, standing on the tile.
    SimObject& make(std::uint32_t guid, int x = 3, int y = 5, const std::string& model = "sample-flower") {
        const wrn::sim::ObjectType* type = life->simulation->code().objectType(guid);
        // Throws instead of using an ASSERT macro, because those return void and this helper
        // returns a reference.
        if (!type) throw std::runtime_error("no such type");
        SimObject& made = *world().create(type->group, type->definition, 0);
        // Half a tile is added so that the object stands in the tile's middle: tile 3 gives 3 *
        // 65536 + 32768 = 229376, which is 3.5 tiles.
        made.x = x * kOne + kOne / 2;
        made.y = y * kOne + kOne / 2;
        // The placing test expects an object on this level to be drawn on the scene's ground
        // level.
        made.level = 1;
        made.modelName = model;
        return made;
    }
    // Searches by object id and returns null when the object has no placed object. The pointer
    // goes into the scene's vector, so fetch it again after a step that may add or remove one.
    PlacedObject* placed(std::int16_t id) {
        for (PlacedObject& object : scene.placedObjects)
            if (object.objectId == std::uint32_t(id)) return &object;
        return nullptr;
    }
    // The object must have a placed object, since the result of placed() is dereferenced
    // unchecked. An index of -1 becomes a huge size_t and makes at() throw. The reference goes
    // stale once an instance is appended, so tests copy a mesh or index they want to compare
    // later.
    Instance& drawn(std::int16_t id) { return scene.instances.at(std::size_t(placed(id)->instance)); }
    // The created-objects step and the placing after it, as a frame runs them.
    void frame() {
        // Both lists are emptied first, so that afterwards they tell of this frame alone.
        life->changedInstances.clear();
        life->movedInstances.clear();
        // This has to come before the placing: it adds the instance collapsed, and placeObjects
        // then gives it its real transform in the same frame. The true argument also lets the step
        // drop Zora who are gone.
        life->addCreatedObjects(scene, true);
        life->placeObjects(scene);
    }
    // The next pass is a full one, as when the world's count changes.
    void unsettle() { life->createdObjectsDone = false; }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    std::unique_ptr<LotLife> life;
    wrn::scene::Scene scene;
    wrn::scene::ScenePose pose;
    std::vector<std::uint8_t> shown;
};

std::unique_ptr<wrn::test::LiveLotFixture> CreatedObjects::shared;

// Runs the created-objects step without the placing, so the instance is seen in its first state:
// collapsed, with its shading still to come.
TEST_F(CreatedObjects, aMadeObjectGetsACollapsedInstanceOfItsModelWithItsShadowFactsAndAPlacedObjectWithItsSlots) {
    SimObject& stair = make(kStairTopGuid, 3, 5, "sample-stair");
    // The head has no group here and gets its model. The test of a tile that isn't the lead puts
    // the stair foot in this field and marks the type as multi-tile, and gets no mesh.
    stair.objectData[data::kGroup] = 0;
    // Words 8, 13 and 68 come out below as flagsA, flagsB and shadowMode. The three values differ,
    // so a mix-up between the words would show.
    stair.objectData[8] = 6;
    stair.objectData[13] = 0x21;
    stair.objectData[68] = 3;
    // The count before the step is the index that an appended instance gets, as no freed slot is
    // waiting to be reused.
    const std::size_t before = scene.instances.size();
    life->addCreatedObjects(scene, true);

    ASSERT_NE(placed(stair.id), nullptr);
    const PlacedObject& object = *placed(stair.id);
    EXPECT_EQ(std::size_t(object.instance), before) << "appended to the scene";
    const Instance& instance = scene.instances[before];
    EXPECT_EQ(instance.name, std::to_string(stair.id) + " sample-stair");
    EXPECT_TRUE(isCollapsed(instance.transform));
    EXPECT_EQ(instance.mesh, life->materials.model("sample-stair", {}, scene));
    EXPECT_GE(instance.mesh, 0);
    EXPECT_EQ(instance.part, wrn::scene::Part::kObject);
    EXPECT_EQ(instance.objectId, std::uint32_t(stair.id));
    // Nothing is lit or shadowed yet: lighting and shadow mesh are -1, and the index waits in
    // toShade for the placing.
    EXPECT_EQ(instance.lighting, -1);
    const wrn::scene::objectshadow::Facts facts = instance.shadowFacts;
    EXPECT_EQ(facts.objectType, wrn::sim::definitionWord(stair.definition, 9));
    EXPECT_TRUE(facts.hasModel);
    EXPECT_FALSE(facts.hasShadowGroups);
    EXPECT_EQ(facts.flagsA, 6);
    EXPECT_EQ(facts.flagsB, 0x21);
    EXPECT_EQ(facts.shadowMode, 3);
    // The expected kind is worked out from the instance's own facts, so this checks that the two
    // agree, not which kind it is.
    EXPECT_EQ(instance.shadowKind, wrn::scene::objectshadow::requested(facts));
    EXPECT_EQ(instance.shadowMesh, -1);
    EXPECT_EQ(instance.shadowTurn, 0);

    EXPECT_EQ(object.transform.m, life->lotTransform.m);
    EXPECT_EQ(object.model, "sample-stair");
    ASSERT_EQ(object.slots.size(), 1u) << "the head's shelf on its stair_top joint";
    EXPECT_EQ(object.slots[0].key, wrn::hash::crc32("stair_top"));
    // The slot's place has to be the joint's own transform in the model, so it is compared with
    // what the model builder reports for that joint.
    const Transform* rest = life->materials.builder.bone("sample-stair", "stair_top");
    ASSERT_NE(rest, nullptr);
    ASSERT_TRUE(object.slots[0].place.has_value());
    EXPECT_EQ(object.slots[0].place->m, rest->m);

    EXPECT_EQ(life->createdObjects.at(stair.id), before);
    EXPECT_EQ(life->drawnGuids.at(stair.id), kStairTopGuid);
    EXPECT_TRUE(life->toShade.contains(before));
    EXPECT_NE(std::find(life->changedInstances.begin(), life->changedInstances.end(), before),
              life->changedInstances.end());
    // The place is recorded as valid but gone while the instance is still collapsed. After an
    // object is removed the entry isn't valid at all.
    EXPECT_TRUE(life->knownPlaces.at(std::size_t(stair.id)).valid);
    EXPECT_TRUE(life->knownPlaces.at(std::size_t(stair.id)).gone);
}

// Here the placing runs as well, so the collapsed instance must have its real transform and be off
// the shading list after a single frame.
TEST_F(CreatedObjects, theNextPlacingPutsAMadeObjectWhereItStandsAndShadesIt) {
    SimObject& flower = make(kFlowerGuid, 3, 5);
    frame();
    const Instance& instance = drawn(flower.id);
    ASSERT_FALSE(isCollapsed(instance.transform));
    // The expected transform comes from LotLife's own scenePlacement, so the test follows the
    // lot's transform instead of repeating its arithmetic.
    const Transform want = life->scenePlacement(flower, 0);
    EXPECT_NEAR(instance.transform.m[3], want.m[3], 1e-4f);
    EXPECT_NEAR(instance.transform.m[7], want.m[7], 1e-4f);
    EXPECT_FALSE(life->toShade.contains(std::uint64_t(placed(flower.id)->instance))) << "shaded at its first placing";
    EXPECT_EQ(instance.level, scene.groundLevel);
}

TEST_F(CreatedObjects, theLastChangeOfASubsetCountsAndANullMaterialHidesIt) {
    SimObject& flower = make(kFlowerGuid);
    // Subsets are matched without regard to case and come out in lower case, and the last change
    // of each wins. "Body" red then "body" blue gives blue, and "Rim" gives gold under "rim".
    // "LID" green then a null material leaves the lid out, and the change with no subset is
    // dropped.
    flower.materialChanges = {{"Body", "red"},  {"", "ignored"},       {"LID", "green"},
                              {"body", "blue"}, {"lid", "lid_NULL_x"}, {"Rim", "gold"}};
    life->addCreatedObjects(scene, true);
    // This local list hides the fixture's member of the same name, the per-instance filter.
    const std::vector<MaterialOverride> shown{{.material = "blue", .subset = "body"},
                                              {.material = "gold", .subset = "rim"}};
    EXPECT_TRUE(sameOverrides(placed(flower.id)->overrides, shown));
}

TEST_F(CreatedObjects, aTileThatIsNotItsObjectsLeadGetsAnInstanceWithoutAMesh) {
    SimObject& head = make(kStairTopGuid, 3, 5, "sample-stair");
    // Both edits are needed for the case: the type is marked as having several tiles, and the
    // group names the stair foot, so the head isn't the lead.
    head.definition.words.at(wrn::sim::kMultiTileWord) = 1;
    head.objectData[data::kGroup] = shared->sample().stairFoot();
    life->addCreatedObjects(scene, true);
    ASSERT_NE(placed(head.id), nullptr);
    EXPECT_EQ(drawn(head.id).mesh, -1);
    // The name is still built from id, space and model text. With no model for this tile it ends
    // at the space.
    EXPECT_EQ(drawn(head.id).name, std::to_string(head.id) + " ");
    EXPECT_TRUE(placed(head.id)->slots.empty());
    EXPECT_FALSE(drawn(head.id).shadowFacts.hasModel);
}

// Plants a record of the flower's instance in the tables that can hold one, removes the flower,
// and checks that none survives. A leftover would apply to whichever object takes the slot next.
TEST_F(CreatedObjects, aGoneMadeObjectFreesItsSlotEverywhereAndTheNextMadeObjectTakesIt) {
    SimObject& flower = make(kFlowerGuid);
    // Copied because the flower must not be read once the world has purged it, while the id is
    // still needed to look up its records.
    const std::int16_t id = flower.id;
    frame();
    const auto instance = std::uint64_t(placed(id)->instance);
    // These entries are put in by hand, so the test doesn't depend on the flower having cast a
    // shadow, moved or been held.
    life->heldShadows[instance] = 2;
    life->standingPlaces[instance] = Transform{};
    life->movedInstances.emplace_back(instance, Transform{});
    life->toShade.insert(instance);
    scene.actors.front().held.push_back({.instance = instance});
    scene.objectActors.push_back({});
    scene.objectActors.back().id = id;
    // The key isn't taken from the flower, yet the map is expected to be empty after the removal.
    life->partSlotPlaces[{std::int16_t(1), std::uint64_t(0)}] = std::nullopt;
    life->unanimatable.insert(id);

    // Removing comes first and purging second, so the object is out of the world before the step
    // looks for it.
    world().remove(flower);
    world().purge();
    // Emptied so that finding the instance in the list at the end shows that the removal reported
    // it, and not the frame before.
    life->changedInstances.clear();
    life->addCreatedObjects(scene, true);
    EXPECT_EQ(placed(id), nullptr);
    // The instance isn't erased, because that would shift the indices of those behind it. It is
    // blanked in place, with no mesh, no name and a default transform, and its index goes on the
    // free list.
    const Instance& empty = scene.instances[instance];
    EXPECT_EQ(empty.mesh, -1);
    EXPECT_TRUE(empty.name.empty());
    EXPECT_EQ(empty.transform.m, Transform{}.m);
    EXPECT_EQ(empty.shadowKind, 0);
    EXPECT_EQ(empty.shadowMesh, -1);
    EXPECT_EQ(life->freeInstances, std::vector<std::uint64_t>{instance});
    EXPECT_FALSE(life->heldShadows.contains(instance));
    EXPECT_FALSE(life->standingPlaces.contains(instance));
    EXPECT_FALSE(life->toShade.contains(instance));
    EXPECT_TRUE(life->movedInstances.empty());
    EXPECT_TRUE(scene.actors.front().held.empty());
    EXPECT_TRUE(scene.objectActors.empty());
    EXPECT_TRUE(life->partSlotPlaces.empty());
    EXPECT_FALSE(life->knownPlaces.at(std::size_t(id)).valid);
    EXPECT_FALSE(life->drawnGuids.contains(id));
    EXPECT_FALSE(life->createdObjects.contains(id));
    EXPECT_FALSE(life->createdModelNames.contains(id));
    EXPECT_FALSE(life->unanimatable.contains(id)) << "an object later made with this id may animate";
    EXPECT_NE(std::find(life->changedInstances.begin(), life->changedInstances.end(), instance),
              life->changedInstances.end());

    // A different type is made on purpose: the name and model of the new object must replace what
    // the flower's slot held.
    const SimObject& next = make(kLampGuid, 4, 5, "sample-lamp");
    frame();
    EXPECT_EQ(placed(next.id)->instance, int(instance)) << "the freed slot is taken again";
    EXPECT_TRUE(life->freeInstances.empty());
    EXPECT_EQ(drawn(next.id).name, std::to_string(next.id) + " sample-lamp");
}

// The object keeps its id while its type and model change, so the recorded GUID is what gives the
// change away. It must be taken down and drawn again within one pass.
TEST_F(CreatedObjects, anObjectWhoseGuidChangesInPlaceIsDrawnAnewWithItsNewModelInTheSameFrame) {
    SimObject& flower = make(kFlowerGuid);
    frame();
    // Kept as a plain number, because the redraw may replace the instance that drawn() refers to.
    const int flowerMesh = drawn(flower.id).mesh;
    flower.definition = life->simulation->code().objectType(kLampGuid)->definition;
    flower.modelName = "sample-lamp";
    make(kFlowerGuid, 6, 5); // the world's count changes
    frame();
    EXPECT_EQ(life->drawnGuids.at(flower.id), kLampGuid);
    EXPECT_EQ(drawn(flower.id).mesh, life->materials.model("sample-lamp", {}, scene));
    EXPECT_NE(drawn(flower.id).mesh, flowerMesh);
    EXPECT_FALSE(isCollapsed(drawn(flower.id).transform)) << "placed in the same frame";
    // Exactly one placed object may carry the id. Two would mean that the old one was left behind
    // when the new one was added.
    EXPECT_EQ(std::count_if(scene.placedObjects.begin(), scene.placedObjects.end(),
                            [&](const PlacedObject& object) { return object.objectId == std::uint32_t(flower.id); }),
              1);
}

// Separates the two kinds of pass. The full walk over objects runs when the world's count changes
// or createdObjectsDone is false; otherwise only material groups are checked, and a group the mesh
// lacks has the object drawn anew.
TEST_F(CreatedObjects, aQuietFrameOnlyChecksGroupsAndASubsetTheMeshLacksBringsTheRebuild) {
    SimObject& flower = make(kFlowerGuid);
    frame();
    const int flowerMesh = drawn(flower.id).mesh;
    // Changes that only the object walk notices wait while nothing else changes.
    flower.modelName = "sample-lamp";
    frame();
    EXPECT_EQ(drawn(flower.id).mesh, flowerMesh) << "the object walk ran on a quiet frame";
    EXPECT_EQ(life->createdModelNames.at(flower.id), "sample-flower");
    // The list alone isn't enough: the version is raised with it, and graphicStates holds the
    // version last seen. The flower's mesh has no "lid" subset to recolour, so it has to be
    // rebuilt.
    flower.materialChanges = {{"lid", "red"}};
    ++flower.materialVersion;
    frame();
    // The rebuild reads the object afresh, so the model text that waited through the quiet frame
    // is taken up together with the red lid.
    EXPECT_EQ(drawn(flower.id).mesh,
              life->materials.model("sample-lamp", {{.material = "red", .subset = "lid"}}, scene));
    EXPECT_EQ(life->createdModelNames.at(flower.id), "sample-lamp");
    // The request was made and used up within the one frame, so nothing is left for the next.
    EXPECT_TRUE(life->toRebuild.empty());
    EXPECT_EQ(life->graphicStates.at(flower.id), flower.materialVersion);
}

TEST_F(CreatedObjects, theFirstPassAfterTheLiveLotIsMadeIsAFullOne) {
    const std::int16_t fridge = shared->sample().firstOf(wrn::test::sample::kFridgeGuid);
    world().find(fridge)->modelName = "sample-lamp";
    EXPECT_FALSE(life->createdObjectsDone);
    // The counts are made equal, so by count alone this would be a quiet pass. The
    // createdObjectsDone flag, still false, is what makes the walk run and find the new model
    // text.
    life->createdObjectCount = world().objects.size();
    life->addCreatedObjects(scene, true);
    EXPECT_TRUE(life->createdObjects.contains(fridge)) << "drawn anew with its new model";
    EXPECT_EQ(drawn(fridge).mesh, life->materials.model("sample-lamp", {}, scene));
    EXPECT_TRUE(life->createdObjectsDone);
}

// The text is compared with the lot's own model without regard to case, and a match changes
// nothing drawn. The text is still recorded exactly as written, capitals included.
TEST_F(CreatedObjects, aLotObjectWhoseModelTextNamesItsOwnModelIsOnlyRecorded) {
    const std::int16_t fridge = shared->sample().firstOf(wrn::test::sample::kFridgeGuid);
    const int instance = placed(fridge)->instance;
    const int mesh = drawn(fridge).mesh;
    for (const char* text : {"SAMPLE-Fridge", "sample-fridge"}) {
        world().find(fridge)->modelName = text;
        // Changing a text leaves the world's count as it was, so without this the walk would be
        // skipped and the text not recorded.
        unsettle();
        frame();
        EXPECT_EQ(life->createdModelNames.at(fridge), text);
        EXPECT_EQ(placed(fridge)->instance, instance) << text;
        EXPECT_EQ(drawn(fridge).mesh, mesh) << text;
        EXPECT_FALSE(life->createdObjects.contains(fridge)) << text;
    }
}

// A lot object is redrawn by adding a new instance, unlike a made object, whose slot is freed. The
// lot's own instance stays in the scene, collapsed.
TEST_F(CreatedObjects, aLotObjectWithAnotherModelTextIsRedrawnAsAMadeOneAndItsOldInstanceCollapses) {
    const std::int16_t fridge = shared->sample().firstOf(wrn::test::sample::kFridgeGuid);
    // The index is taken before the redraw, since placed() leads to the new instance afterwards.
    const auto old = std::size_t(placed(fridge)->instance);
    world().find(fridge)->modelName = "sample-lamp";
    unsettle();
    frame();
    EXPECT_TRUE(isCollapsed(scene.instances[old].transform));
    EXPECT_NE(std::size_t(placed(fridge)->instance), old);
    EXPECT_TRUE(life->freeInstances.empty()) << "the lot's own instance isn't handed out again";
    EXPECT_FALSE(isCollapsed(drawn(fridge).transform));
}

TEST_F(CreatedObjects, aGroupTheMeshLacksRebuildsKeepingCutoutsAndTheSecondListAndLeavingOutWhatItHas) {
    const std::int16_t fridge = shared->sample().firstOf(wrn::test::sample::kFridgeGuid);
    // Its model text names its own model, so it is drawn with it again, and only the groups ask for the rebuild.
    world().find(fridge)->modelName = "sample-fridge";
    unsettle();
    frame();
    ASSERT_FALSE(life->createdObjects.contains(fridge));
    PlacedObject& before = *placed(fridge);
    // The cutout passes through the rebuild with its capitals intact, though subsets from material
    // changes come out in lower case. It is also left out of the list the model is asked for
    // below.
    const MaterialOverride cutout{.material = "wall-cutout-door", .subset = "Frame-Cutout-1"};
    const MaterialOverride saved{.material = "saved", .subset = "trim"};
    // Set by hand as the state before the rebuild. The plain "other" override is neither a cutout
    // nor saved nor among the object's changes, so it must be gone afterwards.
    before.overrides = {{.material = "plain", .subset = "other"}, cutout};
    before.savedMaterials = {saved};
    SimObject& live = *world().find(fridge);
    // The mesh already has "body", so that change is left out of the new overrides. It lacks
    // "shelf", and that one brings the rebuild.
    live.materialChanges = {{"body", "blue"}, {"shelf", "green"}};
    ++live.materialVersion;
    frame();
    EXPECT_TRUE(life->createdObjects.contains(fridge));
    // Looked up again, because the rebuild makes a new placed object and the earlier reference no
    // longer stands for it.
    const PlacedObject& after = *placed(fridge);
    const MaterialOverride shelf{.material = "green", .subset = "shelf"};
    // The order is part of the check: the kept cutout, then the saved material, then the change
    // the mesh lacked.
    EXPECT_TRUE(sameOverrides(after.overrides, {cutout, saved, shelf}));
    EXPECT_TRUE(sameOverrides(after.savedMaterials, {saved}));
    EXPECT_EQ(drawn(fridge).mesh, life->materials.model("sample-fridge", {saved, shelf}, scene));
    // A further frame with the same version must not ask again, or the fridge would be rebuilt in
    // each frame.
    frame();
    EXPECT_TRUE(life->toRebuild.empty()) << "asked once";
}

TEST_F(CreatedObjects, pastTheLimitAnObjectIsLeftUndrawnAndSaidSoOnce) {
    constexpr std::size_t kLimit = 4096;
    // Starts from what is already recorded, so the step reaches exactly 4096. The objects have no
    // model text, as only their number matters here.
    for (std::size_t n = life->createdObjects.size(); n < kLimit; ++n)
        make(kFlowerGuid, 3, 5, "");
    life->addCreatedObjects(scene, true);
    ASSERT_EQ(life->createdObjects.size(), kLimit);
    // The 4097th object. It gets no placed object and no recorded GUID, and the warning names it
    // by id.
    const SimObject& extra = make(kFlowerGuid, 3, 5, "");
    const std::string said = wrn::test::warned([&] { life->addCreatedObjects(scene, true); });
    const std::string line = "object " + std::to_string(extra.id) + " is not drawn: 4096 created objects already are";
    EXPECT_EQ(wrn::test::occurrences(said, line), 1u) << said;
    EXPECT_EQ(placed(extra.id), nullptr);
    EXPECT_FALSE(life->drawnGuids.contains(extra.id));
    // One more object changes the world's count, so the full walk runs again and meets the undrawn
    // one a second time. The warning about it must not be repeated.
    make(kFlowerGuid, 3, 5, "");
    const std::string again = wrn::test::warned([&] { life->addCreatedObjects(scene, true); });
    EXPECT_EQ(wrn::test::occurrences(again, line), 0u) << again;
}

// Goes through the menu and the running simulation instead of make(), so it shows that update()
// draws and places what behaviour made in that same call.
TEST_F(CreatedObjects, theFlowerThePlanterMakesInAFramesTicksStandsBesideItShadedInThatFrame) {
    const std::int16_t planter = shared->sample().firstOf(wrn::test::sample::kPlanterGuid);
    const std::vector<wrn::sim::PieChoice> menu = life->pieMenu(std::uint32_t(planter), false);
    ASSERT_FALSE(menu.empty());
    life->choose(std::uint32_t(planter), menu.front());
    // The sample lot must have no flower of its own, or the loop would stop at the first update
    // with the wrong one.
    const auto madeFlower = [&]() -> const SimObject* {
        for (const auto& [id, object] : world().objects)
            if (!object->removed && wrn::sim::guidOf(*object) == kFlowerGuid) return object.get();
        return nullptr;
    };
    const SimObject* flower = nullptr;
    // Stops right after the update in which the flower appears, so the checks below see that frame
    // and not a later one. The 5000 bounds the wait if the planter makes nothing.
    for (int frame = 0; frame < 5000 && !flower; ++frame) {
        life->update(100, scene);
        flower = madeFlower();
    }
    ASSERT_NE(flower, nullptr) << "the planter made no flower";
    ASSERT_NE(placed(flower->id), nullptr);
    const Instance& instance = drawn(flower->id);
    EXPECT_EQ(instance.mesh, life->materials.model(wrn::test::sample::kFlowerModel, {}, scene));
    ASSERT_FALSE(isCollapsed(instance.transform)) << "not one frame late";
    EXPECT_NEAR(instance.transform.m[3], life->scenePlacement(*flower, 0).m[3], 1e-4f);
    EXPECT_NEAR(instance.transform.m[7], life->scenePlacement(*flower, 0).m[7], 1e-4f);
    EXPECT_FALSE(life->toShade.contains(std::uint64_t(placed(flower->id)->instance)));
    const SimObject& planted = *world().find(planter);
    // Whole tiles are compared: the division drops the fraction, and the flower may be at most one
    // tile away along each axis.
    EXPECT_LE(std::abs(flower->x / kOne - planted.x / kOne), 1);
    EXPECT_LE(std::abs(flower->y / kOne - planted.y / kOne), 1);
}

// A tick's ray right after it made an object, as behaviour traces one: the view's filter is as old as the frame.
TEST_F(CreatedObjects, aRayTracedRightAfterAnObjectIsMadeMeetsIt) {
    // No frame runs between making the flower and tracing, so the trace itself has to see that the
    // flower gets its instance.
    const std::int16_t zora = shared->sample().zora().front();
    const SimObject& from = *world().find(zora);
    SimObject& flower = make(kFlowerGuid, from.x / kOne, from.y / kOne - 2);
    flower.objectData[data::kDirection] = 0;
    // Ids are signed 16-bit values. Going through uint16_t keeps a negative one from filling the
    // upper half: -1 becomes 65535 and not 4294967295.
    const std::vector<std::uint32_t> ends{std::uint16_t(zora), std::uint16_t(flower.id)};
    const std::optional<wrn::sim::RayAnswer> answer = world().rayTrace(ends);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->notDrawn);
    EXPECT_TRUE(std::any_of(answer->hits.begin(), answer->hits.end(),
                            [&](const wrn::sim::RayHit& hit) { return hit.object == flower.id; }));
    // The scene has grown by the flower's instance while the filter kept its length, so the trace
    // must have worked without changing the view's filter.
    EXPECT_EQ(shown.size(), scene.instances.size() - 1) << "the view's own filter is left as it was";
}

// The Zora steps, with the drawing of a Zora's look stood in for.
class CreatedObjectsZora : public CreatedObjects {
protected:
    // The base comes first because it makes the new life that the fake is attached to. The fake
    // outlasts a repeated SetUp, so its lists have to be cleared by hand.
    void SetUp() override {
        CreatedObjects::SetUp();
        life->createdZora = fake.seam();
    }
    std::int16_t zora(std::size_t n) const { return shared->sample().zora().at(n); }
    // Removed Zora are found too, so a test can still reach one after taking it out of the world.
    SimObject& zoraObject(std::size_t n) { return *world().findIncludingRemoved(zora(n)); }
    // The Zora stays in the simulation and loses just its actor, so the next pass sees it as one
    // who has arrived.
    void undraw(std::int16_t id) {
        std::erase_if(scene.actors, [id](const wrn::scene::Actor& actor) { return actor.id == id; });
    }
    std::size_t actorsOf(std::int16_t id) const {
        return std::size_t(std::count_if(scene.actors.begin(), scene.actors.end(),
                                         [id](const wrn::scene::Actor& actor) { return actor.id == id; }));
    }

    wrn::test::FakeCreatedZora fake;
};

TEST_F(CreatedObjectsZora, aZoraWhoArrivesIsDrawnOnceAndDressedAndThoseDrawnAreLeftAlone) {
    const std::int16_t id = zora(0);
    undraw(id);
    frame();
    frame();
    EXPECT_EQ(fake.drawn, (std::vector<std::int16_t>{id})) << "the others have actors";
    EXPECT_EQ(fake.dressed, (std::vector<std::int16_t>{id}));
    // Zora who already have actors are recorded as tried as well, though the fake was asked for
    // one of them only.
    EXPECT_EQ(life->triedZora.size(), shared->sample().zora().size());
}

TEST_F(CreatedObjectsZora, aZoraWhoseLookCantBeReadOrWhoHasNoneIsSaidSoAndTriedOnce) {
    struct Case {
        const char* name;
        std::function<bool(const SimObject&)> answer;
        std::string line;
    };
    const std::vector<Case> cases{
        {"unreadable", [](const SimObject&) -> bool { throw std::runtime_error("damaged"); },
         "is not drawn: its look can't be read: damaged"},
        {"no look", [](const SimObject&) { return false; }, "is not drawn: it has no look yet"},
    };
    // A new life for each case starts with no Zora tried. Two frames then show that one failed
    // attempt ends it: one call, one warning and no dressing.
    for (const Case& c : cases) {
        SetUp();
        undraw(zora(0));
        fake.drawn.clear();
        fake.dressed.clear();
        fake.answer = c.answer;
        const std::string log = wrn::test::warned([&] {
            frame();
            frame();
        });
        EXPECT_EQ(fake.drawn, (std::vector<std::int16_t>{zora(0)})) << c.name;
        EXPECT_TRUE(fake.dressed.empty()) << c.name;
        EXPECT_EQ(wrn::test::occurrences(log, c.line), 1u) << c.name << ": " << log;
    }
}

TEST_F(CreatedObjectsZora, aBabyWaitingForItsSkinGeneIsTriedEachFrameAndDrawnOnceItComes) {
    // Unlike the failures above, a baby without its skin gene isn't given up. The calls add up as
    // two waiting frames, one that succeeds and one more that has nothing left to do: three
    // attempts, one warning and one dressing.
    const std::int16_t id = zora(0);
    undraw(id);
    const std::int16_t neighbor = world().neighborIdOf(zoraObject(0));
    ASSERT_NE(neighbor, 0);
    world().ownNeighborhood().neighbors.at(neighbor).genes.erase(6);
    // Person data word 58 at 1 makes the Zora a baby, and gene 6 is the skin gene it waits for.
    zoraObject(0).ensurePersonData()[58] = 1;
    fake.answer = [this, neighbor](const SimObject&) { return world().neighbor(neighbor)->genes.contains(6); };
    const std::string log = wrn::test::warned([&] {
        frame();
        frame();
    });
    EXPECT_EQ(fake.drawn, (std::vector<std::int16_t>{id, id}));
    EXPECT_EQ(wrn::test::occurrences(log, "Zora " + std::to_string(id) + " (neighbor " + std::to_string(neighbor) +
                                              ") is not drawn: it has no look yet"),
              1u)
        << log;
    world().ownNeighborhood().neighbors.at(neighbor).genes[6] = {"00000000-0000-0000-0000-000000000001", ""};
    frame();
    frame();
    EXPECT_EQ(fake.drawn, (std::vector<std::int16_t>{id, id, id}));
    EXPECT_EQ(fake.dressed, (std::vector<std::int16_t>{id}));
}

TEST_F(CreatedObjectsZora, aZoraWhoseLookIsBuiltInTheBackgroundWaitsUntilItIsBuilt) {
    const std::int16_t id = zora(0);
    undraw(id);
    const std::int16_t neighbor = world().neighborIdOf(zoraObject(0));
    const std::filesystem::path file = *life->simulation->characterFile(neighbor);
    // The worker's first reading of the clock, as its build starts, waits until the test lets it go.
    const std::thread::id main = std::this_thread::get_id();
    // Shared with the clock function, so the flag lives as long as the loader still holds that
    // function.
    auto held = std::make_shared<std::atomic<bool>>(true);
    life->zoraLoader = std::make_unique<ZoraLoader>(shared->sample().install(), [main, held] {
        // Only the worker is held. If the test's own thread waited here too, it could never reach
        // the store that lets it go.
        while (std::this_thread::get_id() != main && held->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ZoraLoader::steadyNow();
    });
    testing::internal::CaptureStdout();
    life->zoraLoader->load(neighbor, file, life->lotTransform);
    ASSERT_TRUE(life->zoraLoading(zoraObject(0)));
    frame();
    EXPECT_TRUE(fake.drawn.empty());
    // A Zora still being loaded must not count as tried, or it would be passed over once its look
    // is ready.
    EXPECT_FALSE(life->triedZora.contains(id));
    held->store(false);
    EXPECT_TRUE(wrn::test::waitUntil([&] { return !life->zoraLoading(zoraObject(0)); }));
    frame();
    // The loader is destroyed while standard output is still captured, and the captured text is
    // then thrown away.
    life->zoraLoader.reset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fake.drawn, (std::vector<std::int16_t>{id}));
}

// The second argument decides: with false a removed Zora keeps its actor and records, with true
// both go.
TEST_F(CreatedObjectsZora, goneZoraStayDrawnUntilDroppedThenLoseTheirPartsActorAndRecords) {
    const std::int16_t id = zora(0);
    const auto actor =
        std::find_if(scene.actors.begin(), scene.actors.end(), [id](const wrn::scene::Actor& a) { return a.id == id; });
    ASSERT_NE(actor, scene.actors.end());
    std::vector<std::uint64_t> parts;
    for (const wrn::scene::Actor::Skinned& part : actor->skinned)
        parts.push_back(part.instance);
    ASSERT_FALSE(parts.empty());
    // The records are planted by hand, as though this Zora had been drawn during play, so that
    // each of them has something to lose.
    life->zoraParts[id] = parts;
    life->triedZora.insert(id);
    life->ownAnimations[std::uint32_t(id)] = {};
    world().remove(zoraObject(0));

    life->addCreatedObjects(scene, false);
    EXPECT_EQ(actorsOf(id), 1u);
    EXPECT_TRUE(life->zoraParts.contains(id));

    life->addCreatedObjects(scene, true);
    EXPECT_EQ(actorsOf(id), 0u);
    EXPECT_FALSE(life->zoraParts.contains(id));
    EXPECT_FALSE(life->triedZora.contains(id));
    EXPECT_FALSE(life->ownAnimations.contains(std::uint32_t(id)));
    // A Zora's part slots go to a list of their own, apart from the freeInstances list that made
    // objects draw from.
    EXPECT_EQ(life->freeInstanceSlots, parts);
    for (const std::uint64_t part : parts)
        EXPECT_EQ(scene.instances[part].mesh, -1);

    // A removed Zora that is kept stays drawn; one without parts recorded is dropped all the same.
    SetUp();
    // Zora 1 is kept and so survives a pass that drops the gone. Zora 2 has no recorded parts,
    // which must not keep its actor from being removed.
    world().keepUntilUnload(zoraObject(1));
    world().remove(zoraObject(2));
    life->addCreatedObjects(scene, true);
    EXPECT_EQ(actorsOf(zora(1)), 1u);
    EXPECT_EQ(actorsOf(zora(2)), 0u);
}

} // namespace
} // namespace app

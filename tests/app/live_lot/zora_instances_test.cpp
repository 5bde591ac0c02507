/*
 * Tests how people built in the background are merged into a scene and how their instances are
 * freed again. A build numbers its pictures, materials, meshes and parts in its own way;
 * addLoadedZora adds them to the scene, rewrites the numbers through the loaded maps and may reuse
 * an instance slot that freeing left behind. The changed instances, free slots and kept parts in
 * LotLife are shared by these steps, so the tests read them next to the scene. The loader is asked
 * about its progress through the world's lookLoaded.
 */
#include "app/live_lot/lot_life.h"

#include "diag/log.h"
#include "sim/core/sim_object.h"
#include "support/captured_warnings.h"
#include "support/live_lot_fixture.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using Built = ZoraLoader::Built;

// A fresh live lot over one shared sample install; its scene is the test's own.
class ZoraInstances : public testing::Test {
protected:
    static void SetUpTestSuite() { shared = std::make_unique<wrn::test::LiveLotFixture>(); }
    static void TearDownTestSuite() { shared.reset(); }
    // Also called by hand inside tests that need a new LotLife for each case, so a reference from
    // zora() or world() must not be kept from one case to the next.
    void SetUp() override {
        // Warnings are given once per place in the code. Without this, one already given in an
        // earlier test would be missing from a later test that counts it.
        wrn::diag::forgetWarnedSites();
        life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
    }

    wrn::sim::World& world() { return life->simulation->world(); }
    // The place in the sample and the object must both exist, as neither is checked here.
    wrn::sim::SimObject& zora(std::size_t n) { return *world().find(shared->sample().zora()[n]); }
    std::int16_t neighborOf(std::size_t n) { return world().neighborIdOf(zora(n)); }
    // The GUID is split over two 16-bit words, low half first: 0x12345678 puts 0x5678 in word 14
    // and 0x1234 in word 15.
    static void setGuid(wrn::sim::SimObject& object, std::uint32_t guid) {
        object.definition.words[14] = static_cast<std::uint16_t>(guid & 0xFFFF);
        object.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    }
    // Names such as "lot 4" tell an untouched instance from a freed one, whose name is empty.
    static wrn::scene::Scene sceneOf(std::size_t instances) {
        wrn::scene::Scene scene;
        scene.instances.resize(instances);
        for (std::size_t i = 0; i < instances; ++i)
            scene.instances[i].name = "lot " + std::to_string(i);
        return scene;
    }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    std::unique_ptr<LotLife> life;
};

std::unique_ptr<wrn::test::LiveLotFixture> ZoraInstances::shared;

TEST_F(ZoraInstances, freeingResetsTheSlotAndMarksItChangedThenFreeAndLeavesAnIndexOutsideAlone) {
    wrn::scene::Scene scene = sceneOf(4);
    scene.instances[2].mesh = 7;
    scene.instances[2].hidden = true;
    // The slot is emptied but stays in the list, because removing it would shift the indexes that
    // actors keep for later instances.
    life->freeZoraInstance(scene, 2);
    EXPECT_EQ(scene.instances[2].mesh, -1);
    EXPECT_EQ(scene.instances[2].name, "");
    EXPECT_FALSE(scene.instances[2].hidden);
    EXPECT_EQ(life->changedInstances, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(life->freeInstanceSlots, (std::vector<std::uint64_t>{2}));

    // An index equal to the size is already outside, and neither list may take it.
    life->freeZoraInstance(scene, 4);
    EXPECT_EQ(scene.instances.size(), 4u);
    EXPECT_EQ(life->freeInstanceSlots, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(life->changedInstances, (std::vector<std::uint64_t>{2}));
}

TEST_F(ZoraInstances, aPictureZoraFreesItsSkinnedThenItsHeldInstancesInOrder) {
    wrn::scene::Scene scene = sceneOf(10);
    wrn::scene::Actor actor;
    // Not in number order, so the result shows that the actor's own order is kept and nothing is
    // sorted.
    actor.skinned = {{.instance = 5}, {.instance = 3}};
    actor.held = {{.instance = 8}};
    life->removePictureZora(scene, actor);
    EXPECT_EQ(life->freeInstanceSlots, (std::vector<std::uint64_t>{5, 3, 8}));
    EXPECT_EQ(life->changedInstances, (std::vector<std::uint64_t>{5, 3, 8}));
    EXPECT_EQ(scene.instances[8].name, "");
    EXPECT_EQ(scene.instances[4].name, "lot 4");
}

TEST_F(ZoraInstances, keptPartsAppendWhenFreshRefillAnEntryOtherwiseAndMakeNoEntryForAZoraWithout) {
    wrn::scene::Actor actor;
    actor.skinned = {{.instance = 6}, {.instance = 9}};
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint64_t>> before;
        bool fresh;
        std::optional<std::vector<std::uint64_t>> after;
    };
    // Fresh parts are added to the entry, otherwise they replace it and the old part 1 goes. A
    // Zora without an entry gets one only when fresh, yet the instances are marked as changed in
    // all four cases.
    const std::vector<Case> cases{
        {"fresh, new", std::nullopt, true, std::vector<std::uint64_t>{6, 9}},
        {"fresh, known", std::vector<std::uint64_t>{1}, true, std::vector<std::uint64_t>{1, 6, 9}},
        {"again, known", std::vector<std::uint64_t>{1}, false, std::vector<std::uint64_t>{6, 9}},
        {"again, new", std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        life->zoraParts.clear();
        life->changedInstances.clear();
        if (c.before) life->zoraParts[4] = *c.before;
        life->keepZoraParts(4, actor, c.fresh);
        const auto entry = life->zoraParts.find(4);
        EXPECT_EQ(entry != life->zoraParts.end(), c.after.has_value()) << c.name;
        // Keeps a missing entry from being dereferenced; the expectation above has already failed
        // for it.
        if (c.after && entry != life->zoraParts.end()) {
            EXPECT_EQ(entry->second, *c.after) << c.name;
        }
        EXPECT_EQ(life->changedInstances, (std::vector<std::uint64_t>{6, 9})) << c.name;
    }
}

TEST_F(ZoraInstances, noZoraIsLoadingWithoutALoaderNorAnObjectThatIsNoPersonOrStandsForNoNeighbor) {
    EXPECT_FALSE(life->zoraLoading(zora(0)));
    life->loadZoraInBackground(shared->sample().install());
    const std::int16_t fridge = shared->sample().firstOf(wrn::test::sample::kFridgeGuid);
    EXPECT_FALSE(life->zoraLoading(*world().find(fridge)));
    // No neighbor has this GUID, so the object is still a person but stands for nobody, which
    // neighborIdOf answers with 0.
    setGuid(zora(1), 0x12345678);
    ASSERT_EQ(world().neighborIdOf(zora(1)), 0);
    EXPECT_FALSE(life->zoraLoading(zora(1)));

    // A first question queues the build, which ends.
    const std::int16_t neighbor = neighborOf(0);
    ASSERT_NE(neighbor, 0);
    ASSERT_TRUE(world().lookLoaded);
    testing::internal::CaptureStdout();
    EXPECT_EQ(world().lookLoaded(neighbor), std::optional<bool>(false));
    EXPECT_TRUE(wrn::test::waitUntil([&] { return !life->zoraLoading(zora(0)); }));
    // Dropped while stdout is still captured, so that what it logs until then stays out of the
    // test's output.
    life->zoraLoader.reset();
    testing::internal::GetCapturedStdout();
}

TEST_F(ZoraInstances, theLoadCharacterAnswerClaimsEveryPersonOfTheNeighborOnceAndForgetsThoseGone) {
    testing::internal::CaptureStdout();
    life->loadZoraInBackground(shared->sample().install());
    EXPECT_EQ(world().lookLoaded(999), std::nullopt) << "no character file";

    // The second Zora stands for the first's neighbor too.
    const std::int16_t neighbor = neighborOf(0);
    // Neighbors are found by GUID, so sharing one makes two people stand for the same neighbor.
    setGuid(zora(1), wrn::sim::guidOf(zora(0)));
    ASSERT_EQ(neighborOf(1), neighbor);
    const std::int16_t fridge = shared->sample().firstOf(wrn::test::sample::kFridgeGuid);
    // Neither id belongs to a person of this neighbor, so the next question has to drop both.
    life->claimedZora = {fridge, 30000};
    // The answer has three states: no value without a character file, false while the build runs
    // and true once it is ready.
    EXPECT_EQ(world().lookLoaded(neighbor), std::optional<bool>(false));
    EXPECT_EQ(life->claimedZora, (std::set<std::int16_t>{zora(0).id, zora(1).id}));

    // The build becomes ready 1.3 s after it began.
    EXPECT_TRUE(wrn::test::waitUntil([&] { return world().lookLoaded(neighbor) == std::optional<bool>(true); }));
    zora(1).definition.words[9] = 0; // no longer a person
    // Asked only for its effect on the claims.
    world().lookLoaded(neighbor);
    EXPECT_EQ(life->claimedZora, (std::set<std::int16_t>{zora(0).id}));
    life->zoraLoader.reset();
    testing::internal::GetCapturedStdout();
}

// A built Zora of three instances: builder pictures 5 and 7, cube 3, material 2 showing 5, 7 and an unknown 9,
// and mesh 4 whose primitives show material 2, an unknown 8 and the "_null" material.
Built threePartZora() {
    Built built;
    built.complete = true;
    built.images = {{5, wrn::scene::Image{.width = 5}}, {7, wrn::scene::Image{.width = 7}}};
    built.envCubes = {{3, std::vector<wrn::scene::Image>(6)}};
    // Picture 9 isn't in the build, so the cutout has to end as -1 and not at some other picture.
    wrn::scene::Material material{.name = "skin", .texture = 5, .cutout = 9};
    material.normalMap = 7;
    material.envCube = 3;
    built.materials = {{2, material}};
    wrn::scene::Mesh mesh{.name = "body"};
    mesh.primitives.resize(3);
    mesh.primitives[0].material = 2;
    mesh.primitives[1].material = 8;
    mesh.primitives[2].material = -2;
    built.meshes = {{4, mesh}};
    built.instances.resize(3);
    built.instances[0].mesh = 4;
    // Mesh 6 isn't in the build either. It has to end as -1, like the part below that has no mesh
    // from the start.
    built.instances[1].mesh = 6;
    built.instances[2].mesh = -1;
    for (std::size_t n = 0; n < 3; ++n)
        built.instances[n].name = "part " + std::to_string(n);
    auto rig = std::make_shared<wrn::scene::Rig>();
    rig->nodes = {{.name = "root"}, {.name = "hand", .parent = 0}};
    built.actor.rig = rig;
    // The parts are named as 2, 0 and then 1, so a merge that numbered them by their place in the
    // actor would be caught.
    built.actor.skinned = {{.instance = 2}, {.instance = 0}};
    built.actor.held = {{.instance = 1}};
    // "hand" is node 1 of the rig and "root" node 0. The empty name and the unknown "tail" give -1
    // but keep their places in the list.
    built.slotBones = {"hand", "", "tail"};
    built.flaggedSlotBones = {"root"};
    return built;
}

TEST_F(ZoraInstances, aMergedZoraTakesTheLastFreeSlotOnlyWhileItLiesInsideTheScene) {
    struct Case {
        std::vector<std::uint64_t> free;
        std::vector<std::uint64_t> slots; // of the three instances
        std::vector<std::uint64_t> freeAfter;
    };
    const std::vector<Case> cases{
        {{12, 40}, {30, 31, 32}, {12, 40}},
        {{12}, {12, 30, 31}, {}},
        {{}, {30, 31, 32}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        wrn::scene::Scene scene = sceneOf(30);
        life->freeInstanceSlots = c.free;
        ASSERT_TRUE(life->addLoadedZora(scene, zora(0), threePartZora()));
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_EQ(scene.instances[c.slots[n]].name, "part " + std::to_string(n)) << c.free.size();
        // A reused slot makes the scene grow by one less, so the second case ends with 32
        // instances instead of 33.
        EXPECT_EQ(scene.instances.size(), 30 + 3 - (c.free.size() == 1 ? 1 : 0));
        EXPECT_EQ(life->freeInstanceSlots, c.freeAfter);
        const wrn::scene::Actor& actor = scene.actors.back();
        // The actor's places 2, 0 and 1 become scene indexes; in the second case these are 31, 12
        // and 30.
        EXPECT_EQ(actor.skinned[0].instance, c.slots[2]);
        EXPECT_EQ(actor.skinned[1].instance, c.slots[0]);
        EXPECT_EQ(actor.held[0].instance, c.slots[1]);
        // Only the skinned parts are kept and marked as changed, not the held one.
        EXPECT_EQ(life->zoraParts[zora(0).id], (std::vector<std::uint64_t>{c.slots[2], c.slots[0]}));
        EXPECT_EQ(life->changedInstances, (std::vector<std::uint64_t>{c.slots[2], c.slots[0]}));
    }
}

TEST_F(ZoraInstances, aMergedZoraHasItsIndexesRewrittenThroughTheLoadedMapsAndItsActorSetUp) {
    wrn::scene::Scene scene = sceneOf(2);
    // The scene already has content, so new indexes start at 10 for images, 1 for cubes, 4 for
    // materials and 6 for meshes, and a forgotten offset would show.
    scene.images.resize(10);
    scene.envCubes.resize(1);
    scene.materials.resize(4);
    scene.meshes.resize(6);
    scene.groundLevel = 2;
    scene.heightAt = [](int level, float x, float y) { return float(level) * 100 + x + y; };
    life->lotTransform = wrn::scene::Transform::at(3, 4, 0, 0);
    zora(0).level = 2;
    ASSERT_TRUE(life->addLoadedZora(scene, zora(0), threePartZora()));

    EXPECT_EQ(life->loadedImages, (std::map<int, int>{{5, 10}, {7, 11}}));
    EXPECT_EQ(scene.images[11].width, 7u);
    EXPECT_EQ(life->loadedEnvCubes, (std::map<int, int>{{3, 1}}));
    EXPECT_EQ(life->loadedMaterials, (std::map<int, int>{{2, 4}}));
    const wrn::scene::Material& material = scene.materials[4];
    EXPECT_EQ(material.texture, 10);
    EXPECT_EQ(material.normalMap, 11);
    EXPECT_EQ(material.cutout, -1);
    EXPECT_EQ(material.detailTexture, -1);
    EXPECT_EQ(material.envCube, 1);
    EXPECT_EQ(life->loadedMeshes, (std::map<int, int>{{4, 6}}));
    const wrn::scene::Mesh& mesh = scene.meshes[6];
    EXPECT_EQ(mesh.primitives[0].material, 4);
    EXPECT_EQ(mesh.primitives[1].material, -1);
    // -2 is the "_null" material and passes unchanged, whereas the unknown 8 became -1.
    EXPECT_EQ(mesh.primitives[2].material, -2);
    EXPECT_EQ(scene.instances[2].mesh, 6);
    EXPECT_EQ(scene.instances[3].mesh, -1);
    EXPECT_EQ(scene.instances[4].mesh, -1);
    for (std::size_t n = 2; n < 5; ++n)
        EXPECT_EQ(scene.instances[n].level, 3);

    const wrn::scene::Actor& actor = scene.actors.back();
    EXPECT_EQ(actor.id, zora(0).id);
    EXPECT_EQ(actor.root.m, life->lotTransform.m);
    // Asserted first, since calling an empty function would throw.
    ASSERT_TRUE(actor.heightAt);
    // 1 * 100 + 2 + 3 is 105, so the actor answers from the scene's own height function.
    EXPECT_EQ(actor.heightAt(1, 2, 3), 105.0f);
    EXPECT_EQ(actor.slots, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(actor.typeFourSlots, (std::vector<int>{0}));
}

TEST_F(ZoraInstances, materialsKeepNoPictureWhileNoBuildBroughtAnyAndARiglessActorHasNoSlotJoints) {
    wrn::scene::Scene scene = sceneOf(0);
    Built built = threePartZora();
    built.images.clear();
    built.envCubes.clear();
    // 0 looks like a valid index, but no picture came with the build, so it has to end as -1 like
    // the others.
    built.materials[0].second.detailTexture = 0;
    // Bone names need the rig to become joints. Without it each slot stays in its list with -1.
    built.actor.rig.reset();
    ASSERT_TRUE(life->addLoadedZora(scene, zora(0), std::move(built)));
    const wrn::scene::Material& material = scene.materials.back();
    for (const int picture : {material.texture, material.normalMap, material.cutout, material.detailTexture})
        EXPECT_EQ(picture, -1);
    EXPECT_EQ(material.envCube, -1);
    EXPECT_EQ(scene.actors.back().slots, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(scene.actors.back().typeFourSlots, (std::vector<int>{-1}));
}

TEST_F(ZoraInstances, anIncompleteOrInconsistentBuildAddsNothingAndItsProblemsAreWarnedOnce) {
    struct Case {
        const char* name;
        bool complete;
        std::uint64_t skinnedAt; // position in the build's instances
        std::uint64_t heldAt;
        const char* warning;
    };
    // The build has three parts, at 0 to 2, so 3 is the first place outside. The first case names
    // valid places and is refused only for being incomplete.
    const std::vector<Case> cases{
        {"incomplete", false, 0, 0, "Zora {}: its look can't be read: broken"},
        {"skinned past its parts", true, 3, 0, "Zora {}: its background build names a part it lacks"},
        {"held past its parts", true, 0, 7, "Zora {}: its background build names a part it lacks"},
    };
    for (const Case& c : cases) {
        SetUp();
        wrn::scene::Scene scene = sceneOf(5);
        Built built = threePartZora();
        built.complete = c.complete;
        built.problems = {"its look can't be read: broken"};
        built.actor.skinned[0].instance = c.skinnedAt;
        built.actor.held[0].instance = c.heldAt;
        bool added = true;
        // The same build is offered twice, and each warning may come only once.
        const std::string warnings = wrn::test::warned([&] {
            added = life->addLoadedZora(scene, zora(0), built);
            life->addLoadedZora(scene, zora(0), built);
        });
        EXPECT_FALSE(added) << c.name;
        // A refused build must leave neither the scene nor the maps with half of a Zora.
        EXPECT_EQ(scene.instances.size(), 5u) << c.name;
        EXPECT_TRUE(scene.actors.empty() && scene.images.empty() && scene.materials.empty() && scene.meshes.empty())
            << c.name;
        EXPECT_TRUE(life->loadedImages.empty() && life->zoraParts.empty()) << c.name;
        std::string warning = c.warning;
        warning.replace(warning.find("{}"), 2, std::to_string(zora(0).id));
        EXPECT_EQ(wrn::test::occurrences(warnings, warning), 1u) << c.name << warnings;
        // The build's own problems are reported even when it is refused for naming a part it
        // lacks.
        EXPECT_EQ(wrn::test::occurrences(warnings, "Zora " + std::to_string(zora(0).id) + ": its look"), 1u)
            << c.name << warnings;
    }
}

} // namespace
} // namespace app

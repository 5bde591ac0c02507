/*
 * Follows buildZora from a look to scene instances, a rig, an idle and posed joints. In the tests
 * that use the fixture's build, fake services record what is asked of them and supply fixed
 * composites, so the choice of materials can be checked apart from the image work. The last two
 * tests take the landed services instead and compare them with the builder's and the look's own
 * functions. Shared rigs and idles are checked by pointer against the fixture's RigLibrary, which
 * is the one the build uses.
 */
#include "scene/actors/zora_fixture.h"

#include "scene/posing/posing.h"

#include <stdexcept>

namespace wrn::scene {
namespace {

using test::expectSameTransforms;
using test::pairsOf;
using test::ZoraScene;

using Overrides = SceneBuilder::Overrides;

// What each part of the fixture's look is built with: hair over the scalp but the scalp itself and non-hair
// subsets, every face override layered, and composites only for the clothes' and accessories' own pairs.
const std::vector<Overrides> kBuiltOverrides{{{"layered_hair", "Hair"}, {"scalp", "hair"}, {"ribbon", "band"}},
                                             {{"layered_face", "face"}, {"layered_face", "brow"}},
                                             {{"shirt", "top"}, {"comp_pants", "bottom"}},
                                             {{"comp_lens", "glass"}}};

// Instances, recorded calls and the look's parts all run in the same order, so one index serves
// all three.
TEST_F(ZoraScene, EveryPartIsPlacedAsAZoraInstance) {
    const ZoraLook worn = look();
    const Actor actor = build(worn);
    ASSERT_EQ(builder->scene.instances.size(), 4u);
    ASSERT_EQ(fake.skinnedCalls.size(), 4u);
    for (std::size_t h = 0; h < 4; ++h) {
        SCOPED_TRACE(worn.parts[h].model);
        const Instance& instance = builder->scene.instances[h];
        const test::FakeZoraServices::ModelCall& call = fake.skinnedCalls[h];
        EXPECT_EQ(instance.name, "Zora 7 " + worn.parts[h].model);
        EXPECT_EQ(instance.transform.m, place.m);
        EXPECT_EQ(instance.part, Part::kObject);
        EXPECT_EQ(instance.level, 2);
        EXPECT_EQ(instance.sunTest, SunTest::none);
        EXPECT_TRUE(instance.isZora);
        EXPECT_TRUE(instance.alienSkin);
        EXPECT_EQ(call.model, worn.parts[h].model);
        EXPECT_EQ(pairsOf(call.overrides), pairsOf(kBuiltOverrides[h]));
        EXPECT_EQ(call.hair, h == 0);
        EXPECT_GE(instance.mesh, 0);
        // Asking the builder again with the recorded arguments must give the index the instance
        // already has, which shows the mesh is shared and not built anew.
        EXPECT_EQ(builder->model(call.model, call.overrides, nullptr, call.at, call.hair), instance.mesh);
    }
    // The clothes' composites are asked for once for the whole look, the hair once for its one
    // tone, and the face once per override.
    EXPECT_EQ(fake.compositeAsks, 1);
    EXPECT_EQ(fake.hairAsks, std::vector<std::string>{"hairtone"});
    EXPECT_EQ(fake.faceAsks, (std::vector<std::string>{"face_skin", "brows"}));
    // Only the glasses carry a model key; the other parts are found by name and pass a null one.
    EXPECT_EQ(fake.skinnedCalls[0].at, nullptr);
    ASSERT_NE(fake.skinnedCalls[3].at, nullptr);
    EXPECT_EQ(fake.skinnedCalls[3].at->instance, worn.parts[3].modelKey->instance);
}

TEST_F(ZoraScene, ThePartsMeshEditAndAPlainSkinToneReachTheBuild) {
    ZoraLook worn = look();
    worn.skinTone = "plain";
    // The edit does nothing: only its address matters, which must arrive with the body's call and
    // no other.
    const auto edit = std::make_shared<const MeshEdit>(MeshEdit{.key = "slim", .edit = [](scenegraph::Mesh&) {}});
    worn.parts[2].meshEdit = edit;
    build(worn);
    ASSERT_EQ(fake.skinnedCalls.size(), 4u);
    EXPECT_EQ(fake.skinnedCalls[2].edit, edit.get());
    EXPECT_EQ(fake.skinnedCalls[1].edit, nullptr);
    for (const Instance& instance : builder->scene.instances)
        EXPECT_FALSE(instance.alienSkin) << instance.name;
}

TEST_F(ZoraScene, TheSkinnedInstancesAreRecordedAgainstTheActorsRig) {
    const Actor actor = build(look());
    ASSERT_NE(actor.rig, nullptr);
    ASSERT_EQ(actor.skinned.size(), 3u); // the glasses stay rigid
    // The fixture's body is skinned to spine, head and "nosuch", in that order. A joint the
    // skeleton lacks becomes -1 and keeps its slot, so the mesh's joint indices still line up.
    const std::vector<int> body{actor.rig->find("spine"), actor.rig->find("head"), -1};
    for (std::size_t i = 0; i < 3; ++i) {
        const Actor::Skinned& skinned = actor.skinned[i];
        EXPECT_EQ(skinned.instance, i);
        const Mesh& mesh = builder->scene.meshes[static_cast<std::size_t>(builder->scene.instances[i].mesh)];
        EXPECT_EQ(skinned.nodes, skinNodes(mesh, *actor.rig));
    }
    EXPECT_EQ(actor.skinned[2].nodes, body);
}

TEST_F(ZoraScene, AnActorWithoutSkeletonIsBuiltOfPlainModels) {
    ZoraLook worn = look();
    worn.skeleton = "missing";
    // Recognizable values, so that clearing, resizing or posing the joints without a rig would be
    // noticed.
    const std::vector<Transform> untouched{Transform::at(9, 9, 9, 1), Transform{}};
    joints = untouched;
    const Actor actor = build(worn);

    EXPECT_TRUE(fake.skinnedCalls.empty());
    ASSERT_EQ(builder->scene.instances.size(), 4u);
    for (std::size_t h = 0; h < 4; ++h) {
        const Instance& instance = builder->scene.instances[h];
        // The rigid model is expected with the same overrides, key and hair flag as the skinned
        // one: losing the skeleton changes only the skinning.
        EXPECT_EQ(instance.mesh, builder->model(worn.parts[h].model, kBuiltOverrides[h], nullptr,
                                                h == 3 ? &*worn.parts[3].modelKey : nullptr, h == 0));
        EXPECT_TRUE(instance.isZora);
        EXPECT_EQ(instance.sunTest, SunTest::none);
        EXPECT_TRUE(builder->scene.meshes[static_cast<std::size_t>(instance.mesh)].joints.empty());
    }
    EXPECT_TRUE(actor.skinned.empty());
    EXPECT_EQ(actor.rig, nullptr);
    EXPECT_EQ(actor.idle, nullptr);
    expectSameTransforms(joints, untouched);
    // The absent skeleton is not reported as a problem; the actor just has no rig, no idle and no
    // skinned entries.
    EXPECT_TRUE(assets->problems.empty());

    // From here on the state of a fresh actor: age, gender and world come from the look and the
    // place, the rest are starting values.
    EXPECT_EQ(actor.id, 0);
    EXPECT_EQ(actor.age, 8);
    EXPECT_EQ(actor.gender, 1u);
    EXPECT_EQ(actor.idleStart, 0.0);
    EXPECT_EQ(actor.idleSpeed, 1.0f);
    EXPECT_TRUE(actor.idleLoops);
    EXPECT_EQ(actor.world.m, place.m);
    EXPECT_EQ(actor.root.m, Transform{}.m);
    EXPECT_TRUE(actor.clips.empty());
    EXPECT_TRUE(actor.held.empty());
}

TEST_F(ZoraScene, OnlyAPersonTeenStretchesItsUpperArms) {
    struct Case {
        std::uint32_t age;
        std::uint32_t species;
        int axis;
    };
    // Only age 4 together with species 1 gives axis 1. The second case changes the species alone
    // and the last two the age alone, so each condition is tested by itself.
    for (const Case& c : {Case{4, 1, 1}, Case{4, 8, 3}, Case{8, 1, 3}, Case{2, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " species " << c.species);
        ZoraLook worn = look();
        worn.age = c.age;
        worn.species = c.species;
        const Actor actor = build(worn);
        ASSERT_NE(actor.rig, nullptr);
        for (const char* arm : {"l_upperarm", "r_upperarm"})
            EXPECT_EQ(actor.rig->nodes[static_cast<std::size_t>(actor.rig->find(arm))].stretchAxis, c.axis) << arm;
        // The axis also tells which teen flag the library was asked with, so the actor must hold
        // that very rig.
        EXPECT_EQ(actor.rig, rigs->rig("skel", test::kSkeletonStretch, c.axis == 1));
    }
}

TEST_F(ZoraScene, PartJointsChangeAPrivateCopyOfTheRig) {
    ZoraLook worn = look();
    const Place bodyPlace{0, 0.2f, 1.1f}, hairPlace{0, -0.2f, 0.9f};
    const Turn bodyTurn{0, 0, 0.6f, 0.8f}, hairTurn{0.6f, 0, 0, 0.8f};
    worn.parts[2].jointAdjusts = {{.bone = "head", .place = bodyPlace, .turn = bodyTurn}}; // kind 8
    worn.parts[0].jointAdjusts = {{.bone = "head", .place = hairPlace, .turn = hairTurn}}; // kind 1
    std::swap(worn.parts[0], worn.parts[2]); // the body first, so the look's order alone would let the hair win
    const Actor actor = build(worn);

    // Fetched after the build on purpose: had the adjustments been written into the library's rig,
    // the comparison with the freshly loaded one below would fail, and every later actor with this
    // key would wear them.
    const auto shared = rigs->rig("skel", test::kSkeletonStretch, false);
    ASSERT_TRUE(actor.rig && shared);
    EXPECT_NE(actor.rig, shared);
    const auto head = static_cast<std::size_t>(shared->find("head"));
    EXPECT_EQ(actor.rig->nodes[head].place, bodyPlace);
    EXPECT_EQ(actor.rig->nodes[head].turn, bodyTurn);
    const Rig loaded = loadRig(*assets, "skel");
    EXPECT_EQ(shared->nodes[head].place, loaded.nodes[head].place);
    EXPECT_EQ(shared->nodes[head].turn, loaded.nodes[head].turn);

    // Posed and skinned against the copy, with the idle bound to the shared rig.
    EXPECT_EQ(actor.idle, rigs->animation("skel", test::kSkeletonStretch, "a-idle", false));
    std::vector<Transform> expected;
    poseRig(*actor.rig, actor.idle.get(), 0, expected);
    expectSameTransforms(joints, expected);
    std::vector<Transform> ofShared;
    poseRig(*shared, actor.idle.get(), 0, ofShared);
    // Shows that the adjusted head really moves the pose, without which the match above would say
    // nothing about which rig was used.
    EXPECT_NE(joints[head].m, ofShared[head].m);
}

TEST_F(ZoraScene, WithoutAdjustmentsTheActorHoldsTheLibrarysRigPosedByTheIdle) {
    const Actor actor = build(look());
    EXPECT_EQ(actor.rig, rigs->rig("skel", test::kSkeletonStretch, false));
    ASSERT_NE(actor.idle, nullptr);
    EXPECT_EQ(actor.idle, rigs->animation("skel", test::kSkeletonStretch, "a-idle", false));
    std::vector<Transform> expected, rest;
    poseRig(*actor.rig, actor.idle.get(), 0, expected);
    poseRig(*actor.rig, nullptr, 0, rest);
    expectSameTransforms(joints, expected);
    // The idle must move the head away from the rest pose, or the comparison with the expected
    // joints would pass without any animation.
    EXPECT_NE(joints[static_cast<std::size_t>(actor.rig->find("head"))].m,
              rest[static_cast<std::size_t>(actor.rig->find("head"))].m);

    // An idle that can't be found still leaves the rig posed: the joints of the first build are
    // overwritten with the rest pose.
    const Actor still = build(look(), "missing");
    EXPECT_EQ(still.idle, nullptr);
    expectSameTransforms(joints, rest);
}

TEST_F(ZoraScene, TheLandedServicesAreTheBuildersAndTheLooks) {
    const ZoraServices& landed = landedZoraServices();
    const int skinned = landed.skinnedModel(*builder, "body", {}, nullptr, nullptr, false);
    ASSERT_GE(skinned, 0);
    EXPECT_EQ(skinned, builder->skinnedModel("body"));
    EXPECT_NE(skinned, builder->model("body")); // its own variant, not the rigid mesh
    // Compared with the function itself, so the test doesn't settle which tones count as alien.
    for (const char* tone : {"", "6BAF064A-85AD-4E37-8D81-A987E9F8DA46", "s1"})
        EXPECT_EQ(landed.alienSkin(tone), alienSkin(tone)) << tone;
}

TEST_F(ZoraScene, TheLandedCompositesAreTheLooks) {
    const ZoraServices& landed = landedZoraServices();
    ZoraLook worn = look();
    worn.faceOverlays = {"freckles"};
    // An overlay gives a new material name made of the base and the overlay; the look without
    // overlays, on the next line, gets its base back unchanged.
    EXPECT_EQ(landed.faceWithOverlays(*builder, worn, "face_skin"), "_face_skin_freckles");
    EXPECT_EQ(landed.faceWithOverlays(*builder, look(), "face_skin"), "face_skin");
    // The scalp has no base texture, and no clothing is skin-shaded.
    EXPECT_EQ(landed.hairOverScalp(*builder, *assets, worn, "hairtone"), "hairtone");
    EXPECT_TRUE(landed.clothesComposites(*builder, *assets, worn).empty());
    // Leaves out the services argument that the fixture's build passes, so this runs on
    // buildZora's default.
    const Actor actor = buildZora(*builder, *rigs, worn, place, 0, "Zora", "a-idle", joints);
    EXPECT_NE(actor.rig, nullptr);
}

} // namespace
} // namespace wrn::scene

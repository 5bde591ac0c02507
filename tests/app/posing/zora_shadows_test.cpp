/*
 * Checks how zoraShadows turns a scene and the pose of its actors into the shadow record for the
 * renderer. A test builds a ShadowLot, adds actors on a shadowRig, poses them with posedJoints and
 * looks at the casters that come back. The lot's height and room callbacks note the places they
 * were asked about, so a test can check the questions as well as the answers. A pose names an
 * actor by its index in the scene, so the order of the addActor calls matters. Bounce light is a
 * process-wide switch outside the scene, and tests whose result depends on it set it themselves.
 */
#include "app/posing/animate_actors.h"

#include "scene/bounce/lit_ground.h"
#include "scene/bounce/zora_balls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::Rig;
using wrn::scene::Scene;
using wrn::scene::ScenePose;
using wrn::scene::Transform;

constexpr int kGroundLevel = 1;

// "root", then "root_trans" at index 1 unless left out, then "spine".
std::shared_ptr<const Rig> shadowRig(bool withRoot) {
    Rig rig;
    rig.nodes.push_back({.name = "root"});
    // Without the root joint another node takes index 1 with the same parent, so both rigs have
    // the same shape and joint count and differ in this name alone.
    rig.nodes.push_back({.name = withRoot ? "root_trans" : "pelvis", .parent = 0});
    rig.nodes.push_back({.name = "spine", .parent = 1});
    return std::make_shared<const Rig>(std::move(rig));
}

// A root joint posed one unit up and half a unit ahead.
std::vector<Transform> posedJoints(std::size_t count) {
    std::vector<Transform> joints(count);
    // With a count of 1 there is no index 1 to write; the row "too few posed joints" below uses
    // that.
    if (count > 1) joints[1] = Transform::at(0, 0.5f, 1, 0);
    return joints;
}

// A lot of two storeys 3 units apart, whose height and room tests write down where they were asked.
struct ShadowLot {
    Scene scene;
    std::vector<std::array<float, 2>> heightAsked;
    std::vector<std::array<float, 3>> roomAsked; // storey, x, y
    // No test places an actor at (1000, 1000), so actors are outdoors until a test moves this
    // point onto one.
    std::array<float, 2> roomThree{1000, 1000};  // where room 3 is

    // The callbacks capture this lot's address, so a lot must stay where it was built. A copy of
    // its scene still asks, and writes into, the lot it was copied from.
    ShadowLot() {
        scene.groundLevel = kGroundLevel;
        // Valid instance indices are 0 to 5; the test of left-out actors uses 6 as the first one
        // past the end.
        scene.instances.resize(6);
        for (wrn::scene::Instance& instance : scene.instances)
            instance.level = kGroundLevel;
        scene.heightAt = [this](int level, float x, float y) {
            heightAsked.push_back({x, y});
            // Level 1 lies at height 0, level 2 at 3 and everything above at 100. An actor at 3.5
            // therefore stands over level 2 and under level 3.
            return level <= 2 ? 3.0f * static_cast<float>(level - 1) : 100.0f;
        };
        scene.roomAt = [this](int storey, float x, float y) -> short {
            roomAsked.push_back({static_cast<float>(storey), x, y});
            // The floats are compared exactly, so a test must set roomThree to coordinates that
            // the placement gives back without rounding.
            return x == roomThree[0] && y == roomThree[1] ? 3 : 0;
        };
        scene.sunShadow = Scene::SunShadow{{0.1f, 0.2f, 0.97f}, {0.4f, 0.5f, 0.6f}};
        scene.shadowLayout = std::make_shared<const wrn::scene::objectshadow::Layout>();
        scene.litGround = std::make_shared<const wrn::scene::LitGround>();
    }

    // The reference points into scene.actors and may end with the next addActor, so finish
    // changing one actor before adding another.
    Actor& addActor(std::shared_ptr<const Rig> rig, std::vector<std::uint64_t> instances, const Transform& world) {
        Actor& actor = scene.actors.emplace_back();
        actor.rig = std::move(rig);
        for (std::uint64_t instance : instances)
            actor.skinned.push_back({.instance = instance});
        actor.world = world;
        return actor;
    }
};

void expectDefaults(const wrn::render::Shadows& shadows) {
    EXPECT_TRUE(shadows.casters.empty());
    EXPECT_EQ(shadows.sunDirection, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(shadows.shade, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(shadows.lowestStorey, 0);
    EXPECT_FALSE(shadows.layout);
    EXPECT_FALSE(shadows.litGround);
    EXPECT_TRUE(shadows.zoraBalls.empty());
}

TEST(ZoraShadows, aSceneWithoutTheSunShadowOrTheRoomTestGetsTheDefaults) {
    ShadowLot lot;
    lot.addActor(shadowRig(true), {0}, Transform::at(2, 2, 0, 0));
    ScenePose pose;
    pose.actorJoints = {{0, posedJoints(3)}};
    // The control: with the full setup this lot and pose give one caster, so the empty results
    // below come from the part taken away.
    ASSERT_EQ(zoraShadows(lot.scene, pose).casters.size(), 1u);

    Scene noSun = lot.scene;
    noSun.sunShadow.reset();
    expectDefaults(zoraShadows(noSun, pose));
    Scene noRooms = lot.scene;
    noRooms.roomAt = {};
    expectDefaults(zoraShadows(noRooms, pose));
}

TEST(ZoraShadows, takesTheSunShadeGroundLevelAndSharedRecordsOfTheSetup) {
    ShadowLot lot;
    // Another test in the same process could have left the switch on, and the last expectation
    // needs it off.
    wrn::scene::litground::setOn(false);
    // An empty pose gives no casters, yet the values of the setup must still be filled in.
    const wrn::render::Shadows shadows = zoraShadows(lot.scene, ScenePose{});
    EXPECT_TRUE(shadows.casters.empty());
    EXPECT_EQ(shadows.sunDirection, (std::array<float, 3>{0.1f, 0.2f, 0.97f}));
    EXPECT_EQ(shadows.shade, (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(shadows.lowestStorey, kGroundLevel);
    EXPECT_EQ(shadows.layout.get(), lot.scene.shadowLayout.get());
    EXPECT_EQ(shadows.litGround.get(), lot.scene.litGround.get());
    EXPECT_TRUE(shadows.zoraBalls.empty()); // bounce light is off
}

TEST(ZoraShadows, leavesOutActorsThatCannotCastAShadow) {
    struct Row {
        std::string what;
        bool rig;
        bool rootJoint;
        std::vector<std::uint64_t> instances;
        std::size_t posed;
        std::uint64_t actor;
    };
    // Each row spoils one condition of an otherwise good caster. In the third row the second
    // instance, 0, is valid, which shows that a bad first instance is enough to drop the actor.
    const std::vector<Row> rows = {
        {"no rig", false, true, {0}, 3, 0},
        {"no skinned instance", true, true, {}, 3, 0},
        {"first skinned instance past the instances", true, true, {6, 0}, 3, 0},
        {"no root_trans", true, false, {0}, 3, 0},
        {"too few posed joints", true, true, {0}, 1, 0},
        {"no such actor", true, true, {0}, 3, 1},
    };
    for (const Row& row : rows) {
        ShadowLot lot;
        lot.addActor(row.rig ? shadowRig(row.rootJoint) : nullptr, row.instances, Transform::at(2, 2, 0, 0));
        ScenePose pose;
        pose.actorJoints = {{row.actor, posedJoints(row.posed)}};
        EXPECT_TRUE(zoraShadows(lot.scene, pose).casters.empty()) << row.what;
        // The actor must be dropped before any room is looked up for it, not after.
        EXPECT_TRUE(lot.roomAsked.empty()) << row.what;
    }
}

TEST(ZoraShadows, anOutdoorActorCastsFromItsRootJointOnTheStoreyItStandsOn) {
    ShadowLot lot;
    const Transform world = Transform::at(10, 4, 3.5f, 0.5f);
    // The instances are out of numeric order on purpose: the caster has to keep them as the actor
    // lists them.
    Actor& actor = lot.addActor(shadowRig(true), {2, 4, 1}, world);
    actor.root = Transform::at(1, 2, 0, 1.5707964f); // turned and moved: L's order shows
    ScenePose pose;
    pose.actorJoints = {{0, posedJoints(3)}};
    const wrn::render::Shadows shadows = zoraShadows(lot.scene, pose);
    ASSERT_EQ(shadows.casters.size(), 1u);
    const wrn::render::ShadowCaster& caster = shadows.casters.front();
    EXPECT_EQ(caster.instances, (std::vector<std::size_t>{2, 4, 1}));

    // The posed root joint placed by the world transform.
    std::array<float, 3> root = {0, 0.5f, 1};
    world.apply(root.data(), true);
    // The turn by 0.5 goes through sine and cosine, so the positions are compared with a
    // tolerance.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(caster.position[i], root[i], 1e-5f) << i;
    // At 3.5 the actor stands above the floor at 3, below the roof: the second storey.
    EXPECT_EQ(caster.storey, kGroundLevel + 1);
    EXPECT_FALSE(caster.indoors);
    // Outdoors the actor's turn of 0.5 doesn't reach the facing, which stays exactly the y axis.
    // The indoor test below expects the turned axis.
    EXPECT_EQ(caster.facing, (std::array<float, 3>{0, 1, 0}));

    // Heights and rooms were asked at the actor's place in its root's frame: the world transform first.
    const Transform placed = actor.root.rigidInverse() * world;
    const Transform otherOrder = world * actor.root.rigidInverse();
    // Proves that the test can tell the two orders apart: the right one puts the actor near (2,
    // -9), the other near (7.8, 3.9). If they met, the checks below would pass for either.
    ASSERT_GT(std::abs(placed.m[3] - otherOrder.m[3]) + std::abs(placed.m[7] - otherOrder.m[7]), 1);
    // Without this check the loop would pass when no height was asked at all.
    ASSERT_FALSE(lot.heightAsked.empty());
    for (const auto& [x, y] : lot.heightAsked) {
        EXPECT_FLOAT_EQ(x, placed.m[3]);
        EXPECT_FLOAT_EQ(y, placed.m[7]);
    }
    ASSERT_EQ(lot.roomAsked.size(), 1u);
    // The room test counts storeys from the ground: the caster's storey 2 less the ground level 1
    // gives 1.
    EXPECT_EQ(lot.roomAsked[0], (std::array<float, 3>{1, placed.m[3], placed.m[7]}));
}

TEST(ZoraShadows, anActorInARoomCastsAtItsOwnHeightAlongItsYAxis) {
    ShadowLot lot;
    const Transform world = Transform::at(6, -2, 0.25f, 0.8f);
    lot.addActor(shadowRig(true), {3}, world);
    // Room 3 is moved onto the actor's own place, not that of its root joint, since the room is
    // asked for at the actor.
    lot.roomThree = {6, -2};
    ScenePose pose;
    pose.actorJoints = {{0, posedJoints(3)}};
    const wrn::render::Shadows shadows = zoraShadows(lot.scene, pose);
    ASSERT_EQ(shadows.casters.size(), 1u);
    const wrn::render::ShadowCaster& caster = shadows.casters.front();
    EXPECT_TRUE(caster.indoors);
    EXPECT_EQ(caster.storey, kGroundLevel);
    EXPECT_FLOAT_EQ(caster.position[2], 0.25f); // not the root joint's 1.25
    // Indoors the height alone comes from the actor; x and y still follow the posed root joint
    // through the world transform.
    std::array<float, 3> root = {0, 0.5f, 1};
    world.apply(root.data(), true);
    EXPECT_NEAR(caster.position[0], root[0], 1e-5f);
    EXPECT_NEAR(caster.position[1], root[1], 1e-5f);
    // The y axis (0, 1, 0) turned by 0.8 is (-sin 0.8, cos 0.8, 0), about (-0.72, 0.70, 0).
    EXPECT_NEAR(caster.facing[0], -std::sin(0.8f), 1e-5f);
    EXPECT_NEAR(caster.facing[1], std::cos(0.8f), 1e-5f);
    EXPECT_NEAR(caster.facing[2], 0, 1e-6f);
}

TEST(ZoraShadows, castersFollowThePosesActorOrder) {
    ShadowLot lot;
    lot.addActor(shadowRig(true), {0}, Transform::at(1, 0, 0, 0));
    // This actor has no root_trans, so it must drop out of the middle without leaving an empty
    // caster between the others.
    lot.addActor(shadowRig(false), {1}, Transform::at(2, 0, 0, 0));
    lot.addActor(shadowRig(true), {2}, Transform::at(3, 0, 0, 0));
    ScenePose pose;
    // The pose lists the actors backwards, so casters in the scene's order would fail the checks
    // below.
    pose.actorJoints = {{2, posedJoints(3)}, {1, posedJoints(3)}, {0, posedJoints(3)}};
    const wrn::render::Shadows shadows = zoraShadows(lot.scene, pose);
    ASSERT_EQ(shadows.casters.size(), 2u);
    EXPECT_EQ(shadows.casters[0].instances, (std::vector<std::size_t>{2}));
    EXPECT_EQ(shadows.casters[1].instances, (std::vector<std::size_t>{0}));
}

// Bounce light is a process-wide switch: each test that turns it on turns it off again.
struct BounceLightOn {
    BounceLightOn() { wrn::scene::litground::setOn(true); }
    // As a destructor this also runs when a failed ASSERT leaves the test early, so the switch
    // can't leak into later tests.
    ~BounceLightOn() { wrn::scene::litground::setOn(false); }
};

TEST(ZoraShadows, withBounceLightOnCarriesTheBallsOfThePosedBodyParts) {
    ShadowLot lot;
    // A body part of twelve vertices on its one joint, over a lit ground of one level without floor.
    wrn::scene::Mesh body;
    body.joints.resize(1);
    wrn::scene::Primitive& part = body.primitives.emplace_back();
    for (int i = 0; i < 12; ++i) {
        // The vertices alternate between x 0.5 and -0.5 at height 1, and each hangs on joint 0
        // with its full weight.
        part.positions.insert(part.positions.end(), {i % 2 == 0 ? 0.5f : -0.5f, 0, 1});
        part.boneIndices.insert(part.boneIndices.end(), {0, 0, 0, 0});
        part.boneWeights.insert(part.boneWeights.end(), {1, 0, 0, 0});
    }
    lot.scene.meshes.push_back(body);
    lot.scene.materials.emplace_back();
    lot.scene.lightings.emplace_back().ambient = {1, 1, 1};
    wrn::scene::Instance& instance = lot.scene.instances.front();
    instance.mesh = 0;
    instance.isZora = true;
    instance.lighting = 0;
    auto ground = std::make_shared<wrn::scene::LitGround>();
    ground->columns = 8;
    ground->rows = 8;
    ground->levels = 1;
    // The three arrays hold columns times rows times levels cells, 8 * 8 * 1 = 64; change the
    // sizes together.
    ground->direct.assign(64, {0, 0, 0, -10000});
    ground->indirect.assign(64, {});
    ground->average.assign(64, {});
    lot.scene.litGround = ground;
    ScenePose pose;
    // One joint matrix matches the body's single joint, and the first number in this entry and the
    // next is the instance set up above.
    pose.skins.push_back({0, ScenePose::Joints(1)});
    pose.places.push_back({0, Transform::at(1, 1, 0, 0)});

    wrn::scene::litground::setOn(false);
    EXPECT_TRUE(zoraShadows(lot.scene, pose).zoraBalls.empty());

    const BounceLightOn on;
    std::vector<std::array<float, 4>> want;
    wrn::scene::litground::zoraBalls(lot.scene, pose, want);
    // An entry holds four floats: one for the centre, two for the packed directions. The check
    // also stops the comparison below from passing on two empty lists.
    ASSERT_EQ(want.size(), 3u); // one ball: its centre and six packed directions
    EXPECT_EQ(zoraShadows(lot.scene, pose).zoraBalls, want);
}

} // namespace
} // namespace app

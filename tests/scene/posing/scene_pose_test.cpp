/*
 * Checks where poseActors puts actors and objects and what a ScenePose keeps between calls. The
 * holding and carrying tests build chains in an awkward list order and compare the result with
 * places multiplied out by hand, from the outermost holder inwards. The held pose tests call
 * poseActors several times on one pose, because a held pose is caught from the frame before. The
 * last tests check that the output lists describe the current frame alone and that each call is
 * timed once.
 */
#include "scene/posing/scene_pose.h"

#include "diag/timings.h"
#include "scene/posing/scene_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace wrn::scene {
namespace {

using posetest::actorOf;
using posetest::addShown;
using posetest::expectSame;
using posetest::placesOf;
using posetest::restPose;
using posetest::zoraJoints;
using posetest::zTurnDegrees;
namespace body = posetest::body;

// The joint's rest place in the rig's own space. Multiply it on the right of an actor's world to
// get the joint in the world.
Transform rest(const std::shared_ptr<const Rig>& rig, int joint) { return restPose(*rig)[std::size_t(joint)]; }

// actorJoints is a list and could hold an actor twice. The insert fails the test in that case,
// where the size of the set alone would hide it.
std::set<std::uint64_t> posedZora(const ScenePose& pose) {
    std::set<std::uint64_t> seen;
    for (const auto& [index, joints] : pose.actorJoints)
        EXPECT_TRUE(seen.insert(index).second) << "Zora " << index << " posed twice";
    return seen;
}

TEST(ScenePoseHolding, AZoraHeldByAHeldZoraSitsOnItsDirectHolder) {
    const auto zoraRig = posetest::bodyRig();
    const auto stick = posetest::stickRig(2);
    Scene scene;
    // The turn makes the order of the multiplications matter, so a swapped product would not pass.
    Actor object = actorOf(100, stick, Transform::at(10, 0, 0, 0.5f));
    // A slot number picks an entry of this list, and the entry is a joint index. The carrier's
    // holder slot is left at its default and lands on joint 1.
    object.slots = {1};
    // This world and the carried Zora's own are far from the expected places, so using either by
    // mistake would show.
    Actor carrier = actorOf(1, zoraRig, Transform::at(-5, -5, 0, 0));
    carrier.holder = 100;
    carrier.slots = {body::kHand};
    Actor carried = actorOf(2, zoraRig, Transform::at(3, 3, 0, 0));
    carried.holder = 1;
    const std::uint64_t shown = addShown(scene, posetest::skinMesh({"spine"}));
    posetest::skin(scene, carried, shown);
    scene.objectActors = {object};
    scene.actors = {carried, carrier}; // the held one comes first in the scene
    ScenePose pose;
    poseActors(scene, 0, pose);

    const Transform carrierWorld = object.world * rest(stick, 1);
    // Built on the carrier's new world, not on its own one or on the object directly. This is why
    // the carrier has to be posed before the one it carries.
    const Transform carriedWorld = carrierWorld * rest(zoraRig, body::kHand);
    ASSERT_EQ(pose.actorJoints.size(), 2u);
    // The first of each pair is a position in scene.actors, so 1 is the carrier with id 1 and 0 is
    // the carried Zora with id 2.
    EXPECT_EQ(pose.actorJoints[0].first, 1u); // the carrier is posed first
    EXPECT_EQ(pose.actorJoints[1].first, 0u);
    // Unlike actorJoints, this and worlds are keyed by actor id.
    ASSERT_EQ(pose.holderPlaces.size(), 2u);
    expectSame(pose.holderPlaces.at(1), carrierWorld, 1e-5f, "carrier's holder place");
    expectSame(pose.holderPlaces.at(2), carriedWorld, 1e-5f, "carried's holder place");
    expectSame(pose.worlds.at(2), carriedWorld, 1e-5f, "carried's world");
    const std::vector<Transform> drawn = placesOf(pose, shown);
    ASSERT_EQ(drawn.size(), 1u);
    expectSame(drawn[0], carriedWorld, 1e-5f, "carried's instance");
    ASSERT_EQ(pose.skins.size(), 1u);
    ASSERT_EQ(pose.skins[0].second.size(), 1u);
    // Skin matrices stay in the rig's own space. The mesh binds are identity, so the matrix equals
    // the spine's rest place, and the world part comes separately through places.
    expectSame(pose.skins[0].second[0], rest(zoraRig, body::kSpine), 1e-5f, "skin matrix");
    // The object shows no mesh, but its joints are still needed to place the Zora on it.
    ASSERT_TRUE(pose.objectJoints.contains(100));
    EXPECT_EQ(pose.objectJoints.at(100).size(), 2u);
}

TEST(ScenePoseHolding, LongChainsAndCirclesPoseEveryZoraOnce) {
    struct Case {
        std::string name;
        // A holder of 0 means that nobody holds this Zora.
        std::vector<int> holders; // the holder id of Zora id 1, 2, ...
    };
    // In the last case 1 is held by 3, 2 by 1 and 3 by 2, which closes the circle, while 4 hangs
    // on 1 from outside. No Zora there is free of a holder, so waiting for one to start from would
    // never end.
    const std::vector<Case> cases = {
        {"a chain of six", {0, 1, 2, 3, 4, 5}},
        {"two holding each other", {2, 1}},
        {"one holding itself", {1}},
        {"a circle of three under a fourth", {3, 1, 2, 1}},
    };
    const auto zoraRig = posetest::bodyRig();
    for (const Case& c : cases) {
        Scene scene;
        for (std::size_t k = 0; k < c.holders.size(); ++k) {
            Actor zora = actorOf(int(k) + 1, zoraRig, Transform::at(float(k), 0, 0, 0));
            zora.holder = c.holders[k];
            zora.slots = {body::kHand};
            // Inserting at the front reverses the list, so that a plain walk through it would meet
            // each link of the chain before its holder.
            scene.actors.insert(scene.actors.begin(), zora); // the deepest first
        }
        ScenePose pose;
        poseActors(scene, 0, pose);
        EXPECT_EQ(posedZora(pose).size(), c.holders.size()) << c.name;
        // Zora in a circle must also get a world, even though no order puts every holder first.
        EXPECT_EQ(pose.worlds.size(), c.holders.size()) << c.name;
    }
}

TEST(ScenePoseHolding, WithoutAPosedHolderJointAZoraKeepsItsOwnWorld) {
    const auto zoraRig = posetest::bodyRig();
    struct Case {
        std::string name;
        int holder;
        std::uint64_t slot;
        std::vector<int> slots; // the holder object's
        bool holderRigged;
    };
    // Each row breaks one link between the Zora and a joint: the holder's id, the slot number (3
    // in a list of one), the slot's joint (-1 for none, or 9 on a rig of two joints), or the
    // holder's rig, without which it is not posed.
    const std::vector<Case> cases = {
        {"no such holder", 999, 0, {1}, true},         {"no such slot", 50, 3, {1}, true},
        {"a slot without a joint", 50, 0, {-1}, true}, {"a joint past the holder's", 50, 0, {9}, true},
        {"a holder not posed", 50, 0, {1}, false},
    };
    for (const Case& c : cases) {
        Scene scene;
        Actor holder = actorOf(50, c.holderRigged ? posetest::stickRig(2) : nullptr, Transform::at(9, 9, 9, 0));
        holder.slots = c.slots;
        Actor zora = actorOf(7, zoraRig, Transform::at(1, 2, 3, 0.4f));
        zora.holder = c.holder;
        zora.holderSlot = c.slot;
        scene.objectActors = {holder};
        scene.actors = {zora};
        ScenePose pose;
        poseActors(scene, 0, pose);
        expectSame(pose.worlds.at(7), zora.world, 1e-6f, c.name);
        // No entry is written when the holder's joint can't be found, so a reader can tell a held
        // Zora from one standing at its own world.
        EXPECT_TRUE(pose.holderPlaces.empty()) << c.name;
    }
}

TEST(ScenePoseCarrying, CarriedAndHangingObjectsFollowTheirCarriers) {
    const auto zoraRig = posetest::bodyRig();
    const auto stick = posetest::stickRig(2);
    Scene scene;
    const std::uint64_t iP = addShown(scene, posetest::skinMesh({"o1"}));
    const std::uint64_t iQ = addShown(scene, posetest::skinMesh({"o1"}));
    const std::uint64_t iR = addShown(scene, posetest::skinMesh({"o0"}));
    // Everything carried gets this world, so an object that wrongly kept its own place would be
    // about 140 units off.
    const Transform far = Transform::at(100, 100, 0, 0);
    // Each link has its own offset and turn, so a link that is skipped, repeated or multiplied in
    // the wrong order changes the result.
    const Transform t = Transform::at(0, 0, 0.1f, 0.2f), v = Transform::at(0.5f, 0, 0, 1),
                    u = Transform::at(0, 0, 1, -1);
    Actor p = actorOf(10, stick, far), q = actorOf(20, stick, far), r = actorOf(30, stick, far);
    posetest::skin(scene, p, iP);
    posetest::skin(scene, q, iQ);
    posetest::skin(scene, r, iR);
    // p carries q by naming the instance that q skins. q carries r in the same way, and the Zora
    // carries p.
    p.held = {{.instance = iQ, .joint = 1, .place = v}};
    q.held = {{.instance = iR, .joint = 1, .place = u}};
    Actor zora = actorOf(1, zoraRig, Transform::at(1, 2, 0, 0.3f));
    zora.held = {{.instance = iP, .joint = body::kHand, .place = t}};
    scene.objectActors = {r, q, p}; // each hangs on one later in the list
    scene.actors = {zora};
    ScenePose pose;
    poseActors(scene, 0, pose);

    // From left to right: the carrier's world, the carrying joint in the carrier's space, and the
    // object's offset from that joint. The next two lines continue from this result.
    const Transform placeP = zora.world * rest(zoraRig, body::kHand) * t;
    const Transform placeQ = placeP * rest(stick, 1) * v;
    const Transform placeR = placeQ * rest(stick, 1) * u;
    const std::vector<std::pair<std::uint64_t, Transform>> expected = {{iP, placeP}, {iQ, placeQ}, {iR, placeR}};
    for (const auto& [instance, place] : expected) {
        const std::vector<Transform> drawn = placesOf(pose, instance);
        // The instance is listed both by its carrier and by its own object actor, but must be
        // drawn once.
        ASSERT_EQ(drawn.size(), 1u) << "instance " << instance;
        expectSame(drawn[0], place, 1e-4f, "instance " + std::to_string(instance));
    }
    expectSame(pose.worlds.at(10), placeP, 1e-4f, "carried object's world");
    expectSame(pose.worlds.at(20), placeQ, 1e-4f, "hanging object's world");
    expectSame(pose.worlds.at(30), placeR, 1e-4f, "object hanging on that");
    EXPECT_EQ(pose.skins.size(), 3u);

    // Nobody carries them any more: each is drawn at its own world.
    scene.actors[0].held.clear();
    // Index 1 is q and index 2 is p. r, at index 0, holds nothing.
    scene.objectActors[1].held.clear();
    scene.objectActors[2].held.clear();
    poseActors(scene, 0.1, pose);
    for (std::uint64_t instance : {iP, iQ, iR}) {
        const std::vector<Transform> drawn = placesOf(pose, instance);
        ASSERT_EQ(drawn.size(), 1u);
        expectSame(drawn[0], far, 1e-6f, "free instance");
    }
    // An object has an entry in worlds only while it is carried, and an entry from the earlier
    // frame must not stay behind.
    EXPECT_FALSE(pose.worlds.contains(10));
}

// One Zora and two clips that turn its spine by different angles, so the angle alone tells which
// frame a held pose was caught from.
struct HeldPoseFixture : ::testing::Test {
    // Must stay above the two animations, because members are initialised in the order they are
    // declared and both use the rig.
    std::shared_ptr<const Rig> rig = posetest::bodyRig();
    std::shared_ptr<const RigAnimation> thirty = posetest::shared(*rig, posetest::turning("spine", 30));
    std::shared_ptr<const RigAnimation> sixty = posetest::shared(*rig, posetest::turning("spine", 60));
    Scene scene;
    ScenePose pose;

    void SetUp() override { scene.actors = {actorOf(5, rig)}; }
    Actor& zora() { return scene.actors[0]; }
    // Has no animation of its own. Priority 5 puts it over clips at 0 and under those at 9, which
    // lets a test choose whether the held pose is seen.
    static ActorClip holding(double start) { return {.start = start, .weight = 1, .priority = 5, .holdsPose = true}; }
    float posedSpine() const { return zTurnDegrees(zoraJoints(pose, 0)->at(body::kSpine)); }
    // The pose caught for actor 5, whether or not another layer hides it. The entry pairs the
    // start time of the clip that caught it with one value per joint. The turn is wrapped in a
    // transform without an offset so that zTurnDegrees can read it.
    float caughtSpine() const {
        const auto& caught = pose.heldPoses.at(5).second;
        return zTurnDegrees(Transform::of({}, caught.at(body::kSpine).turn));
    }
};

TEST_F(HeldPoseFixture, AHeldPoseIsCaughtAtItsStartAndKeptWhileItPlays) {
    zora().clips = {posetest::playing(thirty)};
    poseActors(scene, 1, pose);
    EXPECT_NEAR(posedSpine(), 30, 1e-3f);
    EXPECT_TRUE(pose.heldPoses.empty());

    zora().clips = {holding(2), posetest::playing(sixty, 0)};
    // The pose is caught from the frame at time 1, where the spine stood at 30, before the 60
    // degree clip can show.
    poseActors(scene, 2, pose);
    EXPECT_EQ(pose.heldPoses.at(5).first, 2);
    EXPECT_NEAR(caughtSpine(), 30, 1e-3f);
    EXPECT_NEAR(posedSpine(), 30, 1e-3f); // the held pose plays over the lower layer

    // The other clip now lies over the held pose, so the posed spine and the caught one differ.
    // The frame at time 3 therefore leaves 60 degrees to be caught next.
    zora().clips = {holding(2), posetest::playing(sixty, 9)};
    poseActors(scene, 3, pose);
    EXPECT_NEAR(posedSpine(), 60, 1e-3f);
    EXPECT_NEAR(caughtSpine(), 30, 1e-3f); // not caught again while that start plays

    zora().clips = {holding(3.5), posetest::playing(sixty, 9)};
    poseActors(scene, 4, pose);
    // A start other than the stored 2 is what marks a new hold. With the same start the 30 degrees
    // would have stayed.
    EXPECT_EQ(pose.heldPoses.at(5).first, 3.5);
    EXPECT_NEAR(caughtSpine(), 60, 1e-3f); // restarted: caught from the last frame

    zora().clips = {posetest::playing(sixty)};
    poseActors(scene, 5, pose);
    EXPECT_TRUE(pose.heldPoses.empty());
    // The last joints are still kept while clips play, since a hold beginning in the next frame
    // would need them.
    EXPECT_TRUE(pose.heldJoints.contains(5));

    zora().clips.clear(); // the idle alone keeps no held pose
    poseActors(scene, 6, pose);
    EXPECT_TRUE(pose.heldJoints.empty());
}

TEST_F(HeldPoseFixture, AnActorWithoutAnIdHoldsNoPose) {
    // Held poses are stored by id, and 0 counts as no id. Several such actors would otherwise
    // share one entry.
    zora().id = 0;
    zora().clips = {posetest::playing(thirty)};
    poseActors(scene, 1, pose);
    zora().clips = {holding(2)};
    poseActors(scene, 2, pose);
    EXPECT_TRUE(pose.heldJoints.empty());
    EXPECT_TRUE(pose.heldPoses.empty());
    EXPECT_NEAR(posedSpine(), 0, 1e-3f); // nothing held, so the rest pose
}

TEST_F(HeldPoseFixture, ANewRigDropsTheHeldPoses) {
    // The first run keeps the rig and shows that the held pose survives. Only the second run
    // changes it.
    for (const bool rebuilt : {false, true}) {
        // Starts each run from an empty pose, so nothing caught in the first run reaches the
        // second.
        pose = {};
        zora().rig = rig;
        zora().clips = {posetest::playing(thirty)};
        poseActors(scene, 1, pose);
        zora().clips = {holding(2)};
        poseActors(scene, 2, pose);
        const std::weak_ptr<const Rig> old = zora().rig;
        if (rebuilt) {
            // The same joints in a new rig object, as an outfit's adjustments make.
            zora().rig = std::make_shared<const Rig>(*rig);
            EXPECT_FALSE(old.expired()); // the pose keeps the old rig, so its address can't come back
        }
        poseActors(scene, 3, pose);
        // The pose stores the rig pointer it last used for each id and compares the object, not
        // its joints.
        EXPECT_EQ(pose.posedRigs.at(5), zora().rig);
        EXPECT_NEAR(posedSpine(), rebuilt ? 0 : 30, 1e-3f) << rebuilt;
        // The entry for this start remains but is empty, so the clip holds nothing and the spine
        // goes back to rest.
        EXPECT_EQ(pose.heldPoses.at(5).second.empty(), rebuilt);
    }
}

TEST_F(HeldPoseFixture, AZoraWithoutClipsPlaysItsIdle) {
    anim::Animation idle;
    idle.length = 1000;
    idle.channels = {layeredtest::turnChannel("spine", {})};
    // Curve 2 is the turn about z. Replacing its fixed value with a rising one makes the angle
    // show which time was played.
    idle.channels[0].curves[2] = test::keyedCurve({{0, 0}, {1000, 90}});
    zora().idle = posetest::shared(*rig, std::move(idle));
    zora().idleStart = 1;
    struct Case {
        std::string name;
        float speed;
        bool loops;
        double time;
        float expected; // the idle's spine curve at the played time
    };
    // Samples the curve itself, so the expected angles don't assume how it runs between its two
    // keys.
    const auto at = [&](float ms) { return zora().idle->animation->channels[0].curves[2].sample(ms); };
    // The idle starts at 1 second. At 1.25 it has run 250 ms, so backwards it plays 1000 - 250 =
    // 750. At 2.5 it has run 1500 ms, which wraps to 500 when it loops and stops at 1000 when it
    // doesn't. Before the start it shows time 0.
    const std::vector<Case> cases = {
        {"backwards from the end", -1, true, 1, at(1000)}, {"backwards a quarter in", -1, true, 1.25, at(750)},
        {"forwards and wrapped", 1, true, 2.5, at(500)},   {"held at its end", 1, false, 2.5, at(1000)},
        {"before its start", 1, true, 0.5, at(0)},
    };
    for (const Case& c : cases) {
        zora().idleSpeed = c.speed;
        zora().idleLoops = c.loops;
        // One pose serves all rows although the time also goes back, so the idle must follow from
        // the time given and not from earlier calls.
        poseActors(scene, c.time, pose);
        EXPECT_NEAR(posedSpine(), c.expected, 0.1f) << c.name; // turns play along whole frames
    }
    EXPECT_GT(std::fabs(at(750) - at(1000)), 1); // the rows tell the times apart
}

TEST(ScenePoseFrames, ListsFollowThisFramesActors) {
    const auto zoraRig = posetest::bodyRig();
    Scene scene;
    for (int id : {1, 2}) {
        Actor zora = actorOf(id, zoraRig);
        // The rig has no joint called "nothing", but the mesh still needs a matrix for it, so the
        // matrix count below must stay at three.
        posetest::skin(scene, zora, addShown(scene, posetest::skinMesh({"spine", "head", "nothing"})));
        scene.actors.push_back(zora);
    }
    Actor object = actorOf(40, posetest::stickRig(3));
    posetest::skin(scene, object, addShown(scene, posetest::skinMesh({"o2"})));
    object.skinned.push_back({.instance = 99}); // past the scene's instances: skipped
    scene.objectActors = {object};
    ScenePose pose;
    // The second frame must give the same sizes as the first. Lists that were added to without
    // being emptied would double.
    for (double time : {0.0, 0.1}) {
        poseActors(scene, time, pose);
        EXPECT_EQ(pose.places.size(), 3u);
        ASSERT_EQ(pose.skins.size(), 3u);
        for (const auto& [instance, matrices] : pose.skins)
            EXPECT_EQ(matrices.size(), scene.meshes[std::size_t(scene.instances[instance].mesh)].joints.size());
        // Counts the Zora alone. Joints of objects go to objectJoints, while posedRigs counts both
        // kinds and so has 3.
        EXPECT_EQ(pose.actorJoints.size(), 2u);
        EXPECT_EQ(pose.posedRigs.size(), 3u);
    }
    // The removed Zora's mesh and instance stay in the scene. Being skinned by a posed actor is
    // what gets an instance into the lists, so only the first Zora's remains.
    scene.actors.pop_back();
    scene.objectActors[0].rig = nullptr; // no longer posed
    poseActors(scene, 0.2, pose);
    EXPECT_EQ(pose.places.size(), 1u);
    EXPECT_EQ(pose.skins.size(), 1u);
    EXPECT_EQ(pose.actorJoints.size(), 1u);
    EXPECT_TRUE(pose.objectJoints.empty());
    // The rigs of both the removed Zora and the object without a rig are let go, so the pose
    // doesn't keep them alive.
    EXPECT_EQ(pose.posedRigs.size(), 1u);
    EXPECT_EQ(pose.worlds.size(), 1u);
}

TEST(ScenePoseFrames, RecordsOneTimingACall) {
    Scene scene;
    scene.actors = {actorOf(1, posetest::bodyRig())};
    ScenePose pose;
    diag::setTimings(true);
    // Taking the timings also empties them, which drops whatever was recorded before this test.
    diag::takeTimings();
    poseActors(scene, 0, pose);
    const std::string once = diag::takeTimings();
    poseActors(scene, 0, pose);
    poseActors(scene, 0, pose);
    // Covers only the two calls since the last take, so it reports 2 and not 3.
    const std::string twice = diag::takeTimings();
    // The switch is shared by the whole process, so it is turned off again before the last check
    // and for the tests that follow.
    diag::setTimings(false);
    EXPECT_NE(once.find("pose actors: 1 calls"), std::string::npos) << once;
    EXPECT_NE(twice.find("pose actors: 2 calls"), std::string::npos) << twice;
    poseActors(scene, 0, pose);
    EXPECT_EQ(diag::takeTimings(), "");
}

} // namespace
} // namespace wrn::scene

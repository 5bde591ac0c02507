/*
 * Checks how the live lot turns placed objects into animated actors and keeps their clips, joints
 * and held objects right from frame to frame. Most tests give an object a skinned model, write its
 * animations straight into the simulation object, set the simulation time and run one animation
 * pass, then read the actor list of the scene. The clip tests follow two animations on one object
 * through running, ending and being held. The last tests cover objects moved by a single joint,
 * objects hanging in an animated object's slot, and the blend weights read back for saving.
 */
#include "app/live_lot/lot_life.h"

#include "app/live_lot/object_materials.h"
#include "live_lot_case.h"
#include "scene/builder/model_keys.h"
#include "scene/posing/posing.h"
#include "support/animated_objects.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::PlacedObject;
using wrn::scene::Transform;
using wrn::sim::PlayingAnimation;
namespace sample = wrn::test::sample;

using wrn::test::doorAnimation;
using wrn::test::doorRig;

// Sets the four fields the tests vary; the layer is stored as the priority. Looping and fade
// settings keep their defaults, and a test that needs them sets them on the result.
PlayingAnimation playing(const std::string& name, double startMs, float lengthMs, int layer = 0) {
    PlayingAnimation animation;
    animation.name = name;
    animation.startMs = startMs;
    animation.lengthMs = lengthMs;
    animation.priority = layer;
    return animation;
}

// Names come in the actor's clip order, which the tests compare too. A clip without an animation
// gives an empty name instead of being skipped, so the count and the positions still match the
// clips.
std::vector<std::string> clipNames(const Actor& actor) {
    std::vector<std::string> names;
    for (const Actor::Clip& clip : actor.clips)
        names.push_back(clip.animation && clip.animation->animation ? clip.animation->animation->name : "");
    return names;
}

// The shared ground of these tests: the fridge they animate, a few named door clips and helpers
// that reach from an object's id to its placed object, actor and instance. A test gives the object
// a rigged model first, then sets what plays, then calls animateAt.
class AnimatedObjects : public wrn::test::LiveLotCase {
protected:
    void SetUp() override {
        LiveLotCase::SetUp();
        // With nothing added ahead, the drawn time is the simulation time, so the tests can work
        // out the expected clip times from the number they pass to animateAt.
        life->aheadMs = 0;
        fridge = firstOf(sample::kFridgeGuid);
        // All six clips last 1000 ms. "turning" alone is built with the flag set, and the test
        // about root movement depends on that difference.
        for (const char* name : {"open", "short", "long", "first", "second", "turning"})
            addAnimation(doorAnimation(name, 1000, std::string(name) == "turning"));
    }
    // Returns the index of the skinned mesh in the scene. Passing another rig, or asking for
    // morphs, lets a test make a model that can't be animated or one with blend shapes.
    int rigModel(std::int16_t id, std::shared_ptr<const wrn::scene::Rig> rig = doorRig(), bool morphs = false) {
        // The sample's models follow their "root"; these objects animate whole.
        placed(id).followName.clear();
        return wrn::test::skinObjectModel(*life, scene, placed(id), std::move(rig), morphs);
    }
    // Gives a pointer into the scene's list, or null when the object has no actor. Look the actor
    // up again after the list has changed, since adding or erasing elements can leave an earlier
    // pointer dangling.
    Actor* actorOf(std::int16_t id) {
        for (Actor& actor : scene.objectActors)
            if (actor.id == id) return &actor;
        return nullptr;
    }
    // Sets the clock by hand and runs one pass. The simulation itself doesn't step, so what a test
    // wrote as playing stays as written, and time may jump as far as the test likes.
    void animateAt(double drawnMs) {
        world().simulationTime = drawnMs;
        life->animateObjects(scene);
    }
    std::uint64_t instanceOf(std::int16_t id) { return std::uint64_t(placed(id).instance); }

    std::int16_t fridge = 0;
};

TEST_F(AnimatedObjects, anObjectGetsAnActorOnlyOnceItHasSomethingToAnimateAndKeepsIt) {
    const int mesh = rigModel(fridge);
    // None of the three weights may count as a shown blend. NaN and infinity need cases of their
    // own because a plain comparison with zero would let them through.
    placed(fridge).savedBlends = {{"a", "b", 0},
                                  {"c", "d", std::numeric_limits<float>::quiet_NaN()},
                                  {"e", "f", std::numeric_limits<float>::infinity()}};
    animateAt(100);
    EXPECT_EQ(actorOf(fridge), nullptr) << "zero and non-finite blend weights show nothing";

    // The states are filled with 7 so that the 0 expected below must have been written by the
    // animation pass. The list needs fridge + 1 entries for the fridge's id to be a valid index.
    life->materials.materialStates.assign(fridge + 1, 7);
    simulated(fridge).animation = playing("open", 0, 1000);
    // Emptied so that the list compared below holds just what the next pass adds.
    life->changedInstances.clear();
    animateAt(200);
    const Actor* actor = actorOf(fridge);
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(actor->skinned.size(), 1u);
    EXPECT_EQ(actor->skinned[0].instance, instanceOf(fridge));
    EXPECT_EQ(actor->skinned[0].nodes, (std::vector<int>{0, 1}));
    EXPECT_EQ(actor->rig->nodes.size(), 3u);
    EXPECT_EQ(actor->slots.size(), placed(fridge).slots.size());
    EXPECT_EQ(scene.instances[instanceOf(fridge)].mesh, mesh);
    EXPECT_EQ(life->changedInstances, std::vector<std::uint64_t>{instanceOf(fridge)});
    EXPECT_EQ(life->materials.materialStates[std::size_t(fridge)], 0) << "the new mesh is dressed again";
    EXPECT_EQ(clipNames(*actor), std::vector<std::string>{"open"});

    // Ending the animation takes away the clips but not the actor, and the count at the end shows
    // that no second actor was made on the way.
    simulated(fridge).animation = std::nullopt;
    animateAt(300);
    ASSERT_NE(actorOf(fridge), nullptr) << "the actor stays";
    EXPECT_TRUE(actorOf(fridge)->clips.empty());
    EXPECT_EQ(std::count_if(scene.objectActors.begin(), scene.objectActors.end(),
                            [&](const Actor& a) { return a.id == fridge; }),
              1);
}

TEST_F(AnimatedObjects, eachObjectFindsItsOwnActorAfterTheActorListChangedBetweenFrames) {
    const std::int16_t bed = firstOf(sample::kBedGuid);
    rigModel(fridge);
    rigModel(bed);
    simulated(fridge).animation = playing("open", 0, 1000);
    simulated(bed).animation = playing("first", 0, 1000);
    animateAt(100);
    ASSERT_NE(actorOf(fridge), nullptr);
    ASSERT_NE(actorOf(bed), nullptr);

    // Another part of the lot drops the first actor and puts one of its own in front of the list.
    std::erase_if(scene.objectActors, [&](const Actor& a) { return a.id == scene.objectActors.front().id; });
    // Inserting a foreign actor at the front shifts the one that is left, so a position remembered
    // from the last frame now points at the wrong actor.
    Actor other;
    other.id = 555;
    scene.objectActors.insert(scene.objectActors.begin(), other);
    // Both objects get a new animation, so clips left over from the first frame can't pass for the
    // expected ones.
    simulated(fridge).animation = playing("second", 0, 1000);
    simulated(bed).animation = playing("long", 0, 1000);
    animateAt(200);
    // One of the two lost its actor above and needs a new one, while the other must be found at
    // its new position. A count of one for each rules out both a missing actor and a duplicate.
    for (const std::int16_t id : {fridge, bed}) {
        EXPECT_EQ(std::count_if(scene.objectActors.begin(), scene.objectActors.end(),
                                [&](const Actor& a) { return a.id == id; }),
                  1)
            << id;
    }
    EXPECT_EQ(clipNames(*actorOf(fridge)), std::vector<std::string>{"second"});
    EXPECT_EQ(clipNames(*actorOf(bed)), std::vector<std::string>{"long"});
    EXPECT_TRUE(actorOf(555)->clips.empty()) << "nobody's clips land on another's actor";
}

TEST_F(AnimatedObjects, anOverlayOrAShownBlendIsSomethingToAnimateToo) {
    const std::int16_t bed = firstOf(sample::kBedGuid);
    const std::int16_t tv = firstOf(sample::kTvGuid);
    rigModel(bed);
    rigModel(tv);
    // Neither object has an animation of its own here: the bed has just an overlay, and the TV
    // just a saved blend with a weight of 0.5.
    wrn::sim::PlayingOverlay overlay;
    overlay.name = "open";
    simulated(bed).overlays.push_back(overlay);
    placed(tv).savedBlends = {{"covers", "", 0.5f}};
    animateAt(100);
    EXPECT_NE(actorOf(bed), nullptr);
    ASSERT_NE(actorOf(tv), nullptr);
    ASSERT_EQ(actorOf(tv)->savedBlends.size(), 1u);
    EXPECT_EQ(actorOf(tv)->savedBlends[0].weight, 0.5f);
}

TEST_F(AnimatedObjects, anObjectWhoseModelCantBeAnActorIsNeverTriedAgain) {
    const std::int16_t bed = firstOf(sample::kBedGuid);
    // Two ways to fail: the fridge's rig has no nodes, and the bed's skinned model is recorded as
    // -1 under its lower-cased model name followed by its overrides key.
    rigModel(fridge, std::make_shared<wrn::scene::Rig>());
    rigModel(bed);
    life->materials
        .skinnedModels[wrn::scene::lower(placed(bed).model) + wrn::scene::modelkeys::overrides(placed(bed).overrides)] =
        -1;
    simulated(fridge).animation = playing("open", 0, 1000);
    simulated(bed).animation = playing("open", 0, 1000);
    animateAt(100);
    EXPECT_EQ(life->unanimatable, (std::set<std::int16_t>{std::min(fridge, bed), std::max(fridge, bed)}));
    // The fridge now has a good rig, but its id is already in the unanimatable set, so the second
    // pass must leave it alone.
    rigModel(fridge);
    animateAt(200);
    EXPECT_EQ(actorOf(fridge), nullptr) << "a rig with no bones is remembered";
    EXPECT_TRUE(scene.objectActors.empty());
}

TEST_F(AnimatedObjects, aShortAnimationEndedUnderALongerOneHoldsItsLastFrameBelowIt) {
    rigModel(fridge);
    // The long animation runs from 0 to 2000 ms and the short one from 500 to 1000 ms, both on
    // layer 2. At 800 ms both run, and at 1200 ms only the long one does.
    PlayingAnimation longer = playing("long", 0, 2000, 2);
    longer.fadesSet = true;
    simulated(fridge).secondAnimation = longer;
    simulated(fridge).animation = playing("short", 500, 500, 2);
    animateAt(800);
    const Actor* actor = actorOf(fridge);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(clipNames(*actor), (std::vector<std::string>{"long", "short"})) << "both play while the short one runs";
    for (const Actor::Clip& clip : actor->clips)
        EXPECT_EQ(clip.priority, 2);

    // The short one ended at 1000 ms. Its clip must stay in the list, held still, while the long
    // one's layer goes from 2 to 4.
    animateAt(1200);
    ASSERT_EQ(clipNames(*actor), (std::vector<std::string>{"long", "short"}));
    const Actor::Clip& previous = actor->clips[0];
    const Actor::Clip& held = actor->clips[1];
    EXPECT_EQ(previous.priority, 4) << "the previous one's clips move two layers up";
    EXPECT_FALSE(previous.frozen) << "the longer one still runs";
    EXPECT_EQ(held.priority, 2);
    // Start and end are both the animation's own start in seconds: 500 ms is 0.5.
    EXPECT_EQ(held.start, 0.5);
    EXPECT_EQ(held.end, 0.5);
    EXPECT_FALSE(held.fadesIn);
    EXPECT_FALSE(held.fadesOut);
    ASSERT_TRUE(held.fixedTime);
    // The held time is taken at the moment the short one ended, 1000 ms, and not at the drawn 1200
    // ms. It had run 1000 - 500 = 500 ms by then, half of its 1000 ms clip.
    EXPECT_EQ(*held.fixedTime, clipMs(*simulated(fridge).animation, 1000, 1000));
    EXPECT_EQ(*held.fixedTime, 500);
}

TEST_F(AnimatedObjects, aNewAnimationAfterTheLastKeepsItsLastPoseUnlessItMovesTheRoot) {
    rigModel(fridge);
    // "first" is over at 500 ms and "second" starts at 600 ms, so at 700 ms the first is no longer
    // running and can only be there as a held pose.
    simulated(fridge).secondAnimation = playing("first", 0, 500, 1);
    simulated(fridge).animation = playing("second", 600, 1000, 3);
    animateAt(700);
    const Actor* actor = actorOf(fridge);
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(clipNames(*actor), (std::vector<std::string>{"second", "first"}));
    const Actor::Clip& under = actor->clips[1];
    // The held clip gives up its own layer 1 for the new animation's layer 3.
    EXPECT_EQ(under.priority, 3) << "on the new one's layer";
    EXPECT_EQ(under.start, 0.0);
    EXPECT_EQ(under.end, 0.0);
    ASSERT_TRUE(under.fixedTime);
    // It stands where it stopped: 500 ms into a clip that is 1000 ms long.
    EXPECT_EQ(*under.fixedTime, 500);

    // The time and layer are the same as for "second", so the held pose can only have gone because
    // of the animation that plays now.
    simulated(fridge).animation = playing("turning", 600, 1000, 3);
    animateAt(700);
    EXPECT_EQ(clipNames(*actor), std::vector<std::string>{"turning"}) << "a root move without morph targets";

    // The new "first" takes the place of the old one by name and differs from it by one morph
    // target. That target is enough to bring the held clip back under a root move.
    wrn::anim::Animation morphing = doorAnimation("first", 1000);
    morphing.morphTargets.push_back({.type = 7, .name = "covers", .channels = {}});
    addAnimation(morphing);
    // Emptied so that nothing bound for the earlier "first" is used once its replacement is in
    // place.
    life->animations.bindings.clear();
    animateAt(700);
    ASSERT_EQ(clipNames(*actor), (std::vector<std::string>{"turning", "first"}));
    // The layer is now -1, where the held pose without a root move took layer 3.
    EXPECT_EQ(actor->clips[1].priority, -1);
}

TEST_F(AnimatedObjects, anAnimationThatRanItsDurationIsFrozenAtItsEnd) {
    rigModel(fridge);
    // The clip is 400 ms long while the animation plays for 1000 ms in a loop, so its end falls in
    // the middle of a round.
    wrn::anim::Animation shorter = doorAnimation("open", 400);
    addAnimation(shorter);
    PlayingAnimation open = playing("open", 0, 1000, 1);
    open.looped = true;
    simulated(fridge).animation = open;
    // At 900 ms the 1000 ms aren't over, so the clip still follows the clock and has no fixed
    // time.
    animateAt(900);
    const Actor* actor = actorOf(fridge);
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(actor->clips.size(), 1u);
    EXPECT_FALSE(actor->clips[0].fixedTime);
    EXPECT_FALSE(actor->clips[0].frozen);

    animateAt(2500);
    ASSERT_EQ(actor->clips.size(), 1u);
    const Actor::Clip& clip = actor->clips[0];
    EXPECT_TRUE(clip.frozen);
    EXPECT_FALSE(clip.fadesOut);
    ASSERT_TRUE(clip.fixedTime);
    // The time stops at the 1000 ms the animation was given: two full rounds of 400 ms leave 200
    // ms. Wrapping the drawn 2500 ms instead would give 100 ms.
    EXPECT_EQ(*clip.fixedTime, clipMs(open, 400, 2500));
    EXPECT_FLOAT_EQ(*clip.fixedTime, 200) << "a loop wraps into its length";
}

TEST_F(AnimatedObjects, aFollowJointObjectMovesItsInstanceByTheJoint) {
    PlacedObject& object = placed(fridge);
    // The rig is stored under the lower-cased model name. The joint's name differs in case too:
    // the object follows "Door", and the pose below is asked for "door".
    life->materials.rigs[wrn::scene::lower(object.model)] = doorRig();
    object.followName = "Door";
    object.followTransform = Transform::at(1, 0, 0, 0);
    simulated(fridge).animation = playing("open", 0, 1000);
    // Copied before followClips runs, because that call writes the moved place into the same
    // instance.
    const Transform standing = scene.instances[instanceOf(fridge)].transform;
    world().simulationTime = 1000;
    life->movedInstances.clear();
    life->followClips(scene);

    std::vector<std::pair<unsigned, Transform>> joints;
    const std::optional<Transform> joint =
        life->materials.jointPose(simulated(fridge), 1000, life->animations, object.model, "door", &joints, nullptr);
    ASSERT_TRUE(joint);
    // The object's standing place comes first, then the joint's pose, then the inverse of the
    // follow transform, which takes out the offset of 1 set above. The order matters, as
    // transforms don't commute.
    const Transform want = standing * *joint * object.followTransform.rigidInverse();
    ASSERT_EQ(life->movedInstances.size(), 1u);
    EXPECT_EQ(life->movedInstances[0].first, instanceOf(fridge));
    EXPECT_EQ(life->movedInstances[0].second.m, want.m);
    EXPECT_EQ(scene.instances[instanceOf(fridge)].transform.m, want.m);
    EXPECT_NE(want.m, standing.m);
    // The object also receives the pose of every joint, in the order jointPose lists them, each
    // multiplied by the standing place.
    ASSERT_EQ(object.joints.size(), joints.size());
    for (std::size_t j = 0; j < joints.size(); ++j) {
        EXPECT_EQ(object.joints[j].key, joints[j].first);
        EXPECT_EQ(object.joints[j].place.m, (standing * joints[j].second).m) << "in scene space";
    }

    // A second call at the same time must find nothing to move. That works because the place is
    // worked out from the remembered standing place; starting from the already moved instance
    // would apply the joint twice.
    life->movedInstances.clear();
    life->followClips(scene);
    EXPECT_TRUE(life->movedInstances.empty()) << "an unchanged place is no move";
    EXPECT_EQ(life->standingPlaces.at(instanceOf(fridge)).m, standing.m);
    life->animateObjects(scene);
    EXPECT_EQ(actorOf(fridge), nullptr) << "without blend shapes it stays with followClips";

    // The same object is skinned again, now with blend shapes, and that alone lets animateObjects
    // take it over.
    wrn::test::skinObjectModel(*life, scene, object, doorRig(), true);
    life->animateObjects(scene);
    EXPECT_NE(actorOf(fridge), nullptr) << "blend shapes to show make it an actor";
    // At 500 ms the door stands differently than at 1000 ms, so an empty list means the object was
    // passed over and not that its place happened to be the same.
    world().simulationTime = 500;
    life->movedInstances.clear();
    life->followClips(scene);
    EXPECT_TRUE(life->movedInstances.empty()) << "an actor isn't moved by its joint";
}

TEST_F(AnimatedObjects, anObjectInAnAnimatedObjectsSlotHangsOnItsJointAndLeavesTheZoraHands) {
    const std::int16_t phone = firstOf(sample::kPhoneGuid);
    Actor container;
    container.id = fridge;
    // Slots are listed by number and hold the joint each belongs to: slot 0 has none (-1), and
    // slot 1 hangs on joint 1.
    container.slots = {-1, 1};
    // A leftover from an earlier frame. It must be gone after the first call, even though nothing
    // new is hung there.
    container.held.push_back({.instance = 999});
    scene.objectActors.push_back(container);
    const std::uint64_t phoneInstance = instanceOf(phone);
    // Every Zora is made to hold the phone, so the test can tell when hands are emptied: not while
    // the phone's slot has no joint, but as soon as it hangs on one.
    for (Actor& zora : scene.actors)
        zora.held.push_back({.instance = phoneInstance, .joint = 3});
    // A reference into the lot's own list, so changing it below moves the phone to another slot
    // without a simulation step.
    LotLife::KnownPlace& known = life->knownPlaces.at(std::size_t(phone));
    known.container = fridge;
    known.slot = 0;
    life->hangInAnimated(scene);
    EXPECT_TRUE(scene.objectActors[0].held.empty()) << "slot 0 has no joint";
    for (const Actor& zora : scene.actors)
        EXPECT_EQ(zora.held.size(), 1u);

    known.slot = 1;
    life->hangInAnimated(scene);
    ASSERT_EQ(scene.objectActors[0].held.size(), 1u);
    EXPECT_EQ(scene.objectActors[0].held[0].instance, phoneInstance);
    EXPECT_EQ(scene.objectActors[0].held[0].joint, 1);
    // The phone hangs exactly at the joint, with no offset of its own.
    EXPECT_EQ(scene.objectActors[0].held[0].place.m, Transform{}.m);
    for (const Actor& zora : scene.actors)
        EXPECT_TRUE(zora.held.empty());
}

TEST_F(AnimatedObjects, drawnMorphsAnswersTheSavedNamesWithThePosesLastMatchingWeight) {
    const int mesh = rigModel(fridge, doorRig(), true);
    // Two of the mesh's three morphs share their names, so one saved name matches both weight 0
    // and weight 2.
    scene.meshes[std::size_t(mesh)].morphNames = {{"door_open", "x"}, {"lid", "y"}, {"door_open", "x"}};
    simulated(fridge).animation = playing("open", 0, 1000);
    animateAt(100);
    ASSERT_NE(actorOf(fridge), nullptr);
    // The saved names differ in case from the mesh's. The answers keep the saved spelling and
    // order, and a name the mesh lacks still gets an entry, with weight 0.
    life->materials.savedMorphs[wrn::scene::lower(placed(fridge).model)] = {
        {"Door_Open", "X"}, {"Lid", "y"}, {"none", "z"}};
    EXPECT_FALSE(life->drawnMorphs(scene, pose, fridge)) << "no weights posed yet";
    pose.morphWeights[instanceOf(fridge)] = {0.25f, 0.5f, 0.75f};
    using Weights = std::vector<wrn::cobject::NamedWeight>;
    EXPECT_EQ(life->drawnMorphs(scene, pose, fridge),
              (Weights{{"Door_Open", "X", 0.75f}, {"Lid", "y", 0.5f}, {"none", "z", 0}}));
    // With one weight posed, the match at index 2 has no weight, so the door falls back to index 0
    // and gives 0.25. The lid, at index 1, has none at all and gives 0.
    pose.morphWeights[instanceOf(fridge)] = {0.25f};
    EXPECT_EQ(life->drawnMorphs(scene, pose, fridge),
              (Weights{{"Door_Open", "X", 0.25f}, {"Lid", "y", 0}, {"none", "z", 0}}));
    // The same question for a Zora gives no answer, as opposed to a list of zeros.
    EXPECT_FALSE(life->drawnMorphs(scene, pose, zora(0)));
}

} // namespace
} // namespace app

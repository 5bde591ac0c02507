/*
 * Tests how an actor's clips become the layers to play at a given moment, and how elapsed time
 * becomes a position inside an animation. Most tests put one clip on an actor through actorWith,
 * call clipsAt and inspect the two lists it fills: the layered clips and the animations played.
 * The fixture keeps those lists between calls, so the size checks also show that clipsAt replaces
 * old content and doesn't append. Places go in as world transforms and come out in the actor's
 * space.
 */
#include "scene/posing/actor_clips.h"

#include "scene/posing/scene_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::scene {
namespace {

using posetest::expectSame;

struct ClipsFixture : ::testing::Test {
    // Members are initialised in declaration order, and the lambda for animation reads rig, so rig
    // must stay above it.
    std::shared_ptr<const Rig> rig = posetest::bodyRig();
    std::shared_ptr<const RigAnimation> animation = [this] {
        anim::Animation a = posetest::turning("spine", 10, 1000);
        a.turn = 0.5f;
        return posetest::shared(*rig, std::move(a));
    }();
    SlotPlaceFunction noSlots = [](int, std::uint32_t) { return std::optional<Transform>(); };
    std::vector<LayeredClip> clips;
    std::vector<const RigAnimation*> played;

    Actor actorWith(ActorClip clip) {
        Actor actor = posetest::actorOf(3, rig, Transform::at(4, 5, 0, 0.7f));
        // A clip that brings its own animation keeps it, and one that holds a pose stays without,
        // since either would otherwise be hidden by the fixture's animation.
        if (!clip.animation && !clip.holdsPose) clip.animation = animation;
        actor.clips = {clip};
        return actor;
    }
};

TEST_F(ClipsFixture, WeighsFadesAndSkipsClipsNotStarted) {
    struct Case {
        std::string name;
        ActorClip clip;
        double time;
        std::optional<float> weight; // none: the clip is left out
    };
    // A fade in rises linearly from 0.001 to 1, so halfway gives 0.001 + 0.999 * 0.5 = 0.5005. A
    // fade out is the time left over its length, held to 0 to 1: (5 - 4.5) / 2 = 0.25. Both
    // factors multiply the clip's own weight. The zero-length cases guard against dividing by
    // zero.
    const std::vector<Case> cases = {
        {"a clip starting later is skipped", {.start = 2, .weight = 1}, 1.5, std::nullopt},
        {"a clip starting now plays", {.start = 2, .weight = 0.6f}, 2, 0.6f},
        {"a fade in at its start", {.start = 1, .weight = 1, .fadesIn = true, .fadeIn = 2}, 1, 0.001f},
        {"halfway through its fade in", {.start = 1, .weight = 1, .fadesIn = true, .fadeIn = 2}, 2, 0.5005f},
        {"past its fade in", {.start = 1, .weight = 0.5f, .fadesIn = true, .fadeIn = 2}, 9, 0.5f},
        {"a fade in of no length does nothing", {.start = 1, .weight = 0.5f, .fadesIn = true}, 1, 0.5f},
        {"fading out", {.start = 0, .end = 5, .weight = 1, .fadesOut = true, .fadeOut = 2}, 4.5, 0.25f},
        {"before the fade out", {.start = 0, .end = 5, .weight = 1, .fadesOut = true, .fadeOut = 2}, 1, 1},
        {"faded out", {.start = 0, .end = 5, .weight = 1, .fadesOut = true, .fadeOut = 2}, 6, 0},
        {"a fade out of no length before its end", {.start = 0, .end = 5, .weight = 1, .fadesOut = true}, 4.9, 1},
        {"a fade out of no length at its end", {.start = 0, .end = 5, .weight = 1, .fadesOut = true}, 5, 0},
        {"a fade out ending before the start does nothing",
         {.start = 3, .end = 2, .weight = 1, .fadesOut = true, .fadeOut = 1},
         4,
         1},
        {"both fades",
         {.start = 0, .end = 4, .weight = 1, .fadesIn = true, .fadesOut = true, .fadeIn = 2, .fadeOut = 2},
         3,
         0.5f},
    };
    for (const Case& c : cases) {
        const Actor actor = actorWith(c.clip);
        clipsAt(actor, c.time, clips, played, noSlots, nullptr);
        // A clip not yet started is absent from both lists, whereas one that has faded out stays
        // in them with weight 0.
        if (!c.weight) {
            EXPECT_TRUE(clips.empty()) << c.name;
            EXPECT_TRUE(played.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(clips.size(), 1u) << c.name;
        EXPECT_NEAR(clips[0].weight, *c.weight, 1e-6f) << c.name;
        ASSERT_EQ(played.size(), 1u) << c.name;
        EXPECT_EQ(played[0], animation.get()) << c.name;
    }
}

TEST(PlayedTime, WrapsHoldsAndPlaysBackwards) {
    struct Case {
        std::string name;
        double elapsed;
        float length, speed;
        bool loops;
        float expected;
    };
    // Elapsed time is in seconds, length and result in milliseconds. Playing backwards counts down
    // from the end: a quarter second in gives 1000 - 250 = 750, and 1.25 seconds wraps to the same
    // place. At elapsed 0 a backwards loop must give 1000, not wrap to 0. A length of zero or less
    // gives 0, since there is nothing to wrap by.
    const std::vector<Case> cases = {
        {"plays on", 0.25, 1000, 1, false, 250},
        {"at twice the speed", 0.25, 1000, 2, false, 500},
        {"held at the end", 1.5, 1000, 1, false, 1000},
        {"wrapped when it loops", 1.5, 1000, 1, true, 500},
        {"backwards from the end", 0, 1000, -1, true, 1000},
        {"backwards a quarter in", 0.25, 1000, -1, true, 750},
        {"backwards and wrapped", 1.25, 1000, -1, true, 750},
        {"backwards and held at the start", 3, 1000, -1, false, 0},
        {"not yet started", -2, 1000, 1, false, 0},
        {"no length", 1, 0, 1, true, 0},
        {"a negative length", 1, -5, 1, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(playedTime(c.elapsed, c.length, c.speed, c.loops), c.expected, 1e-3f) << c.name;
}

TEST_F(ClipsFixture, FixedTimesAreHeldToTheAnimation) {
    struct Case {
        std::optional<float> fixed;
        float expected;
    };
    // A fixed time replaces the running one and is clamped to the animation's 0 to 1000. Without
    // it the clip runs from its start: (1.5 - 1) * 1000 = 500.
    for (const Case& c : std::vector<Case>{{-5, 0}, {300, 300}, {5000, 1000}, {std::nullopt, 500}}) {
        const Actor actor = actorWith({.start = 1, .speed = 1, .weight = 1, .fixedTime = c.fixed});
        clipsAt(actor, 1.5, clips, played, noSlots, nullptr);
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_FLOAT_EQ(clips[0].time, c.expected) << c.fixed.value_or(-1);
    }
}

TEST_F(ClipsFixture, TurnsByTheClipAndTheAnimation) {
    const Actor actor = actorWith({.weight = 1, .turnAngle = 0.2f});
    clipsAt(actor, 0, clips, played, noSlots, nullptr);
    ASSERT_EQ(clips.size(), 1u);
    // The clip's 0.2 and the animation's 0.5 add up; the mirrored binding below subtracts the
    // animation's part, giving -0.3.
    EXPECT_FLOAT_EQ(clips[0].turnAngle, 0.7f);

    anim::Animation mirroredTurning = posetest::turning("spine", 10);
    mirroredTurning.turn = 0.5f;
    const Actor mirrored = actorWith(
        {.animation = posetest::shared(*rig, std::move(mirroredTurning), true), .weight = 1, .turnAngle = 0.2f});
    clipsAt(mirrored, 0, clips, played, noSlots, nullptr);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_FLOAT_EQ(clips[0].turnAngle, 0.2f - 0.5f);
}

TEST_F(ClipsFixture, PlacesArriveInTheActorsSpace) {
    const Transform target = Transform::at(7, 1, 2, 0.3f);
    const Transform root = Transform::at(-1, 3, 0, -1.2f);
    const Actor actor =
        actorWith({.weight = 1, .skipsRootJoints = true, .skipsRootPlace = true, .rootPlace = root, .target = target});
    clipsAt(actor, 0, clips, played, noSlots, nullptr);
    ASSERT_EQ(clips.size(), 1u);
    ASSERT_TRUE(clips[0].target && clips[0].rootPlace);
    // Multiplying by the actor's transform undoes the conversion, so the result must be the world
    // place that was put in.
    expectSame(actor.world * *clips[0].target, target, 1e-5f, "target");
    expectSame(actor.world * *clips[0].rootPlace, root, 1e-5f, "root place");
    EXPECT_TRUE(clips[0].skipsRootJoints && clips[0].skipsRootPlace);
    EXPECT_FALSE(clips[0].targetOf); // no target object
}

TEST_F(ClipsFixture, LimbTargetsAskTheSlotPlacesOfTheTargetObject) {
    const Transform slot = Transform::at(2, 2, 1, 0.4f);
    std::vector<std::pair<int, std::uint32_t>> asked;
    // The lambda holds asked and slot by reference, so both must outlive the later calls through
    // targetOf.
    const SlotPlaceFunction slots = [&](int id, std::uint32_t hash) -> std::optional<Transform> {
        asked.emplace_back(id, hash);
        if (hash == 77) return slot;
        return std::nullopt;
    };
    const Actor actor = actorWith({.weight = 1, .targetObject = 12});
    clipsAt(actor, 0, clips, played, slots, nullptr);
    ASSERT_EQ(clips.size(), 1u);
    ASSERT_TRUE(clips[0].targetOf);
    const std::optional<Transform> found = clips[0].targetOf(77);
    ASSERT_TRUE(found);
    expectSame(actor.world * *found, slot, 1e-5f, "slot in actor space");
    EXPECT_FALSE(clips[0].targetOf(5));
    // The lookups happen when targetOf is called, once per call and with the clip's target object
    // as id. A slot that isn't found stays empty and doesn't turn into some default place.
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::uint32_t>>{{12, 77}, {12, 5}}));
}

TEST_F(ClipsFixture, AHeldPoseClipPlaysTheGivenPose) {
    const std::vector<HeldJoint> pose(rig->nodes.size());
    const Transform root = Transform::at(1, 0, 0, 0);
    const Actor actor = actorWith({.start = 1, .weight = 0.5f, .priority = 6, .rootPlace = root, .holdsPose = true});
    clipsAt(actor, 2, clips, played, noSlots, &pose);
    ASSERT_EQ(clips.size(), 1u);
    // The layer points at the caller's pose and doesn't copy it, so the pose must live as long as
    // the layers are used.
    EXPECT_EQ(clips[0].pose, &pose);
    EXPECT_EQ(clips[0].animation, nullptr);
    // A held pose has no running time: it stays at 0 although the clip began one second ago.
    EXPECT_EQ(clips[0].time, 0);
    EXPECT_FLOAT_EQ(clips[0].weight, 0.5f);
    EXPECT_EQ(clips[0].priority, 6);
    EXPECT_EQ(clips[0].start, 1);
    ASSERT_TRUE(clips[0].rootPlace);
    expectSame(actor.world * *clips[0].rootPlace, root, 1e-5f, "root place");
    EXPECT_TRUE(played.empty());
    // Without a pose to hold there is nothing to play.
    clipsAt(actor, 2, clips, played, noSlots, nullptr);
    EXPECT_TRUE(clips.empty());
}

} // namespace
} // namespace wrn::scene

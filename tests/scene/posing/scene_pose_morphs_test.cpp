/*
 * Checks that morph weights and eye values live in the ScenePose, keyed by instance, and last from
 * one poseActors call to the next. Clips drive them, and when the clips stop the last values stay.
 * The pose also remembers which mesh the weights belong to, so that they can be matched by name
 * when the instance shows another mesh. The fixture has one Zora and one instance, and the tests
 * switch between its two meshes by changing the instance's mesh index.
 */
#include "scene/posing/scene_pose.h"

#include "scene/posing/scene_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace wrn::scene {
namespace {

using posetest::actorOf;
using posetest::addShown;

// The value is the same at every time, so the expected weights don't depend on when the scene is
// posed.
anim::Channel constant(std::string name, float value) {
    return posetest::valueChannel(std::move(name), {test::constantCurve(value)});
}

struct MorphPoseFixture : ::testing::Test {
    std::shared_ptr<const Rig> rig = posetest::bodyRig();
    Scene scene;
    ScenePose pose;
    std::uint64_t shown = 0;

    // The animation has no joint channels, but it still has to be bound to the rig the Zora uses.
    std::shared_ptr<const RigAnimation> driving(std::vector<anim::Animation::MorphTarget> targets) {
        anim::Animation animation;
        animation.length = 1000;
        animation.morphTargets = std::move(targets);
        return posetest::shared(*rig, std::move(animation));
    }

    void SetUp() override {
        shown = addShown(scene, posetest::skinMesh({"head"}, {{"face", "smile"}, {"face", "frown"}}, true));
        // The shared names stand in another order with a new one between them, so copying weights
        // by position would give a visibly wrong result. This mesh also has no eye data, and no
        // instance shows it yet.
        scene.meshes.push_back(posetest::skinMesh({"head"}, {{"face", "frown"}, {"face", "wink"}, {"face", "smile"}}));
        Actor zora = actorOf(3, rig);
        posetest::skin(scene, zora, shown);
        scene.actors = {zora};
    }
    Actor& zora() { return scene.actors[0]; }
};

TEST_F(MorphPoseFixture, WeightsCarryOverToAnotherMeshByName) {
    zora().clips = {
        posetest::playing(driving({posetest::morphTarget("face", {constant("smile", 1), constant("frown", 0.25f)})}))};
    poseActors(scene, 0, pose);
    // Weights follow the order of the mesh's morphNames, here smile and then frown.
    EXPECT_EQ(pose.morphWeights.at(shown), (std::vector<float>{1, 0.25f}));
    EXPECT_EQ(pose.morphMeshes.at(shown), 0);

    zora().clips.clear();
    scene.instances[shown].mesh = 1; // the same instance now shows the other mesh
    poseActors(scene, 0.1, pose);
    // Now the order is frown, wink, smile: 0.25 moves from place 1 to 0, 1 moves from place 0 to
    // 2, and wink, which had no earlier value, gets 0.
    EXPECT_EQ(pose.morphWeights.at(shown), (std::vector<float>{0.25f, 0, 1}));
    EXPECT_EQ(pose.morphMeshes.at(shown), 1);

    pose.morphMeshes[shown] = 42; // a mesh that no longer exists
    poseActors(scene, 0.2, pose);
    // The old names can't be looked up, so no weight can be matched and all start again at 0.
    EXPECT_EQ(pose.morphWeights.at(shown), (std::vector<float>{0, 0, 0}));
}

TEST_F(MorphPoseFixture, SavedBlendsSeedTheFirstFrame) {
    scene.instances[shown].mesh = 1;
    // Names match whatever their case, a weight that is not a number counts for nothing, and the
    // first of two entries for the same morph wins. In mesh order this gives frown 0, wink 0.2 and
    // smile 0.7.
    zora().savedBlends = {{.name = "FACE", .secondName = "Smile", .weight = 0.7f},
                          {.name = "face", .secondName = "frown", .weight = std::numeric_limits<float>::quiet_NaN()},
                          {.name = "face", .secondName = "wink", .weight = 0.2f},
                          {.name = "face", .secondName = "wink", .weight = 0.9f}};
    poseActors(scene, 0, pose);
    EXPECT_EQ(pose.morphWeights.at(shown), (std::vector<float>{0, 0.2f, 0.7f}));
    zora().savedBlends = {{.name = "face", .secondName = "frown", .weight = 0.5f}};
    poseActors(scene, 0.1, pose); // only the first frame reads them
    EXPECT_EQ(pose.morphWeights.at(shown), (std::vector<float>{0, 0.2f, 0.7f}));
}

TEST_F(MorphPoseFixture, EyesFollowTheClipsAndKeepTheirValues) {
    zora().clips = {posetest::playing(driving({posetest::morphTarget(
        "eyes",
        {posetest::valueChannel("eyedirection", {test::constantCurve(0.5f), test::constantCurve(-0.5f)}),
         constant("r_eyestretch", 0.8f)},
        9)}))};
    poseActors(scene, 0, pose);
    // The two direction curves fill the first two values and the right stretch the fourth. The
    // third has no channel and stays 0.
    EXPECT_EQ(pose.eyes.at(shown), (EyeValues{0.5f, -0.5f, 0, 0.8f}));
    zora().clips.clear();
    poseActors(scene, 0.1, pose);
    EXPECT_EQ(pose.eyes.at(shown), (EyeValues{0.5f, -0.5f, 0, 0.8f}));

    scene.instances[shown].mesh = 1; // no eye data
    // The entry is removed instead of being kept for a later mesh with eyes.
    poseActors(scene, 0.2, pose);
    EXPECT_FALSE(pose.eyes.contains(shown));

    zora().skinned.clear(); // not posed: its values go
    poseActors(scene, 0.3, pose);
    EXPECT_TRUE(pose.morphWeights.empty());
    EXPECT_TRUE(pose.morphMeshes.empty());
}

TEST_F(MorphPoseFixture, BindingsAreCachedByMeshIndex) {
    zora().clips = {posetest::playing(driving({posetest::morphTarget("face", {constant("frown", 1)})}))};
    poseActors(scene, 0, pose);
    poseActors(scene, 0.1, pose);
    // Two frames with the same mesh and clip share one entry. The first half of its key is the
    // mesh index, 0 here.
    ASSERT_EQ(pose.morphBindings.entries.size(), 1u);
    EXPECT_EQ(pose.morphBindings.entries.begin()->first.first, 0);
    EXPECT_EQ(pose.morphWeights.at(shown), (std::vector<float>{0, 1}));
}

} // namespace
} // namespace wrn::scene

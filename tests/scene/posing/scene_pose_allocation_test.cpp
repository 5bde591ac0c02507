/*
 * Checks that poseActors reuses the memory held by ScenePose once it is warm. The busy scene is
 * extended with morphs, eyes, saved blends and a limb reach, posed twice to let the containers
 * grow, and then posed a third time while allocations are counted. The sizes checked at the end
 * show that the counted frame really ran those features.
 */
#include "scene/posing/scene_pose.h"

#include "scene/posing/scene_fixtures.h"

#include "support/allocation_watch.h"

#include <gtest/gtest.h>

namespace wrn::scene {
namespace {

TEST(ScenePoseAllocation, AWarmFrameAllocatesNothing) {
    Scene scene = posetest::busyScene();
    // Morphs and eyes on the second Zora's head, and a limb target asking for the carried object's joint.
    Mesh& head = scene.meshes[std::size_t(scene.instances[scene.actors[1].skinned[0].instance].mesh)];
    head.morphNames = {{"face", "smile"}, {"face", "frown"}};
    head.primitives[0].eyeUvs = {0.5f, 0.5f};
    anim::Animation face;
    face.length = 1000;
    face.morphTargets = {
        posetest::morphTarget("face", {posetest::valueChannel("smile", {test::keyedCurve({{0, 0}, {900, 1}})})}),
        posetest::morphTarget("eyes", {posetest::valueChannel("eyedirection", {test::constantCurve(0.3f)})}, 9)};
    const std::shared_ptr<const Rig>& rig = scene.actors[1].rig;
    scene.actors[1].clips.push_back({.animation = posetest::shared(*rig, std::move(face)), .weight = 1, .loops = true});
    scene.actors[1].savedBlends = {{.name = "face", .secondName = "frown", .weight = 0.4f}};
    anim::Animation reach = layeredtest::reachingArm({1, 1, 2});
    reach.ikChains[0].targets = {test::limbTargetRecord(2, test::samePair("o2"), 0, 0, test::nameHash("goal"), 0)};
    reach.length = 1000;
    scene.actors[1].clips.push_back(
        {.animation = posetest::shared(*rig, std::move(reach)), .weight = 1, .priority = 3, .targetObject = 30});
    // Makes sure the reach was bound to the rig. Without a chain the frame would skip the limb
    // work and the count would prove less.
    ASSERT_EQ(scene.actors[1].clips.back().animation->limbChains.size(), 1u);

    ScenePose pose;
    // Past every clip's start, so the held poses are caught in the warm-up.
    poseActors(scene, 0.5, pose);
    // The first frame starts from an empty pose. This one is the first to run with a previous
    // frame to read.
    poseActors(scene, 0.5 + 1 / 30.0, pose);
    test::allocation::start();
    poseActors(scene, 0.5 + 2 / 30.0, pose);
    test::allocation::stop();
    // Checked after counting stops, so allocations by the test macros stay out of the count.
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    // The frame did its work.
    EXPECT_EQ(pose.skins.size(), 3u);
    // One mesh for each Zora and one for the carried object. Only the second Zora's mesh has
    // morphs and eyes, hence the single entries below.
    EXPECT_EQ(pose.places.size(), 3u);
    EXPECT_EQ(pose.morphWeights.size(), 1u);
    EXPECT_EQ(pose.eyes.size(), 1u);
    EXPECT_GT(pose.morphWeights.begin()->second[0], 0);
    EXPECT_EQ(pose.heldPoses.size(), 2u);
}

} // namespace
} // namespace wrn::scene

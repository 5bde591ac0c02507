#include "scene/posing/scene_pose.h"

#include "scene/posing/scene_fixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace wrn::scene {
namespace {

void poseFrames(const Scene& scene, ScenePose& pose) {
    for (int frame = 0; frame < 40; ++frame)
        poseActors(scene, frame / 30.0, pose);
}

void expectSamePoses(const ScenePose& a, const ScenePose& b) {
    ASSERT_EQ(a.skins.size(), b.skins.size());
    for (std::size_t k = 0; k < a.skins.size(); ++k) {
        EXPECT_EQ(a.skins[k].first, b.skins[k].first);
        ASSERT_EQ(a.skins[k].second.size(), b.skins[k].second.size());
        for (std::size_t j = 0; j < a.skins[k].second.size(); ++j)
            EXPECT_EQ(a.skins[k].second[j].m, b.skins[k].second[j].m);
    }
    ASSERT_EQ(a.places.size(), b.places.size());
    for (std::size_t k = 0; k < a.places.size(); ++k)
        EXPECT_EQ(a.places[k].second.m, b.places[k].second.m);
}

TEST(ScenePoseThreads, TwoThreadsPoseAsOneAfterTheOther) {
    const Scene scene = posetest::busyScene();
    ScenePose first, second;
    poseFrames(scene, first);
    poseFrames(scene, second);
    expectSamePoses(first, second);
    ASSERT_EQ(first.skins.size(), 3u);
    ASSERT_EQ(first.heldPoses.size(), 2u);

    ScenePose left, right;
    std::thread one([&] { poseFrames(scene, left); });
    std::thread two([&] { poseFrames(scene, right); });
    one.join();
    two.join();
    expectSamePoses(left, first);
    expectSamePoses(right, first);
}

} // namespace
} // namespace wrn::scene

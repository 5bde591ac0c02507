/*
 * Checks that animateActors poses a scene and hands the result to the renderer in a fixed order:
 * the lot time, joints, morph weights, eyes, places and, only if the renderer takes them, shadows.
 * A recording renderer notes every call and keeps the values it was given. The expected calls are
 * listed from a ScenePose, either one made separately with poseActors or the one animateActors
 * filled in, so the tests do not depend on fixed instance numbers.
 */
#include "app/posing/animate_actors.h"

#include "scene/posing/scene_fixtures.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::EyeValues;
using wrn::scene::Scene;
using wrn::scene::ScenePose;
using wrn::scene::Transform;
namespace posetest = wrn::scene::posetest;

// Writes down every hand-over of a frame, in order, with what was handed.
class HandOverTrace : public wrn::test::StubRenderer {
public:
    // The names and instances of all calls in order; the vectors below hold the values of each
    // kind of call, in the order they came.
    std::vector<std::string> trace;
    std::vector<std::vector<Transform>> jointsGiven;
    std::vector<std::vector<float>> weightsGiven;
    std::vector<EyeValues> eyesGiven;
    std::vector<Transform> placesGiven;
    std::vector<wrn::render::Shadows> shadowsGiven;
    // No test passes a negative time, so -1 shows that setLotTime was not called.
    double lotTime = -1;

    void setLotTime(double seconds) override {
        trace.push_back("setLotTime");
        lotTime = seconds;
    }
    void setJoints(std::size_t instance, const std::vector<Transform>& joints) override {
        trace.push_back("setJoints " + std::to_string(instance));
        jointsGiven.push_back(joints);
    }
    void setMorphWeights(std::size_t instance, const std::vector<float>& weights) override {
        trace.push_back("setMorphWeights " + std::to_string(instance));
        weightsGiven.push_back(weights);
    }
    void setEyes(std::size_t instance, const std::array<float, 4>& eyes) override {
        trace.push_back("setEyes " + std::to_string(instance));
        eyesGiven.push_back(eyes);
    }
    void setPlace(std::size_t instance, const Transform& place) override {
        trace.push_back("setPlace " + std::to_string(instance));
        placesGiven.push_back(place);
    }
    void setShadows(wrn::render::Shadows shadows) override {
        trace.push_back("setShadows");
        shadowsGiven.push_back(std::move(shadows));
    }
};

// The value comes from a single constant curve, so the expected result does not depend on the time
// a test poses at.
wrn::anim::Channel constantValue(std::string name, float value) {
    return posetest::valueChannel(std::move(name), {wrn::test::constantCurve(value)});
}

// Two Zora, the first with a face that smiles and eyes that look aside, the second carrying an object that plays
// its own clip; a sun shadow whose room test puts nobody indoors.
Scene frameScene() {
    Scene scene = posetest::busyScene();
    const auto rig = posetest::bodyRig();
    // The mesh has two shapes, but the clip below drives only the smile. The result of addShown is
    // what ties the actor to this mesh in the skin call.
    const std::uint64_t face =
        posetest::addShown(scene, posetest::skinMesh({"head"}, {{"face", "smile"}, {"face", "frown"}}, true));
    Actor zora = posetest::actorOf(5, rig, Transform::at(3, 1, 0, 0.4f));
    posetest::skin(scene, zora, face);
    wrn::anim::Animation animation;
    animation.length = 1000;
    // The face target ends up in the pose's morph weights and the eyes target in its eye values,
    // which is why the first test expects exactly one entry of each.
    animation.morphTargets = {
        posetest::morphTarget("face", {constantValue("smile", 0.75f)}),
        posetest::morphTarget("eyes", {constantValue("r_eyestretch", 0.5f)}, 9),
    };
    zora.clips = {posetest::playing(posetest::shared(*rig, std::move(animation)))};
    // The scene gets a copy, so the actor's skin and clips have to be complete by now.
    scene.actors.push_back(zora);
    scene.sunShadow = Scene::SunShadow{{0.2f, 0.3f, 0.9f}, {0.5f, 0.6f, 0.7f}};
    scene.roomAt = [](int, float, float) -> short { return 0; };
    return scene;
}

// The calls are grouped by kind, not by instance: all joints come first, then all weights, and so
// on. Within a kind they follow the order of the pose's own entries.
std::vector<std::string> expectedHandOver(const ScenePose& pose, bool withShadows) {
    std::vector<std::string> want = {"setLotTime"};
    for (const auto& [instance, joints] : pose.skins)
        want.push_back("setJoints " + std::to_string(instance));
    for (const auto& [instance, weights] : pose.morphWeights)
        want.push_back("setMorphWeights " + std::to_string(instance));
    for (const auto& [instance, eyes] : pose.eyes)
        want.push_back("setEyes " + std::to_string(instance));
    for (const auto& [instance, place] : pose.places)
        want.push_back("setPlace " + std::to_string(instance));
    if (withShadows) want.push_back("setShadows");
    return want;
}

TEST(AnimateActors, handsOverTheLotTimeThenEveryPartOfThePoseInOrder) {
    const Scene scene = frameScene();
    HandOverTrace renderer;
    ScenePose pose;
    animateActors(scene, 0.25, renderer, pose);

    // Posing the same scene at the same time gives the pose that was handed over.
    ScenePose reference;
    wrn::scene::poseActors(scene, 0.25, reference);
    // These checks make sure the scene fills every part of the pose. With an empty pose the
    // expected trace would be setLotTime alone, and a missing hand-over would go unnoticed.
    ASSERT_GE(reference.skins.size(), 4u);
    ASSERT_EQ(reference.morphWeights.size(), 1u);
    ASSERT_EQ(reference.eyes.size(), 1u);
    ASSERT_FALSE(reference.places.empty());
    EXPECT_EQ(renderer.trace, expectedHandOver(reference, false));
    EXPECT_EQ(renderer.lotTime, 0.25);
    ASSERT_EQ(renderer.jointsGiven.size(), reference.skins.size());
    // Exact equality is meant here: both poses come from the same calculation on the same input,
    // so no tolerance is needed.
    for (std::size_t i = 0; i < reference.skins.size(); ++i)
        for (std::size_t j = 0; j < reference.skins[i].second.size(); ++j)
            EXPECT_EQ(renderer.jointsGiven[i][j].m, reference.skins[i].second[j].m);
    EXPECT_EQ(renderer.weightsGiven.front(), reference.morphWeights.begin()->second);
    EXPECT_EQ(renderer.eyesGiven.front(), reference.eyes.begin()->second);
    EXPECT_EQ(renderer.placesGiven.back().m, reference.places.back().second.m);
    // This renderer keeps the default for drawsShadows, and no shadows reach it.
    EXPECT_TRUE(renderer.shadowsGiven.empty());
}

TEST(AnimateActors, handsOverTheZoraShadowsWhenTheRendererTakesThem) {
    const Scene scene = frameScene();
    HandOverTrace renderer;
    // This flag is the only thing that differs in the renderer from the test before, and it adds
    // setShadows at the end of the trace.
    renderer.offered.drawsShadows = true;
    ScenePose pose;
    animateActors(scene, 0.5, renderer, pose);
    // animateActors has filled pose, so it can serve both for the expected calls and for working
    // out the shadows again.
    EXPECT_EQ(renderer.trace, expectedHandOver(pose, true));
    ASSERT_EQ(renderer.shadowsGiven.size(), 1u);

    const wrn::render::Shadows want = zoraShadows(scene, pose);
    const wrn::render::Shadows& given = renderer.shadowsGiven.front();
    // The number of casters is checked first, so the loop below cannot pass by comparing nothing.
    ASSERT_EQ(want.casters.size(), 3u);
    ASSERT_EQ(given.casters.size(), want.casters.size());
    for (std::size_t i = 0; i < want.casters.size(); ++i) {
        EXPECT_EQ(given.casters[i].instances, want.casters[i].instances);
        EXPECT_EQ(given.casters[i].position, want.casters[i].position);
    }
    EXPECT_EQ(given.sunDirection, want.sunDirection);
    EXPECT_EQ(given.shade, want.shade);
}

TEST(AnimateActors, computesNoShadowsForARendererThatDoesNotTakeThem) {
    Scene scene = frameScene();
    // Working out shadows asks which room a Zora is in, so a throwing room test reveals any
    // attempt to do so.
    scene.roomAt = [](int, float, float) -> short { throw std::logic_error("shadows were worked out"); };
    ScenePose pose;
    wrn::scene::poseActors(scene, 0, pose);
    ASSERT_THROW(zoraShadows(scene, pose), std::logic_error); // the scene would fail if its shadows were made

    HandOverTrace renderer;
    // The pose still holds the result for time 0 when it is passed in. The trace is compared with
    // what it holds after the call.
    EXPECT_NO_THROW(animateActors(scene, 0.1, renderer, pose));
    EXPECT_EQ(renderer.trace, expectedHandOver(pose, false));
}

} // namespace
} // namespace app

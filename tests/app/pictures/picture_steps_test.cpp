/*
 * Checks the steps of the portrait, part picture and Zora view against a renderer that logs calls,
 * so no real drawing is needed. The path is the same for the three: pick a pose, give the actor's
 * parts their joints, show just those parts, draw with the shot's camera and light. Expected
 * cameras come from the scene's own shot functions or from a view the test makes up. The tests
 * also fix what happens when there is nothing to pose, where the renderer must hear nothing, and
 * when the draw fails.
 */
#include "app/pictures/pictures.h"

#include "app/pictures/picture_scene.h"

#include "scene/pictures/portraits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The pictures' steps over the sample household with a renderer that only keeps what it is told.
namespace app {
namespace {

using test::SampleHousehold;

// An actor has several parts and each gets its own call, so runs are folded to compare the order
// of the steps alone. Calls a, a, b, a become a, b, a: a step that comes back later still shows.
std::vector<std::string> withoutRepeats(const std::vector<std::string>& calls) {
    std::vector<std::string> runs;
    for (const std::string& call : calls)
        if (runs.empty() || runs.back() != call) runs.push_back(call);
    return runs;
}

void expectCameraOf(const wrn::render::Camera& camera, const wrn::scene::PortraitCamera& from) {
    EXPECT_EQ(camera.eye, from.eye);
    EXPECT_EQ(camera.target, from.target);
    EXPECT_EQ(camera.up, from.up);
    EXPECT_EQ(camera.fovY, from.fieldOfView);
    EXPECT_EQ(camera.fovX, 0.0f);
    EXPECT_EQ(camera.near, from.near);
    EXPECT_EQ(camera.far, from.far);
    // A portrait camera has no such bounds, so the four stay zero. The outer parentheses keep the
    // macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((std::array{camera.left, camera.right, camera.bottom, camera.top}), (std::array<float, 4>{}));
}

TEST(PortraitPose, isOnePlusTheOutputModTheCount) {
    struct Case {
        std::uint32_t output;
        int count, number;
    };
    // 7 mod 8 is 7, giving pose 8, and 8 mod 8 is 0, giving pose 1. The largest output shows the
    // remainder is taken unsigned: as a signed int it would be -1 and give pose 0.
    for (const Case c :
         {Case{7, 8, 8}, Case{8, 8, 1}, Case{4294967295u, 8, 8}, Case{7, 4, 4}, Case{8, 4, 1}, Case{4294967295u, 4, 4}})
        EXPECT_EQ(portraitPoseNumber(c.output, c.count), c.number) << c.output << " of " << c.count;
}

TEST(PortraitPose, thePortraitBindsThePoseOfTheGeneratorsFirstOutputAndTakesNoOther) {
    SampleHousehold household;
    const wrn::scene::Actor& actor = household.scene.actors.at(0);
    // The pose expected below holds for a count of 8; with 4 the same output would give pose 1.
    ASSERT_EQ(wrn::scene::portraitPoseCount(actor.age), 8);
    std::mt19937 random(5489);
    ASSERT_TRUE(drawPortrait(household.scene, household.renderer, household.library, actor, random));
    // The first output, 3499211612, is 4 mod 8.
    EXPECT_EQ(household.asked, std::vector<std::string>{wrn::scene::portraitPose(actor.age, actor.gender, 5)});
    // A second generator with the same seed, moved on by one output, must now agree with the
    // first. That shows the portrait took one output and no more, so later users of the generator
    // aren't shifted.
    std::mt19937 fresh(5489);
    fresh();
    EXPECT_EQ(random(), fresh());
}

TEST(Portrait, posesOnlyTheActorsPartsAndDrawsThemWithTheShotsCameraAndLightDividedByAlpha) {
    SampleHousehold household;
    household.renderer.colour = std::array<std::uint8_t, 4>{100, 50, 25, 128};
    const wrn::scene::Actor& actor = household.scene.actors.at(1);
    std::mt19937 random(1);
    const std::optional<wrn::tga::Pixels> picture =
        drawPortrait(household.scene, household.renderer, household.library, actor.id, random);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, kPortraitSide);
    EXPECT_EQ(picture->height, kPortraitSide);
    // Each colour is multiplied by 255 / 128 and rounded: 100 gives 199.2, 50 gives 99.6 and 25
    // gives 49.8. Alpha itself is unchanged.
    EXPECT_EQ((std::array{picture->rgba[0], picture->rgba[1], picture->rgba[2], picture->rgba[3]}),
              (std::array<std::uint8_t, 4>{199, 100, 50, 128}));

    EXPECT_EQ(withoutRepeats(household.renderer.calls),
              (std::vector<std::string>{"setJoints", "show", "drawInstancesToImage"}));
    // The unsorted lists are equal, so each part was given joints once and in the actor's own
    // order.
    EXPECT_EQ(household.renderer.posed, household.partsOf(actor));
    ASSERT_EQ(household.renderer.shows.size(), 1u);
    EXPECT_EQ(SampleHousehold::shownOf(household.renderer.shows[0]), household.partsOf(actor));
    // The flags must cover the whole scene, not end at the last part shown.
    EXPECT_EQ(household.renderer.shows[0].size(), household.scene.instances.size());

    // The expected shot is worked out from the same scene and actor, so this test follows the
    // framing code and holds no camera numbers of its own.
    wrn::scene::PortraitShot shot;
    ASSERT_TRUE(wrn::scene::portraitShot(household.scene, actor, nullptr, shot));
    ASSERT_EQ(household.renderer.drawn.size(), 1u);
    expectCameraOf(household.renderer.drawn[0].camera, shot.camera);
    EXPECT_EQ(household.renderer.drawn[0].lighting, shot.lighting);
}

TEST(Portrait, ofTwoActorsOfOneIdTheLastIsDrawn) {
    SampleHousehold household;
    // Ids needn't be unique in a scene, and a lookup by id takes the last match.
    household.scene.actors.at(2).id = household.scene.actors.at(0).id;
    std::mt19937 random(1);
    ASSERT_TRUE(
        drawPortrait(household.scene, household.renderer, household.library, household.scene.actors[0].id, random));
    EXPECT_EQ(household.renderer.posed, household.partsOf(household.scene.actors[2]));
}

TEST(Pictures, giveNoneAndTellTheRendererNothingWhenThereIsNothingToPose) {
    SampleHousehold household;
    // Changed copies, so the scene's own actor stays whole: the functions have to go by the actor
    // handed to them, not look it up again by its id.
    wrn::scene::Actor withoutRig = household.scene.actors.at(0);
    withoutRig.rig.reset();
    wrn::scene::Actor withoutParts = household.scene.actors.at(0);
    withoutParts.skinned.clear();
    const wrn::scene::PictureView view{};
    std::mt19937 random(1);
    auto& h = household;
    // The lambdas run in the loop below, one picture each. A zero width or height is refused here
    // too, although the actor itself could be posed.
    const std::vector<std::pair<const char*, std::function<std::optional<wrn::tga::Pixels>()>>> cases{
        {"portrait of id 0", [&] { return drawPortrait(h.scene, h.renderer, h.library, 0, random); }},
        {"portrait of an unknown id", [&] { return drawPortrait(h.scene, h.renderer, h.library, 999, random); }},
        {"portrait without a rig", [&] { return drawPortrait(h.scene, h.renderer, h.library, withoutRig, random); }},
        {"portrait without parts", [&] { return drawPortrait(h.scene, h.renderer, h.library, withoutParts, random); }},
        {"part picture without a rig",
         [&] { return drawPartPicture(h.scene, h.renderer, h.library, withoutRig, "pose", view); }},
        {"Zora view without a rig",
         [&] { return drawZoraView(h.scene, h.renderer, h.library, withoutRig, "pose", 300, 400, 0); }},
        {"Zora view of width 0",
         [&] { return drawZoraView(h.scene, h.renderer, h.library, h.scene.actors[0], "pose", 0, 400, 0); }},
        {"Zora view of height 0",
         [&] { return drawZoraView(h.scene, h.renderer, h.library, h.scene.actors[0], "pose", 300, 0, 0); }},
    };
    for (const auto& [what, draw] : cases) {
        EXPECT_FALSE(draw()) << what;
        // The log isn't emptied between cases, so a stray call would fail its own case and the
        // later ones.
        EXPECT_EQ(h.renderer.calls, std::vector<std::string>{}) << what;
    }
}

TEST(Pictures, aPictureTheRendererCantDrawIsNoneWithThePosedPartsLeftShown) {
    SampleHousehold household;
    // With no colour set the draw returns nothing, after the parts have been posed and shown.
    household.renderer.colour.reset();
    std::mt19937 random(1);
    const wrn::scene::Actor& actor = household.scene.actors.at(0);
    EXPECT_FALSE(drawPortrait(household.scene, household.renderer, household.library, actor, random));
    ASSERT_EQ(household.renderer.shows.size(), 1u);
    // The flags aren't put back on failure, so restoring the lot is up to the caller, whether or
    // not it got a picture.
    EXPECT_EQ(SampleHousehold::shownOf(household.renderer.shows[0]), household.partsOf(actor));
}

TEST(Pictures, aPartPictureTakesTheViewsCameraAndLightAndTheZoraViewItsSize) {
    SampleHousehold household;
    const wrn::scene::Actor& actor = household.scene.actors.at(0);
    wrn::scene::PictureView view;
    // The numbers differ from one another, so two fields swapped on the way to the renderer would
    // show.
    view.camera = {{1, 2, 3}, {4, 5, 6}, {0, 0, 1}, 0.5f, 0.25f, 9};
    view.lighting.ambient = {0.1f, 0.2f, 0.3f};
    const std::optional<wrn::tga::Pixels> part =
        drawPartPicture(household.scene, household.renderer, household.library, actor, "hair-pose", view);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, kPartPictureSide);
    EXPECT_EQ(part->height, kPartPictureSide);
    ASSERT_EQ(household.renderer.drawn.size(), 1u);
    expectCameraOf(household.renderer.drawn[0].camera, view.camera);
    EXPECT_EQ(household.renderer.drawn[0].lighting, view.lighting);

    // Drawn on the same household as the part picture, so the second entry in drawn is this one
    // and the pose names are listed in the order of the two calls.
    const std::optional<wrn::tga::Pixels> turned =
        drawZoraView(household.scene, household.renderer, household.library, actor, "stand", 300, 400, 0.5f);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width, 300u);
    EXPECT_EQ(turned->height, 400u);
    wrn::scene::PortraitShot shot;
    // The size and turn go into the shot as well as the image, so they must be the same as in the
    // call above.
    ASSERT_TRUE(wrn::scene::zoraViewShot(household.scene, actor, nullptr, 300, 400, 0.5f, shot));
    ASSERT_EQ(household.renderer.drawn.size(), 2u);
    expectCameraOf(household.renderer.drawn[1].camera, shot.camera);
    EXPECT_EQ(household.asked, (std::vector<std::string>{"hair-pose", "stand"}));
}

} // namespace
} // namespace app

/*
 * Checks how a standing idle or pose is chosen for an age and species, how an animation is loaded
 * by name, and how a rig's joints are placed with and without an animation. The tests write small
 * packages into a SceneInstall, open them as scene::Assets and query those. Packages have to be in
 * place before openAssets runs, which openWith and the skeleton fixture's SetUp see to. Both
 * parameterized suites share one row type, with rows for direct hits as well as fallbacks.
 */
#include "scene/zora/standing_poses.h"

#include "scene/assets/open_assets.h"
#include "scene/posing/animation_binding.h"
#include "scene/posing/posing.h"
#include "scene/posing/rig.h"
#include "scene/zora/load_animation.h"
#include "support/anim_builder.h"
#include "support/code_package_builder.h"
#include "support/failure.h"
#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

// Group of the people's string lists. Rows of species 3 are answered from it too, as that species
// counts as a person.
constexpr std::uint32_t kPeople = 0x7F05CC2C;

// The resource key carries the name with "_anim" appended while the header keeps the bare one.
// Lookups use the bare name, so "wave" is found under the key of "wave_anim".
SceneResource animationNamed(const std::string& name) {
    AnimSpec spec;
    spec.name = name + "_anim";
    spec.headerName = name;
    return {sceneKey(anim::kResourceType, name + "_anim"), buildAnimation(spec)};
}

// A table whose string 37 is the text; the strings before it are names that must not be taken.
std::vector<str::Entry> idleTable(const char* text) {
    // The 37 fillers take indexes 0 to 36, so the next entry lands on 37. Tests install "a-idle"
    // as a real animation, so reading a neighbouring string would give a wrong name instead of
    // passing as a missing one.
    std::vector<str::Entry> entries(37, {.language = 1, .text = "a-idle", .description = {}});
    entries.push_back({.language = 1, .text = text, .description = {}});
    return entries;
}

// An empty builder gives an install without any idle lists, which the pose tests use to show that
// poses depend on the installed animations alone.
std::unique_ptr<scene::Assets> openWith(SceneInstall& install, const CodePackageBuilder& objects,
                                        std::initializer_list<const char*> animations) {
    objects.write(install.objectsPackage("The Zora 2", {}));
    SceneResources resources;
    for (const char* name : animations)
        resources.push_back(animationNamed(name));
    install.scenePackage("The Zora 2", "animations.package", resources);
    return openAssets(install);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and has to be unique within its suite.
struct StandingCase {
    const char* name;
    // Ages are powers of two but don't rise with the age: 32 is the baby and 64 the young adult.
    unsigned age;
    unsigned species;
    // Empty when neither the row's own choice nor a fallback is installed.
    const char* expected;
};

class StandingIdle : public testing::TestWithParam<StandingCase> {};

TEST_P(StandingIdle, IsString37OfTheAgesListWhenItsAnimationExists) {
    SceneInstall install;
    CodePackageBuilder objects;
    // The string is more than a name: the leading blank and the bracketed tail have to go before
    // the lookup. "(Idle)" in list 138 leaves nothing after that, so it counts as no idle at all.
    objects.strings(codetype::kStr, kPeople, 129, idleTable(" a-stand-idle (Idle)"))
        .strings(codetype::kStr, kPeople, 137, idleTable("p-stand-idle"))
        .strings(codetype::kStr, kPeople, 130, idleTable("c-missing-idle"))
        .strings(codetype::kStr, kPeople, 138, idleTable("(Idle)"))
        .strings(codetype::kStr, 0x7F4C1DD2, 0x99, idleTable("puppy-idle"))
        .strings(codetype::kStr, 0x7F4C1DD2, 0x8D, idleTable("dog-idle"))
        .strings(codetype::kStr, 0x7F820EC2, 0x99, idleTable("puppy2-idle"))
        .strings(codetype::kStr, 0x7F820EC2, 0x9B, idleTable("dog2-missing"))
        .strings(codetype::kStr, 0x7FE9E283, 0x9A, idleTable("kitten-idle"))
        .strings(codetype::kStr, 0x7FE9E283, 0x8C, idleTable("cat-idle"));
    // "c-missing-idle" and "dog2-missing" are left out on purpose, so their lists exist but name
    // animations that don't.
    std::unique_ptr<scene::Assets> assets = openWith(
        install, objects,
        {"a-idle", "a-stand-idle", "p-stand-idle", "puppy-idle", "dog-idle", "puppy2-idle", "kitten-idle", "cat-idle"});
    EXPECT_EQ(scene::standingIdle(*assets, GetParam().age, GetParam().species), GetParam().expected);
}

// Only people fall back to list 129. Age 2 of species 1 reads "c-missing-idle" from list 130,
// doesn't find it and ends at "a-stand-idle"; age 8 of species 4 reads "dog2-missing" and ends
// with an empty name.
INSTANTIATE_TEST_SUITE_P(
    AgesAndSpecies, StandingIdle,
    testing::Values(StandingCase{"Adult", 8, 1, "a-stand-idle"}, StandingCase{"Toddler", 1, 1, "p-stand-idle"},
                    StandingCase{"ChildsIdleMissingFallsBackTo129", 2, 1, "a-stand-idle"},
                    StandingCase{"TeensTextHoldsNoName", 4, 1, "a-stand-idle"},
                    StandingCase{"ElderWithoutAList", 16, 1, "a-stand-idle"},
                    StandingCase{"OtherSpeciesIsAPerson", 8, 3, "a-stand-idle"},
                    StandingCase{"YoungDog", 2, 2, "puppy-idle"}, StandingCase{"BabyDog", 32, 2, "puppy-idle"},
                    StandingCase{"AdultDog", 8, 2, "dog-idle"}, StandingCase{"AgeAbove32IsOlder", 64, 2, "dog-idle"},
                    StandingCase{"YoungSecondDog", 4, 4, "puppy2-idle"},
                    StandingCase{"SecondDogsIdleMissing", 8, 4, ""}, StandingCase{"Kitten", 1, 8, "kitten-idle"},
                    StandingCase{"Cat", 16, 8, "cat-idle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StandingIdleLists, APersonWithoutAUsableListHasNone) {
    SceneInstall install;
    CodePackageBuilder objects;
    objects.strings(codetype::kStr, kPeople, 129, idleTable("a-missing"));
    // The installed "a-idle" fills strings 0 to 36 of the list, so an empty result also shows that
    // no other string is tried when 37 fails.
    std::unique_ptr<scene::Assets> assets = openWith(install, objects, {"a-idle"});
    EXPECT_EQ(scene::standingIdle(*assets, 8, 1), "");
    // Age 1 has no list 137 here, so it goes to 129 and fails on the same missing animation.
    EXPECT_EQ(scene::standingIdle(*assets, 1, 1), "");
}

// A fixture of its own, because rows instantiated for a suite run through every TEST_P of that
// suite; sharing StandingIdle would mix the idle and pose expectations.
class StandingPose : public testing::TestWithParam<StandingCase> {};

TEST_P(StandingPose, IsTheAgesAndSpeciesNeutralStandWhenItExists) {
    SceneInstall install;
    std::unique_ptr<scene::Assets> assets =
        openWith(install, CodePackageBuilder(),
                 {"a-pose-neutral-stand", "c-pose-neutral-stand", "e-pose-neutral-stand", "f-pose-neutral-stand",
                  "w-pose-neutral-stand", "d-pose-neutral-stand"});
    EXPECT_EQ(scene::standingPose(*assets, GetParam().age, GetParam().species), GetParam().expected);
}

// A toddler, teen or young adult without a pose takes the adult's, but a baby gets none although
// the adult's is installed. Animals have no such fallback: age 16 of species 2 stays empty even
// with "d-pose-neutral-stand" present. Young animals of species 2 and 4 share the "w" pose.
INSTANTIATE_TEST_SUITE_P(
    AgesAndSpecies, StandingPose,
    testing::Values(StandingCase{"ToddlerWithoutItsPoseTakesTheAdults", 1, 1, "a-pose-neutral-stand"},
                    StandingCase{"BabyHasNone", 32, 1, ""}, StandingCase{"Child", 2, 1, "c-pose-neutral-stand"},
                    StandingCase{"TeenWithoutItsPose", 4, 1, "a-pose-neutral-stand"},
                    StandingCase{"Elder", 16, 1, "e-pose-neutral-stand"},
                    StandingCase{"YoungAdult", 64, 1, "a-pose-neutral-stand"},
                    StandingCase{"AdultCat", 8, 8, "f-pose-neutral-stand"},
                    StandingCase{"KittensPoseMissing", 2, 8, ""},
                    StandingCase{"YoungDog", 2, 2, "w-pose-neutral-stand"},
                    StandingCase{"YoungSecondDog", 32, 4, "w-pose-neutral-stand"},
                    StandingCase{"AdultDog", 8, 2, "d-pose-neutral-stand"}, StandingCase{"ElderDogHasNone", 16, 2, ""},
                    StandingCase{"SecondDogsPoseMissing", 8, 4, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StandingPoseNames, AnUnavailableAdultPoseLeavesNone) {
    SceneInstall install;
    std::unique_ptr<scene::Assets> assets = openWith(install, CodePackageBuilder(), {"p-sitPose-slotRigged"});
    // The toddler's own pose doesn't follow the neutral-stand naming. It serves age 1 only; the
    // teen falls back to the adult's name and not to whatever pose is there.
    EXPECT_EQ(scene::standingPose(*assets, 1, 1), "p-sitPose-slotRigged");
    EXPECT_EQ(scene::standingPose(*assets, 8, 1), "");
    EXPECT_EQ(scene::standingPose(*assets, 4, 1), "");
}

TEST(LoadAnimation, AMissingOneIsNoneWithoutAProblemAndBadBytesNoteTheReadersText) {
    const std::vector<std::uint8_t> bad{1, 2, 3};
    const std::string reason = test::failureOf([&] { anim::parse(bad); });
    // Guards the last comparison: if three bytes parsed without failing, the reason would be only
    // the helper's placeholder.
    ASSERT_NE(reason, "(no failure)");
    SceneInstall install;
    install.scenePackage("The Zora 2", "animations.package",
                         {animationNamed("wave"), {sceneKey(anim::kResourceType, "bad_anim"), bad}});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(scene::loadAnimation(*assets, "missing"), std::nullopt);
    // Checked before the unreadable animation is loaded, since problems accumulate in the assets.
    // The exact one-entry list at the end then also shows that loading "wave" added nothing.
    EXPECT_TRUE(assets->problems.empty());
    const std::optional<anim::Animation> wave = scene::loadAnimation(*assets, "wave");
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->length, 1000.0f);
    EXPECT_EQ(scene::loadAnimation(*assets, "bad"), std::nullopt);
    EXPECT_EQ(assets->problems, std::vector<std::string>{"animation bad: " + reason});
}

class PosedSkeleton : public testing::Test {
protected:
    // Runs after the members are initialised, so spec is complete when its bytes are built.
    void SetUp() override {
        install.scenePackage("The Zora 2", "skeletons.package",
                             {{sceneKey(scene::kRigResourceType, "skel_cres"), spec.cres()}});
        assets = openAssets(install);
    }

    // The second "arm" stands elsewhere, so which of the two keeps the name shows.
    RigSpec spec{.joints = {{.name = "root", .place = {0, 0, 2}},
                            {.name = "arm", .parent = 0, .place = {1, 0, 0}},
                            {.name = "hand", .parent = 1, .place = {0, 1, 0}},
                            {.name = "arm", .parent = 0, .place = {-1, 0, 0}}}};
    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
};

TEST_F(PosedSkeleton, WithoutAnAnimationIsEveryNamedJointsRestPlacement) {
    const std::map<std::string, scene::Transform> joints = scene::posedSkeleton(*assets, "skel", nullptr, 0);
    // Four joints give three entries because the map is keyed by name and the first "arm" wins. It
    // stands at (1, 0, 2) with the root's offset added; the second would be at (-1, 0, 2).
    ASSERT_EQ(joints.size(), 3u);
    const scene::Transform root = scene::Transform::of({0, 0, 2}, {0, 0, 0, 1});
    const scene::Transform arm = root * scene::Transform::of({1, 0, 0}, {0, 0, 0, 1});
    // Each placement is the parent's world transform times the joint's own, in that order, so the
    // hand ends at (1, 1, 2).
    const scene::Transform hand = arm * scene::Transform::of({0, 1, 0}, {0, 0, 0, 1});
    EXPECT_EQ(joints.at("root").m, root.m);
    EXPECT_EQ(joints.at("arm").m, arm.m);
    EXPECT_EQ(joints.at("hand").m, hand.m);
    EXPECT_TRUE(scene::posedSkeleton(*assets, "nosuch", nullptr, 0).empty());
}

TEST_F(PosedSkeleton, WithAnAnimationEqualsPosingTheLoadedRigByItsBinding) {
    anim::Animation wave;
    wave.length = 1000;
    // Only the arm has a channel, so any change of the hand has to come down from its parent. Time
    // 500 lies halfway between the two keys.
    wave.channels.push_back(channel("arm", 3, tripleCurves({{0, {0, 0, 0}}, {1000, {0, 0, 90}}})));
    const std::map<std::string, scene::Transform> joints = scene::posedSkeleton(*assets, "skel", &wave, 500);

    const scene::Rig rig = scene::loadRig(*assets, "skel");
    const scene::RigAnimation bound = scene::bindAnimation(rig, std::make_shared<const anim::Animation>(wave), false);
    std::vector<scene::Transform> posed;
    scene::poseRig(rig, &bound, 500, posed);
    ASSERT_EQ(joints.size(), 3u);
    // The posed transforms are indexed by joint, and find gives the index for a name.
    EXPECT_EQ(joints.at("arm").m, posed[static_cast<std::size_t>(rig.find("arm"))].m);
    EXPECT_EQ(joints.at("hand").m, posed[static_cast<std::size_t>(rig.find("hand"))].m);
    // Without this, the comparisons above would also hold if neither path applied the animation.
    EXPECT_NE(joints.at("hand").m, scene::posedSkeleton(*assets, "skel", nullptr, 0).at("hand").m);
}

} // namespace
} // namespace wrn::test

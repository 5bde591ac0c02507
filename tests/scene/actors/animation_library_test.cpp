/*
 * Checks that AnimationLibrary reads an animation once per name, binds it once per rig and
 * mirroring, and answers queries about length, root turn, target types and events from what it
 * read. All tests but one fill the fixture's map before the first request for a name, because the
 * library remembers its first answer, a miss included. The fixture's reader counts requests, so a
 * repeated read shows up as a number. The remaining test runs the default reader over a real
 * package to see which failures get reported.
 */
#include "scene/actors/animation_library.h"

#include "scene/assets/open_assets.h"
#include "scene/posing/animation_binding.h"
#include "scene/posing/posing.h"
#include "support/anim_builder.h"
#include "support/failure.h"
#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using test::channel;
using test::constantCurve;
using test::keyedCurve;

// Pi over 180 as a float. The root turn test compares one product exactly, so this must round to
// the same float as the library's own factor.
constexpr float kRadiansPerDegree = 0.017453292f;

// A library over in-memory animations that counts every read by name.
class InMemoryLibrary : public testing::Test {
protected:
    // The reader captures this and touches animations and reads, which are declared before library
    // and so exist for as long as it does.
    InMemoryLibrary()
        : library(*assets, [this](const std::string& name) -> std::optional<anim::Animation> {
              // Counted before the lookup, so a name that isn't in the map counts as a read too.
              ++reads[name];
              auto found = animations.find(name);
              if (found == animations.end()) return std::nullopt;
              return found->second;
          }) {}

    // Time is 16 bits wide, so events reach 65535 at most; id 7 gives the text "event=7".
    static anim::Event rurAzirur(std::uint16_t time, int id) {
        return {.time = time, .kind = anim::kRurAzirurEvent, .text = "event=" + std::to_string(id)};
    }
    static anim::Event sound(std::uint16_t time, const std::string& name) {
        return {.time = time, .kind = anim::kSoundEvent, .text = "sound_name=" + name};
    }

    // The library keeps its assets for the default reader only; these are never read.
    static std::unique_ptr<Assets> emptyAssets(test::SceneInstall& install) {
        install.scenePackage("The Zora 2", "empty.package", {});
        return test::openAssets(install);
    }

    test::SceneInstall install;
    std::unique_ptr<Assets> assets = emptyAssets(install);
    std::map<std::string, anim::Animation> animations;
    std::map<std::string, int> reads;
    AnimationLibrary library;
};

// A miss is stored as a null entry in byName, which tells "asked and absent" from "never asked".
// Two finds and a length on "missing" therefore cost one read.
TEST_F(InMemoryLibrary, ReadsEachNameOnceAndRemembersAMissingOne) {
    animations["walk"].length = 1000;
    EXPECT_EQ(library.find("missing"), nullptr);
    EXPECT_EQ(library.find("missing"), nullptr);
    EXPECT_EQ(library.length("missing"), std::nullopt);
    EXPECT_EQ(reads["missing"], 1);
    ASSERT_TRUE(library.byName.contains("missing"));
    EXPECT_EQ(library.byName.at("missing"), nullptr);

    const auto walk = library.find("walk");
    ASSERT_NE(walk, nullptr);
    // Compares pointers: the second find must hand out the same object, not an equal copy.
    EXPECT_EQ(library.find("walk"), walk);
    EXPECT_EQ(library.length("walk"), 1000.0f);
    EXPECT_EQ(reads["walk"], 1);
}

TEST(AnimationLibraryAssets, ReportsAnAnimationThatCantBeReadOnceAndAMissingOneNotAtAll) {
    const std::vector<std::uint8_t> bad{1, 2, 3};
    // Takes the expected wording from the parser itself, so the test doesn't break when that
    // message changes.
    const std::string reason = test::failureOf([&] { anim::parse(bad); });
    ASSERT_NE(reason, "(no failure)");
    test::AnimSpec idle;
    idle.length = 1000;
    test::SceneInstall install;
    // The resources are named "bad_anim" and "idle_anim" while the library is asked for "bad" and
    // "idle": the default reader supplies the suffix.
    install.scenePackage("The Zora 2", "animations.package",
                         {{test::sceneKey(anim::kResourceType, "bad_anim"), bad},
                          {test::sceneKey(anim::kResourceType, "idle_anim"), test::buildAnimation(idle)}});
    std::unique_ptr<Assets> assets = test::openAssets(install);
    AnimationLibrary library(*assets);

    EXPECT_EQ(library.find("bad"), nullptr);
    EXPECT_EQ(library.find("bad"), nullptr);
    EXPECT_FALSE(library.hasTargetType("bad", 0));
    // Three requests went to the unreadable animation, yet the list holds a single line, because
    // the failure is remembered like a miss.
    EXPECT_EQ(assets->problems, std::vector<std::string>{"animation bad: " + reason});

    EXPECT_EQ(library.length("nothing"), std::nullopt);
    EXPECT_EQ(library.length("idle"), 1000.0f);
    EXPECT_EQ(assets->problems.size(), 1u);
}

TEST_F(InMemoryLibrary, BindsOncePerRigObjectNameAndMirroring) {
    animations["wave"].channels.push_back(channel("j1", 3, {constantCurve(10), constantCurve(0), constantCurve(0)}));
    const auto rig = std::make_shared<const Rig>(test::loadedRig(test::jointChain(3)));
    // Equal in content but another object. Bindings are keyed by the rig's address, so the twin
    // gets its own.
    const auto twin = std::make_shared<const Rig>(*rig);

    // A null rig is turned away before the animation is read, and leaves no entry behind.
    EXPECT_EQ(library.bound(nullptr, "wave", false), nullptr);
    EXPECT_TRUE(library.bindings.empty());
    EXPECT_EQ(reads["wave"], 0);

    const auto plain = library.bound(rig, "wave", false);
    const auto mirrored = library.bound(rig, "wave", true);
    const auto ofTwin = library.bound(twin, "wave", false);
    ASSERT_TRUE(plain && mirrored && ofTwin);
    EXPECT_NE(plain, mirrored);
    EXPECT_NE(plain, ofTwin);
    EXPECT_FALSE(plain->mirrored);
    EXPECT_TRUE(mirrored->mirrored);
    EXPECT_EQ(plain->turnChannels, bindAnimation(*rig, library.find("wave"), false).turnChannels);
    EXPECT_EQ(library.bound(rig, "wave", false), plain);
    EXPECT_EQ(library.bound(rig, "wave", true), mirrored);
    EXPECT_EQ(library.bound(twin, "wave", false), ofTwin);
    EXPECT_EQ(reads["wave"], 1);

    EXPECT_EQ(library.bound(rig, "missing", false), nullptr);
    EXPECT_EQ(library.bound(rig, "missing", false), nullptr);
    EXPECT_EQ(reads["missing"], 1);
    // Three entries for "wave" (plain, mirrored, twin) and one for "missing" on rig; the repeated
    // requests added none.
    EXPECT_EQ(library.bindings.size(), 4u);
}

TEST_F(InMemoryLibrary, ABindingKeepsItsRigAfterItsOwnersLetGo) {
    animations["wave"].channels.push_back(channel("j2", 3, {constantCurve(0), constantCurve(30), constantCurve(0)}));
    auto rig = std::make_shared<const Rig>(test::loadedRig(test::jointChain(3)));
    const std::weak_ptr<const Rig> watch = rig;
    const auto binding = library.bound(rig, "wave", false);
    // Saved before the reset, since the raw address is part of the key used to look the entry up
    // below.
    const Rig* const address = rig.get();
    rig.reset();

    ASSERT_FALSE(watch.expired());
    const AnimationLibrary::Binding& entry = library.bindings.at({address, "wave", false});
    EXPECT_EQ(entry.animation, binding);
    std::vector<Transform> posed;
    poseRig(*entry.rig, binding.get(), 0, posed);
    EXPECT_EQ(posed.size(), entry.rig->nodes.size());

    // The kept rig holds its address, so a new rig can't arrive there and be taken for the old one.
    const auto other = std::make_shared<const Rig>(test::loadedRig(test::jointChain(5)));
    const auto otherBinding = library.bound(other, "wave", false);
    ASSERT_NE(otherBinding, nullptr);
    EXPECT_NE(otherBinding, binding);
    // Turn channels run parallel to the rig's nodes, so a binding made for the three-joint rig
    // would have the wrong size here.
    EXPECT_EQ(otherBinding->turnChannels.size(), other->nodes.size());
    EXPECT_NE(other->nodes.size(), entry.rig->nodes.size());
}

TEST_F(InMemoryLibrary, RootTurnTakesTheYCurveOfTheFirstUsableRootTurn) {
    const anim::Curve rising = keyedCurve({{0, 0}, {1000, 90}});
    // Each axis has its own value, so reading X or Z instead of Y would give 5 or 7 degrees and
    // fail.
    const std::vector<anim::Curve> turn{constantCurve(5), rising, constantCurve(7)};
    animations["plain"].channels.push_back(channel("spine", 3, turn));
    animations["turning"].channels.push_back(channel("root_rot", 3, turn));
    // The first three are passed over: one has no second curve, one has 4 in place of 3, one
    // differs in the case of its name. The fourth wins with only two curves, as nothing past Y is
    // needed, and gives 20 degrees.
    animations["passed"].channels = {channel("root_rot", 3, {constantCurve(40)}),
                                     channel("root_rot", 4, {constantCurve(1), constantCurve(50), constantCurve(2)}),
                                     channel("Root_rot", 3, {constantCurve(1), constantCurve(60), constantCurve(2)}),
                                     channel("root_rot", 3, {constantCurve(3), constantCurve(20)})};
    animations["unusable"].channels = {channel("root_rot", 3, {constantCurve(40)})};

    // A missing animation has no answer, while one that exists but has no usable root turn answers
    // zero.
    EXPECT_EQ(library.rootTurn("missing", 0), std::nullopt);
    EXPECT_EQ(library.rootTurn("plain", 1000), 0.0f);
    EXPECT_EQ(library.rootTurn("unusable", 1000), 0.0f);
    EXPECT_EQ(library.rootTurn("turning", 1000), rising.sample(1000) * kRadiansPerDegree);
    EXPECT_FLOAT_EQ(*library.rootTurn("turning", 1000), 90 * kRadiansPerDegree);
    EXPECT_EQ(library.rootTurn("turning", 0), 0.0f);
    EXPECT_FLOAT_EQ(*library.rootTurn("passed", 500), 20 * kRadiansPerDegree);
}

TEST_F(InMemoryLibrary, FindsListedTargetTypes) {
    animations["sit"].targetTypes = {1, 0x8002};
    EXPECT_TRUE(library.hasTargetType("sit", 0x8002));
    EXPECT_TRUE(library.hasTargetType("sit", 1));
    // 0x8002 is listed and its low bits are 2, yet 2 isn't found: values are compared whole, with
    // no bits masked off.
    EXPECT_FALSE(library.hasTargetType("sit", 2));
    EXPECT_FALSE(library.hasTargetType("missing", 1));
}

TEST_F(InMemoryLibrary, EventTimeIsTheFirstMatchingEventInFileOrder) {
    // Id 7 occurs at 50 and later in the list at 30, so the answer 50 shows that list order
    // decides, not the earliest time. 60000 doesn't fit a signed 16-bit value and would come back
    // negative through one.
    animations["dance"].events = {sound(5, "step"), rurAzirur(50, 7), rurAzirur(20, 3), rurAzirur(30, 7),
                                  rurAzirur(60000, 4)};
    EXPECT_EQ(library.eventTime("dance", 7), 50.0f);
    EXPECT_EQ(library.eventTime("dance", 3), 20.0f);
    EXPECT_EQ(library.eventTime("dance", 4), 60000.0f);
    EXPECT_EQ(library.eventTime("dance", 9), std::nullopt);
    EXPECT_EQ(library.eventTime("missing", 7), std::nullopt);
}

TEST_F(InMemoryLibrary, EventListsComeByTimeWithEqualTimesInFileOrder) {
    // The three sounds at 40 aren't in alphabetical order, so sorting whole (time, name) pairs
    // would put "bang" first and fail. Only a sort by time that keeps equal times in place gives
    // clap, boom, bang.
    animations["dance"].events = {rurAzirur(30, 1), sound(40, "clap"), rurAzirur(10, 2), sound(5, "tap"),
                                  rurAzirur(30, 3), sound(40, "boom"), rurAzirur(10, 4), sound(40, "bang")};
    using Ids = std::vector<std::pair<float, int>>;
    using Sounds = std::vector<std::pair<float, std::string>>;
    EXPECT_EQ(library.rurAzirurEvents("dance"), (Ids{{10, 2}, {10, 4}, {30, 1}, {30, 3}}));
    EXPECT_EQ(library.soundEvents("dance"), (Sounds{{5, "tap"}, {40, "clap"}, {40, "boom"}, {40, "bang"}}));
    EXPECT_TRUE(library.rurAzirurEvents("missing").empty());
    EXPECT_TRUE(library.soundEvents("missing").empty());
}

} // namespace
} // namespace wrn::scene

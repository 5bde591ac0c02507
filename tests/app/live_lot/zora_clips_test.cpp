/*
 * Checks how what a figure plays becomes its list of clips. A test fills the current and previous
 * animation, the object's overlays and the walk inputs, calls playClips or addSettleClips, and
 * compares the actor's clips in order with hand-worked values or with a second list built another
 * way. The fixture's library reads its animations from a map, so a test decides which names bind
 * by what that map holds. Times go in as milliseconds and come out in the clips as seconds, apart
 * from fixedTime, which stays in milliseconds.
 */
#include "app/live_lot/zora_clips.h"

#include "scene/assets/open_assets.h"
#include "sim/walking/headings.h"
#include "sim/walking/walk_queries.h"
#include "support/rig_fixtures.h"
#include "support/scene_install.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::Transform;
using wrn::sim::PlayingAnimation;
using wrn::sim::PlayingOverlay;

// The expected fades put it at 233.33 ms. An overlap of exactly the window has to be formed from
// this value and not from a rounded literal, which could fall on the wrong side of the limit.
constexpr double kWindow = kCrossfadeMs; // the float window, read as a double

// What a clip is checked by; the animation by its name, "" for a held-pose clip.
struct Expected {
    // The defaults describe a clip of full weight that fades both ways over 0.25 s, so a row names
    // just the fields that differ. A clip that doesn't fade still carries a fade length, so rows
    // with fadesIn false may still expect 0.25.
    std::string name;
    double start = 0;
    double end = 0;
    int priority = 0;
    float weight = 1;
    bool fadesIn = true;
    bool fadesOut = true;
    float fadeIn = 0.25f;
    float fadeOut = 0.25f;
    // Set for a clip that stands at one moment of its animation, as the walk poses do.
    std::optional<float> fixedTime{};
    float turn = 0;
    bool loops = false;
    bool rootPlace = false;
    bool skipsRootPlace = false;
    bool skipsRootJoints = false;
};

// A figure with the limb rig and an in-memory library: every name below is an animation of a known length, those
// of target type 1 marked so, and "root-*" ones animate the root bone.
class ZoraClips : public testing::Test {
public:
    ZoraClips()
        : library(*assets, [this](const std::string& name) -> std::optional<wrn::anim::Animation> {
              // The name is looked up when the library asks for it, so names added in the
              // constructor's body, or later by a test, are found too. Returning nullopt is how a
              // test gets a name that doesn't bind.
              const auto found = animations.find(name);
              if (found == animations.end()) return std::nullopt;
              return found->second;
          }) {
        for (const char* name : {"idle", "sit", "wave", "drink", "root-sit", "walk", "walk2", "shrug", "a-pose"})
            add(name, 2000, {});
        for (const char* name : {"cross-a", "cross-b"})
            add(name, 2000, {1});
        // Having this channel is what counts: a clip of this animation gets a root place even
        // without a heading, while one of shrug, which has no such channel, doesn't.
        animations["root-sit"].channels.push_back(wrn::test::channel(
            "root_trans", 3, {wrn::test::constantCurve(5), wrn::test::constantCurve(0), wrn::test::constantCurve(0)}));
        actor.rig = std::make_shared<const wrn::scene::Rig>(wrn::test::limbRig());
    }

    // Writes over an entry that exists but leaves its channels and turn alone. A library that has
    // already read the name may keep what it read, so a later change also needs the library's
    // byName and bindings cleared.
    void add(const std::string& name, float length, std::vector<std::uint16_t> types) {
        wrn::anim::Animation& made = animations[name];
        made.name = name;
        made.length = length;
        made.targetTypes = std::move(types);
    }
    // Binds to the rig the actor has at this moment; if a test changes the rig afterwards, the
    // idle keeps the old binding.
    void giveIdle() { actor.idle = library.bound(actor.rig, "idle", false); }

    // fadesSet is what makes an animation timed here. Without it a current animation gets a clip
    // that doesn't fade, and a previous one is dropped even when its end lies past the current's
    // start.
    static PlayingAnimation timed(const std::string& name, double start, float length, float fadeIn = 500,
                                  float fadeOut = 400) {
        PlayingAnimation made{.name = name, .startMs = start, .lengthMs = length};
        made.fadesSet = true;
        made.fadeInMs = fadeIn;
        made.fadeOutMs = fadeOut;
        return made;
    }

    // Leaves layer, weight and fade times at their defaults, which give priority 1, weight 1 and
    // fades as long as the window.
    static PlayingOverlay overlayOf(const std::string& name, double start, float length) {
        PlayingOverlay made;
        made.name = name;
        made.startMs = start;
        made.lengthMs = length;
        return made;
    }

    // Fixes the order of the clips as well as their fields. It doesn't look at speed, target or
    // holdsPose.
    static void expectClips(const Actor& actor, const std::vector<Expected>& expected) {
        // On a mismatch this leaves the helper before an index could run past the shorter list;
        // the calling test goes on.
        ASSERT_EQ(actor.clips.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("clip " + std::to_string(i));
            const Actor::Clip& clip = actor.clips[i];
            const Expected& want = expected[i];
            EXPECT_EQ(clip.animation ? clip.animation->animation->name : "", want.name);
            EXPECT_NEAR(clip.start, want.start, 1e-9);
            EXPECT_NEAR(clip.end, want.end, 1e-9);
            EXPECT_EQ(clip.priority, want.priority);
            EXPECT_NEAR(clip.weight, want.weight, 1e-6);
            EXPECT_EQ(clip.fadesIn, want.fadesIn);
            EXPECT_EQ(clip.fadesOut, want.fadesOut);
            EXPECT_NEAR(clip.fadeIn, want.fadeIn, 1e-7);
            EXPECT_NEAR(clip.fadeOut, want.fadeOut, 1e-7);
            // Has to stop here when just one side has a value, since the next check dereferences
            // both.
            ASSERT_EQ(clip.fixedTime.has_value(), want.fixedTime.has_value());
            if (want.fixedTime) {
                EXPECT_NEAR(*clip.fixedTime, *want.fixedTime, 1e-3);
            }
            EXPECT_NEAR(clip.turnAngle, want.turn, 1e-6);
            EXPECT_EQ(clip.loops, want.loops);
            EXPECT_EQ(clip.rootPlace.has_value(), want.rootPlace);
            EXPECT_EQ(clip.skipsRootPlace, want.skipsRootPlace);
            EXPECT_EQ(clip.skipsRootJoints, want.skipsRootJoints);
        }
    }

    // The order of these members matters: the install must exist before the assets are opened from
    // it, and the assets and the animation map before the library that is given them.
    wrn::test::SceneInstall install;
    std::unique_ptr<wrn::scene::Assets> assets = [this] {
        install.scenePackage("The Zora 2", "empty.package", {});
        return wrn::test::openAssets(install);
    }();
    std::map<std::string, wrn::anim::Animation> animations;
    wrn::scene::AnimationLibrary library;
    Actor actor;
    wrn::sim::SimObject object;
};

struct Row {
    const char* what;
    // Receives the fixture, the current animation, the previous one and the inputs. The two
    // optionals have the same type, so swapping them would compile; current comes first, as in
    // playClips.
    std::function<void(ZoraClips&, std::optional<PlayingAnimation>&, std::optional<PlayingAnimation>&, ClipInputs&)>
        given;
    std::vector<Expected> clips;
};

// Loco clips the walk-pose rows point at; they outlive every row.
const wrn::sim::LocoClip kWalk{.name = "walk", .durationMs = 1000};
const wrn::sim::LocoClip kWalk2{.name = "walk2", .durationMs = 800};
// A pose gives its loco clip, weight and phase, and last its turn. The fixed time is phase times
// duration: 0.5 of 1000 ms is 500 for walk, 0.25 of 800 ms is 200 for walk2.
const std::vector<wrn::sim::WalkPose> kPoses{{&kWalk, 0.75f, 0.5f, false, 0.1f}, {&kWalk2, 0.25f, 0.25f, true, -0.2f}};

// The clips come in a set order: idle, previous, then the current or the walk poses, then
// overlays. The idle has priority -1, below the others.
TEST_F(ZoraClips, buildsTheClipListFromWhatTheFigurePlays) {
    const std::vector<Row> rows{
        {"nothing at all", [](auto&, auto&, auto&, auto&) {}, {}},
        {"the idle alone",
         [](ZoraClips& t, auto&, auto&, auto&) { t.giveIdle(); },
         {{.name = "idle", .priority = -1, .fadesIn = false, .fadesOut = false}}},
        {"a previous ending at the current start",
         [](auto&, auto& current, auto& previous, auto&) {
             // It ends at 1000 + 1000 = 2000, just when the current starts. An end equal to that
             // start leaves no overlap, so the previous gets no clip.
             previous = timed("cross-a", 1000, 1000);
             current = timed("cross-b", 2000, 1500);
         },
         {{.name = "cross-b", .start = 2, .end = 3.5, .fadeIn = 0.5f, .fadeOut = 0.4f}}},
        {"an overlap of exactly the window cross-fades",
         [](auto&, auto& current, auto& previous, auto&) {
             // It ends at 2000 + window, so the overlap equals the window, and the limit itself
             // still counts as a cross-fade. The previous then has no fade in, its fade out goes
             // from 400 ms to the window, and its weight becomes window / 400, about 0.583.
             previous = timed("cross-a", 1000 + kWindow, 1000);
             current = timed("cross-b", 2000, 1500);
         },
         {{.name = "cross-a",
           .start = (1000 + kWindow) / 1000,
           .end = (2000 + kWindow) / 1000,
           .weight = float(kWindow / 400),
           .fadesIn = false,
           .fadeOut = 0.23333333f},
          {.name = "cross-b", .start = 2, .end = 3.5, .fadeIn = 0.5f, .fadeOut = 0.4f}}},
        {"a longer overlap plays the previous to its own end",
         [](auto&, auto& current, auto& previous, auto&) {
             // It ends at 2233.4, an overlap of 233.4 ms and so just over the window. No
             // cross-fade takes place, and the previous keeps its own fades and full weight.
             previous = timed("cross-a", 1233.4, 1000);
             current = timed("cross-b", 2000, 1500);
         },
         {{.name = "cross-a", .start = 1.2334, .end = 2.2334, .fadeIn = 0.5f, .fadeOut = 0.4f},
          {.name = "cross-b", .start = 2, .end = 3.5, .fadeIn = 0.5f, .fadeOut = 0.4f}}},
        {"without target type 1 nothing cross-fades",
         [](auto&, auto& current, auto& previous, auto&) {
             // The same times as in the cross-fade, but sit isn't marked with target type 1. One
             // unmarked side is enough to leave both animations with their own fades.
             previous = timed("sit", 1000 + kWindow, 1000);
             current = timed("cross-b", 2000, 1500);
         },
         {{.name = "sit", .start = (1000 + kWindow) / 1000, .end = 2 + kWindow / 1000, .fadeIn = 0.5f, .fadeOut = 0.4f},
          {.name = "cross-b", .start = 2, .end = 3.5, .fadeIn = 0.5f, .fadeOut = 0.4f}}},
        {"a negative duration and an untimed current",
         [](auto&, auto& current, auto&, auto&) {
             // A length below zero counts as zero, so the clip ends where it starts, at 0.5 s, and
             // not before. The missing fadesSet turns off both fades but doesn't stop the clip.
             current = PlayingAnimation{.name = "sit", .startMs = 500, .lengthMs = -50, .looped = true};
             current->priority = 2;
         },
         {{.name = "sit",
           .start = 0.5,
           .end = 0.5,
           .priority = 2,
           .fadesIn = false,
           .fadesOut = false,
           .loops = true}}},
        {"a name that doesn't bind adds nothing and the overlays still come",
         [](ZoraClips& t, auto& current, auto&, auto&) {
             // The list is simply one clip shorter; no empty clip takes the place of the missing
             // animation.
             current = timed("missing", 0, 100);
             t.object.overlays.push_back(overlayOf("wave", 10, 100));
         },
         {{.name = "wave", .start = 0.01, .end = 0.11, .priority = 1, .fadeIn = 0.23333333f, .fadeOut = 0.23333333f}}},
        {"walk poses: no current clip, the timed previous, each pose at its phase",
         [](ZoraClips& t, auto& current, auto& previous, ClipInputs& in) {
             // The idle turns by the walk's start heading less the facing, 1.5 - 0.5 = 1. The
             // previous ends at 1100, after the current's start at 200, so it stays although the
             // current itself yields to the poses. The blend of 0.5 leaves the pose weights at
             // 0.75 and 0.25.
             t.giveIdle();
             previous = timed("sit", 100, 1000);
             current = timed("shrug", 200, 1000);
             in.facing = 0.5f;
             in.walkPoses = &kPoses;
             in.walkBlend = 0.5f;
             in.walkStartHeading = 1.5f;
         },
         {{.name = "idle", .priority = -1, .fadesIn = false, .fadesOut = false, .turn = 1.0f},
          {.name = "sit", .start = 0.1, .end = 1.1, .fadeIn = 0.5f, .fadeOut = 0.4f, .skipsRootPlace = false},
          {.name = "walk",
           .end = 1,
           .weight = 0.75f,
           .fadesIn = false,
           .fadesOut = false,
           .fixedTime = 500,
           .turn = 0.1f},
          {.name = "walk2",
           .end = 0.8,
           .weight = 0.25f,
           .fadesIn = false,
           .fadesOut = false,
           .fixedTime = 200,
           .turn = -0.2f}}},
        {"walk poses with an untimed previous",
         [](auto&, auto&, auto& previous, ClipInputs& in) {
             // With no current there is no start to compare its end with. The missing fades alone
             // keep it out; a timed previous would stay.
             previous = PlayingAnimation{.name = "sit", .startMs = 100, .lengthMs = 1000};
             in.walkPoses = &kPoses;
         },
         {{.name = "walk",
           .end = 1,
           .weight = 0.75f,
           .fadesIn = false,
           .fadesOut = false,
           .fixedTime = 500,
           .turn = 0.1f},
          {.name = "walk2",
           .end = 0.8,
           .weight = 0.25f,
           .fadesIn = false,
           .fadesOut = false,
           .fixedTime = 200,
           .turn = -0.2f}}},
        {"a fading walk turns from the facing without a root place",
         [](auto&, auto&, auto&, ClipInputs& in) {
             // Without a root place the second heading less the facing, 1.25 - 0.5 = 0.75, is
             // added to each pose's own turn: 0.75 + 0.1 = 0.85 and 0.75 - 0.2 = 0.55. The root
             // joints are skipped as well.
             in.facing = 0.5f;
             in.secondPoses = &kPoses;
             in.secondHeading = 1.25f;
         },
         {{.name = "walk",
           .end = 1,
           .weight = 0.75f,
           .fadesIn = false,
           .fadesOut = false,
           .fixedTime = 500,
           .turn = 0.85f,
           .skipsRootJoints = true},
          {.name = "walk2",
           .end = 0.8,
           .weight = 0.25f,
           .fadesIn = false,
           .fadesOut = false,
           .fixedTime = 200,
           .turn = 0.55f,
           .skipsRootJoints = true}}},
        {"a fading walk with a root place keeps the poses' own turns and an untimed current is left out",
         [](auto&, auto& current, auto&, ClipInputs& in) {
             // An untimed current gets a clip when it stands alone, as in the negative-length row,
             // but not beside a fading walk.
             current = PlayingAnimation{.name = "sit", .startMs = 100, .lengthMs = 1000};
             in.secondPoses = &kPoses;
             in.secondRootPlace = Transform::at(1, 2, 0, 0);
         },
         {{.name = "walk",
           .end = 1,
           .weight = 0.75f,
           .fadesIn = false,
           .fadesOut = false,
           .fixedTime = 500,
           .turn = 0.1f,
           .rootPlace = true},
          {.name = "walk2",
           .end = 0.8,
           .weight = 0.25f,
           .fadesIn = false,
           .fadesOut = false,
           .fixedTime = 200,
           .turn = -0.2f,
           .rootPlace = true}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZoraClips& self = *this;
        // The fixture lives through the whole loop, so what a row may have set on it has to go
        // first.
        actor.idle.reset();
        actor.clips.assign(3, Actor::Clip{}); // emptied first
        object.overlays.clear();
        std::optional<PlayingAnimation> current;
        std::optional<PlayingAnimation> previous;
        ClipInputs inputs;
        row.given(self, current, previous, inputs);
        playClips(actor, object, current, previous, library, inputs);
        expectClips(actor, row.clips);
    }
}

TEST_F(ZoraClips, laysOverlaysByKindRepeatFadesAndWeightFactor) {
    // Layers 0 to 3 give priorities 1, 3, 5 and 7, twice the layer plus one. Layer 9 lies outside
    // that range and gets 0.
    const auto overlay = [](std::uint8_t kind, std::int16_t repeats) {
        PlayingOverlay made = overlayOf("wave", 1000, 500);
        made.playCount = repeats;
        made.weight = 0.5f;
        made.layer = kind;
        return made;
    };
    object.overlays.push_back(overlay(0, 1));
    // A play count of -1 loops and has its end set to its start, 1 s. The count of 2 in the next
    // overlay also loops but keeps the end at 1.5 s.
    object.overlays.push_back(overlay(1, -1));
    object.overlays.push_back(overlay(2, 2));
    PlayingOverlay timedFades = overlay(3, 1);
    // Fade times of its own replace the window, 100 and 300 ms giving 0.1 and 0.3 s. Turning
    // blendIn off drops the fade in but leaves its length in the clip.
    timedFades.fadeInMs = 100;
    timedFades.fadeOutMs = 300;
    timedFades.blendIn = false;
    object.overlays.push_back(timedFades);
    PlayingOverlay stopping = overlay(9, 1);
    // The weight is multiplied by this one, 0.5 * 0.5 = 0.25, and the overlay doesn't fade in
    // again.
    stopping.weightAtStop = 0.5f;
    object.overlays.push_back(stopping);
    playClips(actor, object, std::nullopt, std::nullopt, library, {});
    const float blend = 0.23333333f;
    expectClips(
        actor,
        {{.name = "wave", .start = 1, .end = 1.5, .priority = 1, .weight = 0.5f, .fadeIn = blend, .fadeOut = blend},
         {.name = "wave",
          .start = 1,
          .end = 1,
          .priority = 3,
          .weight = 0.5f,
          .fadeIn = blend,
          .fadeOut = blend,
          .loops = true},
         {.name = "wave",
          .start = 1,
          .end = 1.5,
          .priority = 5,
          .weight = 0.5f,
          .fadeIn = blend,
          .fadeOut = blend,
          .loops = true},
         {.name = "wave",
          .start = 1,
          .end = 1.5,
          .priority = 7,
          .weight = 0.5f,
          .fadesIn = false,
          .fadeIn = 0.1f,
          .fadeOut = 0.3f},
         {.name = "wave",
          .start = 1,
          .end = 1.5,
          .priority = 0,
          .weight = 0.25f,
          .fadesIn = false,
          .fadeIn = blend,
          .fadeOut = blend}});
}

TEST_F(ZoraClips, turnsAHeadedClipFromWhereItBeganAndRootsOthersToTheirAnimation) {
    actor.root = Transform::at(3, 4, 0, 0.5f);
    std::vector<std::pair<std::string, double>> asked;
    // The callback notes what it is asked, because the calls are checked too: one for each clip,
    // in list order, with the start in milliseconds.
    ClipInputs inputs{.facing = 0.2f, .rootPlaceAt = [&](const std::string& name, double start) {
                          asked.emplace_back(name, start);
                          return std::optional<Transform>(actor.root * Transform::at(1, 0, 0, 0.25f));
                      }};
    PlayingAnimation previous = timed("sit", 0, 3000);
    // Both clips ask for a root place, but for different reasons: this one has a heading, the
    // current one an animation that moves the root.
    previous.heading = 1.0f;
    const PlayingAnimation current = timed("root-sit", 1000, 1000);
    playClips(actor, object, current, previous, library, inputs);
    ASSERT_EQ(actor.clips.size(), 2u);
    EXPECT_TRUE(actor.clips[0].rootPlace.has_value());
    // Heading less facing would be 0.8, so 0.75 shows that the kept place decides the turn and not
    // the facing.
    EXPECT_NEAR(actor.clips[0].turnAngle, 0.75f, 1e-5);
    EXPECT_FALSE(actor.clips[0].skipsRootPlace);
    EXPECT_TRUE(actor.clips[1].rootPlace.has_value()); // it animates "root_trans"
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, double>>{{"sit", 0}, {"root-sit", 1000}}));

    // Without a kept place the headed clip's root is unknown; a clip that doesn't animate the root isn't rooted.
    playClips(actor, object, timed("shrug", 1000, 1000), previous, library, {.facing = 0.2f});
    ASSERT_EQ(actor.clips.size(), 2u);
    EXPECT_TRUE(actor.clips[0].skipsRootPlace);
    EXPECT_FALSE(actor.clips[0].rootPlace.has_value());
    // With no place to go by, the turn falls back to heading less facing, 1.0 - 0.2 = 0.8.
    EXPECT_NEAR(actor.clips[0].turnAngle, wrn::sim::wrapAngle(1.0f - 0.2f), 1e-6);
    EXPECT_FALSE(actor.clips[1].rootPlace.has_value());
}

TEST_F(ZoraClips, anchorsAReachWhereItsAnchorStands) {
    actor.root = Transform::at(10, 20, 0, 0);
    // Level, x and y land in different decimals, so a wrong argument would show in the height.
    actor.heightAt = [](int level, float x, float y) { return float(level) + x / 100 + y / 1000; };
    PlayingAnimation current = timed("sit", 0, 1000);
    current.hasReachPlace = true;
    current.reachX = 2;
    current.reachY = 3;
    current.reachLevel = 1;
    current.reachHeight = 0.5f;
    current.reachHeading = 0.25f;
    // Has to be set before the first playClips here, since the library gets a copy of the
    // animation when it reads the name.
    animations["sit"].turn = 0.5f;
    playClips(actor, object, current, std::nullopt, library, {});
    ASSERT_EQ(actor.clips.size(), 1u);
    ASSERT_TRUE(actor.clips[0].target.has_value());
    // The height is asked at the reach's own 2 and 3, giving 1.023, and not at the placed 12 and
    // 23, which would give 1.143. reachHeight brings it to 1.523, and the reach heading of 0.25
    // plus the animation's turn of 0.5 makes 0.75. The root is applied to the result.
    const Transform want = actor.root * Transform::at(2, 3, 1 + 0.02f + 0.003f + 0.5f, 0.75f);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(actor.clips[0].target->m[std::size_t(i)], want.m[std::size_t(i)], 1e-5) << i;

    // Without a height function the clip is still laid, but has no target.
    actor.heightAt = {};
    playClips(actor, object, current, std::nullopt, library, {});
    EXPECT_FALSE(actor.clips[0].target.has_value());
}

// Every field of two clips, the placements to the last bit.
void expectSameClip(const Actor::Clip& got, const Actor::Clip& want) {
    // Compares the binding itself and not its name, which also tells apart two bindings of equal
    // animations.
    EXPECT_EQ(got.animation, want.animation);
    EXPECT_EQ(got.start, want.start);
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.speed, want.speed);
    EXPECT_EQ(got.weight, want.weight);
    EXPECT_EQ(got.priority, want.priority);
    EXPECT_EQ(got.loops, want.loops);
    EXPECT_EQ(got.fadesIn, want.fadesIn);
    EXPECT_EQ(got.fadesOut, want.fadesOut);
    EXPECT_EQ(got.fadeIn, want.fadeIn);
    EXPECT_EQ(got.fadeOut, want.fadeOut);
    EXPECT_EQ(got.turnAngle, want.turnAngle);
    EXPECT_EQ(got.fixedTime, want.fixedTime);
    EXPECT_EQ(got.skipsRootJoints, want.skipsRootJoints);
    EXPECT_EQ(got.skipsRootPlace, want.skipsRootPlace);
    // An absent place equals only another absent one.
    const auto place = [](const std::optional<Transform>& t) { return t ? std::optional(t->m) : std::nullopt; };
    EXPECT_EQ(place(got.rootPlace), place(want.rootPlace));
    EXPECT_EQ(place(got.target), place(want.target));
    EXPECT_EQ(got.targetObject, want.targetObject);
    EXPECT_EQ(got.holdsPose, want.holdsPose);
    EXPECT_EQ(got.frozen, want.frozen);
}

// The list is written over the last frame's clips: none of what they held may show in the new list.
TEST_F(ZoraClips, aListBuiltOverTheLastFramesClipsHoldsNothingOfThem) {
    giveIdle();
    actor.heightAt = [](int level, float x, float) { return float(level) + x; };
    // Heading, reach place, walk poses and root places together give the old clips values in many
    // fields that a plain clip leaves empty.
    PlayingAnimation anchored = timed("root-sit", 0, 3000);
    anchored.heading = 1.0f;
    anchored.hasReachPlace = true;
    anchored.reachX = 2;
    const ClipInputs rich{
        .facing = 0.2f,
        .walkPoses = &kPoses,
        .walkBlend = 0.5f,
        .secondPoses = &kPoses,
        .rootPlaceAt = [](const std::string&, double) { return std::optional(Transform::at(1, 0, 0, 0)); },
        .secondRootPlace = Transform::at(1, 2, 0, 0)};
    PlayingOverlay stopping = overlayOf("wave", 1000, 500);
    stopping.weightAtStop = 0.5f;
    stopping.layer = 2;
    stopping.reachPlace = wrn::sim::ReachPlace{.x = 1, .y = 1, .level = 1};
    const PlayingAnimation plain = timed("drink", 500, 1000);

    // Copied once the idle and the height function are set and before any list is built, so the
    // two actors differ only in what their clips held earlier.
    Actor fresh = actor;
    playClips(fresh, object, plain, std::nullopt, library, {});
    for (const std::size_t overlays : {0u, 2u}) {
        SCOPED_TRACE(overlays);
        object.overlays.assign(overlays, stopping);
        playClips(actor, object, anchored, anchored, library, rich);
        addSettleClips(actor, object, 100, Transform{}, library, {}, nullptr);
        // Makes sure the rich list is the longer one, so the plain list has to write over old
        // clips and also drop the rest.
        ASSERT_GT(actor.clips.size(), fresh.clips.size());
        // The object is shared and fresh was built without overlays, so any left here would make
        // the lists differ.
        object.overlays.clear();
        playClips(actor, object, plain, std::nullopt, library, {});
        ASSERT_EQ(actor.clips.size(), fresh.clips.size());
        for (std::size_t i = 0; i < fresh.clips.size(); ++i) {
            SCOPED_TRACE(i);
            expectSameClip(actor.clips[i], fresh.clips[i]);
        }
    }
}

// A figure's memo of bindings must give, frame after frame, the very bindings the library gives, whatever changed
// between two lists: the clips asked for, the figure's rig, or the library's bindings dropped and bound anew.
TEST_F(ZoraClips, aListBuiltWithABindingMemoBindsAsTheLibraryDoes) {
    giveIdle();
    BindingMemo memo;
    const PlayingAnimation previous = timed("drink", 0, 3000);
    const auto overlays = [this](std::initializer_list<const char*> names) {
        object.overlays.clear();
        for (const char* name : names)
            object.overlays.push_back(overlayOf(name, 0, 500));
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> names; // the clips' animations, idle first
    };
    // One memo serves all the steps, and each step builds on what the earlier ones left: the rig
    // step still has the overlays unknown and wave, so its list ends with wave.
    const std::vector<Step> steps{
        {"a first list fills the memo", [&] { overlays({"wave"}); }, {"idle", "drink", "walk", "walk2", "wave"}},
        {"the same list again", [] {}, {"idle", "drink", "walk", "walk2", "wave"}},
        {"an overlay before another shifts the asks",
         [&] {
             overlays({"shrug", "wave"});
         },
         {"idle", "drink", "walk", "walk2", "shrug", "wave"}},
        {"a name that doesn't bind in the middle",
         [&] {
             // The failed name is asked for but gives no clip, so asks and clips no longer match
             // in number.
             overlays({"unknown", "wave"});
         },
         {"idle", "drink", "walk", "walk2", "wave"}},
        {"another rig",
         [&] { actor.rig = std::make_shared<const wrn::scene::Rig>(wrn::test::limbRig()); },
         {"idle", "drink", "walk", "walk2", "wave"}},
        {"the library's bindings dropped and a walk read anew",
         [&] {
             // Clearing byName makes the library read walk again, now 1500 long, and clearing
             // bindings makes it bind again. The memo isn't told and has to notice by itself.
             add("walk", 1500, {});
             library.byName.clear();
             library.bindings.clear();
         },
         {"idle", "drink", "walk", "walk2", "wave"}},
        {"fewer asks than the memo holds", [&] { overlays({}); }, {"idle", "drink", "walk", "walk2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const ClipInputs plain{.walkPoses = &kPoses, .walkBlend = 1};
        ClipInputs memoized = plain;
        memoized.bindings = &memo;
        // Copied after the change, so it has the same rig and idle, then emptied to be built
        // without a memo.
        Actor fresh = actor;
        fresh.clips.clear();
        // The memo asks first, so that only what the step changed can tell it to start again.
        playClips(actor, object, std::nullopt, previous, library, memoized);
        playClips(fresh, object, std::nullopt, previous, library, plain);
        std::vector<std::string> names;
        for (const Actor::Clip& clip : actor.clips)
            names.push_back(clip.animation ? clip.animation->animation->name : "");
        EXPECT_EQ(names, step.names);
        ASSERT_EQ(actor.clips.size(), fresh.clips.size());
        for (std::size_t i = 0; i < fresh.clips.size(); ++i) {
            SCOPED_TRACE(i);
            expectSameClip(actor.clips[i], fresh.clips[i]);
        }
    }
    ASSERT_EQ(actor.clips.size(), 4u);
    // Two lists with the same stale walk would still agree with each other, so the new length is
    // checked directly.
    EXPECT_EQ(actor.clips[2].animation->animation->length, 1500) << "the walk read anew";
}

TEST_F(ZoraClips, answersWhenThePreviousIsGone) {
    struct Case {
        const char* what;
        PlayingAnimation previous;
        PlayingAnimation current;
        bool stillPlays;
        bool fades;
        double gone;
    };
    // By time it would play until 2500, but with no fades set it is gone at the current's start,
    // 2000.
    PlayingAnimation untimed{.name = "cross-a", .startMs = 1500, .lengthMs = 1000};
    PlayingAnimation noFadeIn = timed("cross-b", 2000, 1000);
    // This stops the cross-fade but not the previous, which plays on to its own end.
    noFadeIn.blendIn = false;
    // The previous still plays only if its end lies past the current's start; an end of exactly
    // 2000 doesn't. When it plays on, gone is its own end, otherwise the current's start, even for
    // the one that ended at 1000.
    const std::vector<Case> cases{
        {"cross-fade", timed("cross-a", 1000 + kWindow, 1000), timed("cross-b", 2000, 1000), true, true,
         2000 + kWindow},
        {"plays on past the window", timed("cross-a", 1500, 1000), timed("cross-b", 2000, 1000), true, false, 2500},
        {"current asks no blend in", timed("cross-a", 1000 + kWindow, 1000), noFadeIn, true, false, 2000 + kWindow},
        {"ended before", timed("cross-a", 0, 1000), timed("cross-b", 2000, 1000), false, false, 2000},
        {"ends exactly at the start", timed("cross-a", 1000, 1000), timed("cross-b", 2000, 1000), false, false, 2000},
        {"untimed", untimed, timed("cross-b", 2000, 1000), false, false, 2000},
        {"no target type 1", timed("sit", 1000 + kWindow, 1000), timed("cross-b", 2000, 1000), true, false,
         2000 + kWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stillPlaying(c.previous, c.current), c.stillPlays);
        EXPECT_EQ(crossfades(c.previous, c.current, library), c.fades);
        EXPECT_NEAR(previousGoneMs(c.previous, c.current, library), c.gone, 1e-9);
    }
}

TEST_F(ZoraClips, settlesAWalkWithTheHeldPoseThenTheSettlePose) {
    wrn::sim::SimObject zora;
    // This 30 and the one passed to settlePose belong together: the name added to the map must be
    // the one addSettleClips asks for, or the second clip would be missing.
    zora.ensurePersonData()[58] = 30;
    const std::string pose = wrn::sim::settlePose(nullptr, 30, 0, {}, 0);
    // The animation's 500 ms don't set the length of its clip, which ends 186 ms after the start.
    add(pose, 500, {});
    const Transform place = Transform::at(1, 2, 3, 0);
    addSettleClips(actor, zora, 4000, place, library, {}, nullptr);
    const float fade = wrn::sim::settleWalkPoseFadeMs() / 1000;
    // The held pose fades out over its whole 121 ms while the settle pose fades in from the same
    // start and outlasts it by 65 ms.
    expectClips(actor, {{.name = "", .start = 4, .end = 4.121, .fadesIn = false, .fadeOut = 0.121f, .rootPlace = true},
                        {.name = pose, .start = 4, .end = 4.186, .fadeIn = fade, .fadeOut = fade}});
    EXPECT_TRUE(actor.clips[0].holdsPose);
    // The fades expected above come from settleWalkPoseFadeMs and would follow any change in it,
    // so the number itself is fixed here.
    EXPECT_NEAR(fade, 0.0929907f, 1e-7);

    // A settle pose the library doesn't have adds only the held pose, without a root place when none is given.
    animations.erase(pose);
    // A new library is needed because the first has already read the pose and may keep it after
    // the erase. This loader finds no name at all.
    wrn::scene::AnimationLibrary fresh(*assets, [](const std::string&) { return std::nullopt; });
    actor.clips.clear();
    addSettleClips(actor, zora, 4000, std::nullopt, fresh, {}, nullptr);
    expectClips(actor, {{.name = "", .start = 4, .end = 4.121, .fadesIn = false, .fadeOut = 0.121f}});
}

} // namespace
} // namespace app

/*
 * Checks how saved animation entries are put back on an object or a person at the world's current
 * time. The part text in secondName decides the path of an entry: overlays go into a list, object
 * entries become the main and second animation, and body clips become the one clip to resume. Each
 * path has its own rules for speed, repeat and order, and the tests probe their limits with values
 * just inside and outside. The code source supplies the object types that overlay events refer to,
 * and animateFades is tested on its own because fade times depend on clip length.
 */
#include "sim/loading/saved_animations.h"

#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
namespace word = test::objd_word;

// Saved entries hold elapsed time, not a start time, so expected starts are this value minus the
// entry's delta.
constexpr double kNow = 50000.0;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// A playing plain entry; `part` says which pass it belongs to.
cobject::SavedAnimation entryOf(std::string part, std::string name = "clip", std::uint32_t slotKind = 1) {
    cobject::SavedAnimation entry;
    entry.kind = 1;
    entry.headWord0 = 1;
    entry.name = std::move(name);
    entry.secondName = std::move(part);
    entry.headWord7 = slotKind;
    return entry;
}

// The world comes first because the initializers of both references use it. One target is a plain
// object and the other a person, as the two are treated differently.
struct AnimationFixture : ::testing::Test {
    World world;
    test::MemoryCodeSource code;
    SimObject& object = *world.restore(5, 0x7F005555, definitionOf({}));
    SimObject& zora = *world.restore(6, 0x7F006666, test::personDefinition());

    void SetUp() override { world.simulationTime = kNow; }

    void restore(SimObject& target, const std::vector<cobject::SavedAnimation>& saved) {
        restoreSavedAnimations(target, saved, world, code);
    }
};

// Each wanted fade is 233.33 ms if there is room, also for an endless clip. Otherwise 0.9999 of
// the length is shared: 300 gives 299.97, or 149.985 for each of two fades, and 2 with one fade
// gives 1.9998. A length of 1, a negative one or NaN gives no fade at all.
TEST(AnimateFades, fitsBothFadesIntoTheLength) {
    struct Case {
        float length;
        bool in;
        bool out;
        float expectedIn;
        float expectedOut;
    };
    for (Case c :
         {Case{kInfinity, true, true, 233.33333f, 233.33333f}, Case{1000, true, true, 233.33333f, 233.33333f},
          Case{300, true, true, 149.985f, 149.985f}, Case{2, true, false, 1.9998f, 0}, Case{1, true, false, 0, 0},
          Case{-5, true, true, 0, 0}, Case{std::nanf(""), true, true, 0, 0}, Case{1000, false, true, 0, 233.33333f}}) {
        auto [in, out] = animateFades(c.length, c.in, c.out);
        EXPECT_NEAR(in, c.expectedIn, 0.0005f) << c.length;
        EXPECT_NEAR(out, c.expectedOut, 0.0005f) << c.length;
    }
}

// Slot kinds 1, 3, 5, 7 and 0 map to layers 0 to 4. Two entries on one layer are both kept, so a
// later one does not replace an earlier one.
TEST_F(AnimationFixture, restoresEveryOverlayOfTheFiveSlotKindsInOrder) {
    const std::vector<std::uint32_t> kinds = {1, 3, 5, 7, 0, 1, 3, 5, 7, 0};
    std::vector<cobject::SavedAnimation> saved;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        saved.push_back(entryOf("oa1", "o" + std::to_string(i), kinds[i]));
    restore(object, saved);
    ASSERT_EQ(object.overlays.size(), 10u);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(object.overlays[i].name, "o" + std::to_string(i));
        EXPECT_EQ(object.overlays[i].layer, i % 5);
    }
}

// An overlay's part has exactly three letters and begins with o, but "obj" is reserved for object
// animations. Slot kind, entry kind and state must fit as well; one mismatch is enough to leave
// the entry out.
TEST_F(AnimationFixture, leavesOutEntriesThatAreNoPlayingOverlay) {
    struct Case {
        const char* name;
        void (*change)(cobject::SavedAnimation&);
    };
    const std::vector<Case> cases = {
        {"slot kind 2", [](auto& e) { e.headWord7 = 2; }},
        {"slot kind 9", [](auto& e) { e.headWord7 = 9; }},
        {"part obj", [](auto& e) { e.secondName = "obj"; }},
        {"two letters", [](auto& e) { e.secondName = "oa"; }},
        {"four letters", [](auto& e) { e.secondName = "oaaa"; }},
        {"not an o", [](auto& e) { e.secondName = "sil"; }},
        {"attached kind", [](auto& e) { e.kind = 2; }},
        {"stopped state", [](auto& e) { e.headWord0 = 0; }},
        {"state 2", [](auto& e) { e.headWord0 = 2; }},
    };
    for (const Case& c : cases) {
        SimObject fresh;
        cobject::SavedAnimation entry = entryOf("ob1");
        c.change(entry);
        restoreSavedAnimations(fresh, std::vector{entry}, world, code);
        EXPECT_TRUE(fresh.overlays.empty()) << c.name;
    }
}

TEST_F(AnimationFixture, anOverlayTakesTheSavedValues) {
    ObjectType type;
    type.group = 0x7F00ABCD;
    // The type's two id halves join to 0x00010002, high half first, which is the value the entry
    // asks for below. Without this match the event group and tree would be 0.
    type.definition = definitionOf({{word::kGuidLow, 0x0002}, {word::kGuidHigh, 0x0001}});
    code.addType(type);
    cobject::SavedAnimation entry = entryOf("oz2", "a2o_wave", 5);
    entry.delta = 1500;
    entry.requestWord20 = 0x00010002;
    entry.shortLow = 31;
    entry.shortHigh = 0x1234;
    entry.requestWord1 = 6;
    entry.requestWord10 = 44;
    entry.headWord8 = 0.25f;
    entry.bodyWord1 = 2;
    entry.flag = true;
    entry.tail0 = 0x04030201;
    entry.tail1 = 0x08070605;
    entry.curveSum = 1000.0f;
    // A zero fade-in total turns blendIn off, while the 200 beside it keeps blendOut on.
    entry.kind0Total = 0.0f;
    entry.kind2Total = 200.0f;
    entry.requestWord4 = -2.5f;
    restore(object, {entry});

    ASSERT_EQ(object.overlays.size(), 1u);
    const PlayingOverlay& overlay = object.overlays[0];
    EXPECT_EQ(overlay.speed, -2.5f);
    EXPECT_EQ(overlay.name, "a2o_wave");
    // The start is 50000 - 1500 = 48500, which lies before the current time by the elapsed amount.
    EXPECT_EQ(overlay.startMs, kNow - 1500);
    EXPECT_EQ(overlay.lengthMs, 1000.0f);
    EXPECT_TRUE(overlay.mirrored);
    EXPECT_EQ(overlay.playCount, 2);
    EXPECT_EQ(overlay.weight, 0.25f);
    EXPECT_EQ(overlay.layer, 2);
    EXPECT_FALSE(overlay.blendIn);
    EXPECT_TRUE(overlay.blendOut);
    EXPECT_EQ(overlay.fadeInMs, 0.0f);
    EXPECT_EQ(overlay.fadeOutMs, 200.0f);
    EXPECT_EQ(overlay.eventGroup, 0x7F00ABCDu);
    EXPECT_EQ(overlay.eventTree, 0x1234);
    EXPECT_EQ(overlay.eventStackObject, 31);
    EXPECT_EQ(overlay.category, 6);
    EXPECT_EQ(overlay.endValue, 44);
    EXPECT_EQ(overlay.extra, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(overlay.updatedAtMs, kNow);
    // The fade-out is due 1000 - 200 = 800 ms into the clip and 1500 have passed, so the overlay
    // is already ending when restored.
    EXPECT_TRUE(overlay.stopping);
}

// Speeds from -4 to 3.96875 are taken, ends included, and zero is allowed. Anything outside, NaN
// included, is replaced by 1 and the overlay itself is kept.
TEST_F(AnimationFixture, anOverlaysSpeedOutsideWhatIsPlayedIsOne) {
    for (auto [speed, taken] : {std::pair{-4.0f, -4.0f},
                                {3.96875f, 3.96875f},
                                {0.0f, 0.0f},
                                {-4.01f, 1.0f},
                                {3.97f, 1.0f},
                                {std::numeric_limits<float>::quiet_NaN(), 1.0f}}) {
        cobject::SavedAnimation entry = entryOf("oa1");
        entry.requestWord4 = speed;
        // Copies the object and empties its overlays so that each speed is checked on a single
        // entry.
        SimObject fresh = object;
        fresh.overlays.clear();
        restore(fresh, {entry});
        ASSERT_EQ(fresh.overlays.size(), 1u);
        EXPECT_EQ(fresh.overlays[0].speed, taken) << speed;
    }
}

// The saved tree 0x1234 is dropped along with the group, since a tree number has no meaning
// without the type it belongs to. With no curve totals the fades are 0, yet both blend flags stay
// on.
TEST_F(AnimationFixture, anOverlayOfAnUnknownTypeHasNoEventTree) {
    cobject::SavedAnimation entry = entryOf("oa1");
    entry.requestWord20 = 0x99999999;
    entry.shortHigh = 0x1234;
    restore(object, {entry});
    ASSERT_EQ(object.overlays.size(), 1u);
    EXPECT_EQ(object.overlays[0].eventGroup, 0u);
    EXPECT_EQ(object.overlays[0].eventTree, 0);
    EXPECT_FALSE(object.overlays[0].fadeInMs || object.overlays[0].fadeOutMs);
    EXPECT_TRUE(object.overlays[0].blendIn && object.overlays[0].blendOut);
}

// Bad values are replaced and never cost the overlay. A repeat is held between -1 and 32767, so -9
// becomes -1. A weight outside 0 to 1, or NaN, becomes 1 and not the nearer end: -0.1 gives 1,
// while an exact 0 stays 0. A category above 9 or absent becomes 1.
TEST_F(AnimationFixture, boundsAnOverlaysRepeatWeightCategoryAndEndValue) {
    struct Case {
        const char* name;
        void (*change)(cobject::SavedAnimation&);
        bool (*holds)(const PlayingOverlay&);
    };
    const std::vector<Case> cases = {
        {"repeat above", [](auto& e) { e.bodyWord1 = 40000; }, [](const auto& o) { return o.playCount == 32767; }},
        {"repeat negative", [](auto& e) { e.bodyWord1 = static_cast<std::uint32_t>(-9); },
         [](const auto& o) { return o.playCount == -1; }},
        {"weight above", [](auto& e) { e.headWord8 = 1.5f; }, [](const auto& o) { return o.weight == 1.0f; }},
        {"weight below", [](auto& e) { e.headWord8 = -0.1f; }, [](const auto& o) { return o.weight == 1.0f; }},
        {"weight nan", [](auto& e) { e.headWord8 = kNan; }, [](const auto& o) { return o.weight == 1.0f; }},
        {"weight zero", [](auto& e) { e.headWord8 = 0.0f; }, [](const auto& o) { return o.weight == 0.0f; }},
        {"category 9", [](auto& e) { e.requestWord1 = 9; }, [](const auto& o) { return o.category == 9; }},
        {"category 10", [](auto& e) { e.requestWord1 = 10; }, [](const auto& o) { return o.category == 1; }},
        {"no category", [](auto& e) { e.requestWord1.reset(); }, [](const auto& o) { return o.category == 1; }},
        {"negative end value", [](auto& e) { e.requestWord10 = -3; }, [](const auto& o) { return o.endValue == 0; }},
        {"negative curve length", [](auto& e) { e.curveSum = -5.0f; },
         [](const auto& o) { return o.lengthMs == 0.0f; }},
    };
    for (const Case& c : cases) {
        SimObject fresh;
        cobject::SavedAnimation entry = entryOf("oa1");
        c.change(entry);
        restoreSavedAnimations(fresh, std::vector{entry}, world, code);
        ASSERT_EQ(fresh.overlays.size(), 1u) << c.name;
        EXPECT_TRUE(c.holds(fresh.overlays[0])) << c.name;
    }
}

// With a length of 1000 and a fade-out of 200, the end begins at 800, so 700 is still playing and
// 800 is not. A repeat of -1 never ends, even at 5000. Without a curve, a repeat of 0 is ending at
// once.
TEST_F(AnimationFixture, anOverlayEndsOnceItsFadeOutIsDue) {
    struct Case {
        bool curve;
        std::int32_t repeat;
        std::uint32_t elapsed;
        bool ending;
    };
    const std::vector<Case> cases = {
        {true, 2, 900, true},    {true, 2, 800, true}, {true, 2, 700, false}, {true, -1, 900, false},
        {true, -1, 5000, false}, {false, 0, 0, true},  {false, -1, 0, false},
    };
    for (Case c : cases) {
        SimObject fresh;
        cobject::SavedAnimation entry = entryOf("oa1");
        if (c.curve) {
            entry.curveSum = 1000.0f;
            entry.kind0Total = 100.0f;
            entry.kind2Total = 200.0f;
        }
        // The field is unsigned, so -1 is stored as its wrapped 32-bit pattern and must be read
        // back as signed.
        entry.bodyWord1 = static_cast<std::uint32_t>(c.repeat);
        entry.delta = c.elapsed;
        restoreSavedAnimations(fresh, std::vector{entry}, world, code);
        ASSERT_EQ(fresh.overlays.size(), 1u);
        EXPECT_EQ(fresh.overlays[0].stopping, c.ending) << c.curve << " " << c.repeat << " " << c.elapsed;
    }
}

// The entries are tried in saved order. "still" fails on speed 0 and "fast" on 4.0, so "backwards"
// at -4.0 is taken and "later" is not reached. The clip that the person already had is replaced.
TEST_F(AnimationFixture, resumesTheFirstBodyClipWithASpeedInRange) {
    std::vector<cobject::SavedAnimation> saved = {entryOf("sil", "still"), entryOf("sih", "fast"),
                                                  entryOf("zora", "backwards"), entryOf("siu", "later")};
    saved[0].requestWord4 = 0.0f;
    saved[1].requestWord4 = 4.0f;
    saved[2].requestWord4 = -4.0f;
    saved[2].delta = 320;
    saved[2].tail0 = 0x44332211;
    saved[3].requestWord4 = 1.0f;
    zora.resumedClip = SimObject::ResumedClip{"old", 1.0f, 5.0, std::nullopt};
    restore(zora, saved);
    ASSERT_TRUE(zora.resumedClip);
    EXPECT_EQ(zora.resumedClip->name, "backwards");
    EXPECT_EQ(zora.resumedClip->speed, -4.0f);
    EXPECT_EQ(zora.resumedClip->elapsedMs, 320.0);
    // tail0 fills the first four bytes, lowest first, and the untouched tail1 leaves the rest 0.
    EXPECT_EQ(zora.resumedClip->extra, (std::array<std::uint8_t, 8>{0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0}));
}

// Unlike an overlay, a body clip with a bad speed is skipped and not reset to 1, and zero counts
// as bad here.
TEST_F(AnimationFixture, passesOverBodyClipsOutOfRange) {
    for (float speed : {kNan, kInfinity, -4.01f, 3.97f, 0.0f}) {
        SimObject fresh;
        cobject::SavedAnimation entry = entryOf("sil");
        entry.requestWord4 = speed;
        restoreSavedAnimations(fresh, std::vector{entry}, world, code);
        EXPECT_FALSE(fresh.resumedClip) << speed;
    }
    SimObject fresh;
    cobject::SavedAnimation entry = entryOf("sil");
    entry.requestWord4 = 3.96875f;
    restoreSavedAnimations(fresh, std::vector{entry}, world, code);
    EXPECT_TRUE(fresh.resumedClip);
}

// A repeat of 1 plays once and -1 is endless; other repeats make the entry invalid for an object.
cobject::SavedAnimation objectEntry(std::string name, std::int32_t repeat, float speed = 1.0f) {
    cobject::SavedAnimation entry = entryOf("obj", std::move(name));
    entry.bodyWord1 = static_cast<std::uint32_t>(repeat);
    entry.requestWord4 = speed;
    return entry;
}

// Object entries are walked from the last one back. "newest" becomes the animation, the overlay
// between is passed over, and "endless" becomes the second animation. "older" is not used, because
// both places are filled.
TEST_F(AnimationFixture, theLastObjectEntryIsTheAnimationAndAnEndlessOneBeforeItTheSecond) {
    std::vector<cobject::SavedAnimation> saved = {objectEntry("older", 1), objectEntry("endless", -1), entryOf("oa1"),
                                                  objectEntry("newest", 1, -2.0f)};
    saved[3].delta = 250;
    saved[3].flag = true;
    restore(object, saved);

    ASSERT_TRUE(object.animation);
    EXPECT_EQ(object.animation->name, "newest");
    EXPECT_EQ(object.animation->speed, -2.0f);
    EXPECT_EQ(object.animation->startMs, kNow - 250);
    EXPECT_EQ(object.animation->updatedAtMs, kNow);
    EXPECT_TRUE(object.animation->mirrored);
    EXPECT_FALSE(object.animation->looped);
    EXPECT_TRUE(object.animation->blendIn && object.animation->blendOut);
    EXPECT_EQ(object.animation->lengthMs, kInfinity);
    // The main animation's fades are still open at this point, while the second one gets its fades
    // during the restore, computed as for an endless length.
    EXPECT_FALSE(object.animation->fadesSet);
    ASSERT_TRUE(object.secondAnimation);
    EXPECT_EQ(object.secondAnimation->name, "endless");
    EXPECT_TRUE(object.secondAnimation->looped);
    EXPECT_TRUE(object.secondAnimation->fadesSet);
    EXPECT_FLOAT_EQ(object.secondAnimation->fadeInMs, 233.33333f);
    EXPECT_FLOAT_EQ(object.secondAnimation->fadeOutMs, 233.33333f);
}

// Only the nearest object entry before the animation can become the second one. "once" is not
// endless, so the walk ends there and "endless before" is not reached.
TEST_F(AnimationFixture, aOnceOnlyEntryBeforeTheAnimationIsDropped) {
    restore(object, {objectEntry("endless before", -1), objectEntry("once", 1), objectEntry("endless", -1)});
    ASSERT_TRUE(object.animation);
    EXPECT_EQ(object.animation->name, "endless");
    EXPECT_TRUE(object.animation->looped);
    EXPECT_FALSE(object.secondAnimation);
}

// A repeat other than 1 or -1, or a speed out of range, in the last entry leaves both animations
// unset. The valid "good" entry is not used in its place.
TEST_F(AnimationFixture, aBadLastObjectEntryEndsTheWalk) {
    struct Case {
        const char* name;
        cobject::SavedAnimation last;
    };
    const std::vector<Case> cases = {
        {"repeat 3", objectEntry("bad", 3)},
        {"repeat 0", objectEntry("bad", 0)},
        {"speed 4", objectEntry("bad", 1, 4.0f)},
        {"speed nan", objectEntry("bad", 1, kNan)},
    };
    for (const Case& c : cases) {
        SimObject fresh;
        restoreSavedAnimations(fresh, std::vector{objectEntry("good", 1), c.last}, world, code);
        EXPECT_FALSE(fresh.animation) << c.name;
        EXPECT_FALSE(fresh.secondAnimation) << c.name;
    }
}

// Zero speed is accepted for an object animation, though it rules out a body clip.
TEST_F(AnimationFixture, aStillObjectAnimationIsKept) {
    restore(object, {objectEntry("still", 1, 0.0f)});
    ASSERT_TRUE(object.animation);
    EXPECT_EQ(object.animation->speed, 0.0f);
}

// An absent category or one above 9 is first taken as 1, and 1 is then settled by clipKind: true
// gives 3, false or no function gives 2. Other valid categories stay, and the function is not
// called for them.
TEST_F(AnimationFixture, categoryOneOfAnObjectAnimationIsAskedOfTheClipKind) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> category;
        std::optional<bool> clipKind; // none: not installed
        std::uint8_t expected;
    };
    const std::vector<Case> cases = {
        {"kind true", 1, true, 3},
        {"kind false", 1, false, 2},
        {"not installed", 1, std::nullopt, 2},
        {"absent, kind true", std::nullopt, true, 3},
        {"above 9", 12, true, 3},
        {"category 5", 5, true, 5},
    };
    for (const Case& c : cases) {
        // The function captures this vector by reference and the world outlives it, so clipKind
        // has to be set anew, or cleared, in every pass before the restore.
        std::vector<std::string> asked;
        if (c.clipKind)
            world.clipKind = [&, answer = *c.clipKind](const std::string& clip) {
                asked.push_back(clip);
                return answer;
            };
        else
            world.clipKind = nullptr;
        cobject::SavedAnimation entry = objectEntry("a2o_sit", 1);
        entry.requestWord1 = c.category;
        SimObject fresh;
        restoreSavedAnimations(fresh, std::vector{entry}, world, code);
        ASSERT_TRUE(fresh.animation) << c.name;
        EXPECT_EQ(fresh.animation->category, c.expected) << c.name;
        std::vector<std::string> expectedAsked;
        if (c.clipKind && c.expected != 5) expectedAsked = {"a2o_sit"};
        // Comparing the whole list also proves that the clip is asked about once and by its own
        // name.
        EXPECT_EQ(asked, expectedAsked) << c.name;
    }
}

// An object entry between two usable ones is skipped for a person and does not stop the entries
// after it.
TEST_F(AnimationFixture, aPersonIgnoresObjectEntriesButTakesItsOverlaysAndClip) {
    cobject::SavedAnimation clip = entryOf("zora", "walk");
    restore(zora, {entryOf("oa1", "overlay"), objectEntry("sit", 1), clip});
    EXPECT_FALSE(zora.animation);
    EXPECT_FALSE(zora.secondAnimation);
    ASSERT_EQ(zora.overlays.size(), 1u);
    EXPECT_EQ(zora.overlays[0].name, "overlay");
    ASSERT_TRUE(zora.resumedClip);
    EXPECT_EQ(zora.resumedClip->name, "walk");
}

// An overlay that is already playing survives a restore with no entries.
TEST_F(AnimationFixture, anEmptyListChangesNothing) {
    object.overlays.push_back({});
    restore(object, {});
    EXPECT_EQ(object.overlays.size(), 1u);
    EXPECT_FALSE(object.animation || object.resumedClip);
}

} // namespace
} // namespace wrn::sim

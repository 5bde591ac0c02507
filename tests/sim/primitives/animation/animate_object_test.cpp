/*
 * Runs instruction 105, which plays a clip on an object, and resetObjectPose, which puts an object
 * back into its neutral pose. The fixture registers a clip name in a text list and a length for
 * it; animate() packs operands into bytes, runs the step, and the tests read the PlayingAnimation
 * left on the lamp. Loops, speed and the person whose list is used can come from the thread's
 * temps 1, 2 and 5, so tests set those before the step. The clock stands at 1000 ms, and expected
 * start times follow from it.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "animation_primitive_fixture.h"
#include "content/catalog/animation_names.h"

namespace wrn::test {
namespace {

// An infinite length marks a clip that does not end by itself, whether or not it is looped.
constexpr float kEndless = std::numeric_limits<float>::infinity();

// The defaults describe a plain run: clip 1, once, at normal speed, on the lamp. Speed counts in
// 32nds, so 32 is 1.0 and 64 is 2.0.
struct Operands {
    std::uint16_t id = 1;
    std::uint8_t flags = 0; // byte 2
    std::int8_t speed = 32;
    std::uint16_t eventTree = 0;
    std::uint8_t owner = 7;
    std::uint16_t index = 0; // the target's id unless set
    std::uint8_t more = 0;   // byte 10
};

// Clip 1 of list 134 is the one most tests play. The frame's code group is set to kOwn, which is
// where events and, on request, clip names are looked up.
class AnimateObjectTest : public AnimationPrimitiveTest {
protected:
    AnimateObjectTest() : lamp(lot.add(ObjectSpec{})) {
        entry(134, 1, "o-open");
        known("o-open", 600.0f);
        lot.setStack(me.id);
        lot.frame().codeGroup = kOwn;
    }

    StepAnswer animate(Operands o) {
        // Index 0 is replaced by the lamp's id, so a test cannot send a target of 0 through this
        // helper.
        if (o.index == 0) o.index = static_cast<std::uint16_t>(lamp.id);
        // Two-byte operands go low byte first: the clip id in bytes 0 and 1, the event tree in 4
        // and 5, the target in 7 and 8. Byte 9 stays 0.
        return run(instructionOf(105, {static_cast<std::uint8_t>(o.id), static_cast<std::uint8_t>(o.id >> 8), o.flags,
                                       static_cast<std::uint8_t>(o.speed), static_cast<std::uint8_t>(o.eventTree),
                                       static_cast<std::uint8_t>(o.eventTree >> 8), o.owner,
                                       static_cast<std::uint8_t>(o.index), static_cast<std::uint8_t>(o.index >> 8), 0,
                                       o.more}));
    }

    sim::SimObject& lamp;
};

TEST_F(AnimateObjectTest, PlaysTheClipAsTheCurrentOne) {
    // Flag 0x20 takes the number of loops from temp 1. At double speed one pass of 600 ms lasts
    // 300 ms, and three make 900 ms.
    lot.thread.temps[1] = 3;
    expectTrue(animate({.flags = 0x20, .speed = 64, .eventTree = 0x2005}));
    ASSERT_TRUE(lamp.animation);
    const sim::PlayingAnimation& clip = *lamp.animation;
    EXPECT_EQ(clip.name, "o-open");
    EXPECT_DOUBLE_EQ(clip.startMs, 1000.0);
    EXPECT_FLOAT_EQ(clip.speed, 2.0f);
    EXPECT_FLOAT_EQ(clip.lengthMs, 900.0f);
    EXPECT_TRUE(clip.looped);
    EXPECT_TRUE(clip.fadesSet);
    EXPECT_FLOAT_EQ(clip.fadeInMs, kFade);
    EXPECT_FLOAT_EQ(clip.fadeOutMs, kFade);
    EXPECT_EQ(clip.eventTree, 0x2005);
    EXPECT_EQ(clip.eventGroup, kOwn);
    EXPECT_EQ(clip.eventStackObject, me.id);
    EXPECT_TRUE(clip.endEvents);
    EXPECT_EQ(clip.category, 1);
    // The clip belongs to the target, not to the object that runs the instruction, although events
    // name that object.
    EXPECT_FALSE(me.animation);
}

TEST_F(AnimateObjectTest, LoopsAndSpeedGiveTheLength) {
    struct Case {
        const char* what;
        Operands operands;
        std::int16_t temp1, temp2;
        bool withLength;
        float speed, length, fadeIn, fadeOut;
        bool looped;
    };
    // The length is 600 ms divided by the size of the speed, so running backwards still gives a
    // positive length. If the two fades don't fit, each shrinks to 0.49995 of the length: 300 ms
    // gives 149.985 and 60 ms gives 29.997, so together they stay just below it. Speed 0 and a
    // missing length answer both give an endless clip. A speed of 320 has to come through temp 2,
    // since the operand is a signed byte.
    const std::vector<Case> cases{
        {"once, fades shrink", {.speed = 64}, 0, 0, true, 2.0f, 300.0f, 149.985f, 149.985f, false},
        {"backwards", {.speed = -32}, 0, 0, true, -1.0f, 600.0f, kFade, kFade, false},
        {"endless loops", {.flags = 0x20}, -1, 0, true, 1.0f, kEndless, kFade, kFade, true},
        {"endless without blend-in", {.flags = 0xA0}, -1, 0, true, 1.0f, kEndless, 0.0f, kFade, true},
        {"speed 0 plays without end", {.speed = 0}, 0, 0, true, 0.0f, kEndless, kFade, kFade, false},
        {"speed from temp 2", {.flags = 0x02, .speed = 0}, 0, 16, true, 0.5f, 1200.0f, kFade, kFade, false},
        {"no length answer", {.flags = 0x20}, 3, 0, false, 1.0f, kEndless, kFade, kFade, true},
        {"short fades shrink", {.flags = 0x02}, 0, 320, true, 10.0f, 60.0f, 29.997f, 29.997f, false},
    };
    for (const Case& c : cases) {
        // Without this, a step that set no clip would pass the check below on the clip of the row
        // before.
        lamp.animation.reset();
        lot.thread.temps[1] = c.temp1;
        lot.thread.temps[2] = c.temp2;
        // Set again for each row, because a row without length answers takes the function away
        // from the world.
        if (c.withLength)
            clips.installLength(lot.world);
        else
            lot.world.clips.length = nullptr;
        expectTrue(animate(c.operands));
        ASSERT_TRUE(lamp.animation) << c.what;
        EXPECT_FLOAT_EQ(lamp.animation->speed, c.speed) << c.what;
        EXPECT_FLOAT_EQ(lamp.animation->lengthMs, c.length) << c.what;
        EXPECT_NEAR(lamp.animation->fadeInMs, c.fadeIn, 1e-3) << c.what;
        EXPECT_NEAR(lamp.animation->fadeOutMs, c.fadeOut, 1e-3) << c.what;
        EXPECT_EQ(lamp.animation->looped, c.looped) << c.what;
    }
}

TEST_F(AnimateObjectTest, Stops) {
    sim::SimObject& chair = lot.add(ObjectSpec{});
    entry(134, 2, "o-flail (nonsense)");
    // Text in brackets doesn't count as part of the name, so this entry is an empty one, just like
    // a missing one.
    entry(134, 3, "(gesture)");
    struct Case {
        Operands operands;
        std::int16_t temp1, temp5;
        std::string message, detail;
    };
    // For an empty name the detail is the clip id read as signed, so 0xFFFF shows as -1. For a
    // name that can't be used it is the whole text. Zero loops and -2 are refused, while -1 is the
    // accepted way to ask for endless loops. Bit 0x02 of byte 10 makes the step look up the object
    // in temp 5, which must exist and be a person.
    const std::vector<Case> cases{
        {{.index = 99}, 0, 0, "could not find object reference", "99"},
        {{.more = 0x02}, 0, 77, "could not find object reference", "77"},
        {{.more = 0x02}, 0, chair.id, "Object referred to must be a person.", std::to_string(chair.id)},
        {{.id = 2}, 0, 0, "Invalid animation type specified in animation string", "o-flail (nonsense)"},
        {{.id = 3}, 0, 0, "Animation name is empty string.", "3"},
        {{.id = 9}, 0, 0, "Animation name is empty string.", "9"},
        {{.id = 0xFFFF}, 0, 0, "Animation name is empty string.", "-1"},
        {{.flags = 0x20}, 0, 0, "Invalid number of loops", "0"},
        {{.flags = 0x20}, -2, 0, "Invalid number of loops", "-2"},
    };
    for (const Case& c : cases) {
        lot.thread.temps[1] = c.temp1;
        lot.thread.temps[5] = c.temp5;
        expectStop(animate(c.operands), c.message, c.detail);
        EXPECT_FALSE(lamp.animation) << c.message;
    }
}

// Both cases answer true and go on, unlike the stops above. The name of the unknown clip is found
// in the list, but no length was registered for it.
TEST_F(AnimateObjectTest, APersonOrAnUnknownClipChangesNothing) {
    sim::SimObject& friendZora = lot.person();
    expectTrue(animate({.index = static_cast<std::uint16_t>(friendZora.id)}));
    EXPECT_FALSE(friendZora.animation);

    entry(134, 4, "o-unheard");
    lamp.animation = sim::PlayingAnimation{.name = "earlier"};
    expectTrue(animate({.id = 4}));
    EXPECT_EQ(lamp.animation->name, "earlier");
    // The earlier clip must not have been moved to the second place either, so the check for a
    // known clip comes before the clips are shifted.
    EXPECT_FALSE(lamp.secondAnimation);
}

// The same clip id leads to three names. By default the text comes from the lamp's group, bit 0x20
// takes it from the frame's group, and bit 0x02 switches to the list chosen by the person in temp
// 5.
TEST_F(AnimateObjectTest, TheTextComesFromTheTargetsGroupOrTheFramesAndTheZorasList) {
    constexpr std::uint32_t kLampGroup = 0x7F000009;
    lamp.group = kLampGroup;
    entry(134, 1, "o-lamp-own", kLampGroup);
    known("o-lamp-own", 100.0f);
    sim::SimObject& zora = lot.person();
    zora.ensurePersonData()[58] = 10;
    const std::uint16_t zoraList = content::objectAnimationList(0, 10);
    // If both lists had the same number, the entry below would replace the lamp's own text and the
    // checks could not tell the sources apart.
    ASSERT_NE(zoraList, 134);
    entry(zoraList, 1, "o-child-pull", kLampGroup);
    known("o-child-pull", 100.0f);
    lot.thread.temps[5] = zora.id;

    expectTrue(animate({}));
    EXPECT_EQ(lamp.animation->name, "o-lamp-own");
    expectTrue(animate({.more = 0x20}));
    EXPECT_EQ(lamp.animation->name, "o-open");
    expectTrue(animate({.more = 0x02}));
    EXPECT_EQ(lamp.animation->name, "o-child-pull");
}

// The start is the current time, or the event's time if there is one. Bit 0x04 chains onto the end
// of my last clip and 0x08 onto its fade-out, which wins if both are set. That point must be
// recent: 900, 100 ms back, is accepted, while 850 falls back to 1000. A clip not marked as ended
// is ignored.
TEST_F(AnimateObjectTest, StartsAtTheEventOrChainsOntoMyLastClip) {
    struct Case {
        const char* what;
        std::uint8_t more;
        bool ended;
        double endMs, fadeOutMs;
        std::optional<double> eventTime;
        double start;
    };
    const std::vector<Case> cases{
        {"now", 0x00, true, 950.0, 900.0, std::nullopt, 1000.0},
        {"at the event", 0x00, true, 950.0, 900.0, 990.0, 990.0},
        {"at my last end", 0x04, true, 950.0, 900.0, std::nullopt, 950.0},
        {"where it faded", 0x08, true, 950.0, 900.0, std::nullopt, 900.0},
        {"fading wins", 0x0C, true, 950.0, 900.0, std::nullopt, 900.0},
        {"ended too long ago", 0x08, true, 950.0, 850.0, std::nullopt, 1000.0},
        {"not ended", 0x04, false, 950.0, 900.0, std::nullopt, 1000.0},
    };
    for (const Case& c : cases) {
        me.lastClipEnded = c.ended;
        me.lastClipEndMs = c.endMs;
        me.lastClipFadeOutMs = c.fadeOutMs;
        lot.world.eventTime = c.eventTime;
        expectTrue(animate({.more = c.more}));
        EXPECT_DOUBLE_EQ(lamp.animation->startMs, c.start) << c.what;
        // Chaining reads the record of the last clip without using it up.
        EXPECT_EQ(me.lastClipEnded, c.ended) << c.what;
    }
}

// At 1000 ms, a current clip from 900 lasting 500 still plays and becomes the previous one. If the
// current one is over, a previous clip that runs until 1200 keeps its place so that its cross-fade
// can finish. An endless previous clip gets no such protection, as it would otherwise hold the
// place for good.
TEST_F(AnimateObjectTest, TheCurrentClipBecomesThePreviousUnlessThatStillCrossFades) {
    struct Case {
        const char* what;
        std::optional<sim::PlayingAnimation> current, previous;
        const char* previousAfter; // empty for none
    };
    auto clip = [](const char* name, double start, float length) {
        return sim::PlayingAnimation{.name = name, .startMs = start, .lengthMs = length};
    };
    const std::vector<Case> cases{
        {"current plays on", clip("cur", 900.0, 500.0f), clip("prev", 800.0, 400.0f), "cur"},
        {"current over, previous plays", clip("cur", 0.0, 100.0f), clip("prev", 800.0, 400.0f), "prev"},
        {"both over", clip("cur", 0.0, 100.0f), clip("prev", 0.0, 100.0f), "cur"},
        {"previous endless", clip("cur", 0.0, 100.0f), clip("prev", 0.0, kEndless), "cur"},
        {"no previous", clip("cur", 0.0, 100.0f), std::nullopt, "cur"},
        {"no current", std::nullopt, clip("prev", 800.0, 400.0f), "prev"},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        lamp.animation = c.current;
        lamp.secondAnimation = c.previous;
        expectTrue(animate({}));
        EXPECT_EQ(lamp.animation->name, "o-open") << c.what;
        EXPECT_EQ(lamp.secondAnimation ? lamp.secondAnimation->name : "", c.previousAfter) << c.what;
    }
}

// Calls resetObjectPose straight on an Execution, without an instruction or operands, but keeps
// the lamp and clip setup of the base fixture.
class ResetObjectPoseTest : public AnimateObjectTest {
protected:
    void reset(sim::SimObject& object) {
        StepAnswer answer =
            lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) { run.resetObjectPose(object); });
        EXPECT_FALSE(answer.stopped) << answer.message;
    }
};

TEST_F(ResetObjectPoseTest, PutsTheObjectIntoItsNeutralPose) {
    known("o-generic-resettozero-pose", 500.0f);
    struct Case {
        const char* what;
        std::optional<sim::PlayingAnimation> current;
        std::optional<double> eventTime;
        double start;
    };
    const std::vector<Case> cases{
        {"finite clip", sim::PlayingAnimation{.name = "o-open", .lengthMs = 300.0f}, std::nullopt, 1000.0},
        {"no clip", std::nullopt, std::nullopt, 1000.0},
        {"at the event", std::nullopt, 980.0, 980.0},
    };
    for (const Case& c : cases) {
        lamp.animation = c.current;
        // Present in each row, so that the final check proves the reset removed it: the pose does
        // not cross-fade with an older clip.
        lamp.secondAnimation = sim::PlayingAnimation{.name = "before"};
        lot.world.eventTime = c.eventTime;
        reset(lamp);
        ASSERT_TRUE(lamp.animation) << c.what;
        const sim::PlayingAnimation& pose = *lamp.animation;
        EXPECT_EQ(pose.name, "o-generic-resettozero-pose") << c.what;
        EXPECT_DOUBLE_EQ(pose.startMs, c.start) << c.what;
        EXPECT_FLOAT_EQ(pose.speed, 1.0f) << c.what;
        EXPECT_FLOAT_EQ(pose.lengthMs, 500.0f) << c.what;
        EXPECT_TRUE(pose.blendIn && pose.blendOut) << c.what;
        // The pose asks for blending but leaves the fade times unset, whereas a clip played by the
        // instruction has them set.
        EXPECT_FALSE(pose.fadesSet) << c.what;
        EXPECT_FALSE(lamp.secondAnimation) << c.what;
    }
}

TEST_F(ResetObjectPoseTest, LeavesPersonsEndlessClipsAndUnknownPosesAlone) {
    sim::SimObject& zora = lot.person();
    struct Case {
        const char* what;
        sim::SimObject* object;
        float currentLength;
        bool poseKnown, lengthAnswer;
    };
    // Each row has a single reason to be left alone, with the other conditions fit for a reset.
    // The person, for instance, has a finite clip, a known pose and a length answer.
    const std::vector<Case> cases{
        {"a person", &zora, 300.0f, true, true},
        {"an endless clip", &lamp, kEndless, true, true},
        {"the pose unknown", &lamp, 300.0f, false, true},
        {"no length answer", &lamp, 300.0f, true, false},
    };
    for (const Case& c : cases) {
        // The names outlive a row, so the pose is removed first and added again where the row
        // wants it known.
        clips.clips.erase("o-generic-resettozero-pose");
        if (c.poseKnown) known("o-generic-resettozero-pose", 500.0f);
        if (c.lengthAnswer)
            clips.installLength(lot.world);
        else
            lot.world.clips.length = nullptr;
        c.object->animation = sim::PlayingAnimation{.name = "o-open", .lengthMs = c.currentLength};
        c.object->secondAnimation = sim::PlayingAnimation{.name = "before"};
        reset(*c.object);
        EXPECT_EQ(c.object->animation->name, "o-open") << c.what;
        // The second clip must survive too: a reset that is refused may not clear anything on the
        // way.
        EXPECT_TRUE(c.object->secondAnimation) << c.what;
    }
}

} // namespace
} // namespace wrn::test

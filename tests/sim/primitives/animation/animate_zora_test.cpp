/*
 * Runs instruction 106 repeatedly on one frame and checks that it starts a clip, answers wait
 * until the clip begins to fade, then answers done and records the clip's end. The fixture calls
 * animateZora directly, so a test sees the raw answer, and it moves the clock with at(). A run
 * that finds a clip started by its own frame waits for it instead of starting another, so cases
 * reset me.animation first. What a finished clip leaves in the lastClip fields decides where the
 * next one may start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/primitives/animation/vm_animation.h"
#include "support/fake_clip_library.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::Outcome;
constexpr std::uint32_t kOwn = PrimitiveHarness::kCodeGroup;
constexpr std::uint16_t kList = 140; // a list no age changes
constexpr std::uint16_t kWait = 0;
constexpr std::uint16_t kDone = 257;
// Length of a full fade: a 700 ms clip started at 1000 begins to fade out at 1466.67.
constexpr float kFade = 233.33333f;

struct Operands {
    std::uint16_t id = 0;
    std::uint8_t list = kList;
    std::uint8_t flags = 0; // byte 2
    std::int8_t speed = 32;
    std::uint16_t eventTree = 0;
    std::uint8_t chaining = 0; // byte 8
    std::uint8_t valueOwner = 0;
    std::uint16_t valueIndex = 0;
    std::uint8_t priority = 0;
};

bhav::Instruction animate(const Operands& o) {
    // Two-byte operands go low byte first. Byte 7, between the list and the chaining byte, is left
    // at 0.
    return instructionOf(106, {static_cast<std::uint8_t>(o.id), static_cast<std::uint8_t>(o.id >> 8), o.flags,
                               static_cast<std::uint8_t>(o.speed), static_cast<std::uint8_t>(o.eventTree),
                               static_cast<std::uint8_t>(o.eventTree >> 8), o.list, 0, o.chaining, o.valueOwner,
                               static_cast<std::uint8_t>(o.valueIndex), static_cast<std::uint8_t>(o.valueIndex >> 8),
                               o.priority, 0, 0, 0});
}

class AnimateZoraTest : public ::testing::Test {
protected:
    AnimateZoraTest() : me(lot.person()) {
        sim::vm_detail::installAnimateZora(lot.vm.hooks);
        lot.setMe(me);
        me.ensurePersonData()[58] = 30;
        // Tree and node help tie a clip to the instruction that started it, so the tests need
        // known values here.
        lot.frame().treeId = 0x1001;
        lot.frame().node = 3;
        lot.world.simulationTime = 1000.0;
        clips.installLength(lot.world);
        clip("a-sit", 700.0f, 0);
    }

    // Lists a clip under an id and also makes it known with its length. Growing the list leaves
    // the entries in between empty: id 4 in a new list has four empty names before it.
    void clip(const std::string& name, float length, std::uint16_t id, std::uint16_t list = kList) {
        auto& entries = lot.code.texts[{kOwn, list}];
        if (entries.size() <= id) entries.resize(id + 1);
        entries[id] = name;
        clips.clips[name].lengthMs = length;
    }
    // One run of the instruction; its answer, or 0xFFFF with the stop kept.
    std::uint16_t run(const Operands& operands) {
        // Stays 0xFFFF when the run stops before it has an answer.
        std::uint16_t result = 0xFFFF;
        stopped = lot.attempt(
            [&](auto& execution, StepAnswer&) { result = execution.animateZora(animate(operands), lot.frame()); });
        return result;
    }
    void at(double now) { lot.world.simulationTime = now; }

    // lot has to come before me: members are built in this order, and me refers to a person that
    // lot makes.
    PrimitiveHarness lot;
    FakeClipLibrary clips;
    sim::SimObject& me;
    StepAnswer stopped;
};

TEST_F(AnimateZoraTest, WaitsUntilTheClipBeginsToFade) {
    ASSERT_EQ(run({}), kWait);
    ASSERT_TRUE(me.animation);
    EXPECT_EQ(me.animation->name, "a-sit");
    EXPECT_DOUBLE_EQ(me.animation->startMs, 1000.0);
    EXPECT_FLOAT_EQ(me.animation->lengthMs, 700.0f);
    EXPECT_FLOAT_EQ(me.animation->fadeOutMs, kFade);
    at(1000.0 + 700.0 - kFade - 0.01);
    EXPECT_EQ(run({}), kWait);
    at(1000.0 + 700.0 - kFade + 0.01);
    EXPECT_EQ(run({}), kDone);
    EXPECT_FALSE(me.animation);
    // The finished clip moves here with its fade-out still to come.
    ASSERT_TRUE(me.secondAnimation);
    EXPECT_EQ(me.secondAnimation->name, "a-sit");
    EXPECT_DOUBLE_EQ(me.lastClipEndMs, 1700.0);
    EXPECT_NEAR(me.lastClipFadeOutMs, 1466.66667, 1e-3);
    EXPECT_TRUE(me.lastClipEnded);
}

TEST_F(AnimateZoraTest, WithoutBlendOutItWaitsTheWholeClipAndIsNotKept) {
    // Flag 0x40 turns the fade-out off, so the wait lasts until 1700 instead of 1466.67, and with
    // no fade to come the clip is not kept as the previous one.
    ASSERT_EQ(run({.flags = 0x40}), kWait);
    EXPECT_TRUE(me.animation->noFadeOutEvent);
    EXPECT_FALSE(me.animation->blendOut);
    EXPECT_FLOAT_EQ(me.animation->fadeOutMs, 0.0f);
    at(1699.9);
    EXPECT_EQ(run({.flags = 0x40}), kWait);
    at(1700.0);
    EXPECT_EQ(run({.flags = 0x40}), kDone);
    EXPECT_FALSE(me.animation);
    EXPECT_FALSE(me.secondAnimation);
    EXPECT_DOUBLE_EQ(me.lastClipFadeOutMs, 1700.0);
}

TEST_F(AnimateZoraTest, SpeedScalesTheLength) {
    struct Case {
        std::int8_t speedByte;
        bool fromTemp;
        std::int16_t temp2;
        float speed, length;
    };
    // Speed is the byte over 32. Flag 0x02 reads temp 2 instead, so a byte of 0 is accepted there.
    // The sign stays in the speed but not in the length: -64 gives -2.0 and 700 / 2 = 350 ms.
    const std::vector<Case> cases{
        {32, false, 0, 1.0f, 700.0f}, {-32, false, 0, -1.0f, 700.0f}, {64, false, 0, 2.0f, 350.0f},
        {0, true, 16, 0.5f, 1400.0f}, {32, true, -64, -2.0f, 350.0f},
    };
    for (const Case& c : cases) {
        me.animation.reset();
        lot.thread.temps[2] = c.temp2;
        ASSERT_EQ(run({.flags = static_cast<std::uint8_t>(c.fromTemp ? 0x02 : 0), .speed = c.speedByte}), kWait);
        EXPECT_FLOAT_EQ(me.animation->speed, c.speed) << int(c.speedByte);
        EXPECT_FLOAT_EQ(me.animation->lengthMs, c.length) << int(c.speedByte);
    }
}

TEST_F(AnimateZoraTest, WithoutTheLengthAnswerTheClipEndsOnTheNextRun) {
    lot.world.clips.length = nullptr;
    ASSERT_EQ(run({}), kWait);
    EXPECT_FLOAT_EQ(me.animation->lengthMs, 0.0f);
    EXPECT_TRUE(me.animation->fadesSet);
    // A length of 0 is over as soon as it starts, so this run is done although the clock has not
    // moved.
    EXPECT_EQ(run({}), kDone);
}

TEST_F(AnimateZoraTest, AClipTheLotDoesNotKnowIsSkipped) {
    // Entries of the own group are accepted on list 140 whether known or not, so the primitive decides.
    auto& entries = lot.code.texts[{kOwn, kList}];
    // Written straight into the list, because clip() would also make the name known.
    entries.resize(2);
    entries[1] = "a-unheard";
    me.animation = sim::PlayingAnimation{.name = "earlier"};
    EXPECT_EQ(run({.id = 1}), kDone);
    ASSERT_TRUE(me.animation);
    EXPECT_EQ(me.animation->name, "earlier");
}

TEST_F(AnimateZoraTest, AClipOfAnotherFrameIsReplaced) {
    struct Case {
        const char* what;
        void (*edit)(sim::PlayingAnimation&);
    };
    // Each edit changes one of the fields that tie the clip to its frame; a single mismatch is
    // enough to replace it.
    const std::vector<Case> cases{
        {"depth", [](sim::PlayingAnimation& c) { c.frameDepth = 1; }},
        {"group", [](sim::PlayingAnimation& c) { c.frameTreeGroup = 5; }},
        {"tree", [](sim::PlayingAnimation& c) { c.frameTree = 0x1002; }},
        {"node", [](sim::PlayingAnimation& c) { c.frameNode = 4; }},
    };
    for (const Case& c : cases) {
        me.animation.reset();
        me.secondAnimation.reset();
        at(1000.0);
        ASSERT_EQ(run({}), kWait);
        c.edit(*me.animation);
        // Renamed so that a-sit below proves a new record. Taken as the frame's own, the old clip
        // would make the run at 3000 answer done.
        me.animation->name = "other";
        at(3000.0); // long past the other clip's end
        EXPECT_EQ(run({}), kWait) << c.what;
        EXPECT_EQ(me.animation->name, "a-sit") << c.what;
        EXPECT_DOUBLE_EQ(me.animation->startMs, 3000.0) << c.what;
        EXPECT_FALSE(me.secondAnimation) << c.what;
    }
}

TEST_F(AnimateZoraTest, Stops) {
    struct Case {
        Operands operands;
        Outcome outcome;
        std::string message, detail;
    };
    // Id 0xFFFE prints as signed -2. With flag 0x02 the valid speed byte does not help, since temp
    // 2 is read. With 0x04 the id is a parameter index, and 4 is too high.
    const std::vector<Case> cases{
        {{.id = 12, .list = 0x81}, Outcome::error, "Animation name is empty string.", "0x81 12"},
        {{.id = 0xFFFE}, Outcome::error, "Animation name is empty string.", "0x8C -2"},
        {{.speed = 0}, Outcome::error, "Animation speed cannot be zero", ""},
        {{.flags = 0x02, .speed = 32}, Outcome::error, "Animation speed cannot be zero", ""}, // temp 2 is 0
        {{.id = 4, .flags = 0x04}, Outcome::error, "param index out of range", "4"},
    };
    for (const Case& c : cases) {
        // The checks have to come before the old clip is replaced, so this record must come
        // through a stop unchanged.
        me.animation = sim::PlayingAnimation{.name = "kept"};
        EXPECT_EQ(run(c.operands), 0xFFFF) << c.message;
        EXPECT_TRUE(stopped.stopped);
        EXPECT_EQ(stopped.outcome, c.outcome);
        EXPECT_EQ(stopped.message, c.message);
        EXPECT_EQ(stopped.detail, c.detail);
        ASSERT_TRUE(me.animation);
        EXPECT_EQ(me.animation->name, "kept");
    }
}

TEST_F(AnimateZoraTest, TheIdMayComeFromAParameter) {
    clip("a-wave", 300.0f, 2);
    // Flag 0x04 makes id 1 point at this parameter, whose 2 is the id looked up.
    lot.frame().params[1] = 2;
    ASSERT_EQ(run({.id = 1, .flags = 0x04}), kWait);
    EXPECT_EQ(me.animation->name, "a-wave");
}

TEST_F(AnimateZoraTest, FillsTheRecord) {
    clips.installTargetType(lot.world);
    lot.frame().group = 0x7F000009; // the tree's group differs from the code group
    lot.frame().stackObject = 42;
    lot.thread.temps[3] = 1;
    lot.thread.temps[5] = 77;
    // A clip that ended 10 ms ago is recent enough to chain onto, but the run below sets neither
    // chaining bit, 0x02 or 0x08.
    me.lastClipEndMs = 990.0;
    me.lastClipEnded = true;
    ASSERT_EQ(
        run({.flags = 0x80, .eventTree = 0x2005, .chaining = 0x01, .valueOwner = 8, .valueIndex = 5, .priority = 2}),
        kWait);
    const sim::PlayingAnimation& clip = *me.animation;
    EXPECT_DOUBLE_EQ(clip.startMs, 1000.0); // no chaining asked: now
    EXPECT_TRUE(clip.mirrored);
    EXPECT_FALSE(clip.blendIn);
    EXPECT_TRUE(clip.blendOut);
    EXPECT_FALSE(clip.looped);
    EXPECT_FALSE(clip.noFadeOutEvent);
    EXPECT_TRUE(clip.endEvents);
    // Byte 2 is stored as 4, the clip priority that instruction 108 matches with its own priority
    // byte at 3.
    EXPECT_EQ(clip.priority, 4);
    EXPECT_EQ(clip.category, 2);
    EXPECT_EQ(clip.eventTree, 0x2005);
    // The event tree goes with the code group, while the frame fields below keep the tree's own
    // group.
    EXPECT_EQ(clip.eventGroup, kOwn);
    EXPECT_EQ(clip.eventStackObject, 42);
    EXPECT_EQ(clip.eventValue, 77);
    EXPECT_EQ(clip.frameDepth, 0u);
    EXPECT_EQ(clip.frameTreeGroup, 0x7F000009u);
    EXPECT_EQ(clip.frameTree, 0x1001);
    EXPECT_EQ(clip.frameNode, 3);
    EXPECT_TRUE(clip.fadesSet);
    EXPECT_FLOAT_EQ(clip.fadeInMs, 0.0f);
    EXPECT_FLOAT_EQ(clip.fadeOutMs, kFade);
    // Starting a clip uses up this mark whether it chained or not, so a later clip cannot chain
    // onto the same end.
    EXPECT_FALSE(me.lastClipEnded);

    // Mirrored by its bit when not from temp 3; the value is read only when the instruction names one.
    me.animation.reset();
    lot.thread.temps[3] = 0;
    ASSERT_EQ(run({.flags = 0x01}), kWait);
    EXPECT_TRUE(me.animation->mirrored);
    EXPECT_EQ(me.animation->eventValue, 0);
    me.animation.reset();
    ASSERT_EQ(run({.flags = 0x01, .chaining = 0x01}), kWait);
    EXPECT_FALSE(me.animation->mirrored);
}

// One nonzero operand is enough to have the value read; with both at 0 the value stays 0.
TEST_F(AnimateZoraTest, TheEventValueIsReadThroughTheOperands) {
    lot.thread.temps[0] = 9;
    ASSERT_EQ(run({.valueOwner = 8, .valueIndex = 0}), kWait); // owner alone names temp 0
    EXPECT_EQ(me.animation->eventValue, 9);
    me.animation.reset();
    me.attributes[1] = 31;
    ASSERT_EQ(run({.valueOwner = 0, .valueIndex = 1}), kWait); // index alone: my attribute 1
    EXPECT_EQ(me.animation->eventValue, 31);
}

TEST_F(AnimateZoraTest, ChainsOntoTheLastClip) {
    struct Case {
        std::uint8_t chaining;
        bool ended;
        double fadeOutAt, endAt;
        double expectedStart;
    };
    // Bit 0x08 starts at the old clip's fade-out point and 0x02 at its end, which may lie ahead,
    // as 1050 does with the clock at 1000. The point used may be at most 140 ms old: the fifth
    // case fails on its fade-out at 859 although the end at 960 is recent.
    const std::vector<Case> cases{
        {0x08, true, 900.0, 1050.0, 900.0}, // bit 3 wins
        {0x0A, true, 900.0, 1050.0, 900.0},  {0x02, true, 900.0, 1050.0, 1050.0},
        {0x02, true, 859.0, 860.0, 860.0},   // 140 ms old still chains
        {0x08, true, 859.0, 960.0, 1000.0},  // 141 ms old: now
        {0x08, false, 950.0, 990.0, 1000.0}, // nothing ended
        {0x00, true, 950.0, 990.0, 1000.0},
    };
    for (const Case& c : cases) {
        me.animation.reset();
        me.lastClipEnded = c.ended;
        me.lastClipFadeOutMs = c.fadeOutAt;
        me.lastClipEndMs = c.endAt;
        ASSERT_EQ(run({.chaining = c.chaining}), kWait);
        EXPECT_DOUBLE_EQ(me.animation->startMs, c.expectedStart) << int(c.chaining) << " " << c.fadeOutAt;
        EXPECT_FALSE(me.lastClipEnded);
    }
}

TEST_F(AnimateZoraTest, APreviousClipStillPlayingIsCut) {
    struct Case {
        bool endEvents;
        int endState;
        double start;
        std::optional<double> cut;
        std::optional<double> expected;
    };
    // The cut falls at 1000 when the previous clip is still playing, has end events and an end
    // state below 2. A clip started at 300 ends exactly at 1000 and counts as over. A cut already
    // set at 900 is not moved.
    const std::vector<Case> cases{
        {true, 0, 800.0, std::nullopt, 1000.0},
        {true, 1, 800.0, std::nullopt, 1000.0},
        {true, 2, 800.0, std::nullopt, std::nullopt},
        {false, 0, 800.0, std::nullopt, std::nullopt},
        {true, 0, 300.0, std::nullopt, std::nullopt}, // ended at 1000
        {true, 0, 800.0, 900.0, 900.0},
    };
    for (const Case& c : cases) {
        me.animation.reset();
        me.secondAnimation = sim::PlayingAnimation{.name = "before",
                                                   .startMs = c.start,
                                                   .lengthMs = 700.0f,
                                                   .endEvents = c.endEvents,
                                                   .endEventState = c.endState,
                                                   .cutAtMs = c.cut};
        ASSERT_EQ(run({}), kWait);
        EXPECT_EQ(me.secondAnimation->cutAtMs, c.expected) << c.endState << " " << c.start;
    }
}

TEST_F(AnimateZoraTest, AResumedClipGoesOnWhereItStopped) {
    clips.installEvents(lot.world);
    // Event times are in clip time. At speed 2 the 400 ms played cover 800 ms of the clip, past
    // the events at 100 and 400 but not the one at 900, so the next event is index 2.
    clips.clips["a-sit"].events = {{1, 100.0f}, {2, 400.0f}, {3, 900.0f}};
    clips.clips["a-sit"].lengthMs = 1400.0f;
    me.resumedClip = sim::SimObject::ResumedClip{
        .name = "A-Sit", .speed = 2.0f, .elapsedMs = 400.0, .resumeOffset = 12345, .resumeFlag = true};
    ASSERT_EQ(run({.speed = 0}), kWait); // a kept clip needs no speed
    EXPECT_FALSE(me.resumedClip);
    const sim::PlayingAnimation& clip = *me.animation;
    // Dated back by the 400 ms already played, so the clip still ends where it should: 600 + 1400
    // / 2 = 1300.
    EXPECT_DOUBLE_EQ(clip.startMs, 600.0);
    EXPECT_FLOAT_EQ(clip.speed, 2.0f);
    EXPECT_FLOAT_EQ(clip.lengthMs, 700.0f);
    EXPECT_EQ(clip.resumeOffset, 12345u);
    EXPECT_TRUE(clip.resumeFlag);
    EXPECT_EQ(clip.nextEvent, 2u);
}

TEST_F(AnimateZoraTest, AResumedClipOfAnotherNameIsDropped) {
    // The kept speed and position belong to another name, so a-sit starts now at the speed its own
    // byte gives.
    me.resumedClip = sim::SimObject::ResumedClip{.name = "a-stand", .speed = 2.0f, .elapsedMs = 400.0};
    ASSERT_EQ(run({}), kWait);
    EXPECT_FALSE(me.resumedClip);
    EXPECT_DOUBLE_EQ(me.animation->startMs, 1000.0);
    EXPECT_FLOAT_EQ(me.animation->speed, 1.0f);
    EXPECT_EQ(me.animation->nextEvent, 0u);

    // Taken away even when the speed stop follows.
    me.animation.reset();
    me.resumedClip = sim::SimObject::ResumedClip{.name = "a-stand", .speed = 2.0f, .elapsedMs = 400.0};
    EXPECT_EQ(run({.speed = 0}), 0xFFFF);
    EXPECT_EQ(stopped.message, "Animation speed cannot be zero");
    EXPECT_FALSE(me.resumedClip);
}

TEST_F(AnimateZoraTest, NamesAreFoundByAgeList) {
    me.ensurePersonData()[58] = 8; // a child: list 129 reads 130
    clip("c-play", 500.0f, 4, 130);
    clip("a-play", 500.0f, 4, 129);
    ASSERT_EQ(run({.id = 4, .list = 129}), kWait);
    EXPECT_EQ(me.animation->name, "c-play");
    // The child's clip unknown: the adult list, unknown clips accepted there.
    me.animation.reset();
    // Erased from the library alone. The entry stays in list 130, so it is the unknown clip that
    // sends the lookup on to list 129.
    clips.clips.erase("c-play");
    ASSERT_EQ(run({.id = 4, .list = 129}), kWait);
    EXPECT_EQ(me.animation->name, "a-play");
}

} // namespace
} // namespace wrn::test

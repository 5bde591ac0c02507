/*
 * Runs instruction 108 on a person who has overlays, a current clip and a previous one, and checks
 * which of them are removed, shortened or left to fade. The kind byte picks the candidates, and
 * the side and priority operands narrow them further. A stop changes the object's own records, so
 * the loops rebuild them before each case. The last test also runs animateZora, to show that a
 * stop reaches an instruction still waiting on its clip.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "animation_primitive_fixture.h"
#include "sim/core/clip_records.h"

namespace wrn::test {
namespace {

constexpr std::uint8_t kPlain = 140; // a list no age changes

struct Operands {
    std::uint16_t id = 1;
    std::uint8_t flags = 0; // byte 2
    std::uint8_t owner = 7;
    std::uint16_t index = 0; // me's id unless set
    std::uint8_t list = kPlain;
    std::uint8_t kind = 0;
    std::uint8_t priority = 0;
};

// At the fixture's 1000 ms such an overlay is 100 ms in with 500 ms to go; the fade cases build on
// that.
sim::PlayingOverlay overlayOf(const char* name, std::uint8_t category, std::uint8_t layer, bool mirrored = false) {
    sim::PlayingOverlay overlay;
    overlay.name = name;
    overlay.startMs = 900.0;
    overlay.lengthMs = 600.0f;
    overlay.mirrored = mirrored;
    overlay.layer = layer;
    overlay.category = category;
    return overlay;
}

sim::PlayingAnimation clipOf(const char* name, std::uint8_t category, std::int32_t priority = 0) {
    return sim::PlayingAnimation{
        .name = name, .startMs = 800.0, .lengthMs = 700.0f, .priority = priority, .category = category};
}

class AnimateStopTest : public AnimationPrimitiveTest {
protected:
    AnimateStopTest() {
        entry(kPlain, 1, "A-Wave");
        // One overlay each of categories 5, 3 and 4, so the names left over tell which category
        // was taken.
        me.overlays = {overlayOf("a-wave", 5, 0), overlayOf("a-carry", 3, 1), overlayOf("a-idle", 4, 2)};
        me.animation = clipOf("a-sit", 3);
        me.secondAnimation = clipOf("a-prev", 3);
    }

    StepAnswer stopAnimation(Operands o) {
        if (o.index == 0) o.index = static_cast<std::uint16_t>(me.id);
        return run(instructionOf(108, {static_cast<std::uint8_t>(o.id), static_cast<std::uint8_t>(o.id >> 8), o.flags,
                                       o.owner, static_cast<std::uint8_t>(o.index),
                                       static_cast<std::uint8_t>(o.index >> 8), o.list, o.kind, o.priority}));
    }
    std::string overlayNames(const sim::SimObject& object) {
        std::string names;
        for (const sim::PlayingOverlay& overlay : object.overlays)
            names += (names.empty() ? "" : " ") + overlay.name;
        return names;
    }
    // Fits a clipOf() clip stopped at 1000 ms: it stays on the object, but its length drops from
    // 700 to 1000 - 800 = 200.
    bool clipEnded() { return me.animation->endEventState == 2 && me.animation->lengthMs == 200.0f; }
};

TEST_F(AnimateStopTest, EachKindStopsItsShare) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t id;
        const char* overlaysLeft;
        bool clipEnds, previousDropped;
    };
    // Kind 0 goes by name, so id 9, which has no entry, matches nothing and still answers true.
    // Kind 1 takes the overlays, 2 the two clips, 3 both. Kinds 4, 5 and 6 go by categories 3, 4
    // and 5; both clips are category 3, so of these three kinds only 4 ends them. The remaining
    // kinds in the table match nothing.
    const std::vector<Case> cases{
        {0, 1, "a-carry a-idle", false, false},
        {0, 9, "a-wave a-carry a-idle", false, false},
        {1, 1, "", false, false},
        {2, 1, "a-wave a-carry a-idle", true, true},
        {3, 1, "", true, true},
        {4, 1, "a-wave a-idle", true, true},
        {5, 1, "a-wave a-carry", false, false},
        {6, 1, "a-carry a-idle", false, false},
        {8, 1, "a-wave a-carry a-idle", false, false},
        {11, 1, "a-wave a-carry a-idle", false, false},
        {12, 1, "a-wave a-carry a-idle", false, false},
        {255, 1, "a-wave a-carry a-idle", false, false},
    };
    for (const Case& c : cases) {
        me.overlays = {overlayOf("a-wave", 5, 0), overlayOf("a-carry", 3, 1), overlayOf("a-idle", 4, 2)};
        me.animation = clipOf("a-sit", 3);
        me.secondAnimation = clipOf("a-prev", 3);
        // With no fade asked for, a stopped overlay leaves the list at once.
        expectTrue(stopAnimation({.id = c.id, .kind = c.kind}));
        EXPECT_EQ(overlayNames(me), c.overlaysLeft) << int(c.kind);
        EXPECT_EQ(clipEnded(), c.clipEnds) << int(c.kind);
        EXPECT_EQ(!me.secondAnimation, c.previousDropped) << int(c.kind);
    }
}

TEST_F(AnimateStopTest, ByNameTheClipsMatchWhateverTheirCase) {
    // Kind 0 covers the two clips as well as the overlays.
    me.animation = clipOf("A-WAVE", 3);
    me.secondAnimation = clipOf("a-Wave", 3);
    expectTrue(stopAnimation({.kind = 0}));
    EXPECT_TRUE(clipEnded());
    EXPECT_FALSE(me.secondAnimation);
}

TEST_F(AnimateStopTest, ThePriorityByteMatchesLayersAndClipPriorities) {
    struct Case {
        std::uint8_t priority;
        const char* overlaysLeft;
        std::int32_t clipPriority;
        bool clipEnds;
    };
    // Byte 0 takes any priority. Byte 1 takes layers 0 and 4 and clip priorities 0 and 1. Bytes 2
    // to 4 take the layer one below the byte and the clip priority twice that layer, so 4 means
    // layer 3 and priority 6. Byte 5 matches none of these.
    const std::vector<Case> cases{
        {0, "", 6, true},
        {1, "l1 l2 l3", 0, true},
        {1, "l1 l2 l3", 1, true},
        {2, "l0 l2 l3 l4", 0, false},
        {2, "l0 l2 l3 l4", 2, true},
        {3, "l0 l1 l3 l4", 4, true},
        {4, "l0 l1 l2 l4", 6, true},
        {4, "l0 l1 l2 l4", 4, false},
        {5, "l0 l1 l2 l3 l4", 0, false},
    };
    for (const Case& c : cases) {
        me.overlays = {overlayOf("l0", 3, 0), overlayOf("l1", 3, 1), overlayOf("l2", 3, 2), overlayOf("l3", 3, 3),
                       overlayOf("l4", 3, 4)};
        me.animation = clipOf("a-sit", 3, c.clipPriority);
        expectTrue(stopAnimation({.kind = 4, .priority = c.priority}));
        EXPECT_EQ(overlayNames(me), c.overlaysLeft) << int(c.priority);
        EXPECT_EQ(clipEnded(), c.clipEnds) << int(c.priority) << " " << c.clipPriority;
    }
}

TEST_F(AnimateStopTest, TheSideMatchesUnlessEitherWill) {
    struct Case {
        std::uint8_t flags;
        std::int16_t temp3;
        const char* overlaysLeft;
    };
    // Bit 0x01 picks the mirrored side. Bit 0x08 lets temp 3 decide instead, so 0x09 with temp 3
    // at 0 takes the left overlay in spite of bit 0x01. Bit 0x40 takes both sides.
    const std::vector<Case> cases{
        {0x00, 0, "right"}, {0x01, 0, "left"}, {0x08, 1, "left"}, {0x09, 0, "right"}, {0x40, 0, ""}, {0x41, 0, ""},
    };
    for (const Case& c : cases) {
        me.overlays = {overlayOf("left", 3, 0, false), overlayOf("right", 3, 0, true)};
        lot.thread.temps[3] = c.temp3;
        expectTrue(stopAnimation({.flags = c.flags, .kind = 1}));
        EXPECT_EQ(overlayNames(me), c.overlaysLeft) << int(c.flags);
    }
}

TEST_F(AnimateStopTest, AFadeLetsOverlaysFadeFromTheirWeightAndKeepsThePreviousClip) {
    struct Case {
        const char* what;
        sim::PlayingOverlay overlay;
        std::uint8_t flags;
        float fade, weight;
    };
    // Stands 550 ms into a 600 ms clip. A single play would be fading out by now, but an endless
    // one is still at full weight.
    auto endless = overlayOf("endless", 3, 0);
    endless.playCount = -1;
    endless.startMs = 450.0;
    // Ends at 1100, so the 100 ms left give the same weight as a fade-in that is 100 ms old.
    auto ending = overlayOf("ending", 3, 0);
    ending.startMs = 500.0;
    auto plain = overlayOf("no blend-in", 3, 0);
    plain.blendIn = false;
    auto quick = overlayOf("own fades", 3, 0);
    quick.fadeInMs = 50.0f;
    quick.fadeOutMs = 0.0f;
    // Flag 0x02 asks for a fade of kFade and 0x20 for one of 70 ms, which wins when both are set.
    const std::vector<Case> cases{
        {"fading in", overlayOf("fading in", 3, 0), 0x02, kFade, 100.0f / kFade},
        {"quick fade wins", overlayOf("fading in", 3, 0), 0x22, 70.0f, 100.0f / kFade},
        {"endless", endless, 0x02, kFade, 1.0f},
        {"ending", ending, 0x20, 70.0f, 100.0f / kFade},
        {"no blend-in", plain, 0x02, kFade, 1.0f},
        {"no fade-out of its own", quick, 0x02, kFade, 1.0f},
    };
    for (const Case& c : cases) {
        me.overlays = {c.overlay};
        me.animation = clipOf("a-sit", 3);
        me.secondAnimation = clipOf("a-prev", 3);
        expectTrue(stopAnimation({.flags = c.flags, .kind = 3}));
        ASSERT_EQ(me.overlays.size(), 1u) << c.what;
        const sim::PlayingOverlay& o = me.overlays[0];
        EXPECT_TRUE(o.stopping) << c.what;
        ASSERT_TRUE(o.weightAtStop) << c.what;
        EXPECT_NEAR(*o.weightAtStop, c.weight, 1e-5) << c.what;
        // An endless overlay has to become a single play, or the new length would not end it. That
        // length is the time played plus the fade: 500 + 70 = 570 ms for the ending case.
        EXPECT_EQ(o.playCount, 1) << c.what;
        EXPECT_NEAR(o.lengthMs, (1000.0 - c.overlay.startMs) + c.fade, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(*o.fadeOutMs, c.fade) << c.what;
        EXPECT_TRUE(clipEnded()) << c.what;
        // The same kind without a fade drops the previous clip.
        EXPECT_TRUE(me.secondAnimation) << c.what;
    }
}

TEST_F(AnimateStopTest, AnOverlayAlreadyStoppingIsLeftAndTheEventTimeCounts) {
    auto stopping = overlayOf("a-wave", 3, 0);
    stopping.stopping = true;
    stopping.weightAtStop = 0.5f;
    stopping.lengthMs = 123.0f;
    me.overlays = {stopping};
    // A second stop must not restart the fade, so the length and weight fixed by the first one
    // stay.
    expectTrue(stopAnimation({.flags = 0x02, .kind = 1}));
    EXPECT_FLOAT_EQ(me.overlays[0].lengthMs, 123.0f);
    EXPECT_FLOAT_EQ(*me.overlays[0].weightAtStop, 0.5f);

    lot.world.eventTime = 850.0; // before the clip's start: nothing of it has played
    me.animation = clipOf("a-sit", 3);
    me.animation->startMs = 900.0;
    expectTrue(stopAnimation({.kind = 2}));
    // 850 - 900 is below zero, so the length is held at 0.
    EXPECT_FLOAT_EQ(me.animation->lengthMs, 0.0f);
    EXPECT_EQ(me.animation->endEventState, 2);
}

TEST_F(AnimateStopTest, NamesComeFromTheTargetsListsAndStops) {
    sim::SimObject& child = lot.person();
    child.ensurePersonData()[58] = 10;
    sim::SimObject& partner = lot.person();
    partner.ensurePersonData()[58] = 30;
    child.interactionTarget = partner.id;
    entry(130, 1, "c-wave");
    entry(131, 1, "hug");
    entry(129, 3, "a-special", sim::vm_detail::kGlobalAnimationGroup);
    known("c-wave", 300.0f);
    known("c2a-hug", 300.0f);
    known("a-special", 300.0f);
    struct Case {
        std::uint8_t list;
        std::uint16_t id;
        const char* name;
    };
    // The child's age turns list 129 into 130 and puts c2a- before hug.
    for (const Case& c : std::vector<Case>{{129, 1, "c-wave"}, {131, 1, "c2a-hug"}, {128, 3, "a-special"}}) {
        child.overlays = {overlayOf(c.name, 3, 0), overlayOf("other", 3, 0)};
        expectTrue(stopAnimation({.id = c.id, .index = static_cast<std::uint16_t>(child.id), .list = c.list}));
        EXPECT_EQ(overlayNames(child), "other") << c.name;
    }

    sim::SimObject& lamp = lot.add(ObjectSpec{});
    // List 128 needs a person as its target, so the lamp stops the run.
    expectStop(stopAnimation({.index = static_cast<std::uint16_t>(lamp.id), .list = 128}), "not a person",
               "animation list 0x80");
    // Kind 1 uses no name, yet the target is still looked up.
    expectStop(stopAnimation({.index = 99, .kind = 1}), "could not find object reference", "99");
}

TEST_F(AnimateStopTest, AWaitingAnimateZoraFinishesOnItsNextRun) {
    sim::vm_detail::installAnimateZora(lot.vm.hooks);
    entry(kPlain, 2, "a-sit");
    known("a-sit", 700.0f);
    // The constructor's clip has to go, so that animateZora starts one of its own.
    me.animation.reset();
    const bhav::Instruction animate = instructionOf(106, {2, 0, 0, 32, 0, 0, kPlain});
    std::uint16_t answer = 0xFFFF;
    auto runZora = [&] {
        lot.attempt([&](auto& execution, StepAnswer&) { answer = execution.animateZora(animate, lot.frame()); });
        return answer;
    };
    ASSERT_EQ(runZora(), 0);
    at(1100.0);
    ASSERT_EQ(runZora(), 0);
    // Cuts the clip to the 100 ms played so far; without this the wait would go on to its fade-out
    // near 1467.
    expectTrue(stopAnimation({.kind = 2}));
    // The clock has not moved since the stop, but the shortened clip has already run out.
    EXPECT_EQ(runZora(), 0x101);
    EXPECT_FALSE(me.animation);
}

} // namespace
} // namespace wrn::test

/*
 * Runs instruction 107 on a simulated person and checks the overlay record it lays on the target
 * object, or the message and detail it stops with. A test fills an Operands value, the fixture
 * packs it into instruction bytes and runs it, and the test then reads the target's overlay list.
 * Temps, animation lists, clip lengths and the clock feed the result too, so they are set before
 * the run. Overlays pile up on an object, which is why the loops clear them between cases.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "animation_primitive_fixture.h"
#include "content/catalog/animation_names.h"
#include "sim/core/clip_records.h"

namespace wrn::test {
namespace {

constexpr std::uint8_t kPlain = 140; // a list no age changes

struct Operands {
    std::uint16_t id = 1;
    std::uint8_t flags = 0; // byte 2
    // In 32nds of normal speed, so 64 plays at 2.0.
    std::int8_t speed = 32;
    std::uint16_t eventTree = 0;
    std::uint8_t owner = 7;
    std::uint16_t index = 0; // me's id unless set
    std::uint8_t list = kPlain;
    std::int8_t weight = 100;
    std::uint8_t layer = 0;
    std::uint8_t more = 0; // byte 15
};

class AnimateOverlayTest : public AnimationPrimitiveTest {
protected:
    AnimateOverlayTest() {
        // The list text carries a bracketed note that the expected overlay name, a-wave, lacks, so
        // the lookup has to cut it off.
        entry(kPlain, 1, "a-wave (gesture)");
        known("a-wave", 600.0f);
        lot.setStack(me.id);
    }

    StepAnswer overlay(Operands o) {
        if (o.index == 0) o.index = static_cast<std::uint16_t>(me.id);
        // Two-byte operands go low byte first: an eventTree of 0x2001 becomes 0x01, 0x20.
        return run(instructionOf(107, {static_cast<std::uint8_t>(o.id), static_cast<std::uint8_t>(o.id >> 8), o.flags,
                                       static_cast<std::uint8_t>(o.speed), static_cast<std::uint8_t>(o.eventTree),
                                       static_cast<std::uint8_t>(o.eventTree >> 8), o.owner,
                                       static_cast<std::uint8_t>(o.index), static_cast<std::uint8_t>(o.index >> 8),
                                       o.list, static_cast<std::uint8_t>(o.weight), o.layer, 0, 0, 0, o.more}));
    }
    // The one overlay a run laid on the object.
    const sim::PlayingOverlay& laid(const sim::SimObject& on) {
        EXPECT_EQ(on.overlays.size(), 1u);
        return on.overlays.back();
    }
};

TEST_F(AnimateOverlayTest, LaysTheOverlayWithItsOperands) {
    // Temp 1 holds the play count, temp 3 the side and temp 6 the extra value. Flag 0x20 and the
    // bits 0x01 and 0x08 of more make the run read them.
    lot.thread.temps = {0, 3, 0, 1, 0, 0, 12, 0};
    expectTrue(overlay({.flags = 0x20, .speed = 64, .eventTree = 0x2001, .weight = 35, .layer = 2, .more = 0x09}));
    const sim::PlayingOverlay& o = laid(me);
    EXPECT_EQ(o.name, "a-wave");
    EXPECT_DOUBLE_EQ(o.startMs, 1000.0);
    EXPECT_FLOAT_EQ(o.speed, 2.0f);
    // 600 ms at double speed is 300 ms a play, and three plays make 900.
    EXPECT_FLOAT_EQ(o.lengthMs, 900.0f);
    EXPECT_EQ(o.playCount, 3);
    EXPECT_FLOAT_EQ(o.weight, 0.35f);
    EXPECT_EQ(o.layer, 2);
    EXPECT_TRUE(o.mirrored);
    EXPECT_TRUE(o.blendIn && o.blendOut);
    EXPECT_EQ(o.eventTree, 0x2001);
    EXPECT_EQ(o.eventGroup, kOwn);
    EXPECT_EQ(o.eventStackObject, me.id);
    EXPECT_EQ(o.category, 5);
    EXPECT_EQ(o.endValue, 12);
    EXPECT_EQ(o.serial, 0u);
    EXPECT_FALSE(o.stopping || o.weightAtStop);
    ASSERT_TRUE(o.fadeInMs && o.fadeOutMs);
    EXPECT_FLOAT_EQ(*o.fadeInMs, kFade);
    EXPECT_FLOAT_EQ(*o.fadeOutMs, kFade);
}

TEST_F(AnimateOverlayTest, WeightLayerSideAndExtraValue) {
    struct Case {
        std::int8_t weight;
        std::uint8_t layer, flags, more;
        std::int16_t temp3, temp6;
        float weightAfter;
        std::uint8_t layerAfter;
        bool mirrored;
        std::int16_t extra;
    };
    // A weight below 0 or above 100 becomes full, and a layer of 9 is held at 4. Bit 0x01 of flags
    // mirrors the overlay unless bit 0x01 of more hands the choice to temp 3. Temp 6 counts only
    // under bit 0x08, so the 7 in the first case is ignored.
    const std::vector<Case> cases{
        {35, 0, 0x00, 0x00, 0, 7, 0.35f, 0, false, 0}, {-20, 3, 0x00, 0x00, 0, 0, 1.0f, 3, false, 0},
        {127, 4, 0x01, 0x00, 0, 0, 1.0f, 4, true, 0},  {0, 9, 0x01, 0x01, 0, 0, 0.0f, 4, false, 0},
        {100, 0, 0x00, 0x01, 5, 0, 1.0f, 0, true, 0},  {100, 0, 0x00, 0x08, 0, -4, 1.0f, 0, false, -4},
    };
    for (const Case& c : cases) {
        me.overlays.clear();
        lot.thread.temps[3] = c.temp3;
        lot.thread.temps[6] = c.temp6;
        expectTrue(overlay({.flags = c.flags, .weight = c.weight, .layer = c.layer, .more = c.more}));
        const sim::PlayingOverlay& o = laid(me);
        EXPECT_FLOAT_EQ(o.weight, c.weightAfter) << int(c.weight);
        EXPECT_EQ(o.layer, c.layerAfter) << int(c.layer);
        EXPECT_EQ(o.mirrored, c.mirrored) << int(c.flags) << " " << int(c.more);
        EXPECT_EQ(o.endValue, c.extra) << int(c.more);
    }
    me.overlays.clear();
    expectTrue(overlay({.weight = static_cast<std::int8_t>(150)}));
    EXPECT_FLOAT_EQ(laid(me).weight, 1.0f); // the byte reads -106
}

TEST_F(AnimateOverlayTest, LengthAndFadesByPlayCount) {
    known("a-blink", 100.0f);
    entry(kPlain, 2, "a-blink");
    struct Case {
        const char* what;
        Operands operands;
        std::int16_t count;
        float length;
        std::optional<float> fadeIn, fadeOut;
    };
    // kFade cancels out: a fade becomes 100 / 2 * 0.9999 = 49.995 ms, so the two together stay
    // just under the clip's 100 ms.
    const float shrunk = 100.0f / (2 * kFade) * 0.9999f * kFade;
    // An endless overlay has the length of one play and keeps its fades whole. Two plays at double
    // speed last 2 * 50 = 100 ms, so they shrink like a single one. Flags 0x80 and 0x40 give a
    // fade of 0, not an unset one.
    const std::vector<Case> cases{
        {"endless keeps whole fades", {.id = 2, .flags = 0x20}, -1, 100.0f, kFade, kFade},
        {"endless without blend-in", {.id = 2, .flags = 0xA0}, -1, 100.0f, 0.0f, kFade},
        {"once, fades shrink", {.id = 2}, 1, 100.0f, shrunk, shrunk},
        {"twice at double speed", {.id = 2, .flags = 0x20, .speed = 64}, 2, 100.0f, shrunk, shrunk},
        {"no blend-out", {.id = 1, .flags = 0x40}, 1, 600.0f, kFade, 0.0f},
    };
    for (const Case& c : cases) {
        me.overlays.clear();
        lot.thread.temps[1] = c.count;
        expectTrue(overlay(c.operands));
        const sim::PlayingOverlay& o = laid(me);
        EXPECT_FLOAT_EQ(o.lengthMs, c.length) << c.what;
        EXPECT_EQ(o.playCount, (c.operands.flags & 0x20) ? c.count : 1) << c.what;
        ASSERT_TRUE(o.fadeInMs && o.fadeOutMs) << c.what;
        EXPECT_NEAR(*o.fadeInMs, *c.fadeIn, 1e-3) << c.what;
        EXPECT_NEAR(*o.fadeOutMs, *c.fadeOut, 1e-3) << c.what;
    }
}

TEST_F(AnimateOverlayTest, WithoutTheLengthAnswerNoFadesAndAnUnknownClipLaysNothing) {
    // The overlay is still laid without a length to ask for, but both fades stay unset.
    lot.world.clips.length = nullptr;
    // A set event time replaces the simulated 1000 ms as the start.
    lot.world.eventTime = 970.0;
    expectTrue(overlay({}));
    const sim::PlayingOverlay& o = laid(me);
    EXPECT_FLOAT_EQ(o.lengthMs, 0.0f);
    EXPECT_FALSE(o.fadeInMs || o.fadeOutMs);
    EXPECT_DOUBLE_EQ(o.startMs, 970.0);

    me.overlays.clear();
    // The length answer has to be back, as it is what tells an unknown clip from a known one.
    clips.installLength(lot.world);
    entry(kPlain, 3, "a-unheard"); // an unchanged list takes it; the lot can't play it
    expectTrue(overlay({.id = 3}));
    EXPECT_TRUE(me.overlays.empty());
}

TEST_F(AnimateOverlayTest, Stops) {
    struct Case {
        Operands operands;
        std::int16_t count;
        std::string message, detail;
    };
    // The detail gives the list in hex and the id as a signed number, so list 140 prints as 0x8C
    // and id 0xFFFE as -2. Play counts of 0 and -2 are refused, while -1 means endless.
    const std::vector<Case> cases{
        {{.index = 99}, 1, "could not find object reference", "99"},
        {{.id = 5}, 1, "Animation name is empty string.", "0x8C 5"},
        {{.id = 0xFFFE, .list = 0x81}, 1, "Animation name is empty string.", "0x81 -2"},
        {{.speed = 0}, 1, "Animation speed cannot be zero", ""},
        {{.flags = 0x20}, 0, "Animate Overlay play count out of range", "0"},
        {{.flags = 0x20}, -2, "Animate Overlay play count out of range", "-2"},
    };
    for (const Case& c : cases) {
        lot.thread.temps[1] = c.count;
        expectStop(overlay(c.operands), c.message, c.detail);
        EXPECT_TRUE(me.overlays.empty()) << c.message;
    }
}

TEST_F(AnimateOverlayTest, TheChoosersListsFindTheName) {
    sim::SimObject& partner = lot.person();
    // Entry 58 holds the age that picks the list: 30 counts as an adult, 10 as a child.
    partner.ensurePersonData()[58] = 30;
    me.interactionTarget = partner.id;
    sim::SimObject& lamp = lot.add(ObjectSpec{});
    sim::SimObject& child = lot.person();
    child.ensurePersonData()[58] = 10;
    child.interactionTarget = partner.id;

    entry(129, 1, "a-stretch");
    // Listed but not made known, so a child asking for entry 1 falls back to the adult list's
    // a-stretch.
    entry(130, 1, "c-stretch-unheard");
    entry(130, 2, "c-stretch");
    entry(129, 2, "a-stretch-2");
    // Stored without ages; the lookup puts a2a- or c2a- in front, from the target and its partner.
    entry(131, 1, "hug");
    entry(134, 1, "o-point");
    entry(402, 1, "c-point");
    // List 128 finds this entry in list 129 of the global group.
    entry(129, 7, "a-special", sim::vm_detail::kGlobalAnimationGroup);
    for (const char* name : {"a-stretch", "c-stretch", "a2a-hug", "c2a-hug", "o-point", "c-point", "a-special"})
        known(name, 300.0f);
    // The c-point entry is reachable only while the catalog maps age 10 to list 402, so a changed
    // mapping fails here first.
    ASSERT_EQ(content::objectAnimationList(0, 10), 402);

    struct Case {
        const char* what;
        sim::SimObject* target;
        std::uint8_t list;
        std::uint16_t id;
        const char* name;
    };
    // A person goes by their own age and partner. The lamp has neither, so me's are used. The
    // child still gets a-special, since age does not change the special list.
    const std::vector<Case> cases{
        {"an adult's age list", &me, 129, 1, "a-stretch"},
        {"an unknown entry of the changed list", &child, 129, 1, "a-stretch"},
        {"the child's list", &child, 129, 2, "c-stretch"},
        {"an object goes by me's age", &lamp, 129, 1, "a-stretch"},
        {"social by the target", &child, 131, 1, "c2a-hug"},
        {"social of an object by me", &lamp, 131, 1, "a2a-hug"},
        {"the child's object list", &child, 134, 1, "c-point"},
        {"special by me", &child, 128, 7, "a-special"},
    };
    for (const Case& c : cases) {
        c.target->overlays.clear();
        expectTrue(overlay({.id = c.id, .index = static_cast<std::uint16_t>(c.target->id), .list = c.list}));
        ASSERT_EQ(c.target->overlays.size(), 1u) << c.what;
        EXPECT_EQ(c.target->overlays[0].name, c.name) << c.what;
    }
}

TEST_F(AnimateOverlayTest, AnObjectAsMeReadsItsListsPlainly) {
    sim::SimObject& lamp = lot.add(ObjectSpec{});
    // With an object as me there is no age to go by: list 131 yields hug without a prefix and list
    // 129 is read as it stands.
    lot.setMe(lamp);
    entry(131, 1, "hug");
    entry(129, 1, "a-stretch");
    known("hug", 300.0f);
    known("a-stretch", 300.0f);
    expectTrue(overlay({.index = static_cast<std::uint16_t>(lamp.id), .list = 131}));
    expectTrue(overlay({.index = static_cast<std::uint16_t>(lamp.id), .list = 129}));
    ASSERT_EQ(lamp.overlays.size(), 2u);
    EXPECT_EQ(lamp.overlays[0].name, "hug");
    EXPECT_EQ(lamp.overlays[1].name, "a-stretch");
}

TEST(LayOverlay, ANinthDropsTheOldestAndWarnsOnce) {
    sim::SimObject zora;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 10; ++i) {
        sim::PlayingOverlay overlay;
        overlay.name = "o" + std::to_string(i);
        overlay.serial = 5;
        sim::layOverlay(zora, overlay);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Ten are laid and eight kept, so o0 and o1 are gone and o2 is the oldest left.
    ASSERT_EQ(zora.overlays.size(), 8u);
    EXPECT_EQ(zora.overlays.front().name, "o2");
    EXPECT_EQ(zora.overlays.back().name, "o9");
    // The 5 set above does not survive, because layOverlay gives the overlay its own serial.
    for (const sim::PlayingOverlay& overlay : zora.overlays)
        EXPECT_EQ(overlay.serial, 0u);
    const std::string warning = "animation: more than 8 overlays at once drops the oldest";
    const std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    // Two overlays were dropped, yet the search past the first hit must find no second warning.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
}

} // namespace
} // namespace wrn::test

/*
 * Runs the Look At primitive, opcode 110, one instruction at a time on a small lot and compares
 * what each step leaves behind. The fixture holds a person who looks and a lamp to look at. A test
 * fills in a struct of operands, the fixture packs them into sixteen bytes and steps the lot, and
 * the test reads the answer, the look waiting in `look.next`, the list of target records and some
 * person data cells. The last test calls the operand decoder directly and needs no lot.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/looks/look_records.h"
#include "sim/primitives/animation/look_at.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::Outcome;
constexpr float kRadians = 0.017453292f;

// The defaults make a valid look, so a test names just the operands it changes. Bytes 11 to 13
// have no field here and are packed as zeros.
struct Operands {
    std::uint8_t flags = 0; // byte 0
    std::uint8_t owner = 7;
    std::uint16_t index = 0; // the lamp's id unless set
    std::uint8_t turn = 45;
    std::uint8_t back = 30;
    std::int16_t value = 500;
    std::uint8_t byte8 = 0;
    std::uint16_t eventTree = 0;
    std::uint8_t byte14 = 0;
    std::uint8_t more = 0; // byte 15
};

class LookAtTest : public ::testing::Test {
protected:
    // Both references point into `lot`, so `lot` has to stay declared above them: members are
    // initialised in declaration order, whatever the order written here.
    LookAtTest() : me(lot.person()), lamp(lot.add(ObjectSpec{})) {
        sim::vm_detail::installLookAt(lot.vm.hooks);
        lot.setMe(me);
        lot.setStack(lamp.id);
        lot.world.simulationTime = 1000.0;
    }

    StepAnswer look(Operands o) {
        // Zero means "not set" here, so a test can't use this helper to refer to object id 0.
        if (o.index == 0) o.index = static_cast<std::uint16_t>(lamp.id);
        // The cast to unsigned lets the two bytes be split off a negative value, low byte first:
        // -1 becomes 0xFF, 0xFF.
        const auto value = static_cast<std::uint16_t>(o.value);
        return lot.step(instructionOf(110, {o.flags, o.owner, static_cast<std::uint8_t>(o.index),
                                            static_cast<std::uint8_t>(o.index >> 8), o.turn, o.back,
                                            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                            o.byte8, static_cast<std::uint8_t>(o.eventTree),
                                            static_cast<std::uint8_t>(o.eventTree >> 8), 0, 0, 0, o.byte14, o.more}));
    }
    void expectTrue(const StepAnswer& answer) {
        EXPECT_FALSE(answer.stopped) << answer.message << " " << answer.detail;
        EXPECT_TRUE(answer.branch);
    }
    std::int16_t personData(std::size_t cell) { return (*me.personData)[cell]; }

    PrimitiveHarness lot;
    sim::SimObject& me;
    sim::SimObject& lamp;
};

TEST_F(LookAtTest, BeginsALookAndKeepsItsRecord) {
    expectTrue(look({.byte8 = 3, .eventTree = 0x2002, .byte14 = 2}));
    EXPECT_EQ(me.lookCount, 1u);
    ASSERT_TRUE(me.look.next);
    const sim::LookRequest& request = *me.look.next;
    EXPECT_EQ(request.id, 1u);
    EXPECT_DOUBLE_EQ(request.startTime, 1000.0);
    // A speed byte counts in steps of two degrees: 45 gives 90 degrees, which is 1.5707963
    // radians, and the default 30 gives 60.
    EXPECT_FLOAT_EQ(request.turnSpeed, 1.5707963f);
    EXPECT_FLOAT_EQ(request.returnSpeed, 60 * kRadians);
    EXPECT_FLOAT_EQ(request.duration, 500.0f);
    EXPECT_FALSE(request.forever || request.holdsForever || request.keepOutsideLimits);
    EXPECT_EQ(request.state, 9900);
    EXPECT_FLOAT_EQ(request.weight, 1.0f);

    ASSERT_EQ(me.lookTargets.size(), 1u);
    const sim::LookTarget& target = me.lookTargets[0];
    EXPECT_EQ(target.id, 1u);
    EXPECT_EQ(target.target, lamp.id);
    EXPECT_EQ(target.operandByte14, 2);
    EXPECT_EQ(target.operandByte8, 3);
    EXPECT_TRUE(target.flag);
    EXPECT_EQ(target.eventTree, 0x2002);
    EXPECT_EQ(target.eventGroup, PrimitiveHarness::kCodeGroup);
    EXPECT_EQ(target.eventStackObject, lamp.id);

    EXPECT_EQ(personData(41), lamp.id);
    // One cell holds two operands, byte 14 from bit 12 up and byte 8 below it, so 2 and 3 give
    // 8195.
    EXPECT_EQ(personData(42), 2 * 4096 + 3);
    EXPECT_EQ(personData(43), 9901);
    EXPECT_EQ(personData(44), 500);
}

TEST_F(LookAtTest, TheLookValueAndFlags) {
    struct Case {
        const char* what;
        Operands operands;
        std::int16_t temp0;
        bool forever;
        float duration;
        bool keep, flag;
        std::int16_t value;
    };
    // A value of -1 means forever and leaves the duration at 0. Bit 0x10 takes the value from temp
    // 0, where -1 has the same meaning. Bit 0x02 keeps the look outside the limits, and bit 0x20
    // clears the record's flag, which is otherwise set.
    const std::vector<Case> cases{
        {"forever", {.value = -1}, 0, true, 0.0f, false, true, -1},
        {"from temp 0", {.flags = 0x10}, 250, false, 250.0f, false, true, 250},
        {"forever from temp 0", {.flags = 0x10}, -1, true, 0.0f, false, true, -1},
        {"outside the limits", {.flags = 0x02}, 0, false, 500.0f, true, true, 500},
        {"flag cleared", {.flags = 0x20}, 0, false, 500.0f, false, false, 500},
    };
    // The looks pile up on one person, so each round reads the newest: `look.next` is replaced and
    // the new target record is the last in the list.
    for (const Case& c : cases) {
        lot.thread.temps[0] = c.temp0;
        expectTrue(look(c.operands));
        ASSERT_TRUE(me.look.next) << c.what;
        EXPECT_EQ(me.look.next->forever, c.forever) << c.what;
        EXPECT_EQ(me.look.next->holdsForever, c.forever) << c.what;
        EXPECT_FLOAT_EQ(me.look.next->duration, c.duration) << c.what;
        EXPECT_EQ(me.look.next->keepOutsideLimits, c.keep) << c.what;
        EXPECT_EQ(me.lookTargets.back().flag, c.flag) << c.what;
        EXPECT_EQ(personData(44), c.value) << c.what;
    }
}

TEST_F(LookAtTest, SpeedsComeFromBytesOrTemps) {
    struct Case {
        const char* what;
        Operands operands;
        std::int16_t temp1, temp2;
        float turnDegrees, backDegrees;
    };
    // Temps hold plain degrees and are not doubled as the bytes are: 10 in temp 1 gives 10
    // degrees. In byte 15, bit 0x01 takes the return speed from a temp, and bit 0x02 beside it
    // picks temp 1 instead of temp 2.
    const std::vector<Case> cases{
        {"bytes", {}, 0, 0, 90.0f, 60.0f},
        {"turn from temp 1", {.flags = 0x08}, 10, 0, 10.0f, 60.0f},
        {"return from temp 2", {.more = 0x01}, 0, 20, 90.0f, 20.0f},
        {"return from temp 1 wins", {.more = 0x03}, 15, 20, 90.0f, 15.0f},
    };
    for (const Case& c : cases) {
        lot.thread.temps[1] = c.temp1;
        lot.thread.temps[2] = c.temp2;
        expectTrue(look(c.operands));
        EXPECT_FLOAT_EQ(me.look.next->turnSpeed, c.turnDegrees * kRadians) << c.what;
        EXPECT_FLOAT_EQ(me.look.next->returnSpeed, c.backDegrees * kRadians) << c.what;
    }
}

TEST_F(LookAtTest, Stops) {
    struct Case {
        Operands operands;
        std::int16_t temp1, temp2;
        std::string message, detail;
    };
    // Both speeds share one message, with the speed in degrees as detail. The last case shows that
    // an instruction that stops looks still has its return speed checked.
    const std::vector<Case> cases{
        {{.index = 99}, 0, 0, "could not find object reference", "99"},
        {{.turn = 0}, 0, 0, "Look At turn speed must be above 0", "0.000000"},
        {{.back = 0}, 0, 0, "Look At turn speed must be above 0", "0.000000"},
        {{.flags = 0x08}, -5, 0, "Look At turn speed must be above 0", "-5.000000"},
        {{.more = 0x01}, 0, 0, "Look At turn speed must be above 0", "0.000000"},
        {{.flags = 0x01, .back = 0}, 0, 0, "Look At turn speed must be above 0", "0.000000"},
    };
    for (const Case& c : cases) {
        lot.thread.temps[1] = c.temp1;
        lot.thread.temps[2] = c.temp2;
        const StepAnswer answer = look(c.operands);
        EXPECT_TRUE(answer.stopped) << c.message;
        EXPECT_EQ(answer.outcome, Outcome::error);
        EXPECT_EQ(answer.message, c.message);
        EXPECT_EQ(answer.detail, c.detail);
        // A stopped instruction must leave no record and use up no look id, which also lets the
        // cases share one lot.
        EXPECT_TRUE(me.lookTargets.empty());
        EXPECT_EQ(me.lookCount, 0u);
    }

    // The lamp is not a person, so even valid operands stop.
    lot.setMe(lamp);
    const StepAnswer answer = look({});
    EXPECT_EQ(answer.message, "not a person");
    EXPECT_EQ(answer.detail, "Look At");
}

TEST_F(LookAtTest, WithoutATargetTheReferenceIsNotRead) {
    // Id 99 names no object and stops an ordinary look, so success here shows that bit 0x80 skips
    // the lookup.
    expectTrue(look({.flags = 0x80, .index = 99}));
    ASSERT_EQ(me.lookTargets.size(), 1u);
    EXPECT_EQ(me.lookTargets[0].target, -1);
    EXPECT_EQ(personData(41), -1);
}

TEST_F(LookAtTest, StopLooksTurnsTheRunningLookBack) {
    sim::LookRequest running;
    running.id = 4;
    running.state = 9902;
    running.turnSpeed = 1.0f;
    running.returnSpeed = 1.0f;
    me.look.current = running;
    me.lookCount = 4;
    // Bit 0x01 stops looks instead of starting one, so the reference to 99 does no harm. The
    // running look takes the new return speed, 15 doubled to 30 degrees, and the look count stays
    // at 4.
    expectTrue(look({.flags = 0x01, .index = 99, .back = 15}));
    EXPECT_EQ(me.look.current->state, 9904);
    EXPECT_FLOAT_EQ(me.look.current->returnSpeed, 30 * kRadians);
    ASSERT_EQ(me.look.changes.size(), 1u);
    EXPECT_EQ(me.look.changes[0].state, 9904);
    EXPECT_EQ(me.lookCount, 4u);
    EXPECT_TRUE(me.lookTargets.empty());
}

TEST_F(LookAtTest, ANinthLookDropsTheOldestRecord) {
    for (int i = 0; i < 9; ++i)
        expectTrue(look({}));
    // Ids run from 1 to 9 and the list holds eight, so id 1 is the one dropped.
    ASSERT_EQ(me.lookTargets.size(), 8u);
    EXPECT_EQ(me.lookTargets.front().id, 2u);
    EXPECT_EQ(me.lookTargets.back().id, 9u);
    EXPECT_EQ(me.look.next->id, 9u);
}

TEST(LookAtOperands, ShortBlocksDecodeToZeros) {
    const std::vector<std::uint8_t> bytes{0x81, 7, 3, 0, 45, 30, 0xFF, 0xFF, 9, 2, 1, 0, 0, 0, 4, 0x02};
    const sim::LookAtOperands full = sim::lookAtOperands(bytes);
    // Byte 15 becomes the high half of the flags and byte 0 the low half: 0x02 and 0x81 give
    // 0x0281.
    EXPECT_EQ(full.flags, 0x0281);
    EXPECT_EQ(full.targetOwner, 7);
    EXPECT_EQ(full.targetIndex, 3);
    EXPECT_EQ(full.turnSpeed, 45);
    EXPECT_EQ(full.returnSpeed, 30);
    EXPECT_EQ(full.lookValue, -1);
    EXPECT_EQ(full.operandByte8, 9);
    EXPECT_EQ(full.eventTree, 0x0102);
    EXPECT_EQ(full.operandByte14, 4);
    const sim::LookAtOperands shorter = sim::lookAtOperands(std::span(bytes).first(15));
    // One byte short of sixteen is enough to discard the whole block. The OR is 0 only if all
    // three fields are 0.
    EXPECT_EQ(shorter.flags | shorter.targetIndex | shorter.eventTree, 0);
    EXPECT_EQ(shorter.turnSpeed, 0);
}

} // namespace
} // namespace wrn::test

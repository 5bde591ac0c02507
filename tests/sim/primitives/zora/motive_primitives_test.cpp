/*
 * Steps Set Motive Change, Find 5 Worst Motives, Test Zora Interacting With and Follow Zora one
 * instruction at a time through a small lot and checks what each leaves behind. Helper functions
 * pack the operand bytes, and the fixtures supply what the operands refer to: a stop value in temp
 * 1, a lamp that is not a person, a partner as stack object. Results are read back from `me` or
 * from the thread's temps, so me, stack object and temps have to be set before the step. A stop is
 * compared by outcome, message and detail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/autonomy/motive_update.h"
#include "sim/vm/opcodes.h"
#include "support/zora_primitive_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint8_t kClearAll = 0x01;
constexpr std::uint8_t kZeroOwnRate = 0x02;

// Set Motive Change of the motive: the rate a literal, the stop value temp 1.
bhav::Instruction motiveChangeOf(int motive, int rate, std::uint8_t flags = 0) {
    return instructionOf(sim::opcode::kSetMotiveChange, {kLiteralOwner, kTempOwner, static_cast<std::uint8_t>(motive),
                                                         flags, lowByte(rate), highByte(rate), 1, 0});
}

// Who goes into bytes 4 and 5 and the search type into bytes 6 and 7, low byte first, so a who of
// 300 travels as 44 and 1.
bhav::Instruction worstMotivesOf(int who, int searchType = 0) {
    return instructionOf(sim::opcode::kFindWorstMotives,
                         {0, 0, 0, 0, lowByte(who), highByte(who), lowByte(searchType), highByte(searchType)});
}

class MotivePrimitives : public ZoraPrimitives {
protected:
    MotivePrimitives() {
        lamp = &lot.add(ObjectSpec{.guid = 0x100});
        // Temp 1 is the stop value that motiveChangeOf points at, so a change made without
        // touching it gets the limit -30.
        lot.thread.temps[1] = -30;
    }

    sim::SimObject* lamp = nullptr;
};

TEST_F(MotivePrimitives, setMotiveChangeNeedsAPerson) {
    lot.setMe(*lamp);
    expectStop(lot.step(motiveChangeOf(5, 900)), Outcome::unsupported,
               "Set Motive Change on an object that is not a person", "");
}

TEST_F(MotivePrimitives, flagBit0EmptiesTheChanges) {
    me->motiveChanges = {{5, 1.0f, 10.0f}, {6, 1.0f, 10.0f}};
    // Motive 2 is refused without the flag, as the next test shows, so a true answer here means
    // that the clearing flag settles the step before the motive number is checked.
    expectAnswer(lot.step(motiveChangeOf(2, 900, kClearAll)), true);
    EXPECT_TRUE(me->motiveChanges.empty());
}

TEST_F(MotivePrimitives, onlyTheChangeableMotivesAreAccepted) {
    const std::vector<int> accepted{0, 1, 5, 6, 7, 8, 9, 14, 15};
    for (int motive : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 255}) {
        // Accepted changes pile up across steps, so the list is emptied each round to let its size
        // speak for this motive alone.
        me->motiveChanges.clear();
        StepAnswer answer = lot.step(motiveChangeOf(motive, 900));
        if (std::find(accepted.begin(), accepted.end(), motive) != accepted.end()) {
            expectAnswer(answer, true);
            ASSERT_EQ(me->motiveChanges.size(), 1u) << motive;
            EXPECT_EQ(me->motiveChanges[0].motive, motive);
        } else {
            expectStop(answer, Outcome::error, "motive number out of range", std::to_string(motive));
            EXPECT_TRUE(me->motiveChanges.empty()) << motive;
        }
    }
}

TEST_F(MotivePrimitives, theRateIsPerGameHour) {
    lot.step(motiveChangeOf(7, 900));
    lot.step(motiveChangeOf(8, -450));
    ASSERT_EQ(me->motiveChanges.size(), 2u);
    // 900 per hour is 0.5 per tick, which makes 1800 ticks to the hour, and -450 gives -0.25. Both
    // are exact in binary, so the floats can be compared exactly.
    EXPECT_EQ(me->motiveChanges[0].perTick, 0.5f);
    EXPECT_EQ(me->motiveChanges[0].limit, -30.0f);
    EXPECT_EQ(me->motiveChanges[1].perTick, -0.25f);
}

TEST_F(MotivePrimitives, flagBit1ZeroesTheMotivesOwnRate) {
    sim::PersonData& data = me->ensurePersonData();
    const std::size_t ownRate = sim::motiveRateField(5);
    const std::size_t otherRate = sim::motiveRateField(6);
    data[ownRate] = 40;
    data[otherRate] = 41;
    // Without the flag the stored rate stays 40. The second step sets it to 0 and must leave the
    // 41 of motive 6 alone.
    lot.step(motiveChangeOf(5, 900));
    EXPECT_EQ(data[ownRate], 40);
    lot.step(motiveChangeOf(5, 900, kZeroOwnRate));
    EXPECT_EQ(data[ownRate], 0);
    EXPECT_EQ(data[otherRate], 41);
}

TEST_F(MotivePrimitives, the65thChangeDropsTheOldestAndWarnsOnce) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 66; ++i) {
        // The loop index becomes the limit and so marks each change, although all are for motive
        // 9. After 66 steps the limits 0 and 1 are gone and 2 to 65 remain.
        lot.thread.temps[1] = static_cast<std::int16_t>(i);
        expectAnswer(lot.step(motiveChangeOf(9, 900)), true);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(me->motiveChanges.size(), 64u);
    EXPECT_EQ(me->motiveChanges.front().limit, 2.0f);
    EXPECT_EQ(me->motiveChanges.back().limit, 65.0f);
    const std::string warning = "motives: more than 64 motive changes at once drops the oldest";
    const std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    // Two changes were pushed out, by the 65th and the 66th step, yet a search from just past the
    // first warning must find no second one.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
}

enum class Stack { person, object, missing };

// One refused call: whether me is a person, what the stack object is, the two operands, and the
// expected message with its detail, which is the who value or the search type in decimal.
struct WorstStopCase {
    const char* name;
    bool meIsPerson;
    Stack stack;
    int who;
    int searchType;
    const char* message;
    const char* detail;
};

class WorstMotiveStops : public MotivePrimitives, public ::testing::WithParamInterface<WorstStopCase> {};

TEST_P(WorstMotiveStops, stopWithTheWhoOrTheType) {
    const WorstStopCase& c = GetParam();
    if (!c.meIsPerson) lot.setMe(*lamp);
    if (c.stack == Stack::person) lot.setStack(lot.person(0x200).id);
    if (c.stack == Stack::object) lot.setStack(lamp->id);
    if (c.stack == Stack::missing) lot.setStack(77);
    // 99 is a filler. Temp 0 still holding it after the stop shows that no result was written
    // before the check failed.
    lot.thread.temps = {99, 99, 99, 99, 99, 99, 99, 99};
    expectStop(lot.step(worstMotivesOf(c.who, c.searchType)), Outcome::error, c.message, c.detail);
    EXPECT_EQ(lot.thread.temps[0], 99);
}

// Who 1 reads the stack object and 2 nobody. The case otherWhoIsMe has a person as stack object
// and the lamp as me, so its stop shows that 9 reads me. The last case has a valid person, which
// leaves the search type as the only reason to stop.
INSTANTIATE_TEST_SUITE_P(
    Who, WorstMotiveStops,
    ::testing::Values(
        WorstStopCase{"nobody", true, Stack::person, 2, 0, "Find 5 Worst Motives needs a person", "2"},
        WorstStopCase{"missingStack", true, Stack::missing, 1, 0, "Find 5 Worst Motives needs a person", "1"},
        WorstStopCase{"stackNotAPerson", true, Stack::object, 1, 0, "Find 5 Worst Motives needs a person", "1"},
        WorstStopCase{"meNotAPerson", false, Stack::person, 0, 0, "Find 5 Worst Motives needs a person", "0"},
        WorstStopCase{"otherWhoIsMe", false, Stack::person, 9, 0, "Find 5 Worst Motives needs a person", "9"},
        WorstStopCase{"searchType3", true, Stack::person, 0, 3, "search type is invalid", "3"}),
    [](const ::testing::TestParamInfo<WorstStopCase>& info) { return info.param.name; });

// `motives` is indexed by motive number, while `worst` lists motive numbers, not values, in the
// order temps 0 to 4 must get them.
struct OrderCase {
    const char* name;
    std::array<float, 16> motives;
    std::array<std::int16_t, 5> worst;
};

class WorstMotiveOrder : public MotivePrimitives, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(WorstMotiveOrder, listsTheFiveLowestCandidates) {
    const OrderCase& c = GetParam();
    me->motives = c.motives;
    lot.thread.temps = {99, 99, 99, 99, 99, 99, 99, 99};
    // The three valid search types must give the same list. Temp 5 has to keep its 99, so the list
    // ends at temp 4.
    for (int searchType : {0, 1, 2}) {
        expectAnswer(lot.step(worstMotivesOf(0, searchType)), true);
        EXPECT_TRUE(std::equal(c.worst.begin(), c.worst.end(), lot.thread.temps.begin())) << searchType;
        EXPECT_EQ(lot.thread.temps[5], 99);
    }
}

// Motives 0 to 4 and 10 to 12 are never candidates, however low.
constexpr std::array<float, 16> motivesOf(float five, float six, float rest) {
    return {-100, -100, -100, -100, -100, five, six, rest, rest, rest, -100, -100, -100, rest, rest, rest};
}

// In lowestFirst, motive 13 at -50 leads, then 6 at -20, 9 at 0, 15 at 5 and 7 at 10; 14, 5 and 8
// are higher and fall off. A gap of 0.005 counts as equal and leaves 5 before 6, while a gap of
// 0.02 puts 6 first. Equal motives stay in numeric order, so a change to the sorting has to keep
// both the tolerance and the order of ties.
INSTANTIATE_TEST_SUITE_P(
    Values, WorstMotiveOrder,
    ::testing::Values(OrderCase{"lowestFirst",
                                {-100, -100, -100, -100, -100, 50, -20, 10, 80, 0, -100, -100, -100, -50, 30, 5},
                                {13, 6, 9, 15, 7}},
                      OrderCase{"nearlyEqualKeepsTheCandidateOrder", motivesOf(10.0f, 9.995f, 50.0f), {5, 6, 7, 8, 9}},
                      OrderCase{"clearlyLowerMovesAhead", motivesOf(10.0f, 9.98f, 50.0f), {6, 5, 7, 8, 9}},
                      OrderCase{"allEqual", motivesOf(20.0f, 20.0f, 20.0f), {5, 6, 7, 8, 9}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST_F(MotivePrimitives, whoOneReadsTheStackObjectAndOtherValuesMe) {
    sim::SimObject& other = lot.person(0x200);
    lot.setStack(other.id);
    // Me is lowest in motives 5 and 6, the other person from 7 on, so temp 0 alone tells whose
    // motives were read.
    me->motives = motivesOf(0.0f, 0.0f, 50.0f);
    other.motives = motivesOf(50.0f, 50.0f, 0.0f);
    lot.step(worstMotivesOf(1));
    EXPECT_EQ(lot.thread.temps[0], 7);
    lot.step(worstMotivesOf(300));
    EXPECT_EQ(lot.thread.temps[0], 5);
}

// The frames of me's own thread, oldest first.
class InteractingWith : public MotivePrimitives {
protected:
    InteractingWith() {
        partner = &lot.add(ObjectSpec{.guid = 0x400});
        lot.setStack(partner->id);
    }

    void addFrame(std::int16_t target, bool marked) {
        sim::Frame frame;
        frame.interactionObject = target;
        frame.holdsInteraction = marked;
        me->thread.frames.push_back(frame);
    }

    // A stop is reported here, so callers can look at the branch alone.
    bool interacting() {
        StepAnswer answer = lot.step(instructionOf(sim::opcode::kTestZoraInteractingWith, {}));
        EXPECT_FALSE(answer.stopped) << answer.message;
        return answer.branch;
    }

    sim::SimObject* partner = nullptr;
};

TEST_F(InteractingWith, needsAFrameMarkedForTheStackObject) {
    EXPECT_FALSE(interacting());
    // The running thread is not me's own, so its frames don't count.
    lot.frame().interactionObject = partner->id;
    lot.frame().holdsInteraction = true;
    EXPECT_FALSE(interacting());
    // One frame has the right object without the mark, the other the mark with the wrong object.
    // Two frames that each meet half of the condition must not add up to a match.
    addFrame(partner->id, false);
    addFrame(lamp->id, true);
    EXPECT_FALSE(interacting());
    // The matching frame goes in as the oldest and an unrelated one as the newest, so looking at
    // the top frame alone would answer false.
    me->thread.frames.insert(me->thread.frames.begin(), sim::Frame{});
    me->thread.frames.front().interactionObject = partner->id;
    me->thread.frames.front().holdsInteraction = true;
    addFrame(0, false);
    EXPECT_TRUE(interacting());
}

TEST_F(MotivePrimitives, interactingWithAndFollowStopForAnObject) {
    // With the lamp as me both primitives stop, and the detail is their opcode in four hex digits.
    lot.setMe(*lamp);
    expectStop(lot.step(instructionOf(sim::opcode::kTestZoraInteractingWith, {})), Outcome::error,
               "primitive not supported for this type of object", "0x0025");
    expectStop(lot.step(instructionOf(sim::opcode::kFollowZora, {})), Outcome::error,
               "primitive not supported for this type of object", "0x007D");
}

TEST_F(MotivePrimitives, followZoraAnswersFalseForAPerson) {
    // Three steps in a row must answer alike, so nothing may build up between calls that turns the
    // answer to true.
    for (int i = 0; i < 3; ++i)
        expectAnswer(lot.step(instructionOf(sim::opcode::kFollowZora, {})), false);
}

} // namespace
} // namespace wrn::test

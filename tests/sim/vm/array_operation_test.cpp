/*
 * Runs the array primitive one instruction at a time against the object arrays of the fixture's me
 * and stack objects. arrayOperation encodes the instruction, the thread's temporaries supply its
 * two operands V and I, and each test then checks the branch or stop, the array and the
 * temporaries. The tables cover operations 0 to 13 with their edge cases and the operations beyond
 * them that must stop. Further tests pin which operands are read and written, the size limit and
 * how the object and the array are found.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/vm/operand_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint16_t kArrayOperation = 118;
// The operand owner that names the thread's temporaries.
constexpr std::uint8_t kTemp = 8;

// V is temp 0 and I temp 1 unless a case names other indexes.
bhav::Instruction arrayOperation(std::uint8_t op, std::int16_t array, bool onStack = false,
                                 std::uint16_t valueIndex = 0, std::uint16_t iteratorIndex = 1) {
    return instructionOf(kArrayOperation,
                         {0, op, static_cast<std::uint8_t>(onStack), static_cast<std::uint8_t>(array),
                          static_cast<std::uint8_t>(static_cast<std::uint16_t>(array) >> 8), kTemp,
                          static_cast<std::uint8_t>(valueIndex), static_cast<std::uint8_t>(valueIndex >> 8), kTemp,
                          static_cast<std::uint8_t>(iteratorIndex), static_cast<std::uint8_t>(iteratorIndex >> 8)});
}

// value and iterator are loaded into temps 0 and 1 before the step; the After fields are what the
// same temps must hold once it is done, so an operation that must leave them alone is checked too.
struct ArrayCase {
    std::uint8_t op;
    std::vector<std::int16_t> before;
    std::int16_t value;
    std::int16_t iterator;
    std::vector<std::int16_t> after;
    std::int16_t valueAfter;
    std::int16_t iteratorAfter;
    bool branch;
};

// 1 writes the size to V; 2 resizes to V, filling with 0; 3 overwrites each element with V; 4, 5
// and 6 insert V at the front, at the end and before I; 7, 8 and 9 remove the first, the last and
// the one at I; 11 swaps the elements at V and I; 12 sorts down and 13 up.
TEST_F(OperandTest, ArrayOperationsEditTheArray) {
    const ArrayCase cases[] = {
        {0, {1, 2}, 0, 0, {}, 0, 0, true},
        {1, {1, 2, 3}, 0, 0, {1, 2, 3}, 3, 0, true},
        {2, {1, 2}, 0, 0, {}, 0, 0, true},
        {2, {1}, 4, 0, {1, 0, 0, 0}, 4, 0, true},
        {2, {1, 2, 3}, 1, 0, {1}, 1, 0, true},
        {3, {1, 2, 3}, -7, 0, {-7, -7, -7}, -7, 0, true},
        {4, {1, 2}, 9, 0, {9, 1, 2}, 9, 0, true},
        {5, {1, 2}, 9, 0, {1, 2, 9}, 9, 0, true},
        {5, {}, 9, 0, {9}, 9, 0, true},
        {6, {1, 2, 3}, 9, 1, {1, 9, 2, 3}, 9, 1, true},
        {7, {1, 2}, 0, 0, {2}, 0, 0, true},
        {8, {1, 2}, 0, 0, {1}, 0, 0, true},
        {9, {1, 2, 3}, 0, 1, {1, 3}, 0, 1, true},
        {10, {3, 5, 5}, 5, 2, {3, 5, 5}, 5, 2, true},
        {10, {3, 5, 5}, 5, 0, {3, 5, 5}, 5, 1, true},
        {10, {3, 5, 5}, 5, 3, {3, 5, 5}, 5, 3, false},
        {10, {3, 5, 5}, 5, -1, {3, 5, 5}, 5, -1, false},
        {10, {3, 5, 5}, 4, 0, {3, 5, 5}, 4, 0, false},
        {11, {1, 2, 3}, 0, 2, {3, 2, 1}, 0, 2, true},
        {12, {2, -1, 7}, 0, 0, {7, 2, -1}, 0, 0, true},
        {13, {2, -1, 7}, 0, 0, {-1, 2, 7}, 0, 0, true},
    };
    for (const ArrayCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << int(test.op) << " V " << test.value << " I "
                                        << test.iterator);
        // Array and temps are set afresh for each case, so no case depends on what the one before
        // left.
        me().objectArrays[1] = test.before;
        lot.thread.temps[0] = test.value;
        lot.thread.temps[1] = test.iterator;
        StepAnswer answer = lot.step(arrayOperation(test.op, 1));
        ASSERT_FALSE(answer.stopped) << answer.message << " " << answer.detail;
        EXPECT_EQ(answer.branch, test.branch);
        EXPECT_EQ(me().objectArrays[1], test.after);
        EXPECT_EQ(lot.thread.temps[0], test.valueAfter);
        EXPECT_EQ(lot.thread.temps[1], test.iteratorAfter);
    }
}

// An append within the array's capacity and one that has to grow it keep the same values.
TEST_F(OperandTest, AppendsFillTheArraysCapacityAndGrowPastIt) {
    // A reference to the vector itself, not to its elements, so it stays good when an append moves
    // the elements to a larger buffer.
    std::vector<std::int16_t>& values = me().objectArrays[1];
    values = {1, 2};
    values.reserve(4);
    std::vector<std::int16_t> expected = values;
    for (std::int16_t value : {7, -8, 9, 10}) {
        lot.thread.temps[0] = value;
        // Taken before the step, to show in a failure whether the append had room. With room for
        // exactly four, 7 and -8 fit and 9 has to grow the array.
        const std::size_t capacity = values.capacity();
        StepAnswer answer = lot.step(arrayOperation(5, 1));
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        expected.push_back(value);
        EXPECT_EQ(values, expected) << "capacity " << capacity;
    }
}

TEST_F(OperandTest, ArrayOperationAccessesGoThroughReplacedOperandHooks) {
    std::vector<std::string> accesses;
    lot.recordOperands(accesses);
    me().objectArrays[1] = {3, 5, 5};
    lot.thread.temps[0] = 5;
    lot.thread.temps[1] = 0;
    EXPECT_TRUE(lot.step(arrayOperation(10, 1)).branch);
    ASSERT_FALSE(lot.step(arrayOperation(5, 1)).stopped);
    // The search reads V, then I, and writes the index it found back to I; the append reads only
    // V. The array's own elements do not pass through the hooks.
    EXPECT_EQ(accesses, (std::vector<std::string>{"r8:0", "r8:1", "w8:1=1", "r8:0"}));
    EXPECT_EQ(me().objectArrays[1], (std::vector<std::int16_t>{3, 5, 5, 5}));
    EXPECT_EQ(lot.thread.temps[1], 1);
}

struct ArrayFailure {
    std::uint8_t op;
    std::vector<std::int16_t> before;
    std::int16_t value;
    std::int16_t iterator;
    Outcome outcome;
    const char* message;
    const char* detail;
};

TEST_F(OperandTest, ArrayOperationsStopOnBadElementsAndLeaveTheArray) {
    const ArrayFailure cases[] = {
        {2, {1, 2}, -1, 0, Outcome::unsupported, "array resize to a negative size", "-1"},
        {6, {1, 2, 3}, 9, 3, Outcome::error, "array iterator does not exist", "3"},
        {6, {}, 9, 0, Outcome::error, "array iterator does not exist", "0"},
        {7, {}, 0, 0, Outcome::error, "array iterator does not exist", "empty array"},
        {8, {}, 0, 0, Outcome::error, "array iterator does not exist", "empty array"},
        {9, {1, 2, 3}, 0, -1, Outcome::error, "array iterator does not exist", "-1"},
        {11, {1, 2, 3}, 3, 0, Outcome::error, "array iterator does not exist", "3"},
        {11, {1, 2, 3}, 0, 5, Outcome::error, "array iterator does not exist", "5"},
        {14, {1, 2, 3}, 0, 0, Outcome::error, "unknown array operation", "14"},
        {255, {1, 2, 3}, 0, 0, Outcome::error, "unknown array operation", "255"},
    };
    for (const ArrayFailure& test : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << int(test.op));
        me().objectArrays[1] = test.before;
        lot.thread.temps[0] = test.value;
        lot.thread.temps[1] = test.iterator;
        expectStop(lot.step(arrayOperation(test.op, 1)), test.outcome, test.message, test.detail);
        // The checks come before the edit, so a stopped operation leaves no partial change behind.
        EXPECT_EQ(me().objectArrays[1], test.before);
    }
}

TEST_F(OperandTest, AFullArrayStopsBeforeTheValueIsRead) {
    // 32767 is the largest std::int16_t, the type that carries sizes and indexes in V and I.
    me().objectArrays[0].assign(32767, 1);
    for (std::uint8_t op : {4, 5, 6}) {
        SCOPED_TRACE(int(op));
        // Temp 9 does not exist: reading the value would stop otherwise.
        expectStop(lot.step(arrayOperation(op, 0, false, 9)), Outcome::error, "array is full", "32767");
        EXPECT_EQ(me().objectArrays[0].size(), 32767u);
    }
    // At 32766 elements there is room for one more, so an array may reach 32767 but not pass it.
    me().objectArrays[0].pop_back();
    lot.thread.temps[0] = 4;
    ASSERT_FALSE(lot.step(arrayOperation(5, 0)).stopped);
    EXPECT_EQ(me().objectArrays[0].back(), 4);
}

TEST_F(OperandTest, ArrayOperationFindsItsObjectAndArray) {
    lot.thread.temps[0] = 8;
    ASSERT_FALSE(lot.step(arrayOperation(5, 0, true)).stopped);
    EXPECT_EQ(stack().objectArrays[0], (std::vector<std::int16_t>{20, 21, 22, 8}));
    EXPECT_EQ(me().objectArrays[0], (std::vector<std::int16_t>{10, 11, 12}));
    expectStop(lot.step(arrayOperation(0, 2)), Outcome::error, "bad object array", "2");
    expectStop(lot.step(arrayOperation(0, -1, true)), Outcome::error, "bad object array", "-1");

    // Kept before the removal, as the stop's detail must still name the object that is gone.
    std::int16_t id = stack().id;
    lot.world.removeOne(stack()); // live objects only, unlike the stack object's operands
    expectStop(lot.step(arrayOperation(0, 0, true)), Outcome::error, "stack number out of range", std::to_string(id));
    lot.me = nullptr;
    expectStop(lot.step(arrayOperation(0, 0)), Outcome::unsupported, "run has no 'me' object", "");
}

} // namespace
} // namespace wrn::test

/*
 * Checks the expression primitive: what its operators compute, the order in which they touch their
 * operands, and what stands when one fails. A test builds an instruction with expression(), steps
 * it in the fixture's lot and compares the branch, the cells and, where hooks record them, the
 * accesses. The operator and failure tables are each used twice, once with recording hooks around
 * the operand model and once with the model's own hooks. The later tests follow what a write
 * brings with it: container ids, the stack object's id, 32-bit pairs and graphic numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/slots/container_slots.h"
#include "sim/vm/operand_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint16_t kExpression = 2;
constexpr std::uint8_t kTemp = 8;
constexpr std::uint8_t kLiteral = 7;
constexpr std::uint8_t kMyData = 3;
constexpr std::uint8_t kStackData = 4;

// Lays out the operand bytes: left index, right index, both low byte first, a zero, the operator,
// the left owner, the right owner. expression(5, kTemp, 0, kLiteral, 0x0102) gives 00 00 02 01 00
// 05 08 07, which assigns 258 to temp 0.
bhav::Instruction expression(std::uint8_t op, std::uint8_t leftOwner, std::uint16_t leftIndex, std::uint8_t rightOwner,
                             std::uint16_t rightIndex) {
    return instructionOf(kExpression, {static_cast<std::uint8_t>(leftIndex), static_cast<std::uint8_t>(leftIndex >> 8),
                                       static_cast<std::uint8_t>(rightIndex),
                                       static_cast<std::uint8_t>(rightIndex >> 8), 0, op, leftOwner, rightOwner});
}

// Notes every operand access in order, as L, R (reads of temp 0 and temp 1) and W (a write of temp 0), before
// the operand model runs it.
class ExpressionTest : public OperandTest {
protected:
    // The hooks already installed are copied into the new lambdas before being replaced. Looking
    // them up in lot.vm.hooks at call time would make each lambda call itself without end.
    ExpressionTest() {
        auto read = lot.vm.hooks.read;
        auto write = lot.vm.hooks.write;
        lot.vm.hooks.read = [this, read](sim::vm_detail::Execution& execution, std::uint8_t owner, std::uint16_t index,
                                         sim::Frame& frame) {
            // Tells left from right by the index alone, so it fits only when the left operand is
            // temp 0 and the right one isn't. The letter is added before the call, so an access
            // that fails is noted too.
            accesses += index == 0 ? 'L' : 'R';
            return read(execution, owner, index, frame);
        };
        lot.vm.hooks.write = [this, write](sim::vm_detail::Execution& execution, std::uint8_t owner,
                                           std::uint16_t index, sim::Frame& frame, std::int16_t value) {
            accesses += 'W';
            write(execution, owner, index, frame, value);
        };
    }

    std::string accesses;
};

struct OperatorCase {
    std::uint8_t op;
    std::int16_t left;
    std::int16_t right;
    std::int16_t leftAfter;
    bool branch;
    const char* accesses;
};

// Results wrap to 16 bits: 300 * 300 is 90000, less 65536 is 24464, and -32768 / -1 is -32768
// again. Division rounds toward zero, so -7 / 2 is -3 with remainder -1. Flags count from 1, so
// flag 3 is the value 4; flag 0 or a negative one tests false and changes nothing, though 9 and 10
// still write. Operators 11 and 17 step the left cell first and then compare: 4 becomes 5, and 5 <
// 5 is false.
const OperatorCase kOperatorCases[] = {
    {0, 3, 2, 3, true, "LR"},
    {0, -3, 2, -3, false, "LR"},
    {1, -3, 2, -3, true, "LR"},
    {2, 5, 5, 5, true, "LR"},
    {3, 32767, 1, -32768, true, "LRW"},
    {4, -32768, 1, 32767, true, "LRW"},
    {5, 9, -4, -4, true, "RW"},
    {6, 300, 300, 24464, true, "LRW"},
    {7, -7, 2, -3, true, "RLW"},
    {7, -32768, -1, -32768, true, "RLW"},
    {8, 4, 3, 4, true, "LR"},
    {8, 4, 2, 4, false, "LR"},
    {8, -1, 0, -1, false, "LR"},
    {8, -32768, 16, -32768, true, "LR"},
    {9, 0, 16, -32768, true, "LRW"},
    {9, 5, 0, 5, true, "LRW"},
    {9, 5, -3, 5, true, "LRW"},
    {10, 3, 1, 2, true, "LRW"},
    {10, 3, 0, 3, true, "LRW"},
    {11, 4, 5, 5, false, "LWR"},
    {11, 32767, 0, -32768, true, "LWR"},
    {12, -7, 2, -1, true, "RLW"},
    {12, 7, -2, 1, true, "RLW"},
    {12, -32768, -1, 0, true, "RLW"},
    {13, 0x0FF0, 0x00FF, 0x00F0, true, "LRW"},
    {14, 2, 2, 2, true, "LR"},
    {14, 1, 2, 1, false, "LR"},
    {15, 2, 2, 2, true, "LR"},
    {15, 3, 2, 3, false, "LR"},
    {16, 2, 2, 2, false, "LR"},
    {16, 2, 3, 2, true, "LR"},
    {17, 4, 3, 3, false, "LWR"},
    {17, -32768, 0, 32767, true, "LWR"},
    {18, 0x0F00, 0x00F0, 0x0FF0, true, "LRW"},
    {19, 0x0FF0, 0x00FF, 0x0F0F, true, "LRW"},
    {20, 9, -5, 5, true, "RW"},
    {20, 9, -32768, -32768, true, "RW"},
};

TEST_F(ExpressionTest, OperatorsComputeWrapAndReadInTheirOrder) {
    for (const OperatorCase& test : kOperatorCases) {
        SCOPED_TRACE(testing::Message() << "operator " << int(test.op) << " on " << test.left << ", " << test.right);
        lot.thread.temps[0] = test.left;
        lot.thread.temps[1] = test.right;
        accesses.clear();
        StepAnswer answer = lot.step(expression(test.op, kTemp, 0, kTemp, 1));
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_EQ(answer.branch, test.branch);
        EXPECT_EQ(lot.thread.temps[0], test.leftAfter);
        EXPECT_EQ(lot.thread.temps[1], test.right);
        EXPECT_EQ(accesses, test.accesses);
    }
}

struct FailureCase {
    std::uint8_t op;
    std::int16_t left;
    std::int16_t right;
    std::uint16_t rightIndex; // 9: a temp that doesn't exist
    Outcome outcome;
    const char* message;
    const char* detail;
    std::int16_t leftAfter;
    const char* accesses;
};

// A stop doesn't undo earlier accesses. Division reads the divisor first, so a zero stops it
// before the left is read. Flag 17 stops after both reads and before the write, while 16 is still
// in range. Operators 11 and 17 have already stepped 5 to 6 or 4 when the right read fails, and
// that value stays. An operator that isn't implemented touches no operand, and its number is
// reported in hex: 22 is 0x16.
const FailureCase kFailureCases[] = {
    {7, 5, 0, 1, Outcome::error, "division by zero", "", 5, "R"},
    {12, 5, 0, 1, Outcome::error, "division by zero", "", 5, "R"},
    {8, 5, 17, 1, Outcome::error, "flag number out of range", "17", 5, "LR"},
    {9, 5, 17, 1, Outcome::error, "flag number out of range", "17", 5, "LR"},
    {10, 5, 32767, 1, Outcome::error, "flag number out of range", "32767", 5, "LR"},
    {11, 5, 0, 9, Outcome::error, "temp index out of range", "9", 6, "LWR"},
    {17, 5, 0, 9, Outcome::error, "temp index out of range", "9", 4, "LWR"},
    {3, 5, 0, 9, Outcome::error, "temp index out of range", "9", 5, "LR"},
    {22, 5, 0, 1, Outcome::unsupported, "expression operator not implemented", "0x16", 5, ""},
    {255, 5, 0, 1, Outcome::unsupported, "expression operator not implemented", "0xFF", 5, ""},
};

TEST_F(ExpressionTest, FailuresStopAfterTheAccessesBeforeThem) {
    for (const FailureCase& test : kFailureCases) {
        SCOPED_TRACE(testing::Message() << "operator " << int(test.op));
        lot.thread.temps[0] = test.left;
        lot.thread.temps[1] = test.right;
        accesses.clear();
        expectStop(lot.step(expression(test.op, kTemp, 0, kTemp, test.rightIndex)), test.outcome, test.message,
                   test.detail);
        EXPECT_EQ(lot.thread.temps[0], test.leftAfter);
        EXPECT_EQ(accesses, test.accesses);
    }
}

// Where the two operands of the operator table lie, with the operand model's own hooks installed; a right owner of
// 26 reads entry 0 of the private constant table 0, one of 7 the literal.
struct Placement {
    const char* name;
    std::uint8_t leftOwner;
    std::uint16_t leftIndex;
    std::uint8_t rightOwner;
    std::uint16_t rightIndex;
};

// In each row the two operands lie in different cells; otherwise a write to the left would change
// the right value, which the test expects to find as it was.
const Placement kPlacements[] = {
    {"temps", kTemp, 0, kTemp, 1},
    {"my attribute and a param", 0, 2, 9, 1},
    {"my person data and the stack object's data", 18, 7, kStackData, 5},
    {"a local and the stack object's attribute", 25, 1, 1, 3},
    {"the stack object's person data and a constant", 19, 9, 26, 0},
    {"my data and a literal", kMyData, 6, kLiteral, 0},
};

TEST_F(OperandTest, OperatorsAnswerAlikeWhereverTheOperandsLie) {
    for (const Placement& place : kPlacements) {
        for (const OperatorCase& test : kOperatorCases) {
            SCOPED_TRACE(testing::Message()
                         << place.name << ": operator " << int(test.op) << " on " << test.left << ", " << test.right);
            std::uint16_t rightIndex = place.rightIndex;
            if (place.rightOwner == kLiteral) {
                // A literal has no cell to write: the value travels in the index itself, so -4
                // goes in as 0xFFFC and is read back as -4.
                rightIndex = static_cast<std::uint16_t>(test.right);
            } else if (place.rightOwner == 26) {
                lot.code.constantValues[sim::codeKey(PrimitiveHarness::kCodeGroup, 4096)] = {test.right};
            } else {
                ASSERT_FALSE(lot.write(place.rightOwner, rightIndex, test.right).stopped);
            }
            ASSERT_FALSE(lot.write(place.leftOwner, place.leftIndex, test.left).stopped);
            StepAnswer answer =
                lot.step(expression(test.op, place.leftOwner, place.leftIndex, place.rightOwner, rightIndex));
            ASSERT_FALSE(answer.stopped) << answer.message;
            EXPECT_EQ(answer.branch, test.branch);
            EXPECT_EQ(lot.read(place.leftOwner, place.leftIndex).value, test.leftAfter);
            EXPECT_EQ(lot.read(place.rightOwner, rightIndex).value, test.right);
        }
    }
}

TEST_F(OperandTest, FailuresStopAfterTheAccessesBeforeThemWithTheModelsOwnHooks) {
    for (const FailureCase& test : kFailureCases) {
        SCOPED_TRACE(testing::Message() << "operator " << int(test.op));
        lot.thread.temps[0] = test.left;
        lot.thread.temps[1] = test.right;
        expectStop(lot.step(expression(test.op, kTemp, 0, kTemp, test.rightIndex)), test.outcome, test.message,
                   test.detail);
        EXPECT_EQ(lot.thread.temps[0], test.leftAfter);
    }
}

struct SharedCellCase {
    std::uint8_t op;
    std::int16_t value;
    std::int16_t after;
    bool branch;
};

// An operator that writes before it reads its right operand reads what it wrote when both name one cell.
TEST_F(OperandTest, OperandsNamingOneCellSeeTheWriteBeforeTheRead) {
    // The wrapping rows settle the order. 32767 steps to -32768, which is less than the old 32767
    // but not less than itself, so the false branch shows that the right operand was read after
    // the write. In the row with 4 both orders would give false.
    const SharedCellCase cases[] = {
        {3, 3, 6, true},
        {2, 7, 7, true},
        {7, 6, 1, true},
        {12, 7, 0, true},
        {11, 4, 5, false},
        {11, 32767, -32768, false},
        {17, -32768, 32767, false},
        {5, 9, 9, true},
    };
    for (const SharedCellCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "operator " << int(test.op) << " on " << test.value);
        lot.thread.temps[3] = test.value;
        StepAnswer answer = lot.step(expression(test.op, kTemp, 3, kTemp, 3));
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_EQ(answer.branch, test.branch);
        EXPECT_EQ(lot.thread.temps[3], test.after);
    }
}

// A container id written through an operand is kept as written, also one that makes me my own container or makes
// two objects hold each other in several slots; the walks that carry what containers hold still end.
TEST_F(OperandTest, ContainerIdsWrittenByOperandsStayAndTheWalksOverContentsEnd) {
    constexpr std::uint16_t kContainer = sim::object_data::kContainer;
    constexpr std::uint8_t kMyAttribute = 0;
    // The step below raises my container id from 0 to 1, which makes me my own container only if
    // my id is 1.
    ASSERT_EQ(me().id, 1);
    // ++ < on my container id: 0 becomes 1, my own id.
    StepAnswer answer = lot.step(expression(11, kMyData, kContainer, kMyAttribute, 0));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(me().objectData[kContainer], me().id);

    sim::SimObject& box = lot.add(ObjectSpec{.guid = 0x5555, .slots = 8});
    lot.setStack(box.id);
    auto writeContainers = [&](std::int16_t mine, std::int16_t boxs) {
        for (auto [owner, id] : {std::pair{kMyData, mine}, std::pair{kStackData, boxs}})
            ASSERT_FALSE(lot.step(expression(5, owner, kContainer, kLiteral, static_cast<std::uint16_t>(id))).stopped);
    };
    // Each put takes the object out of the slot its container id names; with that id written to 0 first, the
    // object stays in its earlier slots too.
    for (short slot = 0; slot < 2; ++slot) {
        writeContainers(0, 0);
        sim::putInSlot(lot.world, lot.code, box, me(), slot);
    }
    for (short slot = 0; slot < 8; ++slot) {
        // My id is cleared so that this put leaves me in the earlier slots of the box, while the
        // box goes on naming me as its container.
        writeContainers(0, me().id);
        sim::putInSlot(lot.world, lot.code, me(), box, slot);
    }
    writeContainers(box.id, me().id);
    EXPECT_EQ(me().slotContents, (std::vector<std::int16_t>{box.id, box.id}));
    EXPECT_EQ(box.slotContents, std::vector<std::int16_t>(8, me().id));

    me().x = 3 * 65536;
    lot.world.updateRoom(me());
    EXPECT_EQ(box.x, me().x);
    me().x = 5 * 65536;
    sim::moveContents(lot.world, me(), 0);
    EXPECT_EQ(box.x, me().x);
    EXPECT_EQ(me().objectData[kContainer], box.id);
}

// ++ < on the stack object's id reads the right operand from the stack object it has just named.
TEST_F(OperandTest, StepTheStackObjectIdThenReadTheNewStackObject) {
    sim::SimObject& next = lot.add(ObjectSpec{});
    ASSERT_EQ(next.id, stack().id + 1);
    stack().attributes[0] = 0;
    next.attributes[0] = 99;
    // Owner 10 is the stack object's id and owner 1 an attribute of the stack object. The step
    // makes the id that of `next`, so the comparison is against its 99 and true; with the old
    // object's 0 it would be false.
    StepAnswer answer = lot.step(expression(11, 10, 0, 1, 0));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(lot.frame().stackObject, next.id);
    answer = lot.step(expression(17, 10, 0, 1, 0));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch); // back on the first stack object, whose attribute 0 is 0
    EXPECT_EQ(lot.frame().stackObject, next.id - 1);
}

TEST_F(OperandTest, Assign32TakesOnlyOwnersOfPlainListsAndReadsAllFourCellsFirst) {
    expectStop(lot.step(expression(21, 2, 0, kTemp, 0)), Outcome::unsupported,
               "Assign 32bit Value with this data owner", "0x02 0x08");
    expectStop(lot.step(expression(21, kTemp, 0, 7, 0)), Outcome::unsupported,
               "Assign 32bit Value with this data owner", "0x08 0x07");

    me().attributes[6] = 111;
    me().attributes[7] = 222;
    lot.thread.temps[6] = 1;
    lot.thread.temps[7] = 2;
    Snapshot before = snapshot();
    // The left pair is attributes 7 and 8, and 8 doesn't exist; in the next call the right pair
    // runs past the last temporary in the same way. The unchanged snapshot shows that no half of a
    // pair is written before all four cells have been read.
    expectStop(lot.step(expression(21, 0, 7, kTemp, 6)), Outcome::error, "attribute index out of range", "8");
    expectStop(lot.step(expression(21, 0, 6, kTemp, 7)), Outcome::error, "temp index out of range", "8");
    EXPECT_EQ(snapshot(), before);

    StepAnswer answer = lot.step(expression(21, 0, 6, kTemp, 6));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(me().attributes[6], 1);
    EXPECT_EQ(me().attributes[7], 2);
}

TEST_F(OperandTest, Assign32ReadsFourCellsThenWritesWithTheIndexWrapping) {
    std::vector<std::string> accesses;
    lot.vm.hooks.read = [&accesses](sim::vm_detail::Execution&, std::uint8_t owner, std::uint16_t index, sim::Frame&) {
        accesses.push_back("r" + std::to_string(owner) + ":" + std::to_string(index));
        // The value names the cell it came from, so 1016 in a write means that it was read at
        // index 16.
        return static_cast<std::int16_t>(index + 1000);
    };
    lot.vm.hooks.write = [&accesses](sim::vm_detail::Execution&, std::uint8_t owner, std::uint16_t index, sim::Frame&,
                                     std::int16_t value) {
        accesses.push_back("w" + std::to_string(owner) + ":" + std::to_string(index) + "=" + std::to_string(value));
    };
    ASSERT_FALSE(lot.step(expression(21, 25, 0xFFFF, 32, 0x10)).stopped);
    // All four cells are read first; then each right cell is read again just before its half is
    // written. The second left index is 0xFFFF + 1, which wraps to 0.
    const std::vector<std::string> expected = {"r25:65535", "r25:0",          "r32:16", "r32:17",
                                               "r32:16",    "w25:65535=1016", "r32:17", "w25:0=1017"};
    EXPECT_EQ(accesses, expected);
}

class ShowGraphicTest : public OperandTest {
protected:
    // The graphic number is an index into this list, so 0 gives the empty name, 1 and 2 give the
    // chairs, and 7 gives none.
    ShowGraphicTest() {
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 133}] = {"", "chair_a", "chair_b"};
        me().modelName = "chair_a";
        stack().modelName = "chair_a";
    }
};

struct GraphicCase {
    std::uint8_t op;
    std::uint8_t owner; // my or the stack object's object data
    std::uint16_t index;
    std::int16_t value;
    const char* model;
    std::uint64_t changes;
};

TEST_F(ShowGraphicTest, ANewGraphicNumberBringsItsModelName) {
    // The rows build on each other and must stay in this order, since neither the cell nor the
    // model name is reset between them. The second row counts as no change because the first has
    // already stored 2, and the rows with -1, 0 and 7 keep the chair_b of that first row although
    // the number itself is written.
    const GraphicCase cases[] = {
        {5, kMyData, 0, 2, "chair_b", 1},    // a new name
        {5, kMyData, 0, 2, "chair_b", 0},    // the same number
        {2, kMyData, 0, 1, "chair_b", 0},    // a comparison changes nothing
        {5, kMyData, 0, -1, "chair_b", 0},   // a negative number
        {5, kMyData, 0, 0, "chair_b", 0},    // an empty name
        {5, kMyData, 0, 7, "chair_b", 0},    // no name
        {5, kMyData, 0, 1, "chair_a", 1},    //
        {5, kMyData, 1, 2, "chair_a", 0},    // another cell
        {3, kStackData, 0, 2, "chair_b", 1}, // 0 + 2 on the stack object
    };
    for (const GraphicCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << int(test.owner) << " value " << test.value);
        std::uint64_t before = lot.world.objectSetVersion;
        ASSERT_FALSE(
            lot.step(expression(test.op, test.owner, test.index, kLiteral, static_cast<std::uint16_t>(test.value)))
                .stopped);
        const sim::SimObject& shown = test.owner == kMyData ? me() : stack();
        EXPECT_EQ(shown.modelName, test.model);
        EXPECT_EQ(lot.world.objectSetVersion - before, test.changes);
    }
}

} // namespace
} // namespace wrn::test

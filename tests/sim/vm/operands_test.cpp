/*
 * Runs tables of operand cases to check that out-of-range numbers stop, that refused writes change
 * nothing and that accepted writes reach the right cell. Each case gives an owner and an index,
 * and often a setup function that places the number an indirect owner will pick up. The cases of a
 * table share one lot that is not reset between them, so a setup must provide whatever its own
 * case depends on. The remaining tests cover single rules, such as which temps a stack operand
 * uses and what happens without me or a world.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/core/code_source.h"
#include "sim/vm/operand_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::vm_detail::hex;

// The case tables store plain function pointers, so their lambdas capture nothing and cannot call
// the fixture's me() and stack(); these two work from the harness alone.
sim::SimObject& meOf(PrimitiveHarness& lot) { return *lot.me; }
sim::SimObject& stackOf(PrimitiveHarness& lot) { return *lot.world.findIncludingRemoved(lot.frame().stackObject); }

// The detail is the number that failed the check, which for an indirect owner is the content of a
// temp or param and not the index.
struct RangeCase {
    std::uint8_t owner;
    std::uint16_t index;
    void (*setup)(PrimitiveHarness&);
    const char* label;
    const char* detail;
    // False for owners that refuse writes altogether, since their writes stop with another
    // message.
    bool writable = true;
};

// The loops call setup unconditionally, so a case with nothing to prepare still needs a function.
void noSetup(PrimitiveHarness&) {}

TEST_F(OperandTest, EveryCheckedListStopsPastItsEndAndAFailedWriteChangesNothing) {
    // Gives the constant cases a table of two entries to run past; without it they would stop on
    // the missing table instead.
    lot.code.constantValues[sim::codeKey(PrimitiveHarness::kCodeGroup, 4096)] = {1, 2};
    // Indirect owners have two numbers to check. Owner 11 with index 8 fails on the temp it names,
    // while index 2 names a valid temp whose 9 is then out of range, and the label tells the two
    // apart. Owner 22 does the same with a param and an attribute.
    const RangeCase cases[] = {
        {0, 8, noSetup, "attribute", "8"},
        {1, 8, noSetup, "attribute", "8"},
        {2, 64, noSetup, "semi-attribute", "64"},
        {3, 128, noSetup, "object data", "128"},
        {4, 128, noSetup, "object data", "128"},
        {5, 64, noSetup, "semi-attribute", "64"},
        {6, 256, noSetup, "global", "256"},
        {8, 8, noSetup, "temp", "8"},
        {9, 4, noSetup, "param", "4"},
        {11, 2, [](PrimitiveHarness& lot) { lot.thread.temps[2] = 9; }, "temp[temp]", "9"},
        {11, 8, noSetup, "temp", "8"},
        {13, 8, noSetup, "temp", "8"},
        {18, 256, noSetup, "person data", "256"},
        {19, 256, noSetup, "person data", "256"},
        {21, 16, noSetup, "object definition field", "16"},
        {22, 0, [](PrimitiveHarness& lot) { lot.frame().params[0] = 8; }, "attribute", "8"},
        {22, 4, noSetup, "param", "4"},
        {25, 4, noSetup, "local", "4"},
        {30, 0, [](PrimitiveHarness& lot) { lot.thread.temps[0] = -1; }, "person data", "-1"},
        {31, 0, [](PrimitiveHarness& lot) { lot.thread.temps[0] = 256; }, "person data", "256"},
        {50, 1, [](PrimitiveHarness& lot) { lot.frame().params[1] = 64; }, "semi-attribute", "64"},
        {26, 5, noSetup, "constant", "5", false},
        {47, 3, [](PrimitiveHarness& lot) { lot.thread.temps[3] = 2; }, "constant", "2", false},
        {51, 16, noSetup, "object definition field", "16", false},
    };
    for (const RangeCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << int(test.owner) << " index " << test.index);
        test.setup(lot);
        std::string message = std::string(test.label) + " index out of range";
        expectStop(lot.read(test.owner, test.index), Outcome::error, message, test.detail);
        if (!test.writable) continue;
        // Taken after the read, because reading person data can create its cells, and that would
        // otherwise count as a change made by the write.
        Snapshot before = snapshot();
        expectStop(lot.write(test.owner, test.index, 77), Outcome::error, message, test.detail);
        EXPECT_EQ(snapshot(), before);
    }
}

// An owner that cannot be written and the stop it gives; the detail is the owner byte in hex.
struct RefusedWrite {
    std::uint8_t owner;
    Outcome outcome;
    const char* message;
};

TEST_F(OperandTest, OwnersWithoutAStoreRefuseWritesBeforeAnyLookup) {
    // Owners 35, 48 and 49 can be read, yet a write to them gives the same answer as an owner that
    // does not exist.
    const RefusedWrite cases[] = {
        {7, Outcome::error, "write to a read-only operand"},
        {26, Outcome::error, "write to a read-only operand"},
        {47, Outcome::error, "write to a read-only operand"},
        {16, Outcome::unsupported, "writing slots not implemented"},
        {20, Outcome::unsupported, "writing slots not implemented"},
        {23, Outcome::unsupported, "writing room fields not implemented"},
        {24, Outcome::unsupported, "writing neighbor fields not implemented"},
        {38, Outcome::unsupported, "writing a neighbor's object definition not implemented"},
        {51, Outcome::unsupported, "writing a master definition not implemented"},
        {35, Outcome::unsupported, "data owner not implemented"},
        {48, Outcome::unsupported, "data owner not implemented"},
        {49, Outcome::unsupported, "data owner not implemented"},
    };
    lot.frame().stackObject = 999; // a lookup would stop on the missing stack object instead
    for (const RefusedWrite& test : cases) {
        SCOPED_TRACE(int(test.owner));
        Snapshot before = snapshot();
        expectStop(lot.write(test.owner, 0, 1), test.outcome, test.message, hex(test.owner, 2));
        EXPECT_EQ(snapshot(), before);
    }
    // The loop builds its expected detail with the same hex function, so the literal text is
    // checked once here.
    EXPECT_EQ(lot.write(7, 0, 1).detail, "0x07");
}

TEST_F(OperandTest, UnknownOwnersStopBothWays) {
    // The gaps between the known owner numbers, then 52 as the first past the last known one, and
    // larger bytes up to 255.
    for (int owner : {27, 33, 34, 36, 37, 40, 52, 128, 255}) {
        // Traced as an int, since a std::uint8_t would be streamed as a character.
        SCOPED_TRACE(owner);
        auto byte = static_cast<std::uint8_t>(owner);
        expectStop(lot.read(byte, 0), Outcome::unsupported, "data owner not implemented", hex(owner, 2));
        expectStop(lot.write(byte, 0, 1), Outcome::unsupported, "data owner not implemented", hex(owner, 2));
    }
}

TEST_F(OperandTest, RoomFieldsAskTheRoomsForTheRoomInTempZero) {
    me().objectData[59] = 22; // counted by room field 5 in its room
    me().objectData[29] = 3;
    // The index selects the field and temp 0 the room: me has 3 in cell 29, so room 3 counts one
    // and room 4 none.
    lot.thread.temps[0] = 3;
    EXPECT_EQ(lot.read(23, 5).value, 1);
    lot.thread.temps[0] = 4;
    EXPECT_EQ(lot.read(23, 5).value, 0);
    expectStop(lot.read(23, 2), Outcome::unsupported, "room not known", "4");
    // Without the hook owner 23 has no way to answer and stops like an unknown owner, 0x17 being
    // 23.
    lot.vm.hooks.roomField = nullptr;
    expectStop(lot.read(23, 5), Outcome::unsupported, "data owner not implemented", "0x17");
}

// The cell function fetches the target directly, so a write and a read that agree on the same
// wrong cell still fail.
struct StoreCase {
    std::uint8_t owner;
    std::uint16_t index;
    void (*setup)(PrimitiveHarness&);
    std::int16_t (*cell)(PrimitiveHarness&);
};

TEST_F(OperandTest, EachStoringOwnerWritesItsOwnCellAndReadsItBack) {
    // Owners 12 and 29 need a tested interaction, and owner 32 needs a neighbor under the stack
    // object's id. Its four cells make index 3 the last valid one.
    lot.tested.emplace();
    lot.useNeighborhood();
    lot.neighborhood.personData[stack().id] = std::vector<std::int16_t>(4, 0);
    // The order matters little because setups overwrite what earlier cases left: owner 41 stores a
    // large negative iterator, and the setup for owner 43 puts 2 back before using it.
    // Advertisements land in group 0 because no case writes cell 58 of me's person data. Motive
    // owners are absent, as clamping would turn -1007 into -100 and the value would not read back.
    const StoreCase cases[] = {
        {0, 7, noSetup, [](PrimitiveHarness& lot) { return meOf(lot).attributes[7]; }},
        {1, 7, noSetup, [](PrimitiveHarness& lot) { return stackOf(lot).attributes[7]; }},
        {2, 63, noSetup, [](PrimitiveHarness& lot) { return meOf(lot).semiAttributes[63]; }},
        {3, 127, noSetup, [](PrimitiveHarness& lot) { return meOf(lot).objectData[127]; }},
        {4, 127, noSetup, [](PrimitiveHarness& lot) { return stackOf(lot).objectData[127]; }},
        {5, 1, noSetup, [](PrimitiveHarness& lot) { return stackOf(lot).semiAttributes[1]; }},
        {6, 255, noSetup, [](PrimitiveHarness& lot) { return lot.vm.globals[255]; }},
        {8, 7, noSetup, [](PrimitiveHarness& lot) { return lot.thread.temps[7]; }},
        {9, 3, noSetup, [](PrimitiveHarness& lot) { return lot.frame().params[3]; }},
        {11, 1, [](PrimitiveHarness& lot) { lot.thread.temps[1] = 6; },
         [](PrimitiveHarness& lot) { return lot.thread.temps[6]; }},
        {12, 4, noSetup, [](PrimitiveHarness& lot) { return lot.tested->motiveEffects.at(0).at(4).delta; }},
        {13, 5, noSetup, [](PrimitiveHarness& lot) { return stackOf(lot).thread.temps[5]; }},
        {18, 255, noSetup, [](PrimitiveHarness& lot) { return (*meOf(lot).personData)[255]; }},
        {19, 9, noSetup, [](PrimitiveHarness& lot) { return (*stackOf(lot).personData)[9]; }},
        {21, 15, noSetup,
         [](PrimitiveHarness& lot) { return static_cast<std::int16_t>(stackOf(lot).definition.words[15]); }},
        {22, 2, [](PrimitiveHarness& lot) { lot.frame().params[2] = 5; },
         [](PrimitiveHarness& lot) { return stackOf(lot).attributes[5]; }},
        {25, 3, noSetup, [](PrimitiveHarness& lot) { return lot.frame().locals[3]; }},
        {29, 15, noSetup, [](PrimitiveHarness& lot) { return lot.tested->motiveEffects.at(0).at(15).minimum; }},
        {30, 4, [](PrimitiveHarness& lot) { lot.thread.temps[4] = 200; },
         [](PrimitiveHarness& lot) { return (*meOf(lot).personData)[200]; }},
        {31, 4, [](PrimitiveHarness& lot) { lot.thread.temps[4] = 201; },
         [](PrimitiveHarness& lot) { return (*stackOf(lot).personData)[201]; }},
        {32, 3, noSetup, [](PrimitiveHarness& lot) { return lot.neighborhood.personData[stackOf(lot).id][3]; }},
        {39, 7, noSetup, [](PrimitiveHarness& lot) { return meOf(lot).tokenContext[7]; }},
        {41, 0, noSetup, [](PrimitiveHarness& lot) { return meOf(lot).arrayIterators[0]; }},
        {42, 1, noSetup, [](PrimitiveHarness& lot) { return stackOf(lot).arrayIterators[1]; }},
        {43, 0, [](PrimitiveHarness& lot) { meOf(lot).arrayIterators[0] = 2; },
         [](PrimitiveHarness& lot) { return meOf(lot).objectArrays[0][2]; }},
        {44, 0, [](PrimitiveHarness& lot) { stackOf(lot).arrayIterators[0] = 1; },
         [](PrimitiveHarness& lot) { return stackOf(lot).objectArrays[0][1]; }},
        {45, 0, [](PrimitiveHarness& lot) { lot.thread.temps[0] = 1; },
         [](PrimitiveHarness& lot) { return meOf(lot).objectArrays[0][1]; }},
        {46, 0, [](PrimitiveHarness& lot) { lot.thread.temps[0] = 2; },
         [](PrimitiveHarness& lot) { return stackOf(lot).objectArrays[0][2]; }},
        {50, 0, [](PrimitiveHarness& lot) { lot.frame().params[0] = 40; },
         [](PrimitiveHarness& lot) { return stackOf(lot).semiAttributes[40]; }},
    };
    std::int16_t value = -1000;
    for (const StoreCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << int(test.owner));
        test.setup(lot);
        // Each case gets a new value, -1007, then -1014 and so on, so one left by an earlier case
        // cannot pass for this write.
        value = static_cast<std::int16_t>(value - 7);
        StepAnswer written = lot.write(test.owner, test.index, value);
        ASSERT_FALSE(written.stopped) << written.message << " " << written.detail;
        EXPECT_EQ(test.cell(lot), value);
        EXPECT_EQ(lot.read(test.owner, test.index).value, value);
    }
}

// Owner 7 has no cell behind it: the 16 index bits are themselves the value, read as signed.
TEST_F(OperandTest, LiteralsAreTheIndexAsASignedNumber) {
    EXPECT_EQ(lot.read(7, 0xFFFF).value, -1);
    EXPECT_EQ(lot.read(7, 0x7FFF).value, 32767);
}

// Definition words are unsigned but operands are signed, so -2 is stored as 0xFFFE and reads back
// as -2. The write also has to raise the object set version by exactly one.
TEST_F(OperandTest, ADefinitionFieldWriteCountsOneObjectChange) {
    std::uint64_t before = lot.world.objectSetVersion;
    ASSERT_FALSE(lot.write(21, 3, -2).stopped);
    EXPECT_EQ(lot.world.objectSetVersion, before + 1);
    EXPECT_EQ(stack().definition.words[3], 0xFFFE);
    EXPECT_EQ(lot.read(21, 3).value, -2);
}

TEST_F(OperandTest, TheStackObjectIdIsTheLastFramesWhateverTheIndex) {
    sim::SimObject& other = lot.add(ObjectSpec{.attributes = 8});
    other.attributes[0] = 42;
    // The index plays no part for owner 10: 0x1234 here and 7 below both reach the frame's stack
    // object id.
    EXPECT_EQ(lot.read(10, 0x1234).value, stack().id);
    ASSERT_FALSE(lot.write(10, 7, other.id).stopped);
    EXPECT_EQ(lot.frame().stackObject, other.id);
    // The write redirects the stack operands at once, so the attribute now comes from the other
    // object.
    EXPECT_EQ(lot.read(1, 0).value, 42);
}

TEST_F(OperandTest, ARemovedStackObjectStaysUsableAndAMissingOneStops) {
    stack().attributes[1] = 5;
    // Copied before the removal, because the checks below look the object up by this id.
    std::int16_t id = stack().id;
    lot.world.removeOne(stack());
    ASSERT_EQ(lot.world.find(id), nullptr);
    EXPECT_EQ(lot.read(1, 1).value, 5);
    ASSERT_FALSE(lot.write(1, 1, 6).stopped);
    EXPECT_EQ(lot.world.findIncludingRemoved(id)->attributes[1], 6);
    // No object has this id, removed or not, so here the lookup itself stops, for reads and writes
    // alike.
    lot.setStack(321);
    expectStop(lot.read(1, 1), Outcome::error, "stack object does not exist", "321");
    expectStop(lot.write(4, 0, 1), Outcome::error, "stack object does not exist", "321");
}

// When the stack object is me, owner 13 uses the temps of the running thread and not those stored
// in me's own thread. The two start as 11 and 22 to tell them apart, and the 22 must survive the
// write.
TEST_F(OperandTest, StackTempsOfMeAreTheRunningThreads) {
    lot.setStack(me().id);
    lot.thread.temps[3] = 11;
    me().thread.temps[3] = 22;
    EXPECT_EQ(lot.read(13, 3).value, 11);
    ASSERT_FALSE(lot.write(13, 3, 12).stopped);
    EXPECT_EQ(lot.thread.temps[3], 12);
    EXPECT_EQ(me().thread.temps[3], 22);
}

TEST_F(OperandTest, ARunWithoutMeOrWorldStops) {
    lot.me = nullptr;
    expectStop(lot.read(0, 0), Outcome::unsupported, "run has no 'me' object", "");
    sim::Vm alone{lot.code, sim::Limits{}, nullptr};
    // A Vm built by hand has its own hooks, so the operand model has to be installed before it can
    // read.
    sim::vm_detail::installOperandModel(alone.hooks);
    sim::vm_detail::Execution execution(alone, lot.thread, nullptr);
    try {
        execution.read(1, 0, lot.frame());
        // Without this line a read that returned normally would let the test pass.
        ADD_FAILURE() << "read without a world";
    } catch (const sim::vm_detail::Stop& stop) {
        EXPECT_EQ(stop.message, "run has no world");
        EXPECT_EQ(stop.outcome, Outcome::unsupported);
    }
}

} // namespace
} // namespace wrn::test

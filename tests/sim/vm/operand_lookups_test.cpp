/*
 * Checks operands that need more than a plain cell: motives, person data, constants,
 * advertisements, neighbors, functions, arrays, slots and multi-tile definitions. Each test
 * prepares the lot, then reads or writes by owner number and index and compares the value, or the
 * outcome, message and detail of the stop. Some owners take their final number from a temp or an
 * iterator, so those are set before the step. Several tests go through the stops in the order the
 * missing pieces are supplied, so their steps build on each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "formats/code/objf.h"
#include "sim/core/code_source.h"
#include "sim/vm/operand_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

TEST_F(OperandTest, MotivesTruncateTowardZeroAndStoreClamped) {
    struct Read {
        float stored;
        std::int16_t read;
    };
    // Truncation makes -42.9 read -42, not -43. 65537.5 becomes 65537 and keeps its low 16 bits,
    // 65537 - 65536 = 1. NaN, infinity and a finite value far beyond the integer range read 0.
    const Read reads[] = {{42.9f, 42},
                          {-0.5f, 0},
                          {-42.9f, -42},
                          {65537.5f, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0},
                          {3.0e38f, 0}};
    for (const Read& test : reads) {
        SCOPED_TRACE(test.stored);
        me().motives[3] = test.stored;
        EXPECT_EQ(lot.read(14, 3).value, test.read);
    }
    struct Write {
        std::int16_t value;
        float stored;
    };
    // Stored motives stay within -100 to 100: 250 becomes 100, -32768 becomes -100, and -7 is kept
    // as it is.
    for (Write test : {Write{250, 100.0f}, Write{-32768, -100.0f}, Write{-7, -7.0f}}) {
        ASSERT_FALSE(lot.write(15, 2, test.value).stopped);
        EXPECT_EQ(stack().motives[2], test.stored);
    }
    // Owner 17 goes through a temp: index 1 names temp 1, whose 15 is the number of the last
    // motive of the stack object.
    lot.thread.temps[1] = 15;
    ASSERT_FALSE(lot.write(17, 1, 33).stopped);
    EXPECT_EQ(stack().motives[15], 33.0f);
    EXPECT_EQ(lot.read(17, 1).value, 33);
}

TEST_F(OperandTest, MotivesAndPersonDataBelongToPersons) {
    sim::SimObject& thing = lot.add(ObjectSpec{});
    lot.setStack(thing.id);
    std::string id = std::to_string(thing.id);
    expectStop(lot.read(15, 0), Outcome::error, "motives on an object that is not a person", id);
    expectStop(lot.write(15, 0, 1), Outcome::error, "motives on an object that is not a person", id);
    expectStop(lot.read(19, 0), Outcome::error, "person data on an object that is not a person", id);
    expectStop(lot.write(31, 0, 1), Outcome::error, "person data on an object that is not a person", id);
    // The refused accesses must not leave person data behind on an object that is no person.
    EXPECT_FALSE(thing.personData);
    thing.ensurePersonData(); // cells of its own make it no person
    expectStop(lot.read(19, 0), Outcome::error, "person data on an object that is not a person", id);
    expectStop(lot.write(19, 0, 1), Outcome::error, "person data on an object that is not a person", id);
    expectStop(lot.read(14, 16), Outcome::error, "motive number out of range", "16");
    lot.thread.temps[0] = -1;
    // With me as the stack object the person check passes, so the stop comes from the motive
    // number. The temp is taken as signed, hence -1.
    lot.setStack(me().id);
    expectStop(lot.write(17, 0, 1), Outcome::error, "motive number out of range", "-1");
}

// A read has a side effect here: the first one creates all 256 cells. Code that compares state
// around a read has to allow for that.
TEST_F(OperandTest, PersonDataIsMadeZeroFilledOnTheFirstRead) {
    ASSERT_FALSE(me().personData);
    StepAnswer read = lot.read(18, 5);
    EXPECT_FALSE(read.stopped);
    EXPECT_EQ(read.value, 0);
    ASSERT_TRUE(me().personData);
    EXPECT_EQ(me().personData->size(), 256u);
    for (std::int16_t cell : *me().personData)
        EXPECT_EQ(cell, 0);
}

// An operand index, the table it should resolve to and the entry within that table.
struct ConstantCase {
    std::uint8_t owner;
    std::uint16_t index;
    std::uint32_t group;
    std::uint16_t instance;
    std::size_t entry;
};

TEST_F(OperandTest, ConstantsComeFromTheirScopesTable) {
    constexpr std::uint32_t kCode = PrimitiveHarness::kCodeGroup;
    constexpr std::uint32_t kSemi = PrimitiveHarness::kSemiGlobalGroup;
    // For owner 26 the low seven bits are the entry and the bits above them the table: 0x0083 is 1
    // * 128 + 3, so table 4096 + 1, entry 3. 0x4000 selects the global group and 0x2000 the
    // semi-global one, while 0x8000 alone gives table 64 of the code group. For owner 47 the low
    // three bits name a temp that holds the entry, and the rest is the table number, with
    // semi-global tables counted from 1024 and global ones from 2048: 1030 - 1024 = 6 gives 8192 +
    // 6.
    const ConstantCase cases[] = {
        {26, 0x4105, sim::kGlobalGroup, 258, 5},
        {26, 0x0083, kCode, 4096 + 1, 3},
        {26, 0x8000, kCode, 4096 + 64, 0},
        {26, 0x2000 | 0x0180 | 9, kSemi, 8192 + 3, 9},
        {47, 5 << 3 | 6, kCode, 4096 + 5, 2},
        {47, 1030 << 3 | 6, kSemi, 8192 + 6, 2},
        {47, 2050 << 3 | 6, sim::kGlobalGroup, 256 + 2, 2},
    };
    lot.thread.temps[6] = 2;
    for (const ConstantCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << int(test.owner) << " index " << test.index);
        lot.code.constantValues.clear();
        // The table ends at the wanted entry and is zero before it, so a wrongly decoded entry
        // either reads 0 or stops.
        std::vector<std::int16_t> table(test.entry + 1, 0);
        table[test.entry] = -1234;
        lot.code.constantValues[sim::codeKey(test.group, test.instance)] = table;
        StepAnswer read = lot.read(test.owner, test.index);
        ASSERT_FALSE(read.stopped) << read.message << " " << read.detail;
        EXPECT_EQ(read.value, -1234);
        // With the table gone the same read must name the group and instance it looked for, which
        // confirms the decoding a second time.
        lot.code.constantValues.clear();
        expectStop(lot.read(test.owner, test.index), Outcome::missingCode, "constant table not found",
                   sim::vm_detail::hex(test.group, 8) + " " + sim::vm_detail::hex(test.instance, 4));
    }
    // 0x4000 and 0x2000 set together select no scope.
    expectStop(lot.read(26, 0x6000), Outcome::error, "invalid constant", "0x6000");
}

TEST_F(OperandTest, AdvertisementEntriesAreMadeOnFirstUseAndStayAfterAStop) {
    expectStop(lot.read(12, 0), Outcome::error, "no interaction tested for its advertisement", "");
    // The advertisement owners work on the interaction being tested, so there must be one before
    // any entry can be made.
    lot.tested.emplace();
    me().ensurePersonData()[58] = 60; // an elder: advertisement group 4
    // Writing motive 3 of group 4 grows the outer list to 5 groups and only the fifth to 4
    // entries; the groups below stay empty.
    ASSERT_FALSE(lot.write(29, 3, 7).stopped);
    ASSERT_EQ(lot.tested->motiveEffects.size(), 5u);
    for (std::size_t group = 0; group < 4; ++group)
        EXPECT_TRUE(lot.tested->motiveEffects[group].empty());
    ASSERT_EQ(lot.tested->motiveEffects[4].size(), 4u);
    EXPECT_EQ(lot.tested->motiveEffects[4][3].minimum, 7);
    EXPECT_EQ(lot.read(29, 3).value, 7);
    expectStop(lot.read(12, 16), Outcome::error, "advertisement motive out of range", "16");

    // The personality type is checked on reads as well as writes: a 23 already stored stops the
    // read, and 22 is the highest value accepted.
    lot.tested->motiveEffects[4][3].personalityType = 23;
    expectStop(lot.read(28, 3), Outcome::error, "advertisement personality type out of range", "23");
    expectStop(lot.write(28, 9, 23), Outcome::error, "advertisement personality type out of range", "23");
    ASSERT_EQ(lot.tested->motiveEffects[4].size(), 10u); // the entry was made before the value was refused
    EXPECT_EQ(lot.tested->motiveEffects[4][9].personalityType, 0);
    ASSERT_FALSE(lot.write(28, 9, 22).stopped);
    EXPECT_EQ(lot.read(28, 9).value, 22);
}

TEST_F(OperandTest, AdvertisementsAreForHumanZoraOnly) {
    lot.tested.emplace();
    // A nonzero cell 186 is enough to make me, still a person by kind, not a human Zora.
    me().ensurePersonData()[186] = 1;
    std::string id = std::to_string(me().id);
    expectStop(lot.read(12, 0), Outcome::error, "advertisement for something that is not a human Zora", id);
    sim::SimObject& thing = lot.add(ObjectSpec{});
    lot.setMe(thing);
    expectStop(lot.write(29, 0, 1), Outcome::error, "advertisement for something that is not a human Zora",
               std::to_string(thing.id));
    // This check runs before anything is created, unlike the value check on a personality type,
    // which leaves its new entry in place.
    EXPECT_FALSE(thing.personData);
    EXPECT_TRUE(lot.tested->motiveEffects.empty());
}

// Until useNeighborhood is called these owners stop as unsupported, with the requested index as
// detail.
TEST_F(OperandTest, NeighborOwnersNeedTheNeighborhood) {
    expectStop(lot.read(24, 3), Outcome::unsupported, "neighbor fields need the neighborhood", "3");
    expectStop(lot.read(32, 4), Outcome::unsupported, "neighbor person data needs the neighborhood", "4");
    expectStop(lot.write(32, 4, 1), Outcome::unsupported, "neighbor person data needs the neighborhood", "4");
    expectStop(lot.read(38, 5), Outcome::unsupported, "neighbor fields need the neighborhood", "5");
}

TEST_F(OperandTest, NeighborFieldsAskTheNeighborhoodByTheStackObjectId) {
    lot.useNeighborhood();
    lot.setStack(70); // a neighbor id, not an object of the lot
    lot.neighborhood.fields[{70, 2}] = -9;
    EXPECT_EQ(lot.read(24, 2).value, -9);
    // Field 11 reads 0 without asking the neighborhood, so the list of asks below holds only the
    // one for field 2.
    EXPECT_EQ(lot.read(24, 11).value, 0);
    ASSERT_EQ(lot.neighborhood.fieldAsks.size(), 1u);
    EXPECT_EQ(lot.neighborhood.fieldAsks[0], std::make_pair(std::int16_t{70}, std::uint16_t{2}));
    expectStop(lot.read(24, 10), Outcome::unsupported, "neighbor field not implemented", "10");

    expectStop(lot.read(32, 0), Outcome::error, "missing neighbor for data access", "70");
    // The range follows the neighbor's own list and not the 256 cells of a person on the lot: with
    // three cells, index 3 is already past the end.
    lot.neighborhood.personData[70] = {1, 2, 3};
    EXPECT_EQ(lot.read(32, 2).value, 3);
    expectStop(lot.read(32, 3), Outcome::error, "person data field is out of range", "3");
    expectStop(lot.write(32, 0xFFFF, 1), Outcome::error, "person data field is out of range", "-1");
    // Neither refused access may grow or change the neighbor's cells.
    EXPECT_EQ(lot.neighborhood.personData[70], (std::vector<std::int16_t>{1, 2, 3}));
}

TEST_F(OperandTest, ANeighborsDefinitionFieldComesFromItsType) {
    lot.useNeighborhood();
    lot.setStack(70);
    expectStop(lot.read(38, 1), Outcome::error, "missing neighbor for data access", "70");
    // The guid is known now but no type carries it, so the stop moves from the missing neighbor to
    // the definition, and its detail names index, neighbor and guid.
    lot.neighborhood.guids[70] = 0xABCD0123;
    std::string unknown = "1 of neighbor 70 0xABCD0123";
    expectStop(lot.read(38, 1), Outcome::error, "index into object definition out of range", unknown);
    sim::ObjectType type;
    // The last two words are the type's guid, low half first: 0x0123 and 0xABCD make 0xABCD0123,
    // which is how the neighbor's guid finds this type. Word 1 is read as signed, so 0xFFF0 gives
    // -16.
    type.definition.words = {5, 0xFFF0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0x0123, 0xABCD};
    lot.code.addType(type);
    EXPECT_EQ(lot.read(38, 1).value, -16);
    expectStop(lot.read(38, 16), Outcome::error, "index into object definition out of range",
               "16 of neighbor 70 0xABCD0123");
}

TEST_F(OperandTest, AFunctionIsThereOnlyWithAnActionTree) {
    sim::ObjectType type;
    // Copying the stack object's definition gives the type the same guid, which ties the two
    // together.
    type.definition = stack().definition;
    type.group = 0x7F00AAAA;
    type.instance = 0x80;
    const sim::ObjectType& added = lot.code.addType(type);
    EXPECT_EQ(lot.read(35, 0).value, 0); // no function table
    // Only the second number of an entry counts. Entry 0 has just a first number and reads 0,
    // entry 1 has 0x1001 and reads 1, and entry 2 is past the end and reads 0 without a stop.
    lot.code.functions[sim::codeKey(added.group, added.instance)] = {{1, 0}, {0, 0x1001}};
    EXPECT_EQ(lot.read(35, 0).value, 0);
    EXPECT_EQ(lot.read(35, 1).value, 1);
    EXPECT_EQ(lot.read(35, 2).value, 0);
    lot.setStack(lot.add(ObjectSpec{.guid = 0x5555}).id); // no type
    EXPECT_EQ(lot.read(35, 1).value, 0);
}

// Three ranges behave differently: 0 to 7 are cells, 8 and 9 stop as unsupported, and from 10 on
// the number is an error.
TEST_F(OperandTest, TemporaryTokenFieldsAreMesEightCells) {
    me().tokenContext[7] = 31;
    EXPECT_EQ(lot.read(39, 7).value, 31);
    expectStop(lot.read(39, 8), Outcome::unsupported,
               "temporary token fields 8 and 9 (the token's address) not implemented", "8");
    expectStop(lot.write(39, 9, 1), Outcome::unsupported,
               "temporary token fields 8 and 9 (the token's address) not implemented", "9");
    expectStop(lot.read(39, 10), Outcome::error, "temporary token field out of range", "10");
}

TEST_F(OperandTest, ArraysAndSlotsCheckTheirNumbers) {
    expectStop(lot.read(41, 2), Outcome::error, "bad object array", "2");
    expectStop(lot.write(44, 0xFFFF, 1), Outcome::error, "bad object array", "-1");
    // An iterator must point at an existing element: 3 is one past the three elements of array 0,
    // and in the empty array 1 even 0 is too far.
    me().arrayIterators[0] = 3;
    expectStop(lot.read(43, 0), Outcome::error, "array iterator does not exist", "3");
    expectStop(lot.read(43, 1), Outcome::error, "array iterator does not exist", "0");
    lot.thread.temps[0] = -2;
    expectStop(lot.write(46, 0, 1), Outcome::error, "array element does not exist", "-2");

    me().slotContents = {4, 5};
    stack().slotContents = {6, 7};
    EXPECT_EQ(lot.read(20, 1).value, 5);
    EXPECT_EQ(lot.read(16, 0).value, 6);
    // Owners 48 and 49 take the slot number from the temp named by the index: temp 2 holds 1, so
    // they read slot 1 of me and of the stack object.
    lot.thread.temps[2] = 1;
    EXPECT_EQ(lot.read(48, 2).value, 5);
    EXPECT_EQ(lot.read(49, 2).value, 7);
    expectStop(lot.read(16, 2), Outcome::error, "slot number out of range", "2");
    expectStop(lot.read(20, 0xFFFF), Outcome::error, "slot number out of range", "-1");
}

TEST_F(OperandTest, AMultiTilePartReadsItsLeadsDefinition) {
    stack().definition.words[4] = 9;
    EXPECT_EQ(lot.read(51, 4).value, 9); // not a part: its own definition
    sim::SimObject& part = lot.add(ObjectSpec{.guid = 0x00010002, .multiTile = 1});
    lot.setStack(part.id);
    expectStop(lot.read(51, 0), Outcome::error, "multi-tile object without a master", "0x00010002");
    // Having types for both the part and the lead is not enough; the read keeps stopping until the
    // part's guid is mapped to its lead's.
    sim::ObjectType partType;
    partType.definition = part.definition;
    lot.code.addType(partType);
    sim::ObjectType lead;
    lead.definition.words.assign(16, 0);
    lead.definition.words[12] = 0x8001;
    // Word 14 is the low half of the guid and word 15 stays 0, so the lead's guid is 0x00000003,
    // the value the master entry points to.
    lead.definition.words[14] = 0x0003;
    lot.code.addType(lead);
    expectStop(lot.read(51, 0), Outcome::error, "multi-tile object without a master", "0x00010002");
    lot.code.masters[0x00010002] = 0x00000003;
    EXPECT_EQ(lot.read(51, 12).value, static_cast<std::int16_t>(0x8001));
    expectStop(lot.read(51, 16), Outcome::error, "object definition field index out of range", "16");
}

} // namespace
} // namespace wrn::test

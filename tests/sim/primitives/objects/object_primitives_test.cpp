/*
 * Runs the object primitives one instruction at a time on a harness lot and checks the branch or
 * stop they answer and the state they leave behind. Most tests set the stack object and the temps,
 * build the operand bytes by hand and step once; several are tables of cases whose rows give the
 * bytes and the expected result. Random numbers are compared draw by draw with a second generator
 * written out here. The timer tests work on the timer list of the stack object, where adding a
 * timer also writes its id to temp 0 and later changes look it up there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/placement/snap.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/vm/opcodes.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::SimObject;
namespace opcode = sim::opcode;

constexpr std::uint8_t kLiteral = 7;
constexpr std::uint8_t kTemp = 8;
constexpr std::uint8_t kMyMotive = 14;
constexpr std::uint8_t kStackMotive = 15;
constexpr std::uint8_t kStackMotiveByTemp = 17;
constexpr std::uint32_t kProtectedGuid = 0x865A6812;
constexpr std::uint32_t kPartGuid = 0x00AB0001;
constexpr std::size_t kTimerCounter = 36;

// Operand words are stored low byte first. Negative values work too: -2 gives 0xFE and 0xFF.
std::uint8_t low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t high(int value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }

// A lot with the object primitives installed; me is a person at (3.5, 4.5).
class ObjectPrimitives : public ::testing::Test {
protected:
    ObjectPrimitives() {
        sim::vm_detail::installObjectPrimitives(lot.vm.hooks);
        // Positions count 65536 to a tile, so 229376 is 3.5 tiles and 294912 is 4.5.
        me = &lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = 0x100, .x = 229376, .y = 294912});
        lot.setMe(*me);
    }

    PrimitiveHarness lot;
    SimObject* me = nullptr;
};

// What the stack object is when the instruction runs. For missing, the stack holds an id that no
// object has.
enum class Stack { placed, removed, protectedGuid, part, missing };

// One row of the remove table. The message and detail are compared only when a stop is expected,
// and the branch only when none is.
struct RemoveCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Stack stack;
    std::optional<Outcome> stops;
    const char* message;
    const char* detail;
    bool branch;
    bool meRemoved;
    bool stackRemoved;
    // True when the object's x has become kNoPlace. A removed object doesn't always lose its
    // place, so this is checked apart from the removal itself.
    bool stackLeftItsSpot;
};

class RemoveObject : public ObjectPrimitives, public ::testing::WithParamInterface<RemoveCase> {};

// Bytes 0 and 1 form a signed selector: 0 is me and 1 the stack object. The test reads me and the
// stack object after the step, removed or not, which relies on a removed object staying in memory.
TEST_P(RemoveObject, FindsRemovesAndStops) {
    const RemoveCase& c = GetParam();
    SimObject* stack = nullptr;
    SimObject* sibling = nullptr;
    switch (c.stack) {
    case Stack::protectedGuid:
        stack = &lot.add(ObjectSpec{.guid = kProtectedGuid, .x = 65536 * 6, .y = 65536 * 6});
        break;
    case Stack::part:
        stack = &lot.add(ObjectSpec{.guid = kPartGuid, .multiTile = 1, .x = 65536 * 6, .y = 65536 * 6});
        sibling = &lot.add(ObjectSpec{.guid = kPartGuid + 1, .multiTile = 1, .x = 65536 * 7, .y = 65536 * 6});
        // Both parts carry the first one's id as their group. This is what ties them together, so
        // it can be set only after the first part has been added and has an id.
        stack->objectData[sim::object_data::kGroup] = stack->id;
        sibling->objectData[sim::object_data::kGroup] = stack->id;
        break;
    case Stack::missing:
        break;
    default:
        // Placed and removed share this setup. The removed object keeps its id on the stack, and
        // the primitive is expected to find it and answer true.
        stack = &lot.add(ObjectSpec{.guid = 0x200, .x = 65536 * 6, .y = 65536 * 6});
        if (c.stack == Stack::removed) lot.world.remove(*stack);
    }
    lot.setStack(stack ? stack->id : 77);
    std::vector<std::uint8_t> operands = c.bytes;
    bhav::Instruction instruction = instructionOf(opcode::kRemoveObject, {});
    // Rows give only the leading bytes they care about; the rest stay as instructionOf left them.
    std::copy(operands.begin(), operands.end(), instruction.operands.begin());

    StepAnswer answer = lot.step(instruction);
    EXPECT_EQ(answer.stopped, c.stops.has_value()) << c.name;
    if (c.stops) {
        EXPECT_EQ(answer.outcome, *c.stops) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_EQ(answer.detail, c.detail) << c.name;
    } else {
        EXPECT_EQ(answer.branch, c.branch) << c.name;
    }
    EXPECT_EQ(me->removed, c.meRemoved) << c.name;
    if (stack) {
        EXPECT_EQ(stack->removed, c.stackRemoved) << c.name;
        EXPECT_EQ(stack->x == sim::kNoPlace, c.stackLeftItsSpot) << c.name;
    }
    // The instruction named only the first part, so the sibling can have gone only through the
    // shared group.
    if (sibling) {
        EXPECT_TRUE(sibling->removed) << c.name;
    }
}

// The selector is read as a signed 16-bit word, so bytes 0 and 0x80 make 0x8000, reported as
// -32768. Removing me ends the run unless bit 0 of byte 2 is set. An absent object, an id of 0 and
// a protected GUID are no errors: they answer false and leave all objects in place.
INSTANTIATE_TEST_SUITE_P(
    Selectors, RemoveObject,
    ::testing::Values(
        RemoveCase{"byte 1 bit 7",
                   {0, 0x80},
                   Stack::placed,
                   Outcome::error,
                   "illegal owner field in data reference",
                   "-32768",
                   false,
                   false,
                   false,
                   false},
        RemoveCase{"selector 3",
                   {3, 0},
                   Stack::placed,
                   Outcome::error,
                   "illegal owner field in data reference",
                   "3",
                   false,
                   false,
                   false,
                   false},
        RemoveCase{"me stops the run", {0, 0}, Stack::placed, Outcome::meWasRemoved, "", "", false, true, false, false},
        RemoveCase{
            "me with byte 2 bit 0 goes on", {0, 0, 1}, Stack::placed, std::nullopt, "", "", true, true, false, false},
        RemoveCase{
            "the stack object leaves its spot", {1, 0}, Stack::placed, std::nullopt, "", "", true, false, true, true},
        RemoveCase{"a removed stack object is found again",
                   {1, 0},
                   Stack::removed,
                   std::nullopt,
                   "",
                   "",
                   true,
                   false,
                   true,
                   true},
        RemoveCase{"no stack object", {1, 0}, Stack::missing, std::nullopt, "", "", false, false, false, false},
        RemoveCase{"id 0", {2, 0}, Stack::placed, std::nullopt, "", "", false, false, false, false},
        RemoveCase{
            "a protected GUID stays", {1, 0}, Stack::protectedGuid, std::nullopt, "", "", false, false, false, false},
        RemoveCase{"a part keeps its spot but goes with its group",
                   {1, 0},
                   Stack::part,
                   std::nullopt,
                   "",
                   "",
                   true,
                   false,
                   true,
                   false}));

// Walks the list the primitive itself uses, so a GUID added to it is covered here without a new
// row.
TEST_F(ObjectPrimitives, EveryProtectedGuidStays) {
    for (std::uint32_t guid : sim::vm_detail::kProtectedGuids) {
        SimObject& kept = lot.add(ObjectSpec{.guid = guid});
        lot.setStack(kept.id);
        StepAnswer answer = lot.step(instructionOf(opcode::kRemoveObject, {1, 0}));
        EXPECT_FALSE(answer.stopped) << std::hex << guid;
        EXPECT_FALSE(answer.branch) << std::hex << guid;
        EXPECT_FALSE(kept.removed) << std::hex << guid;
    }
}

// The two operand words of a refresh: target 0 is me and 1 the stack object, while what picks the
// thing to refresh. Both are given as signed numbers and split into bytes by the test.
struct RefreshCase {
    const char* name;
    int target;
    int what;
    bool stackLives;
    const char* message; // empty: true
    const char* detail;
};

class Refresh : public ObjectPrimitives, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(Refresh, ChecksItsWords) {
    const RefreshCase& c = GetParam();
    SimObject& stack = lot.add(ObjectSpec{});
    // No object has id 55, so the rows without a live stack object also show which targets need
    // one.
    lot.setStack(c.stackLives ? stack.id : 55);
    StepAnswer answer =
        lot.step(instructionOf(opcode::kRefresh, {low(c.target), high(c.target), low(c.what), high(c.what)}));
    if (std::string(c.message).empty()) {
        EXPECT_FALSE(answer.stopped) << c.name << ": " << answer.message;
        EXPECT_TRUE(answer.branch) << c.name;
        return;
    }
    EXPECT_TRUE(answer.stopped) << c.name;
    EXPECT_EQ(answer.outcome, Outcome::error) << c.name;
    EXPECT_EQ(answer.message, c.message) << c.name;
    EXPECT_EQ(answer.detail, c.detail) << c.name;
}

// The first row has no stack object and still answers true, as target 0 doesn't look at it. For
// the second word 0 and 2 pass, while 3 and -2 stop; the detail gives the word at fault, or the
// stack id when the object is absent.
INSTANTIATE_TEST_SUITE_P(
    Words, Refresh,
    ::testing::Values(RefreshCase{"me, its graphic", 0, 2, false, "", ""},
                      RefreshCase{"the stack object", 1, 0, true, "", ""},
                      RefreshCase{"a first word of 2", 2, 0, true, "bad parameter to the refresh primitive", "2"},
                      RefreshCase{"a negative first word", -1, 0, true, "bad parameter to the refresh primitive", "-1"},
                      RefreshCase{"no stack object", 1, 0, false, "no stack object present when required", "55"},
                      RefreshCase{"a second word of 3", 0, 3, true, "bad parameter to the refresh primitive", "3"},
                      RefreshCase{"a negative second word", 0, -2, true, "bad parameter to the refresh primitive",
                                  "-2"}));

// Bytes 0 and 1 are the index of the value, 2 and 3 its owner and byte 4 the off switch. temp0 is
// the value that owner kTemp with index 0 reads.
struct BreakCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int16_t temp0;
    const char* message; // empty: true
    const char* detail;
};

class BreakPoint : public ObjectPrimitives, public ::testing::WithParamInterface<BreakCase> {};

// A break is reported as an error stop, the same outcome as a bad owner, so only the message tells
// them apart.
TEST_P(BreakPoint, BreaksOnlyWhenAsked) {
    const BreakCase& c = GetParam();
    lot.thread.temps[0] = c.temp0;
    bhav::Instruction instruction = instructionOf(opcode::kBreakPoint, {});
    std::copy(c.bytes.begin(), c.bytes.end(), instruction.operands.begin());
    StepAnswer answer = lot.step(instruction);
    if (std::string(c.message).empty()) {
        EXPECT_FALSE(answer.stopped) << c.name << ": " << answer.message;
        EXPECT_TRUE(answer.branch) << c.name;
        return;
    }
    EXPECT_TRUE(answer.stopped) << c.name;
    EXPECT_EQ(answer.outcome, Outcome::error) << c.name;
    EXPECT_EQ(answer.message, c.message) << c.name;
    EXPECT_EQ(answer.detail, c.detail) << c.name;
}

// The rows fix the order of the checks. Owner 0xFFFF breaks even with byte 4 set. After that, byte
// 4 set to 1 answers true before the owner is looked at, so the bad owner 0x0208 does no harm
// there. Only then is the value read, and it breaks on anything but 0, -3 included.
INSTANTIATE_TEST_SUITE_P(
    Operands, BreakPoint,
    ::testing::Values(BreakCase{"always", {0, 0, 0xFF, 0xFF, 1}, 0, "Hit Break Point Primitive.", ""},
                      BreakCase{"switched off", {0, 0, kTemp, 0, 1}, 5, "", ""},
                      BreakCase{"switched off with a bad owner", {0, 0, kTemp, 2, 1}, 5, "", ""},
                      BreakCase{
                          "a bad owner", {0, 0, 0x34, 0x12}, 0, "illegal owner field in data reference", "0x1234"},
                      BreakCase{"a zero value", {0, 0, kTemp, 0}, 0, "", ""},
                      BreakCase{"a set value", {0, 0, kTemp, 0}, -3, "Tree break encountered.", ""}));

// The generator the game's code expects, written out: the state steps in 64 bits and keeps its low half.
class ReferenceRandom {
public:
    explicit ReferenceRandom(std::uint32_t state) : state_(state) {}
    std::int16_t draw(std::int16_t range) {
        // The factor is below 2^31 and the state below 2^32, so the product and the added 12345
        // fit in 64 bits without wrapping.
        const std::uint64_t stepped = static_cast<std::uint64_t>(state_) * 1103515245ull + 12345ull;
        state_ = static_cast<std::uint32_t>(stepped & 0xFFFFFFFFull);
        // Takes bits 16 to 47 of the step, which include bits above the stored state. A version
        // that stepped in 32 bits would lose them and give other numbers.
        const std::uint64_t bits = (stepped >> 16) & 0xFFFFFFFFull;
        // Scales by the range and keeps the part above 2^32, so a positive range gives 0 to range
        // - 1. State 1 steps to 1103527590, whose bits from 16 up are 16838; times 100 that is far
        // below 2^32, so the draw is 0. A negative range is widened with its sign and then taken
        // as unsigned: -5 becomes 0xFFFFFFFB, and the result can be any 16-bit number, not just
        // one near 0.
        const std::uint64_t scaled = bits * static_cast<std::uint32_t>(static_cast<std::int32_t>(range));
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(scaled >> 32));
    }

private:
    std::uint32_t state_;
};

// The ranges include negative ones and both ends of 16 bits, where a slip in widening or in
// signedness would show. Comparing 1000 draws in a row also checks the stored state, since one
// wrong step would upset the draws that follow.
TEST_F(ObjectPrimitives, RandomNumbersFollowTheReferenceGenerator) {
    for (std::int16_t range : {std::int16_t{7}, std::int16_t{100}, std::int16_t{-5}, std::int16_t{32767},
                               std::int16_t{-32768}, std::int16_t{2}}) {
        // Both generators start each range from the same state, so a mismatch points to one range
        // and one draw.
        lot.vm.random.state = 0x2468ACE1u;
        ReferenceRandom reference(0x2468ACE1u);
        for (int i = 0; i < 1000; ++i) {
            StepAnswer answer =
                lot.step(instructionOf(opcode::kRandomNumber, {3, 0, kTemp, 0, low(range), high(range), kLiteral}));
            ASSERT_FALSE(answer.stopped) << answer.message;
            ASSERT_TRUE(answer.branch);
            ASSERT_EQ(lot.thread.temps[3], reference.draw(range)) << "range " << range << " draw " << i;
        }
    }
}

// With range 1 the scaled number stays below 2^32, so its upper half is 0 whatever was drawn. The
// 9 put in temp 0 before each step proves that the 0 was written.
TEST_F(ObjectPrimitives, RangeOneAlwaysWritesZero) {
    lot.vm.random.state = 99;
    for (int i = 0; i < 50; ++i) {
        lot.thread.temps[0] = 9;
        lot.step(instructionOf(opcode::kRandomNumber, {0, 0, kTemp, 0, 1, 0, kLiteral}));
        EXPECT_EQ(lot.thread.temps[0], 0);
    }
    EXPECT_NE(lot.vm.random.state, 99u); // it still draws
}

// The owner of the place the result goes to, and whether a draw with range 0 writes there.
struct ZeroRangeCase {
    std::uint8_t owner;
    bool written;
};

class ZeroRange : public ObjectPrimitives, public ::testing::WithParamInterface<ZeroRangeCase> {};

// Range 0 must leave the generator alone, or later draws in the run would shift. A temp gets 0; a
// motive keeps its 42, whether it belongs to me or to the stack object, or is picked through a
// temp.
TEST_P(ZeroRange, WritesZeroWithoutDrawingExceptIntoMotives) {
    const ZeroRangeCase& c = GetParam();
    SimObject& stack = lot.person();
    lot.setStack(stack.id);
    me->motives[2] = 42.0f;
    stack.motives[2] = 42.0f;
    lot.thread.temps[2] = 2; // a temp to overwrite, and the motive number owner 17 reads
    lot.vm.random.state = 1234;
    StepAnswer answer = lot.step(instructionOf(opcode::kRandomNumber, {2, 0, c.owner, 0, 0, 0, kLiteral}));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    // Reads back through the same owner and index as the write, so one check serves temps and
    // motives. For owner 17, temp 2 must still hold 2 here, or another motive would be read.
    StepAnswer value = lot.read(c.owner, 2);
    EXPECT_EQ(value.value, c.written ? 0 : 42) << int(c.owner);
    EXPECT_EQ(lot.vm.random.state, 1234u);
}

INSTANTIATE_TEST_SUITE_P(Owners, ZeroRange,
                         ::testing::Values(ZeroRangeCase{kTemp, true}, ZeroRangeCase{kMyMotive, false},
                                           ZeroRangeCase{kStackMotive, false},
                                           ZeroRangeCase{kStackMotiveByTemp, false}));

constexpr std::uint32_t kTypeGuid = 0x0A0B0C0D;
// Has the same high half as kTypeGuid and differs only in the low half, 0x0C0E against 0x0C0D.
// Types made from a copy therefore need only their low word changed.
constexpr std::uint32_t kLeadGuid = 0x0A0B0C0E;

// Of the flags, 1 compares with the object's template, 2 takes a neighbor id and 4 asks only
// whether the type exists. With none of them the object's own GUID and that of its lead are
// compared.
struct TypeCase {
    const char* name;
    std::uint32_t guid;
    std::uint8_t flags;                     // byte 7
    std::uint32_t objectGuid;               // of the object in temp 4
    std::optional<std::uint32_t> template_; // its definition fields 70 and 71; none: only 70 fields
    bool typed;                             // the object's GUID has a type whose lead is kLeadGuid
    std::optional<Outcome> stops;
    const char* message;
    bool branch;
};

class TestObjectType : public ObjectPrimitives, public ::testing::WithParamInterface<TypeCase> {};

// The existing type and the lead are added for each row, so a row that answers false does so
// because of the comparison or because its GUID names no type.
TEST_P(TestObjectType, ComparesGuidsOfTheObjectItsTemplateAndItsLead) {
    const TypeCase& c = GetParam();
    sim::ObjectType type;
    type.definition.words.assign(16, 0);
    type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(kTypeGuid);
    type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(kTypeGuid >> 16);
    lot.code.addType(type);
    sim::ObjectType lead = type;
    lead.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(kLeadGuid);
    lot.code.addType(lead);
    if (c.typed) {
        sim::ObjectType part = type;
        part.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(c.objectGuid);
        part.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(c.objectGuid >> 16);
        lot.code.addType(part);
        // The link from the object's GUID to its lead. Rows that aren't typed leave out both the
        // type and this link, and then the lead's GUID doesn't match.
        lot.code.masters[c.objectGuid] = kLeadGuid;
    }
    // With 70 words the last valid index is 69, so template fields 70 and 71 don't exist. With 72
    // words they are the last two.
    SimObject& object = lot.add(ObjectSpec{.guid = c.objectGuid, .definitionWords = c.template_ ? 72u : 70u});
    if (c.template_) {
        object.definition.words[70] = static_cast<std::uint16_t>(*c.template_);
        object.definition.words[71] = static_cast<std::uint16_t>(*c.template_ >> 16);
    }
    lot.thread.temps[4] = object.id;
    // Neither half of a GUID used with flag 4 is 0xFFFF, so -1 left in a temp means it wasn't
    // written.
    lot.thread.temps[0] = lot.thread.temps[1] = -1;
    const std::uint32_t g = c.guid;
    StepAnswer answer = lot.step(
        instructionOf(opcode::kTestObjectType, {low(g), high(g), low(g >> 16), high(g >> 16), 4, 0, kTemp, c.flags}));
    EXPECT_EQ(answer.stopped, c.stops.has_value()) << c.name << ": " << answer.message;
    if (c.stops) {
        EXPECT_EQ(answer.outcome, *c.stops) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        return;
    }
    EXPECT_EQ(answer.branch, c.branch) << c.name;
    // Only a successful test with flag 4 hands the GUID back. For kTypeGuid temp 0 becomes 0x0C0D,
    // which is 3085, and temp 1 becomes 0x0A0B, which is 2571.
    const bool wroteTemps = (c.flags & 4) && c.branch;
    EXPECT_EQ(lot.thread.temps[0], wroteTemps ? static_cast<std::int16_t>(g) : -1) << c.name;
    EXPECT_EQ(lot.thread.temps[1], wroteTemps ? static_cast<std::int16_t>(g >> 16) : -1) << c.name;
}

// A matching template isn't enough: 0x12340000 equals the object's template fields but names no
// type, so it answers false. The same holds for GUID 0 against a definition too short to have the
// fields.
INSTANTIATE_TEST_SUITE_P(
    Tests, TestObjectType,
    ::testing::Values(
        TypeCase{"the own-type GUID", 0x4C7CAB2B, 0, 0x55, 0u, false, Outcome::unsupported,
                 "Test Object Type with the special 'own type' GUID", false},
        TypeCase{"a type that exists", kTypeGuid, 4, 0x55, 0u, false, std::nullopt, "", true},
        TypeCase{"a type that doesn't", 0x77777777, 4, 0x55, 0u, false, std::nullopt, "", false},
        TypeCase{"a neighbor id", kTypeGuid, 2, 0x55, 0u, false, Outcome::unsupported,
                 "Test Object Type with a neighbor id needs the neighborhood", false},
        TypeCase{"the template's type", kTypeGuid, 1, 0x55, kTypeGuid, false, std::nullopt, "", true},
        TypeCase{"another template", kTypeGuid, 1, 0x55, kLeadGuid, false, std::nullopt, "", false},
        TypeCase{"a template naming no type", 0x12340000, 1, 0x55, 0x12340000u, false, std::nullopt, "", false},
        TypeCase{"GUID 0 against a short definition", 0, 1, 0x55, std::nullopt, false, std::nullopt, "", false},
        TypeCase{"the object's own GUID", 0x55, 0, 0x55, 0u, false, std::nullopt, "", true},
        TypeCase{"the lead's GUID", kLeadGuid, 0, 0x66, 0u, true, std::nullopt, "", true},
        TypeCase{"the lead's GUID without a type", kLeadGuid, 0, 0x66, 0u, false, std::nullopt, "", false},
        TypeCase{"another GUID", kTypeGuid, 0, 0x66, 0u, true, std::nullopt, "", false}));

// The counterpart of the short definition row: the absent template fields count as 0, and now that
// a type with GUID 0 exists the test answers true. An id without an object answers false and
// doesn't stop the run.
TEST_F(ObjectPrimitives, GuidZeroMatchesAShortTemplateWhenTypeZeroExists) {
    sim::ObjectType none;
    none.definition.words.assign(16, 0);
    lot.code.addType(none);
    SimObject& object = lot.add(ObjectSpec{.guid = 0x55, .definitionWords = 70});
    lot.thread.temps[4] = object.id;
    StepAnswer answer = lot.step(instructionOf(opcode::kTestObjectType, {0, 0, 0, 0, 4, 0, kTemp, 1}));
    EXPECT_TRUE(answer.branch);
    lot.thread.temps[4] = 99; // no such object
    EXPECT_FALSE(lot.step(instructionOf(opcode::kTestObjectType, {0, 0, 0, 0, 4, 0, kTemp, 1})).branch);
}

// param0 and waitTicks are the values expected after the notify; the test starts them at 7 and 30.
struct IdleCase {
    const char* name;
    std::uint16_t opcode;
    std::uint8_t sleepParam; // bytes 0-1 of the waiting instruction
    std::int16_t param0;
    std::int32_t waitTicks;
};

class NotifyOutOfIdle : public ObjectPrimitives, public ::testing::WithParamInterface<IdleCase> {};

// Whether a thread is woken depends on the instruction its top frame stands at, so the frame is
// built by hand at node 1. Node 0 is a plain instruction: looking there instead would leave
// everything as it was. Parameters 8, 9 and 10 must come through untouched in each case.
TEST_P(NotifyOutOfIdle, WakesAnIdleOrSleepingThread) {
    const IdleCase& c = GetParam();
    SimObject& waiting = lot.add(ObjectSpec{});
    sim::Frame frame;
    bhav::Behavior tree;
    tree.instructions = {instructionOf(opcode::kAnswerTrue, {}), instructionOf(c.opcode, {c.sleepParam, 0})};
    frame.tree = std::make_shared<const bhav::Behavior>(tree);
    frame.node = 1;
    frame.params = {7, 8, 9, 10};
    waiting.thread.frames.push_back(frame);
    waiting.thread.waitTicks = 30;
    lot.setStack(waiting.id);
    StepAnswer answer = lot.step(instructionOf(opcode::kNotifyOutOfIdle, {}));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(waiting.thread.frames.back().params, (std::vector<std::int16_t>{c.param0, 8, 9, 10})) << c.name;
    EXPECT_EQ(waiting.thread.waitTicks, c.waitTicks) << c.name;
}

// Both idling and sleeping get parameter 0 cleared. The wait itself is cut to 0 only for a sleep
// that counts in parameter 0; a sleep on parameter 1 keeps its 30 ticks.
INSTANTIATE_TEST_SUITE_P(Waits, NotifyOutOfIdle,
                         ::testing::Values(IdleCase{"idle for input", opcode::kIdleForInput, 0, 0, 30},
                                           IdleCase{"a sleep on parameter 0", opcode::kSleep, 0, 0, 0},
                                           IdleCase{"a sleep on another parameter", opcode::kSleep, 1, 0, 30},
                                           IdleCase{"anything else", opcode::kAnswerTrue, 0, 7, 30}));

// An absent stack object stops the run, but one whose thread has no frames is fine and answers
// true. The empty frame list has to be checked before its last frame is used.
TEST_F(ObjectPrimitives, NotifyOutOfIdleNeedsTheStackObject) {
    lot.setStack(42);
    StepAnswer answer = lot.step(instructionOf(opcode::kNotifyOutOfIdle, {}));
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.message, "stack object does not exist");
    EXPECT_EQ(answer.detail, "42");
    SimObject& idle = lot.add(ObjectSpec{}); // no frames: nothing to wake
    lot.setStack(idle.id);
    EXPECT_TRUE(lot.step(instructionOf(opcode::kNotifyOutOfIdle, {})).branch);
}

TEST_F(ObjectPrimitives, SleepLastsTheParameterBytesZeroAndOneName) {
    lot.frame().params = {0, 30, -2, 0};
    // Gives the tick count with an empty text, or -1 with the message and detail when the sleep
    // stops.
    auto ticks = [&](std::uint16_t index) {
        std::int32_t count = -1;
        StepAnswer answer = lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) {
            count = run.sleepTicks(instructionOf(opcode::kSleep, {low(index), high(index)}), lot.frame());
        });
        if (answer.stopped) return std::pair<std::int32_t, std::string>{-1, answer.message + " " + answer.detail};
        return std::pair<std::int32_t, std::string>{count, ""};
    };
    EXPECT_EQ(ticks(1).first, 30);
    EXPECT_EQ(ticks(0).first, 0);
    // Parameter -2 has the bit pattern 0xFFFE, which read without a sign is 65534.
    EXPECT_EQ(ticks(2).first, 65534); // a count is unsigned
    EXPECT_EQ(ticks(4).second, "param index out of range 4");
    // With four parameters the valid indexes are 0 to 3. Index 256 has a low byte of 0, so reading
    // that byte alone would wrongly find parameter 0.
    EXPECT_EQ(ticks(0x0100).second, "param index out of range 256");
}

// Timers on the stack object, set by me.
class Timers : public ObjectPrimitives {
protected:
    Timers() {
        holder = &lot.add(ObjectSpec{});
        lot.setStack(holder->id);
    }

    // Mode 0 with three literal arguments 11, -12, 13 unless bit 0 of the flags copies the parameters.
    StepAnswer add(std::uint16_t interval, std::uint16_t tree, std::uint8_t flags) {
        // Each argument takes three bytes, an owner and a word, and 0xF4, 0xFF is -12. The
        // interval is in bytes 0 and 1, the tree in 3 and 4, the flags in 5 and the mode in the
        // last byte.
        return lot.step(instructionOf(opcode::kOnTimer, {low(interval), high(interval), 0, low(tree), high(tree), flags,
                                                         kLiteral, 11, 0, kLiteral, 0xF4, 0xFF, kLiteral, 13, 0, 0}));
    }
    // For the modes that act on a timer already in the list. They find it by the id in temp 0,
    // which the caller must set first, and the argument bytes are left at 0.
    StepAnswer change(std::uint16_t interval, std::uint16_t tree, std::uint8_t flags, std::uint8_t mode) {
        return lot.step(instructionOf(opcode::kOnTimer, {low(interval), high(interval), 0, low(tree), high(tree), flags,
                                                         0, 0, 0, 0, 0, 0, 0, 0, 0, mode}));
    }

    SimObject* holder = nullptr;
};

// The counter holds the next id and is raised to 1 if it is lower: 0 and 1 both give id 1 and
// leave 2. Ids aren't checked against the list, so after these steps two timers have id 1.
TEST_F(Timers, AddingTakesItsIdFromGlobal36) {
    for (auto [counter, id, next] :
         {std::tuple{0, 1, 2}, std::tuple{1, 1, 2}, std::tuple{2, 2, 3}, std::tuple{400, 400, 401}}) {
        lot.vm.globals[kTimerCounter] = static_cast<std::int16_t>(counter);
        StepAnswer answer = add(30, 0x1234, 0x02);
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(lot.thread.temps[0], id) << counter;
        EXPECT_EQ(lot.vm.globals[kTimerCounter], next) << counter;
    }
    ASSERT_EQ(holder->timers.size(), 4u);
    const sim::ObjectTimer& timer = holder->timers.back();
    EXPECT_EQ(timer.timerId, 400);
    EXPECT_EQ(timer.ticksRemaining, 30);
    EXPECT_EQ(timer.interval, 30);
    EXPECT_EQ(timer.treeId, 0x1234);
    EXPECT_EQ(timer.repeats, 1);
    // The timer is kept in the stack object's list, but the object it stores as its own stack
    // object is me, who set it.
    EXPECT_EQ(timer.stackObject, me->id);
    EXPECT_EQ(timer.arguments, (std::array<std::int16_t, 8>{11, -12, 13, 0, 0, 0, 0, 0}));
}

// Flag 0x08 takes the interval from temp 1, so 75 replaces the 30 in the operands. Flag 0x01
// copies the frame's parameters into eight places: six are filled up with zeros, and ten are cut
// after the eighth. The first timer keeps its values when the frame's parameters change, as it has
// a copy.
TEST_F(Timers, ArgumentsCanBeTheFrameParametersAndTheIntervalTemp1) {
    lot.thread.temps[1] = 75;
    lot.frame().params = {1, 2, 3, 4, 5, 6};
    add(30, 0x1000, 0x01 | 0x08);
    lot.frame().params = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    add(30, 0x1000, 0x01);
    ASSERT_EQ(holder->timers.size(), 2u);
    EXPECT_EQ(holder->timers[0].interval, 75);
    EXPECT_EQ(holder->timers[0].ticksRemaining, 75);
    EXPECT_EQ(holder->timers[0].repeats, 0);
    EXPECT_EQ(holder->timers[0].arguments, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(holder->timers[1].interval, 30);
    EXPECT_EQ(holder->timers[1].arguments, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// An object can hold 256 timers. The next one stops the run before anything changes: the list
// keeps its size, and the counter doesn't move on, so no id is used up.
TEST_F(Timers, TheTwoHundredFiftySeventhStops) {
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(add(1, 1, 0).branch) << i;
    std::int16_t counter = lot.vm.globals[kTimerCounter];
    StepAnswer answer = add(1, 1, 0);
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, "too many timers on one object");
    EXPECT_EQ(answer.detail, std::to_string(holder->id));
    EXPECT_EQ(holder->timers.size(), 256u);
    EXPECT_EQ(lot.vm.globals[kTimerCounter], counter);
}

TEST_F(Timers, ChangingAndRemovingActOnTheTimerOfTemp0) {
    add(10, 0x1000, 0);
    add(20, 0x1001, 0);
    // Remaining ticks that differ from the intervals show whether a change restarts the count.
    holder->timers[0].ticksRemaining = 3;
    holder->timers[1].ticksRemaining = 4;

    // Set after both adds, since each add puts its new id in temp 0.
    lot.thread.temps[0] = 1;
    EXPECT_TRUE(change(50, 0x2000, 0x02, 1).branch);
    EXPECT_EQ(holder->timers[0].interval, 50);
    EXPECT_EQ(holder->timers[0].treeId, 0x2000);
    EXPECT_EQ(holder->timers[0].repeats, 1);
    EXPECT_EQ(holder->timers[0].ticksRemaining, 3); // not restarted
    lot.thread.temps[0] = 2;
    // Flag 0x04 restarts the count, so the remaining ticks go from 4 to the new interval of 60.
    // Without it, as above, the timer runs out its old count first.
    EXPECT_TRUE(change(60, 0x2001, 0x04, 1).branch);
    EXPECT_EQ(holder->timers[1].ticksRemaining, 60);
    EXPECT_EQ(holder->timers[1].repeats, 0);

    lot.thread.temps[0] = 9; // no such timer
    EXPECT_TRUE(change(70, 0x2002, 0x04, 1).branch);
    // Temp 0 is still 9, so neither the change nor the removal finds a timer. Both answer true and
    // leave the list as it is.
    EXPECT_TRUE(change(0, 0, 0, 2).branch);
    EXPECT_EQ(holder->timers.size(), 2u);

    lot.thread.temps[0] = 1;
    // Mode 7 removes the timer with id 1, and the one with id 2 moves up to the front of the list.
    EXPECT_TRUE(change(0, 0, 0, 7).branch);
    ASSERT_EQ(holder->timers.size(), 1u);
    EXPECT_EQ(holder->timers[0].timerId, 2);
}

} // namespace
} // namespace wrn::test

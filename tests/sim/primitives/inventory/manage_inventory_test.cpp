/*
 * Steps single Manage Inventory instructions and checks the branch, the token list and the temps
 * or objects they leave. Table rows go through expectRow, which fills the list and temps, runs one
 * instruction and compares; the other tests set me's current token, its token context or the
 * World's link count by hand. Indices in temps count from 1, while the position in the token
 * context counts from 0. Bringing objects out also needs services, a probe tree and an archive
 * callback, which a derived fixture installs before the first step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/primitives/inventory/inventory_fixture.h"
#include "sim/vm/vm_fixture.h"
#include "support/archive_builder.h"
#include "support/fake_object_services.h"
#include "support/object_definition_builder.h"
#include "support/probe_primitive.h"

namespace wrn::test {
namespace {

// The counted bit 0x08 is clear, so the operation works on the singular tokens, the list that
// fill(false, ...) and tokens(false) reach.
constexpr std::uint8_t kPlain = kFamilyKind;
// Turns a find round: from index 3 it looks at token 2 first instead of token 4, and from 0 it
// starts at the last token.
constexpr std::uint8_t kBackwards = 0x80;
constexpr std::uint8_t kFlagBit0 = 0x10; // byte 0 bits 4 and 5 are the flag bits 0 and 1
// Flag bits outside the mask are not compared. With this mask and kFlagBit0 a token must have bit
// 0 set; with this mask alone it must have it clear.
constexpr std::uint8_t kMaskBit0 = 0x04; // byte 9 bits 2 to 6 are the mask
// Operations 14 and 15 read their token's index from temp 2, in bytes 6 to 8.
constexpr std::uint32_t kSecondIndexInTemp2 = kTempOwner << 8 | 2 << 16;

class PlainOperations : public InventoryTest, public ::testing::WithParamInterface<TableRow> {};

TEST_P(PlainOperations, ChangeTheTokensAndAnswer) { expectRow(false, GetParam()); }

const TokenRow kOne{kGuid};
const TokenRow kOther{kOtherGuid};
// Five equal tokens match at every position, so the index a find writes to temp 0 tells which one
// it looked at first.
const std::vector<TokenRow> kFive{kOne, kOne, kOne, kOne, kOne};

// Temp 0 is the index operand and temp 1 the value, so a count of 2 shows as {0, 2}. The add row
// sets flag bit 0 in byte 0 and bit 3 in byte 9, hence flags 1 + 8 = 9. Matching passes over a
// token with flag 4: flags 5 has the wanted bit 0 and still isn't counted. Setting property 3 of
// {1} to 8 fills the gap with 0 and gives {1, 0, 8}.
INSTANTIATE_TEST_SUITE_P(
    Operations, PlainOperations,
    ::testing::Values(
        // f: byte 9 bits 0 and 1 are flag bits 3 and 4.
        TableRow{"add appends a token with the flags f",
                 {kOther},
                 {kPlain | kFlagBit0, 0, kGuid, 0x01},
                 {},
                 true,
                 {kOther, {kGuid, 0x09}},
                 {}},
        TableRow{"remove at an index", {kOne, kOther}, {kPlain, 1}, {1}, true, {kOther}, {1}},
        TableRow{"an index of 0 names no token", {kOne}, {kPlain, 1}, {0}, false, {kOne}, {0}},
        TableRow{"remove at a null entry", {kNullToken}, {kPlain, 1}, {1}, false, {kNullToken}, {1}},
        TableRow{"remove matching with mask 0 takes every token of the GUID not passed over, in order",
                 {{kGuid, 1}, kOther, {kGuid, 4}, {kGuid, 0, {}, 0, 2}, kNullToken, {kGuid, 2}, {kOtherGuid, 1}},
                 {kPlain, 2, kGuid},
                 {},
                 true,
                 {kOther, {kGuid, 4}, {kGuid, 0, {}, 0, 2}, kNullToken, {kOtherGuid, 1}},
                 {}},
        TableRow{"remove matching under a mask",
                 {{kGuid, 1}, kOne, {kGuid, 2}},
                 {kPlain, 2, kGuid, kMaskBit0},
                 {},
                 true,
                 {{kGuid, 1}},
                 {}},
        TableRow{"remove matching without a match", {kOther}, {kPlain, 2, kGuid}, {}, false, {kOther}, {}},
        TableRow{"find forwards from index 3 looks at the fourth token first",
                 kFive,
                 {kPlain, 3, kGuid},
                 {3},
                 true,
                 kFive,
                 {4}},
        TableRow{"find backwards from index 3 looks at the second token first",
                 kFive,
                 {kPlain | kBackwards, 3, kGuid},
                 {3},
                 true,
                 kFive,
                 {2}},
        TableRow{"find backwards from 0 looks at the last token first",
                 kFive,
                 {kPlain | kBackwards, 3, kGuid},
                 {0},
                 true,
                 kFive,
                 {5}},
        TableRow{"find matches the flags under the mask",
                 {kOne, {kGuid, 1}},
                 {kPlain | kFlagBit0, 3, kGuid, kMaskBit0},
                 {},
                 true,
                 {kOne, {kGuid, 1}},
                 {2}},
        TableRow{
            "find passes over null entries", {kNullToken, kOne}, {kPlain, 3, kGuid}, {}, true, {kNullToken, kOne}, {2}},
        TableRow{"find without a match", {kOther}, {kPlain, 3, kGuid}, {}, false, {kOther}, {}},
        TableRow{"find any takes every GUID", {kOther}, {kPlain, 12, kGuid}, {}, true, {kOther}, {1}},
        TableRow{"append a property", {{kGuid, 0, {1}}}, {kPlain, 4}, {1, 9}, true, {{kGuid, 0, {1, 9}}}, {1, 9}},
        TableRow{"append to no token", {kOne}, {kPlain, 4}, {2, 9}, false, {kOne}, {2, 9}},
        TableRow{"pop a property", {{kGuid, 0, {1, 9}}}, {kPlain, 5}, {1}, true, {{kGuid, 0, {1}}}, {1, 9}},
        TableRow{"pop without properties", {kOne}, {kPlain, 5}, {1, 3}, false, {kOne}, {1, 3}},
        TableRow{"count passes over null entries",
                 {kOne, kNullToken, kOther},
                 {kPlain, 10},
                 {},
                 true,
                 {kOne, kNullToken, kOther},
                 {0, 2}},
        TableRow{"count matching takes any GUID whose flags match",
                 {{kGuid, 1}, {kOtherGuid, 1}, kOne, {kOtherGuid, 5}},
                 {kPlain | kFlagBit0, 13, 0, kMaskBit0},
                 {},
                 true,
                 {{kGuid, 1}, {kOtherGuid, 1}, kOne, {kOtherGuid, 5}},
                 {0, 2}},
        TableRow{"set a property past the end grows the list",
                 {{kGuid, 0, {1}}},
                 {kPlain, 14, kSecondIndexInTemp2},
                 {3, 8, 1},
                 true,
                 {{kGuid, 0, {1, 0, 8}}},
                 {3, 8, 1}},
        TableRow{"set a property below index 1 changes nothing",
                 {{kGuid, 0, {1}}},
                 {kPlain, 14, kSecondIndexInTemp2},
                 {0, 8, 1},
                 true,
                 {{kGuid, 0, {1}}},
                 {0, 8, 1}},
        TableRow{"set a property of no token",
                 {kOne},
                 {kPlain, 14, kSecondIndexInTemp2},
                 {1, 8, 2},
                 false,
                 {kOne},
                 {1, 8, 2}},
        TableRow{"get a property",
                 {{kGuid, 0, {1, 5}}},
                 {kPlain, 15, kSecondIndexInTemp2},
                 {2, 0, 1},
                 true,
                 {{kGuid, 0, {1, 5}}},
                 {2, 5, 1}},
        TableRow{"get a property past the end gives 0",
                 {{kGuid, 0, {1, 5}}},
                 {kPlain, 15, kSecondIndexInTemp2},
                 {4, 7, 1},
                 true,
                 {{kGuid, 0, {1, 5}}},
                 {4, 0, 1}}));

// Operation 6 copies a token into me's current token; operations 7 and 8 work on that copy's
// properties, so the take has to come first.
TEST_F(InventoryTest, TakeAtAnIndexAndMesOwnProperties) {
    fill(false, {kOther, {kGuid, 0x13, {4, 5}, 9, 0}});
    lot.thread.temps[0] = 2;
    ASSERT_TRUE(run({kPlain, 6}).branch);
    EXPECT_EQ(rowOf(lot.me->currentToken), (TokenRow{kGuid, 0x13, {4, 5}, 9, 0}));
    // The context records where the token came from: kind, owner, the position in entry 3 (index 2
    // gives 1), the GUID's low and high halves in entries 4 and 5, and the flags in entry 6.
    // Operations 9 and 11 read it later.
    EXPECT_EQ(lot.me->tokenContext, (std::array<std::int16_t, 8>{kFamilyKind, kFamily, 0, 1, 0x0001, 0x00AB, 0x13, 2}));
    lot.thread.temps = {2, 0};
    ASSERT_TRUE(run({kPlain, 7}).branch); // read property 2
    EXPECT_EQ(lot.thread.temps[1], 5);
    lot.thread.temps = {1, 40};
    ASSERT_TRUE(run({kPlain, 8}).branch); // write property 1
    EXPECT_EQ(lot.me->currentToken.properties, (std::vector<std::int16_t>{40, 5}));
    // With two properties, 0 and 3 lie just outside either end. Operations 7 and 8 answer false
    // here, whereas 14 and 15 answer true for such an index on a token of the list.
    for (std::int16_t outside : {0, 3}) {
        lot.thread.temps = {outside, 6};
        EXPECT_FALSE(run({kPlain, 7}).branch);
        EXPECT_FALSE(run({kPlain, 8}).branch);
    }
    EXPECT_EQ(lot.me->currentToken.properties, (std::vector<std::int16_t>{40, 5}));
    lot.thread.temps[0] = 3;
    EXPECT_FALSE(run({kPlain, 6}).branch);
}

// Operation 11 appends a token built from me's current token but takes the flags from entry 6 of
// the context. The two differ here, 1 and 9, so the 9 in the list can only be the context's.
TEST_F(InventoryTest, AddOwnCopyAppendsMesTokenWithItsContextFlags) {
    fill(false, {kOther});
    lot.me->currentToken.guid = kGuid;
    lot.me->currentToken.flags = 1;
    lot.me->currentToken.properties = {4};
    lot.me->tokenContext[6] = 9;
    ASSERT_TRUE(run({kPlain, 11}).branch);
    EXPECT_EQ(listed(false), (std::vector<TokenRow>{kOther, {kGuid, 9, {4}}}));
    // With a nonzero link the same add stops with an error instead of answering false, so a linked
    // token can't be doubled this way.
    lot.me->currentToken.archive = 3;
    StepAnswer answer = run({kPlain, 11});
    ASSERT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, sim::Outcome::error);
    EXPECT_EQ(answer.message, "object token has an object link");
    EXPECT_EQ(answer.detail, "");
}

// Operations 16 and 19 both append a token for the stack object. The World's count goes up by one
// and its new value is the link, so 40 gives 41 and then 42. Without a stack object no link is
// used up.
TEST_F(InventoryTest, AddStackObjectGivesConsecutiveObjectLinks) {
    lot.world.tokenLinkCount = 40;
    ASSERT_TRUE(run({kPlain | kFlagBit0, 16}).branch);
    ASSERT_TRUE(run({kPlain, 19}).branch);
    EXPECT_EQ(listed(false), (std::vector<TokenRow>{{kStackGuid, 1, {}, 41}, {kStackGuid, 0, {}, 42}}));
    EXPECT_EQ(lot.world.tokenLinkCount, 42u);
    lot.setStack(99);
    EXPECT_FALSE(run({kPlain, 16}).branch);
    EXPECT_EQ(lot.world.tokenLinkCount, 42u);
}

// Both kinds of list stop at 32767 entries, the largest std::int16_t, which keeps each index
// within a temp. Null entries count towards the size, so they are enough to fill a list.
TEST_F(InventoryTest, FullListsAndTokensRefuseAnAdd) {
    tokens(true).assign(32767, nullptr);
    tokens(false).assign(32766, nullptr);
    // One real token is needed at the end, at index 32767, as the target of the property append;
    // it also brings the list from 32766 to full.
    tokens(false).push_back(std::make_shared<sim::InventoryToken>());
    tokens(false).back()->properties.assign(32767, 1);
    lot.thread.temps = {32767, 5};
    EXPECT_FALSE(run({kFamilyKind | kCountedBit, 0, kGuid, 3}).branch);
    EXPECT_FALSE(run({kPlain, 0, kGuid}).branch);
    EXPECT_FALSE(run({kPlain, 11}).branch);
    EXPECT_FALSE(run({kPlain, 16}).branch);
    EXPECT_FALSE(run({kPlain, 4}).branch); // the last token's properties are full
    EXPECT_EQ(tokens(true).size(), 32767u);
    EXPECT_EQ(tokens(false).size(), 32767u);
    EXPECT_EQ(tokens(false).back()->properties.size(), 32767u);
    // Operation 16 must refuse a full list without spending an object link; a count of 1 would
    // mean a link that no token holds.
    EXPECT_EQ(lot.world.tokenLinkCount, 0u);
}

struct PutBackRow {
    const char* name;
    std::uint32_t tokenLink;
    std::uint32_t mineLink;
    // Goes into entry 3 of the token context, counted from 0: 1 is the second of the two tokens
    // and 2 lies past the end.
    std::int16_t position;
    std::optional<bool> answer; // none: the row stops
    std::string message;
};

void PrintTo(const PutBackRow& row, std::ostream* out) { *out << row.name; }

class PutBack : public InventoryTest, public ::testing::WithParamInterface<PutBackRow> {};

TEST_P(PutBack, CopiesMesTokenOverOneOfTheSameLink) {
    const PutBackRow& row = GetParam();
    // Differs from me's token in GUID, flags, properties and mark, so a field that isn't copied
    // shows up in the comparison.
    const TokenRow stored{kGuid, 1, {1}, row.tokenLink, 0};
    fill(false, {kOther, stored});
    lot.me->currentToken.guid = kOtherGuid;
    lot.me->currentToken.flags = 6;
    lot.me->currentToken.storedValue = 3;
    lot.me->currentToken.properties = {9, 9};
    lot.me->currentToken.archive = row.mineLink;
    lot.me->currentToken.category = 2;
    // Operation 9 finds the token by this kind, owner and position. Unlike operation 11 it takes
    // the flags from the current token, so entry 6 may stay 0.
    lot.me->tokenContext = {kFamilyKind, kFamily, 0, row.position, 0, 0, 0, 0};
    // The instruction's own kind and owner are not used.
    StepAnswer answer = run({5, 9, 0, 0, {}, {}, {kLiteralOwner, 99}});
    // Stopping with an error is a different result from answering false, so these rows are checked
    // apart.
    if (!row.answer) {
        ASSERT_TRUE(answer.stopped) << row.name;
        EXPECT_EQ(answer.outcome, sim::Outcome::error);
        EXPECT_EQ(answer.message, row.message);
        EXPECT_EQ(answer.detail, "");
        return;
    }
    ASSERT_FALSE(answer.stopped) << row.name << ": " << answer.message;
    EXPECT_EQ(answer.branch, *row.answer) << row.name;
    if (*row.answer) {
        EXPECT_EQ(rowOf(*tokens(false)[1]), rowOf(lot.me->currentToken)) << row.name;
        EXPECT_EQ(tokens(false)[1]->storedValue, 3) << row.name;
    } else {
        EXPECT_EQ(listed(false), (std::vector<TokenRow>{kOther, stored})) << row.name;
    }
}

// Equal links copy, and 0 with 0 counts as equal; two different nonzero links answer false. When
// just one side has a link the step stops, and the message names the side without it: 0 in the
// list and 5 on me's token gives the inventory token's message.
INSTANTIATE_TEST_SUITE_P(Links, PutBack,
                         ::testing::Values(PutBackRow{"equal links copy every field", 5, 5, 1, true, ""},
                                           PutBackRow{"no links on either copy too", 0, 0, 1, true, ""},
                                           PutBackRow{"different links", 5, 6, 1, false, ""},
                                           PutBackRow{"no token at the position", 5, 5, 2, false, ""},
                                           PutBackRow{"a link of me's alone", 0, 5, 1, std::nullopt,
                                                      "inventory token has no object link"},
                                           PutBackRow{"a link of the token's alone", 5, 0, 1, std::nullopt,
                                                      "object token has no object link"}));

// Bringing a token's object out: archived objects are restored with the inventory and position as arguments of
// their function 2, plain tokens make a new object of their GUID.
class BringOut : public InventoryTest {
protected:
    static constexpr std::uint32_t kTypeGuid = 0x600;
    static constexpr std::uint16_t kRestoredTree = 0x1005;

    BringOut() {
        services.install(lot.vm);
        probe.install(lot.vm, kProbeOpcode);
        probe.body = [this](sim::vm_detail::Execution&, sim::Frame& frame) { arguments = frame.params; };
        sim::ObjectType type;
        type.group = PrimitiveHarness::kCodeGroup;
        type.instance = 1;
        type.definition = definitionOf({{objd_word::kKind, 4}, {objd_word::kGuidLow, kTypeGuid}});
        lot.code.addType(std::move(type));
        lot.code.functions[sim::codeKey(PrimitiveHarness::kCodeGroup, 1)] = {{0, 0}, {0, 0}, {0, kRestoredTree}};
        lot.code.addBehavior(PrimitiveHarness::kCodeGroup, kRestoredTree, tree("restored", {node(kProbeOpcode)}, 4));
        lot.world.objectArchive = [](std::uint32_t id) -> std::optional<std::vector<std::uint8_t>> {
            if (id != 8) return std::nullopt;
            return archiveBytes({archivedObject(kTypeGuid, {archivedPart(30)})});
        };
    }

    FakeObjectServices services;
    ProbePrimitive probe;
    std::vector<std::int16_t> arguments;
};

TEST_F(BringOut, RestoresAnArchivedTokensObjectAsTheStackObject) {
    fill(false, {kOne, {kTypeGuid, 0, {}, 8}});
    lot.thread.temps[0] = 2;
    ASSERT_TRUE(run({kPlain, 17}).branch);
    const sim::SimObject* made = lot.world.find(lot.frame().stackObject);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, stack);
    // The saved part had id 30; the entry must be rewritten to the id the World gave the new
    // object.
    EXPECT_EQ(made->objectData[sim::object_data::kOwnId], made->id);
    // The last argument is the token's position from 0, so index 2 in temp 0 arrives as 1, after
    // the inventory's kind and owner.
    EXPECT_EQ(arguments, (std::vector<std::int16_t>{1, kFamilyKind, kFamily, 1}));
}

// Link 0 means there is no saved object, so a new one is made from the GUID. The services reset
// and finish it, and function 2 doesn't run.
TEST_F(BringOut, MakesAPlainTokensObjectAsTheStackObject) {
    fill(false, {{kTypeGuid}});
    lot.thread.temps[0] = 1;
    ASSERT_TRUE(run({kPlain, 17}).branch);
    const sim::SimObject* made = lot.world.find(lot.frame().stackObject);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(sim::guidOf(*made), kTypeGuid);
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"reset " + std::to_string(made->id), "finish " + std::to_string(made->id)}));
    EXPECT_TRUE(arguments.empty());
}

TEST_F(BringOut, AnswersFalseWhenNothingComesOut) {
    // An unreadable archive, a type the code lacks, and no token.
    fill(false, {{kTypeGuid, 0, {}, 9}, kOne});
    for (std::int16_t index : {1, 2, 3}) {
        lot.thread.temps[0] = index;
        EXPECT_FALSE(run({kPlain, 17}).branch) << index;
        // A failed bring out keeps the old stack object in the frame.
        EXPECT_EQ(lot.frame().stackObject, stack->id) << index;
    }
}

// Both ways out need a free id: token 1 makes a new object and token 2 restores archive 8. Running
// out must answer false and not stop the thread.
TEST_F(BringOut, AnswersFalseWhenTheIdsRanOut) {
    while (lot.world.highestId < sim::World::kHighestId)
        lot.world.create(0, definitionOf({{objd_word::kKind, 4}}, 16), 0);
    fill(false, {{kTypeGuid}, {kTypeGuid, 0, {}, 8}});
    for (std::int16_t index : {1, 2}) {
        lot.thread.temps[0] = index;
        StepAnswer answer = run({kPlain, 17});
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_FALSE(answer.branch) << index;
    }
}

} // namespace
} // namespace wrn::test

/*
 * Runs Manage Inventory on counted tokens, which hold a stock in one entry, and compares the list,
 * the temps and the branch with what is expected. By default temp 0 carries the index and temp 1
 * the amount or count, so a row's temps are both input and result. The table covers the operations
 * that change or search the list; separate tests cover taking a token, stops, the stack object's
 * GUID and the 16-bit limit. Indexes given to the primitive start at 1, while the position kept
 * with a taken token starts at 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/primitives/inventory/inventory_fixture.h"

namespace wrn::test {
namespace {

// The family's inventory with the counted bit set. Rows add further bits to this byte, such as the
// flags for a new token.
constexpr std::uint8_t kCounted = kFamilyKind | kCountedBit;

class CountedOperations : public InventoryTest, public ::testing::WithParamInterface<TableRow> {};

// The first argument picks the counted list; the plain one is false.
TEST_P(CountedOperations, ChangeTheStocksAndAnswer) { expectRow(true, GetParam()); }

// Property 0 is the count and property 1 the category, so this is one piece of category 3 and the
// next is nine of category 4.
const TokenRow kStock{kGuid, 0, {1, 3}};
const TokenRow kOtherStock{kOtherGuid, 0, {9, 4}};

// Counts stop at the 16-bit maximum: 5000 and 30000 would be 35000, so 32767 is kept. Bits 4 to 6
// of the kind byte become a new token's flags, 0x50 giving 5. Find writes the count before the
// position, so when both go to temp 0 the position 2 replaces the count 6. Next starts behind the
// index in temp 0: from 2 it finds the token at 3 and splits 0x12340005 into 0x0005 and 0x1234. A
// count of three entries with one null gives 2.
INSTANTIATE_TEST_SUITE_P(
    Operations, CountedOperations,
    ::testing::Values(
        TableRow{"an add of 30000 to 5000 leaves 32767",
                 {{kGuid, 0, {5000, 3}}},
                 {kCounted, 0, kGuid, 3},
                 {0, 30000},
                 true,
                 {{kGuid, 0, {32767, 3}}},
                 {0, 30000}},
        TableRow{"an add without a token appends one with the flags of bits 4 to 6",
                 {kOtherStock},
                 {kCounted | 0x50, 0, kGuid, 3},
                 {0, 20},
                 true,
                 {kOtherStock, {kGuid, 5, {20, 3}}},
                 {0, 20}},
        TableRow{"an add of nothing changes nothing", {}, {kCounted, 0, kGuid, 3}, {0, 0}, false, {}, {0, 0}},
        TableRow{"an add to a token without properties gives it the count",
                 {{kGuid}},
                 {kCounted, 0, kGuid, 0},
                 {0, 4},
                 true,
                 {{kGuid, 0, {4}}},
                 {0, 4}},
        TableRow{"an add at an index joins that token's stock",
                 {kStock, kOtherStock},
                 {kCounted, 1},
                 {2, 5},
                 true,
                 {kStock, {kOtherGuid, 0, {14, 4}}},
                 {2, 5}},
        TableRow{"an add at an index past the list", {kStock}, {kCounted, 1}, {2, 5}, false, {kStock}, {2, 5}},
        TableRow{"removing the whole count removes the token",
                 {{kGuid, 0, {5, 3}}},
                 {kCounted, 2, kGuid, 3},
                 {0, 5},
                 true,
                 {},
                 {0, 5}},
        TableRow{"removing one less leaves 1",
                 {{kGuid, 0, {5, 3}}},
                 {kCounted, 2, kGuid, 3},
                 {0, 4},
                 true,
                 {{kGuid, 0, {1, 3}}},
                 {0, 4}},
        TableRow{"a removal finds no token of another category",
                 {kStock},
                 {kCounted, 2, kGuid, 4},
                 {0, 1},
                 false,
                 {kStock},
                 {0, 1}},
        TableRow{"a removal at an index",
                 {kStock, kOtherStock},
                 {kCounted, 3},
                 {2, 2},
                 true,
                 {kStock, {kOtherGuid, 0, {7, 4}}},
                 {2, 2}},
        TableRow{"removing a token takes the GUID's of the category",
                 {kStock, {kGuid, 0, {2, 4}}},
                 {kCounted, 4, kGuid, 4},
                 {},
                 true,
                 {kStock},
                 {}},
        TableRow{"removing at an index", {kStock, kOtherStock}, {kCounted, 5}, {2}, true, {kStock}, {2}},
        TableRow{"removing at an index past the list", {kStock}, {kCounted, 5}, {2}, false, {kStock}, {2}},
        TableRow{"find writes the count, then the position",
                 {kOtherStock, {kGuid, 0, {6, 3}}},
                 {kCounted, 6, kGuid, 3},
                 {},
                 true,
                 {kOtherStock, {kGuid, 0, {6, 3}}},
                 {2, 6}},
        TableRow{"find into a value operand that is the index operand leaves the position",
                 {kOtherStock, {kGuid, 0, {6, 3}}},
                 {kCounted, 6, kGuid, 3, {kTempOwner, 0}, {kTempOwner, 0}},
                 {},
                 true,
                 {kOtherStock, {kGuid, 0, {6, 3}}},
                 {2}},
        TableRow{"next of a category after the previous result gives position and GUID halves",
                 {kStock, {0xABCD0001, 0, {1, 4}}, {0x12340005, 0, {2, 4}}},
                 {kCounted, 9, 0, 4},
                 {2},
                 true,
                 {kStock, {0xABCD0001, 0, {1, 4}}, {0x12340005, 0, {2, 4}}},
                 {3, 0x0005, 0x1234}},
        TableRow{"next of a category past the last", {kStock}, {kCounted, 9, 0, 3}, {1}, false, {kStock}, {1}},
        TableRow{"count passes over null entries",
                 {kStock, kNullToken, kOtherStock},
                 {kCounted, 10},
                 {},
                 true,
                 {kStock, kNullToken, kOtherStock},
                 {0, 2}}));

// Taking puts a copy on me together with a record of its origin: kind, family, counted mark,
// position, the GUID's low and high halves, flags and number of properties.
TEST_F(InventoryTest, CountedTakeCopiesTheTokenAndWhereItCameFrom) {
    fill(true, {kOtherStock, {0xABCD0001, 0x21, {6, 3, 8}, 0, 5}});
    ASSERT_TRUE(run({kCounted, 7, 0xABCD0001, 3}).branch);
    EXPECT_EQ(rowOf(lot.me->currentToken), (TokenRow{0xABCD0001, 0x21, {6, 3, 8}, 0, 5}));
    // The token is second in the list, so its position is 1. 0xABCD is above 32767 and needs the
    // cast to fit a signed 16-bit field.
    EXPECT_EQ(lot.me->tokenContext, (std::array<std::int16_t, 8>{kFamilyKind, kFamily, 1, 1, 0x0001,
                                                                 static_cast<std::int16_t>(0xABCD), 0x21, 3}));
    // Operation 8 takes by index, where 1 means the first token; the record then holds position 0.
    lot.thread.temps[0] = 1;
    ASSERT_TRUE(run({kCounted, 8}).branch);
    EXPECT_EQ(rowOf(lot.me->currentToken), kOtherStock);
    EXPECT_EQ(lot.me->tokenContext[3], 0);
    EXPECT_FALSE(run({kCounted, 7, kGuid, 3}).branch);
}

// An instruction that can't be carried out, with the temps it starts from and the report expected.
struct StopRow {
    const char* name;
    InventoryOp op;
    std::array<std::int16_t, 8> temps;
    sim::Outcome outcome;
    std::string message;
    std::string detail;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StopRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

class InventoryStops : public InventoryTest, public ::testing::WithParamInterface<StopRow> {};

// Both lists hold a token, so none of these stops can be put down to an empty inventory.
TEST_P(InventoryStops, NameTheirCause) {
    const StopRow& row = GetParam();
    fill(true, {kStock});
    fill(false, {{kGuid}});
    lot.thread.temps = row.temps;
    StepAnswer answer = run(row.op);
    ASSERT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, row.outcome);
    EXPECT_EQ(answer.message, row.message);
    EXPECT_EQ(answer.detail, row.detail);
}

// An inventory that isn't found is reported as its kind and number, \"1 9\" for lot 9. Index 0
// becomes -1 after the step to positions from 0, and that is the value reported. Operation numbers
// appear in hexadecimal, 18 as 0x12, and counted ones are marked as such because the two sets
// differ.
INSTANTIATE_TEST_SUITE_P(
    Stops, InventoryStops,
    ::testing::Values(StopRow{"a kind above 4", {5, 10}, {}, sim::Outcome::error, "inventory not found", "5 7"},
                      // A lot the neighborhood doesn't know has no inventory.
                      StopRow{"no inventory",
                              {1, 10, 0, 0, {}, {}, {kLiteralOwner, 9}},
                              {},
                              sim::Outcome::error,
                              "inventory not found",
                              "1 9"},
                      StopRow{"removing at an index below 1",
                              {kCounted, 5},
                              {0},
                              sim::Outcome::error,
                              "inventory index out of range",
                              "-1"},
                      StopRow{"counted operation 11",
                              {kCounted, 11},
                              {},
                              sim::Outcome::unsupported,
                              "Manage Inventory operation not implemented",
                              "counted 0x0B"},
                      StopRow{"plain operation 18",
                              {kFamilyKind, 18},
                              {},
                              sim::Outcome::unsupported,
                              "Manage Inventory operation not implemented",
                              "0x12"},
                      StopRow{"plain operation 20",
                              {kFamilyKind, 20},
                              {},
                              sim::Outcome::unsupported,
                              "Manage Inventory operation not implemented",
                              "0x14"}));

// The instructions here give no GUID, so it is 0 and the stack object's is used instead. The
// lookup is made just for operations that need a GUID: with no object 99 on the lot, counting
// still works while plain operation 3 stops.
TEST_F(InventoryTest, AGuidOfZeroIsTheStackObjectsForTheOperationsThatTakeOne) {
    fill(true, {{kStackGuid, 0, {2, 0}}});
    ASSERT_TRUE(run({kCounted, 6}).branch); // find
    EXPECT_EQ(lot.thread.temps[1], 2);
    ASSERT_TRUE(run({kFamilyKind, 0}).branch); // a plain add
    EXPECT_EQ(listed(false), (std::vector<TokenRow>{{kStackGuid}}));
    // Counting takes no GUID: without a stack object it still counts.
    lot.setStack(99);
    EXPECT_TRUE(run({kCounted, 10}).branch);
    StepAnswer answer = run({kFamilyKind, 3});
    ASSERT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, sim::Outcome::error);
    EXPECT_EQ(answer.message, "stack object not found for inventory");
    EXPECT_EQ(answer.detail, "99");
}

// The record of the token me took decides which inventory is searched, not the instruction. Its
// third value, 1, marks the list as counted, so the search for category 4 reaches the second
// stock.
TEST_F(InventoryTest, PlainOperationNineOfACountedReferenceRunsTheCountedSearch) {
    fill(true, {kStock, kOtherStock});
    // Me took a counted token of family 7; the instruction names the neighborhood's inventory and no counted bit.
    lot.me->tokenContext = {kFamilyKind, kFamily, 1, 0, 0, 0, 0, 0};
    ASSERT_TRUE(run({0, 9, 0, 4}).branch);
    EXPECT_EQ(lot.thread.temps[0], 2);
    // The GUID comes back in two signed 16-bit temps, low half first, so the expected halves are
    // cast the same way.
    EXPECT_EQ(lot.thread.temps[1], static_cast<std::int16_t>(kOtherGuid & 0xFFFF));
    EXPECT_EQ(lot.thread.temps[2], static_cast<std::int16_t>(kOtherGuid >> 16));
}

TEST_F(InventoryTest, CountsAndPositionsPast16BitsStop) {
    // One more than the largest signed 16-bit value. The entries all share a single token, which
    // is enough because counting needs them to be non-null, not distinct.
    tokens(true).assign(32768, std::make_shared<sim::InventoryToken>());
    StepAnswer answer = run({kCounted, 10});
    ASSERT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, sim::Outcome::error);
    EXPECT_EQ(answer.message, "data value out of range");
    EXPECT_EQ(answer.detail, "32768");
}

} // namespace
} // namespace wrn::test

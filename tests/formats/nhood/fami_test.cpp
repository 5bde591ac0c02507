/*
 * Checks three kinds of family record: the FAMI record across its versions, the family history and
 * the family ties. family lays out a FAMI record field by field for a given version, so that the
 * tests can walk the version bands and damage single bytes at known places. Writing brings FAMI
 * records to version 85 and ties to version 1, whatever was read. readHistory is stricter than the
 * two parsers: it gives an empty result for bytes that it couldn't write back the same.
 */
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"

#include "support/byte_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::failureOf;

using Out = test::ByteBuilder;

// A FAMI record in the layout of `version`; each stored value is 0x100 + its field number.
Bytes family(std::uint32_t version, std::vector<std::uint32_t> members = {7, 8}) {
    Out out;
    out.u32(fami::kResourceType).u32(version).u32(0x103).u32(0x104);
    if (version >= 80) out.u32(0x105);
    if (version >= 85) out.u32(0x106);
    out.u32(0x107).u32(0x108);
    // A value found just below version 77. It differs from the others so that a reader taking it
    // for the next field would be noticed.
    if (version < 77) out.u32(0xDEAD);
    // In version 85 the member count is the eleventh word, at byte 40, which the tests for bad
    // counts rely on.
    out.u32(0x110).u32(0x111).u32(static_cast<std::uint32_t>(members.size()));
    for (std::uint32_t member : members)
        out.u32(member);
    if (version >= 75) out.u32(0x114);
    if (version >= 79) out.u32(0x115);
    if (version >= 81) out.u32(0x116);
    return out.bytes;
}

TEST(Family, readsEachVersionBand) {
    // The versions stand on both sides of the steps at 75, 77, 79, 80, 81 and 85; 7 is the oldest
    // that's accepted, as 6 is refused below.
    for (std::uint32_t version : {7u, 74u, 75u, 76u, 77u, 78u, 79u, 80u, 81u, 84u, 85u}) {
        fami::Family read = fami::parse(family(version));
        EXPECT_EQ(read.version, version);
        EXPECT_EQ(read.currentLot, 0x104u);
        // A missing value isn't always 0: the vacation lot falls back to the current lot, and the
        // second funds further down fall back to the funds.
        EXPECT_EQ(read.vacationLot, version >= 80 ? 0x105u : 0x104u) << version;
        EXPECT_EQ(read.value4, version >= 85 ? 0x106u : 0u) << version;
        EXPECT_EQ(read.funds, 0x108);
        EXPECT_EQ(read.value7, 0x110u) << version; // the older value of versions below 77 is passed over
        EXPECT_EQ(read.members, (std::vector<std::uint32_t>{7, 8}));
        EXPECT_EQ(read.value9, version >= 75 ? 0x114u : 0u) << version;
        EXPECT_EQ(read.value10, version >= 79 ? 0x115u : 0u) << version;
        EXPECT_EQ(read.secondFunds, version >= 81 ? 0x116 : 0x108) << version;
        EXPECT_EQ(read.unreadBytes, 0u);
    }
}

TEST(Family, writesVersion85WithTheDefaultsFilledIn) {
    Bytes version85 = family(85);
    EXPECT_EQ(fami::write(fami::parse(version85)), version85);
    // Version 79 stores neither a vacation lot nor second funds. The defaults made on reading are
    // written out as real fields, so apart from the version the record reads back equal.
    fami::Family old = fami::parse(family(79));
    fami::Family rewritten = fami::parse(fami::write(old));
    EXPECT_EQ(rewritten.version, 85u);
    EXPECT_EQ(rewritten.vacationLot, 0x104u);
    EXPECT_EQ(rewritten.secondFunds, 0x108);
    EXPECT_EQ(rewritten.value10, 0x115u);
    rewritten.version = 79;
    EXPECT_EQ(rewritten, old);
}

TEST(Family, countsBytesAfterTheLastField) {
    Bytes bytes = family(85);
    bytes.insert(bytes.end(), {1, 2});
    EXPECT_EQ(fami::parse(bytes).unreadBytes, 2u);
}

TEST(Family, refusesBadRecordsWithTheirMessages) {
    Bytes badMagic = family(85);
    badMagic[0] = 'J';
    // The record has no members, so the count can be raised by its bytes alone. 32769 is over the
    // limit, while 32768 is allowed and fails later, when the members run out of data.
    Bytes tooMany = family(85, {});
    tooMany[4 * 10] = 0x01; // a member count of 0x8001
    tooMany[4 * 10 + 1] = 0x80;
    Bytes cut = family(85);
    cut.pop_back();
    Bytes hugeCount = family(85, {});
    hugeCount[4 * 10 + 1] = 0x80; // 0x8000 members, none stored
    struct Row {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"badMagic", badMagic, "fami: bad magic"},
        {"version6", family(6), "fami: version too old"},
        {"version0", family(0), "fami: version too old"},
        {"members32769", tooMany, "fami: too many members"},
        {"members32768PastData", hugeCount, "BinaryReader: unexpected end of data"},
        {"cut", cut, "BinaryReader: unexpected end of data"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failureOf([&] { fami::parse(row.bytes); }), row.message) << row.name;
    EXPECT_EQ(fami::parse(family(85, std::vector<std::uint32_t>(32768, 1))).members.size(), 32768u);
}

fami::HistoryItem historyItem() {
    fami::HistoryItem item;
    item.values16 = {1, -2, 3, -4, 5, -6, 7, -8};
    item.valueA = 0xAAAA;
    item.valueB = 0xBBBB;
    item.pairValues = {-1, 1};
    item.values32 = {1, 2, 3, 4, 5, 6, 7, 0xFFFFFFFF};
    item.endValues = {9, 8, 7};
    item.switches = {true, false, true};
    item.texts = {"born", ""};
    return item;
}

TEST(FamilyHistory, roundTripsItemsAndRefusesWhatWouldNotWriteBack) {
    fami::History history{historyItem(), fami::HistoryItem{}};
    Bytes bytes = fami::writeHistory(history);
    EXPECT_EQ(fami::readHistory(bytes), history);
    // An empty history is a successful read with no items, which differs from the empty result of
    // a refusal.
    EXPECT_EQ(fami::readHistory(fami::writeHistory({})), fami::History{});

    // Header 13 bytes and the item count 4; in an item the reserved values follow 28 bytes.
    constexpr std::size_t kItem = 17;
    Bytes reserved = bytes;
    // Reserved values have 2 bytes each, so the third starts 4 bytes in. It isn't kept in the
    // item, so a value other than 0 would be lost on writing.
    reserved[kItem + 28 + 4] = 1; // the third reserved value
    Bytes switchTwo = bytes;
    // Past the 28 bytes come 10 of reserved values, 32 of values32 and 6 of endValues, then one
    // byte for each switch. A switch of 2 would be held as true and couldn't be written back as 2.
    switchTwo[kItem + 28 + 10 + 32 + 6 + 1] = 2; // the second switch
    Bytes extra = bytes;
    extra.push_back(0);
    Bytes badVersion = bytes;
    badVersion[4] = 84;
    Bytes badByte = bytes;
    badByte[12] = 1;
    Bytes countPastData = bytes;
    // Raises the item count from 2 to 3 with no third item behind it.
    countPastData[13] = 3;
    for (const Bytes& bad : {reserved, switchTwo, extra, badVersion, badByte, countPastData})
        EXPECT_FALSE(fami::readHistory(bad));
    Bytes switchOne = bytes;
    switchOne[kItem + 28 + 10 + 32 + 6 + 1] = 1;
    ASSERT_TRUE(fami::readHistory(switchOne));
    EXPECT_EQ(fami::readHistory(switchOne)->front().switches, (std::array<bool, 3>{true, true, true}));
}

TEST(FamilyTies, readsAnyVersionAndWritesVersion1) {
    famt::FamilyTies ties;
    ties.version = 7;
    ties.zora = {{5, 1, {{2, 6}, {0xFFFFFFFF, -1}}}, {6, 0, {}}};
    Bytes bytes = famt::write(ties);
    // write stores version 1 whatever the struct says, so the byte is set to 7 by hand to show
    // that parse takes that version and keeps it.
    bytes[0] = 7;
    famt::FamilyTies read = famt::parse(bytes);
    EXPECT_EQ(read, ties);
    EXPECT_EQ(famt::write(read)[0], 1);
    bytes.push_back(0);
    EXPECT_EQ(famt::parse(bytes).unreadBytes, 1u);
}

TEST(FamilyTies, refusesCountsPastTheirLimits) {
    Out manyZora;
    manyZora.u32(1).u32(0x8001);
    Out manyTies;
    // One entry by hand: a 16-bit id, a 32-bit value and the tie count. 0x8001 is one over the
    // limit; 0x8000 passes it and then lacks data.
    manyTies.u32(1).u32(1).u16(5).u32(1).u32(0x8001);
    Out tiesPastData;
    tiesPastData.u32(1).u32(1).u16(5).u32(1).u32(0x8000);
    EXPECT_EQ(failureOf([&] { famt::parse(manyZora.bytes); }), "famt: too many Zora");
    EXPECT_EQ(failureOf([&] { famt::parse(manyTies.bytes); }), "famt: too many ties");
    EXPECT_EQ(failureOf([&] { famt::parse(tiesPastData.bytes); }), "BinaryReader: unexpected end of data");

    famt::FamilyTies tooManyZora;
    // write has the same limits as parse, so it can't make a record that parse would refuse for
    // its counts; 32768 ties go through both.
    tooManyZora.zora.resize(32769);
    EXPECT_EQ(failureOf([&] { famt::write(tooManyZora); }), "FAMT: more Zora than a family ties record can hold");
    famt::FamilyTies tooManyTies;
    tooManyTies.zora.resize(1);
    tooManyTies.zora[0].ties.resize(32769);
    EXPECT_EQ(failureOf([&] { famt::write(tooManyTies); }), "FAMT: more ties than a family ties record can hold");
    tooManyTies.zora[0].ties.resize(32768);
    EXPECT_EQ(famt::parse(famt::write(tooManyTies)).zora[0].ties.size(), 32768u);
}

} // namespace
} // namespace wrn

/*
 * Checks records of wants and fears, whose outer layout and single wants each carry a version of
 * their own. storedWant and readOne wrap one hand-made want in a small record, so that parse can
 * be tested against each want version and argument type. parse reads old layouts into one common
 * form, and slots then works out the slot counts. readRecord takes only the layout that
 * writeRecord produces, and the sample record goes through both before its bytes are altered to be
 * refused.
 */
#include "formats/nhood/swaf.h"

#include "support/byte_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using swaf::Want;
using test::ByteBuilder;
using test::failureOf;

// A want as the game stored it at its own version, with the numbers and closing byte that version has.
struct StoredWant {
    std::uint32_t version = 10;
    std::uint8_t type = 2;
    Bytes argument; // the argument fields as stored, argument2 included
};

// Writes version, id, instance, type and the raw argument, then one number before version 6, two
// before 9 and three from 9 on. The closing byte exists from version 5. The caller must supply
// argument bytes that fit the type and version, or the later fields shift.
void storedWant(ByteBuilder& out, const StoredWant& want) {
    out.u32(want.version).u16(0x0102).u32(0xABCD).u8(want.type).raw(want.argument);
    int numbers = want.version >= 9 ? 3 : want.version >= 6 ? 2 : 1;
    for (int at = 0; at < numbers; ++at)
        out.u32(static_cast<std::uint32_t>(at + 1));
    if (want.version >= 5) out.u8(0x5C);
}

Want readOne(const StoredWant& stored) {
    // A version-2 SWAF with one want and nothing else.
    ByteBuilder out;
    out.u32(2).u32(5).u32(1);
    storedWant(out, stored);
    // A fear slot count of 3, no fears, history version 0 and no history groups.
    out.u32(3).u32(0).u32(0).u32(0);
    return swaf::parse(out.bytes).wants.at(0);
}

TEST(WantsAndFears, readsEachWantVersionsNumbersAndClosingByte) {
    struct Case {
        std::uint32_t version;
        int numbers;
        bool closing;
    };
    // The versions sit at the steps: 5 adds the closing byte, 6 the second number and 9 the third.
    // Version 4 has no closing byte, which reads as 0.
    for (const Case& each : {Case{4, 1, false}, Case{5, 1, true}, Case{6, 2, true}, Case{9, 3, true}}) {
        Want want = readOne({each.version, 2, {1, 0, 0, 0, 2, 0}});
        EXPECT_EQ(want.numbers.size(), static_cast<std::size_t>(each.numbers)) << each.version;
        EXPECT_EQ(want.closingByte, each.closing ? 0x5C : 0) << each.version;
        EXPECT_EQ(want.argument, 1);
        EXPECT_EQ(want.argument2, 2);
        EXPECT_EQ(want.id, 0x0102);
        EXPECT_EQ(want.instance, 0xABCDu);
    }
}

TEST(WantsAndFears, readsArgumentsByTypeAndVersion) {
    struct Case {
        const char* name;
        std::uint32_t version;
        std::uint8_t type;
        Bytes stored;
        std::int32_t argument;
        std::int16_t argument2;
    };
    // Both the width of the argument and the presence of argument2 depend on type and version.
    // Type 1 stores 16 bits, so FE FF becomes -2, and gains argument2 at version 8. Type 6 stores
    // a 16-bit index at version 4, which is looked up: 3 and 8 give ids, while 0 and 9 give 0. At
    // version 10 it stores the 32-bit argument itself, so 3 stays 3.
    const std::vector<Case> cases = {
        {"type0v6", 6, 0, {}, 0, 0},
        {"type0v7", 7, 0, {9, 0}, 0, 9},
        {"type1v7SignExtends", 7, 1, {0xFE, 0xFF}, -2, 0},
        {"type1v8", 8, 1, {0xFE, 0xFF, 4, 0}, -2, 4},
        {"type2v2", 2, 2, {1, 0, 0, 0x80}, static_cast<std::int32_t>(0x80000001), 0},
        {"type3v1", 1, 3, {}, 0, 0},
        {"type3v2", 2, 3, {5, 0, 0, 0}, 5, 0},
        {"type3v3", 3, 3, {5, 0, 0, 0, 6, 0}, 5, 6},
        {"type4v1", 1, 4, {}, 0, 0},
        {"type4v2", 2, 4, {0xFF, 0xFF, 3, 0}, -1, 3},
        {"type5v2", 2, 5, {7, 0, 0, 0, 3, 0}, 7, 3},
        {"type6v4Index3", 4, 6, {3, 0, 1, 0}, static_cast<std::int32_t>(0x505FDBC6), 1},
        {"type6v4Index8", 4, 6, {8, 0, 1, 0}, static_cast<std::int32_t>(0x305FDC9F), 1},
        {"type6v4Index0", 4, 6, {0, 0, 1, 0}, 0, 1},
        {"type6v4Index9", 4, 6, {9, 0, 1, 0}, 0, 1},
        {"type6v10", 10, 6, {3, 0, 0, 0, 1, 0}, 3, 1},
        {"type6v1", 1, 6, {}, 0, 0},
    };
    for (const Case& each : cases) {
        Want want = readOne({each.version, each.type, each.stored});
        EXPECT_EQ(want.argument, each.argument) << each.name;
        EXPECT_EQ(want.argument2, each.argument2) << each.name;
    }
}

TEST(WantsAndFears, slotCountsFollowTheVersion) {
    swaf::WantsAndFears old;
    old.version = 1;
    // Version 1 has fixed slot counts, so this 9 must have no effect.
    old.wantSlots = 9;
    EXPECT_EQ(swaf::slots(old), (swaf::Slots{4, 3, 1}));
    swaf::WantsAndFears capped;
    capped.version = 3;
    capped.wantSlots = 100;
    capped.fearSlots = 70;
    // Ignored at version 3, where the third count is 1; version 4 is the first here to use it.
    capped.slotValue = 5;
    EXPECT_EQ(swaf::slots(capped), (swaf::Slots{64, 64, 1}));
    capped.version = 4;
    // Only the low 16 bits count, as a signed number: 0xFFFF is -1, and one more gives 0. In the
    // same way 4 gives 5 below.
    capped.slotValue = 0x0001FFFF;
    EXPECT_EQ(swaf::slots(capped).third, 0);
    capped.slotValue = 4;
    EXPECT_EQ(swaf::slots(capped), (swaf::Slots{64, 64, 5}));
}

// Fills in the fields in order: version 10, id, instance, type, argument, argument2, three numbers
// and the closing byte. Negative ids and second arguments test the sign.
Want currentWant(std::uint8_t type, std::int32_t argument) {
    return {10, -3, 0x77, type, argument, -4, {1, 2, 0xFFFFFFFF}, 9};
}

swaf::Record sampleRecord() {
    swaf::Record record;
    record.firstWant = currentWant(2, 0x505FDBC6); // stored alike in want versions 9 and 10
    record.wantSlots = 4;
    for (std::uint8_t type = 0; type <= 6; ++type)
        record.wants.push_back(currentWant(type, type == 0 ? 0 : type == 1 || type == 4 ? -300 : 100000));
    // Each argument fits what its type can store: nothing for type 0, 16 signed bits for types 1
    // and 4, and 32 bits for the others, where 100000 would not fit in 16.
    record.fearSlots = 3;
    record.fears = {currentWant(2, -1)};
    record.slotValue = -2;
    record.historyValue = 0x1234;
    // Key 7 appears twice and key 8 has no wants. The record keeps groups as a list, so the
    // repeat, the empty group and the order survive a round trip.
    record.history = {{7, {currentWant(1, 5)}}, {8, {}}, {7, {currentWant(3, 6)}}};
    return record;
}

TEST(WantsAndFears, recordRoundTripsAndParsesToTheSameValues) {
    swaf::Record record = sampleRecord();
    Bytes bytes = swaf::writeRecord(record);
    std::optional<swaf::Record> read = swaf::readRecord(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
    EXPECT_EQ(swaf::writeRecord(*read), bytes);

    swaf::WantsAndFears parsed = swaf::parse(bytes);
    EXPECT_EQ(parsed.version, 6u);
    EXPECT_EQ(parsed.firstWant, record.firstWant);
    EXPECT_EQ(parsed.wants, record.wants);
    EXPECT_EQ(parsed.historyVersion, 2u);
    EXPECT_EQ(parsed.historyValue, 0x1234u);
    // The two groups of key 7 are one list in file order.
    ASSERT_EQ(parsed.history.size(), 2u);
    EXPECT_EQ(parsed.history.at(7), (std::vector<Want>{currentWant(1, 5), currentWant(3, 6)}));
    // The slot value -2 plus one.
    EXPECT_EQ(swaf::slots(parsed).third, -1);
}

TEST(WantsAndFears, recordWithAndWithoutItsUnreadCount) {
    Bytes bytes = swaf::writeRecord(sampleRecord());
    bytes.insert(bytes.end(), 12, 0xEE);
    // Without a place to report them, trailing bytes make the record unacceptable; with one, the
    // same bytes are read and counted.
    EXPECT_FALSE(swaf::readRecord(bytes));
    std::size_t unread = 0;
    ASSERT_TRUE(swaf::readRecord(bytes, &unread));
    EXPECT_EQ(unread, 12u);
    EXPECT_EQ(swaf::parse(bytes).unreadBytes, 12u);
}

TEST(WantsAndFears, recordKeepsOnlyTheStoredLayout) {
    Bytes good = swaf::writeRecord(sampleRecord());
    auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Byte 4 starts the word that says whether a first want follows. The parse takes 5 as yes, but
    // the strict reader refuses it.
    Bytes flagFive = changed(4, 5);
    Bytes oldWant = changed(8, 9); // the first want's version
    swaf::Record noHistory = sampleRecord();
    noHistory.history.clear();
    Bytes slotValue = swaf::writeRecord(noHistory);
    // Then come the history version, the history value and the group count.
    std::size_t slotAt = slotValue.size() - 16;
    slotValue[slotAt] = 0;
    slotValue[slotAt + 1] = 0x80;
    slotValue[slotAt + 2] = 0;
    // One more than a signed 16-bit number can hold.
    slotValue[slotAt + 3] = 0; // 32768
    ASSERT_TRUE(swaf::readRecord(swaf::writeRecord(noHistory)));
    for (const Bytes& bad : {changed(0, 5), flagFive, oldWant, slotValue, Bytes(good.begin(), good.end() - 1)})
        EXPECT_FALSE(swaf::readRecord(bad));
    EXPECT_TRUE(swaf::parse(flagFive).firstWant);
    EXPECT_EQ(swaf::parse(oldWant).firstWant->version, 9u);
}

TEST(WantsAndFears, parseRefusesWithItsMessages) {
    ByteBuilder version7;
    version7.u32(7);
    ByteBuilder manyWants;
    manyWants.u32(0).u32(65537);
    ByteBuilder historyThree;
    historyThree.u32(0).u32(0).u32(0).u32(3);
    ByteBuilder manyGroups;
    manyGroups.u32(0).u32(0).u32(0).u32(1).u32(65537);
    ByteBuilder wantVersion11;
    wantVersion11.u32(0).u32(1).u32(11);
    ByteBuilder argumentType7;
    // The bytes end right after the type, so the type must be refused before the argument or
    // numbers are read.
    argumentType7.u32(0).u32(1).u32(10).u16(1).u32(2).u8(7);
    struct Row {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    // The limit itself is allowed: a count of 65536 passes the check and fails later for want of
    // data, while 65537 is refused at once.
    const std::vector<Row> rows = {
        {"version7", version7.bytes, "swaf: unknown version"},
        {"wants65537", manyWants.bytes, "swaf: too many wants"},
        {"historyVersion3", historyThree.bytes, "swaf: unknown history version"},
        {"groups65537", manyGroups.bytes, "swaf: too many history groups"},
        {"wantVersion11", wantVersion11.bytes, "swaf: unknown want version"},
        {"argumentType7", argumentType7.bytes, "swaf: unknown argument type"},
        {"wantsPastData", ByteBuilder{}.u32(0).u32(65536).bytes, "BinaryReader: unexpected end of data"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failureOf([&] { swaf::parse(row.bytes); }), row.message) << row.name;

    // A version-1 record: no slots and no first want.
    ByteBuilder one;
    one.u32(1).u32(0).u32(0).u32(0).u32(0);
    swaf::WantsAndFears parsed = swaf::parse(one.bytes);
    EXPECT_FALSE(parsed.firstWant);
    EXPECT_EQ(swaf::slots(parsed), (swaf::Slots{4, 3, 1}));
}

TEST(WantsAndFears, writerRefusesWantsItCannotStore) {
    // Puts a single want into an otherwise default record, so that a failure comes from that want.
    auto refusal = [](Want want) {
        swaf::Record record;
        record.wants = {want};
        return failureOf([&] { swaf::writeRecord(record); });
    };
    EXPECT_EQ(refusal(currentWant(7, 0)), "swaf: a want type the game does not write");
    // 32768 and -32769 are the nearest values outside the signed 16-bit range that types 1 and 4
    // store. Type 2 stores 32 bits, so 40000 is written without failure below.
    EXPECT_EQ(refusal(currentWant(1, 32768)), "SWAF: a want's argument does not fit its 16 bits");
    EXPECT_EQ(refusal(currentWant(4, -32769)), "SWAF: a want's argument does not fit its 16 bits");
    Want twoNumbers = currentWant(2, 0);
    twoNumbers.numbers.pop_back();
    EXPECT_EQ(refusal(twoNumbers), "swaf: a want without its three numbers");
    EXPECT_EQ(refusal(currentWant(2, 40000)), "(no failure)");
}

} // namespace
} // namespace wrn

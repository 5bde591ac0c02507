/*
 * Builds object maps and object groups byte by byte and checks two ways of reading each. parse and
 * parseGroups give the values and fail with a message on bad data. readMapRecord and
 * readGroupsRecord keep the stored form for writing and give an empty optional for what they
 * refuse, which includes some bytes the first pair accepts. The tests patch single bytes at fixed
 * offsets, so a change to the builders' layout means changing those offsets too.
 */
#include "formats/objects/object_map.h"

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

// A record starts with its 64-byte name field.
Out named() { return Out{Bytes(64, 0)}; }

// Header and objects: first value, version, magic, then (id, type) pairs.
Out mapHead(std::uint32_t version, std::vector<std::pair<std::uint32_t, std::uint32_t>> objects,
            std::uint32_t firstValue = 0) {
    // Offsets that later tests patch or rely on: the first value at 64, the version at 68, the
    // magic at 72, the object count at 76, and the objects from 80, 8 bytes each.
    Out out = named();
    out.u32(firstValue).u32(version).u32(objm::kResourceType).u32(static_cast<std::uint32_t>(objects.size()));
    for (auto [id, type] : objects)
        out.u32(id).u32(type);
    return out;
}

// A whole map after its objects: two waits, wait word, one value, the zero, the text "lot".
// Subscriptions (stored from 197): message 0x44 with subscribers 1 "a" and 2 "".
enum class Subscriptions { AsVersion, None, Empty };
Out wholeMap(std::uint32_t version, Subscriptions subscriptions = Subscriptions::AsVersion) {
    Out out = mapHead(version, {{1, 10}, {2, 11}});
    // The first 2 counts the waits; 0x5A is the wait word, then comes a count of 1 with the value
    // 99, the zero, and the text behind its length byte. With two objects in front, the zero sits
    // at offset 120.
    out.u32(2).u32(0x0001FFFF).u32(7).u32(0x5A).u32(1).u32(99).u32(0).raw({3, 'l', 'o', 't'});
    if (subscriptions == Subscriptions::Empty) out.u32(0);
    if (subscriptions == Subscriptions::AsVersion && version >= 197)
        out.u32(1).u32(0x44).u32(2).u32(1).raw({1, 'a'}).u32(2).raw({0});
    return out;
}

TEST(ObjectMap, readsObjectsVersionAndWaits) {
    objm::ObjectMap map = objm::parse(wholeMap(216).bytes);
    EXPECT_EQ(map.version, 216u);
    EXPECT_EQ(map.order, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(map.typeIds.at(2), 11);
    EXPECT_EQ(map.waits, (std::vector<std::int16_t>{-1, 7})); // 0x0001FFFF keeps its low half
    EXPECT_EQ(objm::parse(mapHead(12, {}, 0xABCD).bytes).firstValue, 0xABCDu);
}

TEST(ObjectMap, laterTypeWinsForARepeatedId) {
    // Id 5 comes twice: order keeps both places, while typeIds holds one entry with the later type
    // 3, not 1.
    objm::ObjectMap map = objm::parse(mapHead(216, {{5, 1}, {6, 2}, {5, 3}}).bytes);
    EXPECT_EQ(map.typeIds.at(5), 3);
    EXPECT_EQ(map.typeIds.size(), 2u);
    EXPECT_EQ(map.order, (std::vector<std::int32_t>{5, 6, 5}));
}

TEST(ObjectMap, aMapEndingWithinThreeBytesOfItsObjectsHasNoWaits) {
    // The wait count needs four bytes. Fewer are ignored, not reported as cut-off data.
    for (std::size_t extra = 0; extra <= 3; ++extra) {
        Out out = mapHead(216, {{1, 2}});
        out.raw(Bytes(extra, 0xFF));
        EXPECT_TRUE(objm::parse(out.bytes).waits.empty()) << extra;
    }
}

TEST(ObjectMap, refusesBadMapsWithTheirMessages) {
    struct Row {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    Out badMagic = named();
    badMagic.u32(0).u32(216).u32(0x4F626A4E).u32(0);
    Out tooManyObjects = mapHead(216, {{1, 2}});
    tooManyObjects.bytes[64 + 12] = 2; // two objects, the bytes of one
    Out hugeWaits = mapHead(216, {});
    // The bytes for 0x8000 waits are really there, so it is the count itself that is refused,
    // though the message speaks of data.
    hugeWaits.u32(0x8000).raw(Bytes(4 * 0x8000, 0));
    Out waitsPastData = mapHead(216, {});
    waitsPastData.u32(3).u32(1).u32(2);
    const std::vector<Row> rows = {
        {"shortName", Bytes(63, 0), "BinaryReader: unexpected end of data"},
        {"badMagic", badMagic.bytes, "ObjM: bad magic"},
        {"objectCountPastData", tooManyObjects.bytes, "ObjM: object count exceeds data"},
        {"waitCount0x8000", hugeWaits.bytes, "ObjM: wait table exceeds data"},
        {"waitCountPastData", waitsPastData.bytes, "ObjM: wait table exceeds data"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failureOf([&] { objm::parse(row.bytes); }), row.message) << row.name;
}

TEST(ObjectMap, keepsAndWritesBackEveryAcceptedVersion) {
    for (std::uint32_t version : {148u, 190u, 197u, 216u}) {
        // 148 and 190 take the old form; 197 and 216 carry subscriptions and come back byte for
        // byte apart from the version.
        Bytes stored = wholeMap(version).bytes;
        stored[3] = 0x61; // the name field is kept as it is
        std::optional<objm::MapRecord> record = objm::readMapRecord(stored);
        ASSERT_TRUE(record) << version;
        EXPECT_EQ(record->oldForm, version < 191) << version;
        EXPECT_EQ(record->version, version);
        // Older maps are written as version 216 with an empty subscription list.
        Bytes expected = version >= 197 ? stored : wholeMap(216, Subscriptions::Empty).bytes;
        expected[3] = 0x61;
        // Low byte of the version: writing raises 197 to 216 as well.
        expected[68] = 216;
        EXPECT_EQ(objm::writeMapRecord(*record), expected) << version;
    }
    objm::MapRecord record = *objm::readMapRecord(wholeMap(216).bytes);
    ASSERT_EQ(record.subscriptions.size(), 1u);
    EXPECT_EQ(record.subscriptions[0].subscribers[1].text, "");
    // The record keeps the full word, where parse gives only its low half, -1. Without the upper
    // bits the map could not be written back as it was.
    EXPECT_EQ(record.waits[0], 0x0001FFFFu);
}

TEST(ObjectMap, keepsNothingThatWouldNotWriteBackExactly) {
    struct Row {
        const char* name;
        Bytes bytes;
    };
    Out firstValue = wholeMap(216);
    firstValue.bytes[64] = 1;
    // 195 lies between the old forms, below 191, and the versions with subscriptions, from 197.
    Out version195 = wholeMap(195);
    Out version147 = wholeMap(147);
    Out version217 = wholeMap(216);
    version217.bytes[68] = 217;
    // 0x85 0x00 spells the length 5 in two bytes, seven bits in each, low bits first. The single
    // byte 5 says the same, so the longer spelling would be lost on writing.
    Out longLength = mapHead(190, {}).u32(0).u32(0).u32(0).u32(0).raw({0x85, 0x00, 'a', 'b', 'c', 'd', 'e'});
    Out zeroBeforeText = wholeMap(190);
    zeroBeforeText.bytes[64 + 56] = 1; // the word before the text, after the lists
    Out extraByte = wholeMap(216).raw({0});
    // One subscription for message 5 claims 1000 subscribers, and the data ends there.
    Out subscriberCount = mapHead(216, {}).u32(0).u32(0).u32(0).u32(0).raw({0}).u32(1).u32(5).u32(1000);
    const std::vector<Row> rows = {
        {"short", Bytes(63, 0)},
        {"firstValueNotZero", firstValue.bytes},
        {"version195", version195.bytes},
        {"version147", version147.bytes},
        {"version217", version217.bytes},
        {"textLengthLongerThanNeeded", longLength.bytes},
        {"wordBeforeTextNotZero", zeroBeforeText.bytes},
        {"byteLeftOver", extraByte.bytes},
        {"subscriberCountPastData", subscriberCount.bytes},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(objm::readMapRecord(row.bytes)) << row.name;
    // The strictness belongs to readMapRecord: parse still accepts both of these.
    EXPECT_EQ(objm::parse(version195.bytes).version, 195u);
    EXPECT_EQ(objm::parse(longLength.bytes).version, 190u);
}

Out groups(std::uint32_t version) {
    Out out = named();
    // Key 9 is stored before key 3 so that stored order and sorted order differ: parseGroups gives
    // 3 first, readGroupsRecord 9. The value 0xFFFE reads as -2.
    out.u32(version).u32(2);
    out.u32(9).u32(2).u16(1).u16(0xFFFE);
    out.u32(3).u32(0);
    return out;
}

TEST(ObjectGroups, readsGroupsByKeyAndVersion1sExtraList) {
    objm::ObjectGroups read = objm::parseGroups(groups(2).bytes);
    EXPECT_EQ(read.version, 2u);
    ASSERT_EQ(read.groups.size(), 2u);
    EXPECT_EQ(read.groups.begin()->first, 3u);
    EXPECT_EQ(read.groups.at(9), (std::vector<std::int16_t>{1, -2}));

    // Version 1 has one more list of words after the groups, and its count is checked too: two
    // words promised with only one present fails.
    Out one = groups(1);
    one.u32(2).u32(5).u32(6);
    EXPECT_EQ(objm::parseGroups(one.bytes).version, 1u);
    Out cut = groups(1);
    cut.u32(2).u32(5);
    EXPECT_EQ(failureOf([&] { objm::parseGroups(cut.bytes); }), "BinaryReader: bad count 2");

    Out repeated = named();
    // Key 4 comes twice, with the values 1 and 2. The later group replaces the earlier one and is
    // not appended to it.
    repeated.u32(2).u32(2).u32(4).u32(1).u16(1).u32(4).u32(1).u16(2);
    EXPECT_EQ(objm::parseGroups(repeated.bytes).groups.at(4), std::vector<std::int16_t>{2});
}

TEST(ObjectGroups, refusesUnknownVersionsAndImpossibleCounts) {
    EXPECT_EQ(failureOf([&] { objm::parseGroups(groups(3).bytes); }), "ObjM groups: unknown version 3");
    Out manyGroups = named();
    // Counts are held against the bytes left, here none, so the message names the count and not
    // the end of the data.
    manyGroups.u32(2).u32(100);
    EXPECT_EQ(failureOf([&] { objm::parseGroups(manyGroups.bytes); }), "BinaryReader: bad count 100");
    Out manyValues = named();
    manyValues.u32(2).u32(1).u32(7).u32(50);
    EXPECT_EQ(failureOf([&] { objm::parseGroups(manyValues.bytes); }), "BinaryReader: bad count 50");
}

TEST(ObjectGroups, keepsVersion2GroupsInStoredOrderAndWritesThemBack) {
    Bytes stored = groups(2).bytes;
    stored[10] = 0x33;
    std::optional<objm::GroupsRecord> record = objm::readGroupsRecord(stored);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->groups.size(), 2u);
    EXPECT_EQ(record->groups[0].key, 9u);
    EXPECT_EQ(objm::writeGroupsRecord(*record), stored);

    // Refused in turn: version 1, a byte left over, and 70 bytes, which leave six after the name
    // where the version and group count need eight.
    EXPECT_FALSE(objm::readGroupsRecord(groups(1).bytes));
    EXPECT_FALSE(objm::readGroupsRecord(groups(2).raw({0}).bytes));
    EXPECT_FALSE(objm::readGroupsRecord(Bytes(70, 0)));
}

} // namespace
} // namespace wrn

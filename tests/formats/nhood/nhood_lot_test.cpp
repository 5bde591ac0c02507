/*
 * Checks that neighborhood lot records are read in many layouts and, in the newest one, written
 * back byte for byte. parseLotDescription takes a range of version and subversion pairs and throws
 * on short data, while readLotDescriptionRecord and readLotInfo take a narrower form and give an
 * empty result for other bytes. description builds the bytes up to the tenants and withLights
 * appends the room light table. Tests that damage the tail count back from the end, so they depend
 * on the order in which description writes its rows.
 */
#include "formats/nhood/nhood_lot.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::nhood {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

using Lights = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// A description of version V and subversion S with every row the pair carries, each field a telling value.
BuildRecordBuilder description(std::uint16_t v, std::uint16_t s, std::uint32_t tenantCount = 1) {
    // The two numbers choose rows independently, and a higher version can also drop rows. Version
    // 10 no longer has the text "old" but still has the word 0x12; version 18 has neither.
    BuildRecordBuilder record;
    record.u16(v).u16(s).u32(3).u32(4).u8(9).u8(0x5).u8(1);
    if (s >= 5) record.u32(0x1F);
    if (s >= 6) record.countedText("Corner").countedText("A corner lot");
    // The list starts with subversion 4 yet stands behind the rows of subversions 5 and 6, because
    // the rows follow the file's order. Sorting these lines by subversion would shift the bytes of
    // the later fixtures.
    if (s >= 4) record.u32(2).u32(0xAA).u32(0xBB);
    if (s >= 7) record.u32(0x77);
    if (s >= 8) record.u32(0x88);
    if (s >= 9) record.u8(0x99).u32(0x1111).u32(0x2222);
    if (s >= 10) record.u32(0x10);
    if (s >= 11) record.u8(0x11);
    if (v <= 9) record.countedText("old");
    record.u32(40).u32(50).f32(2.5f);
    if (v <= 11) record.u32(0x12);
    record.u32(7);
    if (v >= 8) record.u8(3);
    if (v >= 11) record.countedText("extra");
    if (v >= 13) record.u8(0);
    if (v >= 14) record.u32(0x4444);
    if (v >= 18) {
        // The tenant count comes last in this row, so with no tenants it forms the final four
        // bytes of the record. Each tenant takes 16 bytes.
        record.u32(12).u8(6).u32(0).u32(0).u32(tenantCount);
        for (std::uint32_t i = 0; i < tenantCount; ++i)
            record.u32(20 + i).u32(30).u32(4).u32(5);
    }
    return record;
}

BuildRecordBuilder withLights(BuildRecordBuilder record, const Lights& lights) {
    record.u32(static_cast<std::uint32_t>(lights.size()));
    for (const auto& [room, percent] : lights)
        record.u16(room).u16(percent);
    return record;
}

TEST(LotDescription, readsEachVersionUpToItsLastRow) {
    LotDescription current = parseLotDescription(withLights(description(18, 11), {{2, 40}, {5, 60}}).bytes());
    EXPECT_EQ(current.width, 3u);
    EXPECT_EQ(current.depth, 4u);
    EXPECT_EQ(current.lotType, 9);
    EXPECT_EQ(current.roads, 5);
    EXPECT_EQ(current.infoWord, 0x1Fu);
    EXPECT_EQ(current.name, "Corner");
    EXPECT_EQ(current.description, "A corner lot");
    EXPECT_EQ(current.infoByte, 0x99);
    EXPECT_EQ(current.infoFirst, 0x1111u);
    EXPECT_EQ(current.infoSecond, 0x2222u);
    EXPECT_EQ(current.x, 40u);
    EXPECT_EQ(current.y, 50u);
    EXPECT_EQ(current.elevation, 2.5f);
    EXPECT_EQ(current.lotNumber, 7u);
    EXPECT_EQ(current.rotation, 3);
    EXPECT_EQ(current.extraText, "extra");
    EXPECT_EQ(current.owner, 0x4444u);
    EXPECT_EQ(current.apartmentBase, 12u);
    ASSERT_EQ(current.tenants.size(), 1u);
    EXPECT_EQ(current.tenants[0].lot, 20u);
    EXPECT_EQ(current.tenants[0].roommate, 5u);
    EXPECT_EQ(current.roomLights, (std::map<std::int16_t, std::int16_t>{{2, 40}, {5, 60}}));

    LotDescription seven = parseLotDescription(description(7, 3).bytes());
    EXPECT_EQ(seven.lotNumber, 7u);
    EXPECT_EQ(seven.rotation, seven.baseRotation);
    EXPECT_EQ(seven.infoWord, 0u) << "subversion 3 has no info word";
    EXPECT_EQ(seven.name, "");

    // Each version ends at its last row: the fixture holds no more, and one byte less fails.
    for (std::uint16_t version : {8, 10, 11, 12, 13, 14, 17}) {
        // Below version 18 there is neither a tenant list nor a light table, so a missing byte
        // always falls inside the last row: the rotation for version 8, the owner word for version
        // 17.
        LotDescription lot = parseLotDescription(description(version, 11).bytes());
        EXPECT_EQ(lot.rotation, 3) << version;
        EXPECT_EQ(lot.extraText, version >= 11 ? "extra" : "") << version;
        EXPECT_EQ(lot.owner, version >= 14 ? 0x4444u : 0u) << version;
        EXPECT_TRUE(lot.tenants.empty());
        EXPECT_TRUE(lot.roomLights.empty());
        EXPECT_EQ(lot.roomLightPercent(3), 100);
        Bytes cut = description(version, 11).bytes();
        cut.pop_back();
        EXPECT_EQ(failureOf([&] { parseLotDescription(cut); }), "BinaryReader: unexpected end of data") << version;
    }
}

// The table has no offset, so its place is found by trying sizes from the end: a count must match
// the number of 4-byte entries behind it, and the rooms must rise. In the last case the true count
// is 2, but the entry for room 1 at 0 percent reads as the word 1 with exactly one entry behind
// it, so only room 5 is kept. A final zero word matches as an empty table in the same way.
TEST(LotDescription, findsTheRoomLightTableFromTheEnd) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::map<std::int16_t, std::int16_t> lights;
    } cases[] = {
        {"a zero count at the very end", withLights(withLights(description(18, 11), {{1, 10}}), {}).bytes(), {}},
        {"repeating rooms are not a table", withLights(description(18, 11), {{3, 10}, {3, 20}}).bytes(), {}},
        {"falling rooms are not a table", withLights(description(18, 11), {{4, 10}, {3, 20}}).bytes(), {}},
        {"rooms compared unsigned",
         withLights(description(18, 11), {{1, 10}, {0xFFFF, 20}}).bytes(),
         {{1, 10}, {-1, 20}}},
        {"the shortest match wins", withLights(description(18, 11), {{1, 0}, {5, 7}}).bytes(), {{5, 7}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseLotDescription(c.bytes).roomLights, c.lights) << c.name;
}

TEST(LotDescription, answersFullLightForUnlistedRoomsAndRoomZero) {
    LotDescription lot = parseLotDescription(withLights(description(18, 11), {{0, 10}, {2, 40}}).bytes());
    EXPECT_EQ(lot.roomLights.size(), 2u);
    // Room 0 stays in the map with its stored 10, yet the lookup answers 100 for it.
    EXPECT_EQ(lot.roomLightPercent(0), 100);
    EXPECT_EQ(lot.roomLightPercent(2), 40);
    EXPECT_EQ(lot.roomLightPercent(3), 100);
}

TEST(LotDescription, keepsTheLightsOfARecordCutInsideItsTenants) {
    Bytes bytes = description(18, 11, 3).bytes();
    // Three tenants need 48 bytes. With 20 taken away and the 8 of the light table added, 36
    // follow the count, so the list does not fit, while the lights are still found from the end.
    bytes.resize(bytes.size() - 20);                      // the third tenant and a word of the second are gone
    bytes.insert(bytes.end(), {1, 0, 0, 0, 6, 0, 50, 0}); // one light: room 6 at 50
    LotDescription lot = parseLotDescription(bytes);
    // The bytes of the apartment base are intact, but it is dropped together with the tenants that
    // follow it.
    EXPECT_EQ(lot.apartmentBase, 0u);
    EXPECT_TRUE(lot.tenants.empty());
    EXPECT_EQ(lot.roomLightPercent(6), 50);

    Bytes hugeCount = description(18, 11, 0).bytes();
    // The low byte comes first, so the count becomes 255, which would need 4080 bytes.
    hugeCount[hugeCount.size() - 4] = 0xFF; // a tenant count past what the bytes hold
    LotDescription guarded = parseLotDescription(hugeCount);
    EXPECT_EQ(guarded.apartmentBase, 0u);
}

TEST(LotDescription, refusesTextsAndListsPastTheEnd) {
    // The eleven zeros cover width, depth and three single bytes. Subversion 4 then goes straight
    // to the list, where 0x40000000 words of 4 bytes make 0x100000000 bytes; that is 0 in 32 bits,
    // so a size worked out in that width would seem to fit.
    Bytes longName = BuildRecordBuilder().u16(18).u16(11).zeros(11).u32(0x10).u32(1000).bytes();
    Bytes longList = BuildRecordBuilder().u16(18).u16(4).zeros(11).u32(0x40000000).bytes();
    EXPECT_EQ(failureOf([&] { parseLotDescription(longName); }), "BinaryReader: unexpected end of data");
    EXPECT_EQ(failureOf([&] { parseLotDescription(longList); }), "BinaryReader: unexpected end of data");
}

TEST(LotDescriptionRecord, writesAnUnchangedRecordBackExactly) {
    Bytes bytes = withLights(description(18, 11, 2), {{1, 90}, {4, 20}}).bytes();
    auto record = readLotDescriptionRecord(bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->info.name, "Corner");
    EXPECT_EQ(record->info.infoList, (std::vector<std::uint32_t>{0xAA, 0xBB}));
    EXPECT_EQ(record->elevationBits, 0x40200000u);
    EXPECT_EQ(record->apartmentBase, 12u);
    EXPECT_EQ(record->extraByte, 6);
    EXPECT_EQ(record->tenants.size(), 2u);
    EXPECT_EQ(record->roomLights, (Lights{{1, 90}, {4, 20}}));
    EXPECT_EQ(writeLotDescriptionRecord(*record), bytes);
}

TEST(LotDescriptionRecord, refusesOtherVersionsAndForms) {
    Bytes seventeen = description(17, 11).bytes();
    EXPECT_NO_THROW(parseLotDescription(seventeen));
    Bytes flagged = withLights(description(18, 11), {}).bytes();
    // Behind this byte lie 41 others: the owner (4), the apartment row with its tenant count (17),
    // one tenant (16) and the light count (4). The assertion below fails if the fixture's tail
    // changes length.
    std::size_t flagAt = flagged.size() - 4 - 4 - 16 - 9 - 8 - 1; // the byte after the extra text
    ASSERT_EQ(flagged[flagAt], 0);
    flagged[flagAt] = 1;
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"version 17", seventeen},
        {"subversion 10", withLights(description(18, 10), {}).bytes()},
        {"byte after the extra text not 0", flagged},
        {"no light count", description(18, 11).bytes()},
        {"a byte left over", withLights(description(18, 11), {}).u8(0).bytes()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readLotDescriptionRecord(c.bytes)) << c.name;
}

BuildRecordBuilder lotInfo(std::uint16_t subversion = 11) {
    BuildRecordBuilder record;
    // A 64-byte header comes first, then the subversion and 15 bytes of plain fields. The 22 zeros
    // at the end stand for the rows that description adds for subversions 7 to 11: 4, 4, 9, 4 and
    // 1 bytes.
    record.prefix(0x42).u16(subversion).u32(3).u32(4).u8(1).u8(2).u8(3).u32(5).text("Corner").text("");
    record.u32(1).u32(0xCC).zeros(22);
    return record;
}

TEST(LotInfo, writesAnUnchangedRecordBackExactly) {
    Bytes bytes = lotInfo().bytes();
    auto info = readLotInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->header[0], 0x42) << "the header is kept as read";
    EXPECT_EQ(info->name, "Corner");
    EXPECT_EQ(info->infoList, std::vector<std::uint32_t>{0xCC});
    EXPECT_EQ(writeLotInfo(*info), bytes);

    // The neighborhood save puts the played lot's info into its description.
    auto described = readLotDescriptionRecord(withLights(description(18, 11), {}).bytes());
    ASSERT_TRUE(described);
    // This copies the header too, but the description's bytes have no place for it.
    described->info = *info;
    auto rewritten = readLotDescriptionRecord(writeLotDescriptionRecord(*described));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->info.infoList, info->infoList);
    EXPECT_EQ(rewritten->info.header[0], 0) << "the header does not travel";

    // In 0x85 the high bit says that another length byte follows and the rest is 5; the 0x00 then
    // adds nothing.
    Bytes longPrefix = BuildRecordBuilder().prefix().u16(11).zeros(15).u8s({0x85, 0x00}).bytes();
    longPrefix.insert(longPrefix.end(), {'a', 'b', 'c', 'd', 'e', 0});
    longPrefix.resize(longPrefix.size() + 4 + 22, 0);
    EXPECT_FALSE(readLotInfo(longPrefix)) << "length 5 in two bytes";
    Bytes shortPrefix = longPrefix;
    // Index 82 is the second length byte. With it gone and 5 written over the first, the two
    // inputs differ only in how the length is stored.
    shortPrefix.erase(shortPrefix.begin() + 64 + 2 + 15 + 1);
    shortPrefix[64 + 2 + 15] = 5;
    EXPECT_TRUE(readLotInfo(shortPrefix)) << "the same text with its shortest prefix";
    EXPECT_FALSE(readLotInfo(lotInfo(10).bytes()));
    EXPECT_FALSE(readLotInfo(lotInfo().u8(0).bytes()));
    EXPECT_FALSE(readLotInfo(Bytes(63, 0)));
}

} // namespace
} // namespace wrn::nhood

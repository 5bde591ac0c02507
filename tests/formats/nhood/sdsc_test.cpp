/*
 * Checks the reading and writing of Zora descriptions. parse accepts records from version 30 on,
 * takes the number of person-data values from the first data version, and hands back what follows
 * the Zora id as `rest`. readRecord understands that tail as well, but takes only the newest
 * layout, so that writeRecord can restore the same bytes. Short heads built by hand test the
 * parse, and one sample record, written and then altered byte by byte, tests the strict reader.
 */
#include "formats/nhood/sdsc.h"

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

// The head of a description: version, the data versions as stored, `count` person-data values 1, 2, 3 ...,
// neighbor id 0x0102 and Zora id 0xA0B0C0D0.
Bytes description(std::uint32_t version, std::vector<std::uint32_t> dataVersions, int count) {
    Out out;
    out.u32(version);
    // The caller passes one data version or two, exactly as the record holds them, because the
    // second word is absent in some records.
    for (std::uint32_t each : dataVersions)
        out.u32(each);
    for (int at = 0; at < count; ++at)
        out.u16(static_cast<std::uint16_t>(at + 1));
    out.u16(0x0102).u32(0xA0B0C0D0);
    return out.bytes;
}

sdsc::Record sampleRecord() {
    sdsc::Record record;
    // `at` is unsigned, so at * 7 - 100 wraps for the first 15 values and the cast brings them
    // back as negatives: index 0 gives -100 and index 230 gives 1510. Both signs are therefore
    // tested.
    for (std::size_t at = 0; at < record.personData.size(); ++at)
        record.personData[at] = static_cast<std::int16_t>(at * 7 - 100);
    record.neighborId = -2;
    record.zoraId = 0x12345678;
    record.list = {1, 0xFFFFFFFF, 3};
    record.endValueA = 0xAAAA;
    record.endValueB = 0xBBBB;
    return record;
}

TEST(ZoraDescription, personDataCountFollowsTheVersionTable) {
    // A version between two steps keeps the count of the lower one, such as 64 for version 2, and
    // versions past the table keep 231. A negative version has no values.
    const std::pair<int, int> kCases[] = {{-1, 0},   {0, 64},   {2, 64},   {3, 80},   {12, 102},
                                          {22, 124}, {23, 144}, {43, 200}, {44, 200}, {46, 204},
                                          {47, 204}, {48, 216}, {53, 230}, {54, 231}, {1000, 231}};
    for (auto [version, count] : kCases)
        EXPECT_EQ(sdsc::personDataCount(version), count) << version;
}

TEST(ZoraDescription, readsPersonDataAsItsDataVersionsSay) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> stored;
        int count;
    };
    // The count follows the first data version: {3, 1} gives 80, the count of version 3, not the
    // 64 of version 1. A first version of -1 or 0 has no second word after it, and a second
    // version of 0 means no values, even though personDataCount(0) is 64.
    for (const Case& each :
         {Case{"dataVersion3", {3, 1}, 80}, Case{"dataVersion47", {47, 5}, 204}, Case{"dataVersion54", {54, 54}, 231},
          Case{"noSecondVersion", {0xFFFFFFFF}, 0}, Case{"dataVersion0", {0}, 0}, Case{"secondVersion0", {54, 0}, 0}}) {
        Bytes bytes = description(30, each.stored, each.count);
        // This byte must come back alone in `rest`. A parse that took one value too many or too
        // few would shift the neighbor id, the Zora id and this byte.
        bytes.push_back(0x99);
        sdsc::ZoraDescription read = sdsc::parse(bytes);
        EXPECT_EQ(read.personData.size(), static_cast<std::size_t>(each.count)) << each.name;
        // Values run from 1, so the last equals the count. Calling back() on an empty vector is
        // undefined, hence the condition.
        if (each.count > 0) {
            EXPECT_EQ(read.personData.back(), each.count) << each.name;
        }
        EXPECT_EQ(read.neighborId, 0x0102) << each.name;
        EXPECT_EQ(read.zoraId, 0xA0B0C0D0u) << each.name;
        EXPECT_EQ(read.rest, Bytes{0x99}) << each.name;
    }
    EXPECT_EQ(sdsc::parse(description(30, {0xFFFFFFFF}, 0)).dataVersion, -1);
    EXPECT_TRUE(sdsc::parse(description(30, {54, 54}, 231)).rest.empty());
}

TEST(ZoraDescription, refusesOldAndShortRecords) {
    EXPECT_EQ(failureOf([&] { sdsc::parse(description(29, {54, 54}, 231)); }), "sdsc: version too old");
    Bytes cut = description(30, {54, 54}, 231);
    // Removes the last byte of the Zora id, the final field of the head.
    cut.pop_back();
    EXPECT_EQ(failureOf([&] { sdsc::parse(cut); }), "BinaryReader: unexpected end of data");
}

TEST(ZoraDescription, recordWritesBackByteForByte) {
    Bytes bytes = sdsc::writeRecord(sampleRecord());
    std::optional<sdsc::Record> read = sdsc::readRecord(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, sampleRecord());
    EXPECT_EQ(sdsc::writeRecord(*read), bytes);
    sdsc::ZoraDescription parsed = sdsc::parse(bytes);
    EXPECT_EQ(parsed.version, 113u);
    EXPECT_EQ(parsed.personData.size(), 231u);
    EXPECT_EQ(parsed.neighborId, -2);
}

TEST(ZoraDescription, recordKeepsOnlyTheNewestLayoutWhole) {
    Bytes good = sdsc::writeRecord(sampleRecord());
    // version, two data versions, 231 values, neighbor id and Zora id come before the list version.
    constexpr std::size_t kListVersion = 12 + 462 + 2 + 4;
    // Changes one byte of a copy, so each row has a single fault. The numbers are little-endian: a
    // new low byte turns version 113 into 112.
    auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    Bytes extra = good;
    extra.push_back(0);
    Bytes cut(good.begin(), good.end() - 1);
    struct Row {
        const char* name;
        Bytes bytes;
    };
    // The list's three entries start 8 bytes after its version and take 12 bytes, which puts the
    // reserved byte at kListVersion + 20. A count of 200 claims 800 bytes, far more than remain.
    const std::vector<Row> rows = {
        {"version112", changed(0, 112)},
        {"dataVersion53", changed(4, 53)},
        {"secondDataVersion53", changed(8, 53)},
        {"listVersion2", changed(kListVersion, 2)},
        {"listCountPastData", changed(kListVersion + 4, 200)},
        {"reservedByte1", changed(kListVersion + 8 + 12, 1)},
        {"byteAfterTheEnd", extra},
        {"cut", cut},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(sdsc::readRecord(row.bytes)) << row.name;
    // `rest` begins at the list version, so it holds the whole 29-byte tail and the added byte, 30
    // in all. The parse does not look inside it, which is why list version 2 passes below.
    EXPECT_EQ(sdsc::parse(extra).rest.size(), 4u + 12 + 1 + 8 + 4 + 1);
    EXPECT_EQ(sdsc::parse(changed(kListVersion, 2)).zoraId, 0x12345678u);
}

} // namespace
} // namespace wrn

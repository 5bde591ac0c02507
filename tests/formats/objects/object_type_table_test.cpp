/*
 * Writes object type tables and reads them back, then breaks the bytes to check the failure
 * messages. The bytes hold a 64-byte name, the magic, the header values and the entries up to a
 * closing zero word. Only a zero in the last four bytes closes the table, so an entry may have
 * GUID 0.
 */
#include "formats/objects/object_type_table.h"

#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::failureOf;

objt::Entry entry(std::uint32_t guid, std::uint16_t id, std::string name) {
    objt::Entry e;
    e.guid = guid;
    // Gives -5, -2, 1 and so on: different values of both signs, so a swapped or unsigned read
    // would show.
    for (std::size_t at = 0; at < e.values.size(); ++at)
        e.values[at] = static_cast<std::int16_t>(at * 3 - 5);
    e.id = id;
    e.kind = objt::kPersonKind;
    e.name = std::move(name);
    e.flags = objt::kXmtoFlag;
    e.word = 0x01020304;
    return e;
}

objt::ObjectTypeTable sampleTable() {
    objt::ObjectTypeTable table;
    table.header0 = 85;
    table.header1 = 0x77;
    // GUID 0 in the middle tests the end check, and id 4 appears twice for the lookup.
    table.entries = {entry(0xAAAA0001, 4, "chair"), entry(0, 5, "zero guid"), entry(0xAAAA0003, 4, "")};
    return table;
}

TEST(ObjectTypeTable, writesAndReadsEveryEntryWithItsClosingZero) {
    objt::ObjectTypeTable table = sampleTable();
    Bytes bytes = objt::write(table);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 64, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), Bytes(4, 0));
    objt::ObjectTypeTable read = objt::parse(bytes);
    EXPECT_EQ(read.header0, 85u);
    EXPECT_EQ(read.header1, 0x77u);
    // The entry with GUID 0 in the middle is an ordinary entry.
    EXPECT_EQ(read.entries, table.entries);
    EXPECT_EQ(objt::write(read), bytes);
}

TEST(ObjectTypeTable, writesTheFirstHeaderValueAs85) {
    objt::ObjectTypeTable table = sampleTable();
    Bytes bytes = objt::write(table);
    // Low byte of header0, right after the name and the 4-byte magic. Reading keeps the 80, but
    // writing puts 85 in its place.
    bytes[68] = 80;
    objt::ObjectTypeTable read = objt::parse(bytes);
    EXPECT_EQ(read.header0, 80u);
    EXPECT_EQ(objt::write(read)[68], 85);
}

TEST(ObjectTypeTable, findGivesTheFirstEntryWithTheId) {
    objt::ObjectTypeTable table = sampleTable();
    ASSERT_NE(table.find(4), nullptr);
    EXPECT_EQ(table.find(4)->name, "chair");
    // A GUID of 0 does not hide an entry from find.
    EXPECT_EQ(table.find(5)->guid, 0u);
    EXPECT_EQ(table.find(6), nullptr);
}

TEST(ObjectTypeTable, refusesBadTables) {
    Bytes good = objt::write(sampleTable());
    Bytes badMagic = good;
    badMagic[64] ^= 1;
    Bytes noClosingZero(good.begin(), good.end() - 4);
    // Takes off the closing zero and the last six bytes of the final entry.
    Bytes cutEntry(good.begin(), good.end() - 10);
    Bytes trailingAfterZero = good;
    trailingAfterZero.push_back(0);
    const std::string endOfData = "BinaryReader: unexpected end of data";
    struct Row {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"shortName", Bytes(60, 0), endOfData},
        {"badMagic", badMagic, "objt: bad magic"},
        {"noClosingZero", noClosingZero, endOfData},
        {"cutEntry", cutEntry, endOfData},
        // A zero that isn't the last four bytes starts an entry, which the bytes can't hold.
        {"byteAfterTheZero", trailingAfterZero, endOfData},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failureOf([&] { objt::parse(row.bytes); }), row.message) << row.name;
}

} // namespace
} // namespace wrn

/*
 * Feeds hand-built records to the data table parser and checks what comes back: typed keys and
 * values, nested tables, the count of leftover bytes, and the message of each refusal. oneTable
 * wraps raw pair bytes in a resource with one table, and nestedPair supplies the deep input for
 * it. Refusals are compared by their full text through failureOf, so rewording a message in the
 * parser fails a test here.
 */
#include "formats/nhood/data_tables.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::datatables {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// A resource of one table named "t" with id 3, holding the given pair bytes.
Bytes oneTable(std::uint32_t pairs, const Bytes& pairBytes) {
    // The pair count is stored as given and isn't compared with pairBytes, so a test can promise
    // more pairs than it stores. The leading 7 is the version that readsEveryValueType expects
    // back.
    Bytes bytes = BuildRecordBuilder().u32(7).u32(1).u32(3).countedText("t").u32(pairs).bytes();
    bytes.insert(bytes.end(), pairBytes.begin(), pairBytes.end());
    return bytes;
}

// A key of type i32 whose value is a table nested `depth` tables deep, the innermost empty.
Bytes nestedPair(int depth) {
    BuildRecordBuilder pair;
    pair.u8(1).u32(0);
    // Each level writes a table's pair count and then the key of the pair inside it, so depth 2
    // gives the counts 1 and 0. The innermost level writes such a key too, 5 bytes that come off
    // below. The depth must be at least 1, or the outer key would be cut off instead.
    for (int level = 0; level < depth; ++level)
        pair.u8(5).u32(level + 1 < depth ? 1 : 0).u8(1).u32(0);
    Bytes bytes = pair.bytes();
    bytes.resize(bytes.size() - 5); // the innermost table has no pair
    return bytes;
}

TEST(DataTables, readsEveryValueType) {
    // Key and value are each a type byte with its payload. The word 0xFFFFFFFF is stored under
    // type 1 and under type 2, and must come back as -1 and as 4294967295.
    Bytes pairs = BuildRecordBuilder()
                      .u8(4)
                      .countedText("speed")
                      .u8(0)
                      .f32(2.5f)
                      .u8(1)
                      .u32(0xFFFFFFFF)
                      .u8(2)
                      .u32(0xFFFFFFFF)
                      .u8(2)
                      .u32(9)
                      .u8(3)
                      .u32(2)
                      .u8(4)
                      .countedText("")
                      .u8(5)
                      .u32(1)
                      .u8(1)
                      .u32(4)
                      .u8(4)
                      .countedText("inner")
                      .bytes();
    DataTables tables = parse(oneTable(4, pairs));
    EXPECT_EQ(tables.version, 7u);
    ASSERT_EQ(tables.tables.size(), 1u);
    const Table& table = tables.tables[0];
    EXPECT_EQ(table.id, 3u);
    EXPECT_EQ(table.name, "t");
    ASSERT_EQ(table.entries.size(), 4u);
    EXPECT_EQ(table.entries[0].key.type, ValueType::Text);
    EXPECT_EQ(table.entries[0].key.textValue, "speed");
    EXPECT_EQ(table.entries[0].value.f32Value, 2.5f);
    EXPECT_EQ(table.entries[1].key.i32Value, -1);
    EXPECT_EQ(table.entries[1].value.u32Value, 0xFFFFFFFFu);
    EXPECT_EQ(table.entries[2].value.type, ValueType::Bool);
    EXPECT_TRUE(table.entries[2].value.boolValue) << "any non-zero word is true";
    const Value& nested = table.entries[3].value;
    EXPECT_EQ(nested.type, ValueType::Table);
    ASSERT_EQ(nested.entries.size(), 1u);
    EXPECT_EQ(nested.entries[0].key.i32Value, 4);
    EXPECT_EQ(nested.entries[0].value.textValue, "inner");
    EXPECT_EQ(tables.unreadBytes, 0u);
    EXPECT_EQ(Value{}.type, ValueType::I32);
}

TEST(DataTables, countsTheBytesAfterTheLastTable) {
    DataTables none = parse(BuildRecordBuilder().u32(1).u32(0).bytes());
    EXPECT_TRUE(none.tables.empty());
    EXPECT_EQ(none.unreadBytes, 0u);
    // The version and a table count of 0 fill 8 bytes; the third word is left over, which is
    // counted and not refused.
    EXPECT_EQ(parse(BuildRecordBuilder().u32(1).u32(0).u32(0).bytes()).unreadBytes, 4u);
    EXPECT_EQ(parse(oneTable(0, {})).tables[0].name, "t");
    EXPECT_EQ(parse(BuildRecordBuilder().u32(1).u32(1).u32(0).u32(0).u32(0).bytes()).tables[0].name, "");
}

TEST(DataTables, allowsTablesInPairsOfDepthThirtyOneButNotThirtyTwo) {
    // A table's own pairs are depth 0, so 32 nested tables put the last in pairs of depth 31.
    DataTables deepest = parse(oneTable(1, nestedPair(32)));
    const Value* value = &deepest.tables[0].entries[0].value;
    int depth = 1;
    // Follows the first pair of each table down until one has no entries, counting the outermost
    // nested table as 1.
    while (!value->entries.empty()) {
        value = &value->entries[0].value;
        ++depth;
    }
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(failureOf([] { parse(oneTable(1, nestedPair(33))); }), "data tables: tables nested too deeply");
}

TEST(DataTables, refusesBadData) {
    // The text is stored in full, so the reader finds enough bytes and the tables' own limit has
    // to refuse it. The case with 20 bytes behind the same length gets the reader's error instead.
    Bytes bigText = BuildRecordBuilder().u8(4).u32(100001).zeros(100001).u8(1).u32(0).bytes();
    // Counts are held against the smallest possible size, 10 bytes for a pair and 12 for a table:
    // 19 bytes can't hold 2 pairs. 1000010 bytes just hold 100001 pairs, so that count gets as far
    // as the limit. A key of five letters fills the 10 bytes alone, so its missing value shows
    // only when the type byte is read.
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"value type 6", oneTable(1, {1, 0, 0, 0, 0, 6, 0, 0, 0, 0}), "data tables: unknown value type 6"},
        {"text of 100001 bytes", oneTable(1, bigText), "data tables: bad count 100001"},
        {"text past the end", oneTable(1, BuildRecordBuilder().u8(4).u32(100001).zeros(20).bytes()),
         "BinaryReader: bad count 100001"},
        {"table count past the end", BuildRecordBuilder().u32(1).u32(2).zeros(12).bytes(), "BinaryReader: bad count 2"},
        {"pair count past the end", oneTable(2, Bytes(19, 1)), "BinaryReader: bad count 2"},
        {"pair count 100001", oneTable(100001, Bytes(1000010, 0)), "data tables: bad count 100001"},
        {"value's type byte missing", oneTable(1, Bytes{4, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}),
         "BinaryReader: unexpected end of data"},
        {"version only", BuildRecordBuilder().u32(1).bytes(), "BinaryReader: unexpected end of data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { parse(c.bytes); }), c.message) << c.name;
}

} // namespace
} // namespace wrn::datatables

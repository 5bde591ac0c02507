/*
 * Checks how the group name after the 64-byte resource name is read, with inputs spelled out in
 * hex.
 */
#include "formats/code/glob.h"

#include "support/failure.h"
#include "support/object_code_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::glob {
namespace {

using test::Bytes;

Bytes afterName(std::string_view hex) { return test::namedHex("g", hex); }

TEST(Glob, readsTheHandWrittenFixture) {
    Bytes file = afterName("05 53656d6973"); // length 5, "Semis"
    ASSERT_EQ(test::globResource("g", "Semis").bytes, file);
    SemiGlobalReference reference = parse(file);
    EXPECT_EQ(reference.name, "g");
    EXPECT_EQ(reference.groupName, "Semis");
}

// A length byte that fits the remaining data bounds the name. Otherwise the length byte is itself
// the first character: 0x47 is 71, more than the bytes left, so the text starts with 'G' and runs
// to a zero byte or the end of the data.
TEST(Glob, readsTheGroupNameByItsLengthOrElseAsZeroTerminatedText) {
    struct Row {
        const char* name;
        const char* hex;
        std::string group;
    } rows[] = {
        {"empty name", "00", ""},
        {"length fills the rest", "03 616263", "abc"},
        {"bytes after the name", "02 616263", "ab"},
        {"length past the data", "47 61626300 78", "Gabc"},
        {"no zero byte", "47 616263", "Gabc"},
        {"zero right after", "09 00", "\t"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(parse(afterName(row.hex)).groupName, row.group) << row.name;
}

TEST(Glob, refusesDataWithoutTheLengthByte) {
    EXPECT_EQ(test::failureOf([] { parse(Bytes(64, 0)); }), "BinaryReader: unexpected end of data");
}

} // namespace
} // namespace wrn::glob

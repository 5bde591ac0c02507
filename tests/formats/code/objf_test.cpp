/*
 * Checks the reader of function lists, where each entry is a pair of 16-bit tree numbers, the
 * check tree before the action tree. A hand-written file fixes the byte layout and confirms the
 * builder that the other tests use. The rest covers the limit of 1024 functions and data that ends
 * early.
 */
#include "formats/code/objf.h"

#include "support/failure.h"
#include "support/object_code_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::objf {
namespace {

using test::Bytes;
using test::failureOf;
using test::ObjfSpec;

TEST(Objf, readsTheHandWrittenFixture) {
    Bytes file = test::namedHex("f", "01000000 02000000 03000000" // header words, not interpreted
                                     "02000000"                   // count
                                     "0110 0210 0000 0320");      // check and action tree of each function
    ASSERT_EQ(
        test::objfResource({.name = "f", .headerWords = {1, 2, 3}, .functions = {{0x1001, 0x1002}, {0, 0x2003}}}).bytes,
        file);

    std::vector<Function> functions = parse(file);
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0].checkTree, 0x1001);
    EXPECT_EQ(functions[0].actionTree, 0x1002);
    EXPECT_EQ(functions[1].checkTree, 0);
    EXPECT_EQ(functions[1].actionTree, 0x2003);
}

TEST(Objf, readsUpTo1024Functions) {
    // A count of 0 is valid and gives an empty list.
    EXPECT_TRUE(parse(test::objfResource({}).bytes).empty());
    std::vector<test::ObjfFunction> many(1024, {7, 8});
    std::vector<Function> functions = parse(test::objfResource({.functions = many}).bytes);
    ASSERT_EQ(functions.size(), 1024u);
    EXPECT_EQ(functions.back().actionTree, 8);
}

TEST(Objf, refusesBadData) {
    const std::string end = "BinaryReader: unexpected end of data";
    // The explicit count overrides the one that would follow from the list: the file claims two
    // functions but holds 4 bytes of entries. Padding brings that to 6 of the 8 needed, so the
    // data ends inside the second entry.
    Bytes shortEntries = test::objfResource({.functions = {{1, 2}}, .count = 2}).bytes;
    shortEntries.resize(shortEntries.size() + 2, 0); // 6 bytes of entries for two functions
    // The 64-byte name and three header words end at byte 76, where the count starts, so 75, 76
    // and 79 bytes stop just before, at and inside it. The rows with too many functions carry no
    // entries, yet they get the limit message, so the limit is checked before entries are read.
    const test::BadInput rows[] = {
        {"header cut short", Bytes(75, 0), end},
        {"no count", Bytes(76, 0), end},
        {"count cut short", Bytes(79, 0), end},
        {"entries run past the data", shortEntries, end},
        {"1025 functions", test::objfResource({.count = 1025}).bytes, "OBJf: too many functions"},
        {"largest count", test::objfResource({.count = 0xFFFFFFFF}).bytes, "OBJf: too many functions"},
    };
    for (const test::BadInput& row : rows)
        EXPECT_EQ(failureOf([&] { parse(row.bytes); }), row.message) << row.name;
}

} // namespace
} // namespace wrn::objf

/*
 * Checks the reader of named float values against one byte string written by hand, then against
 * files from a builder. The first test also compares the builder's output with the hand-written
 * bytes, so the later tests can rely on it. Bad input must raise an exception whose text matches
 * exactly.
 */
#include "formats/code/fcns.h"

#include "support/failure.h"
#include "support/object_code_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::fcns {
namespace {

using test::Bytes;
using test::failureOf;

TEST(Fcns, readsTheHandWrittenFixture) {
    Bytes file = test::namedHex("t", "534e4346 02000000 44444444 02000000" // signature, version, skipped word, count
                                     "03 616263 0000c03f ee"               // "abc" 1.5, skipped byte
                                     "00 000080bf ee");                    // "" -1.0
    ASSERT_EQ(test::fcnsResource({.name = "t", .version = 2, .values = {{"abc", 1.5f}, {"", -1.0f}}}).bytes, file);

    Tunings tunings = parse(file);
    EXPECT_EQ(tunings.name, "t");
    EXPECT_EQ(tunings.version, 2u);
    ASSERT_EQ(tunings.values.size(), 2u);
    EXPECT_EQ(tunings.values[0].name, "abc");
    EXPECT_EQ(tunings.values[0].value, 1.5f);
    EXPECT_EQ(tunings.values[1].name, "");
    EXPECT_EQ(tunings.values[1].value, -1.0f);
}

// Names compare whole and case-sensitively, and of two equal names the earlier one wins: the
// lookup gives 3, not 9.
TEST(Fcns, findsTheFirstValueOfExactlyThatName) {
    Tunings tunings = parse(test::fcnsResource({.values = {{"random selection count", 3.0f},
                                                           {"autonomy memory count", 5.0f},
                                                           {"random selection count", 9.0f}}})
                                .bytes);
    EXPECT_EQ(tunings.find("random selection count"), 3.0f);
    EXPECT_EQ(tunings.find("autonomy memory count"), 5.0f);
    EXPECT_EQ(tunings.find("Autonomy memory count"), std::nullopt);
    EXPECT_EQ(tunings.find("autonomy memory"), std::nullopt);
    EXPECT_EQ(Tunings{}.find(""), std::nullopt);
}

TEST(Fcns, refusesBadData) {
    const std::string end = "BinaryReader: unexpected end of data";
    Bytes tenPromised = test::fcnsResource({.count = 10}).bytes;
    // Ten values need at least 60 bytes, since even one with an empty name takes 1 length byte, 4
    // value bytes and 1 skipped byte. With 59 the count itself is refused, before a value is read.
    tenPromised.resize(tenPromised.size() + 59, 0);
    Bytes shortValue = test::fcnsResource({.values = {{"abcdefgh", 1.0f}}}).bytes;
    // This drops the skipped byte that ends the value, so the name and the float are still whole.
    // The 13 bytes left pass the count check, and the failure comes from the missing last byte.
    shortValue.pop_back();
    const test::BadInput rows[] = {
        {"shorter than the name", Bytes(63, 0), end},
        {"no signature", Bytes(64, 0), end},
        {"wrong signature", test::fcnsResource({.signature = 0x534E4346}).bytes, "FCNS: bad signature"},
        {"ten values in 59 bytes", tenPromised, "BinaryReader: bad count 10"},
        {"largest count", test::fcnsResource({.count = 0xFFFFFFFF}).bytes, "BinaryReader: bad count 4294967295"},
        {"value cut short", shortValue, end},
    };
    for (const test::BadInput& row : rows)
        EXPECT_EQ(failureOf([&] { parse(row.bytes); }), row.message) << row.name;
}

} // namespace
} // namespace wrn::fcns

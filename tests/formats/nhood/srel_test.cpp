/*
 * Checks relationship records: a version, a count of at most 256, and that many 32-bit values.
 * parse takes versions 2 and 3 and reports how many bytes it left unread, while readRecord takes
 * only a version 2 record with nothing missing or left over, which writeRecord can then restore
 * byte for byte.
 */
#include "formats/nhood/srel.h"

#include "support/byte_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ByteBuilder;
using test::failureOf;

// Stores as many values as `count` says, so a refused count of 257 is refused for the limit and
// not for lack of data.
Bytes relationship(std::uint32_t version, std::uint32_t count) {
    ByteBuilder out;
    out.u32(version).u32(count);
    for (std::uint32_t at = 0; at < count; ++at)
        out.u32(at * 10);
    return out.bytes;
}

TEST(Relationship, readsVersions2And3AndCountsWhatFollows) {
    srel::Relationship three = srel::parse(relationship(3, 4));
    EXPECT_EQ(three.version, 3u);
    EXPECT_EQ(three.values, (std::vector<std::uint32_t>{0, 10, 20, 30}));
    Bytes extra = relationship(2, 4);
    extra.push_back(0);
    EXPECT_EQ(srel::parse(extra).unreadBytes, 1u);
    EXPECT_EQ(srel::parse(relationship(2, 256)).values.size(), 256u);
}

TEST(Relationship, refusesOtherVersionsAndTooManyValues) {
    EXPECT_EQ(failureOf([] { srel::parse(relationship(4, 0)); }), "srel: unsupported version 4");
    // The version is shown as a signed number, so 0xFFFFFFFF appears as -1.
    EXPECT_EQ(failureOf([] { srel::parse(relationship(0xFFFFFFFF, 0)); }), "srel: unsupported version -1");
    EXPECT_EQ(failureOf([] { srel::parse(relationship(2, 257)); }), "srel: too many values");
    Bytes cut = relationship(2, 3);
    cut.pop_back();
    EXPECT_EQ(failureOf([&] { srel::parse(cut); }), "BinaryReader: unexpected end of data");
}

TEST(Relationship, keepsOnlyExactVersion2RecordsAndWritesThemBack) {
    Bytes bytes = relationship(2, 5);
    std::optional<srel::Record> record = srel::readRecord(bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(srel::writeRecord(*record), bytes);
    Bytes extra = bytes;
    extra.push_back(0);
    Bytes cut(bytes.begin(), bytes.end() - 1);
    // The first entry is a valid version 3 record that parse would take. The last ends inside the
    // version word.
    for (const Bytes& bad : {relationship(3, 4), extra, cut, relationship(2, 257), Bytes{2, 0}})
        EXPECT_FALSE(srel::readRecord(bad));
    // The parentheses make a vector of 257 zeros; the writer keeps the same limit of 256 as the
    // parse.
    EXPECT_EQ(failureOf([] { srel::writeRecord({std::vector<std::uint32_t>(257)}); }),
              "srel: too many values to write");
}

} // namespace
} // namespace wrn

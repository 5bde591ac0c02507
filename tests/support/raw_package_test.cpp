/*
 * Checks that RawPackageBuilder lays a package out as a 96-byte header, the added data, then the
 * index. Each test sets fields on a builder, adds content, calls build() and reads words back at
 * fixed offsets.
 */
#include "support/raw_package.h"

#include <gtest/gtest.h>

namespace wrn::test {
namespace {

TEST(RawPackageBuilder, writesTheHeaderWordsItWasAskedFor) {
    RawPackageBuilder builder;
    builder.minorVersion = 0;
    builder.indexMinorVersion = 2;
    builder.holeCount = 3;
    builder.holeOffset = 0x1234;
    builder.holeSize = 24;
    builder.add(1, 2, 3, bytesOf("abcd"));
    std::vector<std::uint8_t> bytes = builder.build();

    // Index minor version 2 gives entries of six words, 24 bytes. The data fills bytes 96 to 99,
    // so the index starts at 100. The hole fields only change header words: a hole size of 24 adds
    // nothing to the total.
    ASSERT_EQ(bytes.size(), 96u + 4u + 24u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "DBPF");
    EXPECT_EQ(getU32(bytes, 4), 1u);
    EXPECT_EQ(getU32(bytes, 8), 0u);
    EXPECT_EQ(getU32(bytes, 32), 7u);
    EXPECT_EQ(getU32(bytes, 36), 1u);
    EXPECT_EQ(getU32(bytes, 40), 100u);
    EXPECT_EQ(getU32(bytes, 44), 24u);
    EXPECT_EQ(getU32(bytes, 48), 3u);
    EXPECT_EQ(getU32(bytes, 52), 0x1234u);
    EXPECT_EQ(getU32(bytes, 56), 24u);
    EXPECT_EQ(getU32(bytes, 60), 2u);
    // The entry: type, group, instance, instance-high, offset, size.
    EXPECT_EQ(getU32(bytes, 100), 1u);
    EXPECT_EQ(getU32(bytes, 104), 2u);
    EXPECT_EQ(getU32(bytes, 108), 3u);
    EXPECT_EQ(getU32(bytes, 112), 0u);
    EXPECT_EQ(getU32(bytes, 116), 96u);
    EXPECT_EQ(getU32(bytes, 120), 4u);
}

TEST(RawPackageBuilder, keepsOverriddenPlacesAndMagicAsGiven) {
    RawPackageBuilder builder;
    builder.magic = "DBPX";
    builder.indexCount = 5;
    builder.indexOffset = 0xFFFFFFF0;
    builder.add(RawEntry{7, 8, 9, 0, bytesOf("xy"), 1000, 50});
    std::vector<std::uint8_t> bytes = builder.build();

    // The entry here takes 20 bytes, with no instance-high word, and starts at 98 whatever index
    // offset the header claims.
    ASSERT_EQ(bytes.size(), 96u + 2u + 20u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "DBPX");
    EXPECT_EQ(getU32(bytes, 36), 5u);
    EXPECT_EQ(getU32(bytes, 40), 0xFFFFFFF0u);
    EXPECT_EQ(getU32(bytes, 98 + 12), 1000u);
    EXPECT_EQ(getU32(bytes, 98 + 16), 50u);
}

TEST(RawPackageBuilder, writesCompressionRecordsOfTheIndexVersionsWidth) {
    for (std::uint32_t minor : {1u, 2u}) {
        RawPackageBuilder builder;
        builder.indexMinorVersion = minor;
        builder.addCompressionDirectory({{1, 2, 3, 4, 500}});
        std::vector<std::uint8_t> bytes = builder.build();
        // For minor 2 the record fills 96 to 115, so its last word is at 112 and the index starts
        // at 116. For minor 1 those two are 108 and 112.
        std::size_t recordSize = minor == 2 ? 20 : 16;
        EXPECT_EQ(getU32(bytes, 96 + recordSize + 0), kCompressionDirectoryType) << minor;
        EXPECT_EQ(getU32(bytes, 96 + recordSize - 4), 500u) << minor;
    }
}

} // namespace
} // namespace wrn::test

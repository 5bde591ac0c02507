/*
 * Pins the checksums and the two ids built on them to fixed values. groupId and scenegraphKey
 * lower-case their text before hashing while crc24 and crc32 take it as given, so the expected ids
 * are hashed from lower-case text.
 */
#include "formats/hash.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::hash {
namespace {

TEST(Hash, checksumsGiveTheirPublishedCheckValues) {
    EXPECT_EQ(crc24("123456789"), 0x21CF02u);
    EXPECT_EQ(crc32("123456789"), 0x0376E6E7u);
    // Empty text gives back the starting value of each checksum, since no byte changes it and
    // nothing is inverted at the end.
    EXPECT_EQ(crc24(""), 0xB704CEu);
    EXPECT_EQ(crc32(""), 0xFFFFFFFFu);
}

TEST(Hash, checksumsDoNotLowerCase) {
    EXPECT_NE(crc24("ABC"), crc24("abc"));
    EXPECT_NE(crc32("ABC"), crc32("abc"));
}

TEST(Hash, groupIdIsTheLowerCasedCrc24UnderTheHighByte7F) {
    EXPECT_EQ(groupId(""), 0x7FB704CEu);
    EXPECT_EQ(groupId("abc"), 0x7FBA1C7Bu);
    EXPECT_EQ(groupId("ABC"), 0x7FBA1C7Bu);
    EXPECT_EQ(groupId("N001_Lot3.package"), 0x7F000000u | crc24("n001_lot3.package"));
}

TEST(Hash, loweringChangesOnlyAsciiCapitals) {
    // The characters [ and @ are the ASCII neighbours of Z and A, so a range that is off by one
    // shows here.
    EXPECT_EQ(lowered("Zé\xC3\x89Z[@"), "zé\xC3\x89z[@");
    EXPECT_EQ(groupId("\xC3\x89t\xC3\xA9"), 0x7F000000u | crc24("\xC3\x89t\xC3\xA9"));
}

TEST(Hash, scenegraphKeyPutsCrc32HighAndCrc24LowWithAnFFByte) {
    EXPECT_EQ(scenegraphKey(""), 0xFFFFFFFF'FFB704CEull);
    std::uint64_t key = scenegraphKey("AFBodyDress_TXMT");
    EXPECT_EQ(key >> 32, crc32("afbodydress_txmt"));
    EXPECT_EQ(key & 0xFFFFFFFF, 0xFF000000u | crc24("afbodydress_txmt"));
}

TEST(Hash, listedNamesKeepAZeroHighByteAsWholeNamesOnly) {
    // Hashing the entry as it stands also requires the list itself to be in lower case.
    for (std::string_view name : kWithoutHighByte) {
        std::uint64_t key = scenegraphKey(name);
        EXPECT_EQ(key & 0xFFFFFFFF, crc24(name)) << name;
        EXPECT_EQ(key >> 32, crc32(name)) << name;
    }
    // The shift binds tighter than the &, so this picks bits 24 to 31, the byte above the CRC-24.
    EXPECT_EQ(scenegraphKey("A-Teach-See_anim") >> 24 & 0xFF, 0x00u);
    EXPECT_EQ(scenegraphKey("a-teach-see_anim2") >> 24 & 0xFF, 0xFFu);
    EXPECT_EQ(scenegraphKey("xa-teach-see_anim") >> 24 & 0xFF, 0xFFu);
}

} // namespace
} // namespace wrn::hash

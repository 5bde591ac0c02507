/*
 * Pins the byte-level contract of BinaryReader and BinaryWriter: little-endian numbers, fixed-size
 * and length-prefixed strings, and the bounds checks. Failing reads must throw an exact message,
 * and several tests then read on or look at the position to show that the failure consumed
 * nothing. The writer is held to literal bytes, and its length-prefixed text is also read back
 * through the reader.
 */
#include "formats/binary_reader.h"

#include "support/failure.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::failureOf;

// The single leading byte puts the wider reads at the odd offsets 1 and 3, so the reader can't
// depend on alignment.
TEST(BinaryReader, readsLittleEndianValues) {
    Bytes bytes{0x01, 0x02, 0x01, 0x78, 0x56, 0x34, 0x12};
    BinaryReader reader{bytes};
    EXPECT_EQ(reader.u8(), 0x01);
    EXPECT_EQ(reader.u16(), 0x0102);
    EXPECT_EQ(reader.u32(), 0x12345678u);
    EXPECT_EQ(reader.left(), 0u);
}

TEST(BinaryReader, readsSignedValuesAndFloats) {
    // The bytes FE FF form 0xFFFE, which is -2 as a signed 16-bit value; 00 00 C0 BF form
    // 0xBFC00000, the float -1.5.
    Bytes bytes{0xFE, 0xFF, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xC0, 0xBF, 0x01, 0x00, 0x80, 0x7F};
    BinaryReader reader{bytes};
    EXPECT_EQ(reader.i16(), -2);
    EXPECT_EQ(reader.i16(), -32768);
    EXPECT_EQ(reader.i32(), 2147483647);
    EXPECT_EQ(reader.f32(), -1.5f);
    // A NaN keeps its payload bits: lossless readers write it back as it was.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(reader.f32()), 0x7F800001u);
    const std::string endOfData = "BinaryReader: unexpected end of data";
    EXPECT_EQ(failureOf([&] { reader.i16(); }), endOfData);
    EXPECT_EQ(failureOf([&] { reader.i32(); }), endOfData);
    EXPECT_EQ(failureOf([&] { reader.f32(); }), endOfData);
}

// The header takes 64 bytes however short the name is. The 0x2A placed after it must therefore be
// the next byte, whether the name was read or skipped.
TEST(BinaryReader, nameHeaderKeepsTheTextBeforeTheFirstZero) {
    struct Case {
        const char* name;
        std::string header;
        std::string expected;
    };
    // The explicit length 5 keeps the zero inside "ab\0cd"; built from the bare literal, the
    // string would end at "ab".
    const std::vector<Case> cases{
        {"padded", std::string("Lamp") + std::string(60, '\0'), "Lamp"},
        {"textAfterTheZero", std::string("ab\0cd", 5) + std::string(59, 'x'), "ab"},
        {"noZero", std::string(64, 'n'), std::string(64, 'n')},
        {"empty", std::string(64, '\0'), ""},
    };
    for (const Case& row : cases) {
        Bytes bytes(row.header.begin(), row.header.end());
        bytes.push_back(0x2A);
        BinaryReader reader{bytes};
        EXPECT_EQ(reader.nameHeader(), row.expected) << row.name;
        EXPECT_EQ(reader.u8(), 0x2A) << row.name;
        BinaryReader skipping{bytes};
        skipping.skipNameHeader();
        EXPECT_EQ(skipping.u8(), 0x2A) << row.name;
    }
    // One byte short of a header: both calls must fail and leave the position at 0.
    Bytes shortHeader(63, 0);
    BinaryReader reader{shortHeader};
    EXPECT_EQ(failureOf([&] { reader.nameHeader(); }), "BinaryReader: unexpected end of data");
    EXPECT_EQ(failureOf([&] { reader.skipNameHeader(); }), "BinaryReader: unexpected end of data");
    EXPECT_EQ(reader.pos, 0u);
}

// After the skip one byte is left, so each read of two or more fails. Reading 0xAA afterwards
// shows that none of them moved the position.
TEST(BinaryReader, shortReadFailsAndKeepsPosition) {
    Bytes bytes{0x00, 0x00, 0x00, 0xAA};
    BinaryReader reader{bytes};
    reader.skip(3);
    const std::string endOfData = "BinaryReader: unexpected end of data";
    EXPECT_EQ(failureOf([&] { reader.u16(); }), endOfData);
    EXPECT_EQ(failureOf([&] { reader.u32(); }), endOfData);
    EXPECT_EQ(failureOf([&] { reader.bytes(2); }), endOfData);
    EXPECT_EQ(failureOf([&] { reader.skip(2); }), endOfData);
    EXPECT_EQ(failureOf([&] { reader.text(2); }), endOfData);
    EXPECT_EQ(reader.pos, 3u);
    EXPECT_EQ(reader.u8(), 0xAA);
    EXPECT_EQ(failureOf([&] { reader.u8(); }), endOfData);
    EXPECT_EQ(reader.pos, 4u);
}

TEST(BinaryReader, zeroLengthReadsAtTheEndSucceed) {
    Bytes bytes{0x01};
    BinaryReader reader{bytes};
    reader.skip(1);
    EXPECT_TRUE(reader.text(0).empty());
    EXPECT_TRUE(reader.bytes(0).empty());
}

// The zero is consumed but not returned, so "AB" leaves the position at 3. The remaining 0x43 has
// no terminator; that read fails without moving, which is why one more byte can still be skipped
// before the last attempt at the very end.
TEST(BinaryReader, cStringStopsAtTheZeroByte) {
    Bytes bytes{0x41, 0x42, 0x00, 0x43};
    BinaryReader reader{bytes};
    EXPECT_EQ(reader.cString(), "AB");
    EXPECT_EQ(reader.pos, 3u);
    EXPECT_EQ(failureOf([&] { reader.cString(); }), "BinaryReader: unexpected end of data");
    reader.skip(1);
    EXPECT_EQ(failureOf([&] { reader.cString(); }), "BinaryReader: unexpected end of data");
}

struct VarStringCase {
    const char* name;
    Bytes bytes;
    std::string expected; // the text, or the failure message
};

// The count holds seven bits a byte, lowest first, and a set high bit means that another byte
// follows: 80 01 is 0 + 1 * 128 = 128. A fifth byte that still continues is a bad length, while FF
// FF FF FF 7F ends in time and fails only because the text isn't there.
TEST(BinaryReader, varStringCases) {
    Bytes long128{0x80, 0x01};
    long128.insert(long128.end(), 128, 'x');
    const std::vector<VarStringCase> cases{
        {"empty", {0x00}, ""},
        {"twoByteCount", long128, std::string(128, 'x')},
        {"fifthByteContinues", {0x80, 0x80, 0x80, 0x80, 0x80}, "BinaryReader: bad string length"},
        {"endsInsideCount", {0x85}, "BinaryReader: unexpected end of data"},
        {"textLongerThanData", {0x03, 'a', 'b'}, "BinaryReader: unexpected end of data"},
        {"fiveByteCountPastData", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "BinaryReader: unexpected end of data"},
    };
    for (const VarStringCase& row : cases) {
        BinaryReader reader{row.bytes};
        std::string got;
        try {
            got = reader.varString();
        } catch (const std::runtime_error& error) {
            got = error.what();
        }
        EXPECT_EQ(got, row.expected) << row.name;
    }
}

// Ten bytes are left throughout. With elements of 4 bytes, 2 need 8 and fit, but 3 need 12 and
// don't. An element size of 0 still bounds the count by the bytes left, so 10 passes and 11 fails.
TEST(BinaryReader, checkedCountBoundsByBytesLeft) {
    Bytes bytes(10, 0);
    BinaryReader reader{bytes};
    EXPECT_EQ(failureOf([&] { (void)reader.checkedCount(-1, 4); }), "BinaryReader: bad count -1");
    EXPECT_EQ(reader.checkedCount(2, 4), 2u);
    EXPECT_EQ(failureOf([&] { (void)reader.checkedCount(3, 4); }), "BinaryReader: bad count 3");
    EXPECT_EQ(reader.checkedCount(10, 0), 10u);
    EXPECT_EQ(failureOf([&] { (void)reader.checkedCount(11, 0); }), "BinaryReader: bad count 11");
}

TEST(BinaryWriter, writesLittleEndianAndVariableCounts) {
    BinaryWriter writer;
    writer.u32(1);
    writer.u16(258);
    EXPECT_EQ(writer.bytes, (Bytes{0x01, 0x00, 0x00, 0x00, 0x02, 0x01}));

    BinaryWriter signedValues;
    signedValues.i16(-2);
    signedValues.i32(-3);
    signedValues.f32(-1.5f);
    EXPECT_EQ(signedValues.bytes, (Bytes{0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0xBF}));

    // 300 is 2 * 128 + 44, so its prefix is 44 with the high bit set, 0xAC, and then 2. 128 is the
    // first length that needs a second byte.
    for (auto [length, prefix] :
         {std::pair{0, Bytes{0x00}}, std::pair{128, Bytes{0x80, 0x01}}, std::pair{300, Bytes{0xAC, 0x02}}}) {
        BinaryWriter text;
        text.text(std::string(length, 'q'));
        ASSERT_EQ(text.bytes.size(), prefix.size() + length) << length;
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), text.bytes.begin())) << length;
        BinaryReader back{text.bytes};
        EXPECT_EQ(back.varString(), std::string(length, 'q')) << length;
    }
}

// A name of 127 characters takes 128 bytes, one of them the length; 127 is the largest length
// whose high bit is clear. The refusal must come before anything is appended, so the size stays at
// 128.
TEST(BinaryWriter, classNameTakesOnlyShortNames) {
    BinaryWriter writer;
    writer.className(std::string(127, 'c'));
    EXPECT_EQ(writer.bytes.size(), 128u);
    EXPECT_EQ(writer.bytes[0], 127);
    EXPECT_EQ(failureOf([&] { writer.className(std::string(128, 'c')); }), "a class name is too long to write");
    EXPECT_EQ(writer.bytes.size(), 128u);
}

} // namespace
} // namespace wrn

/*
 * Checks the object definition reader, which turns the bytes after a 64-byte name into 16-bit
 * words, and the lookups on those words. Parsing keeps what is there, up to 108 words, and accepts
 * short data. The lookups then have to cope with words that were not stored, which the last two
 * tests cover by building definitions directly.
 */
#include "formats/code/objd.h"

#include "support/failure.h"
#include "support/object_code_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::objd {
namespace {

using test::Bytes;
using test::failureOf;

TEST(Objd, readsTheHandWrittenFixture) {
    Bytes file = test::namedHex("d", "0100 ffff 77"); // two words and an odd byte that is not read
    ASSERT_EQ(test::objdResource("d", {1, 0xFFFF}, {0x77}).bytes, file);

    ObjectDefinition definition = parse(file);
    EXPECT_EQ(definition.name, "d");
    EXPECT_EQ(definition.words, (std::vector<std::uint16_t>{1, 0xFFFF}));
}

TEST(Objd, keepsAtMost108Words) {
    struct Case {
        std::size_t bytesAfterName;
        std::size_t words;
    };
    // An odd last byte makes no word: 31 bytes give 15. 216 bytes fill all 108 words, and what
    // follows them is ignored.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{31, 15}, Case{216, 108}, Case{217, 108}, Case{300, 108}}) {
        Bytes file(64 + c.bytesAfterName, 0);
        for (std::size_t i = 64; i < file.size(); ++i)
            file[i] = static_cast<std::uint8_t>(i);
        ObjectDefinition definition = parse(file);
        ASSERT_EQ(definition.words.size(), c.words) << c.bytesAfterName;
        if (c.words > 0) {
            // The last word kept starts at 64 + 2 * (words - 1). With 15 words that is byte 92,
            // and since each byte holds its own index the word is 0x5D5C.
            EXPECT_EQ(definition.words.back(), file[62 + 2 * c.words] | file[63 + 2 * c.words] << 8);
        }
    }
    EXPECT_EQ(failureOf([] { parse(Bytes(63, 0)); }), "BinaryReader: unexpected end of data");
}

std::vector<std::uint16_t> numberedWords(std::size_t count) {
    std::vector<std::uint16_t> words;
    // Each word carries its own index, so a wrong result shows which word was read: 0x10E is word
    // 14.
    for (std::size_t i = 0; i < count; ++i)
        words.push_back(static_cast<std::uint16_t>(0x100 + i));
    return words;
}

// The value that two neighbouring numbered words form, with the lower index in the low half:
// pairOf(0) is 0x01010100.
std::int32_t pairOf(std::size_t low) { return static_cast<std::int32_t>((0x100 + low) | (0x101 + low) << 16); }

TEST(Objd, scriptFieldAnswersItsWholeTable) {
    ObjectDefinition definition{.name = "", .words = numberedWords(108)};
    // Single words are read as signed, so 0xFFFF gives -1 and 0x8000 gives -32768. None of the
    // pairs below uses word 5 or 6.
    definition.words[5] = 0xFFFF;
    definition.words[6] = 0x8000;
    struct Case {
        std::size_t index;
        std::optional<std::int32_t> value;
    };
    // Indexes 0 to 107 give one word, 201 to 210 give 32-bit pairs from scattered positions, and
    // the indexes tried between and beyond those ranges give no value.
    const Case cases[] = {
        {0, 0x100},
        {5, -1},
        {6, -32768},
        {107, 0x100 + 107},
        {108, std::nullopt},
        {150, std::nullopt},
        {200, std::nullopt},
        {201, pairOf(0)},
        {202, pairOf(14)},
        {203, pairOf(70)},
        {204, pairOf(72)},
        {205, pairOf(92)},
        {206, pairOf(21)},
        {207, pairOf(23)},
        {208, pairOf(29)},
        {209, pairOf(52)},
        {210, pairOf(64)},
        {211, std::nullopt},
        {100000, std::nullopt},
    };
    for (Case c : cases)
        EXPECT_EQ(definition.scriptField(c.index), c.value) << c.index;
}

TEST(Objd, scriptFieldReadsMissingWordsAsZero) {
    ObjectDefinition fifteen{.name = "", .words = numberedWords(15)};
    EXPECT_EQ(fifteen.scriptField(202), 0x100 + 14) << "the GUID's high word isn't stored";
    // A word inside the table but past the stored data is 0, unlike an index outside the table,
    // which gives nullopt.
    EXPECT_EQ(fifteen.scriptField(15), 0);
    ObjectDefinition twenty{.name = "", .words = numberedWords(20)};
    EXPECT_EQ(twenty.scriptField(107), 0);
    EXPECT_EQ(twenty.scriptField(210), 0);
    ObjectDefinition highHalf{.name = "", .words = {0x0001, 0xFFFF}};
    // The sign comes from the joined 32 bits. The low half is not sign-extended on its own.
    EXPECT_EQ(highHalf.scriptField(201), static_cast<std::int32_t>(0xFFFF0001u));
}

TEST(Objd, theGuidNeedsWord14AndReadsAMissingWord15AsZero) {
    std::vector<std::uint16_t> words(16, 0);
    words[14] = 0x0001;
    words[15] = 0x8002;
    const struct {
        std::size_t count;
        std::uint32_t guid;
    } rows[] = {{0, 0}, {14, 0}, {15, 0x0001}, {16, 0x80020001}};
    // With 14 words the GUID's low half is missing and the result is 0. With 15 the high half
    // counts as 0, and with 16 both halves are used.
    for (const auto& row : rows) {
        const ObjectDefinition definition{
            .name = "", .words = {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(row.count)}};
        EXPECT_EQ(definition.guid(), row.guid) << row.count;
    }
}

} // namespace
} // namespace wrn::objd

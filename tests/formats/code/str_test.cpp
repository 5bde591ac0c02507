/*
 * Checks the readers of string tables, name maps and reference lists, and the writer of string
 * records. str::parse takes several stored forms and fails with a message on short data, while
 * str::readRecord returns an empty optional unless the bytes are exactly what str::writeRecord
 * would give. Inputs are chained together with Builder, and expected failures are compared by
 * their message through test::failureOf. The name map refuses a count that its data can't hold,
 * whereas the reference list stops where its data ends.
 */
#include "formats/code/namemap.h"
#include "formats/code/reflist.h"
#include "formats/code/str.h"

#include "support/failure.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian bytes built by hand, so the readers are checked against the layout and not their own writer.
struct Builder {
    // The chained calls return a reference to a temporary Builder, so its bytes have to be copied
    // or used within the same expression.
    Bytes bytes;

    Builder& name(std::string_view text, std::size_t field = 64) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        // The text is already in bytes, so the new size is the old one plus field. Shorter text is
        // padded with zeros, longer text is cut to the field, and text of exactly that length gets
        // no zero.
        bytes.resize(bytes.size() + field - text.size(), 0);
        return *this;
    }
    Builder& u8(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // The low byte goes first; u32 builds on this, so 0x49596978 is stored as 78 69 59 49.
    Builder& u16(std::uint16_t value) { return u8(value & 0xFF).u8(value >> 8); }
    Builder& u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    // Adds neither a length nor a closing zero, so a Pascal text needs its length byte written
    // before it.
    Builder& raw(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    Builder& zeroText(std::string_view text) { return raw(text).u8(0); }
};

std::vector<str::Entry> entriesOf(const str::StringTable& table) { return table.entries; }

TEST(StringTable, ReadsEachStoredForm) {
    struct Row {
        const char* name;
        Bytes bytes;
        std::uint16_t format;
        std::vector<str::Entry> entries;
    };
    // 0xFFFF stores one text per entry, 0xFFFE a text and a description, and 0xFFFD a language
    // byte before both. The forms without a language give language 1. In the Pascal form 0x0300 is
    // stored as 00 03: the first byte is format 0 and the second is the count of 3. A single byte
    // after the name is too short for a format word and gives a known, empty table.
    const Row rows[] = {
        {"texts only",
         Builder().name("T").u16(0xFFFF).u16(2).zeroText("one").zeroText("").bytes,
         0xFFFF,
         {{1, "one", ""}, {1, "", ""}}},
        {"with descriptions",
         Builder().name("T").u16(0xFFFE).u16(1).zeroText("Door").zeroText("a door").bytes,
         0xFFFE,
         {{1, "Door", "a door"}}},
        {"with languages",
         Builder()
             .name("T")
             .u16(0xFFFD)
             .u16(2)
             .u8(1)
             .zeroText("Hi")
             .zeroText("")
             .u8(7)
             .zeroText("Hallo")
             .zeroText("de")
             .bytes,
         0xFFFD,
         {{1, "Hi", ""}, {7, "Hallo", "de"}}},
        {"Pascal texts",
         Builder().name("T").u16(0x0300).u8(1).raw("a").u8(0).u8(2).raw("bc").bytes,
         0,
         {{1, "a", ""}, {1, "", ""}, {1, "bc", ""}}},
        {"no format word", Builder().name("T").u8(9).bytes, 0, {}},
    };
    for (const Row& row : rows) {
        str::StringTable table = str::parse(row.bytes);
        EXPECT_EQ(table.name, "T") << row.name;
        EXPECT_EQ(table.format, row.format) << row.name;
        EXPECT_TRUE(table.known) << row.name;
        EXPECT_EQ(entriesOf(table), row.entries) << row.name;
    }
}

TEST(StringTable, KeepsAnUnknownFormatWithoutReadingEntries) {
    // An unknown format is no failure: the word is kept and known is false, so a caller has to
    // check known before taking the empty list as an empty table.
    str::StringTable table = str::parse(Builder().name("T").u16(0x0001).raw("anything").bytes);
    EXPECT_FALSE(table.known);
    EXPECT_EQ(table.format, 0x0001);
    EXPECT_TRUE(table.entries.empty());
}

TEST(StringTable, KeepsTheNameUpToItsFirstZero) {
    Bytes bytes = Builder().name("Name").u16(0xFFFF).u16(0).bytes;
    // The name ends at index 4, so this byte lies in the unused rest of the field. str::parse
    // ignores it, but str::readRecord refuses such a name.
    bytes[10] = 'x';
    EXPECT_EQ(str::parse(bytes).name, "Name");
}

TEST(StringTable, PicksOneLanguageWithoutFallingBack) {
    str::StringTable texts = str::parse(Builder().name("").u16(0xFFFF).u16(2).zeroText("a").zeroText("b").bytes);
    EXPECT_EQ(texts.forLanguage(1).size(), 2u);
    // The entries of this form count as language 1, and asking for language 2 doesn't fall back to
    // them.
    EXPECT_TRUE(texts.forLanguage(2).empty());

    str::StringTable mixed = str::parse(Builder()
                                            .name("")
                                            .u16(0xFFFD)
                                            .u16(3)
                                            .u8(1)
                                            .zeroText("en")
                                            .zeroText("")
                                            .u8(2)
                                            .zeroText("fr")
                                            .zeroText("")
                                            .u8(1)
                                            .zeroText("en2")
                                            .zeroText("")
                                            .bytes);
    // The result points into mixed.entries, so the table has to outlive it and its entries must
    // not be changed meanwhile. Comparing addresses below proves that these are not copies.
    std::vector<const str::Entry*> english = mixed.forLanguage(1);
    ASSERT_EQ(english.size(), 2u);
    EXPECT_EQ(english[0], &mixed.entries[0]);
    EXPECT_EQ(english[1], &mixed.entries[2]);
    EXPECT_EQ(mixed.textsFor(1), (std::vector<std::string>{mixed.entries[0].text, "en2"}));
    EXPECT_TRUE(mixed.textsFor(3).empty());
}

TEST(StringTable, FailsOnCountsAndTextsTheDataCannotHold) {
    struct Row {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    // The first two rows fail before an entry is read, because even one byte per entry is more
    // than the data has: 10 against 9, and 5 against 4. The later rows get past that check or
    // never reach it, and fail in the reader at the missing byte.
    const Row rows[] = {
        {"a count of 10 with 9 bytes left", Builder().name("").u16(0xFFFD).u16(10).raw("123456789").bytes,
         "STR#: entry count larger than the data"},
        {"a Pascal count past the data", Builder().name("").u16(0x0500).raw("1234").bytes,
         "STR#: entry count larger than the data"},
        {"a text without its zero", Builder().name("").u16(0xFFFF).u16(1).raw("abc").bytes,
         "BinaryReader: unexpected end of data"},
        {"a missing description", Builder().name("").u16(0xFFFE).u16(1).zeroText("abc").bytes,
         "BinaryReader: unexpected end of data"},
        {"a Pascal text past the data", Builder().name("").u16(0x0100).u8(5).raw("ab").bytes,
         "BinaryReader: unexpected end of data"},
        {"a short name field", Builder().name("", 63).bytes, "BinaryReader: unexpected end of data"},
        {"a missing count", Builder().name("").u16(0xFFFF).bytes, "BinaryReader: unexpected end of data"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(test::failureOf([&] { str::parse(row.bytes); }), row.message) << row.name;
}

TEST(StringRecord, WritesTheLosslessFormAndReadsItBackByteForByte) {
    // The languages rise from 1 to 5, with 1 used twice; the writer refuses a falling order, so
    // reordering these entries would make it fail.
    str::Record record{"Texts", {{1, "Hello", "greeting"}, {1, "", ""}, {2, "Bonjour", ""}, {5, "caf\xC3\xA9", "x"}}};
    Bytes expected = Builder()
                         .name("Texts")
                         .u16(0xFFFD)
                         .u16(4)
                         .u8(1)
                         .zeroText("Hello")
                         .zeroText("greeting")
                         .u8(1)
                         .zeroText("")
                         .zeroText("")
                         .u8(2)
                         .zeroText("Bonjour")
                         .zeroText("")
                         .u8(5)
                         .zeroText("caf\xC3\xA9")
                         .zeroText("x")
                         .bytes;
    Bytes written = str::writeRecord(record);
    // Compared with bytes built by hand first, since reading back alone would also pass if writer
    // and reader shared a mistake.
    EXPECT_EQ(written, expected);
    EXPECT_EQ(str::readRecord(written), record);
}

TEST(StringRecord, WritesANameOfExactly64BytesWithoutAZero) {
    str::Record record{std::string(64, 'n'), {}};
    Bytes written = str::writeRecord(record);
    // 64 bytes of name, 2 of format and 2 of count. The name fills its field, so the reader has to
    // stop at the field's end and not look for a zero.
    ASSERT_EQ(written.size(), 68u);
    EXPECT_EQ(written[63], 'n');
    EXPECT_EQ(str::readRecord(written), record);
}

TEST(StringRecord, ReadsNothingTheWriterWouldNotGiveBack) {
    Bytes good = str::writeRecord({"Name", {{1, "a", ""}}});
    Bytes dirtyName = good;
    dirtyName[20] = 'x'; // bytes after the name's first zero
    Bytes trailing = good;
    trailing.push_back(0);
    // Holds the same entry as the good record, but writing it back would use format 0xFFFD and so
    // give different bytes.
    Bytes otherForm = Builder().name("Name").u16(0xFFFF).u16(1).zeroText("a").bytes;
    Bytes outOfOrder =
        Builder().name("").u16(0xFFFD).u16(2).u8(2).zeroText("").zeroText("").u8(1).zeroText("").zeroText("").bytes;
    Bytes truncated(good.begin(), good.end() - 1);
    for (const Bytes& bytes : {dirtyName, trailing, otherForm, outOfOrder, truncated, Bytes{}})
        EXPECT_FALSE(str::readRecord(bytes).has_value());
    // Shows that the refusals above come from the changes and not from the record they start with.
    EXPECT_TRUE(str::readRecord(good).has_value());
}

TEST(StringRecord, RefusesWhatTheGameCannotStore) {
    auto entries = [](std::vector<std::uint8_t> languages) {
        std::vector<str::Entry> list;
        for (std::uint8_t language : languages)
            list.push_back({language, "t", ""});
        return list;
    };
    struct Row {
        const char* name;
        str::Record record;
        std::string message;
    };
    // The language rows agree with comparing the language minus one as a signed byte, where equal
    // values may follow each other. 200, 0 and 128 become -57, -1 and 127, which rises, while 128
    // and 129 become 127 and -128, which falls. 65536 entries are one more than the 16-bit count
    // can hold. The strings with a zero need their explicit length, because a plain literal would
    // end at it.
    const Row rows[] = {
        {"a 65-byte name", {std::string(65, 'n'), {}}, "STR#: a name the game cannot write"},
        {"a name with a zero", {std::string("a\0b", 3), {}}, "STR#: a name the game cannot write"},
        {"65536 entries", {"", std::vector<str::Entry>(65536)}, "STR#: too many entries to write"},
        {"languages 1, 1, 2, 5", {"", entries({1, 1, 2, 5})}, "(no failure)"},
        {"languages 2 then 1", {"", entries({2, 1})}, "STR#: entries out of the game's language order"},
        {"languages 0 then 1", {"", entries({0, 1})}, "(no failure)"},
        {"languages 1 then 0", {"", entries({1, 0})}, "STR#: entries out of the game's language order"},
        {"languages 200 then 0 then 128", {"", entries({200, 0, 128})}, "(no failure)"},
        {"languages 128 then 129", {"", entries({128, 129})}, "STR#: entries out of the game's language order"},
        {"a text with a zero",
         {"", {{1, std::string("a\0", 2), ""}}},
         "STR#: a text with a zero byte cannot be written"},
        {"a description with a zero",
         {"", {{1, "a", std::string("\0", 1)}}},
         "STR#: a text with a zero byte cannot be written"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(test::failureOf([&] { str::writeRecord(row.record); }), row.message) << row.name;
}

TEST(NameMap, ReadsEntriesInFileOrder) {
    // After the count, an entry is two words, a name length and that many bytes without a closing
    // zero. The second entry has length 0 and gives an empty name.
    Bytes bytes = Builder().u32(2).u32(0x49596978).u32(7).u32(4).raw("wood").u32(1).u32(0xFFFFFFFF).u32(0).bytes;
    EXPECT_EQ(namemap::parse(bytes), (std::vector<namemap::Entry>{{0x49596978, 7, "wood"}, {1, 0xFFFFFFFF, ""}}));
}

TEST(NameMap, FailsOnCountsAndNamesTheDataCannotHold) {
    struct Row {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    // An entry takes at least 12 bytes, so two need 24 and 20 are refused before an entry is read.
    // In the next row the count fits, and the failure comes from a name of 9 bytes with 3 left.
    const Row rows[] = {
        {"a count of 2 with 20 bytes", Builder().u32(2).raw(std::string(20, 'x')).bytes, "NmaP: too many entries"},
        {"a name past the data", Builder().u32(1).u32(1).u32(2).u32(9).raw("abc").bytes,
         "BinaryReader: unexpected end of data"},
        {"no count", Bytes{1, 0}, "BinaryReader: unexpected end of data"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(test::failureOf([&] { namemap::parse(row.bytes); }), row.message) << row.name;
}

// Holds just the four fields of a link that are checked here and adds the equality that comparing
// lists needs.
struct Reference {
    std::uint32_t type, group, instance, instanceHigh;
    friend bool operator==(const Reference&, const Reference&) = default;
};

std::vector<Reference> referencesOf(const Bytes& bytes) {
    std::vector<Reference> references;
    for (const scenegraph::Link& link : reflist::parse(bytes))
        references.push_back({link.type, link.group, link.instance, link.instanceHigh});
    return references;
}

TEST(ReferenceList, ReadsTwelveOrSixteenByteReferencesByIndexVersion) {
    // The second word is the index version and the third the count. Version 1 stores three words
    // per reference, so instanceHigh is 0.
    Bytes version1 = Builder().u32(0xDEADBEEF).u32(1).u32(2).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6).bytes;
    EXPECT_EQ(referencesOf(version1), (std::vector<Reference>{{1, 2, 3, 0}, {4, 5, 6, 0}}));

    Bytes version2 = Builder().u32(0xDEADBEEF).u32(2).u32(2).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6).u32(7).bytes;
    EXPECT_EQ(referencesOf(version2), (std::vector<Reference>{{1, 2, 3, 4}})); // the second has only 12 bytes

    // The count is far beyond the data, yet the one complete reference is returned without a
    // failure. The count therefore can't be used to size a list in advance.
    Bytes huge = Builder().u32(0).u32(2).u32(0xFFFFFFFF).u32(9).u32(8).u32(7).u32(6).bytes;
    EXPECT_EQ(referencesOf(huge), (std::vector<Reference>{{9, 8, 7, 6}}));
}

TEST(ReferenceList, FailsOnlyOnAShortHeader) {
    // The header is three words, and here the count is missing. Unlike a cut-off reference, this
    // is a failure.
    EXPECT_EQ(test::failureOf([] { reflist::parse(Builder().u32(0).u32(2).bytes); }),
              "BinaryReader: unexpected end of data");
}

} // namespace
} // namespace wrn

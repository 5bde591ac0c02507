/*
 * Checks property sets in binary and text form, through a lenient reader, a strict reader and the
 * writers. parseInOrder and parse accept either loose text or binary and give strings, the first
 * as a list in file order and the second as a map. readBinary accepts just what writeBinary would
 * produce and returns no value for anything else. Binary input is assembled by a separate helper,
 * so a mistake in the writer cannot hide behind the same mistake in the reader.
 */
#include "formats/code/propset.h"

#include "support/failure.h"
#include "support/raw_package.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace wrn::propset {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;
using testing::Pair;

// Builds binary property sets byte by byte, independent of the writer under test.
struct BinarySet {
    Bytes bytes;

    // The count is what the file claims, not what is added later, so a test can state too many
    // properties. Magic, version and count take 10 bytes.
    explicit BinarySet(std::uint32_t count, std::uint16_t version = 2) {
        u32(kBinaryMagic);
        bytes.push_back(static_cast<std::uint8_t>(version));
        bytes.push_back(static_cast<std::uint8_t>(version >> 8));
        u32(count);
    }
    BinarySet& u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    // Text is a 4-byte length and the bytes themselves, with no zero byte at the end.
    BinarySet& text(std::string_view value) {
        u32(static_cast<std::uint32_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    BinarySet& head(std::uint32_t type, std::string_view key) { return u32(type).text(key); }
    BinarySet& word(std::uint32_t type, std::string_view key, std::uint32_t value) {
        return head(type, key).u32(value);
    }
    // A boolean value takes a single byte, unlike the other fixed-size types, which take a 4-byte
    // word.
    BinarySet& boolean(std::string_view key, std::uint8_t value) {
        head(AnyBoolean, key);
        bytes.push_back(value);
        return *this;
    }
    // An entry is plain text without a type or key of its own; the word before the entries gives
    // their number.
    BinarySet& set(std::string_view key, std::vector<std::string_view> entries) {
        head(AnyStringSet, key).u32(static_cast<std::uint32_t>(entries.size()));
        for (std::string_view entry : entries)
            text(entry);
        return *this;
    }
};

// Floats are stored as their raw bits, so a value can go through the same word helper as an
// integer.
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(PropertySetBinary, GivesEachValueAsTextInFileOrder) {
    BinarySet set(7);
    set.head(AnyString, "name").text("Bella");
    set.word(AnySint32, "signed", 0xFFFFFFFF);
    set.word(AnyUint32, "unsigned", 0xFFFFFFFF);
    set.word(AnyFloat32, "tenth", bitsOf(0.1f));
    set.word(AnyFloat32, "half", bitsOf(1.5f));
    set.boolean("on", 2).boolean("off", 0);

    // The type decides how a word is shown: 0xFFFFFFFF is -1 as signed and 4294967295 as unsigned.
    // Floats get six decimals, and any non-zero boolean byte reads as true.
    EXPECT_THAT(parseInOrder(set.bytes),
                ElementsAre(Pair("name", "Bella"), Pair("signed", "-1"), Pair("unsigned", "4294967295"),
                            Pair("tenth", "0.100000"), Pair("half", "1.500000"), Pair("on", "true"),
                            Pair("off", "false")));
}

TEST(PropertySetBinary, ReadsAnyVersionAndStopsQuietlyAtAStringSetOrUnknownType) {
    BinarySet withSet(4, 7);
    // "d" is well formed but lies behind the string set where reading stops, so it is missing from
    // the result, while the pairs already read are kept.
    withSet.word(AnyUint32, "a", 1).word(AnyUint32, "b", 2).set("c", {"x"}).word(AnyUint32, "d", 4);
    EXPECT_THAT(parseInOrder(withSet.bytes), ElementsAre(Pair("a", "1"), Pair("b", "2")));

    BinarySet withUnknown(2);
    withUnknown.word(AnyUint32, "a", 1).word(0x12345678, "b", 2);
    EXPECT_THAT(parseInOrder(withUnknown.bytes), ElementsAre(Pair("a", "1")));
}

TEST(PropertySetBinary, AShortSetFailsWithTheEndOfDataError) {
    BinarySet set(2);
    // The text of "b" claims 10 bytes, but just 7 follow: a 4-byte length and "abc". Unlike an
    // unknown type, this raises an error, and the pair already read for "a" is lost with it.
    set.word(AnyUint32, "a", 1).head(AnyString, "b").u32(10).text("abc");
    for (const Bytes& bytes : {set.bytes, Bytes{0xE0, 0x50, 0xE7, 0xCB}})
        EXPECT_EQ(test::failureOf([&] { parseInOrder(bytes); }), "BinaryReader: unexpected end of data");
}

TEST(PropertySetText, ReadsElementsLooselyWithTrimmingAndTheFiveEntities) {
    std::string text =
        "<?xml version=\"1.0\"?>\r\n<cGZPropertySetString>\r\n"
        "<AnyUint32 key=\"age\" type=\"0xeb61e4f7\">  12  </AnyUint32>\r\n"
        "<AnyString key=\"n\" type=\"0x0b8bea18\"/>\r\n"
        "<AnyString key=\"q&amp;\" type=\"0x0b8bea18\">\t&lt;&gt;&quot;&apos;&amp;amp;&#65;\n</AnyString>"
        "<AnyString type=\"0x0b8bea18\">no key</AnyString>"
        "<Any>short</Any>"
        "<AnyStringSet key=\"set\"><Element>a</Element><Element>b</Element></AnyStringSet>"
        "<AnyUint32 key=\"age\">13</AnyUint32>"
        "<AnyString key=\"open\">never closed";
    // Values are trimmed and their entities decoded once, so "&amp;amp;" becomes "&amp;", while
    // "&#65;" and entities inside keys stay as written. A value ends at the first closing tag,
    // which leaves "<Element>a" of the string set. Elements without a key or without a closing tag
    // give no pair.
    EXPECT_THAT(parseInOrder(test::bytesOf(text)),
                ElementsAre(Pair("age", "12"), Pair("n", ""), Pair("q&amp;", "<>\"'&amp;&#65;"),
                            Pair("set", "<Element>a"), Pair("age", "13")));
    // In the map a later duplicate replaces the earlier one, so "age" is 13 here, whereas the list
    // above keeps both.
    EXPECT_THAT(parse(test::bytesOf(text)), ElementsAre(Pair("age", "13"), Pair("n", ""),
                                                        Pair("q&amp;", "<>\"'&amp;&#65;"), Pair("set", "<Element>a")));
}

TEST(PropertySetText, ShortOrUnrelatedTextGivesNoPairs) {
    for (std::string_view text : {"", "<Any", "plain words", "<Any key=\"a\" no closing tag"})
        EXPECT_TRUE(parseInOrder(test::bytesOf(text)).empty()) << text;
}

// Parsing stops at the first character that is not a digit, so "12abc" is 12. No leading digits, a
// minus sign, a leading space, a value above 4294967295 and an absent key all give 0, so a caller
// cannot tell these from a stored zero.
TEST(PropertySetNumber, ReadsHexOrDecimalLeadingDigits) {
    Map values{{"hex", "0x1F"},       {"upper", "0X10"},     {"tail", "12abc"}, {"prefix", "0x"}, {"neg", "-5"},
               {"big", "4294967296"}, {"max", "4294967295"}, {"badhex", "0xg"}, {"empty", ""},    {"space", " 7"}};
    struct Row {
        std::string key;
        std::uint32_t expected;
    };
    for (const Row& row :
         {Row{"hex", 31}, Row{"upper", 16}, Row{"tail", 12}, Row{"prefix", 0}, Row{"neg", 0}, Row{"big", 0},
          Row{"max", 4294967295u}, Row{"badhex", 0}, Row{"empty", 0}, Row{"space", 0}, Row{"absent", 0}})
        EXPECT_EQ(number(values, row.key), row.expected) << row.key;
}

// A property holds its type, key, word, text and entries, and the type decides which of the last
// three is used. The unused ones are left at zero or empty here, because they are not written and
// would spoil the comparison after reading back.
std::vector<Property> everyType() {
    return {
        {AnyBoolean, "flag", 1, "", {}},          {AnyUint32, "count", 42, "", {}},
        {AnySint32, "delta", 0xFFFFFFFE, "", {}}, {AnyFloat32, "scale", bitsOf(0.75f), "", {}},
        {AnyString, "name", 0, "Bella", {}},      {AnyStringSet, "tags", 0, "", {"a", "", "long tag"}},
        {AnyStringSet, "none", 0, "", {}},        {AnyString, "", 0, "", {}},
    };
}

TEST(PropertySetBinary, WritesTheLayoutAndReadsItBackExactly) {
    Bytes written = writeBinary(everyType());
    BinarySet expected(8);
    expected.boolean("flag", 1).word(AnyUint32, "count", 42).word(AnySint32, "delta", 0xFFFFFFFE);
    expected.word(AnyFloat32, "scale", bitsOf(0.75f)).head(AnyString, "name").text("Bella");
    expected.set("tags", {"a", "", "long tag"}).set("none", {}).head(AnyString, "").text("");
    EXPECT_EQ(written, expected.bytes);
    EXPECT_EQ(readBinary(written), everyType());
}

TEST(PropertySetBinary, WritesAnyNonZeroBooleanAsOne) {
    Bytes written = writeBinary({{AnyBoolean, "b", 7, "", {}}});
    // The boolean is the last property, so its value is the last byte of the file. The original 7
    // is not kept, and reading back gives 1.
    EXPECT_EQ(written.back(), 1);
    EXPECT_EQ(readBinary(written)->front().word, 1u);
}

// Some of these layouts, such as version 1, a boolean byte of 2 or an unknown type, are tolerated
// by parseInOrder. The strict reader refuses them because writing the result again would not
// reproduce the same bytes.
TEST(PropertySetBinary, ReadsNothingFromAnyLayoutTheWriterWouldNotGiveBack) {
    auto withTail = [] {
        Bytes bytes = writeBinary({{AnyUint32, "a", 1, "", {}}});
        bytes.push_back(0);
        return bytes;
    };
    struct Row {
        const char* name;
        std::function<Bytes()> make;
    };
    // The smallest property takes 9 bytes: 4 for the type, 4 for the key length and 1 for a
    // boolean. Two would need 18, and the row that claims two holds 13. Strings with a zero byte
    // are given an explicit length, since building them from the literal alone would stop at that
    // byte.
    const Row rows[] = {
        {"version 1", [] { return BinarySet(0, 1).bytes; }},
        {"another magic",
         [] {
             Bytes b = BinarySet(0).bytes;
             b[0] ^= 1;
             return b;
         }},
        {"a byte after the last property", withTail},
        {"a count larger than 9 bytes a property allow", [] { return BinarySet(2).word(AnyUint32, "a", 1).bytes; }},
        {"a key with a zero byte", [] { return BinarySet(1).word(AnyUint32, std::string_view("a\0b", 3), 1).bytes; }},
        {"a text with a zero byte",
         [] { return BinarySet(1).head(AnyString, "a").text(std::string_view("x\0", 2)).bytes; }},
        {"a set entry with a zero byte", [] { return BinarySet(1).set("a", {std::string_view("\0", 1)}).bytes; }},
        {"a boolean byte of 2", [] { return BinarySet(1).boolean("flag", 2).bytes; }},
        {"a set count larger than the data",
         [] { return BinarySet(1).head(AnyStringSet, "s").u32(3).text("a").bytes; }},
        {"an unknown type", [] { return BinarySet(1).word(0x12345678, "a", 1).bytes; }},
        {"a short text", [] { return BinarySet(1).head(AnyString, "a").u32(5).u32(0).bytes; }},
        {"no bytes", [] { return Bytes{}; }},
        {"only the magic",
         [] {
             return Bytes{0xE0, 0x50, 0xE7, 0xCB};
         }},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(readBinary(row.make()).has_value()) << row.name;
}

TEST(PropertySetBinary, RefusesWhatTheGameCannotStore) {
    struct Row {
        Property property;
        std::string message;
    };
    // Zero bytes are refused in keys, texts and set entries alike, and the last row shows that
    // entries after the first are checked too.
    const Row rows[] = {
        {{0x12345678, "a", 0, "", {}}, "property set: a type the game does not write"},
        {{AnyUint32, std::string("a\0", 2), 0, "", {}}, "property set: a text with a zero byte cannot be written"},
        {{AnyString, "a", 0, std::string("\0", 1), {}}, "property set: a text with a zero byte cannot be written"},
        {{AnyStringSet, "a", 0, "", {"ok", std::string("x\0y", 3)}},
         "property set: a text with a zero byte cannot be written"},
    };
    for (const Row& row : rows) {
        // Both writers must refuse the same properties with the same message, so the choice of
        // format does not change what can be saved.
        EXPECT_EQ(test::failureOf([&] { writeBinary({row.property}); }), row.message);
        EXPECT_EQ(test::failureOf([&] { writeXml({row.property}); }), row.message);
    }
}

} // namespace
} // namespace wrn::propset

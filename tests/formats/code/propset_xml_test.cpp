/*
 * Checks the XML form of a property set from both ends: writeXml must give exact bytes, and
 * readXml must give the properties back or an empty optional. The writer tests compare the text
 * with literals, and the float tests cut one value out of a one-property document through
 * floatText. The refusal table builds its documents on the same head string and spoils each in its
 * own way, since a document that the writer would spell differently is not accepted.
 */
#include "formats/code/propset.h"

#include "support/comma_locale.h"
#include "support/failure.h"
#include "support/raw_package.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

namespace wrn::propset {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stops before the end of the root tag, so a test can go on with "/>" for an empty set or ">" for
// one with elements. It is 60 bytes long, which gives the 62 bytes of an empty set.
constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cGZPropertySetString";

std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The float is kept as its bit pattern in the 32-bit word, so 0.5f is stored as 0x3F000000.
Property floatProperty(float value) { return {AnyFloat32, "f", std::bit_cast<std::uint32_t>(value), "", {}}; }

std::string floatText(float value) {
    std::string text = textOf(writeXml({floatProperty(value)}));
    // kHead.size() is the index of the root tag's own '>', so the search starts one past it and
    // finds the end of the AnyFloat32 start tag. Starting at kHead.size() would return the line
    // break and indent before the element.
    std::size_t start = text.find('>', kHead.size() + 1) + 1;
    return text.substr(start, text.find('<', start) - start);
}

TEST(PropertySetXml, WritesAnEmptySetAsTheHeadAndASelfClose) {
    Bytes written = writeXml({});
    EXPECT_EQ(textOf(written), std::string(kHead) + "/>");
    EXPECT_EQ(written.size(), 62u);
    ASSERT_TRUE(readXml(written).has_value());
    EXPECT_TRUE(readXml(written)->empty());
}

TEST(PropertySetXml, WritesEveryTypeByteForByteAndReadsItBack) {
    // Numbers, booleans and floats use the word, AnyString the text and AnyStringSet the list.
    // 0xFFFFFFFB is -5 in two's complement, and the boolean 7 shows that a nonzero word other than
    // 1 is also written as true.
    std::vector<Property> properties{
        {AnyUint32, "age", 12, "", {}},
        {AnySint32, "delta", 0xFFFFFFFB, "", {}},
        {AnyBoolean, "on", 7, "", {}},
        {AnyBoolean, "off", 0, "", {}},
        {AnyFloat32, "scale", std::bit_cast<std::uint32_t>(0.5f), "", {}},
        {AnyString, "<a & \"b\">", 0, "it's <x>", {}},
        {AnyStringSet, "none", 0, "", {}},
        {AnyStringSet, "tags", 0, "", {"", "caf\xC3\xA9"}},
    };
    Bytes written = writeXml(properties);
    // An empty list closes itself, while an empty string inside a list still gets a start and an
    // end tag. The UTF-8 bytes of the last text pass through unescaped.
    EXPECT_EQ(textOf(written), std::string(kHead) +
                                   ">"
                                   "\n  <AnyUint32 key=\"age\" type=\"0xeb61e4f7\">12</AnyUint32>"
                                   "\n  <AnySint32 key=\"delta\" type=\"0x0c264712\">-5</AnySint32>"
                                   "\n  <AnyBoolean key=\"on\" type=\"0xcba908e1\">true</AnyBoolean>"
                                   "\n  <AnyBoolean key=\"off\" type=\"0xcba908e1\">false</AnyBoolean>"
                                   "\n  <AnyFloat32 key=\"scale\" type=\"0xabc78708\">0.5</AnyFloat32>"
                                   "\n  <AnyString key=\"&lt;a &amp; &quot;b&quot;&gt;\" type=\"0x0b8bea18\">"
                                   "it&apos;s &lt;x&gt;</AnyString>"
                                   "\n  <AnyStringSet key=\"none\" type=\"0xad9a861e\"/>"
                                   "\n  <AnyStringSet key=\"tags\" type=\"0xad9a861e\">"
                                   "\n    <Element></Element>"
                                   "\n    <Element>caf\xC3\xA9</Element>"
                                   "\n  </AnyStringSet>"
                                   "\n</cGZPropertySetString>");
    auto read = readXml(written);
    ASSERT_TRUE(read.has_value());
    properties[2].word = 1; // a boolean reads back as 1, which writes the same "true"
    EXPECT_EQ(*read, properties);
}

TEST(PropertySetXml, WritesTheGamesFloatDigits) {
    struct Row {
        float value;
        std::string_view text;
    };
    // 0.1f is really 0.10000000149..., and the expected text ends in 14, so the digits are cut off
    // and not rounded. Small values are written without an exponent, and the last row keeps its
    // closing zero, so trimming zeros from each result would break it.
    for (const Row& row : {Row{0.5f, "0.5"}, Row{1.5f, "1.5"}, Row{100.25f, "100.25"}, Row{1234567.0f, "1234567"},
                           Row{0.1f, "0.1000000014"}, Row{0.001f, "0.001000000047"}, Row{-2.0f, "-2"}, Row{0.0f, "0"},
                           Row{9999999.0f, "9999999"}, Row{-0.25f, "-0.25"}, Row{1e-7f, "0.0000001000000011"},
                           Row{3.14159274f, "3.1415927410"}})
        EXPECT_EQ(floatText(row.value), row.text) << row.value;
}

TEST(PropertySetXml, RefusesFloatsWhoseDigitsAreNotKnown) {
    // The test above still writes 9999999, so the limit lies between it and 10000000, for both
    // signs. Negative zero is refused although 0.0f gives "0"; the two compare equal, so telling
    // them apart takes the sign bit.
    for (float value : {10'000'000.0f, -10'000'000.0f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN(), -0.0f})
        EXPECT_EQ(test::failureOf([&] { writeXml({floatProperty(value)}); }),
                  "property set: a float the game's digits are not known for")
            << value;
}

TEST(PropertySetXml, WritesAndReadsTheSameUnderACommaDecimalLocale) {
    test::CommaDecimalLocale comma;
    // Without a comma locale in force the checks below would prove nothing, so the test is skipped
    // and not counted as passed.
    if (!comma.active()) GTEST_SKIP() << comma.why();
    EXPECT_EQ(floatText(0.1f), "0.1000000014");
    EXPECT_EQ(floatText(1234567.5f), "1234567.5");
    std::vector<Property> properties{floatProperty(100.25f)};
    EXPECT_EQ(readXml(writeXml(properties)), properties);
}

std::string document(std::string_view elements) {
    return std::string(kHead) + ">" + std::string(elements) + "\n</cGZPropertySetString>";
}

TEST(PropertySetXml, ReadsOnlyWhatItsWriterGivesBack) {
    std::string good = document("\n  <AnyFloat32 key=\"f\" type=\"0xabc78708\">0.1000000014</AnyFloat32>");
    // The unspoiled document has to be readable, or a mistake in the shared text would let the
    // rows below pass for the wrong reason.
    ASSERT_TRUE(readXml(test::bytesOf(good)).has_value());
    EXPECT_EQ(readXml(test::bytesOf(good))->front().word, std::bit_cast<std::uint32_t>(0.1f));

    struct Row {
        const char* name;
        std::string text;
    };
    std::string crlf = good;
    // The insert moves the line feed to at + 1, so the search goes on from at + 2; from at + 1 it
    // would find the same one again without end.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    // Some rows hold a value that could be understood but is spelled differently: 0.1 gives the
    // same float as 0.1000000014, yet writing it back would change the text. 4294967296 is one
    // more than a 32-bit word can hold.
    const Row rows[] = {
        {"carriage returns", crlf},
        {"float digits the writer doesn't give",
         document("\n  <AnyFloat32 key=\"f\" type=\"0xabc78708\">0.1</AnyFloat32>")},
        {"an upper-case type", document("\n  <AnyUint32 key=\"a\" type=\"0xEB61E4F7\">1</AnyUint32>")},
        {"a type that is not the element's", document("\n  <AnyUint32 key=\"a\" type=\"0x0c264712\">1</AnyUint32>")},
        {"an unknown element", document("\n  <AnyThing key=\"a\" type=\"0xeb61e4f7\">1</AnyThing>")},
        {"a number with a sign", document("\n  <AnyUint32 key=\"a\" type=\"0xeb61e4f7\">+1</AnyUint32>")},
        {"a number past 32 bits", document("\n  <AnyUint32 key=\"a\" type=\"0xeb61e4f7\">4294967296</AnyUint32>")},
        {"a number with a tail", document("\n  <AnySint32 key=\"a\" type=\"0x0c264712\">-1x</AnySint32>")},
        {"a boolean in capitals", document("\n  <AnyBoolean key=\"a\" type=\"0xcba908e1\">TRUE</AnyBoolean>")},
        {"a float beyond the digits", document("\n  <AnyFloat32 key=\"f\" type=\"0xabc78708\">inf</AnyFloat32>")},
        {"a wrong closing tag", document("\n  <AnyUint32 key=\"a\" type=\"0xeb61e4f7\">1</AnySint32>")},
        {"an entity left undecoded", document("\n  <AnyString key=\"a\" type=\"0x0b8bea18\">&#65;</AnyString>")},
        {"a bare apostrophe", document("\n  <AnyString key=\"a\" type=\"0x0b8bea18\">'</AnyString>")},
        {"a trailing line feed", good + "\n"},
        {"a short head", std::string(kHead.substr(0, 30))},
        {"an empty set without its self-close", std::string(kHead) + ">\n</cGZPropertySetString>"},
        {"a set entry without its start", document("\n  <AnyStringSet key=\"s\" type=\"0xad9a861e\">"
                                                   "\n    x</Element>\n  </AnyStringSet>")},
        {"a set that never ends", document("\n  <AnyStringSet key=\"s\" type=\"0xad9a861e\">"
                                           "\n    <Element>x</Element>")},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(readXml(test::bytesOf(row.text)).has_value()) << row.name;
}

} // namespace
} // namespace wrn::propset

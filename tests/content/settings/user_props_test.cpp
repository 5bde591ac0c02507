/*
 * Checks reading and editing of option files, mostly on plain strings. parseUserProps scans a text
 * into a map of key to value, from which flag() and pagodaTuning() take typed answers;
 * readPropsFile, readUserProps and readZelProps do the same from disk. setUserProp and
 * setUserString change a text in place and leave it untouched when they refuse. When a key occurs
 * twice, reading keeps the later element but editing changes the first.
 */
#include "content/settings/user_props.h"

#include "support/comma_locale.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

TEST(UserPropsRead, LeavesOutAFileLargerThan1MiBWithAWarningThatNamesIt) {
    test::TempFolder folder;
    std::string body = "<cGZPropertySetString><AnyUint32 key=\"a\">1</AnyUint32>";
    // Padded with blanks to exactly the limit, which is still accepted; one more blank makes the
    // other file too large.
    std::string exact = body + std::string(kMaxPropsFileSize - body.size(), ' ');
    test::writeFile(folder / "exact.xml", exact);
    test::writeFile(folder / "over.xml", exact + " ");

    EXPECT_THAT(readPropsFile(folder / "exact.xml").values, ElementsAre(Pair("a", "1")));
    // Capturing starts after the first file is read, so the log holds just what the oversized file
    // causes.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(readPropsFile(folder / "over.xml").values.empty());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("user options: over.xml is larger than 1 MB and is left out"));
}

TEST(UserPropsRead, GivesNothingSilentlyForAMissingOrUnreadableFile) {
    test::TempFolder folder;
    fs::create_directories(folder / "Config/userProps.xml"); // a folder where the file should be
    // A missing file and a folder in its place both give an empty result without a warning, unlike
    // a file that is too large.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(readPropsFile(folder / "missing.xml").values.empty());
    EXPECT_TRUE(readUserProps(folder.path()).values.empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(UserPropsRead, ReadsBothFilesOfTheSaveFolder) {
    test::TempFolder folder;
    test::writeFile(folder / "Config/userProps.xml", "<AnyBoolean key=\"game\">true</AnyBoolean>");
    test::writeFile(folder / "Config/wrenholdProps.xml", "<AnyBoolean key=\"own\">false</AnyBoolean>");
    // flag() answers an optional, so comparing with false below also proves that the option was
    // found.
    EXPECT_EQ(readUserProps(folder.path()).flag("game"), true);
    EXPECT_EQ(readZelProps(folder.path()).flag("own"), false);
}

TEST(UserPropsScan, PicksOptionElementsAndPassesOverEverythingElse) {
    // The scan looks for elements whose name starts with Any and isn't a full XML parser: it
    // doesn't recognize comments, decode entities or follow nesting.
    std::string text = "<?xml version=\"1.0\"?>\n<cGZPropertySetString>\n"
                       "<!-- <AnyString key=\"commented\">x</AnyString> -->\n"
                       "<AnyUint32 key=\"count\" type=\"0xeb61e4f7\"> 12 </AnyUint32>\n"
                       "<AnyString key=\"amp\" type=\"0x0b8bea18\">a&amp;b</AnyString>\n"
                       "<AnyBoolean key=\"selfClosed\" type=\"0xcba908e1\"/>\n"
                       "<AnyAnything key=\"odd\">v</AnyAnything>\n"
                       "<AnyString key=\"outer\"><AnyString key=\"inner\">in</AnyString></AnyString>\n"
                       "<AnyString key=\"empty\"></AnyString>\n"
                       "<AnyString  key=\"twoBlanks\">v</AnyString>\n"
                       "<AnyString key=\"unclosed>v</AnyString>\n"
                       "<AnyString key=\"count\">13</AnyString>\n"
                       "<Other key=\"other\">v</Other>\n"
                       "</cGZPropertySetString>\n";
    // "commented" is found inside its comment, and &amp; stays as written. "selfClosed" has no
    // value and "outer" holds another element, so both are left out while "inner" is kept. The key
    // without a closing quote is dropped, but the scan recovers in time to read the next line,
    // where count becomes 13 in place of the earlier 12.
    EXPECT_THAT(parseUserProps(text).values,
                ElementsAre(Pair("amp", "a&amp;b"), Pair("commented", "x"), Pair("count", "13"), Pair("empty", ""),
                            Pair("inner", "in"), Pair("odd", "v"), Pair("twoBlanks", "v")));
}

TEST(UserPropsScan, KeepsKeysAndValuesOnlyWithinTheirLengths) {
    std::string longKey(1025, 'k');
    // Four elements around the limit of 1024: a key of 1025, an empty key, a key and value of
    // exactly 1024, and a value of 1025. Only the third is kept.
    std::string text = "<AnyString key=\"" + longKey +
                       "\">v</AnyString>"
                       "<AnyString key=\"\">v</AnyString>"
                       "<AnyString key=\"" +
                       longKey.substr(1) + "\">" + std::string(1024, 'v') +
                       "</AnyString>"
                       "<AnyString key=\"long\">" +
                       std::string(1025, 'v') + "</AnyString>";
    UserProps props = parseUserProps(text);
    ASSERT_EQ(props.values.size(), 1u);
    EXPECT_EQ(props.values.begin()->first, longKey.substr(1));
    EXPECT_EQ(props.values.begin()->second.size(), 1024u);
}

TEST(UserPropsScan, StopsAt4096Keys) {
    std::string text;
    // Keys run from k0 to k4999 in text order. The first 4096 of them end at k4095, so k4096 is
    // the first one left out.
    for (int index = 0; index < 5000; ++index)
        text += "<AnyUint32 key=\"k" + std::to_string(index) + "\">1</AnyUint32>\n";
    UserProps props = parseUserProps(text);
    EXPECT_EQ(props.values.size(), 4096u);
    EXPECT_TRUE(props.values.contains("k4095"));
    EXPECT_FALSE(props.values.contains("k4096"));
}

TEST(UserPropsScan, TellsFlagsOnlyFromExactTrueAndFalse) {
    UserProps props{{{"a", "true"}, {"b", "false"}, {"c", "TRUE"}, {"d", " true"}, {"e", "1"}}};
    EXPECT_EQ(props.flag("a"), true);
    EXPECT_EQ(props.flag("b"), false);
    // A different letter case, a leading blank, a 1 and a missing key all give no answer rather
    // than false, so a caller can tell "off" from "not set".
    for (const char* key : {"c", "d", "e", "absent"})
        EXPECT_EQ(props.flag(key), std::nullopt) << key;
}

TEST(UserPropsPagoda, TakesOnlyWholeNumbersUpTo64) {
    struct Row {
        std::string text;
        float slope;
    };
    // The entire text must be one finite number from -64 to 64; fractions are allowed. "2abc"
    // fails on its tail rather than counting as 2, " 2" on its blank and -64.5 on the range. Every
    // refused text leaves the slope at 1.
    for (const Row& row : {Row{"2abc", 1.0f}, Row{"100", 1.0f}, Row{"inf", 1.0f}, Row{"nan", 1.0f}, Row{"-3.5", -3.5f},
                           Row{"64", 64.0f}, Row{"-64.5", 1.0f}, Row{"", 1.0f}, Row{" 2", 1.0f}, Row{"0.25", 0.25f}})
        EXPECT_EQ(pagodaTuning(UserProps{{{"pagodaSlopeControlY", row.text}}}).slopeControlY, row.slope) << row.text;

    UserProps props{{{"pagodaEaveX", "1.5"},
                     {"pagodaEaveY", "x"},
                     {"diagonalPagodaEaveX", "-2"},
                     {"diagonalPagodaEaveY", "0.5e1"}}};
    PagodaTuning tuning = pagodaTuning(props);
    EXPECT_EQ(tuning.slopeControlY, 1.0f);
    EXPECT_EQ(tuning.eaveX, 1.5f);
    // An eave value that can't be read stays unset, whereas the slope falls back to 1, as it does
    // above for a missing key.
    EXPECT_EQ(tuning.eaveY, std::nullopt);
    EXPECT_EQ(tuning.diagonalEaveX, -2.0f);
    // Exponents are accepted: 0.5e1 is 5.
    EXPECT_EQ(tuning.diagonalEaveY, 5.0f);

    // Comes last because a skip ends the test here. With a decimal comma in force, a conversion
    // that follows the locale would stop at the point and not give 1.5.
    test::CommaDecimalLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.why();
    EXPECT_EQ(pagodaTuning(props).eaveX, 1.5f);
}

// Shared by the edit tests, which change copies of it. It holds a plain value, an element closed
// in itself and a key that occurs twice.
const std::string kFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cGZPropertySetString>\n"
                          "  <AnyUint32 key=\"count\" type=\"0xeb61e4f7\">12</AnyUint32>\n"
                          "  <AnyBoolean key=\"flagged\" type=\"0xcba908e1\"/>\n"
                          "  <AnyString key=\"twice\" type=\"0x0b8bea18\">first</AnyString>\n"
                          "  <AnyString key=\"twice\" type=\"0x0b8bea18\">second</AnyString>\n"
                          "</cGZPropertySetString>\n";

TEST(UserPropsEdit, ChangesOnlyTheBytesOfAnExistingValue) {
    std::string text = kFile;
    ASSERT_TRUE(setUserProp(text, "count", "12345", false));
    std::string expected = kFile;
    // The + 1 steps past the ">" to the two bytes of the value. Five bytes take their place, so
    // the text grows by three.
    expected.replace(expected.find(">12<") + 1, 2, "12345");
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.size(), kFile.size() + 3);

    std::string twice = kFile;
    ASSERT_TRUE(setUserString(twice, "twice", "v1.5"));
    // The first element of the key is changed and the second one stays as it was.
    EXPECT_THAT(twice, HasSubstr(">v1.5</AnyString>\n  <AnyString key=\"twice\" type=\"0x0b8bea18\">second<"));
    EXPECT_EQ(parseUserProps(twice).values.at("twice"), "second"); // reading takes the later one
}

TEST(UserPropsEdit, AddsANewOptionBeforeTheLastClosingTagWithTheFilesLineEnd) {
    std::string text = kFile;
    ASSERT_TRUE(setUserProp(text, "flagged", "true", true)); // a self-closed element is not changed
    ASSERT_TRUE(setUserProp(text, "level", "3", false));
    ASSERT_TRUE(setUserString(text, "name", "a.b"));
    // The lines appear in the order of the calls, each put directly before the closing tag and
    // indented by two blanks.
    EXPECT_EQ(text, kFile.substr(0, kFile.rfind("</cGZ")) +
                        "  <AnyBoolean key=\"flagged\" type=\"0xcba908e1\">true</AnyBoolean>\n"
                        "  <AnyUint32 key=\"level\" type=\"0xeb61e4f7\">3</AnyUint32>\n"
                        "  <AnyString key=\"name\" type=\"0x0b8bea18\">a.b</AnyString>\n"
                        "</cGZPropertySetString>\n");

    // Two lists and mixed line ends: the option goes before the last closing tag, and its line
    // ends with \r\n although a plain \n occurs too. No line break is added in front, so the
    // element follows the opening tag directly.
    std::string crlf =
        "<cGZPropertySetString>\r\n</cGZPropertySetString>\n<cGZPropertySetString></cGZPropertySetString>";
    ASSERT_TRUE(setUserProp(crlf, "x", "1", false));
    EXPECT_EQ(crlf, "<cGZPropertySetString>\r\n</cGZPropertySetString>\n<cGZPropertySetString>"
                    "  <AnyUint32 key=\"x\" type=\"0xeb61e4f7\">1</AnyUint32>\r\n</cGZPropertySetString>");
}

TEST(UserPropsEdit, RefusesKeysAndValuesOutsideTheirCharactersAndLengths) {
    struct Row {
        std::string key, value;
        bool number, string; // whether setUserProp (as a number) and setUserString take it
    };
    // A number is made of digits with at most one minus in front; a string may contain points but
    // no minus. The limit of 1024 characters counts the minus, so 1023 nines after it pass and
    // 1024 don't. Digits aren't checked against a numeric range. Keys are stricter than string
    // values: a point is refused in them, as are a quote, which would end the attribute, and bytes
    // outside ASCII.
    const Row rows[] = {
        {"count", "7", true, true},
        {"count", "-1", true, false},
        {"count", "-", false, false},
        {"count", "-x", false, false},
        {"count", "--1", false, false},
        {"count", "1-", false, false},
        {"count", "-" + std::string(1023, '9'), true, false},
        {"count", "-" + std::string(1024, '9'), false, false},
        {"count", "1.5", false, true},
        {"count", "", false, false},
        {"count", "a b", false, false},
        {"count", std::string(1024, '9'), true, true},
        {"count", std::string(1025, '9'), false, false},
        {"", "1", false, false},
        {std::string(1025, 'k'), "1", false, false},
        {"caf\xC3\xA9", "1", false, false},
        {"count", "\xFF", false, false},
        {"a.b", "1", false, false},
        {"a\"", "1", false, false},
    };
    for (const Row& row : rows) {
        // Fresh copies for each row and each function, so an accepted edit can't influence a later
        // check.
        std::string asNumber = kFile, asString = kFile;
        EXPECT_EQ(setUserProp(asNumber, row.key, row.value, false), row.number) << row.key << " " << row.value;
        EXPECT_EQ(setUserString(asString, row.key, row.value), row.string) << row.key << " " << row.value;
        if (!row.number) {
            // A refused edit must leave every byte as it was, including when the key exists.
            EXPECT_EQ(asNumber, kFile);
        }
        if (!row.string) {
            EXPECT_EQ(asString, kFile);
        }
    }
}

TEST(UserPropsEdit, AddsNothingToATextWithoutTheRootClosingTag) {
    std::string text = "<cGZPropertySetString>\n  <AnyUint32 key=\"a\">1</AnyUint32>\n";
    std::string kept = text;
    // b is new, and without a closing tag there is no place to insert it.
    EXPECT_FALSE(setUserProp(text, "b", "2", false));
    EXPECT_EQ(text, kept);
    EXPECT_TRUE(setUserProp(text, "a", "3", false)); // an existing option still changes
}

TEST(UserPropsFind, FindsTheFirstOpenOptionElementOfTheKey) {
    using user_props_detail::findSetting;
    // The first two elements must be passed over: Other doesn't start with Any, and AnyX is closed
    // in itself and so has no value.
    std::string text = "<Other key=\"k\">no</Other><AnyX key=\"k\"/><AnyString key=\"k\">yes</AnyString>";
    auto range = findSetting(text, "k");
    ASSERT_TRUE(range.has_value());
    // The range holds the offsets of the value's first byte and of the byte after its last, so
    // their difference is the length.
    EXPECT_EQ(text.substr(range->first, range->second - range->first), "yes");
    // The whole key must match, not just a part of it.
    EXPECT_EQ(findSetting(text, "kk"), std::nullopt);
    // A value without a closing tag has no known end, so nothing is found. The same goes for a key
    // attribute with no element opening before it.
    EXPECT_EQ(findSetting("<AnyString key=\"k\">never closed", "k"), std::nullopt);
    EXPECT_EQ(findSetting(" key=\"k\">no opening</x>", "k"), std::nullopt);
}

} // namespace
} // namespace wrn::content

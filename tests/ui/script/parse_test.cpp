/*
 * Feeds literal scripts to parse and compares the windows it returns, with their attributes and
 * nested children, against values written out by hand. Malformed scripts are judged by the message
 * of the failure, which test::failureOf hands back as text. Deeply nested input comes from nested,
 * and the last test damages one valid script in many ways. The tests share no state, so they can
 * run in any order.
 */
#include "ui/script/parse.h"

#include "support/failure.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace wrn::ui {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// A window tag has no closing tag of its own, so only the child lists are closed. For a depth of 2
// the text is <LEGACY id=0><CHILDREN><LEGACY id=1><CHILDREN><LEGACY
// id=leaf></CHILDREN></CHILDREN>, which puts the leaf inside two lists.
std::string nested(int depth) {
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += "<LEGACY id=" + std::to_string(level) + "><CHILDREN>";
    text += "<LEGACY id=leaf>";
    for (int level = 0; level < depth; ++level)
        text += "</CHILDREN>";
    return text;
}

TEST(UiScriptParse, givesNoWindowsForBlankTextAndComments) {
    // A comment runs to its line feed or to the end of the text, so the tag behind the hash in the
    // last text makes no window.
    for (std::string_view text :
         {"", " \t\r\n\v\f", "# one\n  # two\n", "# a last comment without a line feed", "\n#<LEGACY a=1>\n"}) {
        EXPECT_TRUE(parse(text).empty()) << text;
    }
}

TEST(UiScriptParse, keepsSiblingsInOrderAndNestsChildLists) {
    // A child list belongs to the window tag just before it, here the second one at the top level.
    // Whatever follows the name in a CHILDREN tag is dropped up to the closing bracket, even an
    // equals sign and quotes, and the same goes for the closing tag.
    std::vector<Window> windows = parse("# screen\n"
                                        "<LEGACY id=1>\n"
                                        "<LEGACY>\n"
                                        "<CHILDREN anything here is skipped = \"\">\n"
                                        "  <LEGACY id=2><LEGACY id=3>\n"
                                        "  <CHILDREN><LEGACY id=4></CHILDREN junk>\n"
                                        "</CHILDREN>\n"
                                        "<LEGACY id=5>");
    // The size is asserted, not just expected, because the lines below index into the vector and
    // would read past its end if windows were missing.
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].attributes, (Attributes{{"id", "1"}}));
    EXPECT_TRUE(windows[0].children.empty());
    EXPECT_TRUE(windows[1].attributes.empty()) << "a window tag without attributes";
    ASSERT_EQ(windows[1].children.size(), 2u);
    EXPECT_EQ(windows[1].children[0].text("id"), "2");
    EXPECT_EQ(windows[1].children[1].text("id"), "3");
    ASSERT_EQ(windows[1].children[1].children.size(), 1u);
    EXPECT_EQ(windows[1].children[1].children[0].text("id"), "4");
    EXPECT_EQ(windows[2].text("id"), "5");
}

TEST(UiScriptParse, nestsSixtyFourChildListsAndRefusesTheNext) {
    // 64 open lists are the deepest that parse accepts. The leaf sits in the 64th, and one more
    // CHILDREN level must fail rather than recurse or grow further.
    std::vector<Window> windows = parse(nested(64));
    ASSERT_EQ(windows.size(), 1u);
    const Window* window = &windows[0];
    // Each turn checks that the level has exactly one child before stepping into it. The pointer
    // stays valid because the tree is not changed during the walk.
    for (int level = 0; level < 64; ++level) {
        ASSERT_EQ(window->children.size(), 1u) << level;
        window = &window->children[0];
    }
    EXPECT_EQ(window->text("id"), "leaf");
    EXPECT_EQ(test::failureOf([] { parse(nested(65)); }), "ui script: windows nested too deeply");
}

TEST(UiScriptParse, readsEachFormOfValue) {
    struct Case {
        std::string_view text;
        Attributes attributes;
    };
    // A value's first character decides where it ends. A quoted one ends at the next quote, so b
    // may follow without a blank. A list ends at the first matching closer: (1 (2) x=9) gives a
    // the text "(1 (2)" and leaves "9)" to x. A blank right after the equals sign means an empty
    // value. A key is everything up to the equals sign, so it may hold a trailing blank, a line
    // feed or a closing bracket, or be empty. Repeated keys are all kept in order.
    const Case cases[] = {
        {"<LEGACY a=\"x y\"b=2>", {{"a", "x y"}, {"b", "2"}}},
        {"<LEGACY a=(1, 2) b={ff,10}>", {{"a", "(1, 2)"}, {"b", "{ff,10}"}}},
        {"<LEGACY a=(1 (2) x=9)>", {{"a", "(1 (2)"}, {"x", "9)"}}},
        {"<LEGACY a={1)} c=>", {{"a", "{1)}"}, {"c", ""}}},
        {"<LEGACY key =1 =2>", {{"key ", "1"}, {"", "2"}}},
        {"<LEGACY a= b=1>", {{"a", ""}, {"b", "1"}}},
        {"<LEGACY a=>", {{"a", ""}}},
        {"<LEGACY a=1\xA0 b=2>", {{"a", "1\xA0"}, {"b", "2"}}},
        {"<LEGACY a=1 a=2>", {{"a", "1"}, {"a", "2"}}},
        {"<LEGACY a=x&amp;y b=(&lt;)>", {{"a", "x&amp;y"}, {"b", "(&lt;)"}}},
        {"<LEGACY a\n>b=1>", {{"a\n>b", "1"}}},
        {"<LEGACY\ta=1>", {{"a", "1"}}},
    };
    for (const Case& c : cases) {
        std::vector<Window> windows = parse(c.text);
        ASSERT_EQ(windows.size(), 1u) << c.text;
        EXPECT_EQ(windows[0].attributes, c.attributes) << c.text;
    }
}

TEST(UiScriptParse, replacesEntitiesInQuotedValuesOnly) {
    struct Case {
        std::string_view quoted;
        std::string_view value;
    };
    // Replacement is a single pass whose output is not read again, so &amp;lt; becomes &lt; and
    // not a bare bracket. A name without its semicolon, a numeric form or an unknown name stays as
    // written. In &&lt; the first ampersand stays and the second still starts an entity.
    const Case cases[] = {
        {"&quot;&apos;&amp;&lt;&gt;", "\"'&<>"},
        {"&amp;lt;", "&lt;"},
        {"a&amp", "a&amp"},
        {"&lt", "&lt"},
        {"&#65;&x;&", "&#65;&x;&"},
        {"&quot", "&quot"},
        {"&apos;", "'"},
        {"&&lt;", "&<"},
    };
    for (const Case& c : cases) {
        std::vector<Window> windows = parse("<LEGACY v=\"" + std::string(c.quoted) + "\">");
        ASSERT_EQ(windows.size(), 1u) << c.quoted;
        EXPECT_EQ(windows[0].text("v"), c.value) << c.quoted;
    }
}

TEST(UiScriptParse, failsWithTheMessageOfEachFault) {
    struct Case {
        // Printed when a case fails, since several of the scripts differ by only a character or
        // two.
        const char* name;
        std::string_view text;
        std::string_view message;
    };
    // Positions in messages are byte offsets from 0: <LEGACY> fills 0 to 7, the line feed is 8,
    // the blank 9, so the x is at 10. An opening bracket inside a list or string does not start a
    // tag, and a closing one does not end it, so those cases run to the end of the text. CHILDREN
    // needs a window before it in the same list, so a list that opens straight into another one
    // fails.
    const Case cases[] = {
        {"letter between tags", "<LEGACY>\n x", "ui script: unexpected text at 10"},
        {"closing bracket outside a tag", ">", "ui script: unexpected text at 0"},
        {"high byte outside a tag", "\xA0<LEGACY>", "ui script: unexpected text at 0"},
        {"lower-case tag", "<legacy a=1>", "ui script: unknown tag legacy"},
        {"empty tag", "<>", "ui script: unknown tag "},
        {"lone opener", "<", "ui script: unknown tag "},
        {"other tag", "<LEGACY><WINDOW x>", "ui script: unknown tag WINDOW"},
        {"window tag never closed", "<LEGACY a=1", "ui script: unterminated tag"},
        {"window tag with an empty value at the end", "<LEGACY a=", "ui script: unterminated tag"},
        {"children tag never closed", "<LEGACY><CHILDREN", "ui script: unterminated tag"},
        {"key without equals", "<LEGACY a>", "ui script: attribute without a value"},
        {"bare value then a word", "<LEGACY a= b>", "ui script: attribute without a value"},
        {"quote as the last byte", "<LEGACY a=\"", "ui script: unterminated string"},
        {"quote never closed", "<LEGACY a=\"b>", "ui script: unterminated string"},
        {"list never closed", "<LEGACY a=(1,2>", "ui script: unterminated list"},
        {"brace list closed by a parenthesis", "<LEGACY a={1)>", "ui script: unterminated list"},
        {"children at the top", "<CHILDREN>", "ui script: children without a window"},
        {"children in an empty child list", "<LEGACY><CHILDREN><CHILDREN>", "ui script: children without a window"},
        {"close at the top", "<LEGACY></CHILDREN>", "ui script: unbalanced children"},
        {"text ends in a child list", "<LEGACY><CHILDREN><LEGACY>", "ui script: unbalanced children"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::failureOf([&] { parse(c.text); }), c.message) << c.name;
    }
}

// Random and cut-short scripts give windows or one of the parser's messages, never a crash.
TEST(UiScriptParse, survivesRandomAndTruncatedScripts) {
    // Holds one of each construct, so that cuts and changed bytes can land in a comment, a quoted
    // value with an entity, both kinds of list and a child list.
    const std::string script = "# panel\n<LEGACY id=0x10 caption=\"A &amp; B\" area=(0,0,10,20) colors={ff,10}>\n"
                               "<CHILDREN><LEGACY flag=yes></CHILDREN>\n";
    // Catches std::runtime_error alone. Any other exception leaves the lambda and fails the test,
    // as does a message without the parser's prefix.
    auto acceptable = [](std::string_view text) {
        try {
            parse(text);
        } catch (const std::runtime_error& error) {
            return std::string_view(error.what()).starts_with("ui script: ");
        }
        return true;
    };
    // The bound includes the full size, so the empty text and the uncut script are both tried.
    for (std::size_t size = 0; size <= script.size(); ++size) {
        EXPECT_TRUE(acceptable(std::string_view(script).substr(0, size))) << size;
    }
    // The seed is fixed and the standard defines the generator's output, so each run tries the
    // same texts and a failure can be repeated.
    std::mt19937 random(30);
    const std::string alphabet = "<>=\"(){},#&; \n\tLEGACYCHILDREN/ax0\x80";
    for (int round = 0; round < 2000; ++round) {
        // Starts again from the valid script, so at most four bytes differ and many texts get well
        // past the first tag before they go wrong.
        std::string text = script;
        for (int change = 0; change < 4; ++change) {
            // The right-hand side of an assignment is evaluated first, so the replacement byte is
            // drawn before the position. Splitting this line the other way round would change the
            // whole series of texts.
            text[random() % text.size()] = alphabet[random() % alphabet.size()];
        }
        EXPECT_TRUE(acceptable(text)) << text;
    }
}

} // namespace
} // namespace wrn::ui

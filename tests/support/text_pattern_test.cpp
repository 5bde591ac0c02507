/*
 * Checks what a TextPattern answers: a full match and a search both give the matched text followed
 * by its groups, and a failed one gives a value that tests false. Text passed through literal()
 * must match itself alone.
 */
#include "support/text_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::test {
namespace {

TEST(TextPattern, matchGivesTheWholeMatchThenEachGroupAndNeedsTheWholeText) {
    const TextPattern pattern(R"(zora (\d+) at (-?\d+\.\d{3}))");
    EXPECT_EQ(pattern.match("zora 12 at -3.250"), (std::vector<std::string>{"zora 12 at -3.250", "12", "-3.250"}));
    EXPECT_FALSE(pattern.match("zora 12 at -3.250 facing 90"));
    EXPECT_FALSE(pattern.matches(" zora 12 at -3.250"));
    EXPECT_TRUE(pattern.matches("zora 1 at 0.000"));
}

TEST(TextPattern, searchFindsTheFirstMatchInsideTheText) {
    const TextPattern pattern("Width:\\s+(-?[0-9]+)");
    // The leading spaces are not part of the match, and the later Width: 1 is not reported.
    EXPECT_EQ(pattern.search("  Height: 7\n  Width: 640\n  Width: 1"), (std::vector<std::string>{"Width: 640", "640"}));
    EXPECT_FALSE(pattern.search("Height: 7"));
}

TEST(TextPattern, aLiteralMatchesItsTextAndNothingElse) {
    for (const std::string text : {"/tmp/a.b/c(1)[2]{3}", "x*+?^$|\\y", "plain", ""}) {
        const TextPattern literal(TextPattern::literal(text));
        EXPECT_TRUE(literal.matches(text)) << text;
        EXPECT_FALSE(literal.matches(text + "z")) << text;
    }
    // Unescaped, the dot would stand for any character and a.b would match aXb.
    EXPECT_FALSE(TextPattern(TextPattern::literal("a.b")).matches("aXb"));
}

} // namespace
} // namespace wrn::test

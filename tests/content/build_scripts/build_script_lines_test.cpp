/*
 * Checks how script text is cut into key and value pairs and how the values are then read as
 * numbers, flags, floats, text resources and lists. forEachLine hands each pair to a callback, and
 * the readers work on plain values, so the two steps are tested apart, mostly from tables.
 * Malformed numbers do not fail: they read as 0 or as their leading digits, while textResource
 * answers nullopt when no number follows the name.
 */
#include "content/build_scripts/build_script_lines.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace wrn::content::scriptlines {
namespace {

// The closing bar keeps a key with an empty value, "flag=|", distinct from a skipped line, which
// adds nothing.
std::string linesOf(std::string_view text, KeyCase keyCase) {
    std::string lines;
    forEachLine(text, keyCase, [&](std::string_view key, std::string_view value) {
        lines += std::string(key) + "=" + std::string(value) + "|";
    });
    return lines;
}

TEST(BuildScriptLines, splitsKeysAndValuesAsEveryScriptDoes) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view lines;
        KeyCase keyCase = KeyCase::exact;
    };
    // The hash cuts first, even between quotes: the value "a#b" is left as an open quote and a,
    // and removing the quote gives a. A vertical tab ends a key but is not trimmed, so it stays at
    // the start of the value.
    const Case cases[] = {
        {"line feeds, a last line without one", "a 1\nb 2", "a=1|b=2|"},
        {"carriage returns before line feeds", "a 1\r\nflag\r\n", "a=1|flag=|"},
        {"blank and comment lines skipped", "\n  \t\n# all comment\n\r\n", ""},
        {"a hash anywhere cuts the line", "wallPattern \"a#b\"\nkey#tail", "wallPattern=a|key=|"},
        {"every quote of the value removed", "material ab\"c\"d\nname \"x y\"", "material=abcd|name=x y|"},
        {"spaces, tabs and carriage returns trimmed", "\t key \t  v  w \r \t", "key=v  w|"},
        {"a quote-only value is empty", "k \"\"", "k=|"},
        {"the key ends at any white space", "k\tv\nk\vv", "k=v|k=\vv|"},
        {"keys kept as written", "Wall 1", "Wall=1|"},
        {"keys lower-cased", "CatalogTextResource x 1", "catalogtextresource=x 1|", KeyCase::lowered},
        {"a byte-order mark stays in the first key", "\xEF\xBB\xBFwall 1\nwall 2", "\xEF\xBB\xBFwall=1|wall=2|"},
        {"high bytes are no white space", "k\xA0v 1", "k\xA0v=1|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(c.text, c.keyCase), c.lines) << c.name;
    }
}

TEST(BuildScriptLines, readsTheLeadingNumberInTheKeysBase) {
    struct Case {
        std::string_view value;
        int base;
        std::uint32_t number;
    };
    // Base 0 goes by the prefix: "010" is octal 8, and "09" stops at the 9 and gives 0. Results
    // wrap to 32 bits: 4294967297 is 2^32 + 1 and reads as 1.
    const Case cases[] = {
        {"42", 10, 42},
        {"42abc", 10, 42},
        {"abc", 10, 0},
        {"", 10, 0},
        {"-1", 10, 0xFFFFFFFF},
        {"+7", 10, 7},
        {"0x10", 10, 0},
        {"0x10", 0, 16},
        {"010", 0, 8},
        {"09", 0, 0},
        {"0x", 0, 0},
        {"10", 16, 16},
        {"0x1A2B3C4D", 16, 0x1A2B3C4D},
        {"1a2b3c4d", 16, 0x1A2B3C4D},
        {"4294967297", 10, 1},
        {"0x1ffffffff", 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u32(c.value, c.base), c.number) << c.value << " base " << c.base;
    }
    // Past 64 bits the digits wrap, so the low 32 bits stay those of the number as written.
    EXPECT_EQ(u32("18446744073709551617"), 1u) << "2^64 + 1";
    EXPECT_EQ(u32("0x123456789abcdef0123456789", 0), 0x23456789u);
    // -(2^31 + 1) has the low 32 bits 0x7FFFFFFF, the largest int32.
    EXPECT_EQ(i32("-2147483649"), std::numeric_limits<std::int32_t>::max());
}

TEST(BuildScriptLines, readsFlagsFloatsAndTextResources) {
    // Just the word false, in any letter case, turns a flag off. The whole value is compared, so a
    // trailing space makes it true.
    EXPECT_TRUE(flag(""));
    EXPECT_TRUE(flag("no"));
    EXPECT_TRUE(flag("0"));
    EXPECT_FALSE(flag("false"));
    EXPECT_FALSE(flag("FaLsE"));
    EXPECT_TRUE(flag("false "));

    EXPECT_FLOAT_EQ(leadingFloat("0.35"), 0.35f);
    EXPECT_FLOAT_EQ(leadingFloat("1.5x"), 1.5f);
    EXPECT_FLOAT_EQ(leadingFloat("-2e1"), -20.0f);
    EXPECT_FLOAT_EQ(leadingFloat("+.5"), 0.5f);
    EXPECT_EQ(leadingFloat("strong"), 0.0f);
    EXPECT_EQ(leadingFloat(""), 0.0f);
    // A locale with a decimal comma changes nothing.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_FLOAT_EQ(leadingFloat("0.35"), 0.35f);
        // The locale belongs to the whole process, so it is put back before other tests run.
        std::setlocale(LC_NUMERIC, "C");
    }

    struct Case {
        std::string_view value;
        std::optional<std::pair<std::string, std::uint32_t>> resource;
    };
    const Case cases[] = {
        {"walls 0x80", std::pair<std::string, std::uint32_t>{"walls", 0}},
        {"walls 12 extra", std::pair<std::string, std::uint32_t>{"walls", 12}},
        {"walls 7abc", std::pair<std::string, std::uint32_t>{"walls", 7}},
        {"walls", std::nullopt},
        {"walls abc", std::nullopt},
        {"walls -", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<TextResource> resource = textResource(c.value);
        ASSERT_EQ(resource.has_value(), c.resource.has_value()) << c.value;
        if (!resource) continue;
        EXPECT_EQ(resource->name, c.resource->first) << c.value;
        EXPECT_EQ(resource->instance, c.resource->second) << c.value;
    }
}

TEST(BuildScriptLines, readsNumberListsUpToTheirLimit) {
    // Base 0 applies to each item, so "011" is 9. The word x reads as 0 and keeps its place in the
    // list.
    EXPECT_EQ(numbers("4 0x9 x 011", 0, 16), (std::vector<std::int64_t>{4, 9, 0, 9}));
    EXPECT_EQ(numbers("1 2 3", 10, 2), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(numbers("  ", 10, 2).empty());
}

} // namespace
} // namespace wrn::content::scriptlines

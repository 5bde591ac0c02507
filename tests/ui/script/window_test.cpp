/*
 * Fills Window objects by hand, without the parser, and checks how the raw text of an attribute is
 * read as text, flag, number or list. Most value tests go through windowWith, which stores the
 * value under the key k. The limits of the number rule are checked on toNumber directly, because
 * number gives back only 32 bits.
 */
#include "ui/script/window.h"

#include <gtest/gtest.h>

#include <limits>

namespace wrn::ui {
namespace {

// The second entry under the same key is a decoy: a lookup that answered with the last match would
// return "second" and fail the tests built on this.
Window windowWith(std::string_view value) {
    Window window;
    window.attributes = {{"k", std::string(value)}, {"k", "second"}};
    return window;
}

TEST(UiScriptWindow, answersTheFirstAttributeOfAKey) {
    Window window;
    window.attributes = {{"Key", "A"}, {"key", "b"}, {"key", "c"}, {"empty", ""}};
    EXPECT_EQ(window.get("key"), std::optional<std::string_view>("b"));
    EXPECT_EQ(window.get("KEY"), std::nullopt) << "keys match byte for byte";
    // An attribute that is present but empty is told apart from a missing one only by get; text
    // gives "" for both.
    EXPECT_EQ(window.get("empty"), std::optional<std::string_view>(""));
    EXPECT_EQ(window.text("key"), "b");
    EXPECT_EQ(window.text("missing"), "");
    EXPECT_FALSE(window.flag("missing"));
    EXPECT_EQ(window.number("missing"), std::nullopt);
    EXPECT_TRUE(window.list("missing").empty());
}

TEST(UiScriptWindow, takesOnlyYesAsAFlag) {
    for (std::string_view value : {"Yes", "YES", "true", "1", "yes ", " yes", ""}) {
        EXPECT_FALSE(windowWith(value).flag("k")) << value;
    }
    EXPECT_TRUE(windowWith("yes").flag("k"));
}

TEST(UiScriptWindow, readsNumbersByTheScriptRule) {
    struct Case {
        std::string_view value;
        std::optional<std::int32_t> number;
    };
    // Blanks around the number are dropped, but the byte A0 is not a blank. A minus sign goes
    // after the 0x prefix, not before it, and a leading zero does not mean octal. Results are cut
    // to their low 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 0xffffffff gives -1.
    const Case cases[] = {
        {"0x1000", 4096},        {"  42\t\r\n", 42},      {"-7", -7},
        {"0X-10", -16},          {"0xffffffff", -1},      {"0xFFFFFFFF", -1},
        {"4294967297", 1},       {"0x1ffffffff", -1},     {"017", 17},
        {"12ab", std::nullopt},  {"+5", std::nullopt},    {"0x", std::nullopt},
        {"-0x10", std::nullopt}, {"", std::nullopt},      {"-", std::nullopt},
        {"1 2", std::nullopt},   {"5\xA0", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowWith(c.value).number("k"), c.number) << c.value;
    }
}

TEST(UiScriptWindow, holdsTheNumberRuleToSigned64Bits) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The second argument is the base for text without a prefix; 0x switches to 16 even when 10 is
    // passed. Values outside the signed range are refused and do not wrap, so sixteen f digits
    // give nothing and not -1.
    EXPECT_EQ(toNumber("9223372036854775807", 10), kMax);
    EXPECT_EQ(toNumber("9223372036854775808", 10), std::nullopt);
    EXPECT_EQ(toNumber("-9223372036854775808", 10), kMin);
    EXPECT_EQ(toNumber("-9223372036854775809", 10), std::nullopt);
    EXPECT_EQ(toNumber("0x-8000000000000000", 10), kMin);
    EXPECT_EQ(toNumber("0x7fffffffffffffff", 10), kMax);
    EXPECT_EQ(toNumber("0xffffffffffffffff", 10), std::nullopt);
    EXPECT_EQ(toNumber("18446744073709551616", 10), std::nullopt) << "beyond 64 bits";
    EXPECT_EQ(toNumber("ff", 16), 255);
    EXPECT_EQ(toNumber("ff", 10), std::nullopt);
    EXPECT_EQ(toNumber("0x", 16), std::nullopt) << "a bare prefix is no hexadecimal zero";
    EXPECT_EQ(toNumber("0x0", 10), 0);
}

TEST(UiScriptWindow, readsListsInTheBaseOfTheirBracket) {
    using List = std::vector<std::int64_t>;
    struct Case {
        std::string_view value;
        List numbers;
    };
    // Braces read bare digits as hexadecimal, so 10 in {FF,10} is 16; parentheses and square
    // brackets read them as decimal. One comma before the closer is forgiven, as in (1,2,). Any
    // other empty or unreadable entry, or a missing closer, empties the whole list, so callers
    // never see part of it.
    const Case cases[] = {
        {"(1, 2 ,3)", {1, 2, 3}},
        {"{FF,10}", {255, 16}},
        {"{0x10,-a}", {16, -10}},
        {"(0x10,-5)", {16, -5}},
        {"(1,2,)", {1, 2}},
        {"[7]", {7}},
        {"(7", {}},
        {"()", {}},
        {"(,)", {}},
        {"(1,,2)", {}},
        {"(,1)", {}},
        {"(1,x)", {}},
        {"(1, )", {}},
        {"{1,2,,}", {}},
        {"(", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowWith(c.value).list("k"), c.numbers) << c.value;
    }
}

} // namespace
} // namespace wrn::ui

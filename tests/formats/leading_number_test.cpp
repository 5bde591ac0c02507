/*
 * Checks the text-to-number readers, which follow two sets of rules. parseLeading refuses a
 * leading blank or plus sign and gives no value when the number is out of range, while the C-named
 * readers skip blanks and accept a plus sign as the C library does. The float cases sit in one
 * table that runs twice through the same helper: as parameterized tests, and again after a
 * comma-decimal locale has been requested.
 */
#include "formats/leading_number.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace wrn {
namespace {

struct LeadingCase {
    std::string_view text;
    std::optional<float> value; // NaN stands for any NaN
    std::size_t used;           // checked only when there is a value
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// An exponent without digits is given back, so "1e+" reads as 1 with one character used, and
// "infinit" falls back to "inf" with three. A number too large or too small for a float has no
// value: 1e-50 is refused, not rounded to zero.
const LeadingCase kLeadingCases[] = {
    {"-2.5e3x", -2500.0f, 6},
    {"1e", 1.0f, 1},
    {"1e+", 1.0f, 1},
    {"2E-2", 0.02f, 4},
    {".5", 0.5f, 2},
    {"5.", 5.0f, 2},
    {"12abc", 12.0f, 2},
    {"0.1", 0.1f, 3},
    {".", std::nullopt, 0},
    {"-", std::nullopt, 0},
    {"", std::nullopt, 0},
    {"+1", std::nullopt, 0},
    {" 1", std::nullopt, 0},
    {"-.e1", std::nullopt, 0},
    {"-Infinity", -kInf, 9},
    {"INFINITYx", kInf, 8},
    {"infinit", kInf, 3},
    {"-inf", -kInf, 4},
    {"NaN", kNan, 3},
    {"-nan", kNan, 4},
    {"1e50", std::nullopt, 0},
    {"-1e50", std::nullopt, 0},
    {"1e-50", std::nullopt, 0},
    {"3.4028235e38", 3.4028235e38f, 12},
};

class LeadingNumber : public testing::TestWithParam<LeadingCase> {};

// ASSERT_EQ returns from this helper alone, so a loop over the rows carries on after a mismatch.
void expectLeading(const LeadingCase& row) {
    // No row uses 999 characters, so a count the reader never set fails the last check.
    std::size_t used = 999;
    std::optional<float> value = detail::parseLeading<float>(row.text, &used);
    ASSERT_EQ(value.has_value(), row.value.has_value()) << row.text;
    if (!value) return;
    // NaN is unequal even to itself, so it is tested by kind, and its sign bit must follow the
    // minus in the text.
    if (std::isnan(*row.value)) {
        EXPECT_TRUE(std::isnan(*value)) << row.text;
        EXPECT_EQ(std::signbit(*value), row.text.starts_with('-')) << row.text;
    } else {
        EXPECT_EQ(*value, *row.value) << row.text;
    }
    EXPECT_EQ(used, row.used) << row.text;
}

TEST_P(LeadingNumber, ReadsTheLeadingNumberAndCountsItsCharacters) { expectLeading(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumber, testing::ValuesIn(kLeadingCases));

TEST(LeadingNumberLocale, GivesTheSameResultsUnderACommaDecimalLocale) {
    test::CommaDecimalLocale comma;
    // GTEST_SKIP returns from the test, so without an active comma locale none of the checks below
    // run.
    if (!comma.active()) GTEST_SKIP() << comma.why();
    for (const LeadingCase& row : kLeadingCases)
        expectLeading(row);
    // A comma is no decimal mark in game texts, whatever the locale says.
    std::size_t used = 0;
    EXPECT_EQ(detail::parseLeading<float>("2,5", &used), 2.0f);
    EXPECT_EQ(used, 1u);
}

TEST(LeadingNumberUsed, MayBeLeftOut) { EXPECT_EQ(detail::parseLeading<float>("7.25", nullptr), 7.25f); }

// The double form keeps the float form's rules over the double range.
TEST(LeadingDouble, ReadsTheSameShapesOverTheDoubleRange) {
    struct Row {
        std::string_view text;
        std::optional<double> value;
        std::size_t used;
    };
    const Row rows[] = {
        {"0.1x", 0.1, 3},
        {"1e50", 1e50, 4},
        {"-2.5e-300", -2.5e-300, 9},
        {"1e400", std::nullopt, 0},
        {"+5", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {"-INF", -std::numeric_limits<double>::infinity(), 4},
    };
    // The rows run whether or not the locale took effect. The skip comes after them, so a missing
    // locale costs just the last check.
    test::CommaDecimalLocale comma;
    for (const Row& row : rows) {
        std::size_t used = 999;
        std::optional<double> value = detail::parseLeading<double>(row.text, &used);
        ASSERT_EQ(value.has_value(), row.value.has_value()) << row.text;
        if (!value) continue;
        EXPECT_EQ(*value, *row.value) << row.text;
        EXPECT_EQ(used, row.used) << row.text;
    }
    EXPECT_TRUE(std::isnan(*detail::parseLeading<double>("nan")));
    if (!comma.active()) GTEST_SKIP() << comma.why();
    EXPECT_EQ(detail::parseLeading<double>("1.5"), 1.5);
}

} // namespace
} // namespace wrn

namespace wrn {
namespace {

TEST(CNumbers, ReadAsTheCLibraryDoesUnderTheCLocale) {
    test::CommaDecimalLocale comma; // the "C" rules hold whatever the process locale is
    EXPECT_EQ(detail::strtofC(" -2.5e1x"), -25.0f);
    EXPECT_EQ(detail::strtofC("0x1p4"), 16.0f);
    EXPECT_EQ(detail::strtofC("+1.5"), 1.5f);
    EXPECT_EQ(detail::strtofC("words"), 0.0f);
    EXPECT_TRUE(std::isinf(detail::strtofC("inf")));
    EXPECT_TRUE(std::isnan(detail::strtofC("nan")));
    std::size_t used = 99;
    // The count includes the skipped blank: one blank and the six characters of -2.5e1 make 7.
    // Without a number it is 0, although two blanks were passed over.
    EXPECT_EQ(detail::strtofC(" -2.5e1x", &used), -25.0f);
    EXPECT_EQ(used, 7u);
    EXPECT_EQ(detail::strtofC("  words", &used), 0.0f);
    EXPECT_EQ(used, 0u);

    EXPECT_EQ(detail::stofC(" 2x"), 2.0f);
    EXPECT_EQ(detail::stofC("0.5"), 0.5f);
    EXPECT_EQ(detail::stofC("0x1p4"), 16.0f);
    EXPECT_TRUE(std::isinf(*detail::stofC("-inf")));
    // Unlike strtofC, which answers 0 for words, stofC gives no value, so failure can be told from
    // a real zero. Results beyond the float range at either end fail too.
    for (std::string_view refused : {"", " ", "abc", "1e99", "-1e99", "1e-50"})
        EXPECT_EQ(detail::stofC(refused), std::nullopt) << refused;

    EXPECT_EQ(detail::strtoulC("0x10"), 16u);
    // The prefix picks the base: 0x10 is hexadecimal 16 and 010 is octal 8.
    EXPECT_EQ(detail::strtoulC("010"), 8u);
    EXPECT_EQ(detail::strtoulC("12abc"), 12u);
    EXPECT_EQ(detail::strtoulC("none"), 0u);

    struct Row {
        std::string_view text;
        std::int32_t value;
    };
    // Values past 32 bits stop at the nearest limit. A blank between sign and digit means there is
    // no number, hence 0 for "- 1".
    for (const Row& row : {Row{" 42x", 42}, Row{"-7", -7}, Row{"+5", 5}, Row{"\t\n9", 9}, Row{"x1", 0}, Row{"", 0},
                           Row{"99999999999", INT32_MAX}, Row{"-99999999999", INT32_MIN}, Row{"- 1", 0}})
        EXPECT_EQ(detail::atoiC(row.text), row.value) << row.text;
}

} // namespace
} // namespace wrn

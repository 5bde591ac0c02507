/*
 * Checks functions that turn numbers into UI text, stages, window ids and tips, and one that reads
 * a named integer from lines of text. The tests share no state: most loop over a local table of
 * inputs and expected results and stream the input into the failure message, so a failing row can
 * be identified. Rows sit mainly where a result changes and at the ends of the integer types. The
 * two tip tests rest on the same arithmetic, which the ageProgress test shows on its own.
 */
#include "content/ui/ui_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// A minus sign comes before the currency sign, not between it and the digits. The smallest value
// needs its own row because its magnitude is one more than kMax64, so negating it as a signed
// 64-bit number would overflow.
TEST(UiText, groupsDigitsInThreesForNumbersAndMoney) {
    struct Row {
        std::int64_t value;
        const char* number;
        const char* money; // "§" is C2 A7
    };
    // The money literals are split after \xA7 because a hex escape takes in every hex digit that
    // follows: "\xA70" would be one escape, not the sign and a zero.
    const Row rows[] = {
        {0, "0",
         "\xC2\xA7"
         "0"},
        {999, "999",
         "\xC2\xA7"
         "999"},
        {1000, "1,000",
         "\xC2\xA7"
         "1,000"},
        {-1234, "-1,234",
         "-\xC2\xA7"
         "1,234"},
        {-1500, "-1,500",
         "-\xC2\xA7"
         "1,500"},
        {1000000, "1,000,000",
         "\xC2\xA7"
         "1,000,000"},
        {1234567, "1,234,567",
         "\xC2\xA7"
         "1,234,567"},
        {kMax64, "9,223,372,036,854,775,807",
         "\xC2\xA7"
         "9,223,372,036,854,775,807"},
        {kMin64, "-9,223,372,036,854,775,808",
         "-\xC2\xA7"
         "9,223,372,036,854,775,808"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(groupedNumber(row.value), row.number) << row.value;
        EXPECT_EQ(moneyText(row.value), row.money) << row.value;
    }
}

TEST(UiText, writesHoursOnATwelveHourClock) {
    struct Row {
        std::int32_t hour;
        const char* text;
    };
    // Hours wrap into 0 to 23 with a remainder that is never negative: -13 becomes 11, so 11 am.
    // kMax32 is 24 * 89478485 + 7, hence 7 am, and kMin32 is 16 above a multiple of 24, hence 4
    // pm.
    const Row rows[] = {
        {0, "12 am"},  {1, "1 am"},   {11, "11 am"},  {12, "12 pm"},  {13, "1 pm"},     {23, "11 pm"},
        {24, "12 am"}, {-1, "11 pm"}, {-13, "11 am"}, {-24, "12 am"}, {kMax32, "7 am"}, {kMin32, "4 pm"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hourText(row.hour), row.text) << row.hour;
}

TEST(UiText, fillsEachPlaceholderWithTheNextText) {
    struct Row {
        const char* format;
        std::vector<std::string> texts;
        const char* result;
    };
    // Both %s and %d take the next text, and a placeholder with no text left becomes empty. Any
    // other percent sign stays: in "%x%%s" the first two are copied, and the third starts the %s
    // that takes "a".
    const Row rows[] = {
        {"%s and %s", {"one"}, "one and "},
        {"%d of %s", {"3", "7"}, "3 of 7"},
        {"100%", {"x"}, "100%"},
        {"%x%%s", {"a"}, "%x%a"},
        {"no places", {"a"}, "no places"},
        {"%s%s", {}, ""},
        {"%s", {"5%s"}, "5%s"}, // a text put in is not read again
    };
    for (const Row& row : rows)
        EXPECT_EQ(formatted(row.format, row.texts), row.result) << row.format;
}

TEST(UiText, namesTheAgeStageOfEachCode) {
    // The rows hold both sides of each step: 1 to 2, 2 to 3, 15 to 16, 18 to 19 and 50 to 51.
    // Codes below 2, negative ones included, have no stage and give -1.
    const std::array<std::pair<std::int16_t, int>, 12> rows = {{
        {-5, -1},
        {1, -1},
        {2, 0},
        {3, 1},
        {15, 1},
        {16, 2},
        {18, 2},
        {19, 3},
        {50, 3},
        {51, 4},
        {32767, 4},
        {0, -1},
    }};
    for (auto [code, stage] : rows)
        EXPECT_EQ(ageStage(code), stage) << code;
}

TEST(UiText, choosesTheAgeTipByStageAndDaysLeft) {
    struct Row {
        std::int16_t ageCode, flag, a, b, c;
        AgeTip tip;
    };
    // The expected numbers follow from k = a - b, or 0 when b is larger, and d = a - k + 1. For 2,
    // 1, 3, 5, k is 0 and d is 4, giving {62, 4}. Where d is 1 a different tip id is expected, as
    // with 48 against 44 for code 19. Code 51 uses c + k instead, so 7, 3, 10 gives 14.
    const Row rows[] = {
        {19, 0, 5, 5, 0, {44, 6}},   {19, 0, 0, 0, 0, {48, 1}}, {51, 0, 7, 3, 10, {52, 14}}, // c + k with k = 4
        {51, 0, 3, 7, 10, {52, 10}},                                                         // k = 0
        {1, 0, 5, 5, 5, {0, 0}},     {2, 1, 0, 0, 0, {63, 1}},  {2, 1, 3, 5, 0, {62, 4}},
        {2, 0, 0, 0, 0, {51, 1}},    {2, 0, 3, 5, 0, {47, 4}},  {3, 0, 0, 9, 0, {50, 1}},
        {15, 0, 2, 0, 0, {50, 1}}, // k = 2 leaves d = 1
        {15, 0, 4, 9, 0, {46, 5}},   {16, 0, 0, 0, 0, {49, 1}}, {18, 0, 1, 1, 0, {45, 2}},
        {19, 0, -1, 0, 0, {48, 1}},  // a read as 65535, so k = 65535
        {19, 0, -1, -1, 0, {44, 0}}, // d = 65536 kept in 16 bits
    };
    for (const Row& row : rows)
        EXPECT_EQ(ageTip(row.ageCode, row.flag, row.a, row.b, row.c), row.tip)
            << row.ageCode << " " << row.flag << " " << row.a << " " << row.b;
}

// The pair is k and a + 1, so (5, 3) gives 2 and 6. A count of -1 is read as 65535, and the second
// number must be wider than 16 bits to hold 65536.
TEST(UiText, measuresAgeProgressWithUnsignedCounts) {
    EXPECT_EQ(ageProgress(5, 3), std::make_pair(2, 6));
    EXPECT_EQ(ageProgress(3, 5), std::make_pair(0, 4));
    EXPECT_EQ(ageProgress(-1, 0), std::make_pair(65535, 65536));
}

TEST(UiText, groupsPetAgesAndNamesTheirWindowsAndTips) {
    // Pets have three groups, split between 18 and 19 and between 50 and 51; a negative code falls
    // in the first.
    const std::array<std::pair<std::int16_t, int>, 5> groups = {{{-1, 0}, {18, 0}, {19, 1}, {50, 1}, {51, 2}}};
    for (auto [code, group] : groups)
        EXPECT_EQ(petAgeGroup(code), group) << code;

    struct Window {
        std::int16_t kind, ageCode;
        std::uint32_t id;
    };
    // Kinds 1 and 2 share one set of ids and kind 3 has another, while the age group picks the id
    // within the set. Kinds 0 and 4 lie just outside the range and give 0.
    const Window windows[] = {
        {1, 0, 0xBD8A9F0B},  {2, 19, 0xBD8A9F0E}, {1, 51, 0xBD8A9F0F}, {3, 18, 0xAD8A9F0B},
        {3, 50, 0xAD8A9F0E}, {3, 51, 0xAD8A9F0F}, {0, 19, 0},          {4, 19, 0},
    };
    for (const Window& row : windows)
        EXPECT_EQ(petAgeWindow(row.kind, row.ageCode), row.id) << row.kind << " " << row.ageCode;

    struct Tip {
        std::int16_t kind, ageCode, a, b, c;
        AgeTip tip;
    };
    // Kind 3 differs from 1 and 2 only in the youngest group, with 55 and 57 in place of 54 and
    // 56. The oldest group gives c + k under tip 61, even when that is 0.
    const Tip tips[] = {
        {0, 19, 0, 0, 0, {0, 0}},  {4, 19, 0, 0, 0, {0, 0}},    {-1, 19, 0, 0, 0, {0, 0}}, {1, 18, 0, 0, 0, {56, 1}},
        {2, 0, 3, 5, 0, {54, 4}},  {3, 0, 0, 0, 0, {57, 1}},    {3, 18, 3, 5, 0, {55, 4}}, {1, 19, 0, 0, 0, {59, 1}},
        {3, 50, 3, 5, 0, {58, 4}}, {2, 51, 7, 3, 10, {61, 14}}, {3, 51, 0, 0, 0, {61, 0}},
    };
    for (const Tip& row : tips)
        EXPECT_EQ(petAgeTip(row.kind, row.ageCode, row.a, row.b, row.c), row.tip) << row.kind << " " << row.ageCode;
}

TEST(UiText, findsTheNearestZodiacSignWithTheLowerSignWinningATie) {
    const std::array<std::array<std::int32_t, 5>, 12> profiles = {{
        {800, 300, 300, 500, 600},
        {500, 400, 800, 500, 300},
        {700, 300, 300, 400, 800},
        {300, 600, 400, 600, 600},
        {1000, 300, 400, 400, 400},
        {200, 500, 300, 900, 600},
        {800, 700, 600, 200, 200},
        {500, 300, 300, 600, 800},
        {300, 400, 700, 200, 900},
        {400, 500, 800, 700, 100},
        {400, 600, 700, 400, 400},
        {300, 700, 300, 500, 700},
    }};
    // Each profile must be nearest to itself, at distance 0; signs count from 1, hence the added
    // one.
    for (std::size_t sign = 0; sign < profiles.size(); ++sign) {
        const auto& p = profiles[sign];
        EXPECT_EQ(nearestZodiacSign(p[0], p[1], p[2], p[3], p[4]), int(sign) + 1);
    }
    // Nearness goes by squared differences: signs 4 and 11 are both 1330000 from the origin and
    // the rest are farther. Plain differences would tie all twelve, since each profile adds up to
    // 2500, and sign 1 would win.
    EXPECT_EQ(nearestZodiacSign(0, 0, 0, 0, 0), 4) << "signs 4 and 11 lie equally near";
    EXPECT_EQ(nearestZodiacSign(790, 310, 300, 500, 600), 1);
}

TEST(UiText, readsANamedConstantFromTheFirstLineThatNamesIt) {
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        std::optional<std::int32_t> value;
    };
    // A line counts when the exact name is followed at once by an equals sign, so kLocationXY=5
    // and a bare kLocationX are passed over. The first such line decides, even if its value
    // doesn't read. The value must be an optional minus and decimal digits to the end of the line,
    // within 32 signed bits.
    const Row rows[] = {
        {"first line wins", {"kLocationX=12", "kLocationX=99"}, 12},
        {"negative", {"kLocationX=-3"}, -3},
        {"after other names", {"kIconMarginX=4", "kLocationX=7"}, 7},
        {"longer name passed over", {"kLocationXY=5", "kLocationX=7"}, 7},
        {"space after the equals sign", {"kLocationX= 12"}, std::nullopt},
        {"space before the equals sign", {"kLocationX =12"}, std::nullopt},
        {"trailing space", {"kLocationX=12 "}, std::nullopt},
        {"plus sign", {"kLocationX=+3"}, std::nullopt},
        {"nothing after the equals sign", {"kLocationX="}, std::nullopt},
        {"a lone minus", {"kLocationX=-"}, std::nullopt},
        {"hexadecimal", {"kLocationX=0x10"}, std::nullopt},
        {"a bad first line hides a later good one", {"kLocationX=abc", "kLocationX=5"}, std::nullopt},
        {"the name alone", {"kLocationX", "kLocationX=1"}, 1},
        {"largest", {"kLocationX=2147483647"}, kMax32},
        {"smallest", {"kLocationX=-2147483648"}, kMin32},
        {"past the largest", {"kLocationX=2147483648"}, std::nullopt},
        {"past the smallest", {"kLocationX=-2147483649"}, std::nullopt},
        {"no lines", {}, std::nullopt},
        {"case matters", {"klocationx=3"}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(uiConstant(row.lines, "kLocationX"), row.value) << row.name;
}

} // namespace
} // namespace wrn::content

/*
 * Table-driven checks of the small want helpers: comparing integers by operator, matching a want
 * against a pattern, turning an age into a code, and placing an aspiration score in a band and on
 * a level. The tables concentrate on values where the answer changes, and the tests share no state
 * beyond constants and the entry() helper.
 */
#include "sim/wants/want_helpers.h"

#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using content::WantOperator;

constexpr std::int16_t kZora = 4;
constexpr std::uint32_t kFun = 0x1001;
constexpr std::uint32_t kGone = 0x1002;

// Sets only the owner and the id; the callers fill in the argument fields they need.
swaf::Want entry(std::uint32_t id) {
    swaf::Want want;
    want.id = kZora;
    want.instance = id;
    return want;
}

struct CompareCase {
    WantOperator op;
    int a;
    int b;
    bool holds;
};

// None and a value outside the enumeration (9) hold whatever the numbers are. The first number is
// the left operand: 3, 4 holds for LessThen.
TEST(WantCompare, eachOperatorAsNamed) {
    const std::vector<CompareCase> cases{
        {WantOperator::None, 1, 2, true},
        {WantOperator::Equals, 3, 3, true},
        {WantOperator::Equals, 3, 4, false},
        {WantOperator::LessThen, 3, 4, true},
        {WantOperator::LessThen, 4, 4, false},
        {WantOperator::GreaterThen, 5, 4, true},
        {WantOperator::GreaterThen, 4, 4, false},
        {WantOperator::LessThenOrEquals, 4, 4, true},
        {WantOperator::LessThenOrEquals, 5, 4, false},
        {WantOperator::GreaterThenOrEquals, 4, 4, true},
        {WantOperator::GreaterThenOrEquals, 3, 4, false},
        {static_cast<WantOperator>(9), 3, 4, true},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(wantCompare(c.op, c.a, c.b), c.holds) << static_cast<int>(c.op) << " " << c.a << " " << c.b;
}

struct MatchCase {
    const char* name;
    std::uint8_t patternKind;
    std::int32_t patternArgument;
    std::int16_t patternArgument2;
    std::uint8_t wantKind;
    std::int32_t wantArgument;
    std::int16_t wantArgument2;
    WantOperator op;
    bool matches;
};

class WantMatches : public ::testing::TestWithParam<MatchCase> {};

// The pattern's kind chooses the test. The want's kind matters only where a category pattern has
// to get a category from it.
TEST_P(WantMatches, asTheKindSays) {
    const MatchCase& c = GetParam();
    swaf::Want pattern = entry(kFun);
    pattern.argumentType = c.patternKind;
    pattern.argument = c.patternArgument;
    pattern.argument2 = c.patternArgument2;
    swaf::Want want = entry(kFun);
    want.argumentType = c.wantKind;
    want.argument = c.wantArgument;
    want.argument2 = c.wantArgument2;
    test::MemoryCodeSource code;
    sim::ObjectType chair;
    // Gives guid 0x0777 the category 7; 0x0888 stays without a type for the case that needs one
    // missing.
    chair.definition = test::definitionOf({{14, 0x0777}, {47, 7}});
    code.addType(chair);
    // Holds code by reference, which is fine as both live until the end of the test.
    const std::function<int(unsigned)> category = [&code](unsigned guid) { return objectCategory(code, guid); };
    EXPECT_EQ(wantMatches(pattern, want, c.op, category), c.matches);
}

constexpr WantOperator kEq = WantOperator::Equals;
constexpr WantOperator kLess = WantOperator::LessThen;

// The integer test puts the want's value on the left: 4 against a pattern of 5 holds for LessThen.
// An argument of 0 leaves a Zora or object pattern open. Skills, careers and badges ignore the
// operator and ask for equality, so 3 and 3 match even under LessThen. Two categories compare
// arguments only, which is why 1 and 2 pass there under Equals.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WantMatches,
    ::testing::Values(MatchCase{"noneTakesTheIntegerTest", 0, 0, 5, 0, 9, 5, kEq, true},
                      MatchCase{"noneFailsTheIntegerTest", 0, 0, 5, 0, 9, 6, kEq, false},
                      MatchCase{"noneComparesWantToPattern", 0, 0, 5, 0, 0, 4, kLess, true},
                      MatchCase{"zoraNamedMustBeTheSame", 1, 3, 0, 1, 4, 0, kEq, false},
                      MatchCase{"zoraUnnamedTakesAny", 1, 0, 0, 1, 4, 0, kEq, true},
                      MatchCase{"zoraSameThenIntegerTest", 1, 3, 2, 1, 3, 1, kEq, false},
                      MatchCase{"guidBothNamedDiffer", 2, 5, 0, 2, 6, 0, kEq, false},
                      MatchCase{"guidOneUnnamed", 2, 5, 0, 2, 0, 0, kEq, true},
                      MatchCase{"categoryUnnamedTakesTheIntegerTest", 3, 0, 1, 3, 7, 2, kEq, false},
                      MatchCase{"categoryAgainstCategoryComparesArguments", 3, 7, 1, 3, 7, 2, kEq, true},
                      MatchCase{"categoryAgainstOtherCategory", 3, 7, 0, 3, 8, 0, kEq, false},
                      MatchCase{"categoryOfAGuidsTypeThenIntegerTest", 3, 7, 1, 2, 0x0777, 1, kEq, true},
                      MatchCase{"categoryOfAGuidsTypeFailsTheIntegerTest", 3, 7, 1, 2, 0x0777, 2, kEq, false},
                      MatchCase{"categoryOfGuidZeroIsMinusOne", 3, 7, 0, 2, 0, 0, kEq, false},
                      MatchCase{"categoryOfAGuidWithoutType", 3, 7, 0, 2, 0x0888, 0, kEq, false},
                      MatchCase{"categoryAgainstAnotherKind", 3, 7, 1, 1, 4, 1, kEq, true},
                      MatchCase{"skillBothOpenOrEqual", 4, 0, 3, 4, 9, 3, kLess, true},
                      MatchCase{"skillSecondDiffers", 4, 9, 3, 4, 9, 4, kEq, false},
                      MatchCase{"careerArgumentDiffers", 5, 9, 0, 5, 8, 0, kEq, false},
                      MatchCase{"badgeBothEqual", 6, 9, 2, 6, 9, 2, kLess, true},
                      MatchCase{"kindSevenNeverMatches", 7, 0, 0, 7, 0, 0, kEq, false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// The copies differ from the pattern in one field at a time, and None can't fail the integer test,
// so a mismatch comes from that field alone.
TEST(WantMatchesOwner, ownerAndIdMustAgree) {
    const std::function<int(unsigned)> category = [](unsigned) { return 0; };
    swaf::Want pattern = entry(kFun);
    swaf::Want other = pattern;
    other.id = kZora + 1;
    EXPECT_FALSE(wantMatches(pattern, other, WantOperator::None, category));
    other = pattern;
    other.instance = kGone;
    EXPECT_FALSE(wantMatches(pattern, other, WantOperator::None, category));
    EXPECT_TRUE(wantMatches(pattern, pattern, WantOperator::None, category));
}

// Covers both sides of each change: 1 and 2, 2 and 3, 15 and 16, 18 and 19, 50 and 51. The codes
// don't rise with age, so they can't be compared as an order.
TEST(WantAgeCode, byLifeStage) {
    const std::vector<std::pair<std::int16_t, std::int32_t>> cases{{-3, 13}, {0, 13}, {1, 13}, {2, 2},  {3, 1}, {15, 1},
                                                                   {16, 3},  {18, 3}, {19, 0}, {50, 0}, {51, 4}};
    for (auto [age, code] : cases)
        EXPECT_EQ(wantAgeCode(age), code) << age;
}

// Seven marks bound six bands, 0 to 5, and the level moves evenly between the levels at a band's
// two marks: 50 is half way from -100 to -50 and gives -75. Scores outside the marks stay in the
// end bands, at -100 or 100.
TEST(Aspiration, bandsAndLevelsBetweenTheMarks) {
    const AspirationThresholds steps{0, 100, 200, 300, 400, 500, 600};
    EXPECT_EQ(aspirationBand(steps, 150), 1);
    EXPECT_EQ(aspirationLevel(steps, 150), -25);
    EXPECT_EQ(aspirationBand(steps, 1000), 5);
    EXPECT_EQ(aspirationLevel(steps, 1000), 100);
    EXPECT_EQ(aspirationBand(steps, -5), 0);
    EXPECT_EQ(aspirationLevel(steps, -5), -100);
    EXPECT_EQ(aspirationLevel(steps, 50), -75);
    EXPECT_EQ(aspirationLevel(steps, 350), 38) << "37.5 rounds away from zero";
    EXPECT_EQ(aspirationLevel(steps, 500), 75);

    // The last band has no width here, so working out a share of it would divide by zero.
    const AspirationThresholds top{0, 100, 200, 300, 400, 500, 500};
    EXPECT_EQ(aspirationBand(top, 700), 5);
    EXPECT_EQ(aspirationLevel(top, 700), 75) << "equal marks around the score: the band's lower level";
}

// The band uses the score as it is, the level a limited one. Without the limit, 327679 would be 8
// of 29 steps into the last band and give 82, not 75.
TEST(Aspiration, scoresAreLimitedToTheMetersRange) {
    const AspirationThresholds high{0, 100, 200, 300, 327600, 327671, 327700};
    EXPECT_EQ(aspirationBand(high, 327679), 5);
    EXPECT_EQ(aspirationLevel(high, 327679), 75) << "limited to 327670, below the fifth mark";
    // Unlimited, -400000 would sit on the lowest mark and give -100; limited, it lands exactly on
    // the next mark, whose level is -50.
    const AspirationThresholds low{-400000, -327680, 0, 1, 2, 3, 4};
    EXPECT_EQ(aspirationLevel(low, -400000), -50) << "limited to -327680: band 1";
}

} // namespace
} // namespace wrn::sim

/*
 * Pins down the lookups that turn an age into animation list numbers and name letters, and the
 * reading of a category from text such as "a2o-sit (idle)". The tests by age share two parallel
 * lists, kStageAges and kStageOfAge: the position of an age gives its stage, 0 to 5, and that
 * stage picks the column in each test's table of expected results.
 */
#include "content/catalog/animation_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::content {
namespace {

TEST(AnimationNames, givesTheAgeOfEachLifeStageFlag) {
    struct Case {
        std::uint32_t flag;
        std::int16_t age;
    };
    // The flags are compared whole, not bit by bit: 3 combines flags 1 and 2 but gives 19, the
    // same answer as 0, the unknown 64 and flag 8 itself.
    for (Case c : std::vector<Case>{{1, 2}, {2, 3}, {4, 16}, {16, 51}, {32, 0}, {8, 19}, {64, 19}, {0, 19}, {3, 19}})
        EXPECT_EQ(ageValue(c.flag), c.age) << c.flag;
}

// One age of each stage, at both ends of the stage where it has two.
const std::vector<std::int16_t> kStageAges{-1, 1, 2, 3, 15, 16, 18, 19, 50, 51, 32767};
// The stage of the age at the same position above, so both lists must keep the same length. The
// stages begin at 2, 3, 16, 19 and 51; anything below 2, negative ages included, is stage 0.
const std::vector<int> kStageOfAge{0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 5};

TEST(AnimationNames, replacesOnlyTheAdultListByTheListOfTheAge) {
    // Stage 4 holds 129 itself, so ages 19 to 50 keep the list they came with.
    const std::uint8_t byStage[] = {145, 137, 130, 138, 129, 139};
    for (std::size_t at = 0; at < kStageAges.size(); ++at)
        EXPECT_EQ(ageAnimationList(129, kStageAges[at]), byStage[kStageOfAge[at]]) << kStageAges[at];
    // 130 is what stage 2 gets in place of 129, but as an input it passes through unchanged, even
    // at age 60.
    EXPECT_EQ(ageAnimationList(130, 60), 130);
    EXPECT_EQ(ageAnimationList(0, 1), 0);
    EXPECT_EQ(ageAnimationList(255, 1), 255);
}

TEST(AnimationNames, givesTheObjectListOfEachKindAndAge) {
    // One row per kind, one column per stage. Kinds 1 to 3 don't tell the first four stages apart.
    const std::uint16_t byKind[][6] = {{404, 403, 402, 401, 134, 400},
                                       {407, 407, 407, 407, 405, 410},
                                       {407, 407, 407, 407, 409, 411},
                                       {408, 408, 408, 408, 406, 412}};
    for (std::int16_t kind = 0; kind < 4; ++kind)
        for (std::size_t at = 0; at < kStageAges.size(); ++at)
            EXPECT_EQ(objectAnimationList(kind, kStageAges[at]), byKind[kind][kStageOfAge[at]])
                << kind << " " << kStageAges[at];
    // Kinds outside 0 to 3 fall back to 134 at each age, the value kind 0 has at stage 4.
    for (std::int16_t kind : {-1, 4, 32767})
        for (std::int16_t age : kStageAges)
            EXPECT_EQ(objectAnimationList(kind, age), 134) << kind;
}

TEST(AnimationNames, makesSocialPrefixesFromAgeLetters) {
    const char letters[] = {'b', 'p', 'c', 't', 'a', 'e'};
    for (std::size_t at = 0; at < kStageAges.size(); ++at)
        EXPECT_EQ(socialAgeLetter(kStageAges[at]), letters[kStageOfAge[at]]) << kStageAges[at];
    // The letters of both ages stand around a 2: 30 is stage 4, a, and 10 is stage 2, c.
    EXPECT_EQ(socialPrefix(30, 10), "a2c-");
    EXPECT_EQ(socialPrefix(60, 1), "e2b-");
    EXPECT_EQ(socialPrefix(2, 16), "p2t-");
}

TEST(AnimationNames, readsTheCategoryFromTheLastParenthesisedWord) {
    struct Case {
        std::string text;
        std::int32_t category;
    };
    // The text has to end in the closing parenthesis: one space after it, or no opening one, gives
    // 1, as for text without a category. An empty or unknown word gives 0 instead. Case doesn't
    // matter, but inner spaces do, so "facial  idle" with two spaces isn't 8.
    for (const Case& c : std::vector<Case>{{"", 1},
                                           {"a2o-sit", 1},
                                           {"a2o-sit (Idle)", 4},
                                           {"a2o-sit (Idle) ", 1},
                                           {"a2o-sit idle)", 1},
                                           {"a2o-sit ()", 0},
                                           {"a2o-sit (walk)", 0},
                                           {"a2o-sit (idle)(carry)", 3},
                                           {"(facial idle)", 8},
                                           {"x (FACIALIDLE)", 8},
                                           {"x (facial  idle)", 0},
                                           {"x (Animation)", 2},
                                           {"x (gesture)", 5},
                                           {"x (reaction)", 6},
                                           {"x (facial)", 7},
                                           {"x (receptivity)", 9}})
        EXPECT_EQ(animationCategory(c.text), c.category) << c.text;
}

TEST(AnimationNames, cutsTheCategoryAndTheSpacesFromTheName) {
    struct Case {
        std::string text;
        std::string name;
    };
    // A group is cut just when the text ends with it, and just the last one, so "a (b) (c)" keeps
    // (b). With a space behind the group, the space goes and the group stays. Tabs and line breaks
    // aren't trimmed.
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"  a2o-sit (idle)", "a2o-sit"},
                                           {"a2o-sit)", "a2o-sit)"},
                                           {"(idle)", ""},
                                           {"a2o-sit (idle) ", "a2o-sit (idle)"},
                                           {"   ", ""},
                                           {"\ta2o-sit\n", "\ta2o-sit\n"},
                                           {"a (b) (c)", "a (b)"}})
        EXPECT_EQ(animationName(c.text), c.name) << c.text;
}

} // namespace
} // namespace wrn::content

/*
 * Checks that one column of per-language name lists spreads over 44 slots, with the first list's
 * name filling each gap.
 */
#include "sim/saving/characters/language_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::sim {
namespace {

TEST(InEveryLanguage, slotsTakeTheirListsNameElseTheDefault) {
    // One list per language: language 1 has an empty first name and language 3 has no second one.
    const std::vector<std::vector<std::string>> names{{"Ann", "Bea"}, {"", "Bi"}, {"Anne", "Be"}, {"Anja"}};
    const std::vector<std::string> column1 = inEveryLanguage(names, 1);
    ASSERT_EQ(column1.size(), 44u);
    EXPECT_EQ(column1[0], "Bea");
    EXPECT_EQ(column1[1], "Bi");
    EXPECT_EQ(column1[2], "Be");
    EXPECT_EQ(column1[3], "Bea"); // its list is too short
    EXPECT_EQ(column1[43], "Bea");

    const std::vector<std::string> column0 = inEveryLanguage(names, 0);
    ASSERT_EQ(column0.size(), 44u);
    EXPECT_EQ(column0[1], "Ann"); // an empty name takes the default
    EXPECT_EQ(column0[2], "Anne");
    EXPECT_EQ(column0[3], "Anja");
    for (std::size_t slot = 4; slot < 44; ++slot)
        EXPECT_EQ(column0[slot], "Ann") << slot;
}

TEST(InEveryLanguage, emptyWithoutTheDefaultName) {
    // No lists, an empty first list, and a column past its end: a later list's "Ann" doesn't stand
    // in for the default.
    EXPECT_TRUE(inEveryLanguage({}, 0).empty());
    EXPECT_TRUE(inEveryLanguage({{}, {"Ann"}}, 0).empty());
    EXPECT_TRUE(inEveryLanguage({{"Ann"}}, 1).empty());
}

} // namespace
} // namespace wrn::sim

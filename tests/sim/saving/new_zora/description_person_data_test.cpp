/*
 * Checks which person data values a saved description keeps as its own and which it takes from the
 * person. The first test fixes the list of kept indices. The other two build a saved and a person
 * span and see where savedDescriptionPersonData reads from and what it gives past the end of
 * either.
 */
#include "sim/saving/new_zora/description_person_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace wrn::sim {
namespace {

TEST(DescriptionPersonData, keepsItsOwnValuesOfTheListedIndicesOnly) {
    const std::vector<std::uint8_t> kept{0,  8,  10, 19, 20, 21, 24, 25,  27,  28,  29,  30,  31,  32,  33,  34,
                                         36, 37, 38, 39, 40, 41, 42, 43,  44,  45,  52,  53,  54,  55,  56,  57,
                                         59, 62, 66, 75, 76, 79, 80, 102, 103, 104, 157, 158, 163, 164, 166, 208};
    EXPECT_TRUE(std::equal(kKeptByDescription.begin(), kKeptByDescription.end(), kept.begin(), kept.end()));
    for (std::uint64_t index = 0; index < 256; ++index)
        EXPECT_EQ(descriptionTakesPersonData(index), std::find(kept.begin(), kept.end(), index) == kept.end()) << index;
    // Cut to a byte these would be 0, 44 and 0, all of them kept indices, so a lookup that dropped
    // the high bits would fail here.
    for (std::uint64_t index : {256ull, 300ull, 0x10000ull})
        EXPECT_TRUE(descriptionTakesPersonData(index)) << index;
}

TEST(DescriptionPersonData, takesKeptValuesFromTheSavedSpanAndTheRestFromThePerson) {
    // Every element is its index plus 1000 here and plus 2000 in the person's span, so a result
    // tells both its source and its index: 2009 is the person's value 9.
    std::vector<std::int16_t> saved(100);
    std::iota(saved.begin(), saved.end(), 1000);
    std::vector<std::int16_t> person(231);
    std::iota(person.begin(), person.end(), 2000);
    auto values = savedDescriptionPersonData(saved, person);

    EXPECT_EQ(values[0], 1000);
    EXPECT_EQ(values[8], 1008);
    EXPECT_EQ(values[9], 2009);
    EXPECT_EQ(values[104], 0); // kept, past the saved span's end
    EXPECT_EQ(values[157], 0);
    EXPECT_EQ(values[158], 0);
    EXPECT_EQ(values[159], 2159);
    EXPECT_EQ(values[230], 2230);
}

TEST(DescriptionPersonData, aShortPersonSpanGivesZerosPastItsEnd) {
    std::vector<std::int16_t> saved(231, 5);
    std::vector<std::int16_t> person(10, 7);
    auto values = savedDescriptionPersonData(saved, person);
    EXPECT_EQ(values[9], 7);
    EXPECT_EQ(values[10], 5);  // kept
    EXPECT_EQ(values[11], 0);  // the person's, past its end
    EXPECT_EQ(values[208], 5); // kept
    EXPECT_EQ(values[209], 0);
}

} // namespace
} // namespace wrn::sim

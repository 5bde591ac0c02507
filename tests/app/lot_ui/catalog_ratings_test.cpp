/*
 * Checks the text that catalogRatings builds from an object definition's 16-bit words and the
 * rating tables loaded into the screen. A case makes a zeroed definition of a set length, fills in
 * a few words and compares the whole result, so an extra, missing or misplaced line fails as well
 * as a wrong one.
 */
#include "app/lot_ui/catalog_ratings.h"

#include "lot_ui_fixture.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

constexpr std::uint32_t kRatingsGroup = 0x7FA7DC7C;
constexpr std::uint32_t kNamedGroup = 0x7F96C284;

// Rating text n of STR# 0xA0 is "rating n %d %d"; STR# 0x82's are "skill n"; STR# 0x91 text 0x24 the reward note.
std::vector<wrn::test::RawEntry> ratingTexts() {
    std::vector<wrn::test::Text> ratings;
    for (int n = 1; n <= 21; ++n)
        ratings.push_back({1, "rating " + std::to_string(n) + " %d %d"});
    std::vector<wrn::test::Text> named;
    for (int n = 1; n <= 37; ++n)
        named.push_back({1, "skill " + std::to_string(n)});
    // The table ends at text 0x24, counting from 1, so the note is its last entry and a lookup one
    // place off gives "other" or nothing.
    std::vector<wrn::test::Text> notes(0x24, {1, "other"});
    notes.back().text = "An aspiration reward.";
    return {wrn::test::tableEntry(kRatingsGroup, 0xA0, ratings), wrn::test::tableEntry(kNamedGroup, 0x82, named),
            wrn::test::tableEntry(kNamedGroup, 0x91, notes)};
}

class CatalogRatingsTest : public LotUiFixture {};

TEST_F(CatalogRatingsTest, eachRatedFieldGivesItsLineInTableOrder) {
    make({}, ratingTexts());
    struct Case {
        const char* name;
        std::size_t wordCount;
        std::vector<std::pair<std::size_t, std::uint16_t>> words;
        std::string ratings;
    };
    // Words are stored unsigned but shown signed, so 0xFFFE comes out as -2. The short lengths
    // stop just before a field: 82 words end at index 81, so field 82 is absent, not zero.
    const std::vector<Case> cases{
        {"nothing rated", 108, {}, ""},
        {"a whole value, first %d only", 108, {{82, 3}}, "rating 1 3 %d\n"},
        {"a negative value", 108, {{83, 0xFFFE}}, "rating 2 -2 %d\n"},
        {"a named rating", 108, {{103, 7}}, "skill 35: 7 \n"},
        {"bits of field 89 give 1", 108, {{89, 0x44}}, "rating 10 1 %d\nrating 14 1 %d\n"},
        {"field 17's bits in table order", 108, {{17, 0x3}}, "rating 17 1 %d\nrating 16 1 %d\n"},
        {"the reward note after the lines", 108, {{82, 1}, {40, 0x400}}, "rating 1 1 %d\n\nAn aspiration reward."},
        {"the reward note alone", 41, {{40, 0x400}}, "An aspiration reward."},
        {"no field 40 in 40 words", 40, {}, ""},
        {"rated fields past the end", 82, {}, ""},
    };
    for (const Case& c : cases) {
        wrn::objd::ObjectDefinition definition{"object", std::vector<std::uint16_t>(c.wordCount, 0)};
        // at() throws when a case sets a word beyond its own wordCount, so a badly written row
        // fails instead of writing past the vector.
        for (const auto& [index, value] : c.words)
            definition.words.at(index) = value;
        EXPECT_EQ(catalogRatings(screen->data(), definition), c.ratings) << c.name;
    }
}

} // namespace
} // namespace app

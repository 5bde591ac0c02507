/*
 * Builds interactions in memory, runs multiplyAdvertisements on them in place and compares the
 * entries afterwards. The object passed in decides the table: a call for an adult person reaches a
 * row of motiveEffects, one for an adult pet a row of petMotiveEffects. The float is the factor
 * and the last argument the motive index. Neighbouring rows, fields and items are compared too, so
 * a call that writes too much fails as well.
 */
#include "sim/autonomy/multiply_advertisements.h"

#include "advertisement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace wrn::sim {
namespace {

using test::adultPerson;
using test::adultPet;
using test::effect;
using test::zoraWith;
namespace data = test::ad_data;

// Products are cut, not rounded: 1.5 x -3 = -4.5 gives -4. One beyond 16 bits keeps its low bits,
// so 2 x 20000 = 40000 becomes 40000 - 65536 = -25536. NaN and products outside the signed 64-bit
// range, such as 1e15 x 10000, must give 0.
TEST(MultiplyAdvertisements, truncatesTheProductTowardZeroInto16Bits) {
    struct Row {
        float factor;
        std::int16_t base;
        std::int16_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Row> rows = {
        {1.5f, -3, -4},    {1.5f, 7, 10},  {1.0f, 7, 7},  {2.0f, 20000, -25536}, {-0.5f, 3, -1},
        {1e15f, 10000, 0}, {-1e30f, 1, 0}, {9e18f, 1, 0}, {nan, 5, 0},           {0.0f, 12, 0},
    };
    for (const Row& row : rows) {
        ttab::Interaction interaction;
        test::setPersonEntry(interaction, 0, 5, effect(row.base, 44, 3));
        multiplyAdvertisements(interaction, adultPerson(), row.factor, 5);
        SCOPED_TRACE(testing::Message() << row.factor << " x " << row.base);
        EXPECT_EQ(interaction.motiveEffects[0][5].minimum, row.expected);
        EXPECT_EQ(interaction.motiveEffects[0][5].delta, 44); // only the base is scaled
        EXPECT_EQ(interaction.motiveEffects[0][5].personalityType, 3);
    }
}

TEST(MultiplyAdvertisements, anOutOfRangeMotiveScalesEveryAdvertisableOne) {
    for (int motive : {-1, 16, 1000}) {
        ttab::Interaction interaction = test::everyPersonEntry(effect(10, 10));
        multiplyAdvertisements(interaction, adultPerson(), 2.0f, motive);
        SCOPED_TRACE(motive);
        for (std::size_t each = 0; each < 16; ++each) {
            // With an index outside 0 to 15, motives 2, 4, 10, 11 and 12 stay at 10 and the other
            // eleven double.
            bool left = each == 2 || each == 4 || (each >= 10 && each <= 12);
            EXPECT_EQ(interaction.motiveEffects[0][each].minimum, left ? 10 : 20) << "motive " << each;
            EXPECT_EQ(interaction.motiveEffects[0][each].delta, 10);
            EXPECT_EQ(interaction.motiveEffects[1][each].minimum, 10); // another group's row
        }
    }
}

// Motive 4 is one that the sweep over all motives skips; 30 here shows that the skip doesn't apply
// to an index within range.
TEST(MultiplyAdvertisements, aGivenMotiveIsScaledAloneEvenOneLeftOutOfAll) {
    ttab::Interaction interaction = test::everyPersonEntry(effect(10));
    multiplyAdvertisements(interaction, adultPerson(), 3.0f, 4);
    for (std::size_t each = 0; each < 16; ++each)
        EXPECT_EQ(interaction.motiveEffects[0][each].minimum, each == 4 ? 30 : 10) << "motive " << each;
}

TEST(MultiplyAdvertisements, takesTheRowOfTheZorasGroupOrRowZeroWithoutPersonData) {
    struct Row {
        SimObject zora;
        std::size_t row;
    };
    std::vector<Row> rows;
    rows.push_back({zoraWith({}), 0});
    rows.push_back({zoraWith({{data::kLifeStage, 51}}), 4});
    rows.push_back({zoraWith({{data::kLifeStage, 10}}), 1});
    // The second value overrides the life stage: 10 alone takes row 1, 10 with this value set
    // takes row 0.
    rows.push_back({zoraWith({{data::kLifeStage, 10}, {data::kGrownEarly, 1}}), 0});
    for (const Row& row : rows) {
        ttab::Interaction interaction = test::everyPersonEntry(effect(10));
        multiplyAdvertisements(interaction, row.zora, 2.0f, 0);
        for (std::size_t group = 0; group < 5; ++group)
            EXPECT_EQ(interaction.motiveEffects[group][0].minimum, group == row.row ? 20 : 10)
                << "row " << row.row << ", group " << group;
    }
}

TEST(MultiplyAdvertisements, scalesThePickedValueOfAPetsFirstFiveItems) {
    ttab::Interaction interaction;
    // Seven items leave two past the limit of five, and the distinct values 10, 20 and 30 show
    // which field was doubled.
    std::vector<ttab::MotiveEffect> items(7, effect(10, 20, 30));
    test::setPetItems(interaction, 0, 6, items);
    test::setPetItems(interaction, 1, 6, items); // kind 6's row stays
    // Item 0 picks its base (bits 1,0 = 10), item 1 its selector (01), the others their scaled value.
    multiplyAdvertisements(interaction, adultPet(0b0110), 2.0f, 6);
    const auto& scaled = interaction.petMotiveEffects[0][6];
    EXPECT_EQ(scaled[0].minimum, 20);
    EXPECT_EQ(scaled[0].delta, 20);
    EXPECT_EQ(scaled[1].personalityType, 60);
    EXPECT_EQ(scaled[1].minimum, 10);
    // Items take two bits apiece from the low end, so items 2 to 4 read bits 4 to 9. Those are 0,
    // which picks delta: 20 x 2 = 40.
    for (std::size_t k = 2; k < 5; ++k) {
        EXPECT_EQ(scaled[k].delta, 40) << "item " << k;
        EXPECT_EQ(scaled[k].minimum, 10) << "item " << k;
    }
    EXPECT_EQ(scaled[5].delta, 20);
    EXPECT_EQ(scaled[6].delta, 20);
    EXPECT_EQ(interaction.petMotiveEffects[1][6][0].minimum, 10);
    EXPECT_TRUE(interaction.motiveEffects.empty());
}

// 65535 x 0.5 = 32767.5 is cut to 32767. Read as signed, 0xFFFF would be -1 and the result 0.
TEST(MultiplyAdvertisements, aPetsSelectorIsScaledAsUnsigned) {
    ttab::Interaction interaction;
    test::setPetItems(interaction, 0, 0, {effect(0, 0, 0xFFFF)}); // 65535
    multiplyAdvertisements(interaction, adultPet(0b01), 0.5f, 0);
    EXPECT_EQ(static_cast<std::uint16_t>(interaction.petMotiveEffects[0][0][0].personalityType), 32767);
}

TEST(MultiplyAdvertisements, skipsOtherSpeciesAndMissingRowsAndEntries) {
    ttab::Interaction interaction = test::everyPersonEntry(effect(10));
    test::setPetItems(interaction, 0, 0, {effect(10, 10, 10)});
    // Species 4 is handled as neither person nor pet, so even a sweep over the motives leaves both
    // tables alone.
    multiplyAdvertisements(interaction, zoraWith({{data::kLifeStage, 30}, {data::kSpecies, 4}}), 2.0f, -1);
    EXPECT_EQ(interaction.motiveEffects[0][0].minimum, 10);
    EXPECT_EQ(interaction.petMotiveEffects[0][0][0].minimum, 10);

    // Rows that don't exist are skipped, not created.
    ttab::Interaction empty;
    multiplyAdvertisements(empty, adultPerson(), 2.0f, -1);
    multiplyAdvertisements(empty, adultPet(), 2.0f, -1);
    EXPECT_TRUE(empty.motiveEffects.empty());
    EXPECT_TRUE(empty.petMotiveEffects.empty());

    // Setting motive 1 gives row 0 two entries, so index 5 has to be checked against the row's
    // length before it is used.
    ttab::Interaction shortRow;
    test::setPersonEntry(shortRow, 0, 1, effect(10));
    multiplyAdvertisements(shortRow, adultPerson(), 2.0f, 5); // past the row's entries
    ASSERT_EQ(shortRow.motiveEffects[0].size(), 2u);
    EXPECT_EQ(shortRow.motiveEffects[0][1].minimum, 10);
    test::setPetItems(shortRow, 0, 3, {});
    multiplyAdvertisements(shortRow, adultPet(), 2.0f, 9); // past the pet row's lists
    EXPECT_EQ(shortRow.petMotiveEffects[0].size(), 4u);
}

} // namespace
} // namespace wrn::sim

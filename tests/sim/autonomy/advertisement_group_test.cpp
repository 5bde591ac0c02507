/*
 * Pins down how a Zora's person data selects its row of advertisement values and how a pet's
 * selector bits pick a value from each item. Tables of cases run through advertisementGroup and
 * petKind, then through pickedPetValue, whose result petValue turns into a number. Each case
 * builds a fresh Zora, so no state passes between them.
 */
#include "sim/autonomy/advertisement_group.h"

#include "advertisement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

using test::zoraWith;
namespace data = test::ad_data;

// One combination of person data with the group and pet kind it must give; an empty kind means the
// Zora has no pet row.
struct KindRow {
    std::int16_t stage;
    std::int16_t grownEarly; // person data 175
    std::int16_t species;
    std::size_t group;
    std::optional<std::size_t> kind;
};

TEST(AdvertisementGroup, followsLifeStageSpeciesAndGrownEarlyMark) {
    // The stages sit on both sides of each boundary: 3 to 15 give group 1, 16 to 18 group 3, 19 to
    // 50 group 0, and 51 group 4. The grown early mark moves stages 2 and 16 to group 0 but leaves
    // 51 in group 4. Young pets share kinds across species: species 1 at 18 and species 2 at 3 are
    // both kind 11.
    const std::vector<KindRow> rows = {
        {0, 0, 0, 0, std::nullopt},
        {1, 0, 0, 0, std::nullopt},
        {2, 0, 0, 2, std::nullopt},
        {3, 0, 0, 1, std::nullopt},
        {15, 0, 0, 1, std::nullopt},
        {16, 0, 0, 3, std::nullopt},
        {18, 0, 0, 3, std::nullopt},
        {19, 0, 0, 0, std::nullopt},
        {50, 0, 0, 0, std::nullopt},
        {51, 0, 0, 4, std::nullopt},
        {2, 1, 0, 0, std::nullopt},
        {16, 1, 0, 0, std::nullopt},
        {51, 1, 0, 4, std::nullopt},
        {30, 0, 1, 0, 5},
        {51, 0, 1, 4, 6},
        {18, 0, 1, 3, 11},
        {30, 0, 2, 0, 7},
        {51, 0, 2, 4, 8},
        {3, 0, 2, 1, 11},
        {19, 0, 3, 0, 9},
        {51, 0, 3, 4, 10},
        {0, 0, 3, 0, 12},
        {30, 0, 4, 0, std::nullopt},
        {30, 0, -1, 0, std::nullopt},
    };
    for (const KindRow& row : rows) {
        SimObject zora = zoraWith(
            {{data::kLifeStage, row.stage}, {data::kGrownEarly, row.grownEarly}, {data::kSpecies, row.species}});
        SCOPED_TRACE(testing::Message() << "stage " << row.stage << ", 175 = " << row.grownEarly << ", species "
                                        << row.species);
        EXPECT_EQ(advertisementGroup(zora), row.group);
        EXPECT_EQ(petKind(zora), row.kind);
    }
}

TEST(AdvertisementGroup, aZoraWithoutPersonDataIsInGroupZeroWithoutAPetKind) {
    SimObject zora = zoraWith({});
    ASSERT_FALSE(zora.personData);
    EXPECT_EQ(advertisementGroup(zora), 0u);
    EXPECT_EQ(petKind(zora), std::nullopt);
    EXPECT_EQ(zoraSpecies(zora), 0);
}

TEST(PetItemPick, takesTwoBitsPerItemModulo32SignExtended) {
    struct Row {
        std::int16_t bits;
        std::size_t item;
        PetItemValue picked;
    };
    // The pair 10 picks the base, 00 the scaled value, and both 01 and 11 the selector. Item 16
    // shifts by 32, which wraps to bits 0 and 1. For -32768, item 7 reads bits 15 and 14 as 10,
    // while item 8 reads two copies of the sign bit, 11; 0x4000 is positive, so item 8 reads 00.
    const std::vector<Row> rows = {
        {0b0110, 0, PetItemValue::base},     {0b0110, 1, PetItemValue::selector}, {0b0110, 2, PetItemValue::scaled},
        {0b0011, 0, PetItemValue::selector}, {0b0010, 16, PetItemValue::base},    {0b0001, 16, PetItemValue::selector},
        {-32768, 7, PetItemValue::base},     {-32768, 8, PetItemValue::selector}, {-32768, 15, PetItemValue::selector},
        {0x4000, 8, PetItemValue::scaled},
    };
    for (const Row& row : rows) {
        SimObject pet = zoraWith({{data::kPetSelectors, row.bits}});
        SCOPED_TRACE(testing::Message() << "bits " << row.bits << ", item " << row.item);
        EXPECT_EQ(pickedPetValue(pet, row.item), row.picked);
    }
}

TEST(PetItemPick, readsTheSelectorAsUnsigned) {
    // The selector is stored signed, so -1 must come back as 65535, while base and scaled keep
    // their signs.
    ttab::MotiveEffect item{-3, -4, -1};
    EXPECT_EQ(petValue(item, PetItemValue::base), -3);
    EXPECT_EQ(petValue(item, PetItemValue::scaled), -4);
    EXPECT_EQ(petValue(item, PetItemValue::selector), 65535);
}

} // namespace
} // namespace wrn::sim

/*
 * Checks how much an interaction promises to change each of a Zora's 16 motives. People use one
 * entry per motive, weighted by a personality value, while pets sum one picked value from each
 * item in a list; both results are multiplied by 0.001. ZoraAdvertisements must agree bit for bit
 * with advertisedChange, and advertisedMotives adds the changes to current values. advertisesTo
 * asks a looser question by table row, without a Zora.
 */
#include "sim/autonomy/advertisements.h"

#include "advertisement_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace wrn::sim {
namespace {

using test::adultPerson;
using test::adultPet;
using test::effect;
using test::zoraWith;
namespace data = test::ad_data;

// Fills person rows 0 to 4 with the same entry, so the life stage cannot affect the answer and a
// test sees the arithmetic and the motive filter alone.
float personChange(ttab::MotiveEffect entry, const SimObject& zora, std::size_t motive = 5) {
    ttab::Interaction interaction = test::everyPersonEntry(entry);
    return advertisedChange(interaction, zora, motive);
}

TEST(AdvertisedChange, scalesAPersonsEntryByItsPersonalitySelector) {
    struct Row {
        std::uint16_t selector;
        std::size_t personData; // the value 400 goes here
        float expected;
    };
    // A nonzero selector gives (value * scaled * 0.001 + base) * 0.001. With 400 in person data 2,
    // selector 1 gives (8 + 30) * 0.001 = 0.038, and selector 2 uses 1000 - 400 = 600 for (12 +
    // 30) * 0.001 = 0.042. A selector without a value loses the scaled part and keeps the base,
    // 0.03. Selector 0 skips the weighting and adds both numbers.
    const std::vector<Row> rows = {
        {0, 2, 0.05f},                               // base + scaled
        {1, 2, (400 * 20 * 0.001f + 30) * 0.001f},   // person data 2
        {2, 2, (600 * 20 * 0.001f + 30) * 0.001f},   // 1000 - person data 2: 0.042
        {4, 3, (600 * 20 * 0.001f + 30) * 0.001f},   // 1000 - person data 3
        {5, 2, 0.03f},                               // no person data value: 0
        {6, 2, (1000 * 20 * 0.001f + 30) * 0.001f},  // always 1000
        {8, 5, (600 * 20 * 0.001f + 30) * 0.001f},   // 1000 - person data 5
        {12, 7, (600 * 20 * 0.001f + 30) * 0.001f},  // 1000 - person data 7
        {13, 9, (400 * 20 * 0.001f + 30) * 0.001f},  // person data 9
        {22, 18, (400 * 20 * 0.001f + 30) * 0.001f}, // person data 18
        {22, 17, 0.03f},                             // selector 22 reads 18, not 17
        {23, 2, 0.03f},                              // past 22: 0
        {0xFFFF, 2, 0.03f},                          // a stored -1 is above 22
    };
    for (const Row& row : rows) {
        SimObject zora = zoraWith({{data::kLifeStage, 30}, {row.personData, 400}});
        SCOPED_TRACE(testing::Message() << "selector " << row.selector << ", person data " << row.personData);
        EXPECT_FLOAT_EQ(personChange(effect(30, 20, row.selector), zora), row.expected);
    }
    // A literal result guards against the table's expected formulas and the tested code sharing
    // the same mistake.
    EXPECT_NEAR(personChange(effect(30, 20, 2), zoraWith({{2, 400}, {data::kLifeStage, 30}})), 0.042f, 1e-7f);
}

TEST(AdvertisedChange, addsBaseAndScaledAs16BitValues) {
    // The sum 60000 does not fit in 16 signed bits and wraps to 60000 - 65536 = -5536 before it is
    // multiplied by 0.001. A wider sum would give 60 instead of -5.536.
    EXPECT_FLOAT_EQ(personChange(effect(30000, 30000), adultPerson()), -5536 * 0.001f);
}

TEST(AdvertisedChange, aPersonHearsNeitherPetMotivesNorMissingEntries) {
    // The rows hold 16 entries, so 16 and 100 are past their end, while the smaller motives have a
    // nonzero entry that must still be ignored.
    for (std::size_t motive : {1u, 2u, 4u, 10u, 11u, 12u, 16u, 100u})
        EXPECT_EQ(personChange(effect(30, 20), adultPerson(), motive), 0.0f) << "motive " << motive;
    EXPECT_FLOAT_EQ(personChange(effect(30, 20), adultPerson(), 13), 0.05f);

    // Row 0 ends at motive 5 and no other row exists, so the next checks reach a missing row and a
    // missing entry; both must read as no change.
    ttab::Interaction noRow;
    test::setPersonEntry(noRow, 0, 5, effect(30));
    EXPECT_EQ(advertisedChange(noRow, zoraWith({{data::kLifeStage, 51}}), 5), 0.0f); // row 4 missing
    EXPECT_EQ(advertisedChange(noRow, adultPerson(), 6), 0.0f);                      // entry missing
    EXPECT_FLOAT_EQ(advertisedChange(noRow, zoraWith({}), 5), 0.03f);                // no person data: row 0
}

TEST(AdvertisedChange, sumsThePickedValuesOfAPetsItems) {
    ttab::Interaction interaction;
    test::setPetItems(interaction, 0, 5, {effect(10, 20, 30), effect(40, 50, 60)});
    // Item 0: bits 1,0 = 10 pick the base; item 1: bits 3,2 = 01 the selector.
    EXPECT_FLOAT_EQ(advertisedChange(interaction, adultPet(0b0110), 5), (10 + 60) * 0.001f);
    // With no bits set, both items give their scaled value.
    EXPECT_FLOAT_EQ(advertisedChange(interaction, adultPet(0), 5), (20 + 50) * 0.001f);

    // The first 16 items are zero, so whatever the bits pick from them adds nothing and the sum
    // shows item 16 alone.
    std::vector<ttab::MotiveEffect> items(17, effect(0, 0, 0));
    items[16] = effect(7, 8, 9);
    test::setPetItems(interaction, 0, 6, items);
    EXPECT_FLOAT_EQ(advertisedChange(interaction, adultPet(0b10), 6), 7 * 0.001f); // item 16 reads bits 0 and 1

    // Item 8 is the first whose bits lie beyond the 16 stored ones. Sign extension makes them 11,
    // which picks the selector, 3; zero extension would pick the scaled value, 2.
    std::vector<ttab::MotiveEffect> signBits(9, effect(0, 0, 0));
    signBits[8] = effect(1, 2, 3);
    test::setPetItems(interaction, 0, 7, signBits);
    EXPECT_FLOAT_EQ(advertisedChange(interaction, adultPet(-32768), 7), 3 * 0.001f); // bits 16, 17 of the sign

    // The stored -1 must add 65.535 to the motive, not take 0.001 from it.
    test::setPetItems(interaction, 0, 8, {effect(0, 0, 0xFFFF)});
    EXPECT_FLOAT_EQ(advertisedChange(interaction, adultPet(0b01), 8), 65535 * 0.001f);
}

TEST(AdvertisedChange, aPetHearsNoPersonOnlyMotivesAndNeedsAKindAndItems) {
    ttab::Interaction interaction;
    // Zero selector bits pick the scaled value, so each motive a pet hears must give 25 * 0.001.
    for (std::size_t motive = 0; motive < 16; ++motive)
        test::setPetItems(interaction, 0, motive, {effect(0, 25, 0)});
    for (std::size_t motive = 0; motive < 16; ++motive) {
        // Pets are deaf to motives 2, 4 and 10 to 13. This differs from people, who hear 13 but
        // not 1.
        bool heard = motive != 2 && motive != 4 && (motive < 10 || motive > 13);
        EXPECT_FLOAT_EQ(advertisedChange(interaction, adultPet(), motive), heard ? 0.025f : 0.0f) << motive;
    }
    EXPECT_EQ(advertisedChange(interaction, adultPet(), 16), 0.0f);
    // Species 4 has no pet kind and must not fall back to person rows or to pet row 0.
    SimObject noKind = zoraWith({{data::kLifeStage, 30}, {data::kSpecies, 4}});
    EXPECT_EQ(advertisedChange(interaction, noKind, 0), 0.0f);
    SimObject elder = zoraWith({{data::kLifeStage, 60}, {data::kSpecies, 1}}); // kind 6: row 1 missing
    EXPECT_EQ(advertisedChange(interaction, elder, 0), 0.0f);
    // An empty list replaces the earlier item: the row and motive still exist, but the sum has
    // nothing to add.
    test::setPetItems(interaction, 0, 0, {});
    EXPECT_EQ(advertisedChange(interaction, adultPet(), 0), 0.0f);
}

// What a search reads once per Zora must not change an answer: every motive, entry and selector, for people of
// each group and pets of each kind, as advertisedChange gives it.
TEST(ZoraAdvertisements, giveWhatAdvertisedChangeGives) {
    // A fixed seed gives the same sequence of random numbers on each run, so a failing round can
    // be found again.
    std::mt19937 random(1218);
    const std::vector<SimObject> zoras = {
        adultPerson(),
        zoraWith({{data::kLifeStage, 60}, {2, 300}, {6, 900}, {18, 120}}),
        zoraWith({{data::kLifeStage, 10}, {3, 700}, {9, 50}}),
        zoraWith({{data::kLifeStage, 17}, {data::kGrownEarly, 1}, {5, 999}}),
        adultPet(0b0110'1100),
        zoraWith({{data::kLifeStage, 60}, {data::kSpecies, 2}, {data::kPetSelectors, -1}}),
        zoraWith({{data::kLifeStage, 30}, {data::kSpecies, 4}}), // a pet of no kind
    };
    for (int round = 0; round < 40; ++round) {
        ttab::Interaction interaction;
        // Between 0 and 5 rows, so in some rounds the row of a Zora's group is missing altogether.
        const std::size_t rows = random() % 6;
        for (std::size_t row = 0; row < rows; ++row) {
            const std::size_t entries = random() % 17; // a row may stop short
            for (std::size_t motive = 0; motive < entries; ++motive) {
                // Selector 0 is made more frequent because it takes the separate base plus scaled
                // path. The others run up to 25, past the last one with a value, 22.
                const auto selector = static_cast<std::uint16_t>(random() % 3 == 0 ? 0 : random() % 26);
                test::setPersonEntry(interaction, row, motive,
                                     effect(static_cast<std::int16_t>(random() % 4000) - 2000,
                                            static_cast<std::int16_t>(random() % 400) - 200, selector));
            }
        }
        // Pet kinds 5 to 12 use rows 0 to 7, so 8 rows serve every kind and fewer leave some
        // without one. Steps of 1 to 3 motives leave empty lists in between.
        const std::size_t petRows = random() % 9;
        for (std::size_t row = 0; row < petRows; ++row)
            for (std::size_t motive = 0; motive < 16; motive += 1 + random() % 3)
                test::setPetItems(interaction, row, motive, {effect(300, 20, 7), effect(-40, 5, 2)});
        for (const SimObject& zora : zoras) {
            const std::array<float, 16> changes = ZoraAdvertisements(zora).changes(interaction);
            for (std::size_t motive = 0; motive < 16; ++motive) {
                const float expected = advertisedChange(interaction, zora, motive);
                // Comparing bits is stricter than comparing floats: it also tells 0.0 from -0.0
                // and catches a different rounding order. Any change to the arithmetic in one path
                // must be made in the other too.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(changes[motive]), std::bit_cast<std::uint32_t>(expected))
                    << "round " << round << ", motive " << motive;
                // The lookup of a single motive is held to the same result as the whole array.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(ZoraAdvertisements(zora).change(interaction, motive)),
                          std::bit_cast<std::uint32_t>(expected));
            }
        }
    }
}

TEST(AdvertisedMotives, addsEachMotivesChange) {
    ttab::Interaction interaction;
    test::setPersonEntry(interaction, 0, 0, effect(500));
    test::setPersonEntry(interaction, 0, 4, effect(700)); // never heard
    test::setPersonEntry(interaction, 0, 15, effect(-250));
    std::array<float, 16> values{};
    values.fill(10.0f);
    std::array<float, 16> changed = advertisedMotives(interaction, adultPerson(), values);
    for (std::size_t motive = 0; motive < 16; ++motive) {
        // Motive 0 gains 500 * 0.001 = 0.5 and motive 15 loses 0.25. Motive 4 keeps its value
        // although it has an entry, as do motives without one.
        float expected = motive == 0 ? 10.5f : motive == 15 ? 9.75f : 10.0f;
        EXPECT_FLOAT_EQ(changed[motive], expected) << motive;
    }
}

TEST(AdvertisesTo, readsPersonRowsByBaseOrScaledAndPetRowsByAnyItemValue) {
    // Rows 0 to 4 are person rows and 5 to 12 are pet rows 0 to 7, so items set in pet row 7 are
    // asked for as row 12. A lone selector counts for a pet, which may pick it as its value, but
    // not for a person, where it merely weights the scaled part.
    ttab::Interaction interaction;
    test::setPersonEntry(interaction, 0, 0, effect(1));
    test::setPersonEntry(interaction, 1, 0, effect(0, 1));
    test::setPersonEntry(interaction, 2, 0, effect(0, 0, 5)); // only a selector: silent
    test::setPersonEntry(interaction, 4, 4, effect(3));
    test::setPetItems(interaction, 0, 1, {effect(0), effect(0, 0, 1)});
    test::setPetItems(interaction, 7, 13, {effect(0, 2)});
    test::setPetItems(interaction, 6, 3, {effect(0), effect(0)});
    struct Row {
        std::size_t row;
        std::size_t motive;
        bool advertises;
    };
    const std::vector<Row> rows = {
        {0, 0, true},   {1, 0, true},   {2, 0, false}, {3, 0, false}, {4, 4, true},   {5, 1, true},
        {12, 13, true}, {11, 3, false}, {6, 1, false}, {0, 1, false}, {13, 0, false}, {100, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(advertisesTo(interaction, row.row, row.motive), row.advertises)
            << "row " << row.row << ", motive " << row.motive;

    // With every cell filled, what stays silent is the motive filter alone: 2, 10 to 12 and
    // anything from 16 up. Motives 4 and 13 pass here although advertisedChange may still give
    // zero for them, so a true answer does not promise a change.
    ttab::Interaction loud = test::everyPersonEntry(effect(9));
    loud.petMotiveEffects.assign(8, std::vector<std::vector<ttab::MotiveEffect>>(16, {effect(9)}));
    for (std::size_t row = 0; row < 13; ++row) {
        for (std::size_t motive = 0; motive <= 16; ++motive) {
            bool expected = motive < 16 && motive != 2 && (motive < 10 || motive > 12);
            EXPECT_EQ(advertisesTo(loud, row, motive), expected) << "row " << row << ", motive " << motive;
        }
    }
}

} // namespace
} // namespace wrn::sim

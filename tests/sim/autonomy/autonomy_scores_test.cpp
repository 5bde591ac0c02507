/*
 * Checks the score of a choice factor by factor: the weakening by distance, the lowering for
 * recent picks, the bias from tokens and relations, and the minimum a score must reach. A test
 * builds a lot in which one interaction can win, runs a search and reads the score, or whether
 * there was a choice at all. By the fixture's curves a base of 5000 is worth 0.5 before the factor
 * under test is applied.
 */
#include "sim/autonomy/find_best_interaction.h"

#include "autonomy_fixture.h"
#include "sim/neighborhood/inventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

using test::adultInteraction;
using test::AutonomyLot;
namespace data = test::autonomy_data;

// The two tokens differ in layout: fury holds the neighbor first and the strength, in hundredths,
// third; attraction holds the strength first and the neighbor second.
constexpr std::uint32_t kFury = 0xCF505AB0;
constexpr std::uint32_t kAttraction = 0x2F4D6811;
constexpr std::int16_t kOwnNeighbor = 10;
constexpr std::int16_t kOtherNeighbor = 20;

// The search moves the clock on and stores its pick in the chooser's memory, so a second score
// needs a fresh lot. Empty means no choice, which is not the same as a score of 0.
std::optional<float> scoreOf(AutonomyLot& lot) {
    std::optional<AutonomyChoice> choice = lot.find();
    if (!choice) return std::nullopt;
    return choice->score;
}

TEST(AutonomyScore, weakensWithDistanceByTheAttenuationCode) {
    struct Row {
        const char* what;
        std::uint32_t code;
        float value;
        std::int32_t x;
        std::int32_t level;
        bool visitor;
        float expected;
    };
    // The score is 0.5 / (1 + attenuation × tiles). Code 0 uses the value given: 0.5 / (1 + 0.1 ×
    // 10) = 0.25. The other codes pass over the value 0.5, which would divide by 6; an unknown
    // code takes 0.02, so the divisor is 1.2.
    const std::vector<Row> rows = {
        {"code 1 ignores distance", 1, 0.5f, 10, 1, false, 0.5f},
        {"code 0 takes its own value", 0, 0.1f, 10, 1, false, 0.25f},
        {"a level counts as 10 tiles", 0, 0.1f, 0, 2, false, 0.25f},
        {"code 2, low", 2, 0.5f, 10, 1, false, 0.5f / 1.02f},
        {"code 2, visitor low", 2, 0.5f, 10, 1, true, 0.25f},
        {"an unknown code", 9, 0.5f, 10, 1, false, 0.5f / 1.2f},
    };
    for (const Row& row : rows) {
        AutonomyLot lot;
        lot.tunings.visitorLowAttenuation = 0.1f;
        if (row.visitor) lot.zora->ensurePersonData()[data::kVisitor] = 1;
        ttab::Interaction interaction = adultInteraction(3, 5000);
        interaction.attenuationCode = row.code;
        interaction.attenuationValue = row.value;
        SimObject& object = lot.add({interaction}, row.x, 0);
        object.level = row.level;
        std::optional<float> score = scoreOf(lot);
        ASSERT_TRUE(score) << row.what;
        EXPECT_FLOAT_EQ(*score, row.expected) << row.what;
    }
}

TEST(AutonomyScore, measuresFromTheObjectOfTemporary1WhenAsked) {
    struct Row {
        const char* what;
        std::uint8_t flags;
        bool originOnLot;
        float expected;
    };
    // The object is one level, so 5 tiles, from the Zora: 0.5 / (1 + 0.2 × 5) = 0.25. From the
    // origin on its own level the distance is 0. An origin off the lot is passed over and the Zora
    // measured from again.
    for (Row row : {Row{"from the Zora", 0, true, 0.25f}, Row{"from the origin", 0x20, true, 0.5f},
                    Row{"origin off the lot", 0x20, false, 0.25f}}) {
        AutonomyLot lot;
        lot.tunings.floorDistanceCost = 5.0f;
        ttab::Interaction interaction = adultInteraction(3, 5000);
        interaction.attenuationCode = 0;
        interaction.attenuationValue = 0.2f;
        SimObject& object = lot.add({interaction}, 0, 0);
        object.level = 2; // 5 tiles up from the Zora
        SimObject& origin = lot.add({}, 0, 0);
        origin.level = 2;
        if (!row.originOnLot) origin.x = origin.y = -65536;
        lot.operands[3] = row.flags;
        lot.temps[1] = origin.id;
        std::optional<float> score = scoreOf(lot);
        ASSERT_TRUE(score) << row.what;
        EXPECT_FLOAT_EQ(*score, row.expected) << row.what;
    }
}

TEST(AutonomyScore, lowersWhatTheZoraPickedLately) {
    struct Row {
        const char* what;
        std::uint16_t key; // 0: the object's id
        std::uint16_t interaction;
        std::int64_t untilFromNow;
        std::int16_t group; // object data 19
        float expected;
        bool kept;
    };
    // The raw score is 0.6, halved by repeatMultiplier while the memory counts. At tick 1001 a
    // pick lasting to 1002 counts, one lasting to 1001 is kept without counting, and one lasting
    // to 1000 is removed.
    const std::vector<Row> rows = {
        {"picked, still counted", 0, 3, 1, 0, 0.3f, true},
        {"expiring now: kept, not counted", 0, 3, 0, 0, 0.6f, true},
        {"expired", 0, 3, -1, 0, 0.6f, false},
        {"another interaction", 0, 4, 1, 0, 0.6f, true},
        {"by the object's group", 77, 3, 1, 77, 0.3f, true},
        {"by its id while it has a group", 0, 3, 1, 77, 0.6f, true},
    };
    for (const Row& row : rows) {
        AutonomyLot lot;
        ttab::Interaction interaction = adultInteraction(3, 6000);
        interaction.repeatMultiplier = 0.5f;
        SimObject& object = lot.add({interaction});
        object.objectData[object_data::kGroup] = row.group;
        lot.world.tickCount = 1000; // the search runs at tick 1001
        // An object with a group is remembered under the group; the id serves when the group is 0.
        std::uint16_t key = row.key != 0 ? row.key : static_cast<std::uint16_t>(object.id);
        lot.zora->autonomyMemory.push_back({key, row.interaction, 1001 + row.untilFromNow});
        std::optional<float> score = scoreOf(lot);
        ASSERT_TRUE(score) << row.what;
        EXPECT_FLOAT_EQ(*score, row.expected) << row.what;
        ASSERT_EQ(lot.zora->autonomyMemory.size(), row.kept ? 2u : 1u) << row.what;
    }
}

TEST(AutonomyScore, keepsTheLatestPicksUpToTheMemoryCount) {
    AutonomyLot lot;
    lot.tunings.memoryCount = 2;
    lot.add({adultInteraction(3, 5000)});
    lot.world.tickCount = 9;
    // At tick 10 none has run out, so the count alone decides: the two lasting to 40 stay, in
    // their old order. The new pick is added after the cut, which makes three.
    lot.zora->autonomyMemory = {{1, 1, 20}, {2, 2, 40}, {3, 3, 30}, {4, 4, 40}};
    ASSERT_TRUE(lot.find());
    std::vector<std::uint16_t> keys;
    for (const AutonomyMemory& pick : lot.zora->autonomyMemory)
        keys.push_back(pick.objectKey);
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{2, 4, lot.zora->autonomyMemory.back().objectKey}));
    EXPECT_EQ(lot.zora->autonomyMemory.back().interaction, 3);
}

// A chooser with neighbor id 10, an object at (0, 0), and the person of neighbor 20 at (2.5, 0) in the same room:
// weight 0.5 for falloff 1 to 4.
struct InfluencedLot : AutonomyLot {
    SimObject* object = nullptr;
    SimObject* other = nullptr;

    explicit InfluencedLot(ttab::Interaction interaction = adultInteraction(3, 5000)) {
        // Fury can push a score down to 0.5 × 0.0001, which the default minimum of 0.2 would leave
        // out.
        tunings.familyMinimumScore = 0.0f;
        zora->ensurePersonData()[data::kNeighborId] = kOwnNeighbor;
        object = &add({interaction});
        other = &add({}, 0, 0, true);
        // This is 163840 units, or 2.5 tiles; the weight is (4 - 2.5) / (4 - 1) = 0.5.
        other->x = 5 * test::kTile / 2;
        other->ensurePersonData()[data::kNeighborId] = kOtherNeighbor;
    }

    // The token goes to neighbor 10's inventory whatever the chooser's id is at the time, so a row
    // may clear the id afterwards.
    void token(std::uint32_t guid, std::vector<std::int16_t> values) {
        auto made = std::make_shared<InventoryToken>();
        made->guid = guid;
        made->properties = std::move(values);
        world.inventory(inventory_kind::kNeighbor, kOwnNeighbor)->singularTokens.push_back(std::move(made));
    }
};

TEST(AutonomyScore, biasesTowardAttractionAndAwayFromFuryNearTheObject) {
    struct Row {
        const char* what;
        std::function<void(InfluencedLot&)> set;
        double bias;
    };
    // The factor is (1 + weight × strength / 100) to the power of 4, or of -4 for fury: at weight
    // 0.5 and strength 100, 1.5 to the fourth is 5.0625.
    const double half = std::pow(1.5, 4.0);
    std::vector<Row> rows = {
        {"no tokens", [](InfluencedLot&) {}, 1.0},
        {"attraction at weight 0.5",
         [](InfluencedLot& lot) {
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         half},
        {"attraction, positive exponent 1",
         [](InfluencedLot& lot) {
             lot.tunings.biasPositiveExponent = 1.0f;
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         1.5},
        {"attraction strength tuned",
         [](InfluencedLot& lot) {
             lot.tunings.attractionStrength = 2.0f;
             lot.token(kAttraction, {50, kOtherNeighbor});
         },
         half},
        {"fury at weight 0.5",
         [](InfluencedLot& lot) {
             lot.token(kFury, {kOtherNeighbor, 0, 100});
         },
         1.0 / half},
        {"fury drops the attraction to the same neighbor",
         [](InfluencedLot& lot) {
             // At strength 0 the fury has no push of its own, so 1.0 shows that the attraction is
             // dropped, not balanced.
             lot.token(kAttraction, {100, kOtherNeighbor});
             lot.token(kFury, {kOtherNeighbor, 0, 0});
         },
         1.0},
        {"fury of two values: furious, no influence",
         [](InfluencedLot& lot) {
             // Two values are enough to be furious, but without the third there is no strength to
             // apply. The fury token stands first here and last in the row above: their order
             // doesn't matter.
             lot.token(kFury, {kOtherNeighbor, 0});
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         1.0},
        {"fury at oneself isn't fury",
         [](InfluencedLot& lot) {
             lot.token(kFury, {kOwnNeighbor, 0});
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         half},
        {"attraction to oneself",
         [](InfluencedLot& lot) {
             // The chooser stands right at the object, so its own token would give a factor of 16
             // if it counted.
             lot.token(kAttraction, {100, kOwnNeighbor});
         },
         1.0},
        {"attraction of one value", [](InfluencedLot& lot) { lot.token(kAttraction, {100}); }, 1.0},
        {"fury far below: at least 0.0001",
         [](InfluencedLot& lot) {
             // At distance 0 the weight is 1, and 301 to the power of -4 is about 1.2e-10, far
             // under the floor.
             lot.other->x = 0;
             lot.token(kFury, {kOtherNeighbor, 0, 30000});
         },
         0.0001},
        {"the other in another room",
         [](InfluencedLot& lot) {
             lot.other->objectData[object_data::kRoom] = 2;
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         1.0},
        {"the other on another level",
         [](InfluencedLot& lot) {
             lot.other->level = 2;
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         1.0},
        {"the other off the lot",
         [](InfluencedLot& lot) {
             lot.other->x = lot.other->y = -65536;
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         1.0},
        {"beyond the falloff end",
         [](InfluencedLot& lot) {
             // Exactly at the end the weight is already (4 - 4) / 3 = 0.
             lot.other->x = 4 * test::kTile;
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         1.0},
        {"within the falloff start",
         [](InfluencedLot& lot) {
             lot.other->x = test::kTile;
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         16.0},
        {"bias off",
         [](InfluencedLot& lot) {
             lot.tunings.biasOff = true;
             lot.token(kAttraction, {100, kOtherNeighbor});
         },
         1.0},
        {"a chooser without a neighbor id",
         [](InfluencedLot& lot) {
             lot.token(kAttraction, {100, kOtherNeighbor});
             lot.zora->ensurePersonData()[data::kNeighborId] = 0;
         },
         1.0},
    };
    for (const Row& row : rows) {
        InfluencedLot lot;
        row.set(lot);
        std::optional<float> score = scoreOf(lot);
        ASSERT_TRUE(score) << row.what;
        // The tolerance scales with the bias, since a fixed 1e-6 would be 2 percent of the
        // smallest expected score, 0.00005.
        EXPECT_NEAR(*score, 0.5 * row.bias, 1e-6 * row.bias) << row.what;
    }
}

TEST(AutonomyScore, prefersAFuriousTargetWithFlag23) {
    for (bool prefers : {false, true}) {
        ttab::Interaction interaction = adultInteraction(3, 5000);
        if (prefers) interaction.flags |= 1u << 23;
        InfluencedLot lot;
        // The target is the furious neighbor's own person, whose fury is at its own place.
        lot.setTable(static_cast<std::uint16_t>(lot.other->definition.words[7]), {interaction});
        lot.setTable(static_cast<std::uint16_t>(lot.object->definition.words[7]), {});
        lot.token(kFury, {kOtherNeighbor, 0, 100});
        std::optional<float> score = scoreOf(lot);
        ASSERT_TRUE(score) << prefers;
        // At its own place the weight is 1, so fury divides by 2 to the fourth, 16. With flag 23
        // the preferred factor of 2 takes the place of that division.
        EXPECT_FLOAT_EQ(*score, prefers ? 0.5f * 2.0f : 0.5f / 16.0f) << prefers;
    }
}

TEST(AutonomyScore, aPetFondOfAPersonLeansTowardIt) {
    struct Row {
        const char* what;
        std::vector<std::int32_t> relation; // empty: none
        std::size_t constantCount;
        bool targetIsPerson;
        float expected;
    };
    // The factor is 1 + constant 11 / 100, here 1.5, when bit 11 of the third relation value is
    // set. The second row sets every other bit, so no other one can stand in for it; the short
    // lists lack the value or the constant that has to be read.
    const std::vector<Row> rows = {
        {"fond", {0, 0, 1 << 11}, 12, true, 0.75f},
        {"not fond", {0, 0, ~(1 << 11)}, 12, true, 0.5f},
        {"two relation values", {0, 1 << 11}, 12, true, 0.5f},
        {"no relation", {}, 12, true, 0.5f},
        {"eleven constants", {0, 0, 1 << 11}, 11, true, 0.5f},
        {"an object, not a person", {0, 0, 1 << 11}, 12, false, 0.5f},
    };
    for (const Row& row : rows) {
        AutonomyLot lot;
        PersonData& pet = lot.zora->ensurePersonData();
        pet[test::ad_data::kSpecies] = 1;
        pet[data::kNeighborId] = kOwnNeighbor;
        ttab::Interaction interaction = adultInteraction(3, 0);
        // Replaces the grown-up flag; the gain comes from the pet items, as the person entry is 0.
        interaction.flags = 1u << 12;
        test::setPetItems(interaction, 0, 0, {test::effect(0, 5000)});
        SimObject& target = lot.add({interaction}, 0, 0, row.targetIsPerson);
        if (row.targetIsPerson) target.ensurePersonData()[data::kNeighborId] = kOtherNeighbor;
        if (!row.relation.empty()) lot.world.neighborRelationship(kOwnNeighbor, kOtherNeighbor) = row.relation;
        std::vector<std::int16_t> constants(row.constantCount, 0);
        if (row.constantCount >= 12) constants[11] = 50;
        lot.code.constantValues[codeKey(kGlobalGroup, 347)] = constants;
        std::optional<float> score = scoreOf(lot);
        ASSERT_TRUE(score) << row.what;
        EXPECT_FLOAT_EQ(*score, row.expected) << row.what;
    }
}

TEST(AutonomyScore, leavesOutScoresBelowTheMinimum) {
    struct Row {
        std::int16_t base;
        std::int32_t x; // tiles away, at attenuation 1
        bool visitor;
        float familyMinimum;
        bool finds;
    };
    // Scores are 0.19 and 0.21 around the family's 0.2, then 0.04 and 0.06 around the visitor's
    // default of 0.05. The last three show a bound beyond the tuned one: with a minimum of 0,
    // 0.0001 / 101 is left out while 0.0001 / 6 is found, and a negative score is left out even
    // with a minimum of -1.
    for (Row row : {Row{1900, 0, false, 0.2f, false}, Row{2100, 0, false, 0.2f, true}, Row{400, 0, true, 0.2f, false},
                    Row{600, 0, true, 0.2f, true}, Row{1, 100, false, 0.0f, false}, Row{1, 5, false, 0.0f, true},
                    Row{-100, 0, false, -1.0f, false}}) {
        AutonomyLot lot;
        lot.tunings.familyMinimumScore = row.familyMinimum;
        if (row.visitor) lot.zora->ensurePersonData()[data::kVisitor] = 1;
        ttab::Interaction interaction = adultInteraction(3, row.base);
        interaction.attenuationCode = 0;
        interaction.attenuationValue = 1.0f;
        lot.add({interaction}, row.x, 0);
        EXPECT_EQ(lot.find().has_value(), row.finds) << row.base << " " << row.x << " " << row.visitor;
    }
}

TEST(AutonomyScore, aSeatedZoraDropsAWeakChoice) {
    for (std::int16_t base : {800, 1200}) {
        AutonomyLot lot;
        // Both 0.08 and 0.12 pass this lowered minimum, so the seated minimum of 0.1 alone
        // decides.
        lot.tunings.familyMinimumScore = 0.05f;
        lot.zora->ensurePersonData()[data::kSeated] = 1;
        lot.add({adultInteraction(3, base)});
        std::optional<AutonomyChoice> choice = lot.find();
        EXPECT_EQ(choice.has_value(), base == 1200) << base;
        // A dropped choice leaves no trace: the slot that would hold interaction number 3 reads -1
        // and nothing is remembered.
        EXPECT_EQ(lot.zora->objectData[data::kLastChoice], base == 1200 ? 3 : -1) << base;
        EXPECT_EQ(lot.zora->autonomyMemory.size(), base == 1200 ? 1u : 0u) << base;
    }
}

} // namespace
} // namespace wrn::sim

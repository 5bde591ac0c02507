/*
 * Checks the table that lists, for each row and motive, which objects advertise and at which
 * positions in their interaction table. Lot creates objects and registers their tables in a code
 * source; Advertisers::build then takes a snapshot of both. The tests read its cells back as
 * object ids and positions. They cover which objects and motives are left out, building a single
 * row, moving the snapshot and keeping its interaction tables alive.
 */
#include "sim/autonomy/advertisers.h"

#include "advertisement_fixture.h"
#include "sim/core/world.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
using test::effect;
namespace word = test::objd_word;

// Lot files its tables under this group and creates its objects in it, so that an object's table
// id leads to its own table.
constexpr std::uint32_t kGroup = 0x7F00A0A0;
// Index of the definition word that holds the id of an object's interaction table.
constexpr std::size_t kTableWord = 7;
// Flag that bars autonomy from choosing an interaction, however low its autonomy value.
constexpr std::uint32_t kNeverChosen = 1u << 7;

// An interaction that autonomy may choose, advertising `base` for each motive given to person row `row`.
ttab::Interaction advertising(std::size_t row, std::vector<std::size_t> motives, std::uint32_t autonomy = 50,
                              std::uint32_t flags = 0) {
    // The default autonomy of 50 is below the limit of 100, so an object with such an interaction
    // qualifies unless a test raises the value or sets a flag.
    ttab::Interaction interaction;
    interaction.autonomy = autonomy;
    interaction.flags = flags;
    for (std::size_t motive : motives)
        test::setPersonEntry(interaction, row, motive, effect(10));
    return interaction;
}

// A world and a code source that stay in step. Objects and tables must be added before build is
// called, because the result is a snapshot.
struct Lot {
    World world;
    test::MemoryCodeSource code;
    std::uint16_t nextTable = 100;

    // An object with its own table of these interactions, and further definition words.
    SimObject& add(std::vector<ttab::Interaction> interactions,
                   std::initializer_list<std::pair<std::size_t, std::uint16_t>> words = {}) {
        // Ids count up from 100 in the order of the calls, which lets a test find a table again by
        // its number.
        std::uint16_t id = nextTable++;
        auto table = std::make_shared<ttab::InteractionTable>();
        table->interactions = std::move(interactions);
        code.interactionTables[codeKey(kGroup, id)] = std::move(table);
        objd::ObjectDefinition definition = definitionOf(words, 16);
        // Set after the caller's words, so the object keeps its own table even if they include
        // this word.
        definition.words[kTableWord] = id;
        return *world.create(kGroup, std::move(definition), 0);
    }
    Advertisers build(std::optional<std::size_t> row = std::nullopt) { return Advertisers::build(world, code, row); }
};

// Copies the positions into a vector, which can be compared with an expected list and printed on
// failure.
std::vector<std::uint32_t> positionsOf(const Advertiser& advertiser) {
    return {advertiser.interactions.begin(), advertiser.interactions.end()};
}

// Keeps the order of the cell, so comparisons check the order of the objects as well as their
// presence.
std::vector<std::int16_t> idsOf(std::span<const Advertiser> cell) {
    std::vector<std::int16_t> ids;
    for (const Advertiser& advertiser : cell)
        ids.push_back(advertiser.object);
    return ids;
}

TEST(Advertisers, listsLiveObjectsInIdOrderWithThePositionsThatAdvertise) {
    Lot lot;
    // Motive 0 is advertised at positions 0 and 2 and motive 5 at 1 and 2, so one interaction can
    // appear in several cells.
    SimObject& first = lot.add({advertising(0, {0}), advertising(0, {5}), advertising(0, {0, 5})});
    SimObject& removed = lot.add({advertising(0, {0})});
    SimObject& third = lot.add({advertising(0, {0})});
    SimObject& sold = lot.add({advertising(0, {0})});
    // One object is removed and one is kept as sold; neither may be listed, although both have an
    // advertising table.
    lot.world.remove(removed);
    lot.world.keepSold(sold);
    Advertisers table = lot.build();

    EXPECT_EQ(idsOf(table.advertising(0, 0)), (std::vector<std::int16_t>{first.id, third.id}));
    ASSERT_EQ(table.advertising(0, 0).size(), 2u);
    EXPECT_EQ(positionsOf(table.advertising(0, 0)[0]), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(positionsOf(table.advertising(0, 0)[1]), (std::vector<std::uint32_t>{0}));
    ASSERT_EQ(table.advertising(0, 5).size(), 1u);
    EXPECT_EQ(positionsOf(table.advertising(0, 5)[0]), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_TRUE(table.advertising(1, 0).empty());
    // Counts are of objects, not positions: motive 0 has three advertising interactions here but a
    // count of 2.
    std::array<std::size_t, 16> counts{};
    counts[0] = 2;
    counts[5] = 1;
    EXPECT_EQ(table.counts(0), counts);
}

TEST(Advertisers, leavesOutSilentKindsGroupPartsAndObjectsWithoutATable) {
    Lot lot;
    // Kind 7 is left out while kind 6 below is listed. Likewise an interaction group of 3 excludes
    // an object, but 0xFFFD, read as signed -3, does not, so the word must not be compared as
    // unsigned.
    lot.add({advertising(0, {0})}, {{word::kKind, 7}});
    lot.add({advertising(0, {0})}, {{word::kInteractionGroup, 3}});
    SimObject& carrier = lot.add({advertising(0, {0})}, {{word::kInteractionGroup, 0xFFFD}}); // -3
    SimObject& kindSix = lot.add({advertising(0, {0})}, {{word::kKind, 6}});
    // No table is registered under 999. Such an object must be passed over without failing the
    // build.
    objd::ObjectDefinition noTable = definitionOf({{kTableWord, 999}}, 16);
    lot.world.create(kGroup, std::move(noTable), 0);
    EXPECT_EQ(idsOf(lot.build().advertising(0, 0)), (std::vector<std::int16_t>{carrier.id, kindSix.id}));
}

TEST(Advertisers, anObjectNeedsOneInteractionAutonomyMayChoose) {
    Lot lot;
    // An autonomy of 100 is already too high, and 0xFFFFFFFF must not be taken for -1 and pass as
    // a low value.
    lot.add({advertising(0, {0}, 100), advertising(0, {0}, 0xFFFFFFFF)});
    lot.add({advertising(0, {0}, 10, kNeverChosen)});
    // One choosable interaction lets every advertising interaction of the table count.
    SimObject& mixed =
        lot.add({advertising(0, {0}, 100), advertising(0, {6}, 99), advertising(0, {0}, 0, kNeverChosen)});
    Advertisers table = lot.build();
    ASSERT_EQ(idsOf(table.advertising(0, 0)), std::vector<std::int16_t>{mixed.id});
    // Neither position could be chosen by itself, one for its autonomy and one for its flag. The
    // interaction at position 1, with autonomy 99, qualifies the whole object.
    EXPECT_EQ(positionsOf(table.advertising(0, 0)[0]), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(idsOf(table.advertising(0, 6)), std::vector<std::int16_t>{mixed.id});
}

TEST(Advertisers, fillsPetRowsAndLeavesOutMotivesNoOneHears) {
    Lot lot;
    ttab::Interaction interaction;
    // Zero is a valid autonomy value and lets the interaction be chosen.
    interaction.autonomy = 0;
    test::setPetItems(interaction, 3, 1, {effect(0, 0, 2)});
    // These entries are nonzero, yet no cell may be filled for them, as the counts below confirm.
    for (std::size_t motive : {2u, 10u, 11u, 12u})
        test::setPersonEntry(interaction, 0, motive, effect(10));
    SimObject& pet = lot.add({interaction});
    Advertisers table = lot.build();
    // Pet row 3 follows the five person rows, hence row 8. Its item has just a selector, which is
    // enough for a pet.
    EXPECT_EQ(idsOf(table.advertising(8, 1)), std::vector<std::int16_t>{pet.id});
    for (std::size_t row = 0; row < 13; ++row) {
        std::array<std::size_t, 16> counts{};
        if (row == 8) counts[1] = 1;
        EXPECT_EQ(table.counts(row), counts) << "row " << row;
    }
}

TEST(Advertisers, aGivenRowBuildsOnlyThatRow) {
    Lot lot;
    ttab::Interaction interaction = advertising(0, {0});
    test::setPersonEntry(interaction, 4, 3, effect(10));
    SimObject& object = lot.add({interaction});
    // The object advertises in rows 0 and 4, so an empty row 0 shows that the given row limits the
    // build and not the data.
    Advertisers elders = lot.build(4);
    EXPECT_TRUE(elders.advertising(0, 0).empty());
    EXPECT_EQ(idsOf(elders.advertising(4, 3)), std::vector<std::int16_t>{object.id});
    // Rows end at 12. A row past the end must give an empty table, not an error or a full build.
    Advertisers none = lot.build(13);
    for (std::size_t row = 0; row < 13; ++row)
        EXPECT_EQ(none.counts(row), (std::array<std::size_t, 16>{})) << "row " << row;
}

TEST(Advertisers, aMovedTableKeepsItsRecordsPositions) {
    Lot lot;
    std::vector<ttab::Interaction> interactions;
    // Motive 1 falls on positions 1, 4, 7 and so on to 37, which makes 13 positions for each of
    // the 20 objects.
    for (int i = 0; i < 40; ++i)
        interactions.push_back(advertising(0, {static_cast<std::size_t>(i % 3)}));
    for (int object = 0; object < 20; ++object)
        lot.add(interactions);
    Advertisers table;
    // The table goes through an assignment and then a move construction, and the positions read
    // through its records must be right after both.
    table = lot.build();
    Advertisers moved(std::move(table));
    ASSERT_EQ(moved.advertising(0, 1).size(), 20u);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t at = 1; at < 40; at += 3)
        expected.push_back(at);
    for (const Advertiser& advertiser : moved.advertising(0, 1))
        EXPECT_EQ(positionsOf(advertiser), expected) << advertiser.object;
}

TEST(Advertisers, keepTheTableOfEachRecordAndTellWhetherItsNumbersAreDistinct) {
    Lot lot;
    // Builds interactions that all advertise motive 0 and differ in their numbers, so each object
    // lands in the same cell.
    auto numbered = [](std::vector<std::uint32_t> numbers) {
        std::vector<ttab::Interaction> interactions;
        for (std::uint32_t number : numbers) {
            interactions.push_back(advertising(0, {0}));
            interactions.back().number = number;
        }
        return interactions;
    };
    lot.add(numbered({3, 1, 2}));
    // The repeated 4 is not next to its twin, so comparing neighbours in table order would miss
    // it.
    lot.add(numbered({4, 1, 4}));
    // Plain pointers, which own nothing; they serve to check that a record refers to the very
    // table that was registered.
    const ttab::InteractionTable* distinct = lot.code.interactionTables.at(codeKey(kGroup, 100)).get();
    const ttab::InteractionTable* shared = lot.code.interactionTables.at(codeKey(kGroup, 101)).get();
    Advertisers table = lot.build();
    ASSERT_EQ(table.advertising(0, 0).size(), 2u);
    const Advertiser& first = table.advertising(0, 0)[0];
    const Advertiser& second = table.advertising(0, 0)[1];
    EXPECT_EQ(first.table, distinct);
    EXPECT_TRUE(first.distinctNumbers);
    EXPECT_EQ(second.table, shared);
    EXPECT_FALSE(second.distinctNumbers);
    // Drops the code source's ownership. The record's table pointer stays valid because the
    // snapshot holds a share of its own, and without that the next read would touch freed memory.
    lot.code.interactionTables.clear();
    EXPECT_EQ(first.table->interactions.size(), 3u) << "the snapshot keeps its tables";
}

TEST(Advertisers, cellsPastTheTableAreEmpty) {
    Lot lot;
    ttab::Interaction interaction = test::everyPersonEntry(effect(10));
    interaction.petMotiveEffects.assign(8, std::vector<std::vector<ttab::MotiveEffect>>(16, {effect(9)}));
    lot.add({interaction});
    Advertisers table = lot.build();
    // Row 12 and motive 15 form the last cell, so the checks after it are exactly one step outside
    // in each direction.
    EXPECT_EQ(table.advertising(12, 15).size(), 1u);
    EXPECT_TRUE(table.advertising(13, 0).empty());
    EXPECT_TRUE(table.advertising(0, 16).empty());
    EXPECT_EQ(table.counts(13), (std::array<std::size_t, 16>{}));
    EXPECT_EQ(table.counts(12)[15], 1u);
}

} // namespace
} // namespace wrn::sim

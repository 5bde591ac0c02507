/*
 * Checks how a World hands out inventories by kind and owner. The first request copies the saved
 * tokens into shared ones and keeps the result under a key; later requests return that same
 * object, so changes made through the pointer last. A null result means the owner is unknown,
 * which is different from an inventory with nothing in it.
 */
#include "sim/neighborhood/inventory.h"

#include "sim/core/world.h"
#include "support/neighborhood_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

using test::NeighborhoodBuilder;

xobj::Token token(std::uint32_t guid) {
    xobj::Token stored;
    stored.id = guid;
    return stored;
}

// Makes two singular tokens, the second with the next id, so the 11 passed in shows up as 11 and
// 12.
ngbh::Inventory stored(std::uint32_t counted, std::uint32_t singular) {
    ngbh::Inventory inventory;
    inventory.countedTokens = {token(counted)};
    inventory.singularTokens = {token(singular), token(singular + 1)};
    return inventory;
}

std::vector<std::uint32_t> guids(const Inventory::Tokens& tokens) {
    std::vector<std::uint32_t> found;
    // A null token is listed as 0 instead of being dereferenced, since a list may hold empty
    // entries.
    for (const auto& each : tokens)
        found.push_back(each ? each->guid : 0);
    return found;
}

TEST(ToTokens, CopiesEveryFieldIntoNewSharedTokens) {
    xobj::Token full{0xA1B2C3D4, -2, 7, 0x12345678, -3, {4, -5}};
    std::vector<xobj::Token> tokens{full, token(9)};
    Inventory::Tokens made = toTokens(tokens);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->guid, 0xA1B2C3D4u);
    // The negative fields are kept as unsigned 16-bit values: -2 becomes 0xFFFE and, below, -3
    // becomes 0xFFFD.
    EXPECT_EQ(made[0]->flags, 0xFFFE);
    EXPECT_EQ(made[0]->storedValue, 7);
    EXPECT_EQ(made[0]->archive, 0x12345678u);
    EXPECT_EQ(made[0]->category, 0xFFFD);
    EXPECT_EQ(made[0]->properties, (std::vector<std::int16_t>{4, -5}));
    EXPECT_EQ(made[1]->guid, 9u);
    // Each conversion makes tokens of its own, so two inventories built from the same saved list
    // never share one.
    EXPECT_NE(toTokens(tokens)[0], made[0]);
}

TEST(Inventory, MovesAndLeavesTheSourceEmpty) {
    Inventory source(toTokens({token(1)}), toTokens({token(2)}));
    std::shared_ptr<InventoryToken> shared = source.countedTokens[0];
    Inventory moved(std::move(source));
    EXPECT_TRUE(source.countedTokens.empty());
    EXPECT_TRUE(source.singularTokens.empty());
    Inventory assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.countedTokens.empty());
    EXPECT_TRUE(moved.singularTokens.empty());
    // The same token object has to arrive after two moves, so pointers held elsewhere still refer
    // to the inventory's token.
    EXPECT_EQ(assigned.countedTokens[0], shared);
    EXPECT_EQ(guids(assigned.singularTokens), std::vector<std::uint32_t>{2});
}

struct InventoryCase {
    const char* name;
    InventoryKind kind;
    std::int32_t owner;
    std::optional<std::vector<std::uint32_t>> counted; // none: no inventory
    std::vector<std::uint32_t> singular;
    // The key the inventory is expected under, which can differ from what was asked: the
    // neighborhood's is filed under owner 0 even when asked for with 55.
    std::pair<InventoryKind, std::int32_t> key;
};

class Inventories : public ::testing::TestWithParam<InventoryCase> {};

// The record holds the neighborhood's inventory (10, 11 and 12), lot 7's (20), family 30's (40) and neighbor 3's
// (50); lot 8 is in the neighborhood without an inventory.
TEST_P(Inventories, AreTheRecordsByKindAndOwnerMadeOnFirstUse) {
    const InventoryCase& c = GetParam();
    auto record = std::make_shared<ngbh::Neighborhood>();
    record->inventory = stored(10, 11);
    record->firstKeyed[7] = stored(20, 21);
    record->secondKeyed[30] = stored(40, 41);
    record->thirdKeyed[3] = stored(50, 51);
    NeighborhoodBuilder hood;
    hood.saved.inventories = record;
    // Lists lots 7 and 8 as known. This is what tells lot 8, which gets an empty inventory, from
    // lot 99, which gets none.
    hood.saved.lotNeighborhoods = {{7, 1}, {8, 1}};
    World world;
    world.setNeighborhood(hood.share());

    Inventory* found = world.inventory(c.kind, c.owner);
    if (!c.counted) {
        EXPECT_EQ(found, nullptr) << c.name;
        // A failed lookup must leave no entry behind, or a later request would find an inventory
        // for an unknown lot.
        EXPECT_TRUE(world.inventoriesByOwner.empty()) << c.name;
        return;
    }
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(guids(found->countedTokens), *c.counted) << c.name;
    EXPECT_EQ(guids(found->singularTokens), c.singular) << c.name;
    ASSERT_EQ(world.inventoriesByOwner.size(), 1u) << c.name;
    EXPECT_EQ(&world.inventoriesByOwner.at(c.key), found) << c.name;

    // The added entry marks the object: if the second request built the inventory again from the
    // record, the entry would be gone and the size would not match.
    found->countedTokens.push_back(nullptr);
    EXPECT_EQ(world.inventory(c.kind, c.owner), found);
    EXPECT_EQ(found->countedTokens.size(), c.counted->size() + 1);
}

using Guids = std::vector<std::uint32_t>;

// Owner 7 has a lot inventory but no family one, so the case with kind 2 shows that the kinds do
// not mix. Lot 0 is accepted although it is not in the list of lots, and an unfamiliar kind gives
// an empty inventory, not null. The game-wide one ignores its owner and is filed under 0.
INSTANTIATE_TEST_SUITE_P(Kinds, Inventories,
                         ::testing::Values(InventoryCase{"the neighborhood's", 0, 55, Guids{10}, {11, 12}, {0, 0}},
                                           InventoryCase{"a lot's", 1, 7, Guids{20}, {21, 22}, {1, 7}},
                                           InventoryCase{
                                               "a lot of the neighborhood without one", 1, 8, Guids{}, {}, {1, 8}},
                                           InventoryCase{"lot 0", 1, 0, Guids{}, {}, {1, 0}},
                                           InventoryCase{"an unknown lot", 1, 99, std::nullopt, {}, {}},
                                           InventoryCase{"a family's", 2, 30, Guids{40}, {41, 42}, {2, 30}},
                                           InventoryCase{"a family without one", 2, 7, Guids{}, {}, {2, 7}},
                                           InventoryCase{"a neighbor's", 3, 3, Guids{50}, {51, 52}, {3, 3}},
                                           InventoryCase{"the game-wide one unset", 4, 9, Guids{}, {}, {4, 0}},
                                           InventoryCase{"an unknown kind", 7, 3, Guids{}, {}, {7, 3}}));

TEST(Inventories, TheGameWideOneIsTheGamesWhenSet) {
    World world;
    world.gameWideInventory = std::make_shared<Inventory>(toTokens({token(60)}), Inventory::Tokens{});
    // Once set, the game's own object is returned directly and no entry is made for it, so the
    // World and its other holders see the same tokens.
    EXPECT_EQ(world.inventory(4, 12), world.gameWideInventory.get());
    EXPECT_TRUE(world.inventoriesByOwner.empty());
}

TEST(Inventories, WithoutANeighborhoodAreEmptyButForOtherLots) {
    World world;
    // No lot but 0 can be known without a neighborhood, so this is the one null result; the other
    // kinds start out empty.
    EXPECT_EQ(world.inventory(1, 5), nullptr);
    for (auto [kind, owner] :
         std::initializer_list<std::pair<InventoryKind, std::int32_t>>{{0, 0}, {1, 0}, {2, 4}, {3, 4}, {4, 0}}) {
        Inventory* found = world.inventory(kind, owner);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->countedTokens.empty() && found->singularTokens.empty());
    }
}

TEST(Inventories, StayWhereTheyAreAsOthersAreMade) {
    NeighborhoodBuilder hood;
    World world;
    world.setNeighborhood(hood.share());
    Inventory* first = world.inventory(3, 1);
    std::shared_ptr<InventoryToken> held = std::make_shared<InventoryToken>();
    first->singularTokens.push_back(held);
    // Adds 198 more inventories. Callers keep the raw pointer, so the container must not move
    // existing entries as it grows.
    for (int owner = 2; owner < 200; ++owner)
        world.inventory(3, owner);
    EXPECT_EQ(world.inventory(3, 1), first);
    EXPECT_EQ(first->singularTokens.at(0), held);
}

} // namespace
} // namespace wrn::sim

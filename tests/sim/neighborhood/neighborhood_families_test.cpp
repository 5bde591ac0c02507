/*
 * Checks what World reads from and changes in the families, family ties and lots of a
 * neighborhood. The tests build a neighborhood, set it in a World and compare the answers or the
 * resulting lists; several also ask a World that has no neighborhood. Changes show up in
 * world.neighborhood, while the shared value that was passed in stays as it was. The tables of
 * cases hold the rules for choosing a household, rewriting ties and showing lot rectangles.
 */
#include "sim/core/world.h"

#include "support/neighborhood_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

using test::NeighborhoodBuilder;

using Ties = std::map<std::int16_t, std::vector<famt::Tie>>;

struct HouseholdCase {
    const char* name;
    SavedNeighborhood::FamilyValues lots;
    SavedNeighborhood::FamilyValues ranks;
    std::optional<std::int32_t> currentLot;
    std::optional<std::uint32_t> household;
};

class LotHousehold : public ::testing::TestWithParam<HouseholdCase> {};

TEST_P(LotHousehold, IsTheFamilyOfGreatestRankOnTheLot) {
    const HouseholdCase& c = GetParam();
    NeighborhoodBuilder hood;
    hood.saved.familyLots = c.lots;
    hood.saved.familyHouseholdRanks = c.ranks;
    World world;
    world.currentLot = c.currentLot;
    // A current lot alone is not enough: there is no household until a neighborhood is set.
    EXPECT_EQ(world.lotHousehold(), std::nullopt);
    world.setNeighborhood(hood.share());
    EXPECT_EQ(world.lotHousehold(), c.household) << c.name;
}

// Ranks are compared first and ids decide a tie, both as signed numbers. 0xFFFFFFFF is -1 and
// loses to rank 0, and 0x80000001 is negative and loses to 0x10. Without ranks 10 and 12 tie and
// 12 wins; 14 is greater still but lives on lot 6.
INSTANTIATE_TEST_SUITE_P(
    Families, LotHousehold,
    ::testing::Values(HouseholdCase{"equal ranks: the greater id", {{10, 5}, {12, 5}}, {{10, 5}, {12, 5}}, 5, 12},
                      HouseholdCase{"the greater rank", {{10, 5}, {12, 5}}, {{10, 7}, {12, 5}}, 5, 10},
                      HouseholdCase{"no ranks", {{10, 5}, {12, 5}, {14, 6}}, {}, 5, 12},
                      HouseholdCase{"ranks signed", {{10, 5}, {12, 5}}, {{10, 0}, {12, 0xFFFFFFFF}}, 5, 10},
                      HouseholdCase{"ids signed", {{0x10, 5}, {0x80000001, 5}}, {}, 5, 0x10},
                      HouseholdCase{"one other lot", {{10, 6}}, {}, 5, std::nullopt},
                      HouseholdCase{"no current lot", {{10, 5}}, {}, std::nullopt, std::nullopt}));

TEST(Families, AddFamilyGivesOnlyALotEntry) {
    NeighborhoodBuilder hood;
    hood.saved.familyLots[10] = 5;
    World world;
    world.setNeighborhood(hood.share());
    // Family 10 keeps its lot 5, as an existing entry is not reset. Family 11 is new and starts on
    // lot 0.
    world.addFamily(10);
    world.addFamily(11);
    EXPECT_EQ(world.neighborhood->familyLots, (SavedNeighborhood::FamilyValues{{10, 5}, {11, 0}}));
    EXPECT_TRUE(world.neighborhood->familyMembers.empty());
    EXPECT_TRUE(world.neighborhood->familyCurrentLots.empty());
    EXPECT_TRUE(world.neighborhood->familyFunds.empty());
    EXPECT_TRUE(world.neighborhood->familyHouseholdRanks.empty());
}

TEST(Families, MembersJoinOnceAndLeaveEntirely) {
    NeighborhoodBuilder hood;
    // The stored list already holds 0xA twice. Adding other members leaves that duplicate alone,
    // whereas removing 0xA takes out both.
    hood.saved.familyMembers[10] = {0xA, 0xB, 0xA};
    World world;
    world.setNeighborhood(hood.share());
    world.addFamilyMember(10, 0xB);
    world.addFamilyMember(10, 0xC);
    world.addFamilyMember(10, 0xC);
    // Family 12 has no list yet, so this call creates one.
    world.addFamilyMember(12, 0xD);
    EXPECT_EQ(world.neighborhood->familyMembers.at(10), (std::vector<std::uint32_t>{0xA, 0xB, 0xA, 0xC}));
    EXPECT_EQ(world.neighborhood->familyMembers.at(12), std::vector<std::uint32_t>{0xD});
    world.removeFamilyMember(10, 0xA);
    EXPECT_EQ(world.neighborhood->familyMembers.at(10), (std::vector<std::uint32_t>{0xB, 0xC}));
    EXPECT_TRUE(world.familyHasMember(10, 0xC));
    EXPECT_FALSE(world.familyHasMember(10, 0xA));
    EXPECT_FALSE(world.familyHasMember(11, 0xA));
}

TEST(Families, LotIdsNeedALotEntry) {
    NeighborhoodBuilder hood;
    hood.saved.familyLots = {{10, 5}, {11, 6}};
    hood.saved.familyCurrentLots = {{10, 7}, {12, 8}};
    hood.saved.familyVacationLots = {{11, 9}};
    World world;
    EXPECT_TRUE(world.familyLotIds(10).empty());
    world.setNeighborhood(hood.share());
    // The order is lot, current lot, vacation lot, with 0 for a missing one. Family 12 has a
    // current lot but no lot entry, and so gets no ids at all.
    EXPECT_EQ(world.familyLotIds(10), (std::vector<std::uint32_t>{5, 7, 0}));
    EXPECT_EQ(world.familyLotIds(11), (std::vector<std::uint32_t>{6, 0, 9}));
    EXPECT_TRUE(world.familyLotIds(12).empty());
    world.setFamilyLastSavedFunds(10, -40);
    EXPECT_EQ(world.lastSavedFunds, (std::map<std::uint32_t, std::int32_t>{{10, -40}}));
}

// A tie is a type and the other neighbor's id. In the expected lists 0 and 1 are the two parents,
// 2 is a partner, 3 a sibling and 4 a child.
struct TieCase {
    const char* name;
    Ties before;
    std::int16_t a;
    std::int16_t b;
    std::optional<famt::TieType> type; // none: removeFamilyTie
    bool result;
    // A list that loses its last tie stays as an empty list. A new parent replaces only the
    // child's entry: 1 goes from {0, 5} to {0, 6} while 5 still lists {4, 1}. New partners also
    // clear the far side, so the lists of the old partners 3 and 4 lose their ties.
    Ties after;
};

class FamilyTies : public ::testing::TestWithParam<TieCase> {};

// setFamilyTie(a, b, type) puts a into b's list under that type and b into a's list under the
// counterpart. With 1, 4 and type 0, neighbor 4 gets {0, 1} and neighbor 1 gets {4, 4}.
TEST_P(FamilyTies, ChangeBothLists) {
    const TieCase& c = GetParam();
    NeighborhoodBuilder hood;
    hood.saved.familyTies = c.before;
    std::shared_ptr<const SavedNeighborhood> saved = hood.share();
    World world;
    world.setNeighborhood(saved);
    if (c.type)
        EXPECT_EQ(world.setFamilyTie(c.a, c.b, *c.type), c.result) << c.name;
    else
        world.removeFamilyTie(c.a, c.b);
    EXPECT_EQ(world.neighborhood->familyTies, c.after) << c.name;
    // The shared value must still equal the starting lists after the world has changed its own.
    EXPECT_EQ(saved->familyTies, c.before);
}

// Setting a tie first removes the first existing one between the two in each list, so a call that
// then fails, on type 5 or on two parents already present, has still changed both lists. A tie
// onto oneself fails before that. Type 4 takes a free parent place, 0 first and then 1. A doubled
// {3, 2} loses one copy, and the other is kept instead of adding a third. Removal ignores types: 1
// can lose a partner tie and 2 a sibling tie in the same call.
INSTANTIATE_TEST_SUITE_P(
    Changes, FamilyTies,
    ::testing::Values(
        TieCase{"a sibling goes before the first greater type",
                {{1, {{0, 2}, {3, 3}, {4, 4}}}},
                1,
                5,
                3,
                true,
                {{1, {{0, 2}, {3, 3}, {3, 5}, {4, 4}}}, {5, {{3, 1}}}}},
        TieCase{"a new child becomes its siblings' sibling",
                {{1, {{4, 2}, {4, 3}}}, {2, {{0, 1}}}, {3, {{0, 1}}}},
                1,
                4,
                0,
                true,
                {{1, {{4, 2}, {4, 3}, {4, 4}}},
                 {2, {{0, 1}, {3, 4}}},
                 {3, {{0, 1}, {3, 4}}},
                 {4, {{0, 1}, {3, 2}, {3, 3}}}}},
        TieCase{"a child tie with one parent names the second",
                {{1, {{0, 5}}}},
                1,
                2,
                4,
                true,
                {{1, {{0, 5}, {1, 2}}}, {2, {{4, 1}}}}},
        TieCase{"a child tie without parents names the first", {}, 1, 2, 4, true, {{1, {{0, 2}}}, {2, {{4, 1}}}}},
        TieCase{"a child tie with both parents fails after the old tie goes",
                {{1, {{0, 5}, {1, 6}, {3, 2}}}, {2, {{3, 1}}}},
                1,
                2,
                4,
                false,
                {{1, {{0, 5}, {1, 6}}}, {2, {}}}},
        TieCase{"partners leave their old partners",
                {{1, {{2, 3}}}, {3, {{2, 1}}}, {2, {{2, 4}}}, {4, {{2, 2}}}},
                1,
                2,
                2,
                true,
                {{1, {{2, 2}}}, {2, {{2, 1}}}, {3, {}}, {4, {}}}},
        TieCase{"a replaced parent keeps its child tie",
                {{1, {{0, 5}, {3, 7}}}, {5, {{4, 1}}}},
                6,
                1,
                0,
                true,
                {{1, {{0, 6}, {3, 7}}}, {5, {{4, 1}}}, {6, {{4, 1}}}}},
        TieCase{"an existing child tie is not doubled",
                {{1, {{3, 2}, {4, 2}}}, {2, {{3, 1}}}},
                1,
                2,
                0,
                true,
                {{1, {{4, 2}}}, {2, {{0, 1}}}}},
        TieCase{"an existing sibling tie is not doubled",
                {{1, {{3, 2}, {3, 2}}}, {2, {{3, 1}}}},
                1,
                2,
                3,
                true,
                {{1, {{3, 2}}}, {2, {{3, 1}}}}},
        TieCase{"an unknown type fails after the old tie goes",
                {{1, {{3, 2}}}, {2, {{3, 1}}}},
                1,
                2,
                5,
                false,
                {{1, {}}, {2, {}}}},
        TieCase{"a tie onto oneself fails", {{1, {{3, 2}}}}, 1, 1, 3, false, {{1, {{3, 2}}}}},
        TieCase{"removal takes the first tie each way",
                {{1, {{2, 2}, {3, 2}}}, {2, {{3, 1}, {2, 1}}}},
                1,
                2,
                std::nullopt,
                false,
                {{1, {{3, 2}}}, {2, {{2, 1}}}}},
        TieCase{"removal makes missing lists", {}, 7, 8, std::nullopt, false, {{7, {}}, {8, {}}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FamilyTies, ListTheOtherIdsOfOneType) {
    NeighborhoodBuilder hood;
    hood.saved.familyTies[1] = {{4, 9}, {3, 2}, {4, 5}};
    World world;
    EXPECT_FALSE(world.setFamilyTie(1, 2, 3));
    world.removeFamilyTie(1, 2);
    EXPECT_TRUE(world.familyTies(1, 4).empty());
    world.setNeighborhood(hood.share());
    // The ids come in list order, 9 before 5, and are not sorted.
    EXPECT_EQ(world.familyTies(1, 4), (std::vector<std::int16_t>{9, 5}));
    EXPECT_TRUE(world.familyTies(1, 0).empty());
    EXPECT_TRUE(world.familyTies(2, 4).empty());
}

TEST(NeighborhoodLots, PlacedAndCommunityLots) {
    NeighborhoodBuilder hood;
    hood.saved.lotTypes = {{9, 1}, {2, 1}, {5, 3}};
    World world;
    EXPECT_TRUE(world.placedLotIds().empty());
    EXPECT_EQ(world.communityLotCount(), 0);
    world.setNeighborhood(hood.share());
    // The ids are the keys of the lot types in ascending order. Lots 2 and 9 have type 1, the type
    // counted as a community lot.
    EXPECT_EQ(world.placedLotIds(), (std::vector<std::int32_t>{2, 5, 9}));
    EXPECT_EQ(world.communityLotCount(), 2);
}

struct RectCase {
    const char* name;
    std::int32_t lot;
    std::optional<std::int32_t> currentLot;
    std::optional<std::int32_t> neighborhoodId;
    bool shown;
};

class LotRects : public ::testing::TestWithParam<RectCase> {};

// Lots 1 and 2 lie in neighborhood 40, lot 3 in 41; lot 4 has no neighborhood entry, lot 5 no rectangle.
TEST_P(LotRects, AreShownOnlyForTheLotsOfThePlayedNeighborhood) {
    const RectCase& c = GetParam();
    NeighborhoodBuilder hood;
    hood.saved.lotNeighborhoods = {{1, 40}, {2, 40}, {3, 41}, {5, 40}};
    // The lot id is part of the rectangle, so an answer taken from another lot would not match;
    // lot 2 gives {2, 2, 5, 4}.
    for (std::int32_t lot : {1, 2, 3, 4})
        hood.saved.lotRectangles[lot] = {lot, 2, lot + 3, 4};
    hood.saved.neighborhoodId = c.neighborhoodId;
    World world;
    world.currentLot = c.currentLot;
    EXPECT_EQ(world.neighborhoodLotRect(c.lot), std::nullopt);
    world.setNeighborhood(hood.share());
    std::optional<std::array<std::int32_t, 4>> expected;
    if (c.shown) expected = std::array<std::int32_t, 4>{c.lot, 2, c.lot + 3, 4};
    EXPECT_EQ(world.neighborhoodLotRect(c.lot), expected) << c.name;
}

// With a current lot its neighborhood decides and neighborhoodId is not used: beside lot 1, lot 2
// is shown although the id is 41. The same holds for current lot 4, which has no entry, so the
// matching id 40 does not help there. The id counts only when there is no current lot.
INSTANTIATE_TEST_SUITE_P(Lots, LotRects,
                         ::testing::Values(RectCase{"same as the current lot", 2, 1, 41, true},
                                           RectCase{"another neighborhood", 3, 1, 41, false},
                                           RectCase{"no current lot: the neighborhood's id", 2, std::nullopt, 40, true},
                                           RectCase{"no current lot: another id", 3, std::nullopt, 40, false},
                                           RectCase{"no current lot and no id", 2, std::nullopt, std::nullopt, false},
                                           RectCase{"a current lot without an entry", 2, 4, 40, false},
                                           RectCase{"a lot without an entry", 4, 1, 40, false},
                                           RectCase{"a lot without a rectangle", 5, 1, 40, false}));

using Tenant = nhood::LotDescription::Tenant;

// Lots 100 to 100 + hops - 1 are apartments, each based on the next; the last is the base lot 200.
NeighborhoodBuilder apartmentChain(int hops) {
    // hops must be at least 1 for lot 100 to exist. With 2 the chain runs from 100 over 101 to
    // 200. Only lot 200 holds records, so an answer for lot 100 has to come through the whole
    // chain.
    NeighborhoodBuilder hood;
    for (int step = 0; step < hops; ++step) {
        hood.saved.lotTypes[100 + step] = 9;
        hood.saved.apartmentBaseLots[100 + step] = step + 1 < hops ? 101 + step : 200;
    }
    hood.saved.lotTypes[200] = 8;
    hood.saved.lotApartments[200] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    return hood;
}

TEST(Apartments, OfAnApartmentLotAreItsBaseLotsRecords) {
    std::vector<Tenant> records{{1, 2, 3, 4}, {5, 6, 7, 8}};
    World world;
    world.setNeighborhood(apartmentChain(1).share());
    EXPECT_EQ(world.lotApartments(100), records);
    EXPECT_EQ(world.lotApartments(200), records);
    EXPECT_TRUE(world.lotApartments(300).empty());
    // Up to 15 links are followed. With 16, lot 100 gets nothing, while lot 101 is one step nearer
    // and still reaches lot 200.
    world.setNeighborhood(apartmentChain(15).share());
    EXPECT_EQ(world.lotApartments(100), records);
    world.setNeighborhood(apartmentChain(16).share());
    EXPECT_TRUE(world.lotApartments(100).empty());
    EXPECT_EQ(world.lotApartments(101), records);

    NeighborhoodBuilder broken = apartmentChain(1);
    // Lot 100 keeps its apartment type but no longer names a base lot, and lot 200 is left without
    // records. Both give an empty list.
    broken.saved.apartmentBaseLots.erase(100);
    broken.saved.lotApartments.clear();
    world.setNeighborhood(broken.share());
    EXPECT_TRUE(world.lotApartments(100).empty());
    EXPECT_TRUE(world.lotApartments(200).empty());
    EXPECT_TRUE(World().lotApartments(200).empty());
}

} // namespace
} // namespace wrn::sim

/*
 * Checks how World answers questions about pairs of objects, pairs of neighbors and single
 * neighbors. The neighbor tests fill a NeighborhoodBuilder, hand its shared value to
 * setNeighborhood and then ask, sometimes after writing through the World, so the answers mix
 * stored entries with the lot's own on top. The friendship rule, tested first on bare pairs,
 * carries over to the two friend counts, which come back as neighborData fields 5 and 9. The
 * NeighborFields fixture gives the field tests one common neighborhood, and FamilyFields runs a
 * table of cases on it.
 */
#include "sim/core/world.h"

#include "sim/neighborhood/relationship_table.h"
#include "support/neighborhood_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
using test::NeighborhoodBuilder;
using test::personDataOf;
using test::personWithGuid;

constexpr std::uint32_t kGroup = 0x7F001234;
constexpr std::uint32_t kGuid = 0x7A0001F0;

std::uint32_t guidOfNeighbor(std::int16_t id) { return 0x7A000100u + static_cast<std::uint32_t>(id); }

TEST(ObjectRelationships, ANewPairJoinsItsObjectsTableOnce) {
    World world;
    SimObject& first = *world.create(kGroup, definitionOf({}), 0);
    // Asking for a pair creates its empty list and sets purgeRelationships. The reference is kept
    // to show below that a second request returns this same list.
    std::vector<std::int16_t>& values = world.relationship(first.id, 5);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(world.purgeRelationships);
    values.push_back(30);

    // Cleared by hand so that the next request can show it leaves the flag alone when the pair
    // already exists.
    world.purgeRelationships = false;
    EXPECT_EQ(&world.relationship(first.id, 5), &values);
    EXPECT_FALSE(world.purgeRelationships);
    EXPECT_EQ(first.relationshipTable, std::vector<std::uint32_t>{5});

    std::vector<std::uint32_t> expected{5};
    addToRelationshipTable(expected, 9);
    world.relationship(first.id, 9);
    EXPECT_EQ(first.relationshipTable, expected);

    // Pairs whose first id holds no object still get their entry.
    world.purgeRelationships = false;
    world.relationship(0, 5);
    world.relationship(40, 5);
    EXPECT_TRUE(world.purgeRelationships);
    EXPECT_EQ(world.objectRelationships.size(), 4u);
}

// Only (1, 5), (1, 2) and (1, -3) start with 1, and signed order puts -3 first. In (2, 1) the 1
// stands second, so 2 is no target of 1.
TEST(ObjectRelationships, TargetsAreTheSecondIdsAscending) {
    World world;
    for (auto [a, b] :
         std::initializer_list<std::pair<std::int16_t, std::int16_t>>{{1, 5}, {2, 1}, {1, 2}, {1, -3}, {0, 7}})
        world.objectRelationships[{a, b}] = {};
    EXPECT_EQ(world.relationshipTargets(1), (std::vector<std::int16_t>{-3, 2, 5}));
    EXPECT_TRUE(world.relationshipTargets(3).empty());
}

TEST(NeighborRelationships, TargetsJoinTheWorldsAndTheStoredEntries) {
    NeighborhoodBuilder hood;
    hood.saved.relationships[{1, 2}] = {};
    hood.saved.relationships[{1, 3}] = {};
    hood.saved.relationships[{2, 9}] = {};
    World world;
    // Without a neighborhood the world's own entry is the only source. setNeighborhood drops that
    // entry, which is why (1, 4) is asked for again after it.
    world.neighborRelationship(1, 4);
    EXPECT_EQ(world.neighborRelationshipTargets(1), std::vector<std::int16_t>{4});
    world.setNeighborhood(hood.share());
    world.neighborRelationship(1, 4);
    world.neighborRelationship(1, 2);
    world.neighborRelationship(1, -1);
    // Pair (1, 2) exists both in the world and among the stored entries, yet 2 is listed once.
    EXPECT_EQ(world.neighborRelationshipTargets(1), (std::vector<std::int16_t>{-1, 2, 3, 4}));
    EXPECT_EQ(world.neighborRelationshipTargets(2), std::vector<std::int16_t>{9});
}

using Values = std::optional<std::vector<std::int32_t>>;

// The index must be below count, since the write is unchecked. tenWith(8, 1, 9) gives nine values
// ending in the 1, so there is no value 9 at all.
Values tenWith(std::size_t index, std::int32_t value, std::size_t count = 10) {
    std::vector<std::int32_t> values(count, 0);
    values[index] = value;
    return values;
}

// An empty optional means that direction gets no entry, which is different from an entry with too
// few values.
struct FriendCase {
    const char* name;
    Values towards; // (1, 2)
    Values back;    // (2, 1)
    bool friends;
};

class Friends : public ::testing::TestWithParam<FriendCase> {};

// Each direction has to pass by itself: value 1 has a bit of 0x30 set or value 9 has bit 0 set,
// and value 3, where present, is zero. The two directions may qualify by different values.
TEST_P(Friends, NeedFriendshipBothWaysAndNoBarrier) {
    const FriendCase& c = GetParam();
    NeighborhoodBuilder hood;
    if (c.towards) hood.saved.relationships[{1, 2}] = *c.towards;
    World world;
    world.setNeighborhood(hood.share());
    // One direction the neighborhood stores, the other the lot keeps.
    if (c.back) world.neighborRelationship(2, 1) = *c.back;
    EXPECT_EQ(world.neighborsAreFriends(1, 2), c.friends) << c.name;
    EXPECT_EQ(world.neighborsAreFriends(2, 1), c.friends) << c.name;
}

// 0x4F & 0x30 is 0, so 0x4F in value 1 does not qualify. In value 9 a 3 passes because bit 0 is
// set, and a 2 does not. Both 1 and -4 in value 3 bar the friendship, while a list of three values
// has no value 3 and bars nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, Friends,
    ::testing::Values(FriendCase{"value 1 both ways", Values{{0, 0x10}}, Values{{0, 0x20}}, true},
                      FriendCase{"value 9 both ways", tenWith(9, 1), tenWith(9, 3), true},
                      FriendCase{"one of each", Values{{0, 0x30, 0, 0}}, tenWith(9, 1), true},
                      FriendCase{"one way only", Values{{0, 0x10}}, std::nullopt, false},
                      FriendCase{"the other way only", std::nullopt, Values{{0, 0x10}}, false},
                      FriendCase{"value 1 without bits 0x30", Values{{0, 0x4F}}, Values{{0, 0x10}}, false},
                      FriendCase{"value 1 alone is too short", Values{{0x30}}, Values{{0, 0x10}}, false},
                      FriendCase{"value 9 of nine values is too short", tenWith(8, 1, 9), tenWith(9, 1), false},
                      FriendCase{"value 9 without bit 0", tenWith(9, 2), tenWith(9, 1), false},
                      FriendCase{"barred towards", Values{{0, 0x10, 0, 1}}, Values{{0, 0x10}}, false},
                      FriendCase{"barred back", Values{{0, 0x10}}, Values{{0, 0x10, 0, -4}}, false},
                      FriendCase{"barred by a short list", Values{{0, 0x10, 0}}, Values{{0, 0x10, 0, 0}}, true}));

// Neighbor 1 and the friends that count or don't.
TEST(MutualFriends, CountFriendsThatAreInAFamilyAndNotLeftOut) {
    NeighborhoodBuilder hood;
    // Value 61 is the family and a 3 in value 68 leaves a neighbor out. 69 values are the fewest
    // that reach value 68, so neighbor 5 with 68 is not counted although its family is set.
    std::vector<std::int16_t> counts = personDataOf(69, {{61, 10}});
    hood.neighbor(1, guidOfNeighbor(1), counts);
    hood.neighbor(2, guidOfNeighbor(2), counts);
    hood.neighbor(3, guidOfNeighbor(3), personDataOf(69, {{61, 10}, {68, 3}})); // left out
    hood.neighbor(4, guidOfNeighbor(4), personDataOf(69));                      // no family
    hood.neighbor(5, guidOfNeighbor(5), personDataOf(68, {{61, 10}}));          // too short
    hood.neighbor(6, guidOfNeighbor(6), counts);                                // no friend
    hood.neighbor(7, guidOfNeighbor(7), personDataOf(69));                      // a family on the lot only
    hood.neighbor(8, guidOfNeighbor(8), personDataOf(69, {{61, 10}, {68, 2}}));
    hood.saved.neighborIds.insert(9); // no neighbor entry
    for (std::int16_t other : {1, 2, 3, 4, 5, 7, 8, 9}) {
        hood.saved.relationships[{other, 1}] = {0, 0x10};
        hood.saved.relationships[{1, other}] = {0, 0x10};
    }
    World world;
    EXPECT_EQ(world.mutualFriends(1), 0);
    // The neighborhood has to be set before the lot's copy for neighbor 7 is changed:
    // neighborPersonData returns null without one, and setNeighborhood drops earlier copies. The
    // change makes 7 count although its stored family is 0.
    world.setNeighborhood(hood.share());
    (*world.neighborPersonData(7))[61] = 12;
    EXPECT_EQ(world.mutualFriends(1), 3); // 2, 7 and 8
    EXPECT_EQ(world.neighborData(1, 5), std::optional<std::uint16_t>(3));
}

TEST(FamilyFriends, CountOutsidersFriendsWithAnyMember) {
    NeighborhoodBuilder hood;
    // Family 20 differs from the family 10 asked about below. Membership in 10 comes from the
    // GUIDs in its member list; value 61 only has to be nonzero for an outsider to count.
    std::vector<std::int16_t> inFamily = personDataOf(62, {{61, 20}});
    hood.neighbor(1, guidOfNeighbor(1), inFamily);
    hood.neighbor(2, guidOfNeighbor(2), inFamily);
    hood.neighbor(3, guidOfNeighbor(3), inFamily);         // friend of 2
    hood.neighbor(4, guidOfNeighbor(4), inFamily);         // friend of 1 and 2: counted once
    hood.neighbor(5, guidOfNeighbor(5), personDataOf(62)); // friend of 1, in no family
    hood.neighbor(6, guidOfNeighbor(6), inFamily);         // nobody's friend
    hood.neighbor(7, guidOfNeighbor(2), inFamily);         // friend of 1, with a member's GUID
    // With 61 values the last index is 60, so there is no value 61 and the neighbor has no family.
    hood.neighbor(8, guidOfNeighbor(8), personDataOf(61, {{60, 20}}));
    hood.saved.familyMembers[10] = {guidOfNeighbor(1), guidOfNeighbor(2), 0xDEAD};
    auto befriend = [&](std::int16_t a, std::int16_t b) {
        hood.saved.relationships[{a, b}] = {0, 0x10};
        hood.saved.relationships[{b, a}] = {0, 0x10};
    };
    befriend(3, 2);
    befriend(4, 1);
    befriend(4, 2);
    befriend(5, 1);
    befriend(7, 1);
    befriend(8, 1);
    World world;
    world.setNeighborhood(hood.share());
    // Neighbors 3 and 4 count. 5 and 8 fail for want of a family, and 7 because its GUID makes it
    // pass for a member.
    EXPECT_EQ(world.familyFriends(10), 2);
    EXPECT_EQ(world.familyFriends(11), 0);
}

// Neighbor 1 of family 10, which lives on lot 5 with the extra value bits 0, 1 and 3 set, and neighbor 2 of family
// 11 on lot 0.
class NeighborFields : public ::testing::Test {
protected:
    void SetUp() override {
        hood.neighbor(1, kGuid, personDataOf(231, {{58, 3}, {61, 10}}));
        hood.neighbor(2, guidOfNeighbor(2), personDataOf(231, {{58, -2}, {61, 11}}));
        // 58 values end at index 57, so neighbor 3 has neither a value 58 nor a value 61.
        hood.neighbor(3, guidOfNeighbor(3), personDataOf(58));
        hood.saved.familyLots = {{10, 5}, {11, 0}};
        // Family 11 has all four bits set, so a 0 in its fields comes from its lot being 0 and not
        // from missing bits.
        hood.saved.familyExtraValues = {{10, 0b1011}, {11, 0b1111}};
        hood.saved.familyMembers[10] = {kGuid};
        world.setNeighborhood(hood.share());
        world.currentLot = 5;
    }

    std::optional<std::uint16_t> field(std::int16_t id, std::uint16_t number) { return world.neighborData(id, number); }

    NeighborhoodBuilder hood;
    World world;
};

TEST_F(NeighborFields, ZeroIsTheLivePersonFoundAgainAfterTheObjectsChange) {
    // Carries the same GUID but is made with a different second argument, and the search passes
    // over it.
    SimObject& other = *world.create(kGroup, personWithGuid(kGuid, 4), 0);
    SimObject& removed = *world.create(kGroup, personWithGuid(kGuid), 0);
    world.removeOne(removed);
    SimObject& person = *world.create(kGroup, personWithGuid(kGuid), 0);
    world.create(kGroup, personWithGuid(kGuid), 0);
    // Two matching persons remain, and the one created first is returned. The answer is kept in
    // byNeighbor, where 0 records that no object was found.
    EXPECT_EQ(field(1, 0), std::optional<std::uint16_t>(person.id));
    EXPECT_EQ(world.neighborObjects.byNeighbor.at(1), person.id);
    EXPECT_EQ(field(2, 0), std::optional<std::uint16_t>(0));
    EXPECT_EQ(world.neighborObjects.byNeighbor.at(2), 0);
    EXPECT_EQ(field(999, 0), std::optional<std::uint16_t>(0));

    // A stale cache answers until the object set changes.
    world.neighborObjects.byNeighbor[1] = other.id;
    EXPECT_EQ(field(1, 0), std::optional<std::uint16_t>(other.id));
    std::uint64_t version = world.objectSetVersion;
    // Removing an object changes the version, so the planted answer is dropped and the search runs
    // again. It finds the object created right after person, hence id + 1.
    world.removeOne(person);
    EXPECT_NE(world.objectSetVersion, version);
    EXPECT_EQ(field(1, 0), std::optional<std::uint16_t>(person.id + 1));
}

TEST_F(NeighborFields, ZeroFollowsGuidChangesOfObjectsAndNeighbors) {
    SimObject& person = *world.create(kGroup, personWithGuid(kGuid), 0);
    SimObject& stranger = *world.create(kGroup, personWithGuid(0x7A0009F0), 0);
    SimObject& elsewhere = *world.create(kGroup, personWithGuid(guidOfNeighbor(7)), 0);
    ASSERT_EQ(field(1, 0), std::optional<std::uint16_t>(person.id));

    // Behaviour code rewrote the stranger's GUID words in place and marked the object set changed.
    person.definition.words[14] = 0;
    // The GUID is split low half first: 0x7A0001F0 becomes 0x01F0 in word 14 and 0x7A00 in word
    // 15.
    stranger.definition.words[14] = static_cast<std::uint16_t>(kGuid);
    stranger.definition.words[15] = static_cast<std::uint16_t>(kGuid >> 16);
    // Writing the words leaves the version as it was, and without a new version the cached
    // person.id would still be returned.
    ++world.objectSetVersion;
    EXPECT_EQ(field(1, 0), std::optional<std::uint16_t>(stranger.id));

    // The neighbor's own GUID changed in the World's copy of the neighborhood.
    world.ownNeighborhood().neighbors[1].guid = 0x7A00FFFF;
    EXPECT_EQ(field(1, 0), std::optional<std::uint16_t>(0));

    // Another neighborhood where neighbor 1 is someone else.
    NeighborhoodBuilder other;
    other.neighbor(1, guidOfNeighbor(7), personDataOf(58));
    world.setNeighborhood(other.share());
    EXPECT_EQ(field(1, 0), std::optional<std::uint16_t>(elsewhere.id));
}

TEST_F(NeighborFields, OneIsHouseholdMembership) {
    EXPECT_EQ(field(1, 1), std::optional<std::uint16_t>(1));
    EXPECT_EQ(field(2, 1), std::optional<std::uint16_t>(0));
    world.currentLot = 0; // family 11 lives there, without a member list
    EXPECT_EQ(field(1, 1), std::optional<std::uint16_t>(0));
    // Without a current lot there is no household to belong to.
    world.currentLot.reset();
    EXPECT_EQ(field(1, 1), std::optional<std::uint16_t>(0));
}

TEST_F(NeighborFields, TwoIsTheStoredLifeStage) {
    (*world.neighborPersonData(1))[58] = 9;
    // The lot's copy now holds 9, but field 2 still reads the stored 3. Below, the stored -2 comes
    // back as its 16 bits, 0xFFFE.
    EXPECT_EQ(field(1, 2), std::optional<std::uint16_t>(3));
    EXPECT_EQ(field(2, 2), std::optional<std::uint16_t>(0xFFFE));
    EXPECT_EQ(field(3, 2), std::optional<std::uint16_t>(0));
}

struct FamilyFieldCase {
    std::uint16_t field;
    std::uint16_t ofFamily10;
    std::uint16_t ofFamily11; // on lot 0
};

class FamilyFields : public NeighborFields, public ::testing::WithParamInterface<FamilyFieldCase> {};

TEST_P(FamilyFields, ComeFromTheNeighborsFamily) {
    const FamilyFieldCase& c = GetParam();
    EXPECT_EQ(field(1, c.field), std::optional<std::uint16_t>(c.ofFamily10));
    EXPECT_EQ(field(2, c.field), std::optional<std::uint16_t>(c.ofFamily11));
    EXPECT_EQ(field(3, c.field), std::optional<std::uint16_t>(0)); // person data too short
    // The family follows the lot's copy of the person data.
    (*world.neighborPersonData(1))[61] = 11;
    EXPECT_EQ(field(1, c.field), std::optional<std::uint16_t>(c.ofFamily11));
    (*world.neighborPersonData(1))[61] = 12; // no lot entry
    EXPECT_EQ(field(1, c.field), std::optional<std::uint16_t>(0));
}

// Field 6 is the lot id. Fields 7, 8 and 10 are 1 for family 10 with its extra value 0b1011. Field
// 9 is the friend count, 0 here because the fixture stores no relationships.
INSTANTIATE_TEST_SUITE_P(Fields, FamilyFields,
                         ::testing::Values(FamilyFieldCase{6, 5, 0}, FamilyFieldCase{7, 1, 0}, FamilyFieldCase{8, 1, 0},
                                           FamilyFieldCase{9, 0, 0}, FamilyFieldCase{10, 1, 0}));

TEST_F(NeighborFields, OthersAreZeroOrNone) {
    EXPECT_EQ(field(1, 3), std::optional<std::uint16_t>(0));
    EXPECT_EQ(field(1, 4), std::optional<std::uint16_t>(0));
    // Numbers 11 and 42 have no answer at all, which is different from the 0 of fields 3 and 4.
    EXPECT_EQ(field(1, 11), std::nullopt);
    EXPECT_EQ(field(1, 42), std::nullopt);
    EXPECT_EQ(field(9, 2), std::optional<std::uint16_t>(0)); // no such neighbor
    EXPECT_EQ(World().neighborData(1, 0), std::optional<std::uint16_t>(0));
    EXPECT_EQ(world.neighborGuid(1), std::optional<std::uint32_t>(kGuid));
    EXPECT_EQ(world.neighborGuid(9), std::nullopt);
}

TEST_F(NeighborFields, NineCountsTheFamilysFriends) {
    // Neighbor 4 is in family 30 and a friend of the only member of family 10, so it counts as an
    // outsider. The builder is shared and set again to give the world the new entries.
    hood.neighbor(4, guidOfNeighbor(4), personDataOf(62, {{61, 30}}));
    hood.saved.relationships[{4, 1}] = {0, 0x10};
    hood.saved.relationships[{1, 4}] = {0, 0x10};
    world.setNeighborhood(hood.share());
    EXPECT_EQ(field(1, 9), std::optional<std::uint16_t>(1));
}

} // namespace
} // namespace wrn::sim

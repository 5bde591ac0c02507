/*
 * Checks how relationship ids are ordered when a stored list is loaded, when an id is added to a
 * table and when a list is saved again. The hash relationshipBucket assigns an id to a bucket, and
 * the other three functions sort by it. The hash values pinned in the first test are what the
 * expected lists further down rest on. Bucket order holds up to 193 ids; beyond that, ids stay in
 * the order they came in.
 */
#include "sim/neighborhood/relationship_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace wrn::sim {
namespace {

using Ids = std::vector<std::uint32_t>;

Ids counting(std::uint32_t count, std::uint32_t first = 1) {
    Ids ids(count);
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

// Whether the table lists its ids bucket by bucket.
bool inBucketOrder(const Ids& table) {
    // Starting at 1 lets an empty or one-id table pass; equal buckets pass too, since one bucket
    // may hold several ids.
    for (std::size_t i = 1; i < table.size(); ++i)
        if (relationshipBucket(table[i - 1]) > relationshipBucket(table[i])) return false;
    return true;
}

TEST(RelationshipBucket, hashesIdsIntoTheGamesBuckets) {
    struct Case {
        std::uint32_t id;
        std::uint32_t bucket;
    };
    // Ids 1, 3 and 11 share bucket 165, which lets later tests check the order inside one bucket;
    // 0, 5, 4 and 2 lie in rising buckets below it.
    for (Case c : {Case{0, 0}, Case{2, 37}, Case{1, 165}, Case{3, 165}, Case{11, 165}, Case{4, 10}, Case{5, 9}})
        EXPECT_EQ(relationshipBucket(c.id), c.bucket) << c.id;
    for (std::uint32_t id : {0xFFFFFFFFu, 0x80000000u, 32767u})
        EXPECT_LT(relationshipBucket(id), kRelationshipBuckets) << id;
}

TEST(LoadedRelationshipTable, ordersByBucketWithEachBucketsIdsReversed) {
    EXPECT_EQ(loadedRelationshipTable(Ids{1, 2, 3}), (Ids{2, 3, 1}));
    EXPECT_EQ(loadedRelationshipTable(Ids{1, 3}), (Ids{3, 1}));
    // The buckets are 9, 10, 0, 165 and 165, so 0, 5 and 4 come first; 11 was stored before 1 and
    // now follows it.
    EXPECT_EQ(loadedRelationshipTable(Ids{5, 4, 0, 11, 1}), (Ids{0, 5, 4, 1, 11}));
    EXPECT_EQ(loadedRelationshipTable(Ids{}), Ids{});
}

TEST(LoadedRelationshipTable, keepsRepeatedIds) { EXPECT_EQ(loadedRelationshipTable(Ids{2, 1, 2}), (Ids{2, 2, 1})); }

TEST(LoadedRelationshipTable, ordersUpTo193IdsAndKeepsALongerListAsStored) {
    Ids full = counting(193);
    Ids loaded = loadedRelationshipTable(full);
    EXPECT_TRUE(inBucketOrder(loaded));
    EXPECT_TRUE(std::is_permutation(loaded.begin(), loaded.end(), full.begin(), full.end()));
    EXPECT_NE(loaded, full);

    Ids longer = counting(194);
    EXPECT_EQ(loadedRelationshipTable(longer), longer);
}

TEST(AddToRelationshipTable, insertsBeforeTheFirstIdOfItsBucketOrAbove) {
    struct Case {
        std::uint32_t id;
        Ids expected;
    };
    // Id 11 goes before 3, the first id of bucket 165. Id 2 is entered a second time: adding
    // doesn't skip ids already there.
    for (const Case& c : {Case{4, {4, 2, 3, 1}}, Case{11, {2, 11, 3, 1}}, Case{0, {0, 2, 3, 1}}, Case{2, {2, 2, 3, 1}},
                          Case{1, {2, 1, 3, 1}}}) {
        Ids table{2, 3, 1};
        addToRelationshipTable(table, c.id);
        EXPECT_EQ(table, c.expected) << c.id;
    }
}

TEST(AddToRelationshipTable, appendsPastEveryLowerBucket) {
    Ids table;
    addToRelationshipTable(table, 1);
    EXPECT_EQ(table, (Ids{1}));
    table = {4};
    addToRelationshipTable(table, 1);
    EXPECT_EQ(table, (Ids{4, 1}));
}

TEST(AddToRelationshipTable, insertsByBucketBelow193IdsAndAppendsFromThere) {
    Ids table = loadedRelationshipTable(counting(192, 100));
    auto firstNotBelow = std::find_if(table.begin(), table.end(),
                                      [](std::uint32_t id) { return relationshipBucket(id) >= relationshipBucket(2); });
    // Kept as an index, since the insertion may invalidate the iterator.
    auto expectedAt = firstNotBelow - table.begin();
    addToRelationshipTable(table, 2);
    ASSERT_EQ(table.size(), 193u);
    EXPECT_EQ(table[expectedAt], 2u);
    EXPECT_TRUE(inBucketOrder(table));

    // Id 0 has bucket 0 and would go to the front if buckets still counted; with 193 ids present
    // it lands at the back.
    addToRelationshipTable(table, 0);
    EXPECT_EQ(table.size(), 194u);
    EXPECT_EQ(table.back(), 0u);
}

TEST(SavedRelationshipList, keepsCurrentKeptIdsAndPutsCreatedOnesInFrontOfTheirBuckets) {
    struct Case {
        const char* name;
        Ids kept;
        Ids current;
        Ids created;
        Ids expected;
    };
    // In the first case 3 is dropped as not current, 5 enters once though created twice, and 1
    // stays where it was.
    for (const Case& c : {
             Case{"kept, current and created", {2, 3, 1}, {1, 2}, {5, 1, 5}, {5, 2, 1}},
             Case{"empty lists", {}, {}, {}, {}},
             Case{"a kept id no longer current is dropped", {2, 4}, {2}, {}, {2}},
             Case{"a current id neither kept nor created is not added", {2}, {2, 4}, {}, {2}},
             Case{"a created id already kept stays where the kept list has it", {3, 1}, {1, 3}, {1}, {3, 1}},
             Case{"a repeated kept id stays repeated", {2, 2}, {2}, {}, {2, 2}},
             Case{"created ids of one bucket go to its front, the later first", {1}, {1}, {3, 11}, {11, 3, 1}},
             Case{"created ids need not be current", {}, {}, {4, 2}, {4, 2}},
         }) {
        EXPECT_EQ(savedRelationshipList(c.kept, c.current, c.created), c.expected) << c.name;
    }
}

TEST(SavedRelationshipList, savesALoadedListAgainInItsOrder) {
    // Loading turns {1, 3} into {3, 1}. Saving must not reverse the bucket again, or the two would
    // swap places on the way back.
    Ids loaded = loadedRelationshipTable(Ids{1, 3});
    ASSERT_EQ(loaded, (Ids{3, 1}));
    EXPECT_EQ(savedRelationshipList(loaded, Ids{1, 3}, Ids{}), (Ids{3, 1}));
}

TEST(SavedRelationshipList, keepsKeptThenCreatedUnbucketedFrom194IdsTogether) {
    Ids kept = counting(190);
    Ids created = counting(4, 1000);
    Ids expected = kept;
    expected.insert(expected.end(), created.begin(), created.end());
    EXPECT_EQ(savedRelationshipList(kept, kept, created), expected);

    Ids fewer = counting(3, 1000);
    // 190 + 3 ids just fit the limit. The kept ids 1 to 190 don't come in bucket order, so the
    // whole list is sorted here, not only the created ids.
    Ids bucketed = savedRelationshipList(kept, kept, fewer);
    EXPECT_EQ(bucketed.size(), 193u);
    EXPECT_TRUE(inBucketOrder(bucketed));
}

} // namespace
} // namespace wrn::sim

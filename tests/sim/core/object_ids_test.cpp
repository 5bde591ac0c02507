/*
 * Checks the paged storage behind object ids, from the bare table up to World. Pages are made as
 * ids are written, but lookups and walks must answer as one flat table would, including for ids in
 * pages that were never made. Entries must keep their addresses while the table grows. World then
 * adds its own order of objects, a ring of next and previous links closed through id 0.
 */
#include "sim/core/object_ids.h"
#include "sim/core/world.h"

#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;

// Ids on both sides of page edges, the first and the last, and one alone in its page.
const std::vector<std::int16_t> kEdgeIds = {0, 1, 255, 256, 511, 4000, 32511, 32512, 32767};

// Keeps the order of the walk, so comparing with kEdgeIds checks ascending order and that gaps
// between pages are skipped.
std::vector<std::int16_t> idsOf(const ObjectTable& table) {
    std::vector<std::int16_t> ids;
    for (const auto& [id, object] : table)
        ids.push_back(id);
    return ids;
}

TEST(PagedTable, readsZeroUntilWrittenAndKeepsEachTableToItself) {
    PagedTable<std::int16_t, 1024> written;
    PagedTable<std::int16_t, 1024> other;
    // Reading through a const reference picks the const operator[], so a read can't go through the
    // one used for writing.
    const auto& readOnly = written;
    EXPECT_EQ(written.size(), 1024u);
    for (std::size_t index : {0u, 255u, 256u, 700u, 1023u})
        EXPECT_EQ(readOnly[index], 0) << index;

    written[255] = 7;
    written[256] = -3;
    written[1023] = 9;
    struct Row {
        std::size_t index;
        std::int16_t value;
    };
    const Row rows[] = {{0, 0}, {254, 0}, {255, 7}, {256, -3}, {257, 0}, {511, 0}, {512, 0}, {1022, 0}, {1023, 9}};
    for (const Row& row : rows) {
        EXPECT_EQ(readOnly[row.index], row.value) << row.index;
        // A page never written reads zeros that another table's writes don't reach.
        EXPECT_EQ(std::as_const(other)[row.index], 0) << row.index;
    }
}

TEST(ObjectTable, answersAsAFlatTableAcrossPages) {
    ObjectTable table;
    // Addresses taken right after each insertion, compared once all the pages exist.
    std::vector<const ObjectTable::value_type*> entries;
    for (std::int16_t id : kEdgeIds) {
        table.emplace(id, std::make_unique<SimObject>());
        entries.push_back(&*table.find(id));
    }
    EXPECT_EQ(idsOf(table), kEdgeIds);
    EXPECT_EQ(table.size(), kEdgeIds.size());
    // Entries stay where they are while other pages are made.
    for (std::size_t n = 0; n < kEdgeIds.size(); ++n) {
        EXPECT_EQ(&*table.find(kEdgeIds[n]), entries[n]);
        EXPECT_EQ(table.find(kEdgeIds[n])->first, kEdgeIds[n]);
    }

    // Ids never made, in made pages and in pages never made, and ids past the table.
    for (int id : {2, 254, 257, 510, 512, 3999, 4001, 20000, 32510, 32766, -1, 32768})
        EXPECT_EQ(table.find(id), table.end()) << id;

    // These are int because 32768, which stands for the end, doesn't fit the table's 16-bit ids.
    struct Row {
        int after;
        int next; // 32768: the end
    };
    // The bound is strict, so 0 leads to 1 and not to itself, and a negative start gives the first
    // id. 511 to 4000 crosses pages that were never made.
    const Row rows[] = {{-5, 0},     {0, 1},        {1, 255},       {256, 511},
                        {511, 4000}, {4000, 32511}, {32512, 32767}, {32767, 32768}};
    for (const Row& row : rows) {
        auto next = table.upperBound(row.after);
        EXPECT_EQ(next == table.end() ? 32768 : next->first, row.next) << row.after;
    }

    table.erase(table.find(4000));
    EXPECT_EQ(table.find(4000), table.end());
    // With 4000 gone its page holds nothing, and the walk must pass over it to 32511.
    EXPECT_EQ(table.upperBound(511)->first, 32511);
    table.emplace(4000, std::make_unique<SimObject>());
    // Index 5 is where 4000 stands in kEdgeIds: the id gets its old place back after being erased.
    EXPECT_EQ(&*table.find(4000), entries[5]);
}

TEST(WorldIds, answersForIdsNeverMadeAroundTheMadeOnes) {
    World world;
    for (int id : {3, 300, 9000})
        world.restore(id, 0x7F001234, definitionOf({}));
    const World& lot = world;
    for (int id : {-32768, -300, -1, 0, 1, 2, 4, 255, 256, 299, 301, 511, 512, 8999, 9001, 20000, 32767}) {
        EXPECT_EQ(lot.find(static_cast<std::int16_t>(id)), nullptr) << id;
        EXPECT_EQ(lot.findIncludingRemoved(id), nullptr) << id;
    }
    EXPECT_EQ(lot.highestId, 9000);
    auto any = [](const SimObject&) { return true; };
    // A walk from 0 finds the first object, 3, and one from the last, 9000, finds none, which the
    // check turns into 0.
    const std::pair<int, int> walks[] = {{0, 3}, {3, 300}, {300, 9000}, {9000, 0}};
    for (auto [after, next] : walks) {
        const SimObject* found = lot.nextAfter(after, any);
        EXPECT_EQ(found ? found->id : 0, next) << after;
    }
    EXPECT_EQ(lot.listOrder(), (std::vector<std::int16_t>{3, 300, 9000}));
    // Id 0 closes the ring: the last object's next is 0, and the previous of 0 is the last object.
    EXPECT_EQ(lot.listNext[9000], 0);
    EXPECT_EQ(lot.listPrevious[0], 9000);
}

} // namespace
} // namespace wrn::sim

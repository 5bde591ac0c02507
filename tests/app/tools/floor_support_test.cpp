/*
 * Checks which walls, fences and columns hold up a floor. An Assets object is filled by hand with
 * types, wall styles and fences, and a world holds the objects a test places. Columns are picked
 * by joining the two: position and level come from the object, kind and mark from its type's
 * definition. The tiles found then end up as flags in the support's column list.
 */
#include "app/tools/floor_support.h"

#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "sim/core/world.h"
#include "support/object_definition_builder.h"
#include "support/placement_lot.h"
#include "support/synthetic_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace app {
namespace {

using wrn::sim::FloorSupport;
using wrn::test::definitionOf;
namespace word = wrn::test::objd_word;

// One id known only as a wall style, one only as a fence, and one as both.
constexpr std::uint32_t kStyle = 0x100, kFence = 0x200, kBoth = 0x300;
constexpr std::uint32_t kColumnType = 0xC0, kMarkedType = 0xC8, kShortType = 0xC9, kChairType = 0xD0;

// Builds a definition of count words, the guid split into two halves of 16 bits. Word 74 holds the
// column mark, so a definition of 40 words ends before it.
wrn::objd::ObjectDefinition typeOf(std::uint32_t guid, std::uint16_t kind, std::size_t count = 80,
                                   std::uint16_t column = 0) {
    return definitionOf({{word::kKind, kind},
                         {word::kGuidLow, static_cast<std::uint16_t>(guid & 0xFFFF)},
                         {word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                         {74, column}},
                        count);
}

// The tiles as (level, x, y) triples, comparable and printable.
std::vector<std::array<int, 3>> triples(const std::vector<FloorSupport::ColumnTile>& tiles) {
    std::vector<std::array<int, 3>> out;
    for (const FloorSupport::ColumnTile& tile : tiles)
        out.push_back({tile.level, tile.x, tile.y});
    return out;
}

class FloorSupportRules : public testing::Test {
protected:
    FloorSupportRules() {
        install.addRes("The Zora 2");
        assets = std::make_unique<wrn::scene::Assets>(install.install());
        assets->objectTypesRead = true; // the types are the test's own
        for (const auto& type : {typeOf(kColumnType, 5), typeOf(kMarkedType, 5, 80, 8), typeOf(kShortType, 5, 40, 8),
                                 typeOf(kChairType, 4, 80, 8)})
            assets->objectTypes[type.guid()].definition = type;
        // For the id known as both, the two entries disagree about bearing load, so the answer
        // shows which of them was consulted.
        assets->buildScripts.wallStyles[kStyle].bearsLoad = false;
        assets->buildScripts.wallStyles[kBoth].bearsLoad = true;
        assets->fences[kFence].bearsLoad = true;
        assets->fences[kBoth].bearsLoad = false;
    }

    // An object of the type at a 16.16 position on a level.
    wrn::sim::SimObject& place(std::uint32_t guid, std::int32_t x, std::int32_t y, std::int32_t level = 1) {
        // The object is made with kind 5 whatever its guid. The definitions in assets decide
        // instead: there the chair has kind 4 and 0x5555 has none.
        wrn::sim::SimObject& object = *world.create(0, typeOf(guid, 5), 0);
        object.x = x;
        object.y = y;
        object.level = level;
        return object;
    }

    wrn::test::SyntheticInstall install;
    std::unique_ptr<wrn::scene::Assets> assets;
    wrn::test::PlacementLotBuilder builder{8, 8, 2};
    wrn::sim::World world;
};

TEST_F(FloorSupportRules, WallStylesComeBeforeFences) {
    struct Row {
        std::uint32_t guid;
        std::optional<wrn::sim::PartitionSupport> support;
    };
    // Support kind 0 stands for a wall style and 1 for a fence. An id found in neither gives no
    // value, which is not the same as a partition that holds nothing.
    for (const Row& row :
         {Row{kStyle, wrn::sim::PartitionSupport{false, 0}}, Row{kFence, wrn::sim::PartitionSupport{true, 1}},
          Row{kBoth, wrn::sim::PartitionSupport{true, 0}}, Row{0x999, std::nullopt}}) {
        const std::optional<wrn::sim::PartitionSupport> found = partitionSupportOf(*assets, row.guid);
        ASSERT_EQ(found.has_value(), row.support.has_value()) << row.guid;
        if (!found) continue;
        EXPECT_EQ(found->holdsFloor, row.support->holdsFloor) << row.guid;
        EXPECT_EQ(found->kind, row.support->kind) << row.guid;
    }
}

TEST_F(FloorSupportRules, ColumnsAreOffGridOrMarkedObjectsOfTheColumnKind) {
    // Half a tile in 16.16, where 0x10000 is one tile: 3 * 0x10000 + half is 3.5.
    const std::int32_t half = 0x8000;
    place(kColumnType, 3 * 0x10000 + half, 5 * 0x10000);       // off the grid in x
    place(kColumnType, 2 * 0x10000, 6 * 0x10000 + half, 2);    // off the grid in y, upstairs
    place(kColumnType, 1 * 0x10000, 1 * 0x10000);              // on the grid, unmarked: no column
    place(kMarkedType, 4 * 0x10000, 7 * 0x10000);              // on the grid, marked
    place(kShortType, 5 * 0x10000, 2 * 0x10000);               // field 74 beyond the definition reads 0
    place(kChairType, 6 * 0x10000 + half, 6 * 0x10000 + half); // not of the column kind
    place(0x5555, 6 * 0x10000 + half, 1 * 0x10000);            // no definition
    place(kMarkedType, -65536, -65536);                        // off the tiles
    place(kMarkedType, 0, 0).removed = true;
    const std::int16_t skipped = place(kMarkedType, 7 * 0x10000, 0).id;

    // The filter gets an object's id and returns true to leave it out.
    const auto tiles = columnTiles(builder.lot(), *assets, world, [&](short id) { return id == skipped; });
    // Objects count storeys from 1, while the tiles returned use grid levels, hence the
    // conversion.
    const std::int32_t ground = wrn::content::gridLevel(builder.lot(), 1);
    EXPECT_EQ(triples(tiles), (std::vector<std::array<int, 3>>{
                                  {ground, 5, 3}, {wrn::content::gridLevel(builder.lot(), 2), 6, 2}, {ground, 7, 4}}))
        << "(grid level, tile y, tile x), in id order";

    // The three tiles above and the one the filter held back.
    EXPECT_EQ(columnTiles(builder.lot(), *assets, world, {}).size(), 4u) << "without a filter nothing is skipped";
}

TEST_F(FloorSupportRules, TheSupportTakesTheColumnsOnlyWithAWorld) {
    place(kMarkedType, 2 * 0x10000, 3 * 0x10000);
    const FloorSupport without = floorSupport(builder.lot(), *assets, nullptr, {});
    // The list has its full size even without a world, which the second half relies on for its
    // expected list.
    ASSERT_FALSE(without.columns.empty());
    EXPECT_EQ(std::count(without.columns.begin(), without.columns.end(), 1), 0);

    const FloorSupport with = floorSupport(builder.lot(), *assets, &world, {});
    std::vector<std::uint8_t> expected(without.columns.size(), 0);
    const int level = wrn::content::gridLevel(builder.lot(), 1);
    // The list runs by level, then y, then x on the 8 x 8 lot. The column at x 2, y 3 has index
    // (level * 8 + 3) * 8 + 2, that is 64 * level + 26.
    expected[static_cast<std::size_t>((level * 8 + 3) * 8 + 2)] = 1;
    EXPECT_EQ(with.columns, expected);
}

} // namespace
} // namespace app

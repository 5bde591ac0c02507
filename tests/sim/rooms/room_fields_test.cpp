/*
 * Builds a small world and checks what roomField reads from it for known rooms, unknown rooms and
 * room -1. The reads draw on three things that fillWorld sets up: the room map with its records,
 * the grid of outside pools, and the objects counted by kind. Each row of kFieldCases runs on a
 * fresh world and expects either a number or a vm_detail::Stop with a given message and detail. A
 * last test takes the pool grid away.
 */
#include "sim/rooms/room_fields.h"

#include "sim/core/world.h"
#include "sim/vm/run_result.h"
#include "support/fake_outside_pools.h"
#include "support/object_definition_builder.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace wrn::sim {
namespace {

using test::FakeOutsidePools;
using test::RoomMapBuilder;

constexpr std::size_t kKindData = 59;

// Kind and room are written before the removal, so a removed object still matches by its data and
// only the removal can keep it out of a count.
void addObject(World& world, std::int16_t kind, std::int16_t room, bool removed = false) {
    SimObject& object = *world.create(0x7F001234, test::definitionOf({}), 0);
    object.objectData[kKindData] = kind;
    object.objectData[object_data::kRoom] = room;
    if (removed) world.removeOne(object);
}

// Room 3 on level 1 (its layer-0 region is region 0, its layer-1 region 4), room 5 on level 0 (no region in layer
// 0, region 0 in layer 1) and room 8, on level 1, past the outside grid. The scan over the grid meets room 3 first
// at x 0, y 1, quarter 3, which is pool, and only later at x 1, y 0, quarter 2; on level 0 that quarter holds
// another room's number 3, and is no pool.
void fillWorld(World& world) {
    world.roomMap = RoomMapBuilder(4, 2, 0, 2)
                        .quarter(1, 1, 0, 2, 3)
                        .quarter(1, 0, 1, 3, 3)
                        .quarter(0, 0, 1, 3, 3) // room 3's number on another level is not room 3
                        .tile(0, 2, 1, 5)
                        .tile(1, 3, 0, 8)
                        .record({3, 1, 10, false, {0, 4}})
                        .record({5, 0, 7, true, {-1, 0}})
                        .record({8, 1, 4, false, {2, 2}})
                        .build();
    // A width of 3 covers x 0 to 2, so the pool listed at x 3, where room 8 lies, must not be
    // found.
    world.outsidePools = std::make_shared<FakeOutsidePools>(
        3, 2, std::set<FakeOutsidePools::Quarter>{{1, 0, 1, 3}, {0, 2, 1, 0}, {1, 3, 0, 0}});
    // Of the four objects in room 3, one is removed and one is of kind 21, so field 5 reads 2.
    // Rooms -1 and 99 hold one object each though neither has a record.
    addObject(world, 22, 3);
    addObject(world, 22, 3, true);
    addObject(world, 21, 3);
    addObject(world, 22, -1);
    addObject(world, 22, 99);
    addObject(world, 22, 3);
}

struct FieldCase {
    const char* name;
    int room, field;
    std::optional<int> value; // none: the read stops
    const char* message = "";
    const char* detail = "";
};

void PrintTo(const FieldCase& row, std::ostream* out) { *out << row.name; }

// Field 2 is the record's level plus 1. Field 3 is its quarters divided by 4 with the remainder
// dropped: 10 gives 2, 7 gives 1. Fields 1 and 7 look at layers 0 and 1, giving 1 for region 0 and
// 0 for a higher region.
const FieldCase kFieldCases[] = {
    {"kindCountSkipsRemovedAndOtherKinds", 3, 5, 2},
    {"kindCountForRoomMinusOne", -1, 5, 1},
    {"kindCountForAnUnknownRoom", 99, 5, 1},
    {"kindCountOfAnEmptyRoom", 5, 5, 0},
    {"firstRegionOfLayer0", 3, 1, 1},
    {"otherRegionOfLayer1", 3, 7, 0},
    {"otherRegionOfLayer0", 8, 1, 0},
    {"firstRegionOfLayer1", 5, 7, 1},
    {"noRegionInLayer0", 5, 1, std::nullopt, "room has no region in that layer", "5"},
    {"level", 3, 2, 2},
    {"groundLevel", 5, 2, 1},
    {"wholeTiles", 3, 3, 2},
    {"wholeTilesRoundTowardZero", 5, 3, 1},
    {"poolOfTheFirstQuarterInWidthThenDepthOrder", 3, 4, 1},
    {"poolOfARoomOnTheGround", 5, 4, 1},
    {"roomPastTheOutsideGridIsNoPool", 8, 4, 0},
    {"roomMinusOneReadsZero1", -1, 1, 0},
    {"roomMinusOneReadsZero2", -1, 2, 0},
    {"roomMinusOneReadsZero3", -1, 3, 0},
    {"roomMinusOneReadsZero4", -1, 4, 0},
    {"roomMinusOneReadsZero7", -1, 7, 0},
    {"roomMinusOneWithField6IsLookedUp", -1, 6, std::nullopt, "room not known", "-1"},
    {"unknownRoom", 99, 2, std::nullopt, "room not known", "99"},
    {"unknownRoomBeforeUnknownField", 99, 9, std::nullopt, "room not known", "99"},
    {"greenhouseWithoutTheLotsWalls", 3, 6, std::nullopt, "room field 6 needs the lot's walls", "3"},
    {"field0", 3, 0, std::nullopt, "room field not implemented", "0"},
    {"field8", 3, 8, std::nullopt, "room field not implemented", "8"},
    {"negativeField", 3, -2, std::nullopt, "room field not implemented", "-2"},
};

class RoomFields : public testing::TestWithParam<FieldCase> {};

TEST_P(RoomFields, readTheRoomsFactsOrStopAsUnsupported) {
    const FieldCase& row = GetParam();
    World world;
    fillWorld(world);
    if (row.value) {
        EXPECT_EQ(roomField(world, row.room, row.field), *row.value);
        return;
    }
    try {
        roomField(world, row.room, row.field);
        // Without this, a read that returns instead of throwing would pass unnoticed.
        ADD_FAILURE() << "read " << row.field << " without a stop";
    } catch (const vm_detail::Stop& stop) {
        EXPECT_EQ(stop.outcome, Outcome::unsupported);
        EXPECT_EQ(stop.message, row.message);
        EXPECT_EQ(stop.detail, row.detail);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomFields, testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoomFieldPool, isNoPoolWithoutAnOutsideGrid) {
    World world;
    fillWorld(world);
    // With the grid in place this read gives 1, so the 0 comes from its absence alone.
    world.outsidePools.reset();
    EXPECT_EQ(roomField(world, 3, 4), 0);
}

} // namespace
} // namespace wrn::sim

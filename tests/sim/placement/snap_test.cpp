/*
 * Checks how snapTo moves an object to a SnapTarget and how partSpots works out where the other
 * parts of its group go. A snap writes the place, refreshes tile and room if the place is on the
 * grid, turns the object if the target has a facing, and then carries along contents and parts.
 * Each test builds a small World by hand, snaps, and reads the fields of the objects.
 * World::changedIds records what was touched, so tests that look at it clear it after the setup.
 */
#include "sim/placement/snap.h"

#include "diag/log.h"
#include "support/lot_objects.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::test {
namespace {

using sim::SimObject;
using sim::SnapTarget;

// Takes plain tile numbers and converts them to the fixed-point form that places use. Without a
// facing, the target leaves the object's own facing in force.
SnapTarget at(float first, float second, int level = 1, std::optional<std::int16_t> facing = std::nullopt) {
    SnapTarget target;
    target.first = fixed(first);
    target.second = fixed(second);
    target.level = level;
    target.facing = facing;
    return target;
}

// One room, 7, over the first 16 x 16 tiles of levels 1 and 2.
sim::RoomMap oneRoom() {
    RoomMapBuilder rooms(16, 16, 0, 2);
    // The builder counts levels from 0 while objects count from 1, so builder level 1 is where an
    // object at level 2 finds its room.
    for (int level = 0; level < 2; ++level)
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                rooms.tile(level, x, y, 7);
    return rooms.build();
}

TEST(SnapTo, TakesThePlaceAndOnTheGridTheTileAndRoom) {
    sim::World world;
    world.roomMap = oneRoom();
    SimObject& object = objectIn(world, 1, 1);
    // Cleared after the setup, so that the check at the end sees what the snap itself added.
    world.changedIds.clear();

    sim::snapTo(world, object, at(5.5f, 9.25f, 2));
    EXPECT_EQ(object.x, fixed(5.5f));
    EXPECT_EQ(object.y, fixed(9.25f));
    EXPECT_EQ(object.level, 2);
    // The tile is the whole part of the place: 5.5 gives 5 and 9.25 gives 9.
    EXPECT_EQ(object.tileX, 5);
    EXPECT_EQ(object.tileY, 9);
    EXPECT_EQ(object.tileLevel, 2);
    EXPECT_TRUE(object.onGrid);
    EXPECT_EQ(object.objectData[sim::object_data::kRoom], 7);
    EXPECT_TRUE(world.changedIds.contains(object.id));
}

TEST(SnapTo, LeavesTheTileAndRoomOffTheGrid) {
    // Both 0 and 256 already count as off the grid, as do negative places. The place itself is
    // still stored.
    for (const SnapTarget& target : {at(0, 5), at(5, 256), at(-1, -1)}) {
        sim::World world;
        world.roomMap = oneRoom();
        SimObject& object = objectIn(world, 1, 1);
        // First puts the object on a known tile in room 7, so that stale values can be told from
        // fresh ones.
        sim::snapTo(world, object, at(3, 3));
        sim::snapTo(world, object, target);
        EXPECT_EQ(object.x, target.first);
        EXPECT_EQ(object.y, target.second);
        EXPECT_FALSE(object.onGrid) << target.first << " " << target.second;
        EXPECT_EQ(object.tileX, 3); // the cache keeps the last tile on the grid
        EXPECT_EQ(object.objectData[sim::object_data::kRoom], 7);
    }
}

TEST(SnapTo, TurnsOnlyWithATargetFacingAndEndsATurn) {
    sim::World world;
    SimObject& object = objectIn(world, 1, 1);
    // Word 1 of the object data holds the facing, and heading is set while a turn is under way. A
    // snap without a facing must leave both alone; one with a facing writes the word and drops the
    // heading.
    object.objectData[1] = 3;
    object.heading = 1.0f;
    sim::snapTo(world, object, at(2, 2));
    EXPECT_EQ(object.objectData[1], 3);
    EXPECT_TRUE(object.heading);
    sim::snapTo(world, object, at(2, 2, 1, 6));
    EXPECT_EQ(object.objectData[1], 6);
    EXPECT_FALSE(object.heading);
}

TEST(SnapTo, CarriesContentsEightLevelsDownAndOnlyThoseItHolds) {
    sim::World world;
    // The top gets two slots: slot 0 for the chain and slot 1 for the stray. The chain is nine
    // deep, one more than a snap carries, so chain[8] moves and chain[9] stays.
    SimObject& top = objectIn(world, 1, 1, {}, 2);
    std::vector<SimObject*> chain{&top};
    for (int depth = 1; depth <= 9; ++depth) {
        SimObject& held = objectIn(world, 1, 1, {}, 1);
        holdIn(*chain.back(), 0, held);
        chain.push_back(&held);
    }
    SimObject& stray = objectIn(world, 1, 1); // listed in a slot, held by another container
    top.slotContents[1] = stray.id;
    // A slot entry is not enough: the object's own container word must name the holder as well.
    // This one names chain[3], so the top must not carry it.
    stray.objectData[sim::object_data::kContainer] = chain[3]->id;

    // Off the grid, so only the carrying moves them.
    sim::snapTo(world, top, at(300, 2, 3));
    for (int depth = 1; depth <= 8; ++depth) {
        EXPECT_EQ(chain[depth]->x, fixed(300)) << depth;
        EXPECT_EQ(chain[depth]->level, 3) << depth;
    }
    EXPECT_EQ(chain[9]->x, fixed(1));
    EXPECT_EQ(chain[9]->level, 1);
    EXPECT_EQ(stray.x, fixed(1));
}

struct SpotCase {
    int facing;
    float first, second;
};

class PartSpotsByFacing : public ::testing::TestWithParam<SpotCase> {};

// The offsets differ, d1 = 2 and d2 = 1, so a swapped axis shows. From (10, 20), facing 0 adds
// (d2, d1) for (11, 22), facing 2 adds (-d1, d2) for (8, 21), facing 4 adds (-d2, -d1) for (9, 18)
// and facing 6 adds (d1, -d2) for (12, 19).
TEST_P(PartSpotsByFacing, TurnTheTileOffsets) {
    const SpotCase& c = GetParam();
    sim::World world;
    SimObject& lead = partIn(world, 0, 1, 1, 0);
    SimObject& part = partIn(world, lead.id, 3, 2, 1); // d1 = 2, d2 = 1
    const std::vector<sim::PartSpot> spots =
        sim::partSpots(world, lead, at(10, 20, 2, static_cast<std::int16_t>(c.facing)));
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].id, part.id);
    EXPECT_EQ(spots[0].first, fixed(c.first)) << c.facing;
    EXPECT_EQ(spots[0].second, fixed(c.second)) << c.facing;
    // The part sits one storey above the lead, which the target puts at level 2.
    EXPECT_EQ(spots[0].level, 3);
    EXPECT_EQ(spots[0].facing, c.facing);
}

INSTANTIATE_TEST_SUITE_P(Facings, PartSpotsByFacing,
                         ::testing::Values(SpotCase{0, 11, 22}, SpotCase{2, 8, 21}, SpotCase{4, 9, 18},
                                           SpotCase{6, 12, 19}));

TEST(PartSpots, AreOnlyForPartsOfAGroup) {
    sim::World world;
    SimObject& single = objectIn(world, 1, 1);
    EXPECT_TRUE(sim::partSpots(world, single, at(5, 5)).empty());
    SimObject& lead = partIn(world, 0, 0, 0);
    SimObject& other = partIn(world, lead.id, 1, 0);
    SimObject& elsewhere = partIn(world, 0, 1, 0); // a group of its own
    // With no group id the lead counts as a single object, even though the other part still names
    // it.
    lead.objectData[sim::object_data::kGroup] = 0;
    EXPECT_TRUE(sim::partSpots(world, lead, at(5, 5)).empty());
    lead.objectData[sim::object_data::kGroup] = lead.id;
    const auto spots = sim::partSpots(world, lead, at(5, 5));
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].id, other.id);
    EXPECT_NE(spots[0].id, elsewhere.id);
    // An offset word of 0xFFFF marks no part, unless the definition ends before it.
    lead.definition.words[sim::kSubIndexWord] = 0xFFFF;
    EXPECT_TRUE(sim::partSpots(world, lead, at(5, 5)).empty());
    lead.definition.words.resize(sim::kSubIndexWord);
    EXPECT_EQ(sim::partSpots(world, lead, at(5, 5)).size(), 1u);
}

TEST(PartSpots, HaveNoPlaceOffTheLotOrForNoPlace) {
    sim::World world;
    SimObject& lead = partIn(world, 0, 0, 0);
    partIn(world, lead.id, 0, 2); // two tiles along the first coordinate at facing 0
    // From 255 the part would land at 257, past the lot. From -1 it would land at 1, which is on
    // the lot, so there the answer has to come from the target having no place.
    for (const SnapTarget& target : {at(255, 5), at(-1, 5), at(5, -1)}) {
        const auto spots = sim::partSpots(world, lead, target);
        ASSERT_EQ(spots.size(), 1u);
        EXPECT_EQ(spots[0].first, sim::kNoPlace) << target.first;
        EXPECT_EQ(spots[0].second, sim::kNoPlace) << target.first;
    }
}

TEST(PartSpots, WarnOnceAndGiveNoneForADiagonalFacing) {
    sim::World world;
    SimObject& lead = partIn(world, 0, 0, 0);
    partIn(world, lead.id, 1, 0);
    // Warnings are remembered per site for the whole process, so an earlier test could otherwise
    // have used this one up.
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sim::partSpots(world, lead, at(5, 5, 1, 3)).empty());
    // Without a facing in the target, the lead's own is used. This second diagonal must be refused
    // too, but without a second warning.
    lead.objectData[1] = 7;
    EXPECT_TRUE(sim::partSpots(world, lead, at(5, 5)).empty());
    const std::string warned = testing::internal::GetCapturedStderr();
    const std::string text = "multi-tile objects: parts don't follow a part turned diagonally yet";
    const auto first = warned.find(text);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(warned.find(text, first + 1), std::string::npos);
}

TEST(SnapTo, CarriesThePartsWithTheirContents) {
    sim::World world;
    world.roomMap = oneRoom();
    SimObject& lead = partIn(world, 0, 3, 0);
    SimObject& part = partIn(world, lead.id, 4, 0, 1, 1, 1); // d1 = 1, one storey up
    SimObject& far = partIn(world, lead.id, 0, 0, 0, 1, 1);  // d1 = -3
    // The part needs a slot before it can hold anything.
    part.slotContents.assign(1, 0);
    SimObject& held = objectIn(world, 1, 1);
    holdIn(part, 0, held);
    part.heading = 2.0f;
    // Set beforehand, so that the false at the end must come from the snap. The heading above
    // serves the same purpose.
    far.onGrid = true;
    world.changedIds.clear();

    sim::snapTo(world, lead, at(254, 3, 1, 2)); // facing 2 puts a part at (-d1, d2)
    EXPECT_EQ(part.x, fixed(253));
    EXPECT_EQ(part.y, fixed(3));
    EXPECT_EQ(part.level, 2);
    EXPECT_EQ(part.objectData[1], 2);
    EXPECT_FALSE(part.heading);
    EXPECT_TRUE(part.onGrid);
    // Tile 253 lies outside the 16 x 16 room map, so being on the grid does not depend on a room
    // being there.
    EXPECT_EQ(part.tileX, 253);
    EXPECT_EQ(part.tileY, 3);
    EXPECT_EQ(held.x, fixed(253));
    EXPECT_EQ(held.level, 2);
    EXPECT_TRUE(world.changedIds.contains(part.id));
    EXPECT_TRUE(world.changedIds.contains(held.id));
    // Three tiles on would be past the lot: the part has no place.
    EXPECT_EQ(far.x, sim::kNoPlace);
    EXPECT_EQ(far.y, sim::kNoPlace);
    EXPECT_FALSE(far.onGrid);
}

} // namespace
} // namespace wrn::test

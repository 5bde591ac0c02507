/*
 * Checks two kinds of marks a world keeps for the player: the shift-click mark on objects and the
 * light percent of rooms. Marking starts from one object and spreads to its group, in both
 * directions, on and off. Room lights are read from the neighborhood's stored percents of the
 * current lot until the first set copies them into the world; from then on the copy answers alone,
 * and a version counter grows with each set.
 */
#include "sim/core/world.h"

#include "support/neighborhood_builder.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

using Lights = std::map<std::int16_t, std::int16_t>;

constexpr std::size_t kGroup = object_data::kGroup;

// Removed objects are listed too, as the tests expect 22 here. The expected lists are ascending
// and compared in order, so they rely on world.objects running by id.
std::vector<std::int16_t> marked(const World& world) {
    std::vector<std::int16_t> ids;
    for (const auto& [id, object] : world.objects)
        if (object->shiftClickShown) ids.push_back(id);
    return ids;
}

// Objects 1 to 24: 20 leads a group whose parts are 21, 22 (removed) and 23; 24 has no group.
class ShiftClick : public testing::Test {
protected:
    // The numbers in the tests rely on a new world handing out ids from 1 in creation order. Part
    // 22 gets its group before it is removed, and must keep it afterwards to be marked with the
    // others.
    void SetUp() override {
        for (int i = 0; i < 24; ++i)
            world.create(0, test::definitionOf({}), 0);
        for (std::int16_t part : {21, 22, 23})
            world.find(part)->objectData[kGroup] = 20;
        world.removeOne(*world.find(22));
        world.find(24)->objectData[kGroup] = 0;
    }

    World world;
};

TEST_F(ShiftClick, marksTheObjectWithItsWholeGroup) {
    struct Case {
        const char* name;
        std::int16_t clicked;
        std::vector<std::int16_t> marked;
    };
    for (const Case& c : {Case{"a part", 21, {20, 21, 22, 23}}, Case{"the lead", 20, {20, 21, 22, 23}},
                          Case{"a single object", 5, {5}}, Case{"an object without a group", 24, {24}}}) {
        SimObject& clicked = *world.findIncludingRemoved(c.clicked);
        world.markShiftClick(clicked, true);
        EXPECT_EQ(marked(world), c.marked) << c.name;
        world.markShiftClick(clicked, false);
        EXPECT_TRUE(marked(world).empty()) << c.name;
    }
}

TEST_F(ShiftClick, anObjectWhoseIdIsTheGroupIsMarkedEvenWithAnotherGroup) {
    // Object 20 now names group 3 itself, yet clicking 23 still marks it because its id equals the
    // group of 23. Object 3 stays unmarked.
    world.find(20)->objectData[kGroup] = 3;
    world.markShiftClick(*world.find(23), true);
    EXPECT_EQ(marked(world), (std::vector<std::int16_t>{20, 21, 22, 23}));
}

// A world on lot 3, whose stored room lights are {3: 70}.
class RoomLights : public testing::Test {
protected:
    void SetUp() override {
        test::NeighborhoodBuilder hood;
        hood.saved.roomLightPercents = {{3, {{3, 70}}}, {4, {{5, 10}}}};
        world.setNeighborhood(hood.share());
        world.currentLot = 3;
    }

    World world;
};

TEST_F(RoomLights, theStoredPercentsAnswerBeforeAnySet) {
    EXPECT_EQ(world.roomLightPercent(3), 70);
    EXPECT_EQ(world.roomLightPercent(5), 100); // listed for another lot only
    EXPECT_EQ(world.roomLightPercent(-2), 100);
    EXPECT_FALSE(world.roomLights);
}

TEST_F(RoomLights, roomZeroIsAlwaysFullyLit) {
    // Room 0 ignores both sources: neither the stored 20 nor the 30 set next changes its answer of
    // 100, although the 30 is kept in the map.
    world.ownNeighborhood().roomLightPercents[3][0] = 20;
    EXPECT_EQ(world.roomLightPercent(0), 100);
    world.setRoomLightPercent(0, 30);
    EXPECT_EQ(world.roomLights, (Lights{{0, 30}, {3, 70}}));
    EXPECT_EQ(world.roomLightPercent(0), 100);
}

TEST_F(RoomLights, theFirstSetStartsFromTheStoredPercents) {
    world.setRoomLightPercent(5, 40);
    EXPECT_EQ(world.roomLights, (Lights{{3, 70}, {5, 40}}));
    EXPECT_EQ(world.roomLightVersion, 1u);
    EXPECT_EQ(world.roomLightPercent(5), 40);
    EXPECT_EQ(world.roomLightPercent(3), 70);
    // Setting the same percent again still raises the version, so it counts sets and not real
    // changes.
    world.setRoomLightPercent(5, 40);
    EXPECT_EQ(world.roomLightVersion, 2u);
}

TEST_F(RoomLights, laterChangesOfTheStoredPercentsAreNotSeenOnceSet) {
    world.setRoomLightPercent(5, 40);
    // Without the copy made by the first set, room 3 would now answer 10 and room 6 would answer
    // 20.
    world.ownNeighborhood().roomLightPercents[3] = {{3, 10}, {6, 20}};
    EXPECT_EQ(world.roomLightPercent(3), 70);
    EXPECT_EQ(world.roomLightPercent(6), 100);
}

TEST(RoomLightsWithoutStoredPercents, theFirstSetStartsFromAnEmptyMap) {
    struct Case {
        const char* name;
        bool neighborhood;
        std::optional<std::int32_t> currentLot;
    };
    // Each case leaves nothing to copy for a different reason, so the map starts empty and holds
    // just the room that was set.
    for (const Case& c : {Case{"no neighborhood", false, 3}, Case{"no current lot", true, std::nullopt},
                          Case{"a lot without stored lights", true, 9}}) {
        World world;
        if (c.neighborhood) {
            test::NeighborhoodBuilder hood;
            hood.saved.roomLightPercents = {{3, {{3, 70}}}};
            world.setNeighborhood(hood.share());
        }
        world.currentLot = c.currentLot;
        EXPECT_EQ(world.roomLightPercent(3), 100) << c.name;
        world.setRoomLightPercent(5, 40);
        EXPECT_EQ(world.roomLights, (Lights{{5, 40}})) << c.name;
        EXPECT_EQ(world.roomLightVersion, 1u) << c.name;
    }
}

} // namespace
} // namespace wrn::sim

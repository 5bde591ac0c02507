/*
 * Checks the slot that makeWaySlot builds for a Zora that has to get out of another's way. Kind 1
 * gives one fixed slot, kind 0 works out a side to step to from where the two stand and how the
 * other faces, and the other kinds tried give none. The fields that both kinds leave alone are
 * compared in one shared helper.
 */
#include "sim/walking/make_way.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::sim {
namespace {

constexpr std::int32_t kOne = 65536; // 1.0 in 16.16

// The cast truncates, which loses nothing here because the coordinates used are multiples of 0.5.
// objectData[1] holds the facing as a compass direction.
SimObject placedAt(float x, float y, int facing = 0) {
    SimObject object;
    object.x = static_cast<std::int32_t>(x * kOne);
    object.y = static_cast<std::int32_t>(y * kOne);
    object.objectData[1] = static_cast<std::int16_t>(facing);
    return object;
}

void expectEmptyRest(const slot::Entry& entry) {
    EXPECT_EQ(entry.type, 3);
    EXPECT_EQ(entry.x, 0.0f);
    EXPECT_EQ(entry.y, 0.0f);
    EXPECT_EQ(entry.height, 0.0f);
    EXPECT_EQ(entry.distance2, 0);
    EXPECT_EQ(entry.distance3, 0);
    EXPECT_EQ(entry.stored9, 0xFFFFFFFFu);
    EXPECT_EQ(entry.stored13, 0u);
    EXPECT_EQ(entry.containerKind, 0u);
    EXPECT_EQ(entry.targetFlags, 0u);
    EXPECT_EQ(static_cast<std::int32_t>(entry.bone), -1); // no joint name
    EXPECT_EQ(entry.stored20, 0xFFFFFFFFu);
}

TEST(MakeWaySlotTest, kindOneIsTheFixedSlotAroundTheDestination) {
    // The two stand far more than two tiles apart, so the distance limit of kind 0 does not apply
    // to kind 1.
    const std::optional<slot::Entry> made = makeWaySlot(1, placedAt(1, 1), placedAt(40, 40));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->distance1, 1);                            // first size weight
    // The low byte, 0xC6, has bits 1, 2, 6 and 7 set, one for each direction.
    EXPECT_EQ(made->routeFlags, 0x14A0C6u);                   // directions 1, 2, 6 and 7, spread
    EXPECT_EQ(made->range1, 1.0f);                            // minimum distance
    EXPECT_EQ(made->range2, 3.0f);                            // maximum
    EXPECT_EQ(made->range3, 1.0f);                            // preferred
    EXPECT_EQ(made->stored15, 0.625f);                        // the fourth distance
    EXPECT_EQ(static_cast<std::int32_t>(made->stored17), -3); // any facing at the goal
    EXPECT_EQ(made->stored18, 0.25f);                         // resolution
    expectEmptyRest(*made);
}

TEST(MakeWaySlotTest, kindZeroStepsAsideOnTheNearerSideOfTheOther) {
    struct Row {
        const char* name;
        float zoraX, zoraY;
        int facing;
        std::uint32_t flags;
        int facingValue;
    };
    // The low byte of flags holds one direction, the other's facing plus or minus 1, whichever
    // lies on the Zora's side: facing 0 with the Zora to the east gives direction 1, bit value 2.
    // facingValue is the direction from the Zora towards the other: from (9, 10.5) to (10, 10) the
    // step is (1, -0.5), a diagonal, so 1.
    const Row rows[] = {
        {"east of one facing north", 11.0f, 10.0f, 0, 0x48002, 6},
        {"west of one facing north", 9.0f, 10.5f, 0, 0x48080, 1},
        {"beside one facing north-west", 11.0f, 9.0f, 7, 0x48001, 5},
        {"beside one facing south", 10.5f, 11.5f, 4, 0x48008, 0},
        {"two tiles away", 12.0f, 10.0f, 0, 0x48002, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<slot::Entry> made =
            makeWaySlot(0, placedAt(row.zoraX, row.zoraY), placedAt(10, 10, row.facing));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->routeFlags, row.flags);
        EXPECT_EQ(static_cast<std::int32_t>(made->stored17), row.facingValue);
        EXPECT_EQ(made->distance1, 0);
        EXPECT_EQ(made->range1, 0.0625f);
        EXPECT_EQ(made->range2, 0.3f);
        EXPECT_EQ(made->range3, 0.3f);
        EXPECT_EQ(made->stored15, 100.0f);
        EXPECT_EQ(made->stored18, 0.05f);
        expectEmptyRest(*made);
    }
}

TEST(MakeWaySlotTest, givesNoneWithoutAnOtherToStepAsideFrom) {
    SimObject removed = placedAt(10, 10);
    removed.removed = true;
    SimObject noX = placedAt(10, 10);
    // -65536 is -1.0 in 16.16, the coordinate that stands for no place.
    noX.x = -65536;
    SimObject noY = placedAt(10, 10);
    noY.y = -65536;
    struct Row {
        const char* name;
        int kind;
        SimObject other;
    };
    // The last row goes with "two tiles away" above: 2 tiles still gives a slot and 2.5 does not.
    const Row rows[] = {
        {"kind 2", 2, placedAt(10, 10)},
        {"kind -1", -1, placedAt(10, 10)},
        {"the other is being removed", 0, removed},
        {"no x", 0, noX},
        {"no y", 0, noY},
        {"2.5 tiles away", 0, placedAt(12.5f, 10)},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(makeWaySlot(row.kind, placedAt(10, 10), row.other)) << row.name;
    }
}

} // namespace
} // namespace wrn::sim

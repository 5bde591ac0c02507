/*
 * Checks how routingSlotTarget turns a slot entry's offset by the object's facing, adds the
 * object's tile and answers in fixed-point coordinates, 65536 to a tile. With (dx, dy) = (entry.x,
 * -entry.y) and a = (2 - facing) * pi / 4, the first coordinate gains dx * sin(a) + dy * cos(a)
 * and the second dx * cos(a) - dy * sin(a). The entry's flags decide whether the target also has a
 * facing and which checks stay on. Bone slots take offset and angle from a ModelBone instead, and
 * boneSlotFacing's own tests pin how that angle becomes one of eight directions.
 */
#include "sim/slots/slot_target.h"

#include "support/placed_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace wrn::sim {
namespace {

using test::placedAt;

TEST(RoutingSlotTarget, TurnsTheOffsetByTheFacing) {
    slot::Entry entry;
    entry.type = 3;
    entry.x = 0.0f;
    entry.y = -1.0f; // routing reads -y: one tile in front of an object facing 0 (toward -y)
    struct Case {
        int facing;
        float x, y;
    };
    for (const Case& c : {Case{0, 10.0f, 9.0f}, Case{2, 11.0f, 10.0f}, Case{4, 10.0f, 11.0f}, Case{6, 9.0f, 10.0f}}) {
        const auto target = routingSlotTarget(placedAt(10, 10, c.facing), entry, std::nullopt);
        ASSERT_TRUE(target) << c.facing;
        EXPECT_NEAR(target->first / 65536.0, c.x, 1e-4) << c.facing;
        EXPECT_NEAR(target->second / 65536.0, c.y, 1e-4) << c.facing;
        EXPECT_FALSE(target->facing);
        EXPECT_TRUE(target->checkRoom);
        EXPECT_TRUE(target->checkWalls);
    }
}

// 0x0C sets bits 2 and 3; counting the higher one would give (7 + 3) mod 8 = 2, so the 1 pins the
// lower. With 0x800 and 0x80000 both set both checks come out off, while an entry without flags
// keeps them on.
TEST(RoutingSlotTarget, FacingAndChecksFromTheFlags) {
    slot::Entry entry;
    entry.routeFlags = 0x1000 | 0x800 | 0x80000 | 0x0C; // sets a facing; lowest direction bit is 2
    const auto target = routingSlotTarget(placedAt(4, 4, 7), entry, std::nullopt);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->facing, 1); // (7 + 2) mod 8
    EXPECT_FALSE(target->checkRoom);
    EXPECT_FALSE(target->checkWalls);
}

TEST(RoutingSlotTarget, BoneSlotsNeedABoneWithAFiniteAngle) {
    slot::Entry entry;
    entry.targetFlags = 0x20000;
    entry.routeFlags = 0x1000;
    ASSERT_TRUE(isBoneSlot(entry));
    // A bone slot without a bone has no target at all; it does not fall back to the entry's own
    // offset.
    EXPECT_FALSE(routingSlotTarget(placedAt(4, 4, 2), entry, std::nullopt));
    EXPECT_FALSE(routingSlotTarget(placedAt(4, 4, 2), entry, ModelBone{1, 0, NAN, 0}));
    // The bone's second value is used as it stands, not negated like entry.y: 4 + 0.5 = 4.5, where
    // an entry y of 0.5 would give 3.5.
    const auto target = routingSlotTarget(placedAt(4, 4, 2), entry, ModelBone{1.0f, 0.5f, 3.1415927f / 2, 0});
    ASSERT_TRUE(target);
    EXPECT_NEAR(target->first / 65536.0, 4.5, 1e-4); // facing 2: a = 0
    EXPECT_NEAR(target->second / 65536.0, 5.0, 1e-4);
    EXPECT_EQ(target->facing, 0); // 2 - round((pi/2) / (pi/4))
}

TEST(RoutingSlotTarget, TurnsByAnEighthForADiagonalFacing) {
    slot::Entry entry;
    entry.x = 1.0f;
    entry.y = 2.0f; // offset (1, -2)
    SimObject object = placedAt(5, 6, 1);
    object.level = 3;
    const auto target = routingSlotTarget(object, entry, std::nullopt);
    ASSERT_TRUE(target);
    const float a = 3.1415927f / 4;
    // About 5 + 0.7071 - 1.4142 = 4.2929 here and 6 + 0.7071 + 1.4142 = 8.1213 below.
    EXPECT_NEAR(target->first / 65536.0, 5 + std::sin(a) - 2 * std::cos(a), 1e-4);
    EXPECT_NEAR(target->second / 65536.0, 6 + std::cos(a) + 2 * std::sin(a), 1e-4);
    EXPECT_EQ(target->level, 3);
}

TEST(RoutingSlotTarget, RoundsTheTurnedOffsetHalfAwayFromZero) {
    // Facing 2 turns by 0: the offset's -y lands on the first coordinate unchanged.
    for (const auto& [ticks, rounded] : {std::pair{0.5, 1}, std::pair{1.5, 2}, std::pair{2.5, 3}, std::pair{-0.5, -1},
                                         std::pair{-2.5, -3}, std::pair{0.49, 0}, std::pair{-1.49, -1}}) {
        slot::Entry entry;
        // Negated because routing reads -y. The object stands at 0, 0, so the first coordinate is
        // the rounded offset alone. 2.5 giving 3 rules out rounding halves to even, and -2.5
        // giving -3 rules out floor(v + 0.5), which gives -2.
        entry.y = static_cast<float>(-ticks / 65536.0);
        const auto target = routingSlotTarget(placedAt(0, 0, 2), entry, std::nullopt);
        ASSERT_TRUE(target) << ticks;
        EXPECT_EQ(target->first, rounded) << ticks;
    }
}

TEST(RoutingSlotTarget, EveryFacingTurnsByItsAngleAsTheLibraryWorksItOut) {
    const float offsets[][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {0.37f, -2.61f}, {-1.25f, 0.8f}};
    for (int facing = 0; facing < 8; ++facing) {
        for (const auto& offset : offsets) {
            slot::Entry entry;
            entry.x = offset[0];
            entry.y = -offset[1];
            const SimObject object = placedAt(12, 30, facing);
            const auto target = routingSlotTarget(object, entry, std::nullopt);
            ASSERT_TRUE(target);
            // The sums are worked out in float and rounded only at the end, and the results must
            // match to the tick. The 1e-4 tolerance of the other tests would let about six ticks
            // pass.
            const float a = static_cast<float>(2 - facing) * 3.1415927f / 4.0f;
            const float x = 12.0f + offset[0] * std::sin(a) + offset[1] * std::cos(a);
            const float y = 30.0f + offset[0] * std::cos(a) - offset[1] * std::sin(a);
            EXPECT_EQ(target->first, std::lround(static_cast<double>(x) * 65536.0)) << facing;
            EXPECT_EQ(target->second, std::lround(static_cast<double>(y) * 65536.0)) << facing;
        }
    }
}

// The bound is 30000 tiles, exclusive, in either direction and on either coordinate: y = -29999
// lands at 29999 and has a target, y = -30000 lands at 30000 and has none.
TEST(RoutingSlotTarget, NoneFarOffAnyLot) {
    struct Case {
        float x, y;
        bool target;
    };
    // Facing 2 turns the offset (x, -y) into (-y, x).
    for (const Case& c : {Case{0, -29999, true}, Case{0, -30000, false}, Case{0, 30000, false}, Case{-30000, 0, false},
                          Case{29999, 0, true}}) {
        slot::Entry entry;
        entry.x = c.x;
        entry.y = c.y;
        EXPECT_EQ(routingSlotTarget(placedAt(0, 0, 2), entry, std::nullopt).has_value(), c.target) << c.x << " " << c.y;
    }
}

TEST(RoutingSlotTarget, FacingsStayWithinEightDirections) {
    slot::Entry entry;
    entry.routeFlags = 0x1000; // no direction bits: the object's own facing
    SimObject object = placedAt(4, 4, 0);
    // The facing is read from objectData[1] and only its low three bits count: 0x0F gives 7. With
    // direction bit 7 added, 15 + 7 = 22, which is 6 mod 8.
    object.objectData[1] = 0x0F;
    EXPECT_EQ(routingSlotTarget(object, entry, std::nullopt)->facing, 7);
    entry.routeFlags = 0x1000 | 0x80;
    EXPECT_EQ(routingSlotTarget(object, entry, std::nullopt)->facing, 6);
    entry.targetFlags = 0x20000;
    // A missing facing becomes -1, whose high bits survive the mask, so this fails both for no
    // facing and for one outside 0 to 7.
    EXPECT_EQ(routingSlotTarget(object, entry, ModelBone{0, 0, -100.0f, 0})->facing.value_or(-1) & ~7, 0);
}

TEST(BoneSlotFacing, WrapsTheBoneAngle) {
    const SimObject object = placedAt(0, 0, 1);
    EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, 3.1415927f / 4, 0}), 0);
    // A full turn and a quarter wraps to a quarter, two eighths: 1 - 2 = -1, which is 7.
    EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, 2 * 3.1415927f + 3.1415927f / 2, 0}), 7);
    EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, -3.1415927f / 4, 0}), 2);
    // Half an eighth rounds away from zero.
    EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, 0.7853982f / 2, 0}), 0);
    EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, -0.7853982f / 2, 0}), 2);
}

TEST(BoneSlotFacing, TakesTheAngleWithinHalfATurnAsTheLibraryWrapsIt) {
    const float pi = 3.1415927f;
    for (float heading : {pi, -pi, std::nextafter(pi, 4.0f), std::nextafter(-pi, -4.0f), 3 * pi, -5 * pi / 4, 100.0f,
                          -1e9f, 0.0f, -0.0f, INFINITY, NAN}) {
        const SimObject object = placedAt(0, 0, 3);
        // For finite headings the remainder lies within half a turn, so eighths runs from -4 to 4.
        // Exactly pi stays pi, as a tie takes the even quotient 0: 3 - 4 = -1, which the double
        // modulo below turns into 7. C++'s % alone would leave it at -1.
        const auto eighths = static_cast<int>(std::lround(std::remainder(heading, 6.2831855f) / 0.7853982f));
        EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, heading, 0}), ((3 - eighths) % 8 + 8) % 8) << heading;
    }
}

} // namespace
} // namespace wrn::sim

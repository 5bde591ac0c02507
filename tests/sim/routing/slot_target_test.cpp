/*
 * Checks how a slot entry's offset and flags become a routing target for an object that stands
 * somewhere and faces one of eight ways. The object is built by placedAt, and routingSlotTarget
 * answers with an optional point in 16.16 fixed point, an optional facing and two check switches.
 * Bone slots also need a ModelBone for their offset and angle, and boneSlotFacing is tried alone
 * for its wrap modulo 8.
 */
#include "sim/routing/slot_target.h"

#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

constexpr std::int32_t kOne = 65536;

SimObject placedAt(float x, float y, int facing) {
    SimObject object;
    // The cast cuts toward zero; whole tiles convert exactly, so 10 becomes 655360.
    object.x = static_cast<std::int32_t>(x * kOne);
    object.y = static_cast<std::int32_t>(y * kOne);
    object.objectData[1] = static_cast<std::int16_t>(facing);
    return object;
}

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
        EXPECT_NEAR(target->x / 65536.0, c.x, 1e-4) << c.facing;
        EXPECT_NEAR(target->y / 65536.0, c.y, 1e-4) << c.facing;
        EXPECT_FALSE(target->facing);
        EXPECT_TRUE(target->checkRoom);
        EXPECT_TRUE(target->checkWalls);
    }
}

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
    entry.routeFlags = 0x20000 | 0x1000;
    ASSERT_TRUE(isBoneSlot(entry));
    EXPECT_FALSE(routingSlotTarget(placedAt(4, 4, 2), entry, std::nullopt));
    // A NaN angle can't be rounded to a facing, so the slot yields no target, just as without a
    // bone.
    EXPECT_FALSE(routingSlotTarget(placedAt(4, 4, 2), entry, ModelBone{1, 0, NAN, 0}));
    const auto target = routingSlotTarget(placedAt(4, 4, 2), entry, ModelBone{1.0f, 0.5f, 3.1415927f / 2, 0});
    ASSERT_TRUE(target);
    // The bone's x of 1.0 goes along +y here and its y of 0.5 along +x.
    EXPECT_NEAR(target->x / 65536.0, 4.5, 1e-4); // facing 2: a = 0
    EXPECT_NEAR(target->y / 65536.0, 5.0, 1e-4);
    EXPECT_EQ(target->facing, 0); // 2 - round((pi/2) / (pi/4))
}

TEST(RoutingSlotTarget, NoneFarOffAnyLot) {
    slot::Entry entry;
    // 30001 * 65536 = 1966145536 still fits a signed 32-bit coordinate, so the empty answer
    // doesn't depend on overflow.
    entry.y = -30001.0f;
    EXPECT_FALSE(routingSlotTarget(placedAt(0, 0, 0), entry, std::nullopt));
}

TEST(BoneSlotFacing, WrapsTheBoneAngle) {
    const SimObject object = placedAt(0, 0, 1);
    EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, 3.1415927f / 4, 0}), 0);
    // 2 pi + pi/2 is ten eighths of a turn: 1 - 10 = -9, which wraps to 7.
    EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, 2 * 3.1415927f + 3.1415927f / 2, 0}), 7);
    EXPECT_EQ(boneSlotFacing(object, ModelBone{0, 0, -3.1415927f / 4, 0}), 2);
}

} // namespace
} // namespace wrn::sim

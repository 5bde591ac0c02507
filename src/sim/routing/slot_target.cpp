/*
 * Turns a routing slot of an object into the place, level and facing it asks a Zora to take.
 * routingSlotTarget starts from the slot's own offset or, for a bone slot, from the bone, and
 * turns it with the object; the slot's route flags then decide about the facing and the two
 * checks.
 */
#include "sim/routing/slot_target.h"

#include <bit>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kBoneSlot = 0x20000;
constexpr std::uint32_t kSetsFacing = 0x1000;
constexpr std::uint32_t kNoRoomCheck = 0x800;
constexpr std::uint32_t kNoWallCheck = 0x80000;
constexpr float kPi = 3.1415927f;
constexpr float kEighth = 0.7853982f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kFarOff = 30000.0f;

int objectFacing(const SimObject& object) { return object.objectData[1] & 7; }

} // namespace

bool isBoneSlot(const slot::Entry& entry) { return (entry.targetFlags & kBoneSlot) != 0; }

int boneSlotFacing(const SimObject& object, const ModelBone& bone) {
    const auto eighths = static_cast<int>(std::lround(std::remainder(bone.heading, kFullTurn) / kEighth));
    // The second % keeps the result in 0 to 7: an object facing 1 with a bone turned by a quarter,
    // 2 eighths, gives -1, then 7. The heading must be finite, which routingSlotTarget checks
    // first.
    return ((objectFacing(object) - eighths) % 8 + 8) % 8;
}

std::optional<SnapTarget> routingSlotTarget(const SimObject& object, const slot::Entry& entry,
                                            const std::optional<ModelBone>& bone) {
    const bool boneSlot = isBoneSlot(entry);
    float ox = entry.x;
    float oy = -entry.y;
    if (boneSlot) {
        if (!bone || !std::isfinite(bone->heading)) return std::nullopt;
        ox = bone->x;
        oy = bone->y;
    }
    // Facing 0 adds a slot offset of (1, 2) as it stands; facing 2 makes the angle 0 and adds (-2,
    // 1), a quarter turn.
    const float a = static_cast<float>(2 - objectFacing(object)) * kPi / 4.0f;
    const float x = static_cast<float>(object.x) / 65536.0f + ox * std::sin(a) + oy * std::cos(a);
    const float y = static_cast<float>(object.y) / 65536.0f + ox * std::cos(a) - oy * std::sin(a);
    // Written as negated comparisons so that NaN is refused too.
    if (!(std::fabs(x) < kFarOff) || !(std::fabs(y) < kFarOff)) return std::nullopt;
    SnapTarget target;
    target.first = static_cast<std::int32_t>(std::lround(static_cast<double>(x) * 65536.0));
    target.second = static_cast<std::int32_t>(std::lround(static_cast<double>(y) * 65536.0));
    target.level = object.level;
    if (entry.routeFlags & kSetsFacing) {
        if (boneSlot) {
            target.facing = static_cast<std::int16_t>(boneSlotFacing(object, *bone));
        } else {
            const std::uint32_t directions = entry.routeFlags & 0xFF;
            // The lowest set bit is the turn relative to the object: bits 2 and 3 set give 2, so
            // an object facing 7 yields 9 & 7 = 1. With no bit set the object's own facing is
            // used.
            const int lowest = directions ? std::countr_zero(directions) : 0;
            target.facing = static_cast<std::int16_t>((objectFacing(object) + lowest) & 7);
        }
    }
    target.checkRoom = (entry.routeFlags & kNoRoomCheck) == 0;
    target.checkWalls = (entry.routeFlags & kNoWallCheck) == 0;
    return target;
}

} // namespace wrn::sim

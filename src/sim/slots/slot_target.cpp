#include "sim/slots/slot_target.h"

#include "sim/placement/half_away.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kBoneSlot = 0x20000;
constexpr std::uint32_t kSetsFacing = 0x1000;
constexpr std::uint32_t kNoRoomCheck = 0x800;
constexpr std::uint32_t kNoWallCheck = 0x80000;
constexpr float kPi = 3.1415927f;
constexpr float kEighth = 0.7853982f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kHalfTurn = kFullTurn / 2.0f; // an angle no larger is its own remainder by a full turn
constexpr float kFarOff = 30000.0f;
static_assert(double{kFarOff} * 65536.0 < 0x1p52);

int objectFacing(const SimObject& object) { return object.objectData[1] & 7; }

struct Turn {
    float sin = 0.0f;
    float cos = 0.0f;
};

// The sine and cosine of each facing's frame angle, worked out once: targets only ever turn by these eight.
const std::array<Turn, 8>& facingTurns() {
    static const std::array<Turn, 8> turns = [] {
        std::array<Turn, 8> made{};
        for (int facing = 0; facing < 8; ++facing) {
            const float a = static_cast<float>(2 - facing) * kPi / 4.0f;
            made[static_cast<std::size_t>(facing)] = {std::sin(a), std::cos(a)};
        }
        return made;
    }();
    return turns;
}

// boneSlotFacing's, inline in routingSlotTarget: every portal end asks it.
inline int facingTurnedBy(const SimObject& object, const ModelBone& bone) {
    const float heading = std::fabs(bone.heading) <= kHalfTurn ? bone.heading : std::remainder(bone.heading, kFullTurn);
    const auto eighths = static_cast<int>(roundHalfAway(heading / kEighth));
    return ((objectFacing(object) - eighths) % 8 + 8) % 8;
}

} // namespace

bool isBoneSlot(const slot::Entry& entry) { return (entry.targetFlags & kBoneSlot) != 0; }

int boneSlotFacing(const SimObject& object, const ModelBone& bone) { return facingTurnedBy(object, bone); }

std::optional<SnapTarget> routingSlotTarget(const SimObject& object, const slot::Entry& entry,
                                            const std::optional<ModelBone>& bone) {
    // Every return gives this one, filled where the caller gets it: a target put together aside and copied whole
    // stalls on the copy.
    std::optional<SnapTarget> made;
    const bool boneSlot = isBoneSlot(entry);
    float ox = entry.x;
    float oy = -entry.y;
    if (boneSlot) {
        if (!bone || !std::isfinite(bone->heading)) return made;
        ox = bone->x;
        oy = bone->y;
    }
    const Turn& turn = facingTurns()[static_cast<std::size_t>(objectFacing(object))];
    const float x = static_cast<float>(object.x) / 65536.0f + ox * turn.sin + oy * turn.cos;
    const float y = static_cast<float>(object.y) / 65536.0f + ox * turn.cos - oy * turn.sin;
    if (!(std::fabs(x) < kFarOff) || !(std::fabs(y) < kFarOff)) return made;
    SnapTarget& target = made.emplace();
    // Under kFarOff tiles, so under 2^52 in 65536ths: rounded without the range check.
    target.first = static_cast<std::int32_t>(roundExactHalfAway(static_cast<double>(x) * 65536.0));
    target.second = static_cast<std::int32_t>(roundExactHalfAway(static_cast<double>(y) * 65536.0));
    target.level = object.level;
    if (entry.routeFlags & kSetsFacing) {
        if (boneSlot) {
            target.facing = static_cast<std::int16_t>(facingTurnedBy(object, *bone));
        } else {
            const std::uint32_t directions = entry.routeFlags & 0xFF;
            const int lowest = directions ? std::countr_zero(directions) : 0;
            target.facing = static_cast<std::int16_t>((objectFacing(object) + lowest) & 7);
        }
    }
    target.checkRoom = (entry.routeFlags & kNoRoomCheck) == 0;
    target.checkWalls = (entry.routeFlags & kNoWallCheck) == 0;
    return made;
}

} // namespace wrn::sim

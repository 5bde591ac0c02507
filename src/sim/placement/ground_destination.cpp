#include "sim/placement/ground_destination.h"

#include "sim/placement/snap.h"
#include "sim/placement/snap_target.h"

#include <cmath>

namespace wrn::sim {
namespace {

constexpr float kClearance = 0.45f;
constexpr float kPastClearance = 0.001f; // lands the point at 0.451, just outside the clearance
constexpr float kSqrt2 = 1.4142135f;
constexpr float kLotSide = 256.0f;

// Written so that a NaN counts as off the lot.
bool onLot(const GroundPoint& point) {
    return point.x >= 0.0f && point.x < kLotSide && point.y >= 0.0f && point.y < kLotSide;
}

float fraction(float value) { return value - std::floor(value); }
float toCeiling(float value) { return std::ceil(value) - value; }

// Moves both coordinates off a diagonal wall whose signed distance from the point is d.
void clearDiagonal(float d, float& x, float& y, float xSign) {
    if (d >= 0.0f && d < kClearance) {
        const float step = (kClearance - d + kPastClearance) / kSqrt2;
        x += xSign * step;
        y += step;
    } else if (d < 0.0f && d > -kClearance) {
        const float step = (d + kClearance + kPastClearance) / kSqrt2;
        x -= xSign * step;
        y -= step;
    }
}

} // namespace

GroundPoint clearOfWalls(const WallQueries& walls, GroundPoint point) {
    if (!onLot(point)) return point;
    const std::uint32_t bits =
        walls.tileWallBits(point.level - 1, static_cast<int>(point.x), static_cast<int>(point.y));
    float& x = point.x;
    float& y = point.y;
    if ((bits & 0x1) && fraction(y) < kClearance) y += kClearance - fraction(y) + kPastClearance;
    if ((bits & 0x2) && fraction(x) < kClearance) x += kClearance - fraction(x) + kPastClearance;
    if ((bits & 0x4) && toCeiling(y) < kClearance) y -= kClearance - toCeiling(y) + kPastClearance;
    if ((bits & 0x8) && toCeiling(x) < kClearance) x -= kClearance - toCeiling(x) + kPastClearance;
    // The falling diagonal runs from the tile's corner (x, y + 1) to (x + 1, y), the rising one from (x, y).
    if (bits & 0x10) clearDiagonal((fraction(y) - toCeiling(x)) / kSqrt2, x, y, 1.0f);
    if (bits & 0x20) clearDiagonal((fraction(y) - fraction(x)) / kSqrt2, x, y, -1.0f);
    return point;
}

SimObject* groundDestination(Vm& vm, World& world, const SimObject* zora, GroundPoint point) {
    if (!zora || !onLot(point)) return nullptr;
    if (world.walls) point = clearOfWalls(*world.walls, point);
    SimObject* destination = vm.create(kDestinationGuid);
    if (!destination) return nullptr;
    SnapTarget target;
    target.first = static_cast<std::int32_t>(static_cast<double>(point.x) * 65536.0);
    target.second = static_cast<std::int32_t>(static_cast<double>(point.y) * 65536.0);
    target.level = point.level;
    target.checkRoom = true;
    target.checkWalls = true;
    snapTo(world, *destination, target);
    return destination;
}

} // namespace wrn::sim

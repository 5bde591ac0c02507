#include "sim/walking/make_way.h"

#include "sim/core/world.h"
#include "sim/routing/standing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::uint16_t kRoutingSlot = 3;
constexpr std::int32_t kNoPlace = -65536; // -1.0 in 16.16
constexpr float kFixedOne = 65536.0f;
constexpr float kEighthTurn = 0.7853982f;
constexpr float kMostAside = 2.0f; // tiles: a Zora further away needn't step aside
constexpr float kSideReach = 0.1f; // tiles beside the other Zora that decide which way to step
constexpr std::uint32_t kAnyFacing = static_cast<std::uint32_t>(-3);
constexpr std::uint32_t kAsideFlags = 0x48000;
constexpr std::uint32_t kAroundFlags = 0x14A0C6; // directions 1, 2, 6 and 7, spread

// A slot with every field empty; the routing fields are filled by the caller.
slot::Entry routingSlot() {
    slot::Entry entry;
    entry.type = kRoutingSlot;
    entry.range1 = 0.0f;
    entry.range2 = 0.0f;
    entry.range3 = 0.0f;
    entry.stored15 = 0.0f;
    entry.stored18 = 0.0f;
    entry.bone = 0xFFFFFFFF; // no joint name
    return entry;
}

float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / kFixedOne; }

// Whether a Zora still needs a destination: its active interactions or its queue are about it.
bool inUse(const SimObject& zora, std::int16_t id) {
    if (zora.running && zora.running->target == id) return true;
    if (zora.continued && zora.continued->target == id) return true;
    return std::any_of(zora.queue.begin(), zora.queue.end(),
                       [id](const QueuedInteraction& queued) { return queued.target == id; });
}

} // namespace

std::optional<slot::Entry> makeWaySlot(int kind, const SimObject& zora, const SimObject& other) {
    // Slot fields as stored: size weights in distance1-3, minimum, maximum and preferred distances in range1-3,
    // the fourth distance in stored15, the facing value in stored17 and the resolution in stored18.
    if (kind == 1) {
        slot::Entry entry = routingSlot();
        entry.distance1 = 1;
        entry.routeFlags = kAroundFlags;
        entry.range1 = 1.0f;
        entry.range2 = 3.0f;
        entry.range3 = 1.0f;
        entry.stored15 = 0.625f;
        entry.stored17 = kAnyFacing;
        entry.stored18 = 0.25f;
        return entry;
    }
    if (kind != 0 || other.removed || other.x == kNoPlace || other.y == kNoPlace) return std::nullopt;
    const float zx = tiles(zora.x);
    const float zy = tiles(zora.y);
    const float ox = tiles(other.x);
    const float oy = tiles(other.y);
    if (std::hypot(ox - zx, oy - zy) > kMostAside) return std::nullopt;
    const int facing = other.objectData[1] & 7;
    // Direction k points along (sin(k * pi/4), -cos(k * pi/4)).
    const auto besideDistance = [&](int direction) {
        const float angle = static_cast<float>(direction) * kEighthTurn;
        return std::hypot(ox + kSideReach * std::sin(angle) - zx, oy - kSideReach * std::cos(angle) - zy);
    };
    const int aside = besideDistance(facing + 2) < besideDistance(facing + 6) ? (facing + 1) & 7 : (facing + 7) & 7;
    slot::Entry entry = routingSlot();
    entry.routeFlags = (1u << aside) | kAsideFlags;
    entry.range1 = 0.0625f;
    entry.range2 = 0.3f;
    entry.range3 = 0.3f;
    entry.stored15 = 100.0f;
    entry.stored17 = static_cast<std::uint32_t>(eighthToward(ox - zx, oy - zy));
    entry.stored18 = 0.05f;
    return entry;
}

void cleanUpDestinations(World& world, SimObject& zora, bool all) {
    std::vector<std::int16_t> kept;
    for (const std::int16_t id : zora.destinations) {
        SimObject* destination = world.find(id);
        if (!destination) continue; // gone, or being removed already
        if (!all && inUse(zora, id)) {
            kept.push_back(id);
        } else {
            world.remove(*destination);
        }
    }
    zora.destinations = std::move(kept);
}

} // namespace wrn::sim

#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "sim/core/sim_object.h"
#include "sim/vm/vm.h"

// What the blocked-route handling of a walk shares between its files.
namespace wrn::sim::vm_detail {

// Route results written to person data 62.
inline constexpr std::size_t kRouteResultData = 62;
inline constexpr std::int16_t kNobodyToWaitFor = 1;
inline constexpr std::int16_t kBlockedRouteFailed = 14;
inline constexpr std::int16_t kBlockedByObject = 15;

// The make-way destination's type and the interaction that sends a Zora there.
inline constexpr std::uint32_t kDestinationGuid = 0x000007C4;
inline constexpr std::uint32_t kOtherDestinationGuid = 0xECFEDB37;
inline constexpr std::uint16_t kMakeWayInteraction = 3;

// The wait and ask counts stop at 32767.
inline std::int16_t countedOnce(std::int16_t count) {
    return count < 32767 ? static_cast<std::int16_t>(count + 1) : count;
}
inline constexpr std::size_t kFlagsData = 8; // object data whose bits mark states
inline constexpr std::int32_t kNoPlace = -65536;

inline bool onLot(const SimObject& object) { return object.x != kNoPlace && object.y != kNoPlace; }

inline std::pair<float, float> tilesOf(const SimObject& object) {
    return {static_cast<float>(object.x) / 65536.0f, static_cast<float>(object.y) / 65536.0f};
}

inline float tilesApart(const SimObject& a, const SimObject& b) {
    const auto [ax, ay] = tilesOf(a);
    const auto [bx, by] = tilesOf(b);
    return std::hypot(bx - ax, by - ay);
}

inline Execution::BlockedStep planAgain() { return {}; }
inline Execution::BlockedStep handOn(Execution::WalkStep step) { return {std::move(step)}; }

// Forgets the make-way requests other walkers made of the Zora with its running or at-once interaction; the
// routing instruction that made way is done.
void forgetMakeWayAsks(World& world, const SimObject& zora);

// Fills the hook the interpreter calls when a routing instruction ends.
void installRouteBlocked(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

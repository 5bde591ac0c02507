#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/core/sim_object.h"
#include "sim/primitives/routing/route_blocked.h"
#include "sim/vm/vm.h"

// What the parts of Go To Routing Slot share: the steps they answer, the trees they push and the route results.
namespace wrn::sim::vm_detail {

// The steps of a walk.
inline constexpr std::uint32_t kStepDone = 0;
inline constexpr std::uint32_t kStepWaits = 1;
inline constexpr std::uint32_t kStepPreRoute = 2; // pushed as me
inline constexpr std::uint32_t kStepArrival = 3;
inline constexpr std::uint32_t kStepStair = 4; // pushed with their own stack object and code group
inline constexpr std::uint32_t kStepDoor = 5;
inline constexpr std::uint32_t kStepGoalCheck = 6;

// The object functions walking runs.
inline constexpr std::uint16_t kPortalFunction = 15;
inline constexpr std::uint16_t kPreRouteFunction = 37;
inline constexpr std::uint16_t kArrivalFunction = 38;
inline constexpr std::uint16_t kGoalCheckFunction = 39;

// Route results in person data 62 besides the planner's reasons and the blocked route's.
inline constexpr std::int16_t kRouteInterrupted = 3;
inline constexpr std::int16_t kArrivalRefused = 12;
inline constexpr std::int16_t kGoalRefused = 13;
inline constexpr std::int16_t kStairFailed = 16;

// Person data of the route's goal.
inline constexpr std::size_t kGoalSlotData = 37;
inline constexpr std::size_t kGoalIndexData = 38;
inline constexpr std::size_t kGoalObjectData = 40;

inline constexpr std::int16_t kGlobalSlotNumber = 1000; // added to a global slot's number

inline Execution::WalkStep doneWith(bool branch) {
    Execution::WalkStep step;
    step.kind = kStepDone;
    step.branch = branch;
    return step;
}

inline Execution::WalkStep waitStep() {
    Execution::WalkStep step;
    step.kind = kStepWaits;
    return step;
}

// A push of a route tree's lookup, as the step of that kind.
inline Execution::WalkStep pushOf(const Execution::TurnStep& tree, std::uint32_t kind) {
    Execution::WalkStep step;
    step.kind = kind;
    step.group = tree.group;
    step.tree = tree.tree;
    step.behavior = tree.behavior;
    return step;
}

// A distance or count handed to a tree as a whole number in 0..32767; one that is not finite gives 0.
inline std::int16_t treeArgument(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int16_t>(std::clamp(value, 0.0f, 32767.0f));
}

// The length from `from` through the points from `first` on.
inline float routeLength(WalkPoint from, const std::vector<WalkPoint>& points, std::size_t first) {
    float length = 0.0f;
    for (std::size_t i = first; i < points.size(); ++i) {
        length += std::hypot(points[i].first - from.first, points[i].second - from.second);
        from = points[i];
    }
    return length;
}

// The length of the walking's route from its start point.
inline float legLength(const Walking& walking) { return routeLength(walking.startPoint, walking.route.points, 1); }

// The room at a point of a level counted from 1, as a tree's argument.
std::int16_t roomArgument(const World& world, std::pair<float, float> point, std::int32_t level);

} // namespace wrn::sim::vm_detail

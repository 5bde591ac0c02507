/*
 * Bundles the goal searches and route planners as replaceable std::function members, so a caller
 * goes through the struct instead of naming the free functions. A default-constructed value works
 * at once, since each member starts out bound to a real function. The three goal members return
 * scored RouteGoal lists, the form that both planner members take as their goals. Spans and
 * references in the signatures are borrowed for the call, so a replacement that keeps its
 * arguments must copy what they refer to.
 */
#pragma once

#include "formats/code/slot.h"
#include "sim/core/sim_object.h"
#include "sim/routing/model_bone.h"
#include "sim/routing/route_links.h"
#include "sim/routing/route_random.h"
#include "sim/routing/route_search.h"
#include "sim/slots/slot_goals.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace wrn::sim {

// The goal searches and route planners that slot routing calls: routing's own, unless a test puts recording ones
// in their place.
struct SlotSearches {
    using BoneGoals = std::function<std::vector<RouteGoal>(
        const SimObject& base, const slot::Entry& entry, std::span<const std::optional<ModelBone>> bones,
        const SimObject& walker, const SlotGoalWorld& world, RouteRandom& random, GoalMisses* misses)>;
    using PointGoal = std::function<std::vector<RouteGoal>(const SimObject& base, const slot::Entry& entry,
                                                           const SlotGoalWorld& world, GoalMisses* misses)>;
    using SweptGoals =
        std::function<std::vector<RouteGoal>(const SimObject& base, const slot::Entry& entry, const SimObject& walker,
                                             const SlotGoalWorld& world, RouteRandom& random, bool* flag)>;
    using PlanAcross = std::function<std::optional<RoutePlan>(
        std::span<const RouteLevel> levels, std::span<const RoutePortal> portals, std::span<const RouteStart> starts,
        std::span<const RouteGoal> goals, float centreX, float centreY, std::span<const RouteDoorState> doors,
        RouteRandom& lasting, RouteRandom& search, const RouteCostFunction& costFor)>;
    using PlanOnLevel = std::function<std::optional<RoutePlan>(
        const RouteGrid& grid, const RouteLinks& links, std::span<const RouteStart> starts,
        std::span<const RouteGoal> goals, float centreX, float centreY, std::span<const RouteDoorState> doors,
        RouteRandom& lasting, RouteRandom& search, const RouteCostFunction& costFor)>;

    // Assigning an empty function here would make the next call throw std::bad_function_call.
    BoneGoals boneGoals = boneSlotGoals;
    PointGoal pointGoal = pointSlotGoal;
    // The last argument may be null; sweptSlotGoals sets it to true when a fitting seat is held by
    // someone else, and never clears it.
    SweptGoals sweptGoals = sweptSlotGoals;
    // planRoute is overloaded, so its bare name can't initialise a std::function; the cast picks
    // the overload that takes levels and portals. A change to that signature must be made here and
    // in PlanAcross alike.
    PlanAcross planAcross = static_cast<std::optional<RoutePlan> (*)(
        std::span<const RouteLevel>, std::span<const RoutePortal>, std::span<const RouteStart>,
        std::span<const RouteGoal>, float, float, std::span<const RouteDoorState>, RouteRandom&, RouteRandom&,
        const RouteCostFunction&)>(planRoute);
    // The same cast picks the overload for one grid and its links.
    PlanOnLevel planOnLevel = static_cast<std::optional<RoutePlan> (*)(
        const RouteGrid&, const RouteLinks&, std::span<const RouteStart>, std::span<const RouteGoal>, float, float,
        std::span<const RouteDoorState>, RouteRandom&, RouteRandom&, const RouteCostFunction&)>(planRoute);
};

} // namespace wrn::sim

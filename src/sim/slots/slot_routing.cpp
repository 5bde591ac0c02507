#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/portals.h"
#include "sim/routing/route_world.h"
#include "sim/routing/standing.h"
#include "sim/slots/slot_place.h"
#include "sim/slots/slot_target.h"
#include "sim/vm/vm.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kSeedFactor = 0x9E3779B1u; // spreads consecutive counter values over the seeds
constexpr float kTargetMatch = 0.001f;             // tiles between a goal and the bone target that made it

// Why a route was not found.
constexpr std::uint16_t kNoWay = 2;     // goals exist, none can be reached
constexpr std::uint16_t kNoGoals = 6;   // no route grid, or no goal was found
constexpr std::uint16_t kSeatTaken = 7; // a swept slot's fitting seat holds someone else

enum class SlotKind { Bone, Point, Swept };

SlotKind kindOf(const slot::Entry& slot) {
    if (isBoneSlot(slot)) return SlotKind::Bone;
    return isPointSlot(slot) ? SlotKind::Point : SlotKind::Swept;
}

float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

// What one goal search is asked: `base` is what the goals are made around, `walker` who or what goes there.
struct GoalQuery {
    const SimObject& base;
    const slot::Entry& slot;
    std::span<const std::optional<ModelBone>> bones;
    const SimObject& walker;
    const SlotGoalWorld& world;
};

std::vector<RouteGoal> goalsFor(const SlotSearches& searches, SlotKind kind, const GoalQuery& query,
                                RouteRandom& random, GoalMisses* misses, bool* seatTaken) {
    switch (kind) {
    case SlotKind::Bone:
        return searches.boneGoals(query.base, query.slot, query.bones, query.walker, query.world, random, misses);
    case SlotKind::Point:
        return searches.pointGoal(query.base, query.slot, query.world, misses);
    case SlotKind::Swept:
        return searches.sweptGoals(query.base, query.slot, query.walker, query.world, random, seatTaken);
    }
    return {};
}

// The facing to take at the goal: its own; for a swept slot the slot's rule; for the others the bone whose target
// the goal is. Targets are taken on the base the goals were made around, where a held object is held.
std::optional<int> facingAt(const RouteGoal& goal, SlotKind kind, const SimObject& base, const slot::Entry& slot,
                            std::span<const std::optional<ModelBone>> bones) {
    if (goal.hasFacing) return goal.facing;
    if (kind == SlotKind::Swept) return slotGoalFacing(base, slot, goal.x, goal.y);
    const auto isGoal = [&goal](const std::optional<SnapTarget>& target) {
        return target && std::fabs(tiles(target->first) - goal.x) <= kTargetMatch &&
               std::fabs(tiles(target->second) - goal.y) <= kTargetMatch;
    };
    bool anyBone = false;
    for (const std::optional<ModelBone>& bone : bones) {
        if (!bone) continue;
        anyBone = true;
        const std::optional<SnapTarget> target = routingSlotTarget(base, slot, bone);
        if (!isGoal(target)) continue;
        if (kind == SlotKind::Bone) return boneSlotFacing(base, *bone);
        return target->facing;
    }
    // A point slot is placed at its offset whatever bones the model has, so without any it is its one target.
    if (kind == SlotKind::Point && !anyBone) {
        const std::optional<SnapTarget> target = routingSlotTarget(base, slot, std::nullopt);
        if (isGoal(target)) return target->facing;
    }
    return std::nullopt;
}

} // namespace

RouteRandom LotRoutes::searchRandom() {
    ++routeCounter;
    const std::uint32_t seed = routeCounter * kSeedFactor;
    return RouteRandom{seed <= 1 ? 1u : seed}; // a state of 0 would stay 0
}

SlotRoute LotRoutes::routeToSlot(const SimObject& zora, const SimObject& object, const slot::Entry& slot,
                                 std::span<const std::optional<ModelBone>> bones) {
    SlotRoute route;
    RouteWorld* routes = routeWorld();
    ringZora(zora, object.id);
    const int level = object.level - 1;
    const RouteGrid* grid = routes && vm_.hooks.routeLevel ? vm_.hooks.routeLevel(*routes, level) : nullptr;
    if (!grid) {
        route.reason = kNoGoals;
        return route;
    }
    const IntersectionTest test = intersectionsFor(zora);
    const SlotGoalWorld goalWorld = walkGoalWorld(zora, *grid, test);
    RouteRandom random = searchRandom();
    const SimObject base = slotGoalBase(world_, code_, object);
    const SlotKind kind = kindOf(slot);
    GoalMisses misses;
    bool seatTaken = false;
    std::vector<RouteGoal> goals =
        goalsFor(slotSearches, kind, {base, slot, bones, zora, goalWorld}, random, &misses, &seatTaken);
    if (goals.empty()) {
        if (kind == SlotKind::Swept)
            route.reason = seatTaken ? kSeatTaken : kNoGoals;
        else
            route.reason = static_cast<std::uint16_t>(noGoalReason(misses));
        return route;
    }
    const std::vector<StairPortal> stairs = stairPortals(world_, code_);
    const std::optional<RoutePlan> plan = planToGoals(*routes, zora, level, goals, stairs, test, random);
    if (!plan) {
        route.reason = kNoWay;
        return route;
    }
    copyPlan(*plan, stairs, route);
    if (plan->goal < 0 || static_cast<std::size_t>(plan->goal) >= goals.size()) return route;
    const RouteGoal& goal = goals[static_cast<std::size_t>(plan->goal)];
    route.goalTag = goal.seat;
    route.goalBone = goal.bone;
    if (const std::optional<int> facing = facingAt(goal, kind, base, slot, bones)) {
        route.facing = static_cast<std::int16_t>(*facing);
        route.hasFacing = true;
    }
    return route;
}

std::vector<std::pair<float, float>> LotRoutes::placementSpots(const SimObject& object, const SimObject& container,
                                                               const slot::Entry& slot,
                                                               std::span<const std::optional<ModelBone>> bones) {
    RouteWorld* routes = routeWorld();
    const RouteGrid* grid =
        routes && vm_.hooks.routeLevel ? vm_.hooks.routeLevel(*routes, container.level - 1) : nullptr;
    if (!grid) return {};
    const auto leader = static_cast<unsigned>(static_cast<std::uint16_t>(leaderOf(object).id));
    SlotGoalWorld goalWorld;
    goalWorld.walls = world_.walls.get();
    goalWorld.floorCost = [grid](int, float x, float y) { return floorCostAt(*grid, x, y); };
    // An object's spot is judged strictly, whatever the search asks.
    goalWorld.canStand = [grid, leader](int, float x, float y, unsigned, GoalFit) {
        return canStandAt(*grid, x, y, leader, RouteCostFunction{}, GoalFit::Solid);
    };
    goalWorld.placing = true;
    RouteRandom random = searchRandom();
    bool seatTaken = false;
    std::vector<RouteGoal> goals =
        goalsFor(slotSearches, kindOf(slot), {container, slot, bones, object, goalWorld}, random, nullptr, &seatTaken);
    std::stable_sort(goals.begin(), goals.end(),
                     [](const RouteGoal& a, const RouteGoal& b) { return a.score > b.score; });
    std::vector<std::pair<float, float>> spots;
    spots.reserve(goals.size());
    for (const RouteGoal& goal : goals)
        spots.emplace_back(goal.x, goal.y);
    return spots;
}

} // namespace wrn::sim

/*
 * Plans a walk from a Zora to a set of goals and writes the result out as a SlotRoute. planToGoals
 * gathers the grids, cached links, door states and stair portals, then searches one level or all
 * of them. copyPlan turns the plan's steps into points and adds a passage wherever a step leaves
 * by a stair or approaches a door. Both must be given the same stair list in the same order,
 * because the plan names stairs by index.
 */
#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/portals.h"
#include "sim/routing/route_world.h"
#include "sim/vm/vm.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr std::size_t kDoorFlagsData = 22;  // bits 0 and 1: the door's two sides already used
constexpr std::size_t kPortalCostData = 53; // percent added to the cost of passing the portal
constexpr float kFixed = 65536.0f;

float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / kFixed; }

float distanceTo(const PortalEnd& end, std::pair<float, float> point) {
    return std::hypot(end.x - point.first, end.y - point.second);
}

// The portal's ends, the one nearer the point first.
std::pair<const PortalEnd*, const PortalEnd*> nearFirst(const StairPortal& portal, std::pair<float, float> point) {
    // Distance is measured in x and y only, without the level; on a tie end a comes first.
    if (distanceTo(portal.b, point) < distanceTo(portal.a, point)) return {&portal.b, &portal.a};
    return {&portal.a, &portal.b};
}

StairPassage stairPassage(std::size_t step, const StairPortal& portal, std::pair<float, float> point) {
    const auto [near, far] = nearFirst(portal, point);
    StairPassage passage;
    passage.step = step;
    passage.objects = {near->object, far->object};
    passage.slots = {static_cast<std::uint32_t>(near->slot), static_cast<std::uint32_t>(far->slot)};
    passage.levels = {near->level, far->level};
    passage.nearFacing = near->facing;
    passage.nearFacingGiven = near->hasFacing ? 1 : 0;
    return passage;
}

// Through the door portal whose midpoint is nearest the step; none when the door has no portal.
std::optional<DoorPassage> doorPassage(std::size_t step, const std::vector<StairPortal>& portals,
                                       std::pair<float, float> point, std::pair<float, float> previous) {
    const StairPortal* nearest = nullptr;
    float best = 0.0f;
    for (const StairPortal& portal : portals) {
        const float d =
            std::hypot((portal.a.x + portal.b.x) * 0.5f - point.first, (portal.a.y + portal.b.y) * 0.5f - point.second);
        // The first portal is taken whatever its distance, and a later one must be strictly nearer
        // to replace it. Ends at x 4 and 5 are compared by their midpoint, 4.5.
        if (!nearest || d < best) {
            nearest = &portal;
            best = d;
        }
    }
    if (!nearest) return std::nullopt;
    // The sides are ordered by the previous point, which tells where the walk comes from; the step
    // at the door may lie about as near to one end as to the other.
    const auto [near, far] = nearFirst(*nearest, previous);
    DoorPassage passage;
    passage.step = step;
    passage.objects = {near->object, far->object};
    passage.slots = {static_cast<std::uint32_t>(near->slot), static_cast<std::uint32_t>(far->slot)};
    passage.levels = {near->level, far->level};
    passage.nearPoint = {near->x, near->y};
    passage.farPoint = {far->x, far->y};
    return passage;
}

} // namespace

const RouteLinks& LotRoutes::linksOf(int level, const RouteGrid& grid) {
    // Lazy: a Zora's ring moved makes its level's links stale many times a second, and a search asks only for the
    // lists of the cells it reaches.
    auto [entry, made] = routeLinks.try_emplace(level);
    if (made || entry->second.stale) entry->second.links.invalidate(grid);
    entry->second.stale = false;
    // planToGoals keeps pointers to these links while it asks for further levels, so an entry must
    // stay in place when others are added.
    return entry->second.links;
}

std::vector<RouteDoorState> LotRoutes::doorStates(const SimObject& zora, std::span<const RouteGrid* const> grids) {
    std::vector<RouteDoorState> states;
    // Several items, on one grid or on several, can carry the same door id; each door gets at most
    // one state.
    std::vector<std::uint32_t> seen;
    for (const RouteGrid* grid : grids) {
        if (!grid) continue;
        for (const RouteItem& item : grid->items) {
            if (item.kind != RouteItemKind::DoorSide || std::find(seen.begin(), seen.end(), item.id) != seen.end())
                continue;
            seen.push_back(item.id);
            // The range is checked before the cast, since a larger id could wrap to the number of
            // another object.
            const SimObject* door =
                item.id <= std::uint32_t(World::kHighestId) ? world_.find(std::int16_t(item.id)) : nullptr;
            if (!door) continue;
            RouteDoorState state;
            state.id = item.id;
            // A stored 25 gives a cost factor of 1.25, and 0 leaves the cost at 1.
            state.cost = 1.0f + float(door->objectData[kPortalCostData]) / 100.0f;
            const std::int16_t sides = door->objectData[kDoorFlagsData];
            state.sideUsed = {(sides & 1) != 0, (sides & 2) != 0};
            const std::int16_t ids[] = {door->id};
            // Only the open or closed answer is used here, and it applies to both sides alike; the
            // cost comes from the door's own data above.
            const bool closed = portalCheck(zora, ids).first;
            state.blockedFrom = {closed, closed};
            states.push_back(state);
        }
    }
    return states;
}

// Needs at least one goal, since the centre divides by their number, and a level for which the
// routeLevel hook gives a grid; routeToSlot returns early without either.
std::optional<RoutePlan> LotRoutes::planToGoals(const RouteWorld& routes, const SimObject& zora, int level,
                                                std::vector<RouteGoal>& goals, const std::vector<StairPortal>& stairs,
                                                const IntersectionTest& test, RouteRandom& random) {
    const VmHooks& hooks = vm_.hooks;
    float centreX = 0.0f;
    float centreY = 0.0f;
    for (const RouteGoal& goal : goals) {
        centreX += goal.x;
        centreY += goal.y;
    }
    centreX /= static_cast<float>(goals.size());
    centreY /= static_cast<float>(goals.size());
    const RouteGrid& grid = *hooks.routeLevel(routes, level);
    const RouteLinks& links = linksOf(level, grid);
    const int first = routes.firstLevel;
    // Object levels count from 1 and search levels from the first grid: a Zora on level 2 with
    // firstLevel -1 starts at index 2.
    const RouteStart start{tiles(zora.x), tiles(zora.y), zora.level - 1 - first};
    // A stair anywhere may shorten a walk within one level, so any stair makes the plan span the levels.
    if (zora.level - 1 == level && stairs.empty()) {
        const RouteGrid* const only[] = {&grid};
        const std::vector<RouteDoorState> doors = doorStates(zora, only);
        return slotSearches.planOnLevel(grid, links, {&start, 1}, goals, centreX, centreY, doors, routeRandom, random,
                                        test);
    }
    // A level without a grid keeps its null entry, so that an index here still means level minus
    // firstLevel.
    std::vector<const RouteGrid*> grids;
    for (int index = 0; index < static_cast<int>(routes.grids.size()); ++index)
        grids.push_back(hooks.routeLevel(routes, first + index));
    const std::vector<RouteDoorState> doors = doorStates(zora, grids);
    std::vector<RouteLevel> levels;
    for (std::size_t index = 0; index < grids.size(); ++index) {
        const RouteGrid* at = grids[index];
        levels.push_back({at, at ? &linksOf(first + static_cast<int>(index), *at) : nullptr});
    }
    // This changes the caller's goals, and only when the plan spans the levels.
    for (RouteGoal& goal : goals)
        goal.level = level - first;
    std::vector<RoutePortal> portals;
    for (const StairPortal& stair : stairs) {
        RoutePortal portal;
        portal.x = {stair.a.x, stair.b.x};
        portal.y = {stair.a.y, stair.b.y};
        portal.level = {stair.a.level - 1 - first, stair.b.level - 1 - first};
        portal.twoWay = stair.twoWay;
        const std::int16_t ends[] = {stair.a.object, stair.b.object};
        const auto [closed, cost] = portalCheck(zora, ends);
        portal.cost = cost;
        // A closed stair is disabled, not left out: skipping it would shift the later portals away
        // from their places in the stair list that copyPlan reads.
        portal.disabled = closed;
        portals.push_back(portal);
    }
    return slotSearches.planAcross(levels, portals, {&start, 1}, goals, centreX, centreY, doors, routeRandom, random,
                                   test);
}

// Expects a route whose points are still empty, because passages store plan step numbers as point
// indexes.
void LotRoutes::copyPlan(const RoutePlan& plan, const std::vector<StairPortal>& stairs, SlotRoute& route) const {
    const std::vector<RouteWaypoint>& steps = plan.path;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const RouteWaypoint& step = steps[index];
        const std::pair<float, float> point{step.x, step.y};
        route.points.push_back(point);
        if (step.kind == WaypointKind::PortalDeparture && step.portal >= 0 &&
            static_cast<std::size_t>(step.portal) < stairs.size()) {
            // The point is where the walk leaves by the stair, so the end nearer to it becomes the
            // near end.
            route.stairPassages.push_back(stairPassage(index, stairs[static_cast<std::size_t>(step.portal)], point));
        } else if (step.kind == WaypointKind::DoorApproach && index > 0 &&
                   step.door <= std::uint32_t(World::kHighestId)) {
            const SimObject* door = world_.find(static_cast<std::int16_t>(step.door));
            // The point is already stored, so a door that is gone costs the route only its
            // passage.
            if (!door) continue;
            if (std::optional<DoorPassage> passage =
                    doorPassage(index, doorPortals(world_, code_, *door), point, route.points[index - 1]))
                route.doorPassages.push_back(*passage);
        }
    }
}

} // namespace wrn::sim

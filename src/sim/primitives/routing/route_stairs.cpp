/*
 * Cuts a planned route at its first stair, pushes the portal trees of stairs and doors, and sets
 * the Zora off on the next leg. The part up to the stair stays in walking.route while the
 * remainder waits in walking.restAfterStair. climbStair pushes the stair's tree, and afterStair
 * later reads its answer and either takes up the remainder or plans anew. Where walking goes on,
 * afterStair and planRouteAgain both pass through startLeg and then setOffAgain, so a new route is
 * itself cut at its next stair.
 */
#include <algorithm>
#include <array>

#include "sim/core/world.h"
#include "sim/primitives/routing/slot_routes.h"

// Stairs, doors and planning again: a route walks one level at a time, cut at its first stair whose portal tree
// carries the Zora up or down; doors' trees run on the way; a route planned again sets off anew.
namespace wrn::sim {

namespace {

constexpr std::size_t kZoraFlagsData = 68;
constexpr std::int16_t kPlanAfterStair = 0x40; // the stair tree asks for the route to be planned again

// The portal tree of the first object that has one, with the object it was taken from.
struct PortalTree {
    vm_detail::Execution::TurnStep tree;
    const SimObject* owner = nullptr;
};

// Asks the first object and turns to the second only if the first is null or has no portal tree.
// The owner is kept because portalPush takes the code group from it.
std::optional<PortalTree> portalTree(vm_detail::Execution& run, const SimObject* first, const SimObject* second) {
    for (const SimObject* object : {first, second}) {
        if (!object) continue;
        if (std::optional<vm_detail::Execution::TurnStep> tree = run.routeTree(*object, vm_detail::kPortalFunction))
            return PortalTree{std::move(*tree), object};
    }
    return std::nullopt;
}

// The push of a portal tree: the rooms and levels of both ends, the two objects, their slots, and 1.
vm_detail::Execution::WalkStep portalPush(const PortalTree& portal, std::uint32_t kind, const SimObject& first,
                                          std::array<std::int16_t, 2> rooms, const std::array<std::int32_t, 2>& levels,
                                          const std::array<std::int16_t, 2>& objects,
                                          const std::array<std::uint32_t, 2>& slots) {
    vm_detail::Execution::WalkStep step = vm_detail::pushOf(portal.tree, kind);
    // The stack object is the first object even when the tree came from the second; only the code
    // group follows the tree's owner.
    step.stackObject = first.id;
    step.codeGroup = portal.owner->group;
    step.arguments = {rooms[0],
                      rooms[1],
                      static_cast<std::int16_t>(levels[0]),
                      static_cast<std::int16_t>(levels[1]),
                      objects[0],
                      objects[1],
                      static_cast<std::int16_t>(slots[0] & 0xFFFF),
                      static_cast<std::int16_t>(slots[1] & 0xFFFF),
                      1};
    return step;
}

// The route just taken becomes the leg walked from the point, cut at its first stair.
void startLeg(Walking& walking, WalkPoint from) {
    // When afterStair has moved the remainder into the route, the optional still holds a
    // moved-from value. It is emptied here, and cutAtStair then decides whether the new route
    // leaves a remainder.
    walking.restAfterStair.reset();
    cutAtStair(walking);
    walking.startPoint = from;
    walking.arrived = false;
    walking.turning = false;
    walking.finalTurnPending = false;
}

} // namespace

// Splits the route after the point its first stair starts from. With six points and a stair at
// step 2, b is 3: the route keeps points 0 to 2 and the remainder gets points 3 to 5. A later
// stair at step 4 becomes step 1 of the remainder. The passages must be in walking order, since
// the front one is taken as the first stair and the later steps are lowered by b without a check.
void cutAtStair(Walking& walking) {
    SlotRoute& route = walking.route;
    // A stair at the last point has nothing beyond it to cut off.
    if (route.stairPassages.empty() || route.points.empty() ||
        route.stairPassages.front().step >= route.points.size() - 1) {
        walking.restAfterStair.reset();
        return;
    }
    const std::uint64_t b = route.stairPassages.front().step + 1;
    // The copy is taken while the route is still whole; both halves are then trimmed from the same
    // points and doors.
    SlotRoute rest = route;
    rest.points.erase(rest.points.begin(), rest.points.begin() + static_cast<std::ptrdiff_t>(b));
    rest.stairPassages.erase(rest.stairPassages.begin());
    for (StairPassage& stair : rest.stairPassages)
        stair.step -= b;
    // Doors before the cut go first, so every door left has a step of at least b and the unsigned
    // subtraction below cannot wrap.
    std::erase_if(rest.doorPassages, [b](const DoorPassage& door) { return door.step < b; });
    for (DoorPassage& door : rest.doorPassages)
        door.step -= b;
    std::erase_if(route.doorPassages, [b](const DoorPassage& door) { return door.step >= b; });
    route.points.resize(static_cast<std::size_t>(b));
    route.stairPassages.resize(1);

    // The facing wanted at the end of the whole route must be saved before the stair's near facing
    // replaces it. It then passes to the remainder, so a remainder that is cut again hands it on
    // once more.
    walking.savedEndFacing = route.facing;
    walking.savedEndFacingKnown = route.hasFacing;
    route.facing = route.stairPassages.front().nearFacing;
    route.hasFacing = route.stairPassages.front().nearFacingGiven != 0;
    rest.facing = walking.savedEndFacing;
    rest.hasFacing = walking.savedEndFacingKnown;
    walking.restAfterStair = std::move(rest);
}

namespace vm_detail {

// Returns the push of the stair's portal tree, or ends the instruction with false and kStairFailed
// if a stair object, a portal tree or either half of the route is missing. The remainder is left
// in place for afterStair.
Execution::WalkStep Execution::climbStair(SimObject& zora, Walking& walking) {
    World& lot = world();
    const StairPassage* stair = walking.route.stairPassages.empty() ? nullptr : &walking.route.stairPassages.front();
    const SimObject* near = stair ? lot.find(stair->objects[0]) : nullptr;
    const SimObject* far = stair ? lot.find(stair->objects[1]) : nullptr;
    const std::optional<PortalTree> portal = stair ? portalTree(*this, near, far) : std::nullopt;
    const bool walkable =
        walking.restAfterStair && !walking.restAfterStair->points.empty() && !walking.route.points.empty();
    if (!portal || !near || !far || !walkable) {
        zora.ensurePersonData()[kRouteResultData] = kStairFailed;
        dropWalk(zora);
        return doneWith(false);
    }
    // The near room is taken where this leg ends and the far room where the remainder begins, each
    // on its own level. The walkable test above guarantees that both points exist.
    const std::array<std::int16_t, 2> rooms{
        roomArgument(lot, walking.route.points.back(), stair->levels[0]),
        roomArgument(lot, walking.restAfterStair->points.front(), stair->levels[1])};
    WalkStep step = portalPush(*portal, kStepStair, *near, rooms, stair->levels, stair->objects, stair->slots);
    // The request bit is cleared before the tree is pushed, so a bit that afterStair finds set was
    // set after this moment and is not left from an earlier stair.
    zora.objectData[kZoraFlagsData] = static_cast<std::int16_t>(zora.objectData[kZoraFlagsData] & ~kPlanAfterStair);
    walking.stairTreePending = true;
    walking.stairTreeReturned = false;
    return step;
}

// Takes up the route once the stair's tree is over. A step answers what to do next; nullopt means
// the new leg needs no walking and counts as arrived. A tree that never returned a value is
// treated like one that returned false.
std::optional<Execution::WalkStep> Execution::afterStair(SimObject& zora, Walking& walking, SlotRouteCall& call,
                                                         double now) {
    walking.stairTreePending = false;
    const bool climbed = walking.stairTreeReturned && walking.stairTreeValue;
    walking.stairTreeReturned = false;
    if (!climbed) return nextAfterBlock(zora, walking, call, routeFailed(zora, walking, kStairFailed, 0), now);
    std::int16_t& flags = zora.objectData[kZoraFlagsData];
    if ((flags & kPlanAfterStair) != 0) {
        flags = static_cast<std::int16_t>(flags & ~kPlanAfterStair);
        // Passing the walking makes planSlotRoute take the goal from the walk under way and not
        // from the frame's stack object.
        std::optional<SlotPlan> plan = planSlotRoute(zora, call, &walking);
        if (!plan) return slotRouteMissing(zora, walking, call);
        walking.route = std::move(plan->route);
        rememberZora(walking);
    } else if (walking.restAfterStair) {
        walking.route = std::move(*walking.restAfterStair);
    }
    startLeg(walking, tilesOf(zora));
    // A remainder of a single point has length 0, because legLength starts adding at the second
    // point. No walk is planned for it.
    if (legLength(walking) > 0.0f) return setOffAgain(zora, walking, now);
    walking.arrived = true;
    return std::nullopt;
}

// Answers nullopt when either object is gone or neither has a portal tree; walkRouteStep then
// simply walks on through the door.
std::optional<Execution::WalkStep> Execution::doorPortal(const DoorPassage& door) {
    World& lot = world();
    const SimObject* first = lot.find(door.objects[0]);
    const SimObject* second = lot.find(door.objects[1]);
    if (!first || !second) return std::nullopt;
    const std::optional<PortalTree> portal = portalTree(*this, first, second);
    if (!portal) return std::nullopt;
    const std::array<std::int16_t, 2> rooms{roomArgument(lot, {door.nearPoint[0], door.nearPoint[1]}, door.levels[0]),
                                            roomArgument(lot, {door.farPoint[0], door.farPoint[1]}, door.levels[1])};
    return portalPush(*portal, kStepDoor, *first, rooms, door.levels, door.objects, door.slots);
}

Execution::WalkStep Execution::planRouteAgain(SimObject& zora, Walking& walking, SlotRouteCall& call, double now) {
    if (walkInterrupted(zora)) return routeInterrupted(zora);
    std::optional<SlotRoute> route;
    if (walking.asideDestination != 0) {
        route = stepAsideRoute(zora, walking);
        // stepAsideRoute gets the walking by reference, so asideDestination is read again after
        // the call. A route aside without any length is given up, and the route to the goal is
        // planned below instead.
        if (walking.asideDestination == 0 || !route || routeLength(tilesOf(zora), route->points, 1) <= 0.0f) {
            route.reset();
            endAside(walking);
        }
    }
    if (!route) {
        std::optional<SlotPlan> plan = planSlotRoute(zora, call, &walking);
        if (!plan) return slotRouteMissing(zora, walking, call);
        route = std::move(plan->route);
    }
    walking.route = std::move(*route);
    rememberZora(walking);
    startLeg(walking, tilesOf(zora));
    // A leg without length is still set off on if a stair follows, since the climb is yet to come.
    // With neither length nor remainder the instruction ends with true.
    if (legLength(walking) > 0.0f || walking.restAfterStair) return setOffAgain(zora, walking, now);
    dropWalk(zora);
    return doneWith(true);
}

// Restarts the walk's clock and its goal checks, the first of which is due after one unit. Callers
// here have run startLeg, which clears turning, so a turn found after planWalkFor belongs to the
// new plan and is made before walking.
Execution::WalkStep Execution::setOffAgain(SimObject& zora, Walking& walking, double now) {
    walking.startedAt = now;
    walking.nextGoalCheckAt = 1.0f;
    planWalkFor(zora, walking);
    if (walking.turning) {
        if (!turnOnTheSpot(zora, walking, now)) return waitStep();
        walking.turning = false;
    }
    followWalk(zora, walking, 0.0f, now);
    return waitStep();
}

} // namespace vm_detail

} // namespace wrn::sim

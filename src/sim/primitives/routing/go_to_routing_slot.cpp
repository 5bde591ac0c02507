/*
 * Carries a Zora to a slot over many runs of one instruction, each run resuming from what the Zora
 * stores. `walking` holds the walk in progress, and `routeEndRecord` remembers that an arrival
 * tree was pushed. A run first settles a returned arrival tree, then plans, sets off, walks on or
 * handles a block, according to the stored walk. Each stage either gives a step that ends the run
 * or lets the next one follow at once. Both records carry the frame and node that made them, so
 * one left by another instruction isn't taken up.
 */
#include <cmath>

#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/primitives/routing/slot_routes.h"
#include "sim/primitives/routing/walk_legs.h"
#include "sim/walking/headings.h"
#include "sim/walking/walk_rules.h"

// Go To Routing Slot (opcode 45): the Zora plans a route to a slot, asks its pre-route tree, walks the route one
// step a run with its goal checks, doors, stairs and blockers, and ends with its arrival tree's answer.
namespace wrn::sim::vm_detail {

namespace {

// Compared with a squared distance, so the limit is 0.01 tiles: a shift of 0.02 gives 0.0004 and
// plans again, one of 0.005 gives 0.000025 and doesn't.
constexpr float kMovedSquared = 0.0001f; // a Zora this far from its start since planning plans again
constexpr float kSameHeading = 0.0001f;  // a smaller turn to the slot's facing is none

// Whether a walk or a route note belongs to the instruction on the frame at that place in the stack.
template <class Record> bool sameInstruction(const Record& record, const Frame& frame, std::uint64_t index) {
    // The index alone isn't enough: a later tree can occupy the same place in the stack, and the
    // same tree can have moved on to another node.
    return record.frameIndex == index && record.frameTreeGroup == frame.group && record.frameTree == frame.treeId &&
           record.frameNode == frame.node;
}

// A walking owned by the call's instruction.
Walking walkingOf(const Execution::SlotRouteCall& call, bool nested) {
    Walking walking;
    walking.frameIndex = call.frameIndex;
    walking.frameTreeGroup = call.frame.group;
    walking.frameTree = call.frame.treeId;
    walking.frameNode = call.frame.node;
    walking.nested = nested;
    walking.reportFailure = call.failureTree;
    return walking;
}

// Keeps a failure from being reported as 0: a stored 0 becomes 1, a stored 7 stays 7.
std::int16_t failureResult(const SimObject& zora) {
    return std::max<std::int16_t>(personDataValue(zora, kRouteResultData), 1);
}

Execution::WalkStep goToRoutingSlot(Execution& run, const bhav::Instruction& instruction, Frame& frame,
                                    const slot::Entry* entry) {
    SimObject& zora = run.me();
    if (!isPerson(zora)) stop(Outcome::error, "Go To Routing Slot on an object that is not a person");
    // The index is that of the top frame, so the instruction's own frame must be the last on the
    // stack here.
    Execution::SlotRouteCall call{instruction, frame, entry, run.thread.frames.size() - 1};
    if (std::optional<Execution::WalkStep> ended = run.postRouteReturned(zora, frame, call.frameIndex)) return *ended;
    // Read only after postRouteReturned, which may have cleared the record. A note left by a lower
    // frame means this walk runs while that frame's arrival tree is still unanswered.
    const RouteEndRecord* note = zora.routeEndRecord.get();
    const bool nested = note && !note->returned && note->frameIndex < call.frameIndex;
    if (zora.walking && !sameInstruction(*zora.walking, frame, call.frameIndex)) run.dropWalk(zora);

    // With no pre-route tree to ask, startSlotRoute stores a walk and returns nothing, and the
    // Zora sets off in this same run.
    if (!zora.walking) {
        if (std::optional<Execution::WalkStep> step = run.startSlotRoute(zora, call, nested)) return *step;
    }
    Walking& walking = *zora.walking;
    // Reached again after the pre-route tree and after the goal check, since neither marks the
    // walk as set off.
    if (!walking.setOff) return run.setOffOnRoute(zora, call);
    const double now = run.world().simulationTime;
    switch (walking.block.step) {
    case RouteBlock::Step::waitAnimation:
    case RouteBlock::Step::askToMove:
        if (run.walkInterrupted(zora)) return run.routeInterrupted(zora);
        break;
    case RouteBlock::Step::none:
        if (walking.stairTreePending) {
            if (std::optional<Execution::WalkStep> step = run.afterStair(zora, walking, call, now)) return *step;
        }
        // No step means the route is walked to its end, which leads to the arrival.
        if (std::optional<Execution::WalkStep> step = run.walkRouteStep(zora, *zora.walking, call, now)) return *step;
        return run.arriveOnRoute(zora, *zora.walking, frame, call.frameIndex);
    default:
        break;
    }
    return run.nextAfterBlock(zora, walking, call, run.blockedTreeReturned(zora, walking), now);
}

} // namespace

std::optional<Execution::WalkStep> Execution::postRouteReturned(SimObject& zora, const Frame& frame,
                                                                std::uint64_t index) {
    const RouteEndRecord* note = zora.routeEndRecord.get();
    // A note from a lower frame belongs to an outer walk and must stay: for a call at index 2, a
    // note at 0 is left alone, while one at 4 is cleared as stale.
    if (!note || note->frameIndex < index) return std::nullopt;
    // Copied first because the reset releases the record `note` points to.
    const RouteEndRecord kept = *note;
    zora.routeEndRecord.reset();
    if (!sameInstruction(kept, frame, index)) return std::nullopt;
    if (kept.failed) return doneWith(false);
    if (!kept.value) {
        zora.ensurePersonData()[kRouteResultData] = kArrivalRefused;
        return doneWith(false);
    }
    return doneWith(true);
}

std::optional<Execution::WalkStep> Execution::startSlotRoute(SimObject& zora, SlotRouteCall& call, bool nested) {
    if (walkInterrupted(zora)) return routeInterrupted(zora);
    std::optional<SlotPlan> plan = planSlotRoute(zora, call, nullptr);
    if (!plan) {
        // A failure that wasn't noted ends the instruction with false and runs no failure
        // handling.
        if (!call.failureNoted) {
            dropWalk(zora);
            return doneWith(false);
        }
        // No walk is stored yet, so a temporary one carries the frame and failure settings through
        // the handling.
        Walking failing = walkingOf(call, nested);
        return nextAfterBlock(zora, failing, call, routeFailed(zora, failing, failureResult(zora), 0),
                              world().simulationTime);
    }
    Walking walking = walkingOf(call, nested);
    walking.route = std::move(plan->route);
    walking.targetId = plan->goal;
    walking.slotIndex = plan->slotIndex;
    walking.globalSlot = plan->globalSlot;
    walking.reportFailure = plan->failureTree;
    walking.startPoint = tilesOf(zora);
    cutAtStair(walking);
    const float length = legLength(walking);

    // Already at the slot: the instruction succeeds at once, without any trees, unless the Zora
    // still has to turn to the slot's facing.
    if (length <= 0.0f && !walking.restAfterStair) {
        const float heading = walkerHeading(zora);
        if (!walking.route.hasFacing ||
            !(std::abs(wrapAngle(compassHeading(walking.route.facing) - heading)) > kSameHeading))
            return doneWith(true);
        // Every earlier stage is marked as passed, so the next run goes straight to the walking
        // step. `turnOnly` then keeps arriveOnRoute from pushing an arrival tree.
        walking.turning = true;
        walking.turnFrom = heading;
        walking.turnTo = compassHeading(walking.route.facing);
        walking.goalCheckDone = true;
        walking.arrived = true;
        walking.setOff = true;
        walking.turnOnly = true;
        walking.preRouteValue = true;
        walking.preRouteReturned = true;
        walking.startedAt = world().simulationTime;
        zora.walking = std::move(walking);
        return waitStep();
    }

    rememberZora(walking);
    zora.walking = std::move(walking);
    // The local walk has been moved from; changes from here on must go to the stored one.
    Walking& stored = *zora.walking;
    const std::optional<TurnStep> preRoute = routeTree(zora, kPreRouteFunction);
    if (!preRoute) {
        stored.preRouteValue = true;
        stored.preRouteReturned = true;
        return std::nullopt;
    }
    WalkStep step = pushOf(*preRoute, kStepPreRoute);
    // A global slot is passed as -1 in the fifth argument, where another slot gives its index.
    step.arguments = {plan->goal,
                      plan->slotNumber,
                      0,
                      plan->goal,
                      plan->globalSlot ? std::int16_t{-1} : static_cast<std::int16_t>(plan->slotIndex),
                      treeArgument(std::round(length)),
                      0,
                      0,
                      0};
    return step;
}

Execution::WalkStep Execution::setOffOnRoute(SimObject& zora, SlotRouteCall& call) {
    Walking& walking = *zora.walking;
    // A tree that hasn't answered counts as a refusal, just like an answer of false.
    if (!walking.preRouteReturned || !walking.preRouteValue) {
        dropWalk(zora);
        return doneWith(false);
    }
    const auto [x, y] = tilesOf(zora);
    const float dx = x - walking.startPoint.first, dy = y - walking.startPoint.second;
    // The Zora may have moved while a tree ran, and the old route starts from the old place. Only
    // the route is replaced, so the answers already given by the trees still hold.
    if (dx * dx + dy * dy > kMovedSquared) {
        std::optional<SlotPlan> plan = planSlotRoute(zora, call, &walking);
        if (!plan) return slotRouteMissing(zora, walking, call);
        walking.route = std::move(plan->route);
        rememberZora(walking);
        cutAtStair(walking);
        walking.startPoint = {x, y};
        if (legLength(walking) <= 0.0f && !walking.restAfterStair) {
            dropWalk(zora);
            return doneWith(true);
        }
    }
    const double now = world().simulationTime;
    if (!walking.goalCheckDone) {
        // Set before asking, so that the run after the check's tree doesn't ask again.
        walking.goalCheckDone = true;
        if (std::optional<WalkStep> step = goalCheck(zora, call.frame, routeLength({x, y}, walking.route.points, 1)))
            return *step;
    }
    if (walking.goalCheckPending) {
        walking.goalCheckPending = false;
        // Only a returned answer of false refuses the goal.
        if (walking.goalCheckReturned && !walking.goalCheckValue)
            return nextAfterBlock(zora, walking, call, routeFailed(zora, walking, kGoalRefused, 0), now);
    }
    walking.startedAt = now;
    walking.setOff = true;
    planWalkFor(zora, walking);
    double start = now;
    WalkContinuation& last = zora.walkContinuation;
    // Lets the new walk start at a time worked out from the previous one's fade and end. The flag
    // is cleared so that a continuation is used once.
    if (last.continues) {
        const WalkRules& rules = walkRules();
        const bool isShort =
            rules.isShortWalk(walking.route.points, walking.startPoint.first, walking.startPoint.second);
        start = rules.walkStart(now, last.fadeOutMs, last.endMs, isShort).value_or(now);
        last.continues = false;
    }
    if (walking.turning) {
        // Until the turn is finished the walk keeps `now` as its start; the worked-out start is
        // set only when the walking itself begins.
        if (!turnOnTheSpot(zora, walking, now)) return waitStep();
        walking.turning = false;
    }
    walking.startedAt = start;
    followWalk(zora, walking, 0.0f, now);
    return waitStep();
}

Execution::WalkStep Execution::arriveOnRoute(SimObject& zora, Walking& walking, const Frame& frame,
                                             std::uint64_t index) {
    // A Zora holds a single route end record, so a nested walk that pushed an arrival tree would
    // overwrite the outer walk's note.
    const bool quiet = walking.nested || walking.turnOnly;
    // Read, like `quiet`, before dropWalk, because `walking` is the Zora's own stored walk.
    const std::int16_t tag = static_cast<std::int16_t>(walking.route.goalTag);
    dropWalk(zora);
    const std::optional<TurnStep> arrival = quiet ? std::nullopt : routeTree(zora, kArrivalFunction);
    if (!arrival) return doneWith(true);
    RouteEndRecord note;
    note.frameIndex = index;
    note.frameTreeGroup = frame.group;
    note.frameTree = frame.treeId;
    note.frameNode = frame.node;
    // postRouteReturned matches this note on a later run and turns the tree's answer into the
    // instruction's result.
    zora.routeEndRecord = note;
    WalkStep step = pushOf(*arrival, kStepArrival);
    step.arguments[0] = tag;
    return step;
}

Execution::WalkStep Execution::slotRouteMissing(SimObject& zora, Walking& walking, SlotRouteCall& call) {
    // Same split as in startSlotRoute, but here the stored walk goes through the failure handling.
    if (!call.failureNoted) {
        dropWalk(zora);
        return doneWith(false);
    }
    walking.reportFailure = call.failureTree;
    return nextAfterBlock(zora, walking, call, routeFailed(zora, walking, failureResult(zora), 0),
                          world().simulationTime);
}

Execution::WalkStep Execution::routeInterrupted(SimObject& zora) {
    zora.ensurePersonData()[kRouteResultData] = kRouteInterrupted;
    dropWalk(zora);
    return doneWith(false);
}

Execution::WalkStep Execution::nextAfterBlock(SimObject& zora, Walking& walking, SlotRouteCall& call,
                                              BlockedStep blocked, double now) {
    // When no new plan is wanted, `step` must hold a value, as it is dereferenced unchecked.
    if (blocked.planAgain()) return planRouteAgain(zora, walking, call, now);
    return std::move(*blocked.step);
}

void installGoToRoutingSlot(VmHooks& hooks) { hooks.goToRoutingSlot = goToRoutingSlot; }

} // namespace wrn::sim::vm_detail

/*
 * Advances a walk by one step and tells the caller whether to wait, push a tree or finish.
 * Interruptions and unfinished turns come first, then the answer to an earlier goal check, then
 * new goal checks and door trees, and only then the movement itself. Once the leg is walked, the
 * final turn, the end of a step aside and the stair follow in that order. The state lives in
 * Walking, so a later call resumes where this one waited; nullopt means nothing of the route is
 * left.
 */
#include <cmath>

#include "sim/core/world.h"
#include "sim/primitives/routing/slot_routes.h"
#include "sim/walking/walk_rules.h"

// One walking step of a routing instruction: a turn on the spot, the goal checks and door trees whose marks were
// passed, the Zora moved along its plan unless another Zora or object is in the way, and the end of the leg with
// its final turn, step aside, stair or arrival.
namespace wrn::sim::vm_detail {

std::optional<Execution::WalkStep> Execution::walkRouteStep(SimObject& zora, Walking& walking, SlotRouteCall& call,
                                                            double now) {
    if (!walking.stopping && walkInterrupted(zora)) {
        interruptWalk(zora, walking, now);
        if (walking.halted) return routeInterrupted(zora);
    }
    if (walking.turning) {
        if (!turnOnTheSpot(zora, walking, now)) return waitStep();
        walking.turning = false;
        if (walking.stopping) return routeInterrupted(zora);
        // Time spent turning must not count as time walked, so the clock starts again when the
        // turn is done.
        walking.startedAt = now;
        if (!walking.arrived) {
            followWalk(zora, walking, 0.0f, now);
            return waitStep();
        }
    }
    if (walking.goalCheckPending) {
        walking.goalCheckPending = false;
        // Only a check that returned false refuses the goal; one that ended without returning lets
        // the walk go on.
        if (!walking.stopping && walking.goalCheckReturned && !walking.goalCheckValue)
            return nextAfterBlock(zora, walking, call, routeFailed(zora, walking, kGoalRefused, 0), now);
    }

    const WalkRules& rules = walkRules();
    if (!walking.arrived && !walking.stopping) {
        const float d = rules.walkedAt(walking.plan, static_cast<float>(std::max(now - walking.startedAt, 0.0)));
        if (d >= walking.nextGoalCheckAt && d < walking.plan.distance) {
            // Checks come at whole units walked; a step past several makes one.
            walking.nextGoalCheckAt = std::floor(d) + 1.0f;
            if (std::optional<WalkStep> step = goalCheck(zora, call.frame, walking.plan.distance - d)) return step;
        }
        const std::vector<DoorPassage>& doors = walking.route.doorPassages;
        if (walking.nextDoor < walking.doorMarks.size() && walking.nextDoor < doors.size() &&
            d >= walking.doorMarks[walking.nextDoor]) {
            // The index moves on before the tree is looked up, so a door is asked once, whether or
            // not it has a tree.
            const DoorPassage& door = doors[walking.nextDoor++];
            if (std::optional<WalkStep> step = doorPortal(door)) return step;
        }
    }

    if (!walking.arrived) {
        if (!walking.stopping) {
            if (const std::int16_t blocker = sweepBlocker(zora, walking, now)) {
                stopWalk(zora, walking, now);
                return nextAfterBlock(zora, walking, call, routeBlocked(zora, walking, blocker, 0), now);
            }
        }
        std::int16_t blocker = 0;
        const bool reached = walkTo(zora, walking, now, blocker);
        if (blocker != 0) {
            stopWalk(zora, walking, now);
            if (walking.stopping) return routeInterrupted(zora);
            return nextAfterBlock(zora, walking, call, routeBlocked(zora, walking, blocker, 0), now);
        }
        if (!reached) return waitStep();
    }

    if (walking.stopping) {
        if (!settleAfterStop(zora, walking, now)) return waitStep();
        return routeInterrupted(zora);
    }
    if (walking.finalTurnPending) {
        walking.turning = true;
        // The turn may last several calls. With finalTurnPending cleared, later calls continue it
        // in the turning branch at the top and do not begin it again.
        walking.turnFrom = walking.endHeading;
        walking.turnTo = walking.finalHeading;
        walking.turnClipStarted = false;
        walking.finalTurnPending = false;
        if (!turnOnTheSpot(zora, walking, now)) return waitStep();
        walking.turning = false;
    }
    if (walking.asideDestination != 0) {
        // The leg led to a spot aside and not to the goal. The step aside is ended first because
        // planRouteAgain would otherwise look for another route aside.
        endAside(walking);
        return planRouteAgain(zora, walking, call, now);
    }
    if (walking.restAfterStair) return climbStair(zora, walking);
    return std::nullopt;
}

} // namespace wrn::sim::vm_detail

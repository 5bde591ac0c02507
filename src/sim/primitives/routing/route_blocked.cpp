/*
 * Chooses what a blocked walker does next and carries the outcome back to the walk. routeBlocked
 * is the centre: it updates the counters in the walk's RouteBlock and picks an action, and
 * blockedTree notes in block.step which action pushed a tree so that blockedTreeReturned can
 * resume there. An empty BlockedStep means planning again, a filled one is handed on. routeFailed
 * is the common way out, but during a step aside it resumes the interrupted walk instead. Ending a
 * walk goes through dropWalk, which withdraws open requests before freeing the Walking object.
 */
#include "sim/primitives/routing/route_blocked.h"

#include <algorithm>
#include <optional>

#include "diag/log.h"
#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_queue.h"
#include "sim/walking/idle_spots.h"

// Another Zora in a walk's way: each decision waits, plans again, steps aside, asks the other to make way, runs
// the last resort or gives up; the trees it pushes come back through blockedTreeReturned.
namespace wrn::sim::vm_detail {

namespace {

using Step = RouteBlock::Step;

constexpr std::uint16_t kWaitTree = 443;
constexpr std::uint16_t kRouteFailureTree = 398;
constexpr const char* kLastResortTree = "CT - Route Blocked";
constexpr std::uint32_t kPushWithStackObject = 7;

constexpr int kDeepestDecision = 9; // decisions nested in one go before the route fails
constexpr std::uint16_t kMostDecisions = 1000;
constexpr float kMovedAway = 0.5f; // tiles from the last decision's place that start the counting again
constexpr std::size_t kMostRemembered = 64;
constexpr std::size_t kMotiveThatStops = 11; // below 0 the blocker won't move for a while
constexpr std::uint16_t kGlobalSlotNumbers = 1000;

bool steppingAside(const Walking& walking) { return walking.asideDestination != 0; }

// Whether the blocker stands elsewhere than when the route was planned; false when it was not remembered.
struct Remembered {
    bool known = false;
    bool moved = false;
};

// Compares raw positions, so the smallest shift counts as moved. A Zora that was not recorded
// gives false for both fields.
Remembered rememberedPlace(const RouteBlock& block, const SimObject& blocker) {
    for (const RouteBlock::ZoraAt& at : block.zora)
        if (at.id == blocker.id) return {true, at.x != blocker.x || at.y != blocker.y};
    return {};
}

// A filled step that holds nothing but the branch to leave by, in contrast to planAgain, whose
// result is empty.
Execution::BlockedStep done(bool branch) {
    Execution::WalkStep step;
    step.branch = branch;
    return handOn(step);
}

} // namespace

// Prepares a tree push without running it. If the tree is missing the result is nullopt and the
// block is unchanged, so callers need their own fallback. Arguments beyond the room in
// push.arguments are cut off.
std::optional<Execution::WalkStep> Execution::blockedTree(Walking& walking, RouteBlock::Step step, std::uint32_t group,
                                                          std::uint16_t tree, std::int16_t stackObject,
                                                          std::initializer_list<std::int16_t> arguments) {
    std::shared_ptr<const bhav::Behavior> behavior = code.behavior(group, tree);
    if (!behavior) return std::nullopt;
    WalkStep push;
    push.kind = kPushWithStackObject;
    push.group = group;
    push.tree = tree;
    push.behavior = std::move(behavior);
    std::copy_n(arguments.begin(), std::min(arguments.size(), push.arguments.size()), push.arguments.begin());
    push.stackObject = stackObject;
    push.codeGroup = me().group;
    walking.block.step = step;
    walking.block.treeReturned = false;
    return push;
}

// The order of the tests matters: bad or vanished blockers end the route first, then come walking
// blockers, and last those standing still. block.decisions counts the attempts against one blocker
// and drives the escalation from waiting to the last resort.
Execution::BlockedStep Execution::routeBlocked(SimObject& zora, Walking& walking, std::int16_t blockerId, int depth) {
    RouteBlock& block = walking.block;
    block.step = Step::none;
    block.askedAt.reset();
    // Depth grows when askToMove finds no way on and decides again within the same call. This
    // bound ends that recursion.
    if (depth >= kDeepestDecision) {
        WRN_WARN_ONCE("routing: a blocked route deciding again too often in one go fails, blocked by a person");
        return routeFailed(zora, walking, kBlockedRouteFailed, blockerId);
    }
    // Stays at 1000 once there, since min(1000, 999) + 1 is 1000 again.
    block.decisions = static_cast<std::uint16_t>(std::min<std::uint16_t>(block.decisions, kMostDecisions - 1) + 1);
    if (blockerId == 0) return routeFailed(zora, walking, kNobodyToWaitFor, 0);
    if (block.blocker != blockerId) {
        block.blocker = blockerId;
        block.decisions = 1;
    }
    const auto [x, y] = tilesOf(zora);
    // The walker has made progress since the last decision, so earlier attempts no longer count
    // against it.
    if (block.lastPlace && std::hypot(x - block.lastPlace->first, y - block.lastPlace->second) >= kMovedAway)
        block.decisions = 1;
    block.lastPlace = std::pair{x, y};
    if (block.askedZora != 0 && !world().find(block.askedZora)) {
        block.askedZora = 0;
        block.askedInteraction = 0;
    }
    SimObject* blocker = world().find(blockerId);
    if (!blocker) return routeFailed(zora, walking, kNobodyToWaitFor, blockerId);
    if (!isPerson(*blocker)) return routeFailed(zora, walking, kBlockedByObject, blockerId);
    const Remembered remembered = rememberedPlace(block, *blocker);

    if (routing(*blocker)) {
        const RouteBlock& theirs = blocker->walking->block;
        if (theirs.blocker != zora.id) {
            // The blocker is walking and not held up by this Zora, so it will probably clear the
            // way. The first decision waits, the second plans again if the blocker has moved since
            // planning, and everything after that is the last resort.
            if (block.decisions <= 1) return blockedAnimation(zora, walking);
            if (block.decisions == 2 && remembered.moved) return planAgain();
            return lastResort(zora, walking);
        }
        // Each is in the other's way: the first to decide steps aside.
        if (!steppingAside(walking) && !walking.nested && block.asideCount == 0 && block.decisions <= 2 &&
            stepAside(zora, walking, *blocker))
            return planAgain();
        if (steppingAside(walking) || walking.nested) return lastResort(zora, walking);
        if (theirs.aside) {
            // Waiting while the other steps aside is not charged as an attempt. The count is at
            // least 1 here, so it cannot wrap below zero.
            --block.decisions;
            return blockedAnimation(zora, walking);
        }
        // Up to four decisions are allowed, and just for a blocker whose earlier place is known.
        // Without that place there is no telling whether a new plan could differ.
        if (block.decisions >= 5 || !remembered.known) return lastResort(zora, walking);
        if (remembered.moved) return planAgain();
        return blockedAnimation(zora, walking);
    }

    if (blocker->motives[kMotiveThatStops] < 0.0f) {
        // One new plan is tried around a blocker in this state; the second decision fails without
        // asking it to move.
        if (block.decisions >= 2) return routeFailed(zora, walking, kBlockedRouteFailed, blockerId);
        return planAgain();
    }
    if (block.decisions < 2 && remembered.moved) return planAgain();
    // An open request counts as asking already done, so the same blocker is not asked twice over.
    if (block.decisions >= 4 || block.askedZora != 0) return lastResort(zora, walking);
    if (askedToMove(zora, walking, *blocker)) {
        block.step = Step::askToMove;
        block.askCount = 0;
        block.lastAsk.reset();
        // Depth is passed on unchanged; askToMove adds one if it comes back here.
        return askToMove(zora, walking, depth);
    }
    if (block.asideCount != 0) return lastResort(zora, walking);
    if (stepAside(zora, walking, *blocker)) return planAgain();
    return lastResort(zora, walking);
}

Execution::BlockedStep Execution::blockedAnimation(SimObject& zora, Walking& walking) {
    RouteBlock& block = walking.block;
    // The tree gets the number of earlier waits, 0 the first time, because the count goes up
    // afterwards. Without the tree the walk plans again.
    std::optional<WalkStep> pushed =
        blockedTree(walking, Step::waitAnimation, kGlobalGroup, kWaitTree, zora.id, {block.waitCount, block.blocker});
    block.waitCount = countedOnce(block.waitCount);
    return pushed ? handOn(*pushed) : planAgain();
}

Execution::BlockedStep Execution::lastResort(SimObject& zora, Walking& walking) {
    RouteBlock& block = walking.block;
    // Tried once per block state, and the mark is set after a successful push, so a missing tree
    // does not use it up.
    if (!walking.nested && !steppingAside(walking) && !block.lastResortTried) {
        if (auto found = treeByName(code, zora.group, kLastResortTree)) {
            // Slot 5 is passed as 5, or as 1005 when it is a global slot.
            const auto slotNumber =
                static_cast<std::int16_t>(walking.slotIndex + (walking.globalSlot ? kGlobalSlotNumbers : 0));
            std::optional<WalkStep> pushed =
                blockedTree(walking, Step::lastResort, found->first, found->second, block.blocker,
                            {walking.targetId, slotNumber, walking.route.goalBone, 0});
            if (pushed) {
                block.lastResortTried = true;
                return handOn(*pushed);
            }
        }
    }
    return routeFailed(zora, walking, kBlockedRouteFailed, block.blocker);
}

// Ends the walk with a result in person data, through the route-failure tree if the walk reports
// failures. After either ending the walking reference is dangling, so callers must return at once.
Execution::BlockedStep Execution::routeFailed(SimObject& zora, Walking& walking, std::int16_t result,
                                              std::int16_t blockerId) {
    // Failing to reach the aside destination does not fail the real walk, so no result is written.
    if (steppingAside(walking)) {
        // The walk that was interrupted to step aside is taken up again.
        endAside(walking);
        return planAgain();
    }
    zora.ensurePersonData()[kRouteResultData] = result;
    if (!walking.nested && walking.reportFailure) {
        std::optional<WalkStep> pushed = blockedTree(walking, Step::routeFailure, kGlobalGroup, kRouteFailureTree,
                                                     zora.id, {result, blockerId, 1, 1});
        if (pushed) {
            // Copied out before dropWalk frees the Walking object that holds these values. The
            // record stays on the Zora.
            RouteEndRecord note;
            note.frameIndex = walking.frameIndex;
            note.frameTreeGroup = walking.frameTreeGroup;
            note.frameTree = walking.frameTree;
            note.frameNode = walking.frameNode;
            note.failed = true;
            zora.routeEndRecord = note;
            dropWalk(zora);
            return handOn(*pushed);
        }
    }
    dropWalk(zora);
    return done(false);
}

// Resumes according to the step noted when the tree was pushed. Asking restarts at depth 0 because
// a tree has run in between, and a last resort that returned true earns a new plan.
Execution::BlockedStep Execution::blockedTreeReturned(SimObject& zora, Walking& walking) {
    RouteBlock& block = walking.block;
    switch (block.step) {
    case Step::none:
    case Step::waitAnimation:
        block.step = Step::none;
        return planAgain();
    case Step::askToMove:
        return askToMove(zora, walking, 0);
    case Step::lastResort:
        block.step = Step::none;
        if (block.treeValue) return planAgain();
        return routeFailed(zora, walking, kBlockedRouteFailed, block.blocker);
    default:
        dropWalk(zora);
        return done(false);
    }
}

// Cancels the queued interaction if the asked Zora still exists and clears the note in any case,
// so a second call does nothing.
void Execution::releaseWait(RouteBlock& block) {
    if (block.askedZora != 0 && block.askedInteraction != 0) {
        if (SimObject* asked = world().find(block.askedZora))
            cancelInteraction(world(), *asked, block.askedInteraction);
    }
    block.askedZora = 0;
    block.askedInteraction = 0;
}

void Execution::dropWalk(SimObject& zora) {
    Walking* walking = zora.walking.get();
    if (!walking) return;
    releaseWait(walking->block);
    // A walk that is stepping aside holds two blocks, and the saved one may have a request of its
    // own to withdraw.
    if (walking->savedBlock) releaseWait(*walking->savedBlock);
    zora.walking.reset();
}

// Replaces the earlier snapshot with the current places of other people on the lot, at most 64.
// Anyone past that limit later counts as unknown, which sends a mutual block to the last resort.
void Execution::rememberZora(Walking& walking) {
    std::vector<RouteBlock::ZoraAt>& remembered = walking.block.zora;
    remembered.clear();
    const SimObject* running = meOrNull;
    for (const std::int16_t id : world().personIds()) {
        if (remembered.size() >= kMostRemembered) break;
        const SimObject* object = world().findIncludingRemoved(id);
        if (!object || object == running || object->removed || !isPerson(*object) || !onLot(*object)) continue;
        remembered.push_back({object->id, object->x, object->y});
    }
}

// Clears matching notes without cancelling anything, unlike releaseWait, since the interaction
// concerned is the one being carried out. Saved blocks are searched too, as a walker may have
// asked before it stepped aside.
void forgetMakeWayAsks(World& world, const SimObject& zora) {
    const std::uint32_t running = zora.running ? zora.running->id : 0;
    const std::uint32_t atOnce = zora.continued ? zora.continued->id : 0;
    // Zero stands for no interaction; with neither present there is nothing to match.
    if (running == 0 && atOnce == 0) return;
    const auto forget = [&](RouteBlock& block) {
        if (block.askedZora != zora.id) return;
        if (block.askedInteraction != running && block.askedInteraction != atOnce) return;
        block.askedZora = 0;
        block.askedInteraction = 0;
    };
    for (const auto& [id, object] : world.objects) {
        if (!object || !object->walking) continue;
        forget(object->walking->block);
        if (object->walking->savedBlock) forget(*object->walking->savedBlock);
    }
}

void installRouteBlocked(VmHooks& hooks) {
    // The Zora passed in is the one whose instruction ended, so it is other walkers' notes about
    // it that are cleared.
    hooks.routeEnded = [](Execution& run, const SimObject& zora) { forgetMakeWayAsks(run.world(), zora); };
}

} // namespace wrn::sim::vm_detail

/*
 * Decides whether a blocking Zora can be asked to move, follows that request over time, and
 * handles the walker's own step to the side. Both ways go through makeDestination, which creates
 * an object carrying its own routing slot and records its id with the Zora that is to move.
 * askedToMove queues an interaction on that object for the blocker, and askToMove then pushes
 * trees until the blocker is out of reach or the time is up. stepAside instead swaps the walk's
 * block state for a fresh one and points the walk at the new object; endAside swaps the state
 * back.
 */
#include "sim/primitives/routing/route_blocked.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "diag/log.h"
#include "sim/core/code_source.h"
#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/primitives/interactions/interaction_queue.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/walking/make_way.h"

// Making way: asking a standing Zora to step to a destination made for it, and stepping aside to one made for the
// walker, with the walk's state kept to take up again.
namespace wrn::sim::vm_detail {

namespace {

using Step = RouteBlock::Step;

constexpr std::uint16_t kAskTree = 444;
constexpr std::uint16_t kKeepAskingTree = 445;
constexpr std::uint32_t kWaitStep = 1;

constexpr float kMostAskingApart = 2.0f; // tiles: a Zora further away is not asked
constexpr float kAskingReach = 1.25f;    // tiles: the asking ends beyond this
constexpr float kClosenessScale = 24.0f; // the keep-asking tree's closeness per tile inside the reach
constexpr float kNearGoal = 1.2247449f;  // tiles: a Zora this near the walk's goal steps around it instead
constexpr double kAskingMs = 126.0;      // how long an asked Zora is given to start moving
constexpr double kSlowAskingMs = 420.0;
constexpr std::int16_t kSlowToAnswer = 0x40; // object data 8
constexpr std::size_t kPriorityData = 33;
constexpr std::size_t kMakeWayData = 159;
constexpr std::int16_t kMakesWayAnyway = 0x2; // person data 159: asked whatever it does
// Counts waiting entries, since the running interaction is held apart from the queue. With six
// waiting a seventh is accepted; with seven the request is refused.
constexpr std::size_t kFullQueue = 7;
constexpr std::size_t kMostDestinations = 15;

bool isDestinationGuid(const SimObject& object, std::uint32_t guid) {
    // A definition without its GUID's high word carries only the low one.
    if (object.definition.words.size() <= kGuidHighWord) return (guidOf(object) & 0xFFFF) == (guid & 0xFFFF);
    return guidOf(object) == guid;
}

// The Zora runs or waits for a make-way interaction already.
bool makingWay(const World& world, const SimObject& zora) {
    // Interaction number 3 alone proves nothing, as the number belongs to whichever object is the
    // target. The target must therefore still exist and be one of the two destination types.
    const auto isMakeWay = [&world](const QueuedInteraction& entry) {
        if (entry.index != kMakeWayInteraction) return false;
        const SimObject* target = world.find(entry.target);
        return target &&
               (isDestinationGuid(*target, kDestinationGuid) || isDestinationGuid(*target, kOtherDestinationGuid));
    };
    if (zora.running && isMakeWay(*zora.running)) return true;
    return std::any_of(zora.queue.begin(), zora.queue.end(), isMakeWay);
}

// Flags and attenuation come from the destination's own interaction table, while the priority is
// the one worked out by the asking side.
QueuedInteraction makeWayEntry(const SimObject& destination, const ttab::Interaction& interaction,
                               std::int16_t priority) {
    QueuedInteraction entry;
    entry.target = destination.id;
    entry.targetCodeGroup = destination.group;
    entry.index = kMakeWayInteraction;
    entry.actionTree = interaction.actionTree;
    entry.priority = priority;
    entry.pusher = -1;
    entry.tableFlags = interaction.flags;
    entry.tableValue = interaction.attenuationCode;
    entry.tableWeight = interaction.attenuationValue;
    entry.sub = (interaction.flags & interaction_flag::kSub) != 0;
    return entry;
}

} // namespace

// Returns true once the request is queued and noted in the walk's block; on false no destination
// is left behind. The cheap refusals come first, because from makeDestination on there is an
// object to undo.
bool Execution::askedToMove(SimObject& zora, Walking& walking, SimObject& blocker) {
    if (tilesApart(zora, blocker) > kMostAskingApart) return false;
    if (makingWay(world(), blocker)) return false;
    // One below the walker's own priority, and at least 1. A walker at 5 asks with 4, so a blocker
    // at 3 is asked and one at 4 is not; a walker at 0 is raised to 2 and asks with 1.
    const auto priority =
        static_cast<std::int16_t>(std::max<std::int16_t>(personDataValue(zora, kPriorityData), 2) - 1);
    if ((personDataValue(blocker, kMakeWayData) & kMakesWayAnyway) == 0 &&
        personDataValue(blocker, kPriorityData) >= priority)
        return false;
    // A blocker that is itself waiting for someone it asked is left alone, which keeps requests
    // from forming a chain or a ring.
    if (blocker.walking && blocker.walking->block.askedZora != 0) return false;

    // While stepping aside, the walk's current goal is the aside destination and not the original
    // target.
    const SimObject* goal = world().find(walking.asideDestination != 0 ? walking.asideDestination : walking.targetId);
    const int kind = goal && tilesApart(*goal, blocker) < kNearGoal ? 1 : 0;
    SimObject* destination = makeDestination(blocker, zora, kind);
    if (!destination) return false;
    ObjectInteractions found = interactionsOf(code, *destination);
    const ttab::Interaction* interaction = found.table ? ttab::find(*found.table, kMakeWayInteraction) : nullptr;
    // The destination had to exist before its interactions could be looked up, so a refusal here
    // takes it back: its id leaves the blocker's list and the object leaves the world.
    if (!interaction || blocker.queue.size() >= kFullQueue) {
        std::erase(blocker.destinations, destination->id);
        world().remove(*destination);
        return false;
    }
    queueInteraction(blocker, makeWayEntry(*destination, *interaction, priority));
    walking.block.askedZora = blocker.id;
    // The id is read from the back of the queue straight after queueing. Queue nothing between
    // these steps, or a later cancel would hit the wrong interaction.
    walking.block.askedInteraction = blocker.queue.back().id;
    return true;
}

// Runs once when the request is made and again whenever one of its trees returns. The first pass
// stamps the time and pushes the opening tree, later passes push the keep-asking tree until the
// time is up, and a blocker that is gone, off the lot or out of reach leads to a new plan.
Execution::BlockedStep Execution::askToMove(SimObject& zora, Walking& walking, int depth) {
    RouteBlock& block = walking.block;
    SimObject* asked = world().find(block.askedZora);
    if (!asked) {
        block.askedZora = 0;
        block.askedInteraction = 0;
    } else if (onLot(zora) && onLot(*asked) && tilesApart(zora, *asked) <= kAskingReach) {
        const double now = world().simulationTime;
        if (!block.askedAt) {
            block.askedAt = now;
            if (auto pushed = blockedTree(walking, Step::askToMove, kGlobalGroup, kAskTree, asked->id, {}))
                return handOn(*pushed);
            // Without the tree the decision is made again one level deeper. The growing depth is
            // what ends such a loop.
            return routeBlocked(zora, walking, block.blocker, depth + 1);
        }
        const bool slowToAnswer = (asked->objectData[kFlagsData] & kSlowToAnswer) != 0;
        if (now - *block.askedAt < (slowToAnswer ? kSlowAskingMs : kAskingMs)) {
            // A second pass at the same simulation time would push the tree again without time
            // having moved on, so it hands back a wait.
            if (block.lastAsk == now) {
                WalkStep wait;
                wait.kind = kWaitStep;
                return handOn(wait);
            }
            block.lastAsk = now;
            // At 0.5 tiles this gives (1.25 - 0.5) * 24 = 18. At the very edge the product is 0
            // and is raised to 1.
            const auto closeness = static_cast<std::int16_t>(
                std::max(1.0f, std::trunc((kAskingReach - tilesApart(zora, *asked)) * kClosenessScale)));
            if (auto pushed = blockedTree(walking, Step::askToMove, kGlobalGroup, kKeepAskingTree, zora.id,
                                          {block.askCount, closeness})) {
                block.askCount = countedOnce(block.askCount);
                return handOn(*pushed);
            }
        }
        // Time is up or the tree is missing. The request stays noted in askedZora, which makes
        // routeBlocked choose the last resort over asking a standing blocker again.
        return routeBlocked(zora, walking, block.blocker, depth + 1);
    }
    block.step = Step::none;
    block.askedAt.reset();
    return planAgain();
}

// Gives the walker a destination of its own, leaving the walk untouched if none can be made.
bool Execution::stepAside(SimObject& zora, Walking& walking, SimObject& blocker) {
    SimObject* destination = makeDestination(zora, blocker, 0);
    if (!destination) return false;
    RouteBlock& live = walking.block;
    // Counted before the state is saved, so the count comes back with endAside and routeBlocked
    // can see that this walk has already stepped aside.
    ++live.asideCount;
    // Taken out first because live refers to walking.block, which the next lines replace.
    const std::int16_t blockerId = live.blocker;
    walking.savedBlock = std::move(live);
    walking.block = RouteBlock{};
    walking.block.blocker = blockerId;
    walking.block.aside = true;
    walking.asideDestination = destination->id;
    return true;
}

// Cancels a request made during the detour before the saved state overwrites the note of it.
// Clearing asideDestination is what makes the original target the goal again.
void Execution::endAside(Walking& walking) {
    releaseWait(walking.block);
    if (walking.savedBlock) {
        walking.block = std::move(*walking.savedBlock);
        walking.savedBlock.reset();
    }
    walking.asideDestination = 0;
}

SimObject* Execution::makeDestination(SimObject& zora, const SimObject& other, int kind) {
    // A Zora keeping 15 destinations still gets another; at 16 the call is refused.
    if (zora.destinations.size() > kMostDestinations) {
        WRN_WARN_ONCE("routing: a Zora keeping too many destinations to make way makes no more");
        return nullptr;
    }
    std::optional<slot::Entry> slot = makeWaySlot(kind, zora, other);
    const ObjectType* type = code.objectType(kDestinationGuid);
    // Slot and type are both settled before anything is created, so these failures need no
    // undoing.
    if (!slot || !type) return nullptr;
    SimObject& made = makeObject(world(), code, *type);
    // The object stands where the Zora stands now. The way out is described by its routing slot,
    // not by its position.
    made.x = zora.x;
    made.y = zora.y;
    made.level = zora.level;
    made.tileX = zora.tileX;
    made.tileY = zora.tileY;
    made.tileLevel = zora.tileLevel;
    made.onGrid = zora.onGrid;
    made.ownRoutingSlot = std::move(slot);
    world().updateRoom(made);
    startCreated(made, *type);
    // The object may be gone once startCreated returns, so its id is recorded after this check.
    if (made.removed) return nullptr;
    zora.destinations.push_back(made.id);
    return &made;
}

// A returned route has at least one point. A vanished destination, a missing slot, no route
// planner or an empty route all give nullopt.
std::optional<SlotRoute> Execution::stepAsideRoute(SimObject& zora, Walking& walking) {
    const SimObject* destination = world().find(walking.asideDestination);
    if (!destination || !destination->ownRoutingSlot || !world().slotRoute) return std::nullopt;
    SlotRoute route = world().slotRoute(zora, *destination, *destination->ownRoutingSlot, {});
    if (route.points.empty()) return std::nullopt;
    return route;
}

} // namespace wrn::sim::vm_detail

/*
 * Turns the operands of a routing instruction into a slot, has the world plan a route to it, and
 * records the result in the Zora's person data. A first plan reads the goal from the frame and the
 * slot from the operands, while a repeated one takes both from the walk, unless the call brings
 * its own slot entry. routeTree looks up the trees that objects supply for routes, and goalCheck
 * uses it together with the goal data that planSlotRoute stored earlier. walkInterrupted decides
 * whether a walk has to give way.
 */
#include <algorithm>
#include <string>

#include "formats/code/slot.h"
#include "sim/core/code_source.h"
#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/primitives/routing/slot_routes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/operands.h"

// Where a routing instruction sends its Zora: the slot its operands name, the route the lot plans to it, the route
// trees of objects, and whether the walk may be cut off.
namespace wrn::sim::vm_detail {

namespace {

// Where the operands take the slot number from.
enum SlotSource : std::uint16_t { kFromParam = 0, kLiteral = 1, kGlobalLiteral = 2, kFromLocal = 3 };

// Bits of operand byte 4.
constexpr int kNoFailureTreeBit = 0;
constexpr int kNumberInTempBit = 1;
constexpr int kEntryBit15Bit = 3;

// Bits of a routing slot's flags that routing primitives set on the slots they route to.
constexpr std::uint32_t kFailureTreeFlag = 1u << 14;
constexpr std::uint32_t kEntryFlag15 = 1u << 15;
constexpr std::uint16_t kBadNumberBit = 0x8000;

constexpr std::size_t kDoNotInterruptData = 71;
constexpr std::size_t kPriorityData = 33;

[[noreturn]] void badSlot(std::uint32_t number) {
    stop(Outcome::error, "invalid routing slot specified", std::to_string(number));
}

struct NamedSlot {
    std::uint16_t number = 0; // as the operands name it
    std::uint16_t index = 0;
    bool global = false;
};

// Reads the slot number from a param, a local, temp 0 or the operand itself, and splits it into
// list and index. A literal 1003 names global slot 3, because numbers from kGlobalSlotNumber up
// are global; the global source with 3 names the same slot directly.
NamedSlot slotOfOperands(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    const std::uint16_t word = operandWord(instruction, 0);
    const std::uint16_t source = operandWord(instruction, 2);
    std::uint16_t number = 0;
    switch (source) {
    case kFromParam:
        number = static_cast<std::uint16_t>(slotAt(frame.params, word, "param"));
        break;
    case kLiteral:
        number = operandBit(instruction.operands[4], kNumberInTempBit) ? static_cast<std::uint16_t>(run.thread.temps[0])
                                                                       : word;
        break;
    case kGlobalLiteral:
        number = word;
        break;
    case kFromLocal:
        number = static_cast<std::uint16_t>(slotAt(frame.locals, word, "local"));
        break;
    default:
        badSlot(source);
    }
    // Params, locals and temps can hold negative values. As an unsigned word -1 is 0xFFFF, whose
    // top bit is set, so it stops here.
    if ((number & kBadNumberBit) != 0) badSlot(number);
    NamedSlot named{number, number, source == kGlobalLiteral};
    if (number >= kGlobalSlotNumber) {
        named.global = true;
        named.index = static_cast<std::uint16_t>(number - kGlobalSlotNumber);
    }
    return named;
}

} // namespace

// Levels count from 1 while the room map counts from 0, so level 1 asks for 0. The point's second
// coordinate is passed before its first.
std::int16_t roomArgument(const World& world, std::pair<float, float> point, std::int32_t level) {
    return static_cast<std::int16_t>(world.roomMap.roomAt(level - 1, point.second, point.first));
}

// Person data 71 outranks everything else, even a cancelled interaction. After that a cancelled
// running or continued interaction ends the walk, and so does the first queued entry that is not a
// sub entry, if its priority is strictly higher. Equal priority does not interrupt, and entries
// behind that first one are not looked at.
bool Execution::walkInterrupted(const SimObject& zora) {
    if (personDataValue(zora, kDoNotInterruptData) != 0) return false;
    if ((zora.running && zora.running->cancelled) || (zora.continued && zora.continued->cancelled)) return true;
    const auto first =
        std::find_if(zora.queue.begin(), zora.queue.end(), [](const QueuedInteraction& entry) { return !entry.sub; });
    return first != zora.queue.end() && first->priority > personDataValue(zora, kPriorityData);
}

// Answers nullopt both for a goal that is missing or off the lot and for a route that could not be
// planned. Only the second case sets failureNoted and writes a reason to the person data, so
// callers can tell them apart.
std::optional<Execution::SlotPlan> Execution::planSlotRoute(SimObject& zora, SlotRouteCall& call,
                                                            const Walking* walking) {
    call.failureNoted = false;
    const SimObject* goal = world().find(walking ? walking->targetId : call.frame.stackObject);
    if (!goal || !onLot(*goal)) return std::nullopt;
    if (!world().slotRoute) stop(Outcome::unsupported, "routing needs the lot's route grid");

    SlotPlan plan;
    plan.goal = goal->id;
    // An entry supplied by the call is used with its own flags and without joints. No slot is
    // recorded in the plan, and the goal data further down stays as it was.
    if (call.entry) {
        plan.failureTree = (call.entry->routeFlags & kFailureTreeFlag) != 0;
        plan.route = world().slotRoute(zora, *goal, *call.entry, {});
    } else {
        NamedSlot named{};
        if (walking) {
            named.index = walking->slotIndex;
            named.global = walking->globalSlot;
            named.number = static_cast<std::uint16_t>(named.index + (named.global ? kGlobalSlotNumber : 0));
        } else {
            named = slotOfOperands(*this, call.instruction, call.frame);
        }
        const ObjectType* type = code.objectType(guidOf(*goal));
        const slot::Entry* chosen = nullptr;
        if (named.global) {
            const std::vector<slot::Entry>& slots = code.globalSlots();
            if (named.index < slots.size()) chosen = &slots[named.index];
        } else if (named.index == 0 && goal->ownRoutingSlot) {
            chosen = &*goal->ownRoutingSlot;
        } else if (type && named.index < type->routingSlots.size()) {
            chosen = &type->routingSlots[named.index];
        }
        if (!chosen) badSlot(named.number);
        // The flags are changed on a copy, since the chosen entry belongs to a list or object that
        // other routes use too.
        slot::Entry copy = *chosen;
        const std::uint8_t flags = call.instruction.operands[4];
        copy.routeFlags &= ~(kFailureTreeFlag | kEntryFlag15);
        // Bit 0 works in reverse: it is set to do without the failure tree. Operand byte 4 of 0x08
        // therefore sets both flags, and 0x01 sets neither.
        if (!operandBit(flags, kNoFailureTreeBit)) copy.routeFlags |= kFailureTreeFlag;
        if (operandBit(flags, kEntryBit15Bit)) copy.routeFlags |= kEntryFlag15;
        plan.failureTree = (copy.routeFlags & kFailureTreeFlag) != 0;
        const std::uint32_t group = named.global ? kGlobalGroup : (type ? type->group : goal->group);
        plan.route = world().slotRoute(zora, *goal, copy, slotJoints(*goal, copy, group));
        plan.slotIndex = named.index;
        plan.globalSlot = named.global;
        // Global slots get their offset back, so index 3 is recorded as 1003 and stays distinct
        // from the object's own slot 3.
        plan.slotNumber = static_cast<std::int16_t>(named.index + (named.global ? kGlobalSlotNumber : 0));
    }

    PersonData& data = zora.ensurePersonData();
    // An empty list of points is how a failed plan shows; its reason becomes the route result, and
    // success writes 0.
    const bool routed = !plan.route.points.empty();
    data[kRouteResultData] = routed ? 0 : static_cast<std::int16_t>(plan.route.reason);
    if (!routed) {
        call.failureTree = plan.failureTree;
        call.failureNoted = true;
        return std::nullopt;
    }
    if (!call.entry) {
        data[kGoalObjectData] = plan.goal;
        data[kGoalSlotData] = plan.slotNumber;
        data[kGoalIndexData] = plan.route.goalBone;
    }
    return plan;
}

// Answers nullopt when the type is unknown, its function table is too short or the entry's tree is
// 0. A tree that is named but cannot be found stops the run. The kind set here is the pre-route
// one; pushOf does not copy it and sets the kind its caller gives.
std::optional<Execution::TurnStep> Execution::routeTree(const SimObject& object, std::uint16_t function) {
    const ObjectType* type = code.objectType(guidOf(object));
    const std::vector<objf::Function>* functions = type ? code.objectFunctions(*type) : nullptr;
    if (!functions || function >= functions->size()) return std::nullopt;
    const std::uint16_t tree = (*functions)[function].actionTree;
    if (tree == 0) return std::nullopt;
    TurnStep step;
    step.kind = kStepPreRoute;
    step.group = groupOfTree(code, object.group, tree);
    step.tree = tree;
    step.behavior = code.behavior(step.group, tree);
    if (!step.behavior) stop(Outcome::missingCode, "BHAV not found", hex(step.group, 8) + " " + hex(tree, 4));
    return step;
}

std::optional<Execution::WalkStep> Execution::goalCheck(SimObject& zora, const Frame& frame, float remaining) {
    Walking* walking = zora.walking.get();
    const SimObject* owner = world().find(frame.interactionObject);
    if (!walking || !owner) return std::nullopt;
    const std::optional<TurnStep> tree = routeTree(*owner, kGoalCheckFunction);
    if (!tree) return std::nullopt;
    // The distance handed over covers the remainder beyond the stair too. Counting starts at its
    // first point, so the straight gap between the two halves is included.
    if (walking->restAfterStair && !walking->route.points.empty())
        remaining += routeLength(walking->route.points.back(), walking->restAfterStair->points, 0);
    WalkStep step = pushOf(*tree, kStepGoalCheck);
    step.stackObject = frame.stackObject;
    step.codeGroup = owner->group;
    step.arguments[0] = personDataValue(zora, kGoalSlotData);
    step.arguments[1] = personDataValue(zora, kGoalIndexData);
    // The tree gets hundredths: 2.5 left becomes 250, and 400 left would be 40000 and is held at
    // 32767.
    step.arguments[3] = treeArgument(remaining * 100.0f);
    walking->goalCheckPending = true;
    // The old answer is cleared with the new push, so walkRouteStep cannot take an earlier check's
    // value for this one.
    walking->goalCheckReturned = false;
    return step;
}

} // namespace wrn::sim::vm_detail

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/code/slot.h"
#include "sim/core/object_type.h"
#include "sim/primitives/routing/slot_routes.h"
#include "sim/vm/vm.h"
#include "support/blocked_walk_lot.h"
#include "support/scripted_slot_route.h"

namespace wrn::test {

// A walking lot on which the Zora runs Go To Routing Slot from the routing frame of its thread (tree 0x1010, node
// 3, in the code group) toward the goal, the frame's stack object and code owner, which stands at (6, 1) with two
// routing slots; the route-to-slot service is a script and the route trees are given by the test.
class RoutingSlotLot : public BlockedWalkLot {
public:
    static constexpr std::uint32_t kZoraGuid = 0x2001;
    static constexpr std::uint32_t kGoalGuid = 0x2002;

    RoutingSlotLot() : goal(add(ObjectSpec{.guid = kGoalGuid})) {
        sim::vm_detail::installGoToRoutingSlot(vm.hooks);
        sim::vm_detail::installRouteBlocked(vm.hooks);
        routes.install(world);
        typeFor(zora, kZoraGuid);
        sim::ObjectType& goalType = typeFor(goal, kGoalGuid);
        goalType.routingSlots = {slotAt(1.0f), slotAt(2.0f)};
        goal.x = 6 * 65536;
        goal.y = 65536;
        frame().group = kCodeGroup;
        frame().treeId = kRoutingTree;
        frame().node = kRoutingNode;
        frame().stackObject = goal.id;
        frame().interactionObject = goal.id;
    }

    static slot::Entry slotAt(float x) {
        slot::Entry entry;
        entry.type = 3;
        entry.x = x;
        return entry;
    }

    // Gives the object's type the function's action tree, named "f<function>".
    void giveFunction(const sim::SimObject& object, std::uint16_t function, std::uint16_t tree) {
        const sim::ObjectType& type = code.types.at(sim::guidOf(object));
        std::vector<objf::Function>& functions = code.functions[sim::codeKey(type.group, type.instance)];
        if (functions.size() <= function) functions.resize(function + 1u);
        functions[function].actionTree = tree;
        giveTree(sim::groupOfTree(code, object.group, tree), tree, "f" + std::to_string(function));
    }
    // The pre-route, arrival and goal-check trees of the Zora and the goal.
    void giveRouteTrees() {
        giveFunction(zora, sim::vm_detail::kPreRouteFunction, 0x1037);
        giveFunction(zora, sim::vm_detail::kArrivalFunction, 0x1038);
        giveFunction(goal, sim::vm_detail::kGoalCheckFunction, 0x1039);
    }

    // Opcode 45 with the slot word, its source and the flags of byte 4.
    static bhav::Instruction goTo(std::uint16_t slot, std::uint16_t source = 1, std::uint8_t flags = 0) {
        return instructionOf(45, {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(slot >> 8),
                                  static_cast<std::uint8_t>(source), static_cast<std::uint8_t>(source >> 8), flags});
    }

    // One run of the instruction as the interpreter makes it.
    struct RouteRun {
        StepAnswer answer;
        sim::vm_detail::Execution::WalkStep step;
        std::string said; // "wait", "true", "false", the pushed tree's name, or the stop's message
    };
    RouteRun run(const bhav::Instruction& instruction, const slot::Entry* entry = nullptr) {
        RouteRun made;
        made.answer = attempt([&](sim::vm_detail::Execution& execution, StepAnswer&) {
            made.step = execution.goToRoutingSlot(instruction, frame(), entry);
        });
        if (made.answer.stopped)
            made.said = made.answer.message;
        else if (made.step.kind == sim::vm_detail::kStepWaits)
            made.said = "wait";
        else if (made.step.kind >= sim::vm_detail::kStepPreRoute && made.step.kind <= 7)
            made.said = made.step.behavior ? made.step.behavior->name : "no tree";
        else
            made.said = made.step.branch ? "true" : "false";
        return made;
    }
    // The answer the interpreter hands back when the pushed tree returns.
    void answerPreRoute(bool value) {
        zora.walking->preRouteValue = value;
        zora.walking->preRouteReturned = true;
    }
    void answerGoalCheck(bool value) {
        zora.walking->goalCheckValue = value;
        zora.walking->goalCheckReturned = true;
    }
    std::int16_t personData(std::size_t index) { return zora.ensurePersonData()[index]; }

    sim::SimObject& goal;
    ScriptedSlotRoute routes;

private:
    sim::ObjectType& typeFor(sim::SimObject& object, std::uint32_t guid) {
        object.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
        object.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
        sim::ObjectType type;
        type.group = kCodeGroup;
        type.instance = static_cast<std::uint16_t>(guid);
        type.definition = object.definition;
        code.addType(std::move(type));
        object.group = kCodeGroup;
        return code.types.at(guid);
    }
};

} // namespace wrn::test

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "formats/code/ttab.h"
#include "sim/primitives/interactions/pie_menu.h"
#include "support/primitive_harness.h"

namespace wrn::test {

inline constexpr std::uint16_t kTableId = 200;
inline constexpr std::uint32_t kAdultFlag = 0x40; // the row of an adult person of kind 0
inline constexpr std::uint16_t kOfferOpcode = 7;  // a switch member the tests fill: offers an action
inline constexpr std::uint16_t kExpressionOpcode = 2;
inline constexpr std::uint8_t kMyObjectData = 3;
inline constexpr std::uint8_t kLiteral = 7;
inline constexpr std::uint8_t kTemporary = 8;
inline constexpr std::uint8_t kAssign = 5;

// An interaction table entry as the tests want it.
inline ttab::Interaction entryOf(std::uint32_t number, std::uint16_t actionTree, std::uint16_t checkTree = 0,
                                 std::uint32_t flags = kAdultFlag) {
    ttab::Interaction entry;
    entry.number = number;
    entry.actionTree = actionTree;
    entry.checkTree = checkTree;
    entry.flags = flags;
    return entry;
}

// Sets a cell (owner, index) to a literal.
inline bhav::Instruction assign(std::uint8_t owner, std::uint16_t index, std::int16_t value) {
    auto literal = static_cast<std::uint16_t>(value);
    return instructionOf(kExpressionOpcode, {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8),
                                             static_cast<std::uint8_t>(literal),
                                             static_cast<std::uint8_t>(literal >> 8), 0, kAssign, owner, kLiteral});
}
inline bhav::Instruction setMyData(std::uint16_t index, std::int16_t value) {
    return assign(kMyObjectData, index, value);
}

// Offers the action "offer <operand 0>" with arguments (operand 0, operand 1), value operand 2 and icon GUID
// operand 3.
inline bhav::Instruction offer(std::uint8_t number, std::uint8_t second = 0, std::uint8_t value = 0,
                               std::uint8_t iconGuid = 0) {
    return instructionOf(kOfferOpcode, {number, second, value, iconGuid});
}

// The nodes one after another; the last one's true branch returns `last`.
inline bhav::Behavior chain(std::string name, std::vector<bhav::Instruction> nodes,
                            std::uint16_t last = bhav::kReturnTrue) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i].trueTarget = i + 1 < nodes.size() ? static_cast<std::uint16_t>(i + 1) : last;
    bhav::Behavior behavior;
    behavior.name = std::move(name);
    behavior.format = 0x8009;
    behavior.instructions = std::move(nodes);
    return behavior;
}

// An adult person as actor and an object with interaction table 200 in the harness's code group.
class PieMenuTest : public ::testing::Test {
protected:
    PieMenuTest() : actor(lot.person()), target(lot.add(ObjectSpec{.guid = 0x5000})) {
        actor.ensurePersonData()[58] = 30;
        target.definition.words[7] = kTableId;
        lot.vm.hooks.primitives[kOfferOpcode] = [](sim::vm_detail::Execution& run, const bhav::Instruction& at,
                                                   sim::Frame&) {
            if (run.offeredActions) {
                sim::OfferedAction action;
                action.name = "offer " + std::to_string(at.operands[0]);
                action.args = {at.operands[0], at.operands[1], 0, 0};
                action.value = at.operands[2];
                action.icon.guid = at.operands[3];
                run.offeredActions->push_back(std::move(action));
            }
            return true;
        };
    }

    void setTable(std::vector<ttab::Interaction> entries, std::uint32_t group = PrimitiveHarness::kCodeGroup,
                  std::uint16_t id = kTableId) {
        auto table = std::make_shared<ttab::InteractionTable>();
        table->interactions = std::move(entries);
        lot.code.interactionTables[sim::codeKey(group, id)] = std::move(table);
    }
    void addTree(std::uint16_t id, bhav::Behavior behavior, std::uint32_t group = PrimitiveHarness::kCodeGroup) {
        lot.code.addBehavior(group, id, std::move(behavior));
    }
    // A check tree that sets my object data index to value and returns `answer`.
    void addCheck(std::uint16_t id, std::vector<bhav::Instruction> nodes, bool answer = true) {
        addTree(id, chain("check", std::move(nodes), answer ? bhav::kReturnTrue : bhav::kReturnFalse));
    }

    sim::PieMenu menu(sim::PieMenuOptions options = {}) {
        return sim::pieMenu(lot.vm, lot.code, actor, target, options);
    }
    static std::vector<std::string> names(const sim::PieMenu& menu) {
        std::vector<std::string> found;
        for (const auto& choice : menu.choices)
            found.push_back(choice.name);
        return found;
    }

    PrimitiveHarness lot;
    sim::SimObject& actor;
    sim::SimObject& target;
};

} // namespace wrn::test

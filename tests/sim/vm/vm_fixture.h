/*
 * Shared ground for the Vm tests: short builders for instructions, trees and object definitions,
 * and a fixture that holds a code source, a world, a Vm and one thread. A test stores trees under
 * ids, starts one of them on the thread, and goes on with resume after a sleep. What the sleep and
 * probe opcodes do comes from hooks that the tests put into the Vm.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "formats/code/bhav.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"
#include "support/memory_code_source.h"

namespace wrn::test {

inline constexpr std::uint32_t kObjectGroup = 0x7F000001;
inline constexpr std::uint32_t kSemiGlobalGroup = 0x7F000002;
inline constexpr std::uint16_t kSleepOpcode = 0;
inline constexpr std::uint16_t kTrueOpcode = 115;
// Switch opcodes whose members tests fill with hooks of their own.
inline constexpr std::uint16_t kProbeOpcode = 7;
inline constexpr std::uint16_t kSecondProbeOpcode = 8;
inline constexpr std::uint16_t kThirdProbeOpcode = 11;
inline constexpr std::uint16_t kUseCountData = 62; // object data the World counts frame uses in

// With the default targets, a lone node makes a whole tree that returns what its opcode answers.
inline bhav::Instruction node(std::uint16_t opcode, std::uint16_t trueTarget = bhav::kReturnTrue,
                              std::uint16_t falseTarget = bhav::kReturnFalse,
                              std::initializer_list<std::uint8_t> operands = {}) {
    bhav::Instruction instruction;
    instruction.opcode = opcode;
    instruction.trueTarget = trueTarget;
    instruction.falseTarget = falseTarget;
    std::size_t i = 0;
    for (std::uint8_t byte : operands)
        instruction.operands[i++] = byte;
    return instruction;
}

inline bhav::Behavior tree(std::string name, std::vector<bhav::Instruction> nodes, std::uint8_t arguments = 0,
                           std::uint8_t locals = 0) {
    bhav::Behavior behavior;
    behavior.name = std::move(name);
    behavior.format = 0x8009;
    behavior.argumentCount = arguments;
    behavior.localCount = locals;
    behavior.instructions = std::move(nodes);
    return behavior;
}

inline objd::ObjectDefinition kindDefinition(std::uint16_t kind) {
    objd::ObjectDefinition definition;
    definition.name = kind == sim::kPersonKind ? "person" : "object";
    definition.words.assign(16, 0);
    definition.words[sim::kKindWord] = kind;
    return definition;
}

// A Vm over code built in the test, with a World to hold objects.
class VmTest : public ::testing::Test {
protected:
    void addGlobal(std::uint16_t id, bhav::Behavior behavior) {
        code.addBehavior(sim::kGlobalGroup, id, std::move(behavior));
    }

    sim::RunResult start(std::uint16_t id, std::vector<std::int16_t> args = {}, sim::SimObject* me = nullptr,
                         std::uint32_t codeGroup = kObjectGroup) {
        // The pointer to id asks for a new run of that tree. resume passes null instead, and the
        // thread carries on from the frames it has.
        return vm.execute(thread, codeGroup, me, &id, args);
    }

    sim::RunResult resume(sim::SimObject* me = nullptr) { return vm.execute(thread, kObjectGroup, me, nullptr, {}); }

    sim::SimObject& person() {
        sim::SimObject& zora = *world.create(kObjectGroup, kindDefinition(sim::kPersonKind), 0);
        // Made here because tests read the person data through the pointer directly.
        zora.ensurePersonData();
        return zora;
    }

    sim::SimObject& object() { return *world.create(kObjectGroup, kindDefinition(4), 0); }

    // Sleep waits the ticks its hook answers; the hook answers `ticks` and counts its calls.
    void sleepFor(std::int32_t ticks) {
        sleepTicks = ticks;
        // Reads sleepTicks when it is called, so a test can change the wait without a new hook.
        vm.hooks.sleepTicks = [this](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) {
            ++sleepCalls;
            return sleepTicks;
        };
    }

    // The code source and the world stand before vm because members are built in this order, and
    // vm is given both when it is built.
    MemoryCodeSource code;
    sim::World world;
    sim::Vm vm{code, sim::Limits{}, &world};
    sim::ThreadState thread;
    std::int32_t sleepTicks = 0;
    int sleepCalls = 0;
};

} // namespace wrn::test

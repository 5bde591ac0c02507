#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/code/bhav.h"
#include "sim/autonomy/motive_update.h"
#include "sim/core/lot_tick.h"
#include "sim/vm/run_result.h"

#include "lot_run_fixture.h"

namespace wrn::test {

inline constexpr std::uint16_t kStopOpcode = 8;    // stops the run with `stopWith`
inline constexpr std::uint16_t kMainTree = 0x1101; // the objects' main tree: sleeps a tick, then again
inline constexpr std::size_t kMotiveStepData = 27; // person data the motive step counts in

// A lot ticked by a LotTick over the run fixture. Sleep waits the ticks of its first operand byte.
class TickTest : public LotRunTest {
protected:
    TickTest() {
        vm.hooks.sleepTicks = [](sim::vm_detail::Execution&, const bhav::Instruction& instruction, sim::Frame&) {
            return static_cast<std::int32_t>(instruction.operands[0]);
        };
        vm.hooks.primitives[kStopOpcode] = [this](sim::vm_detail::Execution&, const bhav::Instruction&,
                                                  sim::Frame&) -> bool {
            sim::vm_detail::stop(stopWith, "stopped", "here");
        };
        addTree(kMainTree, {sleep(1, 0)});
    }

    static bhav::Instruction sleep(std::uint8_t ticks, std::uint16_t next = bhav::kReturnTrue) {
        bhav::Instruction instruction;
        instruction.opcode = 0;
        instruction.trueTarget = next;
        instruction.falseTarget = next;
        instruction.operands[0] = ticks;
        return instruction;
    }

    static bhav::Instruction stopping() {
        bhav::Instruction instruction;
        instruction.opcode = kStopOpcode;
        return instruction;
    }

    // Starts the object's main thread on the tree, run up to its first wait; the calls it made are forgotten.
    void startMain(sim::SimObject& object, std::uint16_t tree = kMainTree) {
        vm.run(object, kRunGroup, tree, {});
        services.calls.clear();
    }

    static std::int16_t motiveSteps(const sim::SimObject& zora) {
        return zora.personData ? (*zora.personData)[kMotiveStepData] : std::int16_t{0};
    }

    sim::Outcome stopWith = sim::Outcome::error;
    sim::MotiveUpdate motives{code, 0};
    sim::LotTick lot{world, vm, errors, motives, ticks};
};

} // namespace wrn::test

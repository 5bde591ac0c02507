#include <cstdint>

#include "sim/vm/vm.h"

// The step's own handlers for the primitives that sleep, wait a tick or follow an answer decided over ticks.
namespace wrn::sim {

namespace {

constexpr std::uint16_t kDecided = 0x100;
constexpr std::int32_t kReachPutWaits = 1;

} // namespace

int Vm::RunState::sleep(const bhav::Instruction& instruction, Frame& frame) {
    std::int32_t ticks = execution.sleepTicks(instruction, frame);
    if (ticks == 0) return followBranch(true);
    thread.waitTicks = ticks;
    thread.pendingBranch = true;
    thread.branchPending = true;
    result.outcome = Outcome::sleeping;
    return 2;
}

int Vm::RunState::reachPut(const bhav::Instruction& instruction, Frame& frame) {
    auto [state, branch] = execution.reachPut(instruction, frame);
    return state == kReachPutWaits ? wait() : followBranch(branch);
}

int Vm::RunState::followDecided(std::uint16_t answer) { return answer & kDecided ? followBranch(answer & 1) : wait(); }

int Vm::RunState::wait() {
    thread.waitTicks = 1;
    result.outcome = Outcome::sleeping;
    return 2;
}

} // namespace wrn::sim

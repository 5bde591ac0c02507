#pragma once

namespace wrn::sim {

struct VmHooks;

namespace vm_detail {

// Fills the member the run loop's step asks for Turn Body Towards (opcode 22).
void installTurnBodyTowards(VmHooks& hooks);

} // namespace vm_detail

} // namespace wrn::sim

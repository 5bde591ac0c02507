#pragma once

#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// Fills the message primitive (opcode 119).
void installObjectMessages(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

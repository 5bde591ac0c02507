#pragma once

#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// Fills the script primitive (opcode 126).
void installScriptPrimitive(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

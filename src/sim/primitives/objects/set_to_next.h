#pragma once

#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// Fills Set to Next (opcode 31).
void installSetToNext(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

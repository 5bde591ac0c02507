#pragma once

#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// Fills Manage Inventory (opcode 51).
void installManageInventory(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

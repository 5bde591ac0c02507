#pragma once

#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// Fills Find Location For (opcode 16), Snap (46) and Snap Into (113).
void installPlacementPrimitives(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

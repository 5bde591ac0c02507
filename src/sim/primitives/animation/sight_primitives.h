#pragma once

#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// Fills Get Distance To (opcode 11), Get Direction To (12) and Ray Trace (120).
void installSightPrimitives(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

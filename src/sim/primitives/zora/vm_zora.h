#pragma once

#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// Fills Generic Zora Call (opcode 1) with its load character, Make New Character (19), Relationship (26), Set Motive
// Change (29), Find 5 Worst Motives (33), Test Zora Interacting With (37), Age (117), Change Outfit (121), Want
// Satisfy (124) and Follow Zora (125).
void installZoraPrimitives(VmHooks& hooks);
// Generic Zora Call alone.
void installGenericZoraCall(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

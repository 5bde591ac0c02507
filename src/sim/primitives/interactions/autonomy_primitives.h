#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "sim/autonomy/autonomy_tunings.h"
#include "sim/autonomy/find_best_interaction.h"
#include "sim/autonomy/find_best_object.h"
#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// The lot's autonomy as Find Best Interaction and Find Best Object reach it. An empty search stops its primitive as
// not implemented.
struct AutonomySearches {
    std::function<std::optional<AutonomyChoice>(const InteractionSearch&)> bestInteraction;
    // Bit 16 set when an object was found, its id in the low 16 bits.
    std::function<std::uint32_t(const FunctionSearch&)> bestObject;
    // Whether a check tree of the group can change anything.
    std::function<bool(std::uint32_t group, std::uint16_t tree)> checkTreeChanges;
    AutonomyTunings tunings;
};

// Every check tree of one Find Best Interaction together may take this many interpreter steps.
inline constexpr std::uint64_t kCheckTreeSteps = 2000000;

// Find Best Object (opcode 14) and Find Best Interaction (opcode 3): a found object becomes the running frame's stack
// object and the answer is true.
bool findBestObject(Execution& run, const bhav::Instruction& instruction, Frame& frame,
                    const AutonomySearches& searches);
bool findBestInteraction(Execution& run, const bhav::Instruction& instruction, const AutonomySearches& searches);

void installAutonomyPrimitives(VmHooks& hooks, AutonomySearches searches);

} // namespace wrn::sim::vm_detail

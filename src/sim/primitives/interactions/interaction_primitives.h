#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/core/queued_interaction.h"
#include "sim/vm/vm.h"

// The interaction primitives: Push Interaction (opcode 13), Action String (50), Run Functional Tree (20), Gosub Found
// Action (30) and Alter Budget (25).
namespace wrn::sim {

struct SimObject;

namespace vm_detail {

// Whether an interaction pushed to run at once is running on the lot; one per interpreter.
struct AtOnceRun {
    bool running = false;
};

// Push Interaction: the branch to follow. A refused push answers false with its reason in me's object data 52.
bool pushInteraction(Execution& run, const bhav::Instruction& instruction, Frame& frame, AtOnceRun& atOnce);
// Runs the entry's action tree now for the Zora; the Zora's interaction state comes back afterwards.
void runPushedAtOnce(Execution& run, SimObject& zora, SimObject& target, const QueuedInteraction& entry,
                     AtOnceRun& atOnce);

// Action String: always true.
bool actionString(Execution& run, const bhav::Instruction& instruction, Frame& frame);
// Adds the text to the pie menu being built; `flags` is Action String's operand byte 3 over byte 2.
void offerAction(Execution& run, std::string text, std::uint16_t flags, Frame& frame);
// The icon of the pie menu entry being built, else of the Zora's interaction run at once (flag bit 5) or running
// one.
void setActionIcon(Execution& run, SimObject& zora, std::uint8_t flags, std::int16_t iconObject, std::uint32_t guid,
                   std::uint16_t index);
// The icon of the Zora's interaction run at once (when `atOnceFirst` and it has one), else of its running one.
void setInteractionIcon(SimObject& zora, bool atOnceFirst, std::int16_t iconObject, std::uint32_t guid,
                        std::uint16_t index);

// Run Functional Tree: the call of the stack object's function tree; none when it has no such tree.
std::optional<Execution::NamedCall> functionalTree(Execution& run, const bhav::Instruction& instruction, Frame& frame);
// Gosub Found Action: the call of the action autonomy found, with the interaction it starts.
std::optional<Execution::NamedCall> foundAction(Execution& run, const bhav::Instruction& instruction);

// Alter Budget: false when the household can't pay.
bool alterBudget(Execution& run, const bhav::Instruction& instruction, Frame& frame);

// A GUID kept in two temps, the low half first.
inline std::uint32_t guidInTemps(const std::array<std::int16_t, 8>& temps, std::size_t low) {
    return static_cast<std::uint16_t>(temps[low]) |
           static_cast<std::uint32_t>(static_cast<std::uint16_t>(temps[low + 1])) << 16;
}

// Fills the interpreter's hooks for these primitives.
void installInteractionPrimitives(VmHooks& hooks);

} // namespace vm_detail

} // namespace wrn::sim

/*
 * Walks a check tree and the trees it calls, depth first, to tell whether running it could alter
 * what autonomy weighs. Answers are kept under the group a tree resolves to, so callers in
 * different groups share the one for a common tree.
 */
#include "sim/autonomy/check_tree_kinds.h"

#include "diag/log.h"
#include "sim/core/code_source.h"

#include <memory>

namespace wrn::sim {
namespace {

constexpr std::uint16_t kExpression = 2;
constexpr std::uint16_t kFirstCall = 256;
constexpr std::size_t kOperatorByte = 5;
constexpr std::size_t kLeftOwnerByte = 6;

// Expressions that assign to the weighed interaction's advertisements: its scaled (12), personality (28) or base
// (29) values.
bool changesAdvertisedValue(const bhav::Instruction& instruction) {
    std::uint8_t op = instruction.operands[kOperatorByte];
    std::uint8_t owner = instruction.operands[kLeftOwnerByte];
    // Operator 5 on owner 12 counts; operator 8 on the same owner falls between the ranges and
    // doesn't.
    bool assigns = (op >= 3 && op <= 7) || (op >= 9 && op <= 13) || (op >= 17 && op <= 21);
    return assigns && (owner == 12 || owner == 28 || owner == 29);
}

// Opcodes that offer actions, change advertisements or run scripts.
bool changesByItself(std::uint16_t opcode) { return opcode == 20 || opcode == 28 || opcode == 50 || opcode == 126; }

} // namespace

bool CheckTreeKinds::visit(std::uint32_t group, std::uint16_t tree, int depth) {
    if (depth > kDeepest) {
        WRN_WARN_ONCE("autonomy: check trees calling deeper than 64 levels are taken as changing nothing");
        return false;
    }
    std::uint64_t key = codeKey(groupOfTree(code_, group, tree), tree);
    if (auto known = answers_.find(key); known != answers_.end()) return known->second;
    answers_[key] = false; // a tree that calls itself ends here
    std::shared_ptr<const bhav::Behavior> behavior = code_.behavior(static_cast<std::uint32_t>(key >> 32), tree);
    if (!behavior) return false;
    bool changes = false;
    for (const bhav::Instruction& instruction : behavior->instructions) {
        if (instruction.opcode == kExpression ? changesAdvertisedValue(instruction)
                                              : changesByItself(instruction.opcode)) {
            changes = true;
        } else if (instruction.opcode >= kFirstCall) {
            // From 256 up the opcode is itself the id of the called tree, looked up from the same
            // starting group.
            changes = visit(group, instruction.opcode, depth + 1);
        }
        // Without this stop, the answer of a later call would overwrite a true one.
        if (changes) break;
    }
    // Stored by key again, since nested visits insert into the map and a rehash would invalidate
    // an iterator.
    answers_[key] = changes;
    return changes;
}

} // namespace wrn::sim

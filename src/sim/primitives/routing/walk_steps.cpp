/*
 * Carries out one walking or turning step: the step waits, pushes a tree, or follows the branch it
 * carries. Both walk and turn push through pushWalkTree and return 0 once the tree's frame is on
 * the stack. Trees of me run with me's group and id, while own trees take both from the step.
 */
#include <array>

#include "sim/core/sim_object.h"
#include "sim/vm/vm.h"

// The walking and turning steps: a tree the walk runs for me, whose answer goes to me's waiting records.
namespace wrn::sim {

namespace {

// Own trees are a range, so kinds 5 and 6 count although they have no name here.
enum StepKind : std::uint32_t { kWaits = 1, kFirstMeTree = 2, kLastMeTree = 3, kFirstOwnTree = 4, kLastOwnTree = 7 };

// The turn tree's arguments for its two kinds.
constexpr std::array<std::int16_t, 7> kTurnArgs = {0, -1, 0, 0, -1, 0, 0};
constexpr std::array<std::int16_t, 4> kTurnBackArgs = {0, 1, 0, 0};

} // namespace

int Vm::RunState::walk(const vm_detail::Execution::WalkStep& step) {
    if (step.kind == kWaits) return wait();
    if (step.kind >= kFirstMeTree && step.kind <= kLastMeTree) {
        SimObject& zora = execution.me();
        pushWalkTree(step.group, step.behavior, step.tree, step.arguments, zora.group, zora.id);
        return 0;
    }
    if (step.kind >= kFirstOwnTree && step.kind <= kLastOwnTree) {
        pushWalkTree(step.group, step.behavior, step.tree, step.arguments, step.codeGroup, step.stackObject);
        return 0;
    }
    // Kinds outside both ranges, such as 0 or 8, end the route first, which needs a me.
    if (me) execution.routeEnded(*me);
    return followBranch(step.branch);
}

int Vm::RunState::turn(const vm_detail::Execution::TurnStep& step) {
    if (step.kind == kWaits) return wait();
    if (step.kind == kFirstMeTree || step.kind == kLastMeTree) {
        SimObject& zora = execution.me();
        std::span<const std::int16_t> args = kTurnArgs;
        if (step.kind == kLastMeTree) args = kTurnBackArgs;
        pushWalkTree(step.group, step.behavior, step.tree, args, zora.group, zora.id);
        return 0;
    }
    // Turning has no own trees, so kinds 4 to 7 come here too.
    return followBranch(step.branch);
}

void Vm::RunState::pushWalkTree(std::uint32_t group, const std::shared_ptr<const bhav::Behavior>& tree,
                                std::uint16_t id, std::span<const std::int16_t> args, std::uint32_t codeGroup,
                                std::int16_t stackObject) {
    pushChecked(group, tree, id, args, codeGroup);
    noteRunStarted();
    // Taken after the push, so it is the new frame that gets the stack object and answers the
    // waiting step.
    Frame& pushed = frames.back();
    pushed.stackObject = stackObject;
    pushed.answersWaiting = true;
}

} // namespace wrn::sim

/*
 * Turns the answers of the execution object into new frames on the run's stack. Each step first
 * asks it what to run; with no tree to start, the found-action and functional-tree steps take
 * their false branch, while idling either takes its true branch or waits. Otherwise the tree is
 * pushed as a frame, and for an interaction the Zora's person data, its running or continued
 * record and the frame's flags are filled in to match. A step that pushed a tree returns 0 without
 * following a branch.
 */
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_queue.h"
#include "sim/vm/vm.h"

// The steps that push an interaction's action tree or an object function's tree: Gosub Found Action, Idle for
// Input and Run Functional Tree.
namespace wrn::sim {

using vm_detail::stop;

namespace {

constexpr std::size_t kZoraObjectData = 20; // object data a found action's person data takes
constexpr std::uint8_t kRunsInteraction = 2;

// Person data that describe the interactions running.
constexpr std::size_t kInteractionIndex = 21;
constexpr std::size_t kPriority = 33;
constexpr std::size_t kContinuedLink = 71;
constexpr std::size_t kTarget = 80;
constexpr std::size_t kShownIndex = 102;
constexpr std::size_t kShownTarget = 103;
constexpr std::size_t kContinuedDropped = 110;
constexpr std::size_t kContinuedTarget = 157;
constexpr std::size_t kRunFlag = 166;

// Keeps the low 16 bits as a signed value, so an index above 32767 is stored negative: 40000
// becomes -25536.
std::int16_t asData(std::uint32_t value) { return static_cast<std::int16_t>(value); }

// A continuing interaction's summary of the sub-interactions waiting in the queue.
void describeContinued(SimObject& zora, const QueuedInteraction& interaction, PersonData& data) {
    data[kContinuedLink] = 0;
    data[kContinuedDropped] = 0;
    data[kContinuedTarget] = interaction.target;
    describeSubInteractions(zora);
}

} // namespace

int Vm::RunState::runFunctionalTree(const bhav::Instruction& instruction, Frame& frame) {
    std::optional<vm_detail::Execution::NamedCall> call = execution.functionalTree(instruction, frame);
    if (!call) return followBranch(false);
    pushCall(*call);
    noteRunStarted();
    if (call->stackObject) frames.back().stackObject = *call->stackObject;
    return 0;
}

int Vm::RunState::gosubFoundAction(const bhav::Instruction& instruction) {
    std::optional<vm_detail::Execution::NamedCall> call = execution.foundAction(instruction);
    if (!call) return followBranch(false);
    if (!call->interaction) stop(Outcome::error, "found action without its interaction");
    SimObject& zora = execution.me();
    World& world = execution.world();
    pushCall(*call);
    noteRunStarted();
    zora.interactionState = kRunsInteraction;

    Frame& pushed = frames.back();
    if (call->stackObject) pushed.stackObject = *call->stackObject;
    if (call->interactionObject) pushed.interactionObject = *call->interactionObject;
    pushed.holdsInteraction = true;
    world.countUse(pushed);

    QueuedInteraction& interaction = *call->interaction;
    PersonData& data = zora.ensurePersonData();
    data[kInteractionIndex] = data[kShownIndex] = zora.objectData[kZoraObjectData];
    data[kTarget] = data[kShownTarget] = pushed.stackObject;
    data[kPriority] = interaction.priority;
    data[kRunFlag] = interaction.runFlag;

    // Takes a new id by raising the Zora's counter first, so a count of 4 gives id 5. It is set
    // before the callback and startRunning because both receive the entry.
    interaction.id = static_cast<std::uint32_t>(++zora.queuedCount);
    if (vm.onInteractionStarted) vm.onInteractionStarted(zora, interaction);
    execution.startRunning(zora, interaction);
    // The frame takes the id of the record that is running after startRunning, and falls back to
    // the entry's own id when none is.
    frames.back().interactionId = zora.running ? zora.running->id : interaction.id;
    return 0;
}

int Vm::RunState::idleForInput(const bhav::Instruction& instruction, Frame& frame) {
    using Kind = vm_detail::Execution::IdleAnswer::Kind;
    vm_detail::Execution::IdleAnswer answer = execution.idleForInput(instruction, frame);
    switch (answer.kind) {
    case Kind::nothingToDo:
        frame.ranInteraction = false;
        return followBranch(true);
    case Kind::wait:
        return wait();
    case Kind::start:
        break;
    }
    startInteraction(frame, answer);
    return 0;
}

void Vm::RunState::startInteraction(Frame& idleFrame, vm_detail::Execution::IdleAnswer& answer) {
    SimObject& zora = execution.me();
    World& world = execution.world();
    QueuedInteraction& interaction = answer.interaction;
    // Remembers the idle frame by position, because the push can grow the frame storage and leave
    // the idleFrame reference dangling.
    std::size_t idleIndex = static_cast<std::size_t>(&idleFrame - frames.data());
    if (vm.onInteractionStarted) vm.onInteractionStarted(zora, interaction);

    auto [group, tree] = resolve(interaction.actionTree, interaction.targetCodeGroup);
    push(group, std::move(tree), interaction.actionTree, interaction.args, interaction.targetCodeGroup);
    noteRunStarted();
    frames.back().stackObject = interaction.target;
    frames.back().interactionObject = interaction.target;
    // An icon object takes the target's place when there is one: with icon object 7 and target 12
    // the Zora's interaction target is 7, with icon object 0 it is 12.
    zora.interactionTarget = interaction.iconObject != 0 ? interaction.iconObject : interaction.target;

    PersonData& data = zora.ensurePersonData();
    if (answer.continues) {
        // The earlier continued interaction is dropped from its links before the new record
        // overwrites it, since its link data would be gone afterwards.
        if (zora.continued) execution.dropLinked(*zora.continued, &zora);
        zora.continued = interaction;
        describeContinued(zora, interaction, data);
    } else {
        zora.interactionState = kRunsInteraction;
        data[kInteractionIndex] = data[kShownIndex] = asData(interaction.index);
        data[kTarget] = data[kShownTarget] = interaction.target;
        data[kPriority] = interaction.priority;
        data[kRunFlag] = interaction.runFlag;
        execution.startRunning(zora, interaction);
    }

    Frame& pushed = frames.back();
    pushed.interactionId = interaction.id;
    pushed.holdsInteraction = true;
    world.countUse(pushed);
    // A continuing interaction's frame counts false as true. Any other has its caller rerun and
    // marks the idle frame, reached through the saved index; idleForInput clears that mark once
    // there is nothing to do.
    if (answer.continues) {
        pushed.falseCountsTrue = true;
    } else {
        pushed.callerReruns = true;
        frames[idleIndex].ranInteraction = true;
    }
}

} // namespace wrn::sim

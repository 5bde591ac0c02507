/*
 * Starts and resumes trees, each run going through Vm::execute: with a tree number it starts one,
 * with a null tree it goes on with what the thread holds. Runs on an object's own thread can be
 * resumed later, while those on a fresh thread end in releaseWaiting, which gives up whatever
 * still waits. Around nested runs the step count, the nesting depth and the state of a check are
 * set aside and put back. Temporaries are copied into the fresh thread and, where the caller wants
 * them, copied back after the run.
 */
#include <utility>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/entry_guards.h"
#include "sim/vm/vm.h"

// The runs the lot simulation, autonomy, the pie menu and the primitives start: on an object's own thread or on a
// fresh one made for the call, which is dropped whatever the outcome.
namespace wrn::sim {

using vm_detail::stop;

namespace {

constexpr std::uint16_t kFirstPrivateTree = 4096;
constexpr std::uint16_t kFirstSemiGlobalTree = 8192;

RunResult failed(Outcome outcome, std::string message) {
    RunResult result;
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
}

// A thread for one call that borrows the temporaries of another.
ThreadState borrowing(const ThreadState& owner, std::int16_t stackObject) {
    // The temporaries are a copy: what the run writes reaches the owner only if the caller copies
    // them back. Frames and waiting state aren't taken over, so the owner's own run stays as it
    // is.
    ThreadState fresh;
    fresh.temps = owner.temps;
    fresh.stackObject = stackObject;
    return fresh;
}

// A run whose steps don't count against the caller's: the step count is set aside while it goes on.
RunResult runAside(Vm& vm, ThreadState& thread, std::uint32_t codeGroup, SimObject* me, std::uint16_t tree,
                   std::span<const std::int16_t> args, std::optional<std::uint32_t> group = std::nullopt) {
    // The guard outlives the call, so the result is complete before the caller's count comes back.
    vm_detail::StepsAside aside(vm);
    return vm.execute(thread, codeGroup, me, &tree, args, group);
}

} // namespace

RunResult Vm::run(ThreadState& thread, std::uint32_t codeGroup, std::uint16_t tree,
                  std::span<const std::int16_t> args) {
    return execute(thread, codeGroup, nullptr, &tree, args);
}

RunResult Vm::run(SimObject& object, std::uint16_t tree, std::span<const std::int16_t> args) {
    return execute(object.thread, object.group, &object, &tree, args);
}

RunResult Vm::run(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::span<const std::int16_t> args) {
    return execute(object.thread, codeGroup, &object, &tree, args);
}

RunResult Vm::resume(SimObject& object) {
    // The null tree makes this a resume, under the code group the thread kept and not the object's
    // own group.
    return execute(object.thread, object.thread.codeGroup, &object, nullptr, {});
}

RunResult Vm::resume(ThreadState& thread, std::uint32_t codeGroup) {
    return execute(thread, codeGroup, nullptr, nullptr, {});
}

RunResult Vm::runOnce(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree,
                      std::span<const std::int16_t> args) {
    // Starts with new temporaries and copies none back. The step count isn't set aside here,
    // unlike in runEvent.
    ThreadState fresh;
    RunResult result = execute(fresh, codeGroup, &object, &tree, args);
    releaseWaiting(fresh);
    return result;
}

RunResult Vm::runEvent(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                       std::span<const std::int16_t> args, bool leaveTemps) {
    ThreadState fresh = borrowing(object.thread, stackObject);
    RunResult result = runAside(*this, fresh, codeGroup, &object, tree, args);
    // With leaveTemps set the object keeps the temporaries it had before the event.
    if (!leaveTemps) object.thread.temps = fresh.temps;
    releaseWaiting(fresh);
    return result;
}

RunResult Vm::runCheck(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                       std::span<const std::int16_t> args, const ttab::Interaction& interaction,
                       std::vector<OfferedAction>& offered, InteractionIcon* givenIcon) {
    checkInteraction = interaction; // assigned into the one held, so its lists keep their memory
    // Without an icon the list is set to null instead of left alone, so a check nested in another
    // can't add its offers to the outer one's list.
    std::vector<OfferedAction>* outerOffered = std::exchange(offeredActions, givenIcon ? &offered : nullptr);
    InteractionIcon* outerIcon = std::exchange(icon, givenIcon);
    ThreadState fresh = borrowing(object.thread, stackObject);
    RunResult result = execute(fresh, codeGroup, &object, &tree, args);
    // The list and the icon go back to the outer check, but checkInteraction stays as the tree
    // left it: checkFromTree reads the edits from there.
    offeredActions = outerOffered;
    icon = outerIcon;
    object.thread.temps = fresh.temps;
    releaseWaiting(fresh);
    return result;
}

RunResult Vm::checkFromTree(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                            std::span<const std::int16_t> args, const ttab::Interaction& interaction,
                            ttab::Interaction& edited, InteractionIcon* givenIcon,
                            std::vector<OfferedAction>* offered) {
    // Tested before anything is set aside, so a refused check changes nothing and leaves edited
    // and offered alone.
    if (nesting >= kMaxNesting) return failed(Outcome::depthLimit, "too many nested check trees");
    vm_detail::Nested nested(*this);
    vm_detail::StepsAside aside(*this);
    // A moved-from optional still counts as holding a value, hence the reset. The outer check's
    // interaction waits here while the inner one uses the member.
    std::optional<ttab::Interaction> outer = std::move(checkInteraction);
    checkInteraction.reset();

    std::vector<OfferedAction> found;
    RunResult result = runCheck(object, codeGroup, tree, stackObject, args, interaction, found, givenIcon);
    // Added at the end, behind what the caller had collected. Without an icon nothing was gathered
    // and the list stays as it was.
    if (offered)
        offered->insert(offered->end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    // The edits have to be taken out before the outer interaction is put back, and they are handed
    // over whatever the outcome.
    if (checkInteraction) edited = std::move(*checkInteraction);
    // Read while the guard still holds, so this is the nested run's own count; the caller's
    // returns only when the function ends.
    result.steps = stepCount;
    checkInteraction = std::move(outer);
    return result;
}

RunResult Vm::runOnTop(ThreadState& thread, SimObject* object, std::uint32_t codeGroup, std::uint16_t tree,
                       std::int16_t stackObject, std::span<const std::int16_t> args,
                       std::optional<std::uint32_t> group) {
    // Ends the calling run by a stop, where runNow and checkFromTree hand back a failed result
    // instead.
    if (nesting >= kMaxNesting) stop(Outcome::depthLimit, "too many nested runs");
    // An object in error runs nothing: the answer is a plain false without a message, and the
    // thread keeps its temporaries.
    if (object && object->error) return failed(Outcome::returnedFalse, {});
    ThreadState fresh = borrowing(thread, stackObject);
    fresh.raisedFrom = thread.raisedFrom;
    ++nesting; // execute never throws
    RunResult result = runAside(*this, fresh, codeGroup, object, tree, args, group);
    --nesting;
    releaseWaiting(fresh);
    // releaseWaiting leaves the temporaries and raisedFrom alone, so both can still be read from
    // the fresh thread here.
    thread.temps = fresh.temps;
    thread.raisedFrom = fresh.raisedFrom;
    return result;
}

RunResult Vm::runNow(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                     std::span<const std::int16_t> args, Temps* temps) {
    if (nesting >= kMaxNesting) return failed(Outcome::depthLimit, "too many nested check trees");
    ThreadState fresh;
    fresh.stackObject = stackObject;
    // Without temps the run starts with new ones and its changes are lost. The object's own thread
    // is neither read nor written here.
    if (temps) fresh.temps = *temps;
    ++nesting; // execute never throws
    RunResult result = runAside(*this, fresh, codeGroup, &object, tree, args);
    --nesting;
    if (temps) *temps = fresh.temps;
    releaseWaiting(fresh);
    return result;
}

void Vm::releaseWaiting(ThreadState& thread) {
    // Uses are released while the frames still exist; after the clear there would be nothing left
    // to tell which ones were held.
    if (world_) world_->releaseUses(thread.frames);
    for (Frame& frame : thread.frames) {
        // The buffers are handed to the spares before the clear, which would otherwise destroy
        // them with their frames.
        spares.keepBuffer(frame.params);
        spares.keepBuffer(frame.locals);
    }
    thread.frames.clear();
    // A thread without frames waits for nothing: a later start must not follow a branch left pending here.
    thread.branchPending = false;
    thread.waitTicks = 0;
    spares.push(thread.frames);
}

bool Vm::hasTree(std::uint32_t codeGroup, std::uint16_t tree) {
    // The number alone decides where a tree is looked up: 300 in the global group, 4100 in the
    // given group and 8200 in the semi-global group belonging to it.
    std::uint32_t group = kGlobalGroup;
    if (tree >= kFirstSemiGlobalTree)
        group = code_.semiGlobalGroup(codeGroup);
    else if (tree >= kFirstPrivateTree)
        group = codeGroup;
    return code_.behavior(group, tree) != nullptr;
}

namespace vm_detail {

RunResult Execution::runNow(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                            std::span<const std::int16_t> args, Temps* temps) {
    return vm.runNow(object, codeGroup, tree, stackObject, args, temps);
}

RunResult Execution::runOnTop(std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                              std::span<const std::int16_t> args, std::optional<std::uint32_t> group) {
    // Runs over this execution's own thread, so its temporaries see the changes; me may be null,
    // which runOnTop allows.
    return vm.runOnTop(thread, meOrNull, codeGroup, tree, stackObject, args, group);
}

RunResult Execution::runOnTopOf(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree,
                                std::int16_t stackObject, std::span<const std::int16_t> args) {
    // Here the temporaries lent and given back are those of the object's thread, not of the thread
    // this execution runs on.
    return vm.runOnTop(object.thread, &object, codeGroup, tree, stackObject, args);
}

RunResult Execution::checkFromTree(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree,
                                   std::int16_t stackObject, std::span<const std::int16_t> args,
                                   const ttab::Interaction& interaction, ttab::Interaction& edited,
                                   InteractionIcon* givenIcon, std::vector<OfferedAction>* offered) {
    return vm.checkFromTree(object, codeGroup, tree, stackObject, args, interaction, edited, givenIcon, offered);
}

} // namespace vm_detail

} // namespace wrn::sim

/*
 * Unwinds one frame of a run and passes its boolean result on. returnFrame releases any
 * interaction the frame holds, pops it, updates the depth marks, then either ends the run or
 * offers the value to the records waiting on the caller. Those records are matched by frame index,
 * so the hand-over has to follow the pop.
 */
#include <algorithm>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"

// What a frame's return leaves behind: its interaction, its Zora's depth marks and the records waiting on it.
namespace wrn::sim {

namespace {

// Person data an interaction frame's return writes.
constexpr std::size_t kInteractionObjectData = 21;
constexpr std::size_t kPriorityData = 33;
constexpr std::size_t kTargetData = 80;
constexpr std::size_t kObjectData = 102;
constexpr std::size_t kStackTargetData = 103;
constexpr std::size_t kContinuedData = 157;
constexpr std::size_t kRunFlagData = 166;
constexpr std::size_t kStampGlobal = 36;

// Stores a result into an answer nobody has given yet.
void decide(bool& answer, bool& returned, bool value) {
    if (returned) return;
    answer = value;
    returned = true;
}

// A tree the turn pushed returned to the turning frame: its arrival tree once that was pushed, else its pre-route
// tree.
void handToTurn(TurnRecord* turn, std::uint64_t callerDepth, bool value) {
    if (!turn || turn->frameIndex != callerDepth) return;
    // For an arrival tree only the fact of its return is kept; its value is dropped.
    if (turn->arrivalPushed)
        turn->arrivalReturned = true;
    else
        decide(turn->preRouteValue, turn->preRouteReturned, value);
}

} // namespace

int Vm::RunState::returnFrame(bool value) {
    Frame& frame = frames.back();
    if (frame.holdsInteraction && me) releaseInteraction(frame);
    if (frames.size() == 1) thread.stackObject = frame.stackObject;
    // Both flags are read out now because frame refers into frames and dangles after pop_back.
    bool callerReruns = frame.callerReruns;
    bool answersWaiting = frame.answersWaiting;
    vm.spares.keepBuffer(frame.params);
    vm.spares.keepBuffer(frame.locals);
    frames.pop_back();
    // Runs after the pop, since it measures the remaining depth, and before the empty check, so
    // the last frame counts too.
    noteFrameReturned();
    if (frames.empty()) {
        result.outcome = value ? Outcome::returnedTrue : Outcome::returnedFalse;
        return 1;
    }
    // Tested before answersWaiting, so a rerunning caller's records do not receive the value.
    if (callerReruns) return 0;
    if (answersWaiting) {
        handToWaiting(value);
        return 0;
    }
    return -1;
}

void Vm::RunState::releaseInteraction(const Frame& frame) {
    if (World* world = vm.world()) world->releaseUse(frame);
    PersonData& data = me->ensurePersonData();
    // Ending a continued interaction puts the values of slots 21 and 80 back into 102 and 103 and
    // leaves the running one alone.
    if (me->continued && me->continued->id == frame.interactionId) {
        me->continued.reset();
        data[kContinuedData] = 0;
        data[kObjectData] = data[kInteractionObjectData];
        data[kStackTargetData] = data[kTargetData];
        return;
    }
    data[kInteractionObjectData] = 0;
    data[kTargetData] = 0;
    data[kObjectData] = 0;
    data[kStackTargetData] = 0;
    if (me->running && me->running->id == frame.interactionId) {
        // Must precede the reset, which destroys the interaction passed here.
        execution.dropLinked(*me->running, me);
        me->running.reset();
        data[kPriorityData] = 0;
        data[kRunFlagData] = 0;
    }
}

void Vm::RunState::handToWaiting(bool value) {
    if (!me) return;
    // The returned frame is already gone, so this is the caller's index: with three frames before
    // the return, two remain and it is 1.
    std::uint64_t callerDepth = frames.size() - 1;
    handToTurn(me->turnRecord.get(), callerDepth, value);
    if (Walking* walk = me->walking.get(); walk && walk->frameIndex == callerDepth) {
        if (walk->goalCheckPending)
            decide(walk->goalCheckValue, walk->goalCheckReturned, value);
        else if (!walk->setOff)
            decide(walk->preRouteValue, walk->preRouteReturned, value);
        // This check and the next are independent of the goal and pre-route choice, so one value
        // can settle several answers.
        if (walk->stairTreePending) decide(walk->stairTreeValue, walk->stairTreeReturned, value);
        if (walk->block.step != RouteBlock::Step::none) decide(walk->block.treeValue, walk->block.treeReturned, value);
    }
    if (RouteEndRecord* ending = me->routeEndRecord.get(); ending && ending->frameIndex == callerDepth)
        decide(ending->value, ending->returned, value);
}

std::uint64_t Vm::RunState::zoraStackDepth() const {
    std::uint64_t depth = frames.size();
    // Frames on the Zora's own thread count as well when this run uses another thread.
    if (me && &me->thread != &thread) depth += me->thread.frames.size();
    return depth;
}

void Vm::RunState::noteRunStarted() {
    if (me && isPerson(*me)) me->depthMarks.push_back(zoraStackDepth());
}

void Vm::RunState::noteFrameReturned() {
    if (!me || !isPerson(*me) || me->depthMarks.empty()) return;
    // With a mark of 3, a return that leaves 3 frames keeps it and one that leaves 2 pops it.
    if (zoraStackDepth() >= me->depthMarks.back()) return;
    me->depthMarks.pop_back();
    if (!me->depthMarks.empty()) return;
    if (me->interactionState == 1) {
        // Stamps start at 1: a global of 0 gives stamp 1 and stores 2. After 32767 the stored
        // value turns negative, so the next stamp is 1 again.
        int stamp = std::max<int>(vm.globals[kStampGlobal], 1);
        me->interactionStamp = static_cast<std::uint16_t>(stamp);
        vm.globals[kStampGlobal] = static_cast<std::int16_t>(stamp + 1);
    } else {
        me->interactionState = 1;
    }
}

} // namespace wrn::sim

/*
 * Walks the lot's objects in ascending id order and steps them one at a time: stale destinations
 * go first, then the thread is resumed, then the timers run. Trees run on the way can remove
 * objects, so pointers are fetched again by id after a run. Results go to ObjectErrors, which
 * counts failures and either holds or resets the object. Clearing away waits until the walk is
 * over, in the full tick and in the paused pass alike.
 */
#include "sim/core/lot_tick.h"

#include "diag/timings.h"
#include "sim/autonomy/motive_update.h"
#include "sim/core/code_source.h"
#include "sim/core/object_errors.h"
#include "sim/core/selection.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_links.h"
#include "sim/slots/container_slots.h"
#include "sim/vm/vm.h"
#include "sim/walking/make_way.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

// Cleared at each use and never shrunk, so a warm tick allocates nothing.
thread_local std::vector<std::uint16_t> timerIds;

} // namespace

LotTick::LotTick(World& world, Vm& vm, ObjectErrors& errors, MotiveUpdate& motives, std::int64_t& ticks)
    : world_(world), vm_(vm), errors_(errors), motives_(motives), ticks_(ticks) {}

void LotTick::tick() {
    diag::Timer timer("simulation tick");
    // Time moves before the relay, so the events are told up to the new time and not the previous
    // tick's.
    world_.simulationTime += kTickMs;
    if (relayEvents) relayEvents(world_.simulationTime);
    // The highest id is read again each time round: objects made during the walk above the current id step now.
    for (int id = 1; id <= world_.highestId; ++id)
        stepId(static_cast<std::int16_t>(id));
    if (refillWants) refillWants();
    advanceClock(vm_.globals);
    clearAway();
    // Selection and shown names come after clearAway, so both work on the world as it stands once
    // removals are done.
    keepSelection(world_, vm_.code(), vm_.globals);
    markShownNames(world_, vm_.globals);
    ++world_.tickCount;
    // Raised last: failures noted and motives stepped during the tick still see the old count, so
    // a lot starting at 0 records its first tick as 0.
    ++ticks_;
}

// Time, clock and tick counters stand still here, but the timers of the objects stepped do count
// down, because stepId runs them too.
void LotTick::pausedPass() {
    for (int id = 1; id <= world_.highestId; ++id) {
        const SimObject* object = world_.find(static_cast<std::int16_t>(id));
        if (object && object->runsWhilePaused) stepId(static_cast<std::int16_t>(id));
    }
    clearAway();
}

void LotTick::stepId(std::int16_t id) {
    if (!world_.findIncludingRemoved(id)) return;
    if (SimObject* live = world_.find(id); live && !live->destinations.empty())
        cleanUpDestinations(world_, *live, false);
    stepObject(id);
    runTimers(id);
    // Looked up again because the object may have been removed since the first check. find no
    // longer returns it then, so its destinations are cleaned here with the flag set to true.
    SimObject* after = world_.findIncludingRemoved(id);
    if (after && after->removed && !after->destinations.empty()) cleanUpDestinations(world_, *after, true);
}

// The order matters: slot contents and people's references are dealt with while the removed ids
// can still be listed, and the purge comes last. A purgeRemoved hook replaces world_.purge(), so
// it has to do the purging itself.
void LotTick::clearAway() {
    removeSlotContents(world_, [this](SimObject& object) {
        if (vm_.resetZora) vm_.resetZora(object);
    });
    forgetRemoved();
    if (purgeRemoved) {
        purgeRemoved();
    } else {
        world_.purge();
    }
}

void LotTick::motiveStep(SimObject& object) { motives_.tick(object, ticks_); }

// Handles a failure that another object's run left in object.error. The text is moved out and the
// error cleared, so one failure is judged once. An unsupported one is never held for the player,
// and an object without a type only has its waiting released and its depth marks cleared.
void LotTick::failedFromElsewhere(SimObject& object) {
    RunResult failed;
    failed.outcome = Outcome::error;
    failed.message = "a tree run on it from another object failed";
    failed.detail = std::move(*object.error);
    object.error.reset();
    errors_.note(failed, object.id);
    const bool unsupported = std::exchange(object.unsupported, false);
    if (!unsupported && errors_.holdForDialog(object, failed)) return;
    if (const ObjectType* type = vm_.code().objectType(guidOf(object))) {
        errors_.resetAfterFailure(object, *type);
        return;
    }
    vm_.releaseWaiting(object.thread);
    object.depthMarks.clear();
}

void LotTick::stepObject(std::int16_t id) {
    SimObject* object = world_.find(id);
    if (!object) return;
    if (object->error) {
        failedFromElsewhere(*object);
        return;
    }
    ThreadState& thread = object->thread;
    if (thread.frames.empty()) return;
    object->inViewStale = true;
    // A wait of 3 goes to 2 and 1 on the first two ticks, which only step motives, and reaches 0
    // on the third, which resumes the thread. A wait of 1 or 0 resumes at once.
    if (thread.waitTicks > 0 && --thread.waitTicks > 0) {
        motiveStep(*object);
        return;
    }
    const RunResult result = vm_.resume(*object);
    if (result.outcome != Outcome::sleeping) errors_.note(result, id);
    object = world_.find(id);
    if (!object) return;
    // Sleeping and every failure (outcome 2 and up) get the motive step; a return gets none this tick.
    if (result.outcome >= Outcome::error) motiveStep(*object);
    const ObjectType* type = nullptr;
    switch (result.outcome) {
    case Outcome::error:
    case Outcome::unsupported:
    case Outcome::stepLimit:
        type = vm_.code().objectType(guidOf(*object));
        break;
    default:
        return;
    }
    // Without a type there is nothing to reset to, so the failure is noted but neither held nor
    // recovered.
    if (!type) return;
    if (result.outcome != Outcome::unsupported && errors_.holdForDialog(*object, result)) return;
    errors_.resetAfterFailure(*object, *type);
}

void LotTick::runTimers(std::int16_t id) {
    SimObject* object = world_.find(id);
    if (!object || object->timers.empty()) return;
    timerIds.clear();
    for (const ObjectTimer& timer : object->timers)
        timerIds.push_back(timer.timerId);
    auto timerWithId = [](SimObject& owner, std::uint16_t timerId) {
        return std::find_if(owner.timers.begin(), owner.timers.end(),
                            [timerId](const ObjectTimer& timer) { return timer.timerId == timerId; });
    };
    // Only the tick walks timers, so the scratch list is never in use twice; trees may add or drop timers
    // meanwhile, which is why each is looked up again by id.
    for (std::uint16_t timerId : timerIds) {
        auto found = timerWithId(*object, timerId);
        // A timer with 1 tick left falls due now; one with 3 left runs on the third tick.
        if (found == object->timers.end() || --found->ticksRemaining > 0) continue;
        // A copy, because the tree may change the timer list and invalidate `found` while its
        // arguments are still needed.
        const ObjectTimer due = *found;
        bool succeeded = false;
        if (const ObjectType* type = vm_.code().objectType(guidOf(*object))) {
            const RunResult result =
                vm_.runEvent(*object, type->group, due.treeId, due.stackObject, due.arguments, false);
            errors_.note(result, id);
            succeeded = result.outcome == Outcome::returnedTrue;
        }
        object = world_.find(id);
        if (!object) return;
        found = timerWithId(*object, timerId);
        if (found == object->timers.end()) continue;
        // A repeating timer goes on only while its tree returns true: with an interval of 10 it
        // runs again ten ticks later. A false return, a failure or a missing type drops it, as
        // does a timer that doesn't repeat.
        if (due.repeats != 0 && succeeded) {
            found->ticksRemaining = found->interval;
        } else {
            object->timers.erase(found);
        }
    }
}

void LotTick::forgetRemoved() {
    if (world_.removedCount == 0) return;
    const std::vector<std::int16_t> removed = world_.removedIds();
    for (int id = 1; id <= world_.highestId; ++id) {
        SimObject* zora = world_.find(static_cast<std::int16_t>(id));
        if (!zora || !isPerson(*zora)) continue;
        // Collected over all removed ids, so a person is reset at most once per pass however many
        // of them it had to forget.
        bool changed = false;
        for (std::int16_t gone : removed)
            if (gone != zora->id && forgetObject(*zora, gone)) changed = true;
        if (changed && vm_.resetZora) vm_.resetZora(*zora);
    }
}

void LotTick::forget(SimObject& zora, std::int16_t id) {
    if (forgetObject(zora, id) && vm_.resetZora) vm_.resetZora(zora);
}

} // namespace wrn::sim

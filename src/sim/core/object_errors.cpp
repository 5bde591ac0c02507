/*
 * Sorts run results into kinds of failure, logs the early ones and brings failed objects back.
 * Recovery starts in resetAfterFailure, which treats people and other objects differently; both
 * run the type's own functions through runFunction. That only notes how the function went, so a
 * failing reset function is counted but doesn't start another recovery from there. Held failures
 * wait in a queue until answerObjectError takes the oldest.
 */
#include "sim/core/object_errors.h"

#include "diag/log.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_links.h"
#include "sim/vm/vm.h"

#include <fmt/format.h>

#include <utility>

namespace wrn::sim {
namespace {

constexpr std::size_t kResetFunction = 0;
constexpr std::size_t kRestartFunction = 3;

bool isFailure(Outcome outcome) {
    switch (outcome) {
    case Outcome::returnedTrue:
    case Outcome::returnedFalse:
    case Outcome::sleeping:
    case Outcome::meWasRemoved:
        return false;
    // An outcome not listed above counts as a failure, so a new harmless one has to be added to
    // the list.
    default:
        return true;
    }
}

std::string heldText(const RunResult& result) {
    if (result.outcome == Outcome::stepLimit) return "Too many iterations.";
    if (result.detail.empty()) return result.message;
    return result.message + " " + result.detail;
}

// A reset service the lot can't do without is reported once where it is missing; the step is left out.
template <typename Hook> bool present(const Hook& hook) {
    if (hook) return true;
    WRN_WARN_ONCE("simulation: an object reset service is missing; its step is left out");
    return false;
}

} // namespace

ObjectErrors::ObjectErrors(World& world, Vm& vm, const std::int64_t& ticks) : world_(world), vm_(vm), ticks_(ticks) {}

std::string ObjectErrors::kindKey(const RunResult& result) {
    std::string key = outcomeName(result.outcome);
    if (!result.message.empty()) key += ": " + result.message;
    if (!result.detail.empty()) key += " (" + result.detail + ")";
    return key;
}

void ObjectErrors::note(const RunResult& result, std::int16_t id) {
    if (!isFailure(result.outcome)) return;
    std::string key = kindKey(result);
    // Looked up before the size check, so known kinds keep their own counts once the map is full
    // and only new ones go to otherKinds.
    auto found = kinds.find(key);
    if (found == kinds.end()) {
        if (kinds.size() >= kMostKinds) {
            count(otherKinds, result, id);
            return;
        }
        found = kinds.try_emplace(std::move(key)).first;
    }
    // The size already includes the new kind: the 32nd is logged, the 33rd is only counted.
    if (count(found->second, result, id) && kinds.size() <= kMostLoggedKinds) logFirst(found->second, found->first);
}

bool ObjectErrors::count(ErrorKind& kind, const RunResult& result, std::int16_t id) const {
    // Only the step from 0 to 1 stores the result, object and tick; later occurrences just raise
    // the count.
    if (kind.count++ != 0) return false;
    kind.first = result;
    kind.object = id;
    kind.tick = ticks_;
    return true;
}

void ObjectErrors::logFirst(const ErrorKind& kind, const std::string& key) {
    const RunResult& result = kind.first;
    std::string tree = "?";
    if (std::shared_ptr<const bhav::Behavior> behavior = vm_.code().behavior(result.group, result.tree))
        tree = behavior->name;
    diag::write(diag::Level::warning,
                fmt::format("simulation: object {} at tick {}: {}, in {} (0x{:08X} 0x{:04X}) at {}", kind.object,
                            kind.tick, key, tree, result.group, result.tree, result.node));
    if (!result.callPath.empty())
        diag::write(diag::Level::warning, "simulation: the stack from the bottom: " + result.callPath);
}

bool ObjectErrors::holdForDialog(const SimObject& object, const RunResult& result) {
    // False tells the caller to reset the object right away, which is the normal course without
    // testing cheats.
    if (world_.testingCheats != 1) return false;
    if (held.size() >= kMostHeld) return false;
    for (const ObjectError& error : held)
        if (error.object == object.id) return true;
    held.push_back(ObjectError{object.id, ticks_, heldText(result), result});
    return true;
}

// Compares the address as well as the id, since the id alone could by now belong to another
// object.
bool ObjectErrors::stillLive(const SimObject& object) const { return world_.find(object.id) == &object; }

bool ObjectErrors::runFunction(SimObject& object, const ObjectType& type, std::size_t index) {
    const std::vector<objf::Function>* functions = vm_.code().objectFunctions(type);
    // Index 3 needs a list of at least four functions, and an action tree of 0 means the entry is
    // unused.
    if (!functions || functions->size() <= index || (*functions)[index].actionTree == 0) return false;
    note(vm_.runOnce(object, type.group, (*functions)[index].actionTree, {}), object.id);
    // True means the tree was run, not that it succeeded; a restart function that fails still
    // counts as present.
    return true;
}

void ObjectErrors::resetAfterFailure(SimObject& object, const ObjectType& type) {
    // Waiting and depth marks of the failed run go first, before new trees are run on the object.
    vm_.releaseWaiting(object.thread);
    object.depthMarks.clear();
    if (isPerson(object)) {
        restartZora(object, type);
        return;
    }
    ++resetCount;
    VmHooks& hooks = vm_.hooks;
    // A type with function 3 restarts through it, and restartMain follows only if the function
    // left the object alive. Otherwise the object is reset by the hook, then function 0 runs, then
    // the single-tile step finishes.
    if (runFunction(object, type, kRestartFunction)) {
        if (stillLive(object) && present(hooks.restartMain)) hooks.restartMain(object, type, vm_.code());
        return;
    }
    if (present(hooks.resetObject)) hooks.resetObject(object, type, vm_.code());
    runFunction(object, type, kResetFunction);
    if (stillLive(object) && present(hooks.finishSingleTileReset)) hooks.finishSingleTileReset(object, type);
}

void ObjectErrors::restartZora(SimObject& zora, const ObjectType& type) {
    // Done before the reset hook, while `running` still names the interaction whose links have to
    // be dropped.
    if (zora.running) dropLinkedInteractions(world_, *zora.running, &zora, {});
    if (present(vm_.hooks.resetZora)) vm_.hooks.resetZora(world_, zora, type, vm_.code(), vm_.random);
    ++resetCount;
    runFunction(zora, type, kRestartFunction);
}

void ObjectErrors::resetOfType(SimObject& object) {
    if (const ObjectType* type = vm_.code().objectType(guidOf(object))) resetAfterFailure(object, *type);
}

void ObjectErrors::answerObjectError(ErrorAnswer answer) {
    if (held.empty()) return;
    const std::int16_t id = held.front().object;
    // The id is copied first because popping destroys the entry. The entry goes whatever the
    // answer, even if its object no longer lives; cancel does nothing more.
    held.pop_front();
    SimObject* object = world_.find(id);
    if (!object) return;
    if (answer == ErrorAnswer::reset) {
        resetOfType(*object);
    } else if (answer == ErrorAnswer::remove) {
        world_.remove(*object);
    }
}

} // namespace wrn::sim

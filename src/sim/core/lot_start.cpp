/*
 * Runs the object functions that set a rebuilt lot's objects going, and clears removed objects
 * away. The start works through a list of ids fixed beforehand: each object gets its start
 * function, and those the rebuild reported as type-changed are reset as well. The purge comes
 * last, so it also takes objects removed by these runs. A run can remove objects, even its own, so
 * the code looks an object up again by id before using it further.
 */
#include "sim/core/lot_simulation.h"

#include <set>

// Starting a lot's objects, and the single runs and purges the start shares with the tick.
namespace wrn::sim {
namespace {

constexpr std::uint16_t kInitFunction = 0;
constexpr std::uint16_t kStartFunction = 2;
constexpr std::uint16_t kRestartFunction = 3;
constexpr std::uint16_t kPlacementFunction = 9;
constexpr std::uint16_t kPickUpFunction = 10;
constexpr std::uint16_t kAfterResetFunction = 43;
constexpr std::size_t kGroupData = 10; // not 0 on a part of a multi-tile group
constexpr std::size_t kRemovalData = 25;

// The action tree of the entry, when the table reaches it and it names one.
std::uint16_t actionTree(const std::vector<objf::Function>* functions, std::size_t index) {
    // Tree 0 stands for no tree, and `removalRun` tests for it.
    return functions && index < functions->size() ? (*functions)[index].actionTree : 0;
}

bool isPart(const SimObject& object) { return object.objectData[kGroupData] != 0; }

} // namespace

void LotSimulation::purgeRemoved() {
    // Runs the entry on an object waiting to be cleared away, with its removed mark lifted for the run.
    auto removalRun = [this](std::int16_t id, std::uint16_t entry) {
        SimObject* object = world_.findIncludingRemoved(id);
        if (!object || !object->removed || object->kept || isPart(*object)) return false;
        const ObjectType* type = code_.objectType(guidOf(*object));
        if (!type) return false;
        const std::uint16_t tree = actionTree(code_.objectFunctions(*type), entry);
        if (tree == 0 || !vm_.hasTree(object->group, tree)) return false;
        world_.liftRemovedMark(*object);
        note(vm_.runOnce(*object, object->group, tree, {}), id);
        // The run may have done away with the object, so the mark goes back only if the id is
        // still found.
        if (SimObject* after = world_.findIncludingRemoved(id)) world_.restoreRemovedMark(*after);
        return true;
    };
    const std::vector<std::int16_t> removed = world_.removedIds();
    for (std::int16_t id : removed) {
        removalRun(id, kPlacementFunction);
        removalRun(id, kPickUpFunction);
        SimObject* object = world_.findIncludingRemoved(id);
        if (!object || !object->removed || object->kept || isPart(*object)) continue;
        object->objectData[kRemovalData] = 0;
        object->objectData[object_data::kUseCount] = 0;
        // The restart function runs with the removal data and use count cleared. Only when it
        // couldn't run are the placement and pick-up functions run a second time.
        if (!removalRun(id, kRestartFunction)) {
            removalRun(id, kPlacementFunction);
            removalRun(id, kPickUpFunction);
        }
    }
    // Dropped for each id in the list, so that an object later given the same id can't pick up the
    // old one's saved data.
    for (std::int16_t id : removed) {
        savedModelNames.erase(static_cast<std::uint32_t>(id));
        savedGuids.erase(static_cast<std::uint32_t>(id));
        savedJoints.erase(static_cast<std::uint32_t>(id));
    }
    world_.purge();
}

void LotSimulation::finishStartReset(std::int16_t id) {
    runObjectFunction(id, kInitFunction);
    SimObject* object = world_.find(id);
    const ObjectType* type = object ? code_.objectType(guidOf(*object)) : nullptr;
    if (!type) return;
    if (vm_.hooks.finishSingleTileReset) vm_.hooks.finishSingleTileReset(*object, *type);
    runObjectFunction(id, kAfterResetFunction);
}

void LotSimulation::startObjects() {
    const std::set<std::int16_t> reset(worldReport_.typeChangedIds.begin(), worldReport_.typeChangedIds.end());
    const std::vector<std::int16_t> ids = liveIds();
    // Done for every person before the first start function runs. Nothing has run since the ids
    // were listed, so each one is still found.
    for (std::int16_t id : ids)
        if (SimObject* object = world_.find(id); isPerson(*object) && object->interactionState == 0)
            object->interactionState = 1;

    // Parts of multi-tile objects wait until the loop is over, so each part has been reset before
    // the first one runs its init function.
    std::vector<std::int16_t> parts;
    for (std::int16_t id : ids) {
        runObjectFunction(id, kStartFunction);
        SimObject* object = world_.find(id);
        const ObjectType* type = object ? code_.objectType(guidOf(*object)) : nullptr;
        if (!type || !reset.count(id)) continue;
        if (isPerson(*object)) {
            restartZora(*object, *type);
            runObjectFunction(id, kAfterResetFunction);
            continue;
        }
        if (vm_.hooks.resetObject) vm_.hooks.resetObject(*object, *type, code_);
        ++errors_.resetCount;
        const bool part = vm_.hooks.isMultiTilePart ? vm_.hooks.isMultiTilePart(*type) : isMultiTile(type->definition);
        if (part)
            parts.push_back(id);
        else
            finishStartReset(id);
    }
    for (std::int16_t id : parts)
        finishStartReset(id);
    purgeRemoved();
}

} // namespace wrn::sim

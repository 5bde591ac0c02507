/*
 * Finds a behaviour tree for one object, by function index or by name, runs it through the
 * interpreter and hands the result to the error notes. Placement can run two trees in turn, the
 * slot test puts built-in refusals before the container's own tree, and redirection reads its
 * answer from the object's thread. A tree can change the world, so code that needs the object
 * after a run looks it up by id again.
 */
#include "sim/core/code_source.h"
#include "sim/core/lot_tick.h"
#include "sim/core/object_errors.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/placement_code.h"
#include "sim/rooms/room_graph.h"
#include "sim/slots/container_slots.h"
#include "sim/slots/slot_joints.h"
#include "sim/slots/slot_target.h"
#include "sim/vm/vm.h"

#include <string>
#include <vector>

// The object functions and slot tests that the game and the live lot run on single objects.
namespace wrn::sim {
namespace {

// These are positions in an object's function table, not tree ids; functionTree turns one into the
// other. Index 52 needs a table of at least 53 entries.
constexpr std::uint16_t kPortalRoomsFunction = 7;
constexpr std::uint16_t kPlacementFunction = 9;
constexpr std::uint16_t kSlotTestFunction = 52;
constexpr const char* kSlotRedirection = "Slot Redirection";

// Container kinds that take nothing in.
bool refusesEverything(std::uint32_t kind) { return kind == 5 || kind == 6 || kind == 7; }

} // namespace

// Empty covers a missing type, a missing or short table, a zero entry and a tree the interpreter
// can't find, so callers treat them all as having no such function.
std::optional<std::uint16_t> LotTick::functionTree(const SimObject& object, std::uint16_t index) {
    const ObjectType* type = vm_.code().objectType(guidOf(object));
    if (!type) return std::nullopt;
    const std::vector<objf::Function>* functions = vm_.code().objectFunctions(*type);
    if (!functions || functions->size() <= index) return std::nullopt;
    const std::uint16_t tree = (*functions)[index].actionTree;
    if (tree == 0 || !vm_.hasTree(object.group, tree)) return std::nullopt;
    return tree;
}

void LotTick::runObjectFunction(std::int16_t id, std::uint16_t index) {
    SimObject* object = world_.find(id);
    if (!object) return;
    if (const std::optional<std::uint16_t> tree = functionTree(*object, index))
        errors_.note(vm_.runOnce(*object, object->group, *tree, {}), id);
}

void LotTick::runPlacement(std::int16_t id) {
    runObjectFunction(id, kPlacementFunction);
    // The placement tree may have removed the object, so the earlier lookup can't be relied on.
    // Asking for the rooms after that tree also lets its changes count.
    SimObject* object = world_.find(id);
    if (!object) return;
    const std::optional<std::pair<std::uint16_t, std::uint16_t>> rooms =
        portalRoomsChanged(world_, vm_.code(), *object);
    if (!rooms) return;
    const std::optional<std::uint16_t> tree = functionTree(*object, kPortalRoomsFunction);
    if (!tree) return;
    // Parameters are signed 16-bit, so a room number above 32767 arrives negative: 40000 becomes
    // -25536.
    const std::int16_t args[] = {static_cast<std::int16_t>(rooms->first), static_cast<std::int16_t>(rooms->second), 0,
                                 0};
    errors_.note(vm_.runEvent(*object, object->group, *tree, id, args, true), id);
}

std::optional<std::array<std::int16_t, 3>> LotTick::slotRedirection(std::int16_t id, std::int16_t a, std::int16_t b,
                                                                    std::int16_t c) {
    SimObject* object = world_.find(id);
    if (!object) return std::nullopt;
    const auto tree = treeByName(vm_.code(), object->group, kSlotRedirection);
    if (!tree) return std::nullopt;
    const std::int16_t args[] = {a, b, c};
    const RunResult result = vm_.runEvent(*object, object->group, tree->second, id, args, false);
    errors_.note(result, id);
    // Only a true return makes the temps an answer; with any other outcome the caller gets no
    // redirection.
    if (result.outcome != Outcome::returnedTrue) return std::nullopt;
    // The tree may have removed its own object, and its temps still hold the answer, so this
    // lookup accepts removed objects too.
    object = world_.findIncludingRemoved(id);
    if (!object) return std::nullopt;
    const std::array<std::int16_t, 8>& temps = object->thread.temps;
    return std::array<std::int16_t, 3>{temps[0], temps[1], temps[2]};
}

bool LotTick::takesInSlot(std::int16_t itemId, std::int16_t containerId, std::int16_t index) {
    SimObject* container = world_.find(containerId);
    const SimObject* item = world_.find(itemId);
    if (!container || !item) return false;
    CodeSource& code = vm_.code();
    const ObjectType* type = code.objectType(guidOf(*container));
    if (!type) return false;
    // An index outside the type's slots leaves the entry null, which skips the tile and kind tests
    // below; containerSlotRefusal still judges the index.
    const slot::Entry* entry = index >= 0 && static_cast<std::size_t>(index) < type->containerSlots.size()
                                   ? &type->containerSlots[static_cast<std::size_t>(index)]
                                   : nullptr;
    if (entry) {
        std::optional<ModelBone> bone;
        if (isBoneSlot(*entry) && world_.modelJoint && static_cast<std::int32_t>(entry->bone) >= 0) {
            if (const std::optional<std::string> text =
                    slotJointText(code, type, static_cast<std::int32_t>(entry->bone)))
                bone = modelJoint(world_, *container, slotJointNames(*text).front());
        }
        // A slot that yields no target has no tile to test and goes on to the later checks.
        if (const std::optional<SnapTarget> target = routingSlotTarget(*container, *entry, bone))
            if (lockedTileRefusal(world_, *item, *target) != 0) return false;
    }
    if (containerSlotRefusal(world_, type, *item, *container, index) != 0) return false;
    if (entry && refusesEverything(entry->containerKind)) return false;
    const std::optional<std::uint16_t> tree = functionTree(*container, kSlotTestFunction);
    // Without a test tree of its own, a container accepts whatever passed the built-in checks.
    if (!tree) return true;
    const std::int16_t args[] = {index, 0, 0, 0};
    const RunResult result = vm_.runEvent(*container, container->group, *tree, itemId, args, false);
    errors_.note(result, containerId);
    // The tree's answer is inverted: returning true refuses the item, and any other outcome lets
    // it in.
    return result.outcome != Outcome::returnedTrue;
}

} // namespace wrn::sim

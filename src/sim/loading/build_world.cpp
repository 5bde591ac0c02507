/*
 * Rebuilds a running world from a loaded lot and reports what could not be restored. Objects are
 * registered first, each with its state, place, script stack, queue and animations; passes that
 * need other objects to exist, such as containers, interaction targets and relationships, follow
 * once they are all in. Data problems are collected in the report and the rebuild goes on, while a
 * missing service throws before the world is touched. The passes share one Rebuild record.
 * Separately, platformRegions wraps one of the lot's grids in a lookup function.
 */
#include "sim/loading/build_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

#include "content/lot/storey_levels.h"
#include "sim/loading/saved_animations.h"
#include "sim/loading/saved_stack.h"
#include "sim/loading/saved_state.h"
#include "sim/neighborhood/relationship_table.h"

namespace wrn::sim {
namespace {

constexpr std::size_t kSavedX = 4; // of the saved record's floats
constexpr std::size_t kSavedY = 5;
// Below this size a coordinate times 65536 fits a signed 32-bit integer: 32767 * 65536 is
// 2147418112.
constexpr float kMostCoordinate = 32767.0f;
constexpr float kGridSide = 256.0f;
constexpr double kFixedOne = 65536.0;
constexpr std::size_t kLeastAttributes = 8;
// Objects of these types stay registered but out of play until the lot is left.
constexpr std::uint32_t kKeptTypeGuids[] = {0x7FD96B54, 0x3C08965F};
constexpr std::uint32_t kPlatformGrid = 20;
constexpr std::size_t kPlatformCellSize = 16; // four signed 32-bit kinds, one per quarter

// What one rebuild works with.
struct Rebuild {
    // The references are borrowed from buildWorld's arguments, so a Rebuild must not outlive that
    // call.
    const content::Lot& lot;
    CodeSource& code;
    World& world;
    const RebuildServices& services;
    LotWorldReport report;
    std::vector<std::int16_t> persons; // restored with a person part, in restore order
    // The answers of typeChangedSinceSave by type and entry: a type's signature walks all of its trees, and a lot
    // holds many objects of each type.
    std::map<const ObjectType*, std::vector<std::pair<objt::Entry, bool>>> typeChanges;
};

bool typeChanged(Rebuild& rebuild, const ObjectType& type, const objt::Entry& entry) {
    // Types are told apart by address, so one type must keep its address through the rebuild. The
    // entry is compared too, since the answer depends on what was saved for it.
    std::vector<std::pair<objt::Entry, bool>>& answers = rebuild.typeChanges[&type];
    for (const auto& [asked, changed] : answers)
        if (asked == entry) return changed;
    bool changed = rebuild.services.typeChangedSinceSave(rebuild.code, type, entry);
    answers.emplace_back(entry, changed);
    return changed;
}

// Checked up front because calling an empty std::function would throw halfway, with the world
// partly filled.
void requireServices(const RebuildServices& services) {
    auto require = [](bool present, const char* name) {
        if (!present) throw std::logic_error(std::string("buildWorld: no ") + name + " service");
    };
    require(static_cast<bool>(services.lotRooms), "lotRooms");
    require(static_cast<bool>(services.slotAnchorName), "slotAnchorName");
    require(static_cast<bool>(services.typeChangedSinceSave), "typeChangedSinceSave");
}

void problem(Rebuild& rebuild, std::int32_t id, std::string text) {
    rebuild.report.problems.emplace_back(id, std::move(text));
}

std::string noDefinition(const objt::Entry& entry) {
    // The text needs 11 characters with its terminator: "0x", eight digits and the closing zero.
    char guid[16];
    std::snprintf(guid, sizeof guid, "0x%08X", static_cast<unsigned>(entry.guid));
    return std::string("no definition for ") + guid + " " + entry.name;
}

// Tested in 64 bits before narrowing: cut to 16 bits first, 65537 would pass as object 1.
bool isObjectId(std::int64_t id) { return id >= 1 && id <= World::kHighestId; }

SimObject* liveObject(World& world, std::int64_t id) {
    return isObjectId(id) ? world.find(static_cast<std::int16_t>(id)) : nullptr;
}

// The object's entry of the wait table, which lists object ids from 1; none past its end.
std::optional<std::int16_t> waitEntryOf(const content::Lot& lot, std::int16_t id) {
    const std::vector<std::int16_t>& waits = lot.objectMap.waits;
    // Object 1 reads waits[0]. An id of 0 would turn into a huge index and so count as past the
    // end.
    auto index = static_cast<std::size_t>(id - 1);
    if (index >= waits.size()) return std::nullopt;
    return waits[index];
}

// NaN and infinity fail here, which keeps the cast to fixed point defined. Negative coordinates
// are allowed.
bool onTheLot(float coordinate) { return std::isfinite(coordinate) && std::fabs(coordinate) < kMostCoordinate; }
// Below 256 the whole part fits the 8-bit tile fields; NaN fails both comparisons.
bool onTheGrid(float coordinate) { return coordinate >= 0.0f && coordinate < kGridSide; }

// Sets the fixed-point position and the grid tile by separate tests. An object at x 300 gets a
// position but no tile, and one out of range is reported, yet still gets its level and elevation.
void restorePlace(Rebuild& rebuild, SimObject& object, const xobj::SavedObject& saved) {
    float x = saved.floats[kSavedX];
    float y = saved.floats[kSavedY];
    if (onTheLot(x) && onTheLot(y)) {
        // The cast truncates toward zero, as the saved fraction is dropped.
        object.x = static_cast<std::int32_t>(static_cast<double>(x) * kFixedOne);
        object.y = static_cast<std::int32_t>(static_cast<double>(y) * kFixedOne);
    } else {
        problem(rebuild, object.id, "position out of range");
    }
    object.level = static_cast<std::int32_t>(saved.valueA);
    auto elevationIndex = static_cast<std::int32_t>(saved.valueD);
    // A negative index means the object belongs to no staircase, so its elevation is left alone as
    // well.
    if (elevationIndex >= 0) {
        object.elevationIndex = elevationIndex;
        // The elevation is saved as the raw bits of a float, so it is reinterpreted and not
        // converted.
        object.elevation = std::bit_cast<float>(saved.valueC);
    }
    if (onTheGrid(x) && onTheGrid(y)) {
        object.tileX = static_cast<std::uint8_t>(x);
        object.tileY = static_cast<std::uint8_t>(y);
        object.tileLevel = static_cast<std::uint8_t>(saved.valueA & 0xFF);
        object.onGrid = true;
    }
}

// The attributes of a type whose code changed take the count its definition asks for now.
void fitAttributes(SimObject& object, const ObjectType& type) {
    // A definition asking for 3 gets 8, one asking for 12 gets 12. Surplus saved attributes are
    // cut off and new ones start at 0.
    std::size_t count = std::max<std::size_t>(definitionWord(type.definition, kAttributeCountWord), kLeastAttributes);
    object.attributes.resize(count, 0);
}

// Registers one saved object and restores what concerns it alone. A missing type, an unknown
// definition or a bad id skips the object; trouble in its state, place or stack is reported and
// the rest is still restored.
void restoreObject(Rebuild& rebuild, const content::LotObject& lotObject) {
    auto savedId = static_cast<std::int32_t>(lotObject.instance);
    if (!lotObject.type) return problem(rebuild, savedId, "no definition for an untyped object");
    const objt::Entry& entry = *lotObject.type;
    const ObjectType* type = rebuild.code.objectType(entry.guid);
    if (!type) return problem(rebuild, savedId, noDefinition(entry));
    if (!isObjectId(savedId)) return problem(rebuild, savedId, "object id out of range");

    // The object takes its saved id back, since containers, relationships and data tables refer to
    // it by that number.
    SimObject& object = *rebuild.world.restore(savedId, type->group, type->definition);
    const xobj::SavedObject& saved = lotObject.saved;
    for (std::string& text : applySavedState(object, saved, rebuild.code, *type))
        problem(rebuild, savedId, std::move(text));
    restorePlace(rebuild, object, saved);
    if (saved.tail) {
        // The stack is resolved against the lot's saved object types as well as the present code.
        // An object past the end of the wait table passes no entry.
        if (std::optional<std::string> failed = restoreSavedStack(object, saved.tail->stack, rebuild.lot.objectTypes,
                                                                  rebuild.code, waitEntryOf(rebuild.lot, object.id)))
            problem(rebuild, savedId, std::move(*failed));
    }
    if (saved.person) {
        // A state the reader couldn't follow reads as blank values, which would restore as a real interaction.
        if (!saved.person->stateUnreadable) restoreQueue(saved.person->state, object, rebuild.world);
        // Noted even when the queue was left out, so that settlePersons still attaches the person
        // to a container.
        rebuild.persons.push_back(object.id);
    }
    if (auto animations = rebuild.lot.savedAnimations.find(lotObject.instance);
        animations != rebuild.lot.savedAnimations.end())
        restoreSavedAnimations(object, animations->second, rebuild.world, rebuild.code);
    // Comes after applySavedState, so that the resize works on the restored attributes and is not
    // overwritten by them.
    if (typeChanged(rebuild, *type, entry)) {
        fitAttributes(object, *type);
        rebuild.report.typeChangedIds.push_back(object.id);
    }
    ++rebuild.report.restoredObjects;
    if (!object.thread.frames.empty()) ++rebuild.report.restoredStacks;
}

// Rebuilds the slot attachment from the container id and slot number in the person's object data.
// Ids below 1 and containers that are gone leave the person unattached.
void attachToContainer(Rebuild& rebuild, SimObject& person) {
    std::int16_t containerId = person.objectData[object_data::kContainer];
    const SimObject* container = containerId >= 1 ? rebuild.world.find(containerId) : nullptr;
    if (!container) return;
    const ObjectType* containerType = rebuild.code.objectType(guidOf(*container));
    auto slot = static_cast<short>(person.objectData[object_data::kContainerSlot]);
    person.slotAttachment.container = container->id;
    // An unknown container type gives hash 0, but the attachment itself stands. Its time is the
    // world's present simulation time.
    person.slotAttachment.anchorHash =
        containerType ? rebuild.services.slotAnchorName(rebuild.code, *containerType, slot) : 0;
    person.slotAttachment.attachedAt = rebuild.world.simulationTime;
}

// Interactions saved before their target was registered learn its code group now.
void fillTargetGroup(const World& world, QueuedInteraction& interaction) {
    // A group of 0 counts as not yet known; a saved one is kept. A target that is gone leaves it
    // at 0.
    if (interaction.targetCodeGroup != 0) return;
    if (const SimObject* target = world.find(interaction.target)) interaction.targetCodeGroup = target->group;
}

// Has to run after all objects are restored: a person's container or target may come later in the
// lot's list than the person.
void settlePersons(Rebuild& rebuild) {
    for (std::int16_t id : rebuild.persons) {
        SimObject* person = rebuild.world.find(id);
        if (!person) continue;
        attachToContainer(rebuild, *person);
        if (person->running) fillTargetGroup(rebuild.world, *person->running);
        if (person->continued) fillTargetGroup(rebuild.world, *person->continued);
        for (QueuedInteraction& entry : person->queue)
            fillTargetGroup(rebuild.world, entry);
    }
}

void restoreDataTables(Rebuild& rebuild) {
    for (const auto& [id, tables] : rebuild.lot.dataTables) {
        // An id out of range or without an object counts as an orphan, and its tables are dropped.
        if (SimObject* object = liveObject(rebuild.world, id))
            object->dataTables = toDataTables(tables);
        else
            ++rebuild.report.orphanDataTables;
    }
}

// `seen` has a mark per id, all clear before and after.
std::vector<std::uint32_t> liveRelationshipIds(World& world, const std::vector<std::uint32_t>& saved,
                                               std::vector<bool>& seen) {
    // Keeps the order of the loaded table, drops ids without an object and takes repeats once: 5,
    // 9, 5 with 9 gone becomes 5.
    std::vector<std::uint32_t> kept;
    for (std::uint32_t id : loadedRelationshipTable(saved)) {
        // The object test must stand first, as it keeps the id within the bounds of `seen`.
        if (!liveObject(world, id) || seen[id]) continue;
        seen[id] = true;
        kept.push_back(id);
    }
    // Clearing the marks just set is cheaper than wiping a mark for every possible id after each
    // object.
    for (std::uint32_t id : kept)
        seen[id] = false;
    return kept;
}

// The lot's relationship values of one object, by the other object's id, ascending.
using SavedValues = std::vector<std::pair<std::int16_t, const std::vector<std::int32_t>*>>;

SavedValues savedValuesOf(const content::Lot& lot, std::int16_t id) {
    SavedValues values;
    // Keys are ordered by the first id, then the second, so starting from the smallest second id
    // finds this object's run, which ends where the first id changes. The stored pointers lead
    // into the lot, which must stay unchanged while they are used.
    for (auto entry = lot.relationships.lower_bound({id, std::numeric_limits<std::int16_t>::min()});
         entry != lot.relationships.end() && entry->first.first == id; ++entry)
        values.emplace_back(entry->first.second, &entry->second);
    return values;
}

// Restores each object's list of related ids and the values for each listed pair. Values saved for
// a pair whose other id isn't in the list are not taken over.
void restoreRelationships(Rebuild& rebuild) {
    World& world = rebuild.world;
    std::vector<bool> seen(World::kIdSlots);
    for (const content::LotObject& lotObject : rebuild.lot.objects) {
        SimObject* object = liveObject(world, lotObject.instance);
        if (!object || !lotObject.saved.tail) continue;
        std::vector<std::uint32_t> kept = liveRelationshipIds(world, lotObject.saved.tail->relationships, seen);
        SavedValues saved = savedValuesOf(rebuild.lot, object->id);
        for (std::uint32_t other : kept) {
            auto b = static_cast<std::int16_t>(other);
            std::vector<std::int16_t>& values = world.relationship(object->id, b);
            // The binary search relies on savedValuesOf giving ascending ids.
            auto found = std::lower_bound(saved.begin(), saved.end(), b,
                                          [](const auto& entry, std::int16_t id) { return entry.first < id; });
            // A listed id without saved values keeps whatever world.relationship gave for the
            // pair.
            if (found == saved.end() || found->first != b) continue;
            const std::vector<std::int32_t>& stored = *found->second;
            values.resize(stored.size());
            std::transform(stored.begin(), stored.end(), values.begin(),
                           [](std::int32_t value) { return static_cast<std::int16_t>(value); });
        }
        // Moved last, because the loop above still walks the list.
        object->relationshipTable = std::move(kept);
    }
}

void keepUntilUnload(Rebuild& rebuild) {
    // The wait table's length bounds the walk as well: with 40 entries, ids above 40 are not
    // looked at.
    auto last = std::min<std::size_t>(rebuild.lot.objectMap.waits.size(), World::kHighestId);
    for (std::size_t id = 1; id <= last; ++id) {
        // Each id is looked up afresh, so no iterator into the world's objects is held across
        // keepUntilUnload.
        SimObject* object = rebuild.world.find(static_cast<std::int16_t>(id));
        if (!object) continue;
        std::uint32_t guid = guidOf(*object);
        if (std::find(std::begin(kKeptTypeGuids), std::end(kKeptTypeGuids), guid) == std::end(kKeptTypeGuids)) continue;
        rebuild.world.keepUntilUnload(*object);
        ++rebuild.report.keptUntilUnload;
    }
}

void restoreLotShape(Rebuild& rebuild) {
    World& world = rebuild.world;
    world.roomMap = rebuild.services.lotRooms(rebuild.lot);
    // A lot without saved bounds leaves the world's own as they were.
    if (const std::optional<content::WorldBounds>& bounds = rebuild.lot.worldBounds)
        world.lotBounds = {bounds->minX, bounds->minY, bounds->maxX, bounds->maxY, bounds->minLevel, bounds->maxLevel};
}

void restoreOrderAndGroups(Rebuild& rebuild) {
    const std::vector<std::int32_t>& order = rebuild.lot.objectMap.order;
    rebuild.world.orderList(std::vector<std::uint32_t>(order.begin(), order.end()));
    for (const auto& [group, ids] : rebuild.lot.objectGroups.groups)
        rebuild.world.objectGroups[static_cast<std::int32_t>(group)] = ids;
}

// The save keeps only each object's staircase number, so the staircases are gathered again by ascending id.
void restoreStaircases(World& world) {
    // Adds to the lists without clearing them, so it must run once, on a world whose staircases
    // are empty. The test for 0 and above matches the one in restorePlace.
    for (const auto& [id, object] : world.objects)
        if (!object->removed && object->elevationIndex >= 0) world.staircases[object->elevationIndex].push_back(id);
}

} // namespace

// The world is filled in place, and the report tells the caller what was skipped, changed or
// counted.
LotWorldReport buildWorld(const content::Lot& lot, CodeSource& code, World& world, const RebuildServices& services) {
    requireServices(services);
    Rebuild rebuild{lot, code, world, services, {}, {}, {}};
    restoreLotShape(rebuild);
    for (const content::LotObject& lotObject : lot.objects)
        restoreObject(rebuild, lotObject);
    // From here on the passes look objects up by id, so they must stay behind the loop that
    // registers them.
    restoreOrderAndGroups(rebuild);
    restoreStaircases(world);
    settlePersons(rebuild);
    restoreDataTables(rebuild);
    restoreRelationships(rebuild);
    // Stays last, so that objects going out of play have been through the other passes first.
    keepUntilUnload(rebuild);
    // A member of a local isn't moved implicitly on return, so without the move the report would
    // be copied.
    return std::move(rebuild.report);
}

// Gives a lookup of the kind stored for one quarter of a tile. The function itself is empty if the
// lot has no such grid or its cells have another size, so test it before calling.
std::function<std::optional<int>(int level, int x, int y, int quarter)> platformRegions(const content::Lot& lot) {
    auto grid = lot.grids.find(kPlatformGrid);
    if (grid == lot.grids.end() || grid->second.cellSize != kPlatformCellSize) return {};
    // The grid is copied once and shared by all copies of the function, which can therefore
    // outlive the lot.
    auto platforms = std::make_shared<const array3d::Array3D>(grid->second);
    int ground = content::groundGridLevel(lot);
    return [platforms, ground](int level, int x, int y, int quarter) -> std::optional<int> {
        // Levels count from the ground: if the ground is grid level 2, level -1 reads grid level
        // 1. The 64-bit sum can't overflow for extreme levels.
        std::int64_t gridLevel = std::int64_t{level} + ground;
        if (quarter < 0 || quarter > 3 || gridLevel < 0 || gridLevel > array3d::kMaxLevels) return std::nullopt;
        auto at = static_cast<int>(gridLevel);
        // A cell that doesn't hold the full 16 bytes gives no answer, so the read below stays
        // within it.
        if (platforms->at(at, x, y).size() != kPlatformCellSize) return std::nullopt;
        return static_cast<std::int32_t>(platforms->u32(at, x, y, static_cast<std::size_t>(quarter)));
    };
}

} // namespace wrn::sim

/*
 * Registers, lists, removes and destroys the objects of a lot. An object enters through create or
 * restore, which share add to fill the owning map, the id table and the live table, and then join
 * it to the list ring. Removal has two stages: removeOne marks the object and takes it off the
 * live table, and purge later destroys what is marked and not kept, freeing the id. The version
 * number raised by objectSetChanged tells the caches when to refill.
 */
#include "sim/core/world.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::int16_t kMostSlots = 32767;

bool isPart(const SimObject& object) {
    return isMultiTile(object) && definitionWord(object.definition, kSubIndexWord) != 0xFFFF &&
           object.objectData[kGroup] > 0;
}

} // namespace

World::World() = default;

World::~World() = default;

SimObject& World::add(std::int16_t id, std::uint32_t group, objd::ObjectDefinition definition) {
    // On the heap, so the raw pointers in the id and live tables stay good when the unique_ptr
    // moves into the map.
    auto made = std::make_unique<SimObject>();
    SimObject& object = *made;
    object.id = id;
    object.serialNumber = ++createdCount;
    object.group = group;
    object.definition = std::move(definition);
    for (PlayingClip* clip : {&object.animation, &object.secondAnimation})
        clip->countChangesIn(&clipChanges);
    object.overlays.countChangesIn(&clipChanges);
    std::size_t arrays = definitionWord(object.definition, kArrayCountWord);
    object.objectArrays.assign(arrays, {});
    object.arrayIterators.assign(arrays, 0);
    object.attributes.assign(std::max<std::size_t>(definitionWord(object.definition, kAttributeCountWord), 8), 0);
    objects.emplace(id, std::move(made));
    idTable[id] = &object;
    markLive(object, true);
    highestId = std::max(highestId, id);
    objectSetChanged();
    changedIds.insert(id);
    return object;
}

SimObject* World::create(std::uint32_t group, objd::ObjectDefinition definition, std::size_t containerSlots) {
    // With 1 to 3 in use the search gives 4 and leaves the hint at 5; purging 2 pulls the hint
    // back, and the next object gets 2.
    int id = lowestMaybeFree_;
    while (id <= kHighestId && std::as_const(idTable)[id])
        ++id;
    if (id > kHighestId) throw std::runtime_error("World: out of object ids");
    lowestMaybeFree_ = id + 1;

    SimObject& object = add(static_cast<std::int16_t>(id), group, std::move(definition));
    object.objectData[kOwnId] = object.id;
    object.objectData[kGroup] = object.id;
    object.slotContents.assign(containerSlots, 0);
    // The count is held to what 16 bits can store; slotContents keeps its full size.
    object.objectData[kSlotCount] =
        static_cast<std::int16_t>(std::min<std::size_t>(containerSlots, static_cast<std::size_t>(kMostSlots)));
    if (isPerson(object)) {
        object.motives[5] = 70.0f;
        object.motivesBeforeUpdate[5] = 70.0f;
        object.motives[7] = -40.0f;
    }
    // New objects go to the front of the list, whereas restore appends, which keeps a saved order
    // when objects are restored in it.
    linkBefore(object.id, listNext[0]);
    return &object;
}

SimObject* World::restore(int id, std::uint32_t group, objd::ObjectDefinition definition) {
    // Ids past the table are refused too, as they could never be looked up.
    if (id <= 0 || id > kHighestId || std::as_const(idTable)[id])
        throw std::runtime_error("World: object id " + std::to_string(id) + " is not free");
    SimObject& object = add(static_cast<std::int16_t>(id), group, std::move(definition));
    linkBefore(object.id, 0);
    return &object;
}

// The list's reads go through the const tables, which never make a page.
void World::linkBefore(std::int16_t id, std::int16_t before) {
    // For a list 5, 7, putting 9 before 7 finds 5 as the previous one and makes 5, 9, 7. Slot 0
    // takes part like an id, so the ends of the list need no special case.
    const std::int16_t previous = std::as_const(listPrevious)[before];
    listNext[id] = before;
    listPrevious[id] = previous;
    listNext[previous] = id;
    listPrevious[before] = id;
}

void World::unlink(std::int16_t id) {
    if (id <= 0) return; // the head stays as it is
    const std::int16_t previous = std::as_const(listPrevious)[id];
    const std::int16_t next = std::as_const(listNext)[id];
    // The first object and an unlinked one both have 0 as previous; the head tells them apart.
    // Going on with an unlinked id would set the head to 0 and lose the list.
    bool linked = previous != 0 || std::as_const(listNext)[0] == id;
    if (!linked) return;
    listNext[previous] = next;
    listPrevious[next] = previous;
    listNext[id] = 0;
    listPrevious[id] = 0;
}

void World::orderList(const std::vector<std::uint32_t>& ids) {
    for (std::uint32_t id : ids) {
        if (id < 1 || id > static_cast<std::uint32_t>(kHighestId) || !std::as_const(idTable)[id]) continue;
        // Ids 3 and 1 on a list 1, 2, 3, 4 give 2, 4, 3, 1.
        unlink(static_cast<std::int16_t>(id));
        linkBefore(static_cast<std::int16_t>(id), 0);
    }
}

std::vector<std::int16_t> World::listOrder() const {
    std::vector<std::int16_t> order;
    for (std::int16_t id = listNext[0]; id != 0; id = listNext[id])
        order.push_back(id);
    return order;
}

void World::objectSetChanged() {
    neighborObjects.byNeighbor.clear();
    ++objectSetVersion;
}

const std::vector<std::int16_t>& World::personIds() const {
    if (persons_.objectSetVersion != objectSetVersion) {
        persons_.ids.clear();
        for (const auto& [id, object] : objects)
            if (isPerson(*object)) persons_.ids.push_back(id);
        persons_.objectSetVersion = objectSetVersion;
    }
    return persons_.ids;
}

void World::remove(SimObject& object) {
    removeOne(object);
    if (!isPart(object)) return;
    std::int16_t group = object.objectData[kGroup];
    std::vector<SimObject*> parts;
    // The object itself is marked by now and so passed over, as are kept parts, which stay kept.
    for (auto& [id, part] : objects)
        if (!part->removed && isPart(*part) && part->objectData[kGroup] == group) parts.push_back(part.get());
    for (SimObject* part : parts)
        removeOne(*part);
}

void World::removeOne(SimObject& object) {
    if (object.removed && object.kept) {
        // A kept object simply waits for purge now. What it asked goes as for any removed object: its id is
        // handed out again after the purge, and a new object must not inherit its questions or TV link.
        object.kept = false;
        forgetAsker(object.id);
        ++removedCount;
        --keptCount;
        changedIds.insert(object.id);
        return;
    }
    if (object.removed) return;
    object.removed = true;
    markLive(object, false);
    forgetAsker(object.id);
    objectSetChanged();
    ++removedCount;
    changedIds.insert(object.id);
}

void World::keepUntilUnload(SimObject& object) {
    if (object.removed) return;
    object.removed = true;
    // Kept objects count in keptCount and not in removedCount, and purge passes over them. Their
    // questions and TV link are left alone here; removeOne drops them.
    object.kept = true;
    markLive(object, false);
    objectSetChanged();
    ++keptCount;
}

void World::keepSold(SimObject& object) {
    // Tested here as well, since after the early return in keepUntilUnload the id would still be
    // marked changed.
    if (object.removed) return;
    keepUntilUnload(object);
    changedIds.insert(object.id);
}

void World::restoreKept(SimObject& object) {
    if (!object.removed || !object.kept) return;
    object.removed = false;
    object.kept = false;
    markLive(object, true);
    --keptCount;
    objectSetChanged();
    changedIds.insert(object.id);
}

void World::liftRemovedMark(SimObject& object) {
    if (!object.removed || object.kept) return;
    object.removed = false;
    --removedCount;
    markLive(object, true);
    objectSetChanged();
}

void World::restoreRemovedMark(SimObject& object) {
    if (object.removed) return;
    object.removed = true;
    ++removedCount;
    markLive(object, false);
    objectSetChanged();
}

void World::emptyContainerSlot(SimObject& object) {
    SimObject* container = idTable[object.objectData[kContainer]];
    std::int16_t slot = object.objectData[kContainerSlot];
    // The slot is cleared only while it still names this object; it may hold another by now.
    if (container && slot >= 0 && static_cast<std::size_t>(slot) < container->slotContents.size() &&
        container->slotContents[slot] == object.id)
        container->slotContents[slot] = 0;
    object.objectData[kContainer] = 0;
    object.objectData[kContainerSlot] = -1;
}

void World::cleanObjectRelationships() {
    auto hasObject = [&](std::int16_t id) { return id >= 1 && idTable[id] != nullptr; };
    for (auto entry = objectRelationships.begin(); entry != objectRelationships.end();) {
        auto [a, b] = entry->first;
        if (hasObject(a) && hasObject(b)) {
            ++entry;
            continue;
        }
        // For the pair (4, 9) with 9 gone, 9 leaves the table of 4; the pair itself is dropped
        // whichever side is gone.
        if (hasObject(a)) std::erase(idTable[a]->relationshipTable, static_cast<std::uint32_t>(b));
        entry = objectRelationships.erase(entry);
    }
}

void World::purge() {
    if (removedCount == 0 && !purgeRelationships) return;
    purgeRelationships = false;
    auto waitsForPurge = [](const SimObject& object) { return object.removed && !object.kept; };
    // This pass runs before anything is destroyed, so a container that is itself waiting for purge
    // can still be looked up.
    for (auto& [id, object] : objects)
        if (waitsForPurge(*object) && object->objectData[kContainer] >= 1) emptyContainerSlot(*object);
    for (auto entry = objects.begin(); entry != objects.end();) {
        if (!waitsForPurge(*entry->second)) {
            ++entry;
            continue;
        }
        std::int16_t id = entry->first;
        messageSubscriptions.dropObject(id);
        std::erase(genericCallList, id);
        idTable[id] = nullptr;
        unlink(id);
        lowestMaybeFree_ = std::min<int>(lowestMaybeFree_, id);
        entry = objects.erase(entry);
        // personIds lists removed objects too, so its cache is stale once one is destroyed, though
        // objectSetVersion stays the same. The highest 64-bit value matches no version in practice
        // and forces a refill.
        persons_.objectSetVersion = ~std::uint64_t{0}; // a purge is no change of the set others count
    }
    // Must follow the loop: a pair counts as broken once the id table has no object for one of its
    // ids.
    cleanObjectRelationships();
    removedCount = 0;
}

std::vector<std::int16_t> World::removedIds() const {
    std::vector<std::int16_t> ids;
    if (removedCount == 0) return ids;
    for (const auto& [id, object] : objects)
        if (object->removed && !object->kept) ids.push_back(id);
    return ids;
}

} // namespace wrn::sim

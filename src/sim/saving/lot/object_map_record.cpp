/*
 * Works out the object list a lot is saved with, and checks that the image can back it.
 * objectMapRecord splits live objects into those continuing a listing of the old map, decided by
 * continuingObject, and new ones, then builds list, wait values and count from both groups.
 * checkListedRecords takes such a map and looks up each entry's saved-object record in the package
 * image, throwing at the first entry that fails. mapOf and listedObject answer lookups in an image
 * and in the save state. Nothing here changes the World or the image.
 */
#include "sim/saving/lot/object_map_record.h"

#include "formats/objects/xobj.h"
#include "sim/core/object_type.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kFirstId = 1;
constexpr std::uint32_t kLastId = 32767;
constexpr std::uint32_t kAwake = 0xFFFF; // low 16 bits of the wait value of an object that does not sleep
constexpr std::uint32_t kWaitValue = 0x1FFFF;
constexpr std::uint32_t kPausedRunWaitValue = 0x3FFFF; // object data 60 set

using Listing = std::pair<std::uint32_t, std::uint32_t>; // object id, type id

// When several entries share a GUID the first in table order wins, so a new object gets the same
// type id on each save of an unchanged table. The pointer leads into the table and lasts only as
// long as its entries stay put.
const objt::Entry* firstEntryOfGuid(const objt::ObjectTypeTable& types, std::uint32_t guid) {
    auto entry = std::ranges::find(types.entries, guid, &objt::Entry::guid);
    return entry == types.entries.end() ? nullptr : &*entry;
}

// Low 16 bits: the ticks still to sleep minus one; the load puts the object back to sleep from them.
std::uint32_t waitValue(const SimObject& object, std::optional<std::uint32_t> old) {
    // An old value keeps its bits above the low 16; the two constants serve only objects without
    // one. With 0x1FFFF and 5 ticks left, the low half becomes 4 and the result is 0x10004.
    std::uint32_t value =
        old.value_or(object.objectData[object_data::kRunsWhilePaused] != 0 ? kPausedRunWaitValue : kWaitValue);
    if (object.thread.waitTicks > 0)
        value = (value & ~kAwake) | (static_cast<std::uint32_t>(object.thread.waitTicks - 1) & kAwake);
    return value;
}

std::vector<objm::Subscription> worldSubscriptions(const World& world, const std::vector<Listing>& objects) {
    std::unordered_set<std::uint32_t> listedIds;
    // Subscribers are filtered by the list about to be written, so no subscription names an object
    // missing from the map.
    for (const Listing& listing : objects)
        listedIds.insert(listing.first);
    std::vector<objm::Subscription> made;
    for (const auto& [message, subscribers] : world.messageSubscriptions.byMessage) {
        objm::Subscription subscription{message, {}};
        for (const auto& [object, text] : subscribers) {
            auto id = static_cast<std::uint32_t>(object);
            if (object > 0 && listedIds.contains(id)) subscription.subscribers.push_back({id, text});
        }
        // A message whose subscribers were all filtered out gets no entry.
        if (!subscription.subscribers.empty()) made.push_back(std::move(subscription));
    }
    return made;
}

std::string listedObjectText(std::uint32_t id) { return "the save would list object " + std::to_string(id); }

} // namespace

const SimObject* continuingObject(const World& world, const objt::ObjectTypeTable& types, std::uint32_t id,
                                  std::uint32_t typeId) {
    // The range check must come before the narrowing cast: id 65537 would otherwise turn into 1
    // and match an unrelated object.
    if (id < kFirstId || id > kLastId) return nullptr;
    const SimObject* object = world.find(static_cast<std::int16_t>(id));
    if (object == nullptr) return nullptr;
    const objt::Entry* entry = types.find(static_cast<std::uint16_t>(typeId));
    // The id alone proves nothing, since an object of another type may now live under it. The GUID
    // must match too.
    if (entry == nullptr || entry->guid != guidOf(*object)) return nullptr;
    return object;
}

objm::MapRecord objectMapRecord(const objm::MapRecord& record, const objt::ObjectTypeTable& types, const World& world,
                                const std::optional<std::unordered_set<std::uint32_t>>& savedIds) {
    // Starting from a copy keeps what isn't assigned below as it was read, such as the
    // subscriptions of a map not in the old form.
    objm::MapRecord made = record;
    std::vector<Listing> kept;
    std::unordered_set<std::uint32_t> keptIds;
    // Listings that go on keep their type id and their order from the old map.
    for (const Listing& listing : record.objects) {
        if (continuingObject(world, types, listing.first, listing.second) == nullptr) continue;
        kept.push_back(listing);
        keptIds.insert(listing.first);
    }

    // Slot id - 1 holds an object's wait value. The table never gets shorter than the old one, and
    // slots of objects that are gone end up 0.
    std::vector<std::uint32_t> waits(record.waits.size(), 0);
    std::vector<Listing> added;
    std::uint32_t live = 0;
    for (const auto& [objectId, owned] : world.objects) {
        const SimObject* object = world.find(objectId);
        if (objectId < 1 || object == nullptr) continue;
        auto id = static_cast<std::uint32_t>(objectId);
        bool isKept = keptIds.contains(id);
        if (!isKept) {
            const objt::Entry* entry = firstEntryOfGuid(types, guidOf(*object));
            // Without a type entry there is no type id to list the object under. The savedIds
            // filter touches new objects only, so a kept listing stays even when its id isn't in
            // the set.
            if (entry == nullptr || (savedIds && !savedIds->contains(id))) continue;
            added.emplace_back(id, entry->id);
        }
        // With 3 old slots and a live object 5, the table grows to 5 slots and the value goes into
        // slot 4.
        if (waits.size() < id) waits.resize(id, 0);
        std::optional<std::uint32_t> old;
        // Only a kept object inherits the old value; a new one may have taken over the id of an
        // object that is gone, and that slot describes the other object.
        if (isKept && id <= record.waits.size()) old = record.waits[id - 1];
        waits[id - 1] = waitValue(*object, old);
        ++live;
    }

    // If 9 and 12 are new and the old map listed 7 and 3, the written order is 12, 9, 7, 3.
    std::ranges::sort(added, std::greater<>{}, &Listing::first);
    made.objects = std::move(added);
    made.objects.insert(made.objects.end(), kept.begin(), kept.end());
    made.waits = std::move(waits);
    made.waitWord = live;
    // This has to follow the assignment of made.objects, which the subscriptions are filtered by.
    // Clearing oldForm goes with filling them in.
    if (record.oldForm) {
        made.subscriptions = worldSubscriptions(world, made.objects);
        made.oldForm = false;
    }
    made.version = objm::kWrittenVersion;
    return made;
}

namespace lot_save_detail {

std::optional<objm::MapRecord> mapOf(const dbpf::PackageImage& image) {
    for (const dbpf::StoredResource& resource : image.resources) {
        if (resource.key.type != objm::kResourceType || resource.key.instance != objm::kMapInstance) continue;
        try {
            return objm::readMapRecord(plainBytes(resource));
        } catch (const std::exception&) {
            // A first map that can't be read ends the search, so a later one is never used in its
            // place.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::pair<const SimObject*, const objt::Entry*> listedObject(const SaveState& state, std::uint32_t id) {
    if (!state.types) return {nullptr, nullptr};
    auto listing = state.listed.find(id);
    if (listing == state.listed.end()) return {nullptr, nullptr};
    // The two halves are independent: when the object is gone or its GUID changed, the first is
    // null while the type entry is still found.
    return {continuingObject(state.world, *state.types, id, listing->second),
            state.types->find(static_cast<std::uint16_t>(listing->second))};
}

void checkListedRecords(const dbpf::PackageImage& image, const objm::MapRecord& map, const objt::ObjectTypeTable& types,
                        const std::unordered_map<std::uint32_t, std::uint32_t>& listed, bool olderMap) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> byTypeAndInstance;
    for (std::size_t place : image.dataOrder) {
        const dbpf::ResourceKey& key = image.resources[place].key;
        // The first resource in data order wins for a type and instance pair. The group isn't part
        // of the key, so records are found whatever group they sit in.
        byTypeAndInstance.try_emplace({key.type, key.instance}, place);
    }
    for (const auto& [id, typeId] : map.objects) {
        // With olderMap set, even objects the old map listed are checked.
        if (!olderMap && listed.contains(id)) continue;
        const objt::Entry* entry = types.find(static_cast<std::uint16_t>(typeId));
        if (entry == nullptr) throw std::runtime_error(listedObjectText(id) + " with a type the lot does not hold");
        // The entry decides both the resource type to look for and the kind the record must parse
        // as.
        objt::SavedRecordType record = objt::savedRecordType(*entry);
        auto place = byTypeAndInstance.find({record.type, id});
        if (place == byTypeAndInstance.end()) throw std::runtime_error(listedObjectText(id) + " without a record");
        try {
            // The parsed record is thrown away; only whether it reads at the written version
            // matters. The resource is unpacked inside the try as well, so its errors get the
            // object's id too.
            xobj::parse(plainBytes(image.resources[place->second]), xobj::kWrittenVersion, record.kind);
        } catch (const std::exception& error) {
            throw std::runtime_error(listedObjectText(id) + " with a record that does not read: " + error.what());
        }
    }
}

} // namespace lot_save_detail
} // namespace wrn::sim

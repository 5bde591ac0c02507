/*
 * Gives records to live objects that the lot's map doesn't list and the save hasn't yet written.
 * Each is matched to its type entry, given a stored record as a model or a blank one, filled from
 * the live object, then stored under a key made from its id; a routing or scene record follows
 * where one applies. One NewObjects instance serves the whole pass, holding indexes of types and
 * resource keys and the scene models it has looked up. An object without a type entry, a model or
 * a needed master is counted and skipped, so the rest still go in.
 */
#include "sim/saving/lot/new_objects.h"

#include "formats/binary_reader.h"
#include "formats/lot/lot_records.h"
#include "sim/core/object_type.h"
#include "sim/saving/lot/object_map_record.h"
#include "sim/saving/lot/saved_object_record.h"
#include "sim/saving/scene_records/new_scene_records.h"
#include "sim/saving/scene_records/scene_places.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <exception>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::sim::lot_save_detail {
namespace {

constexpr std::uint32_t kNewRecordGroup = 0xFFFFFFFF;
constexpr std::size_t kAttributeCountWord = 58;
constexpr std::size_t kFewestAttributes = 8;
constexpr std::size_t kPartWord = 11; // its high and low bytes go into a part's material block
constexpr std::size_t kPartValueWord = 56;
constexpr std::size_t kSemiCountLow = 8; // the entry's semi-attribute count, low half first
constexpr std::size_t kSemiCountHigh = 9;
constexpr std::uint32_t kLongestList = 0x7FFF;
constexpr std::uint16_t kBlankValueB = 1;
constexpr std::uint32_t kNoStair = 0xFFFFFFFF;
constexpr std::uint32_t kCurrentRelationshipVersion = 3;
constexpr std::uint16_t kCountedSlotMarker = 0xFF9B;
constexpr std::int64_t kFixedPointOne = 65536;
constexpr float kFixedPointUnit = 1.0f / 65536.0f;

using KeyPlaces = std::unordered_map<dbpf::ResourceKey, std::size_t, dbpf::ResourceKeyHash>;

dbpf::ResourceKey newKey(std::uint32_t type, std::int16_t id) {
    return {type, kNewRecordGroup, static_cast<std::uint32_t>(id), 0};
}

std::size_t attributeCount(const SimObject& object) {
    return std::max<std::size_t>(kFewestAttributes, definitionWord(object.definition, kAttributeCountWord));
}

// Each half is cast to unsigned first, or a negative low half would spread its sign over the high
// one. Low 2 and high 1 give 65538; low -1 and high 0 give 65535.
std::uint32_t semiAttributeCount(const objt::Entry& entry) {
    return static_cast<std::uint16_t>(entry.values[kSemiCountLow]) |
           std::uint32_t{static_cast<std::uint16_t>(entry.values[kSemiCountHigh])} << 16;
}

bool countsFit(const xobj::SavedObject& record, const SimObject& object, const objt::Entry& entry) {
    return record.attributes.size() == attributeCount(object) &&
           record.semiAttributes.size() == semiAttributeCount(entry);
}

// The last resort for an object that is no person: zeros of the shape its type asks for.
xobj::SavedObject blankRecord(const SimObject& object, const objt::Entry& entry) {
    xobj::SavedObject record;
    record.version = xobj::kWrittenVersion;
    record.valueB = kBlankValueB;
    record.valueC = std::bit_cast<std::uint32_t>(0.0f);
    record.valueD = kNoStair;
    record.attributes.assign(attributeCount(object), 0);
    record.semiAttributes.assign(std::min(semiAttributeCount(entry), kLongestList), 0);
    xobj::Tail& tail = record.tail.emplace();
    tail.relationshipVersion = kCurrentRelationshipVersion;
    tail.slotMarker = kCountedSlotMarker;
    return record;
}

// In 64 bits: two coordinates restored from a lot file can lie further apart than 32 bits hold.
std::uint32_t tilesApart(std::int32_t part, std::int32_t master) {
    // Whole tiles, cut toward zero: 229376 against 131072 is 1.5 tiles and gives 1; the reverse
    // gives -1, stored as 0xFFFFFFFF.
    return static_cast<std::uint32_t>((std::int64_t{part} - master) / kFixedPointOne);
}

// A multi-tile part's offset from its master, its part number's two bytes, its value 56 and the master's id.
std::vector<std::uint8_t> partBlock(const SimObject& part, const SimObject& master) {
    const std::uint16_t partWord = definitionWord(part.definition, kPartWord);
    BinaryWriter out;
    out.u32(tilesApart(part.x, master.x));
    out.u32(tilesApart(part.y, master.y));
    out.u32(static_cast<std::uint32_t>(std::int64_t{part.level} - master.level));
    // The high byte is signed and the low one isn't: 0xFF02 is written as -1, then 2.
    out.i32(static_cast<std::int8_t>(partWord >> 8));
    out.u32(partWord & 0xFFu);
    out.u32(definitionWord(part.definition, kPartValueWord));
    out.i16(master.id);
    // A member of a local isn't moved on return by itself; without the move the bytes would be
    // copied.
    return std::move(out.bytes);
}

// A group value below 1 names no master, and a master carries its own id, so neither counts as a
// part.
bool multiTilePart(const SimObject& object) {
    std::int16_t master = object.objectData[object_data::kGroup];
    return master >= 1 && master != object.id;
}

// The record of the listed live object with the lowest instance whose scene record reads and is of the kind.
std::optional<cobject::Record> lowestListedSceneRecord(const SaveState& state, cobject::Chain kind) {
    std::optional<cobject::Record> taken;
    std::uint32_t takenInstance = 0;
    for (std::size_t place : state.image.dataOrder) {
        const dbpf::StoredResource& resource = state.image.resources[place];
        // Tested before the costlier decompressing and reading: once a record is taken, only a
        // lower instance can replace it. If instances 9, 4 and 6 all qualify in that data order, 9
        // is taken, 4 replaces it and 6 is skipped.
        if (resource.key.type != cobject::kResourceType || (taken && resource.key.instance >= takenInstance)) continue;
        if (listedObject(state, resource.key.instance).first == nullptr) continue;
        std::optional<cobject::Record> record = cobject::readRecord(plainBytes(resource));
        if (!record || record->chain != kind) continue;
        taken = std::move(record);
        takenInstance = resource.key.instance;
    }
    return taken;
}

// Needs state.types to hold a table, since the constructor dereferences it. The index by guid
// points into that table's entries, so none may be added or moved while this object lives.
class NewObjects {
public:
    explicit NewObjects(SaveState& state) : state(state), types(*state.types) {
        for (const objt::Entry& entry : types.entries)
            entryOfGuid.try_emplace(entry.guid, &entry);
        // One listed object without a continuing live object is enough to mark its type; add uses
        // the mark to tell a replacement made by the start from a truly new object.
        for (const auto& [id, typeId] : state.listed)
            if (continuingObject(state.world, types, id, typeId) == nullptr) goneTypes.insert(typeId);
        for (std::size_t place : state.image.dataOrder)
            keyPlaces.try_emplace(state.image.resources[place].key, place);
    }

    void add(const SimObject& object) {
        auto id = static_cast<std::uint32_t>(object.id);
        if (state.savedIds.contains(id) || listedObject(state, id).first != nullptr) return;
        auto found = entryOfGuid.find(guidOf(object));
        if (found == entryOfGuid.end()) {
            ++state.counts[LotSaveCounts::kNewObjectsLeftOut];
            return;
        }
        const objt::Entry& entry = *found->second;
        // An object made by the start, of a type that lost a listed object, counts as standing in
        // for that one: it isn't written as new and has a count of its own.
        if (state.owners.startedObjectIds.contains(object.id) && goneTypes.contains(entry.id)) {
            ++state.counts[LotSaveCounts::kStartedInPlace];
            return;
        }
        const objt::SavedRecordType recordType = objt::savedRecordType(entry);
        const dbpf::ResourceKey key = newKey(recordType.type, object.id);
        std::optional<xobj::SavedObject> model = modelRecord(object, entry, key, recordType.kind);
        if (!model) {
            ++state.counts[LotSaveCounts::kNewObjectsLeftOut];
            return;
        }
        xobj::SavedObject record = objectRecord(asTemplate(*model), object, state.owners, &state.counters);
        // Checked before anything is stored, so a part whose master is gone leaves no record in
        // the image.
        if (recordType.kind == xobj::RecordKind::Xmto && !putMaster(record, object)) {
            ++state.counts[LotSaveCounts::kNewObjectsLeftOut];
            return;
        }
        put(key, xobj::write(record, recordType.kind));
        ++state.counts[LotSaveCounts::kNewObjects];
        state.savedIds.insert(id);
        if (recordType.kind == xobj::RecordKind::Person) {
            addZoraExtras(object);
        } else {
            addObjectScene(object);
        }
    }

private:
    SaveState& state;
    const objt::ObjectTypeTable& types;
    std::unordered_map<std::uint32_t, const objt::Entry*> entryOfGuid;
    std::unordered_set<std::uint32_t> goneTypes;
    KeyPlaces keyPlaces; // the first of each key in data order
    // The outer optional says whether the search has run, the inner whether it found a record, so
    // a fruitless search through the resources isn't repeated for each new person.
    std::optional<std::optional<cobject::Record>> zoraSceneModel;
    std::optional<std::optional<cobject::AnimatablePart>> objectAnimatable;

    std::optional<xobj::SavedObject> readModel(std::size_t place, xobj::RecordKind kind) const {
        // A record that fails to read only rules out this model; modelRecord goes on to its next
        // source instead of ending the save.
        try {
            return readSaved(state.image.resources[place], state.mapVersion, kind);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Tries the closest source first: a record already under the object's own key, then the first
    // record of its type, then a blank or, for a person, a record of another person type. Persons
    // never get a blank; with no match the object is left out.
    std::optional<xobj::SavedObject> modelRecord(const SimObject& object, const objt::Entry& entry,
                                                 const dbpf::ResourceKey& key, xobj::RecordKind kind) {
        if (auto own = keyPlaces.find(key); own != keyPlaces.end()) {
            std::optional<xobj::SavedObject> record = readModel(own->second, kind);
            if (record && countsFit(*record, object, entry)) return record;
        }
        if (auto first = state.firstRecordOfType.find(entry.id); first != state.firstRecordOfType.end())
            if (std::optional<xobj::SavedObject> record = readModel(first->second, kind)) return record;
        if (kind != xobj::RecordKind::Person) {
            ++state.counts[LotSaveCounts::kBlankRecords];
            return blankRecord(object, entry);
        }
        return anotherPersonRecord(object, entry);
    }

    // The first of the other person types' records, by type id, that fits the object's counts.
    std::optional<xobj::SavedObject> anotherPersonRecord(const SimObject& object, const objt::Entry& entry) const {
        std::vector<std::pair<std::uint16_t, std::size_t>> candidates;
        for (const auto& [typeId, place] : state.firstRecordOfType) {
            const objt::Entry* type = types.find(typeId);
            if (type != nullptr && type->kind == objt::kPersonKind) candidates.emplace_back(typeId, place);
        }
        // The map's iteration order is unspecified; sorting by type id makes the choice of model
        // repeatable.
        std::ranges::sort(candidates);
        for (const auto& candidate : candidates) {
            std::optional<xobj::SavedObject> record = readModel(candidate.second, xobj::RecordKind::Person);
            if (record && record->person && countsFit(*record, object, entry)) return record;
        }
        return std::nullopt;
    }

    // False means the record can't be stored as a part: the master must be in the world and the
    // record must have a tail to hold the block.
    bool putMaster(xobj::SavedObject& record, const SimObject& part) const {
        const SimObject* master = state.world.find(part.objectData[object_data::kGroup]);
        if (master == nullptr || !record.tail) return false;
        record.tail->materialBlock = partBlock(part, *master);
        return true;
    }

    // In place of the first resource of the key, else at the end of the resources and of the data order.
    void put(const dbpf::ResourceKey& key, std::span<const std::uint8_t> bytes) {
        dbpf::StoredResource stored = dbpf::storeResource(key, bytes);
        dbpf::PackageImage& image = state.image;
        if (auto place = keyPlaces.find(key); place != keyPlaces.end()) {
            image.resources[place->second] = std::move(stored);
            return;
        }
        // The index is the size before the push: with 10 resources the new one sits at place 10,
        // in both the key index and the data order. Recording the key lets a later put of it
        // replace the resource rather than duplicate it.
        keyPlaces.emplace(key, image.resources.size());
        image.dataOrder.push_back(image.resources.size());
        image.resources.push_back(std::move(stored));
    }

    void putSceneRecord(std::int16_t id, const cobject::Record& record) {
        put(newKey(cobject::kResourceType, id), cobject::writeRecord(record));
        ++state.counts[LotSaveCounts::kSceneRecords];
    }

    void addZoraExtras(const SimObject& zora) {
        // Stored before the scene model is looked for, so a new person gets this empty record even
        // when the lot offers no model.
        put(newKey(lotrecords::kRoutingAggregateType, zora.id),
            lotrecords::writeRoutingAggregate(lotrecords::RoutingAggregate{}));
        if (!zoraSceneModel) zoraSceneModel.emplace(lowestListedSceneRecord(state, cobject::Chain::Person));
        if (!*zoraSceneModel) return;
        const TypeOwners& owners = state.owners;
        float height = 0.0f;
        // Positions are 16.16 fixed point: 163840 becomes 2.5. Without the callback the height
        // stays 0.
        if (owners.groundHeight)
            height = owners.groundHeight(zora.level, static_cast<float>(zora.y) * kFixedPointUnit,
                                         static_cast<float>(zora.x) * kFixedPointUnit);
        putSceneRecord(zora.id, newZoraSceneRecord(**zoraSceneModel, zora, state.world, state.world.simulationTime,
                                                   state.zoraAnimation, height, owners, &state.clips));
    }

    void addObjectScene(const SimObject& object) {
        std::optional<cobject::Chain> kind = sceneChainOf(object);
        if (!kind || !state.owners.modelName || multiTilePart(object)) return;
        cobject::AnimatablePart settings;
        if (*kind == cobject::Chain::Animatable) {
            if (!objectAnimatable) {
                std::optional<cobject::Record> other = lowestListedSceneRecord(state, cobject::Chain::Animatable);
                objectAnimatable.emplace();
                if (other) *objectAnimatable = std::move(other->animatable);
            }
            // With no listed animatable record to borrow settings from, the object keeps its
            // saved-object record but gets no scene record.
            if (!*objectAnimatable) return;
            settings = **objectAnimatable;
        } else {
            std::ranges::copy(newAnimatableSettings(), settings.values.begin());
        }
        putSceneRecord(object.id, newObjectSceneRecord(*kind, state.owners.modelName(object), settings, object,
                                                       state.world, state.world.simulationTime, state.zoraAnimation,
                                                       state.owners, &state.clips));
    }
};

} // namespace

// Expects the state's listed objects, saved ids and first records to be filled: the first two
// decide what is new, the third supplies models.
void addNewObjects(SaveState& state) {
    NewObjects added(state);
    for (const auto& [id, owned] : state.world.objects) {
        const SimObject* object = state.world.find(id);
        if (id >= 1 && object != nullptr) added.add(*object);
    }
}

} // namespace wrn::sim::lot_save_detail

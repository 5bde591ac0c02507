/*
 * Brings a lot's package image up to date with the live world, in place, and returns counts of
 * what was rewritten or left. fillLotPackage first refuses Zora it can't save, reads the type
 * table and object map into a SaveState, and takes clip handles and counters from the records as
 * they were saved. Then mainPass goes through the resources one by one, and new objects,
 * relationships, and last the maps, groups and types follow. The order matters: the later steps
 * rely on the savedIds and keptTypeGuids that the object rewrites fill in.
 */
#include "sim/saving/lot/lot_save.h"

#include "formats/nhood/srel.h"
#include "formats/objects/xobj.h"
#include "formats/scene/saved_camera.h"
#include "sim/core/object_type.h"
#include "sim/saving/lot/new_objects.h"
#include "sim/saving/lot/object_map_record.h"
#include "sim/saving/lot/saved_object_record.h"
#include "sim/saving/lot/type_table.h"
#include "sim/saving/scene_records/scene_record_rewrite.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace wrn::sim {
namespace {

using lot_save_detail::plainBytes;
using lot_save_detail::SaveState;

// The fewest definition words an object must have before refuseUnsavedZora asks whether it is a
// person.
constexpr std::size_t kPersonWordsWanted = 10;
constexpr std::size_t kInteractionIdGlobal = 36; // the next interaction id
constexpr std::size_t kClockBody = 28;           // an animation instance's clip clock
constexpr std::uint32_t kPlainAnimation = 1;
constexpr std::string_view kZoraAnimationName = "zora";
// The group under which relationship records are looked up and stored.
constexpr std::uint32_t kSavedGroup = 0xFFFFFFFF;

const char* const kUnsavableZora = "a Zora made since the lot loaded other than a newborn cannot be saved yet, as "
                                   "Wrenhold does not write its character file yet";
const char* const kOlderObject = "an object of a lot saved by an older game could not be written at the version the "
                                 "game writes now: ";

bool isObjectMap(const dbpf::ResourceKey& key) {
    return key.type == objm::kResourceType && key.instance == objm::kMapInstance;
}

bool isGroupsRecord(const dbpf::ResourceKey& key) {
    return key.type == objm::kResourceType && key.instance == objm::kGroupsInstance;
}

bool isSavedObject(std::uint32_t type) {
    return type == xobj::kObjectResourceType || type == xobj::kXmtoResourceType || type == xobj::kPersonResourceType;
}

// Replaces the bytes but keeps key and place, so indexes into the image's resources stay valid.
void store(dbpf::PackageImage& image, std::size_t place, std::span<const std::uint8_t> bytes) {
    image.resources[place] = dbpf::storeResource(image.resources[place].key, bytes);
}

// Throws when a person in the world is an added neighbor whose id isn't in madeZoraIds, since the
// saved lot would then name a Zora without a character file. It runs before anything in the image
// is changed.
void refuseUnsavedZora(const World& world, const TypeOwners& owners) {
    for (const auto& [id, owned] : world.objects) {
        const SimObject* object = world.find(id);
        if (id < 1 || object == nullptr) continue;
        const objd::ObjectDefinition& definition = object->definition;
        if (definition.words.size() < kPersonWordsWanted || !isPerson(definition)) continue;
        std::int16_t neighbor = world.neighborIdOf(*object);
        if (world.addedNeighbors.contains(neighbor) && !owners.madeZoraIds.contains(neighbor))
            throw std::runtime_error(kUnsavableZora);
    }
}

// Fills the state that the later passes look things up in. Without a type table state.types stays
// empty, and fillLotPackage then skips new objects, relationships, maps, groups and types.
void readTypesAndMap(SaveState& state) {
    state.types = lot_save_detail::typesOf(state.image);
    if (state.types) {
        const std::vector<objt::Entry>& added = state.owners.newTypes;
        // The new types join the table now, so that lookups by type id in the later passes find
        // them too.
        state.types->entries.insert(state.types->entries.end(), added.begin(), added.end());
        state.counts[LotSaveCounts::kNewTypes] = static_cast<std::uint32_t>(added.size());
    }
    if (std::optional<objm::MapRecord> map = lot_save_detail::mapOf(state.image)) {
        // Remembered because a failed object rewrite is fatal with an older map and tolerated with
        // a current one.
        state.olderMap = map->version != objm::kWrittenVersion;
        state.mapVersion = map->version;
        for (const auto& [id, typeId] : map->objects)
            state.listed.try_emplace(id, typeId);
    }
}

// Records that can't be read are left out here without being counted; mainPass counts them when it
// gets to them.
std::vector<cobject::Record> sceneRecordsOf(const dbpf::PackageImage& image) {
    std::vector<cobject::Record> records;
    for (const dbpf::StoredResource& resource : image.resources) {
        if (resource.key.type != cobject::kResourceType) continue;
        if (std::optional<cobject::Record> record = cobject::readRecord(plainBytes(resource)))
            records.push_back(std::move(*record));
    }
    return records;
}

// The first match in record order is returned as a copy, so it doesn't depend on the list of
// records living on.
std::optional<cobject::Animation> zoraAnimationOf(const std::vector<cobject::Record>& records) {
    for (const cobject::Record& record : records)
        for (const cobject::Animation& animation : record.animatable.animations)
            if (animation.kind == kPlainAnimation && animation.request.name == kZoraAnimationName) return animation;
    return std::nullopt;
}

// Finds the highest handles in use across the scene records. pairFirst leaves room for one clip
// per person: with a largest zoraClip of 40 and three people in the world it becomes 43.
lot_save_detail::ClipHandles clipHandlesOf(const std::vector<cobject::Record>& records, const World& world) {
    lot_save_detail::ClipHandles clips;
    std::int32_t clock = 0;
    for (const cobject::Record& record : records) {
        // Records of the plain object chain don't take part in the two clip maxima, but their
        // animations still count for the clock below.
        if (record.chain != cobject::Chain::Object) {
            clips.zoraClip = std::max(clips.zoraClip, record.animatable.values[0]);
            clips.pairSecond = std::max(clips.pairSecond, record.animatable.values[1]);
        }
        for (const cobject::Animation& animation : record.animatable.animations)
            if (animation.kind == kPlainAnimation)
                clock = std::max(clock, static_cast<std::int32_t>(animation.instance.body[kClockBody]));
    }
    std::uint32_t people = 0;
    for (const auto& [id, owned] : world.objects) {
        const SimObject* object = world.find(id);
        if (id >= 1 && object != nullptr && isPerson(*object)) ++people;
    }
    clips.pairFirst = clips.zoraClip + people;
    clips.clipClock = static_cast<std::uint32_t>(clock);
    return clips;
}

// Looks through both single interactions, the optional extra one and all three queues. The result
// is 0 when they hold no positive serial.
std::int32_t largestSerial(const xobj::PersonState& state) {
    std::int32_t largest = 0;
    auto take = [&](const xobj::SavedInteraction& interaction) {
        largest = std::max(largest, static_cast<std::int32_t>(interaction.word1));
    };
    take(state.interactionA);
    take(state.interactionB);
    if (state.extraInteraction) take(*state.extraInteraction);
    for (const std::vector<xobj::SavedInteraction>* queue : {&state.queueA, &state.queueB, &state.queueC})
        std::ranges::for_each(*queue, take);
    return largest;
}

// Notes, for each type id, the place of the first saved object record of that type. It needs
// state.types, so fillLotPackage calls it just when there is a table.
void findFirstRecordsOfTypes(SaveState& state) {
    for (std::size_t place = 0; place < state.image.resources.size(); ++place) {
        const dbpf::ResourceKey& key = state.image.resources[place].key;
        auto listing = state.listed.find(key.instance);
        // The image can hold object records whose instance the map doesn't list; without a listing
        // there is no type id to file them under.
        if (!isSavedObject(key.type) || listing == state.listed.end()) continue;
        const objt::Entry* entry = state.types->find(static_cast<std::uint16_t>(listing->second));
        // The record kind the type calls for must match the kind stored, or the place would point
        // to a record of the wrong form.
        if (entry != nullptr && objt::savedRecordType(*entry).type == key.type)
            state.firstRecordOfType.try_emplace(entry->id, place);
    }
}

// Reads the saved record, merges the live object into it and writes it back. The new bytes are
// complete before store() runs, so a failure on the way leaves the old record whole.
void rewriteSavedObject(SaveState& state, std::size_t place, const SimObject& object, const objt::Entry& entry) {
    const objt::SavedRecordType recordType = objt::savedRecordType(entry);
    try {
        xobj::SavedObject saved =
            lot_save_detail::readSaved(state.image.resources[place], state.mapVersion, recordType.kind);
        // The counters are shared by pointer across all objects, so numbers given out for one
        // object carry on into the next.
        xobj::SavedObject made = objectRecord(saved, object, state.owners, &state.counters);
        // The saved form has a tail and the live thread has frames, yet no saved stack can be made
        // from them. The record is still written, but the type's GUID is kept for the type table
        // step.
        if (saved.tail && !object.thread.frames.empty() && !lot_save_detail::stackOf(saved, object, state.owners)) {
            ++state.counts[LotSaveCounts::kStacksWithoutSavedForm];
            state.keptTypeGuids.insert(entry.guid);
        }
        std::vector<std::uint8_t> bytes = xobj::write(made, recordType.kind);
        ++state.counts[LotSaveCounts::kSavedObjects];
        // Entered on success alone: relationships and the object map are later built from this
        // set.
        state.savedIds.insert(state.image.resources[place].key.instance);
        store(state.image, place, bytes);
    } catch (const std::exception& error) {
        // With an older map an object left in its old form is not accepted, so the whole save
        // fails. Otherwise the record stays as it was and is counted.
        if (state.olderMap) throw std::runtime_error(kOlderObject + std::string(error.what()));
        ++state.counts[LotSaveCounts::kLeftAsTheyWere];
        state.keptTypeGuids.insert(entry.guid);
    }
}

// What the main pass needs besides the state. A null view leaves the saved cameras alone, and
// cameraInstance is then not looked at.
struct PassInput {
    std::span<const std::int16_t> globals;
    std::uint32_t seed = 0;
    const LotCameraView* view = nullptr;
    std::uint16_t cameraInstance = 0;
};

// Answers whether the resource was rewritten.
bool rewriteOne(SaveState& state, std::size_t place, const PassInput& input) {
    dbpf::PackageImage& image = state.image;
    const dbpf::ResourceKey key = image.resources[place].key;
    // This and the two branches below follow one pattern: a record that doesn't read returns false
    // before store(), so its bytes are untouched and mainPass counts it as left.
    if (key.type == simi::kMagic) {
        std::optional<simi::Record> record = simi::readRecord(plainBytes(image.resources[place]));
        if (!record) return false;
        store(image, place, simi::writeRecord(simulatorRecord(*record, input.globals, input.seed)));
        ++state.counts[LotSaveCounts::kSimulatorRecords];
        return true;
    }
    if (key.type == cobject::kResourceType) {
        // A scene record is rewritten when its instance leads to a live object through the
        // listing; otherwise it stays.
        const SimObject* object = lot_save_detail::listedObject(state, key.instance).first;
        if (object == nullptr) return false;
        std::optional<cobject::Record> record = cobject::readRecord(plainBytes(image.resources[place]));
        if (!record) return false;
        store(image, place, cobject::writeRecord(lot_save_detail::rewrittenSceneRecord(state, *record, *object)));
        ++state.counts[LotSaveCounts::kSceneRecords];
        return true;
    }
    // Of several saved cameras, just the one whose instance belongs to the view's name is changed.
    if (key.type == savedcamera::kType && input.view && key.instance == input.cameraInstance) {
        std::optional<savedcamera::Record> record = savedcamera::readRecord(plainBytes(image.resources[place]));
        if (!record) return false;
        store(image, place,
              savedcamera::writeRecord(savedcamera::viewRecord(*record, input.view->config, input.view->view)));
        ++state.counts[LotSaveCounts::kSavedCameras];
        return true;
    }
    return false;
}

// Visits each resource once and sends it to the rewrite that fits its type, or counts it as left.
void mainPass(SaveState& state, const PassInput& input) {
    for (std::size_t place = 0; place < state.image.resources.size(); ++place) {
        const dbpf::ResourceKey key = state.image.resources[place].key;
        // The map and the type table depend on which objects get saved, so they wait for
        // putMapsGroupsAndTypes. Without a type table that step doesn't run, and they are counted
        // as left here.
        if (isObjectMap(key) || key.type == objt::kResourceType) {
            if (!state.types) ++state.counts[LotSaveCounts::kLeftAsTheyWere];
            continue;
        }
        if (isSavedObject(key.type)) {
            auto [object, entry] = lot_save_detail::listedObject(state, key.instance);
            // The listing, a live object, a type entry and the stored record kind must all agree
            // before the record is overwritten.
            if (object != nullptr && entry != nullptr && objt::savedRecordType(*entry).type == key.type) {
                rewriteSavedObject(state, place, *object, *entry);
            } else {
                // An unmatched record goes into two counts: its own and the general one for
                // records left as they were.
                ++state.counts[LotSaveCounts::kUnmatchedRecords];
                ++state.counts[LotSaveCounts::kLeftAsTheyWere];
            }
            continue;
        }
        if (!rewriteOne(state, place, input)) ++state.counts[LotSaveCounts::kLeftAsTheyWere];
    }
}

// Values widen with their sign: -1 is stored as 0xFFFFFFFF, not 0x0000FFFF.
std::vector<std::uint8_t> relationshipBytes(const std::vector<std::int16_t>& values) {
    srel::Record record;
    for (std::int16_t value : values)
        record.values.push_back(static_cast<std::uint32_t>(std::int32_t{value}));
    return srel::writeRecord(record);
}

// Writes one record for each saved relationship of each object in savedIds, replacing a record
// with the same instance or appending a new one.
void putRelationships(SaveState& state) {
    dbpf::PackageImage& image = state.image;
    std::unordered_map<std::uint32_t, std::size_t> existing;
    for (std::size_t place = 0; place < image.resources.size(); ++place) {
        const dbpf::ResourceKey& key = image.resources[place].key;
        if (key.type == srel::kResourceType && key.group == kSavedGroup && key.instanceHigh == 0)
            existing.try_emplace(key.instance, place);
    }
    // Sorting makes the order in which new records are appended follow the ids, whatever order the
    // set has.
    std::vector<std::uint32_t> ids(state.savedIds.begin(), state.savedIds.end());
    std::ranges::sort(ids);
    for (std::uint32_t id : ids) {
        const SimObject* object = state.world.find(static_cast<std::int16_t>(id));
        if (object == nullptr) continue;
        for (std::uint32_t target : savedRelationships(state.world, *object)) {
            const std::vector<std::int16_t>& values =
                state.world.objectRelationships.at({object->id, static_cast<std::int16_t>(target)});
            // The owner's id fills the high half and the target's the low half: id 5 and target 12
            // give 0x0005000C. The mask keeps a negative target, whose upper bits are set, from
            // overwriting the owner's half.
            std::uint32_t instance = id << 16 | (target & 0xFFFF);
            dbpf::StoredResource stored =
                dbpf::storeResource({srel::kResourceType, kSavedGroup, instance, 0}, relationshipBytes(values));
            if (auto place = existing.find(instance); place != existing.end()) {
                image.resources[place->second] = std::move(stored);
            } else {
                // The current size is the index the new record will get, so it must be noted here
                // and in dataOrder before push_back makes the list longer.
                existing.emplace(instance, image.resources.size());
                image.dataOrder.push_back(image.resources.size());
                image.resources.push_back(std::move(stored));
            }
            ++state.counts[LotSaveCounts::kRelationshipRecords];
        }
    }
}

// Replaces just the list of groups with the world's; the record's other fields carry over from the
// saved one.
objm::GroupsRecord groupsRecord(objm::GroupsRecord record, const World& world) {
    record.groups.clear();
    for (const auto& [id, members] : world.objectGroups)
        record.groups.push_back({static_cast<std::uint32_t>(id), members});
    return record;
}

// Runs last, when savedIds and keptTypeGuids are final. It reads through state.types without a
// test, so it must not be called when there is no type table.
void putMapsGroupsAndTypes(SaveState& state) {
    dbpf::PackageImage& image = state.image;
    const TypeOwners& owners = state.owners;
    // With no saved values by GUID and no new types the table has nothing to add, so its bytes are
    // left alone.
    const bool writeTypes = !owners.savedValuesOfGuid.empty() || !owners.newTypes.empty();
    for (std::size_t place = 0; place < image.resources.size(); ++place) {
        const dbpf::ResourceKey key = image.resources[place].key;
        if (isObjectMap(key)) {
            std::optional<objm::MapRecord> record = objm::readMapRecord(plainBytes(image.resources[place]));
            if (!record) {
                ++state.counts[LotSaveCounts::kLeftAsTheyWere];
                continue;
            }
            objm::MapRecord made = objectMapRecord(*record, *state.types, state.world, state.savedIds);
            // Checked before the map is stored, as the new map has to fit the records now in the
            // image.
            lot_save_detail::checkListedRecords(image, made, *state.types, state.listed, state.olderMap);
            store(image, place, objm::writeMapRecord(made));
            ++state.counts[LotSaveCounts::kObjectMaps];
        } else if (isGroupsRecord(key)) {
            std::optional<objm::GroupsRecord> record = objm::readGroupsRecord(plainBytes(image.resources[place]));
            if (!record) {
                ++state.counts[LotSaveCounts::kLeftAsTheyWere];
                continue;
            }
            store(image, place, objm::writeGroupsRecord(groupsRecord(std::move(*record), state.world)));
        } else if (key.type == objt::kResourceType) {
            if (!writeTypes) {
                ++state.counts[LotSaveCounts::kLeftAsTheyWere];
                continue;
            }
            store(image, place,
                  objt::write(lot_save_detail::typeTableRecord(*state.types, owners, state.keptTypeGuids)));
            ++state.counts[LotSaveCounts::kTypeTables];
        }
    }
}

} // namespace

namespace lot_save_detail {

// Must see the image before mainPass rewrites the scene records, since both results describe the
// animations as they were saved. The records are parsed once for both.
SceneSurvey surveySceneRecords(const dbpf::PackageImage& image, const World& world) {
    const std::vector<cobject::Record> records = sceneRecordsOf(image);
    return {zoraAnimationOf(records), clipHandlesOf(records, world)};
}

// Finds the last interaction id and serial in use, so that numbering can carry on after them.
SaveCounters saveCounters(const dbpf::PackageImage& image, std::uint32_t mapVersion,
                          std::span<const std::int16_t> globals) {
    SaveCounters counters;
    std::int16_t next = globals.size() > kInteractionIdGlobal ? globals[kInteractionIdGlobal] : 0;
    // The global holds the next id, so the last one is one less: 100 gives 99. A next id of 0,
    // also used when the globals are too short, wraps to 65535.
    counters.lastInteractionId = static_cast<std::uint16_t>(next - 1);
    for (const dbpf::StoredResource& resource : image.resources) {
        if (resource.key.type != xobj::kPersonResourceType) continue;
        try {
            xobj::SavedObject record = xobj::parse(plainBytes(resource), mapVersion, xobj::RecordKind::Person);
            if (record.person)
                counters.lastInteractionSerial =
                    std::max(counters.lastInteractionSerial, largestSerial(record.person->state));
        } catch (const std::exception&) {
            // A record that doesn't read numbers nothing.
        }
    }
    return counters;
}

} // namespace lot_save_detail

// Both records must be present and readable, not merely present. A type table isn't asked for.
bool canSaveLot(const dbpf::PackageImage& image) {
    bool simulator = false;
    bool map = false;
    for (const dbpf::StoredResource& resource : image.resources) {
        if (resource.key.type == simi::kMagic && simi::readRecord(plainBytes(resource))) simulator = true;
        if (isObjectMap(resource.key) && objm::readMapRecord(plainBytes(resource))) map = true;
    }
    return simulator && map;
}

simi::Record simulatorRecord(const simi::Record& record, std::span<const std::int16_t> globals, std::uint32_t seed) {
    simi::Record made = record;
    // Copies as many globals as both sides hold. If the record has more than were passed, the rest
    // keep their saved values.
    std::copy_n(globals.begin(), std::min(globals.size(), made.globals.size()), made.globals.begin());
    made.simulatorValue = seed;
    return made;
}

// Carries out the steps in a fixed order and returns the counts. A throw from one of the steps
// passes straight to the caller.
LotSaveCounts fillLotPackage(dbpf::PackageImage& image, const World& world, std::span<const std::int16_t> globals,
                             std::uint32_t seed, const TypeOwners& owners, const LotCameraView* view) {
    refuseUnsavedZora(world, owners);
    SaveState state{.image = image, .world = world, .owners = owners};
    // Fills in a default on the state's own copy of the owners. The lambda holds the world by
    // reference, which is fine as the state doesn't outlive this call.
    if (!state.owners.relationshipTargets)
        state.owners.relationshipTargets = [&world](const SimObject& object) {
            return savedRelationships(world, object);
        };
    readTypesAndMap(state);

    const lot_save_detail::SceneSurvey survey = lot_save_detail::surveySceneRecords(image, world);
    // Points into survey, which therefore has to stay alive until the last step that uses the
    // state.
    state.zoraAnimation = survey.zoraAnimation ? &*survey.zoraAnimation : nullptr;
    state.clips = survey.clips;
    // Needs the map version that readTypesAndMap has just set, because the person records are
    // parsed by it.
    state.counters = lot_save_detail::saveCounters(image, state.mapVersion, globals);
    if (state.types) findFirstRecordsOfTypes(state);

    PassInput input{globals, seed, view};
    if (view) input.cameraInstance = savedcamera::instanceOf(view->config.name);
    mainPass(state, input);
    if (state.types) {
        // New objects come before relationships and maps, which have to be written with the final
        // set of saved objects in hand.
        lot_save_detail::addNewObjects(state);
        putRelationships(state);
        putMapsGroupsAndTypes(state);
    }
    // Read at the very end, after the object rewrites have had their chance to move the counter
    // on.
    state.counts[LotSaveCounts::kLastInteractionId] = state.counters.lastInteractionId;
    return state.counts;
}

} // namespace wrn::sim

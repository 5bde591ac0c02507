/*
 * Brings a neighborhood package image up to date with the running World and a saved lot's package.
 * The entry point gathers lookups in one Fill, settles the relationships, then walks the resources
 * and hands them by type to a function that parses, changes and stores them again. Relationships
 * go first because they decide which descriptions must be rewritten and which new relationship
 * records are needed. New records are queued during the walk and appended after it, since the walk
 * holds references into the resource list.
 */
#include "sim/saving/neighborhood/neighborhood_save.h"

#include "formats/lot/lot_counters.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"
#include "sim/core/sim_globals.h"
#include "sim/neighborhood/relationship_table.h"
#include "sim/saving/neighborhood/neighborhood_records.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"
#include "sim/saving/neighborhood/new_neighbors.h"
#include "sim/saving/new_zora/description_person_data.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

// With fewer globals than this the household's funds aren't read from them, and the family falls
// back to the World's live funds like any other.
constexpr std::size_t kFundsGlobals = 15;

// The owner goes in the high half and the target in the low one: owner 3 and target 7 give
// 0x00030007. Both pass through an unsigned 16-bit type first, as a negative target would
// otherwise spread its sign bits over the owner.
std::uint32_t pairInstance(std::int16_t owner, std::int16_t target) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(owner)) << 16) | static_cast<std::uint16_t>(target);
}

// Widens without the sign, so -2 becomes 65534 and not 0xFFFFFFFE.
std::uint32_t widened(std::int16_t id) { return static_cast<std::uint16_t>(id); }

// Keeps the 32 bits of a value: -5 becomes 4294967291, which is -5 again when read as signed.
std::vector<std::uint32_t> valuesOf(const std::vector<std::int32_t>& values) { return {values.begin(), values.end()}; }

// The working state of one call. It borrows the image, the World and the live objects, so it must
// not outlive them. The sets of Zora left out are filled before anything is saved and stay empty
// when new neighbors are saved too.
struct Fill {
    dbpf::PackageImage& image;
    const World& world;
    std::span<const std::int16_t> globals;
    bool save;
    std::set<std::int16_t> leftOut{};
    std::set<std::uint32_t> leftOutGuids{};
    std::optional<std::uint32_t> household{};
    std::unordered_map<std::int16_t, const SimObject*> live{};
    std::optional<nhood::LotInfoRecord> lotInfo{};
    std::map<std::uint32_t, std::size_t> relationshipAt{}; // instance to the first record's place
    // Owners with a rewritten or new relationship; their descriptions are saved even when they
    // aren't on the lot.
    std::set<std::int16_t> writtenOwners{};
    // Targets that have values in the World but no record yet, by owner. They are queued as
    // records once the owner's description has been stored.
    std::map<std::int16_t, std::vector<std::int16_t>> newTargets{};
    std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>> pending{}; // appended last
    NeighborhoodSaveCounts counts{};
};

// Asks for the exact key new descriptions are written under, so it has to run before this save
// adds any.
bool describedAtStart(const dbpf::PackageImage& image, std::int16_t id) {
    const dbpf::ResourceKey key{sdsc::kResourceType, hoodsave::kNewRecordGroup, widened(id), 0};
    return std::any_of(image.resources.begin(), image.resources.end(),
                       [&](const dbpf::StoredResource& resource) { return resource.key == key; });
}

// A Zora an earlier save of this run already wrote is saved like any other: leaving it out would undo that save.
void findLeftOut(Fill& fill) {
    for (std::int16_t id : fill.world.addedNeighbors) {
        if (describedAtStart(fill.image, id)) continue;
        fill.leftOut.insert(id);
        // Family member lists hold GUIDs instead of neighbor ids, so the left-out Zora are kept in
        // both forms.
        if (const SavedNeighbor* neighbor = fill.world.neighbor(id)) fill.leftOutGuids.insert(neighbor->guid);
    }
}

void findLive(Fill& fill) {
    for (const auto& [id, owned] : fill.world.objects) {
        const SimObject* object = fill.world.find(id);
        if (id < 1 || object == nullptr) continue;
        const std::int16_t neighbor = fill.world.neighborIdOf(*object);
        // If several objects stand for one neighbor, the first one met is kept.
        if (neighbor >= 1) fill.live.emplace(neighbor, object);
    }
}

void readLotInfo(Fill& fill, const dbpf::PackageImage& lotImage) {
    auto info = std::find_if(lotImage.resources.begin(), lotImage.resources.end(),
                             [](const dbpf::StoredResource& r) { return r.key.type == nhood::kLotInfoType; });
    // Without a lot info resource the field stays empty, and the walk then leaves the lot's
    // description alone.
    if (info != lotImage.resources.end()) fill.lotInfo = nhood::readLotInfo(hoodsave::bodyOf(*info));
}

// Looks at the instance and ignores the group. Of several records for one pair the first is
// indexed and the later ones stay untouched.
void indexRelationships(Fill& fill) {
    for (std::size_t place = 0; place < fill.image.resources.size(); ++place)
        if (fill.image.resources[place].key.type == srel::kResourceType)
            fill.relationshipAt.emplace(fill.image.resources[place].key.instance, place);
}

void saveRelationship(Fill& fill, std::int16_t owner, std::int16_t target, const std::vector<std::int32_t>& values) {
    auto at = fill.relationshipAt.find(pairInstance(owner, target));
    if (at == fill.relationshipAt.end()) {
        // Empty values don't call for a new record, though they can replace the values of an
        // existing one below.
        if (values.empty()) return;
        fill.newTargets[owner].push_back(target);
        fill.writtenOwners.insert(owner);
        return;
    }
    dbpf::StoredResource& resource = fill.image.resources[at->second];
    std::optional<srel::Record> record = srel::readRecord(hoodsave::bodyOf(resource));
    srel::Record wanted{valuesOf(values)};
    // A record that can't be parsed, or that already holds these values, stays as it is and
    // doesn't by itself cause the owner's description to be rewritten.
    if (!record || *record == wanted) return;
    resource = dbpf::storeResource(resource.key, srel::writeRecord(wanted));
    ++fill.counts.relationships;
    fill.writtenOwners.insert(owner);
}

void saveRelationships(Fill& fill) {
    if (!fill.world.neighborhood) return;
    for (std::int16_t owner : fill.world.neighborhood->neighborIds) {
        for (std::int16_t target : fill.world.neighborRelationshipTargets(owner)) {
            const std::vector<std::int32_t>* values = fill.world.neighborRelationshipIfAny(owner, target);
            if (!values || fill.leftOut.contains(owner) || fill.leftOut.contains(target)) continue;
            saveRelationship(fill, owner, target, *values);
        }
    }
}

// The lot's household takes its funds from the globals, in both funds fields, and is reported as
// changed even when the amount is the same. Other families change their first field alone, and
// only when the World holds a different amount.
bool saveFunds(Fill& fill, std::uint32_t id, fami::Family& family) {
    if (fill.household == id && fill.globals.size() >= kFundsGlobals) {
        const std::int32_t funds = sim::funds(fill.globals);
        family.funds = funds;
        family.secondFunds = funds;
        fill.counts.householdFundsSaved = true;
        fill.counts.household = std::pair{id, funds};
        return true;
    }
    auto set = fill.world.liveFamilyFunds.find(id);
    if (set == fill.world.liveFamilyFunds.end() || set->second == family.funds) return false;
    family.funds = set->second;
    return true;
}

bool saveMembers(Fill& fill, std::uint32_t id, fami::Family& family) {
    const SavedNeighborhood* hood = fill.world.neighborhood.get();
    // A family without a lot entry in the World keeps its stored members. One that has the entry
    // but no known members ends up with an empty list.
    if (!hood || !hood->familyLots.contains(id)) return false;
    std::vector<std::uint32_t> members;
    if (auto known = hood->familyMembers.find(id); known != hood->familyMembers.end())
        std::copy_if(known->second.begin(), known->second.end(), std::back_inserter(members),
                     [&](std::uint32_t guid) { return !fill.leftOutGuids.contains(guid); });
    if (members == family.members) return false;
    family.members = std::move(members);
    ++fill.counts.memberLists;
    return true;
}

void saveFamily(Fill& fill, dbpf::StoredResource& resource) {
    fami::Family family;
    try {
        family = fami::parse(hoodsave::bodyOf(resource));
    } catch (const std::runtime_error&) {
        return;
    }
    // Only this form is written back exactly.
    if (family.version != fami::kWrittenVersion || family.unreadBytes != 0) return;
    // Both run before the test below; joined directly in the condition, a change of funds would
    // skip the members.
    const bool funds = saveFunds(fill, resource.key.instance, family);
    const bool members = saveMembers(fill, resource.key.instance, family);
    if (funds || members) resource = dbpf::storeResource(resource.key, fami::write(family));
}

// Person data changed during the run goes before the neighbor's loaded data; an unknown id gives
// an empty list.
std::vector<std::int16_t> personDataSource(const World& world, std::int16_t id) {
    if (auto changed = world.personDataById.find(id); changed != world.personDataById.end()) return changed->second;
    if (const SavedNeighbor* neighbor = world.neighbor(id)) return neighbor->personData;
    return {};
}

void fillPersonData(const Fill& fill, std::int16_t id, sdsc::Record& record) {
    const std::vector<std::int16_t> source = personDataSource(fill.world, id);
    auto live = fill.live.find(id);
    if (live == fill.live.end()) {
        // Clearing first leaves zeros behind a source shorter than the record, and the minimum
        // cuts off a longer one.
        record.personData.fill(0);
        std::copy_n(source.begin(), std::min(source.size(), record.personData.size()), record.personData.begin());
        return;
    }
    // Stays empty for a live object without person data, so the merge below gets the source and
    // nothing from the object.
    std::span<const std::int16_t> person;
    if (live->second->personData) person = *live->second->personData;
    record.personData = savedDescriptionPersonData(source, person);
}

std::vector<std::uint32_t> currentTargets(const Fill& fill, std::int16_t id) {
    std::vector<std::uint32_t> targets;
    for (std::int16_t target : fill.world.neighborRelationshipTargets(id))
        if (!fill.leftOut.contains(target)) targets.push_back(widened(target));
    return targets;
}

// Lists the new pairs of this owner that have a record in the image or are about to get one. A
// pair with neither is left out, so the description doesn't name a relationship that isn't stored.
std::vector<std::uint32_t> createdTargets(const Fill& fill, std::int16_t id) {
    std::vector<std::uint32_t> targets;
    auto own = fill.newTargets.find(id);
    for (std::uint32_t pair : fill.world.newRelationshipPairs) {
        // These pairs are packed the other way round from a record's instance, with the owner in
        // the low half: owner 3 and target 7 are 0x00070003 here and 0x00030007 there.
        if (static_cast<std::int16_t>(pair & 0xFFFF) != id) continue;
        const auto target = static_cast<std::int16_t>(pair >> 16);
        const bool isNew = own != fill.newTargets.end() &&
                           std::find(own->second.begin(), own->second.end(), target) != own->second.end();
        if (isNew || fill.relationshipAt.contains(pairInstance(id, target))) targets.push_back(widened(target));
    }
    return targets;
}

// Queues the records instead of appending them, because the caller still walks the image: growing
// the resource list could invalidate the reference it holds.
void queueNewRelationships(Fill& fill, std::int16_t id) {
    auto own = fill.newTargets.find(id);
    if (own == fill.newTargets.end()) return;
    for (std::int16_t target : own->second) {
        const std::vector<std::int32_t>* values = fill.world.neighborRelationshipIfAny(id, target);
        srel::Record record{values ? valuesOf(*values) : std::vector<std::uint32_t>{}};
        const dbpf::ResourceKey key{srel::kResourceType, hoodsave::kNewRecordGroup, pairInstance(id, target), 0};
        fill.pending.emplace_back(key, srel::writeRecord(record));
    }
}

void saveDescription(Fill& fill, dbpf::StoredResource& resource) {
    const auto id = static_cast<std::int16_t>(resource.key.instance & 0xFFFF);
    // A Zora neither on the lot nor the owner of a written relationship has nothing new to store
    // here.
    if (!fill.live.contains(id) && !fill.writtenOwners.contains(id)) return;
    std::optional<sdsc::Record> record = sdsc::readRecord(hoodsave::bodyOf(resource));
    if (!record) return;
    fillPersonData(fill, id, *record);
    const SavedNeighbor* neighbor = fill.world.neighbor(id);
    // The neighbor's table in the World goes before the stored list, which serves for a Zora the
    // World doesn't know.
    const std::vector<std::uint32_t> kept = neighbor ? neighbor->relationshipTable : record->list;
    record->list = savedRelationshipList(kept, currentTargets(fill, id), createdTargets(fill, id));
    resource = dbpf::storeResource(resource.key, sdsc::writeRecord(*record));
    ++fill.counts.descriptions;
    // Reached only after the description was stored, so an owner whose description can't be read
    // gets no new relationship records.
    queueNewRelationships(fill, id);
}

// The World's own map once a light changed on the lot, else the neighborhood's for the lot.
std::map<std::int16_t, std::int16_t> roomLightsOf(const World& world) {
    if (world.roomLights) return *world.roomLights;
    if (!world.neighborhood || !world.currentLot) return {};
    auto stored = world.neighborhood->roomLightPercents.find(*world.currentLot);
    return stored == world.neighborhood->roomLightPercents.end() ? std::map<std::int16_t, std::int16_t>{}
                                                                 : stored->second;
}

// Needs the lot info to be present, which the caller checks. The rest of the parsed description is
// kept; the room lights are replaced as a whole, so rooms missing from the map lose their entry.
void saveLotDescription(Fill& fill, dbpf::StoredResource& resource) {
    std::optional<nhood::LotDescriptionRecord> record = nhood::readLotDescriptionRecord(hoodsave::bodyOf(resource));
    if (!record) return;
    record->info = *fill.lotInfo;
    record->roomLights.clear();
    for (auto [room, percent] : roomLightsOf(fill.world))
        record->roomLights.emplace_back(static_cast<std::uint16_t>(room), static_cast<std::uint16_t>(percent));
    resource = dbpf::storeResource(resource.key, nhood::writeLotDescriptionRecord(*record));
    fill.counts.lotDescription = true;
}

void saveResource(Fill& fill, dbpf::StoredResource& resource, std::uint32_t lotInstance) {
    switch (resource.key.type) {
    case fami::kResourceType:
        saveFamily(fill, resource);
        break;
    case ngbh::kResourceType:
        fill.counts.inventories = hoodsave::saveInventories(resource, fill.world, fill.leftOut);
        break;
    case famt::kResourceType:
        fill.counts.familyTies = hoodsave::saveFamilyTies(resource, fill.world, fill.leftOut);
        break;
    case sdsc::kResourceType:
        saveDescription(fill, resource);
        break;
    case lotrecords::kNeighborCounterType:
        // When new neighbors are held back, the stored counter stays as it was too.
        if (fill.save) fill.counts.neighborCounter = hoodsave::saveNeighborCounter(resource, fill.world);
        break;
    case nhood::kLotDescriptionType:
        // The package describes other lots as well, and this save has data for just the one.
        if (resource.key.instance == lotInstance && fill.lotInfo) saveLotDescription(fill, resource);
        break;
    default:
        break;
    }
}

} // namespace

NeighborhoodSaveCounts fillNeighborhoodPackage(dbpf::PackageImage& image, const dbpf::PackageImage& lotImage,
                                               std::uint32_t lotInstance, const World& world,
                                               std::span<const std::int16_t> globals, NewNeighbors newNeighbors) {
    Fill fill{image, world, globals, newNeighbors == NewNeighbors::save};
    // Has to come before any relationship or record is saved, since the later steps consult these
    // sets.
    if (!fill.save) findLeftOut(fill);
    fill.household = world.lotHousehold();
    findLive(fill);
    readLotInfo(fill, lotImage);
    if (fill.save) {
        // Added before the relationships are indexed and the walk's end is fixed, so the walk
        // reaches the new descriptions and fills them like stored ones.
        fill.counts.newDescriptions = hoodsave::addNewDescriptions(image, world);
        fill.counts.newDna = hoodsave::addNewDna(image, world);
    }
    indexRelationships(fill);
    // Fills the written owners and new targets that the walk reads when it comes to the
    // descriptions.
    saveRelationships(fill);
    // Only what is present now: what the walk appends must not be walked.
    const std::size_t present = image.resources.size();
    for (std::size_t place = 0; place < present; ++place)
        saveResource(fill, image.resources[place], lotInstance);
    // Runs after the walk because it may append records of its own.
    fill.counts.wants = hoodsave::saveWants(image, world, fill.leftOut);
    // The relationship count thus covers the records rewritten earlier and the ones appended here.
    for (const auto& [key, bytes] : fill.pending) {
        hoodsave::append(image, key, bytes);
        ++fill.counts.relationships;
    }
    return fill.counts;
}

} // namespace wrn::sim

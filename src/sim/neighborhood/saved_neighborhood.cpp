/*
 * Turns a neighborhood read from its package into the lookup tables a running lot uses, and brings
 * wants stored in older layouts up to date. savedNeighborhood starts with an empty result and
 * passes it to one filling step after another: id records, lots, families, neighbors, then wants.
 * Every step writes its own fields, so they share nothing but that result. The pruning of
 * unplayable neighbors has to come last, because it reads and erases what the earlier steps put
 * in. The finished object is handed out as a shared pointer to const.
 */
#include "sim/neighborhood/saved_neighborhood.h"

#include "sim/core/object_type.h"
#include "sim/neighborhood/relationship_table.h"

#include <algorithm>

namespace wrn::sim {

namespace {

constexpr std::uint32_t kMainRecordType = 1; // the record that leads its name's list
// A type definition must have at least this many words before its kind word is read.
constexpr std::size_t kPlayableKindWords = 10;
constexpr std::uint16_t kPlayablePetKind = 17;
constexpr std::uint32_t kStampedHistoryVersion = 2; // history formats from here on store the last stamp

// Adding as unsigned keeps an overflow defined, which it wouldn't be for signed values: 2147483647
// + 1 gives -2147483648.
std::int32_t wrappingSum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Each name's ids: the first met, then the later ones in order, then the main records a later main record took
// the lead from.
struct NameList {
    std::int32_t lead = 0;
    std::vector<std::int32_t> later;
    std::vector<std::int32_t> displaced;
};

// Builds the lookups by id and by name. When two records share an id, the id map keeps the first,
// while the name lists take in both.
void addRecords(SavedNeighborhood& saved, const content::Neighborhood& neighborhood,
                std::vector<nhoodid::NeighborhoodId> records) {
    auto byId = std::make_shared<NeighborhoodRecords>();
    for (const nhoodid::NeighborhoodId& record : records)
        byId->try_emplace(static_cast<std::int32_t>(record.id), record);
    if (neighborhood.neighborhoodId) {
        const nhoodid::NeighborhoodId& own = *neighborhood.neighborhoodId;
        saved.neighborhoodId = static_cast<std::int32_t>(own.id);
        // The neighborhood's own record joins the list only when no record already has its id;
        // otherwise the one passed in stands and the id isn't listed twice under its name.
        if (byId->try_emplace(*saved.neighborhoodId, own).second) records.push_back(own);
    }
    // The test is made on the value narrowed to 16 bits, so a stored 65535 counts as -1 and leaves
    // the field unset.
    if (neighborhood.nextNeighborId && static_cast<std::int16_t>(*neighborhood.nextNeighborId) >= 1)
        saved.nextNeighborId = static_cast<std::int16_t>(*neighborhood.nextNeighborId);

    std::map<std::string, NameList> lists;
    for (const nhoodid::NeighborhoodId& record : records) {
        auto id = static_cast<std::int32_t>(record.id);
        auto [entry, first] = lists.try_emplace(record.name, NameList{id, {}, {}});
        if (first) continue;
        NameList& list = entry->second;
        // A main record takes the lead even from another main one. Records 5 and 7 of another type
        // followed by main records 9 and 11, all of one name, give lead 11, later 7 and displaced
        // 5, 9, so the final list is 11, 7, 5, 9.
        if (record.type == kMainRecordType) {
            list.displaced.push_back(list.lead);
            list.lead = id;
        } else {
            list.later.push_back(id);
        }
    }
    auto byName = std::make_shared<NeighborhoodsByName>();
    for (auto& [name, list] : lists) {
        std::vector<std::int32_t>& ids = (*byName)[name];
        ids.reserve(1 + list.later.size() + list.displaced.size());
        ids.push_back(list.lead);
        ids.insert(ids.end(), list.later.begin(), list.later.end());
        ids.insert(ids.end(), list.displaced.begin(), list.displaced.end());
    }
    saved.neighborhoodRecords = std::move(byId);
    saved.neighborhoodsByName = std::move(byName);
}

void addLots(SavedNeighborhood& saved, const content::Neighborhood& neighborhood) {
    saved.neighborIds = neighborhood.neighborIds;
    saved.lotsWithPackages = neighborhood.lotFiles;
    saved.lotTypes = neighborhood.lotKinds;
    saved.lotOwners = neighborhood.lotOwners;
    saved.apartmentBaseLots = neighborhood.lotBaseLots;
    saved.lotApartments = neighborhood.lotApartments;
    saved.roomLightPercents = neighborhood.lotRoomLights;
    saved.lotNeighborhoods = neighborhood.lotNeighborhoods;
    for (const auto& [lot, shape] : neighborhood.lotShapes) {
        // Width and depth swap when turn and side differ in their lowest bit. With turn 1, side 0,
        // width 3 and depth 2 at (10, 20), the rectangle is 10, 20, 12, 23; turn 3 with side 1
        // swaps nothing.
        bool turned = ((shape.turn ^ shape.side) & 1) != 0;
        std::int32_t width = turned ? shape.depth : shape.width;
        std::int32_t depth = turned ? shape.width : shape.depth;
        // A crafted description may hold any position and size; the sum wraps as the game's does.
        saved.lotRectangles.emplace_hint(
            saved.lotRectangles.end(), lot,
            std::array{shape.x, shape.y, wrappingSum(shape.x, width), wrappingSum(shape.y, depth)});
    }
}

// Every family gets an entry in each of these maps, so an id found in one is found in the others.
void addFamilies(SavedNeighborhood& saved, const content::Neighborhood& neighborhood) {
    for (const auto& [id, family] : neighborhood.families) {
        saved.familyLots.emplace_hint(saved.familyLots.end(), id, family.currentLot);
        saved.familyCurrentLots.emplace_hint(saved.familyCurrentLots.end(), id, family.vacationLot);
        saved.familyVacationLots.emplace_hint(saved.familyVacationLots.end(), id, family.value4);
        // Funds are kept as unsigned 32-bit values: -1 is held as 4294967295, and a reader has to
        // cast back to see the sign.
        saved.familyFunds.emplace_hint(saved.familyFunds.end(), id, static_cast<std::uint32_t>(family.funds));
        saved.familyLastSavedFunds.emplace_hint(saved.familyLastSavedFunds.end(), id,
                                                static_cast<std::uint32_t>(family.secondFunds));
        saved.familyHouseholdRanks.emplace_hint(saved.familyHouseholdRanks.end(), id, family.value5);
        saved.familyExtraValues.emplace_hint(saved.familyExtraValues.end(), id, family.value8);
        saved.familyMembers.emplace_hint(saved.familyMembers.end(), id, family.members);
    }
}

void addNeighbors(SavedNeighborhood& saved, const content::Neighborhood& neighborhood) {
    for (const auto& [id, tables] : neighborhood.dataTables)
        saved.dataTables.emplace_hint(saved.dataTables.end(), id, toDataTables(tables));
    for (const auto& [id, stored] : neighborhood.neighbors) {
        SavedNeighbor neighbor;
        neighbor.guid = static_cast<std::uint32_t>(stored.zoraId);
        neighbor.personData = stored.personData;
        if (auto dna = neighborhood.dna.find(id); dna != neighborhood.dna.end())
            neighbor.genes = genomeFromProperties(dna->second);
        neighbor.relationshipTable = loadedRelationshipTable(stored.relationshipZora);
        saved.neighbors.emplace_hint(saved.neighbors.end(), id, std::move(neighbor));
    }
    saved.familyTies = neighborhood.familyTies;
}

std::vector<swaf::Want> upgradedWants(const std::vector<swaf::Want>& stored, std::uint32_t slots,
                                      const content::WantDefinitions* definitions) {
    // Stored wants beyond the slot count are cut off, and a shorter list isn't padded: with 4
    // slots, 6 wants become 4 and 2 stay 2. The min also keeps the end iterator inside the stored
    // list.
    std::vector<swaf::Want> wants(stored.begin(), stored.begin() + std::min<std::size_t>(stored.size(), slots));
    for (swaf::Want& want : wants)
        upgradeWant(want, definitions);
    return wants;
}

WantHistory upgradedHistory(const swaf::WantsAndFears& record, const content::WantDefinitions* definitions) {
    WantHistory history;
    history.groups = record.history;
    std::uint32_t greatestStamp = 0;
    for (auto& [group, wants] : history.groups)
        for (swaf::Want& want : wants) {
            // The upgrade comes before the stamp is read, since it may double the first value: a
            // version 3 want stored with 9 counts as 18.
            upgradeWant(want, definitions);
            if (!want.numbers.empty()) greatestStamp = std::max(greatestStamp, want.numbers.front());
        }
    // Formats without a stored stamp fall back on the greatest one found in the history, or 0 when
    // no want there has values.
    std::uint32_t stamp = record.historyVersion >= kStampedHistoryVersion ? record.historyValue : greatestStamp;
    history.lastStamp = static_cast<std::int32_t>(stamp);
    return history;
}

void addWants(SavedNeighborhood& saved, const content::Neighborhood& neighborhood,
              const content::WantDefinitions* definitions) {
    for (const auto& [id, record] : neighborhood.wantsAndFears) {
        swaf::Slots slots = swaf::slots(record);
        saved.wantSlots.emplace_hint(saved.wantSlots.end(), id, slots);
        if (record.firstWant) {
            // The want is upgraded in place through a reference into the map; a record without a
            // first want gets no entry at all.
            swaf::Want& lifetime =
                saved.lifetimeWants.emplace_hint(saved.lifetimeWants.end(), id, *record.firstWant)->second;
            upgradeWant(lifetime, definitions);
        }
        saved.neighborWants.emplace_hint(saved.neighborWants.end(), id,
                                         upgradedWants(record.wants, slots.wants, definitions));
        saved.neighborFears.emplace_hint(saved.neighborFears.end(), id,
                                         upgradedWants(record.fears, slots.fears, definitions));
        saved.wantHistories.emplace_hint(saved.wantHistories.end(), id, upgradedHistory(record, definitions));
    }
}

// An id listed without a neighbor entry counts as unplayable too, so it is dropped from the id
// set.
bool playable(const SavedNeighborhood& saved, std::int16_t id, CodeSource& code) {
    auto neighbor = saved.neighbors.find(id);
    if (neighbor == saved.neighbors.end()) return false;
    const ObjectType* type = code.objectType(neighbor->second.guid);
    if (type == nullptr || type->definition.words.size() < kPlayableKindWords) return false;
    std::uint16_t kind = type->definition.words[kKindWord];
    return kind == kPersonKind || kind == kPlayablePetKind;
}

// Ties of others that name a dropped neighbor, its wants and its data tables stay: the save writes them back.
void dropUnplayable(SavedNeighborhood& saved, CodeSource& code) {
    // Ids are collected first because erasing from neighborIds while looping over it would
    // invalidate the loop's iterator.
    std::set<std::int16_t> dropped;
    for (std::int16_t id : saved.neighborIds)
        if (!playable(saved, id, code)) dropped.insert(id);
    if (dropped.empty()) return;
    for (std::int16_t id : dropped) {
        saved.neighborIds.erase(id);
        saved.neighbors.erase(id);
        saved.familyTies.erase(id);
    }
    // A relationship goes when either side is dropped: without neighbor 12, both (12, 5) and (5,
    // 12) are removed.
    std::erase_if(saved.relationships, [&dropped](const auto& entry) {
        return dropped.contains(entry.first.first) || dropped.contains(entry.first.second);
    });
}

} // namespace

// Call this once per want as read: the version isn't changed here, so a second call would double
// the first value of a version 3 want again.
void upgradeWant(swaf::Want& want, const content::WantDefinitions* definitions) {
    if (want.numbers.empty()) return;
    const content::WantDefinition* definition = nullptr;
    if (definitions != nullptr)
        if (auto found = definitions->definitions.find(want.instance); found != definitions->definitions.end())
            definition = &found->second;
    if (want.version <= 3) want.numbers.front() *= 2;
    // The steps build on each other, so their order matters. A version 3 want holding just 5, with
    // score 40 and influence 7, becomes 10, then 10, 40, then 10, 40, 7. The size tests keep
    // values that are already stored from being added twice.
    if (want.version <= 5 && want.numbers.size() == 1)
        want.numbers.push_back(definition ? static_cast<std::uint32_t>(definition->score) : 0);
    if (want.version <= 8 && want.numbers.size() == 2)
        want.numbers.push_back(definition ? static_cast<std::uint32_t>(definition->influence) : 0);
}

std::shared_ptr<const SavedNeighborhood> savedNeighborhood(const content::Neighborhood& neighborhood, CodeSource& code,
                                                           std::vector<nhoodid::NeighborhoodId> records,
                                                           const content::WantDefinitions* definitions) {
    auto saved = std::make_shared<SavedNeighborhood>();
    addRecords(*saved, neighborhood, std::move(records));
    addLots(*saved, neighborhood);
    addFamilies(*saved, neighborhood);
    if (neighborhood.neighborhoodRecord)
        saved->inventories = std::make_shared<const ngbh::Neighborhood>(*neighborhood.neighborhoodRecord);
    addNeighbors(*saved, neighborhood);
    addWants(*saved, neighborhood, definitions);
    saved->relationships = neighborhood.relationships;
    // Needs the ids, neighbors, ties and relationships all in place; relationships assigned after
    // it would bring back those of dropped neighbors.
    dropUnplayable(*saved, code);
    return saved;
}

SavedNeighborhood::SavedNeighborhood() = default;
// A copy duplicates the maps but shares the inventories and the two id record lookups, which are
// held by pointers to const.
SavedNeighborhood::SavedNeighborhood(const SavedNeighborhood&) = default;
SavedNeighborhood::SavedNeighborhood(SavedNeighborhood&&) noexcept = default;
SavedNeighborhood& SavedNeighborhood::operator=(const SavedNeighborhood&) = default;
SavedNeighborhood& SavedNeighborhood::operator=(SavedNeighborhood&&) noexcept = default;
SavedNeighborhood::~SavedNeighborhood() = default;

} // namespace wrn::sim

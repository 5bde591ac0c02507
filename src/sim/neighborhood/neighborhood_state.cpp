/*
 * Holds the neighborhood as a shared read-only record and copies from it only when something is to
 * change. ownNeighborhood copies the whole record once, for edits to the record itself, while
 * person data, wants, fears, data tables and inventories are copied for one neighbor or owner at a
 * time, on first use. Once such a copy exists it stands in front of the record, so readers look
 * there first. setNeighborhood must drop these copies, as they belong to the record they came
 * from.
 */
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "sim/core/world.h"

// The saved neighborhood under a running lot, the neighbors it adds and unlinks, the names it gives, and the
// per-neighbor values copied on first use.
namespace wrn::sim {
namespace {

// One past the highest id an int16_t can hold, so the searches in addNeighbor can stop on it as a
// sign that no id was free.
constexpr int kNoFreeNeighborId = 32768;
constexpr std::int16_t kHighestNeighborCounter = 32767;
constexpr std::size_t kDefaultWantSlots = 4;
constexpr std::size_t kDefaultFearSlots = 3;
// Person data values of a neighbor.
constexpr std::size_t kFamilyData = 61;
constexpr std::size_t kUnlinkedData = 165;

// The sum is made as an int and limited before the cast: after 32767 the counter stays at 32767
// and doesn't wrap to a negative id.
std::int16_t counterAfter(int id) { return static_cast<std::int16_t>(std::min(id + 1, int{kHighestNeighborCounter})); }

// The stored next id, else one past the highest id in use, else 1.
std::int16_t startingCounter(const SavedNeighborhood* saved) {
    if (!saved) return 1;
    if (saved->nextNeighborId) return *saved->nextNeighborId;
    if (saved->neighborIds.empty()) return 1;
    // The ids are in ascending order, so the last is the highest: 3 and 9 give 10.
    return counterAfter(*saved->neighborIds.rbegin());
}

// The stored list padded with empty wants up to the slot count.
std::vector<swaf::Want> paddedWants(const std::map<std::int16_t, std::vector<swaf::Want>>& stored, std::int16_t id,
                                    std::size_t slots) {
    std::vector<swaf::Want> wants;
    if (auto found = stored.find(id); found != stored.end()) wants = found->second;
    // A list is only lengthened, never cut: two stored wants with four slots gain two empty ones,
    // while six stay six.
    if (wants.size() < slots) wants.resize(slots);
    return wants;
}

} // namespace

void World::setNeighborhood(std::shared_ptr<const SavedNeighborhood> saved) {
    neighborhood = std::move(saved);
    // Without this reset, ownNeighborhood would go on returning the copy of the previous record.
    neighborhoodCopy.reset();
    // Counted as an edit so that liveObjectOfNeighbor empties its cache, even if the new record
    // should have the address of an old one.
    ++neighborhoodEdits;
    neighborCounter = startingCounter(neighborhood.get());
    // These maps are read before the record, so entries left here would hide the new
    // neighborhood's values behind the old one's. References and pointers handed out from them end
    // here.
    relationshipsByPair.clear();
    newRelationshipPairs.clear();
    personDataById.clear();
    wantsById.clear();
    fearsById.clear();
    dataTablesById.clear();
    inventoriesByOwner.clear();
    familyTreeOnly.clear();
    wantsState = WantsState{};
}

SavedNeighborhood& World::ownNeighborhood() {
    ++neighborhoodEdits; // the caller may change any record, a neighbor's GUID included
    // The copy is made once; later calls return the same one, so edits add up.
    if (neighborhoodCopy) return *neighborhoodCopy;
    if (!neighborhood) throw std::logic_error("World: no neighborhood to copy");
    // Others may share the record given to setNeighborhood, so it is copied before the first
    // change.
    neighborhoodCopy = std::make_shared<SavedNeighborhood>(*neighborhood);
    // Readers go through this pointer, so it must move to the copy for them to see the edits.
    // Pointers taken from the record before the first call still lead into the old one and should
    // be fetched again.
    neighborhood = neighborhoodCopy;
    return *neighborhoodCopy;
}

const SavedNeighbor* World::neighbor(std::int16_t id) const {
    if (!neighborhood) return nullptr;
    auto found = neighborhood->neighbors.find(id);
    return found != neighborhood->neighbors.end() ? &found->second : nullptr;
}

std::int16_t World::neighborWithGuid(std::uint32_t guid) const {
    if (!neighborhood) return 0;
    // The search goes through the neighbors in order and returns the first with the GUID. The
    // answer 0 means none, which fits because addNeighbor gives ids from 1 up.
    for (const auto& [id, each] : neighborhood->neighbors)
        if (each.guid == guid) return id;
    return 0;
}

std::int16_t World::neighborIdOf(const SimObject& object) const {
    if (!isPerson(object)) return 0;
    return neighborWithGuid(guidOf(object));
}

std::optional<std::uint32_t> World::neighborGuid(std::int16_t id) const {
    const SavedNeighbor* found = neighbor(id);
    // No value, not 0, marks an unknown neighbor, so a stored GUID of 0 can still be told apart.
    if (!found) return std::nullopt;
    return found->guid;
}

std::optional<std::int16_t> World::addNeighbor(SavedNeighbor added) {
    if (!neighborhood) return std::nullopt;
    const std::set<std::int16_t>& ids = neighborhood->neighborIds;
    auto inUse = [&](int id) { return ids.contains(static_cast<std::int16_t>(id)); };
    int start = neighborCounter;
    // The search begins at the counter but not below 1, so a new id is positive.
    int id = std::max(start, 1);
    // The limit is tested before inUse, whose cast to int16_t would turn 32768 into a negative id.
    while (id < kNoFreeNeighborId && inUse(id))
        ++id;
    // With counter 5 and ids 1 and 2, 5 is free at once and is taken, and the counter becomes 6.
    // With counter 3 and ids 1 and 3, the search stops at 4, but two ids are fewer than 4, so the
    // other branch looks again from 1.
    if (ids.size() >= static_cast<std::size_t>(id) || id == start) {
        neighborCounter = counterAfter(id);
    } else {
        // Past the counter the ids are dense: the lowest free one is taken, and the counter moves only past it.
        id = 1;
        while (id < kNoFreeNeighborId && inUse(id))
            ++id;
        // In that second case id 2 is taken and the counter stays at 3. With ids 1, 2 and 3 the
        // second search ends at 4 instead, and the counter becomes 5.
        if (id >= start) neighborCounter = counterAfter(id);
    }
    if (id == kNoFreeNeighborId) return std::nullopt;

    auto newId = static_cast<std::int16_t>(id);
    // From here the edits go to the copy. The reference to the ids above may still lead into the
    // old record, so it isn't used again.
    SavedNeighborhood& own = ownNeighborhood();
    // Both places must be filled: the search for a free id reads neighborIds, while neighbor()
    // reads neighbors.
    own.neighborIds.insert(newId);
    own.neighbors.insert_or_assign(newId, std::move(added));
    addedNeighbors.insert(newId);
    return newId;
}

void World::unlinkNeighbor(std::int16_t id) {
    // Makes the working copy, which is long enough to index only if kNeighborPersonData is above
    // 165. It lives outside the neighborhood's record, so the pointer stays good when
    // ownNeighborhood copies that record below.
    std::vector<std::int16_t>* personData = neighborPersonData(id);
    if (!personData) return;
    // A pair is matched from either side, so both directions of each relationship go.
    auto names = [id](const auto& entry) { return entry.first.first == id || entry.first.second == id; };
    std::erase_if(relationshipsByPair, names);
    // The record is searched first so that it is copied only when it has a pair to remove.
    if (std::any_of(neighborhood->relationships.begin(), neighborhood->relationships.end(), names))
        std::erase_if(ownNeighborhood().relationships, names);
    (*personData)[kUnlinkedData] = 1;
    (*personData)[kFamilyData] = 0;
    // The neighbor's record and family ties stay, so neighbor() still finds the id. Its family is
    // now 0, which leaves it out of mutualFriends and familyFriends.
    familyTreeOnly.insert(id);
}

void World::setNeighborFirstName(std::int16_t id, std::string name) {
    // Names are kept beside the record, so giving one doesn't copy the neighborhood. A later name
    // replaces the earlier.
    firstNames.insert_or_assign(id, std::move(name));
    ++namesVersion;
}

void World::setNeighborSurname(std::int16_t id, std::string name) {
    surnames.insert_or_assign(id, std::move(name));
    ++namesVersion;
}

void World::setNeighborLanguageNames(std::int16_t id, std::vector<std::pair<std::string, std::string>> names) {
    languageNames.insert_or_assign(id, std::move(names));
}

std::vector<std::int16_t>* World::neighborPersonData(std::int16_t id) {
    if (auto found = personDataById.find(id); found != personDataById.end()) return &found->second;
    const SavedNeighbor* stored = neighbor(id);
    if (!stored) return nullptr;
    // The copy is brought to exactly kNeighborPersonData values: a longer list is cut, a shorter
    // one filled with zeros. Callers can then index below that size without a test.
    std::vector<std::int16_t> copy(stored->personData.begin(),
                                   stored->personData.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                    stored->personData.size(), kNeighborPersonData)));
    copy.resize(kNeighborPersonData, 0);
    return &personDataById.emplace(id, std::move(copy)).first->second;
}

const std::vector<std::int16_t>* World::livePersonData(std::int16_t id) const {
    if (auto found = personDataById.find(id); found != personDataById.end()) return &found->second;
    const SavedNeighbor* stored = neighbor(id);
    // The stored list comes back at its stored length, without the filling that neighborPersonData
    // does, so callers test its size before indexing.
    return stored ? &stored->personData : nullptr;
}

std::vector<swaf::Want>& World::neighborWants(std::int16_t id) {
    if (auto found = wantsById.find(id); found != wantsById.end()) return found->second;
    std::vector<swaf::Want> wants(kDefaultWantSlots);
    if (neighborhood) {
        // A neighbor without a slot entry gets the default count. The count applies only when the
        // copy is made; later calls return the list as it then stands.
        auto slots = neighborhood->wantSlots.find(id);
        std::size_t count = slots != neighborhood->wantSlots.end() ? slots->second.wants : kDefaultWantSlots;
        wants = paddedWants(neighborhood->neighborWants, id, count);
    }
    return wantsById.emplace(id, std::move(wants)).first->second;
}

std::vector<swaf::Want>& World::neighborFears(std::int16_t id) {
    if (auto found = fearsById.find(id); found != fearsById.end()) return found->second;
    std::vector<swaf::Want> fears(kDefaultFearSlots);
    if (neighborhood) {
        auto slots = neighborhood->wantSlots.find(id);
        std::size_t count = slots != neighborhood->wantSlots.end() ? slots->second.fears : kDefaultFearSlots;
        fears = paddedWants(neighborhood->neighborFears, id, count);
    }
    return fearsById.emplace(id, std::move(fears)).first->second;
}

std::vector<swaf::Want> World::wantsNow(std::int16_t id, bool fears) const {
    const auto& own = fears ? fearsById : wantsById;
    // A reader that leaves no copy behind. The stored list isn't padded here, so it can be shorter
    // than what neighborWants would give, and it is empty when nothing is stored.
    if (auto found = own.find(id); found != own.end()) return found->second;
    if (!neighborhood) return {};
    const auto& stored = fears ? neighborhood->neighborFears : neighborhood->neighborWants;
    auto found = stored.find(id);
    return found != stored.end() ? found->second : std::vector<swaf::Want>{};
}

std::map<std::uint32_t, DataTable>& World::neighborDataTables(std::int16_t id) {
    if (auto found = dataTablesById.find(id); found != dataTablesById.end()) return found->second;
    std::map<std::uint32_t, DataTable> tables;
    if (neighborhood) {
        if (auto stored = neighborhood->dataTables.find(id); stored != neighborhood->dataTables.end())
            tables = stored->second;
    }
    // An entry is kept even when no tables were stored, so later calls return the same map with
    // whatever was added to it.
    return dataTablesById.emplace(id, std::move(tables)).first->second;
}

Inventory* World::inventory(InventoryKind kind, std::int32_t owner) {
    using namespace inventory_kind;
    // A game-wide inventory that has been set comes before the ones held here; without one, an
    // empty inventory is made and kept like the others.
    if (kind == kGameWide && gameWideInventory) return gameWideInventory.get();
    // The neighborhood's and the game-wide inventory have no owner, so any owner passed is taken
    // as 0. Otherwise calls with owners 3 and 8 would make two separate inventories.
    std::pair<InventoryKind, std::int32_t> key{kind, kind == kNeighborhood || kind == kGameWide ? 0 : owner};
    if (auto found = inventoriesByOwner.find(key); found != inventoriesByOwner.end()) return &found->second;

    const ngbh::Neighborhood* record = neighborhood ? neighborhood->inventories.get() : nullptr;
    const ngbh::Inventory* source = nullptr;
    auto ownedBy = [owner](const std::map<std::int32_t, ngbh::Inventory>& inventories) -> const ngbh::Inventory* {
        auto found = inventories.find(owner);
        return found != inventories.end() ? &found->second : nullptr;
    };
    if (record) {
        if (kind == kNeighborhood) source = &record->inventory;
        if (kind == kLot) source = ownedBy(record->firstKeyed);
        if (kind == kFamily) source = ownedBy(record->secondKeyed);
        if (kind == kNeighbor) source = ownedBy(record->thirdKeyed);
    }
    // A lot the neighborhood doesn't have gets no inventory.
    if (kind == kLot && owner != 0 && !source && (!neighborhood || !neighborhood->lotNeighborhoods.contains(owner)))
        return nullptr;

    // toTokens makes new tokens, so changes don't reach the stored inventory. With no source the
    // inventory starts empty, which is what a family or neighbor without a stored one gets.
    Inventory made;
    if (source) made = Inventory(toTokens(source->countedTokens), toTokens(source->singularTokens));
    return &inventoriesByOwner.emplace(key, std::move(made)).first->second;
}

} // namespace wrn::sim

/*
 * Answers relationship questions from two layers: relationshipsByPair holds the pairs this world
 * has touched, and the neighborhood's record holds the saved ones, with the first layer winning.
 * Writers go through neighborRelationship, which copies a pair into the first layer, while readers
 * use neighborRelationshipIfAny, which creates nothing. Friendship is worked out from the two
 * directions of a pair, and the friend counts are built on that. neighborData is the entry point
 * for the numbered fields and hands on to the counts, the cached object lookup and the family
 * fields.
 */
#include <algorithm>
#include <iterator>
#include <limits>

#include "sim/core/world.h"
#include "sim/neighborhood/relationship_table.h"

// Relationships between the lot's objects and between neighbors, friendship, and the derived neighbor fields
// behaviour code reads.
namespace wrn::sim {
namespace {

// Person data values of a neighbor.
constexpr std::size_t kLifeStageData = 58;
constexpr std::size_t kFamilyData = 61;
constexpr std::size_t kFriendCountData = 68; // bit 0 keeps the neighbor out of friend counts
// Relationship values.
constexpr std::size_t kFriendMarks = 1;   // bits 0x30
constexpr std::size_t kFriendBarrier = 3; // not 0: no friendship
constexpr std::size_t kLastingFriend = 9; // bit 0
constexpr std::int32_t kFriendMarkBits = 0x30;

// A missing list or one too short for an index counts as no friendship, so a freshly made empty
// pair shows none. Either mark bit is enough: 0x10 & 0x30 is 0x10, not 0. Without a mark, bit 0 of
// value 9 decides.
bool showsFriendship(const std::vector<std::int32_t>* values) {
    if (!values) return false;
    if (values->size() > kFriendMarks && ((*values)[kFriendMarks] & kFriendMarkBits) != 0) return true;
    return values->size() > kLastingFriend && ((*values)[kLastingFriend] & 1) != 0;
}

// A missing or short list bars nothing, so a bar needs a stored value that isn't 0.
bool barsFriendship(const std::vector<std::int32_t>* values) {
    return values && values->size() > kFriendBarrier && (*values)[kFriendBarrier] != 0;
}

// The second ids of the pairs whose first id is a, ascending.
template <typename Pairs> std::vector<std::int16_t> targetsOf(const Pairs& pairs, std::int16_t a) {
    std::vector<std::int16_t> targets;
    // The search starts at the smallest possible second id so that negative ids are found too.
    // With pairs (2,9), (3,-4), (3,8) and (4,1), a = 3 starts at (3,-4), gives -4 and 8, and stops
    // at (4,1). This relies on the pairs being sorted by first id, then second.
    auto first = pairs.lower_bound({a, std::numeric_limits<std::int16_t>::min()});
    for (auto entry = first; entry != pairs.end() && entry->first.first == a; ++entry)
        targets.push_back(entry->first.second);
    return targets;
}

std::int16_t counted(std::size_t count) { return static_cast<std::int16_t>(count); }

} // namespace

std::vector<std::int16_t>& World::relationship(std::int16_t a, std::int16_t b) {
    // Asking for a pair creates it, with an empty list, when it isn't there.
    auto [entry, made] = objectRelationships.try_emplace({a, b});
    // Only a new pair sets the flag and goes into the first object's own table, so repeated calls
    // don't add it again. Ids of 0 or below are tested first because they must not index idTable.
    if (made) {
        purgeRelationships = true;
        if (a > 0 && idTable[a]) addToRelationshipTable(idTable[a]->relationshipTable, static_cast<std::uint32_t>(b));
    }
    return entry->second;
}

std::vector<std::int16_t> World::relationshipTargets(std::int16_t a) const { return targetsOf(objectRelationships, a); }

std::vector<std::int32_t>& World::neighborRelationship(std::int16_t a, std::int16_t b) {
    // A pair already copied must be returned as it is, since copying the saved values again would
    // lose the changes made to it.
    if (auto found = relationshipsByPair.find({a, b}); found != relationshipsByPair.end()) return found->second;
    // The saved values are copied, not referenced, so writing through the result leaves the
    // neighborhood's record alone. A pair found nowhere starts as an empty list, so a caller must
    // size it before indexing.
    std::vector<std::int32_t> values;
    bool stored = false;
    if (neighborhood) {
        auto found = neighborhood->relationships.find({a, b});
        stored = found != neighborhood->relationships.end();
        if (stored) values = found->second;
    }
    // The neighborhood's save adds the pairs it didn't have to the first neighbor's stored list.
    if (!stored)
        newRelationshipPairs.push_back(static_cast<std::uint16_t>(a) |
                                       static_cast<std::uint32_t>(static_cast<std::uint16_t>(b)) << 16);
    // The list is moved into the map before the reference is taken, so the caller edits the kept
    // list and not a local one.
    return relationshipsByPair.emplace(std::pair{a, b}, std::move(values)).first->second;
}

const std::vector<std::int32_t>* World::neighborRelationshipIfAny(std::int16_t a, std::int16_t b) const {
    // The working copy is looked up first because it may hold newer values than the record.
    // Nothing is created here, and null means that neither layer knows the pair.
    if (auto found = relationshipsByPair.find({a, b}); found != relationshipsByPair.end()) return &found->second;
    if (!neighborhood) return nullptr;
    auto stored = neighborhood->relationships.find({a, b});
    return stored != neighborhood->relationships.end() ? &stored->second : nullptr;
}

std::vector<std::int16_t> World::neighborRelationshipTargets(std::int16_t a) const {
    std::vector<std::int16_t> own = targetsOf(relationshipsByPair, a);
    if (!neighborhood) return own;
    std::vector<std::int16_t> stored = targetsOf(neighborhood->relationships, a);
    std::vector<std::int16_t> targets;
    targets.reserve(own.size() + stored.size());
    // std::set_union needs both lists ascending, which targetsOf gives, and names an id found in
    // both only once: 2, 5 and 5, 9 give 2, 5, 9.
    std::set_union(own.begin(), own.end(), stored.begin(), stored.end(), std::back_inserter(targets));
    return targets;
}

bool World::neighborsAreFriends(std::int16_t a, std::int16_t b) const {
    const std::vector<std::int32_t>* towards = neighborRelationshipIfAny(a, b);
    const std::vector<std::int32_t>* back = neighborRelationshipIfAny(b, a);
    // A bar in either direction outweighs marks in both. With value 1 at 0x10 one way and bit 0 of
    // value 9 set the other way the two are friends, but a value 3 of 1 in either list ends that.
    if (barsFriendship(towards) || barsFriendship(back)) return false;
    return showsFriendship(towards) && showsFriendship(back);
}

std::int16_t World::mutualFriends(std::int16_t id) const {
    if (!neighborhood) return 0;
    std::size_t friends = 0;
    for (std::int16_t other : neighborhood->neighborIds) {
        if (other == id) continue;
        const std::vector<std::int16_t>* data = livePersonData(other);
        // The size test comes first and uses the highest index read, 68, so it covers the read at
        // 61 as well. A neighbor with family 0 isn't counted.
        if (!data || data->size() <= kFriendCountData || (*data)[kFamilyData] == 0 ||
            ((*data)[kFriendCountData] & 1) != 0)
            continue;
        if (neighborsAreFriends(other, id)) ++friends;
    }
    return counted(friends);
}

std::int16_t World::familyFriends(std::uint32_t family) const {
    if (!neighborhood) return 0;
    auto members = neighborhood->familyMembers.find(family);
    if (members == neighborhood->familyMembers.end()) return 0;
    // Members are stored by GUID but relationships go by neighbor id. A GUID no neighbor has gives
    // 0 and is left out.
    std::vector<std::int16_t> memberIds;
    for (std::uint32_t guid : members->second)
        if (std::int16_t id = neighborWithGuid(guid)) memberIds.push_back(id);

    std::size_t friends = 0;
    for (const auto& [id, each] : neighborhood->neighbors) {
        // The family's own members are told apart by GUID, so friendships within the family don't
        // count.
        if (std::find(members->second.begin(), members->second.end(), each.guid) != members->second.end()) continue;
        const std::vector<std::int16_t>* data = livePersonData(id);
        if (!data || data->size() <= kFamilyData || (*data)[kFamilyData] == 0) continue;
        auto befriends = [&, id = id](std::int16_t member) { return neighborsAreFriends(id, member); };
        // An outsider counts once however many members are friends: a friend of three members adds
        // 1, not 3.
        if (std::any_of(memberIds.begin(), memberIds.end(), befriends)) ++friends;
    }
    return counted(friends);
}

std::optional<std::uint16_t> World::neighborData(std::int16_t id, std::uint16_t field) const {
    // Behaviour code asks field 0 often, so its answer is cached before the neighbor lookup.
    if (field == 0) return static_cast<std::uint16_t>(liveObjectOfNeighbor(id));
    // From here on a found neighbor means that a neighborhood is loaded, which householdHas and
    // familyField rely on when they use it untested. An unknown neighbor gives 0 whatever the
    // field, even one the switch doesn't know.
    const SavedNeighbor* found = neighbor(id);
    if (!found) return 0;
    switch (field) {
    case 1:
        return householdHas(found->guid);
    case 2:
        return found->personData.size() > kLifeStageData ? static_cast<std::uint16_t>(found->personData[kLifeStageData])
                                                         : 0;
    case 3:
    case 4:
        return 0;
    case 5:
        return static_cast<std::uint16_t>(mutualFriends(id));
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return familyField(id, field);
    default:
        // No value tells the caller that the field itself is unknown, which a 0 could not.
        return std::nullopt;
    }
}

std::int16_t World::liveObjectOfNeighbor(std::int16_t id) const {
    NeighborObjects& cache = neighborObjects;
    // Any of three changes empties the cache: another set of objects, another record, or an edit
    // of the record. The edit count is needed beside the address because a GUID can change within
    // the same record.
    if (cache.objectSetVersion != objectSetVersion || cache.neighborhood != neighborhood.get() ||
        cache.neighborhoodEdits != neighborhoodEdits) {
        cache.byNeighbor.clear();
        cache.objectSetVersion = objectSetVersion;
        cache.neighborhood = neighborhood.get();
        cache.neighborhoodEdits = neighborhoodEdits;
    }
    // A negative id can't be an index, so it skips the cache and is searched for on each call.
    if (id < 0) return findLiveObjectOfNeighbor(id);
    auto slot = static_cast<std::size_t>(id);
    if (slot < cache.byNeighbor.size() && cache.byNeighbor[slot] >= 0) return cache.byNeighbor[slot];
    // New slots start at -1, meaning not yet looked up. A result of 0, no live object, is kept
    // like any other, so absent neighbors aren't searched for again until the cache is emptied.
    if (slot >= cache.byNeighbor.size()) cache.byNeighbor.resize(slot + 1, -1);
    return cache.byNeighbor[slot] = findLiveObjectOfNeighbor(id);
}

std::int16_t World::findLiveObjectOfNeighbor(std::int16_t id) const {
    const SavedNeighbor* found = neighbor(id);
    if (!found) return 0;
    // The GUID joins the two sides: the neighbor's record has it and so does the person object.
    std::uint32_t guid = found->guid;
    const SimObject* person =
        nextAfter(0, [guid](const SimObject& object) { return isPerson(object) && guidOf(object) == guid; });
    return person ? person->id : 0;
}

// Whether the first family living on the played lot has the member.
bool World::householdHas(std::uint32_t guid) const {
    if (!currentLot) return false;
    auto lives = [this](const auto& entry) { return entry.second == static_cast<std::uint32_t>(*currentLot); };
    // The first match in the order of familyLots is taken, without the ranks that lotHousehold
    // compares.
    auto family = std::find_if(neighborhood->familyLots.begin(), neighborhood->familyLots.end(), lives);
    return family != neighborhood->familyLots.end() && familyHasMember(family->first, guid);
}

// Fields 6 to 10 come from the neighbor's family, which must have a lot entry.
std::uint16_t World::familyField(std::int16_t id, std::uint16_t field) const {
    const std::vector<std::int16_t>* data = livePersonData(id);
    if (!data || data->size() <= kFamilyData) return 0;
    // The step through uint16_t keeps a family number above 32767 from being sign-extended: a
    // stored -1 becomes 65535, not 4294967295.
    auto family = static_cast<std::uint32_t>(static_cast<std::uint16_t>((*data)[kFamilyData]));
    auto lot = neighborhood->familyLots.find(family);
    if (lot == neighborhood->familyLots.end()) return 0;
    // Field 6 is answered before family 0 is turned away, so it can report a lot for family 0
    // while the other fields give 0.
    if (field == 6) return static_cast<std::uint16_t>(lot->second);
    if (field == 9) return family != 0 ? static_cast<std::uint16_t>(familyFriends(family)) : 0;
    auto extra = neighborhood->familyExtraValues.find(family);
    if (family == 0 || lot->second == 0 || extra == neighborhood->familyExtraValues.end()) return 0;
    // Fields 7, 8 and 10 read bits 0, 1 and 3. An extra value of 10, binary 1010, gives 0 for
    // field 7 and 1 for fields 8 and 10.
    int bit = field == 7 ? 0 : field == 8 ? 1 : 3;
    return static_cast<std::uint16_t>((extra->second >> bit) & 1);
}

} // namespace wrn::sim

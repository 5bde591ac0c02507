/*
 * Reads and edits family records, family ties and lot records held in the neighborhood. Reads go
 * straight to the shared record and give an empty or zero answer when no neighborhood is loaded;
 * edits go through ownNeighborhood, so they must check for a neighborhood first. A family tie is
 * kept twice, once in each neighbor's list, and setFamilyTie with removeFamilyTie keeps the two
 * sides in step. The lot queries at the end only read.
 */
#include <algorithm>

#include "sim/core/world.h"

// Families of the neighborhood, their ties, and the neighborhood's lots as a running lot sees them.
namespace wrn::sim {
namespace {

// Tie types.
constexpr famt::TieType kFirstParent = 0;
constexpr famt::TieType kSecondParent = 1;
constexpr famt::TieType kPartner = 2;
constexpr famt::TieType kSibling = 3;
constexpr famt::TieType kChild = 4;
// Lot types.
constexpr std::uint8_t kCommunityLot = 1;
constexpr std::uint8_t kApartmentBase = 8;
constexpr std::uint8_t kApartment = 9;
constexpr int kApartmentSteps = 16; // a longer chain of apartments is taken for a loop
constexpr std::size_t kMostCounted = 32767;

// Lists are kept ordered by type: a new tie goes before the first of a greater type.
void insertTie(std::vector<famt::Tie>& ties, famt::Tie tie) {
    // The new tie lands after those of its own type, so the earliest one stays first and
    // firstOfType still finds it. With types 0, 3, 4 a new 3 goes just before the 4.
    auto greater = std::find_if(ties.begin(), ties.end(), [&](const famt::Tie& each) { return each.type > tie.type; });
    ties.insert(greater, tie);
}

famt::Tie* firstOfType(std::vector<famt::Tie>& ties, famt::TieType type) {
    auto found = std::find_if(ties.begin(), ties.end(), [&](const famt::Tie& each) { return each.type == type; });
    // The pointer leads into the vector and is good only until a tie is inserted or erased.
    return found != ties.end() ? &*found : nullptr;
}

bool hasType(const std::vector<famt::Tie>& ties, famt::TieType type) {
    return std::any_of(ties.begin(), ties.end(), [&](const famt::Tie& each) { return each.type == type; });
}

bool hasTie(const std::vector<famt::Tie>& ties, famt::Tie tie) {
    return std::find(ties.begin(), ties.end(), tie) != ties.end();
}

void eraseFirstTo(std::vector<famt::Tie>& ties, std::int16_t other) {
    // The type isn't looked at, and only one tie goes. A list without the other is left as it is.
    auto found = std::find_if(ties.begin(), ties.end(), [&](const famt::Tie& each) { return each.other == other; });
    if (found != ties.end()) ties.erase(found);
}

// The first tie of the type names the other, or a new one does.
void pointFirstOfType(std::vector<famt::Tie>& ties, famt::TieType type, std::int16_t other) {
    // Changing the tie in place keeps the list ordered, as its type stays the same.
    if (famt::Tie* tie = firstOfType(ties, type))
        tie->other = other;
    else
        insertTie(ties, {type, other});
}

} // namespace

std::optional<std::uint32_t> World::lotHousehold() const {
    if (!neighborhood || !currentLot) return std::nullopt;
    auto lot = static_cast<std::uint32_t>(*currentLot);
    // A family without a stored rank counts as rank 0, so it still beats one with a negative rank.
    auto rank = [&](std::uint32_t family) {
        auto found = neighborhood->familyHouseholdRanks.find(family);
        return found != neighborhood->familyHouseholdRanks.end() ? static_cast<std::int32_t>(found->second) : 0;
    };
    // With families 3 and 7 at rank 2 and family 5 at rank 1, the answer is 7. An id of 0x80000001
    // is negative when signed and would lose to 3 at equal rank. No family on the lot gives no
    // value.
    std::optional<std::uint32_t> household;
    for (const auto& [family, livesOn] : neighborhood->familyLots) {
        if (livesOn != lot) continue;
        // Ties go to the greater id, both compared signed.
        if (!household || std::pair{rank(family), static_cast<std::int32_t>(family)} >
                              std::pair{rank(*household), static_cast<std::int32_t>(*household)})
            household = family;
    }
    return household;
}

bool World::familyHasMember(std::uint32_t family, std::uint32_t guid) const {
    if (!neighborhood) return false;
    auto members = neighborhood->familyMembers.find(family);
    return members != neighborhood->familyMembers.end() &&
           std::find(members->second.begin(), members->second.end(), guid) != members->second.end();
}

void World::addFamily(std::uint32_t family) {
    // A known family keeps its lot. The test comes before ownNeighborhood so that a repeated call
    // neither copies the record nor counts as an edit.
    if (!neighborhood || neighborhood->familyLots.contains(family)) return;
    ownNeighborhood().familyLots[family] = 0;
}

void World::addFamilyMember(std::uint32_t family, std::uint32_t guid) {
    if (!neighborhood) return;
    // The member list is made if the family has none, but no lot entry is; that comes from
    // addFamily. A GUID already listed isn't added again.
    std::vector<std::uint32_t>& members = ownNeighborhood().familyMembers[family];
    if (std::find(members.begin(), members.end(), guid) == members.end()) members.push_back(guid);
}

void World::removeFamilyMember(std::uint32_t family, std::uint32_t guid) {
    // Testing membership first avoids copying the record, or making an empty list, when there is
    // nothing to remove.
    if (!familyHasMember(family, guid)) return;
    std::erase(ownNeighborhood().familyMembers[family], guid);
}

std::vector<std::uint32_t> World::familyLotIds(std::uint32_t family) const {
    if (!neighborhood) return {};
    // The lot entry decides whether the family is known: without it the result is empty, even if
    // the other two maps name the family.
    auto lot = neighborhood->familyLots.find(family);
    if (lot == neighborhood->familyLots.end()) return {};
    auto valueOf = [family](const SavedNeighborhood::FamilyValues& values) {
        auto found = values.find(family);
        return found != values.end() ? found->second : 0;
    };
    // The order is fixed: home entry, current lot, vacation lot. A value missing from the last two
    // is 0, so a known family has three entries.
    return {lot->second, valueOf(neighborhood->familyCurrentLots), valueOf(neighborhood->familyVacationLots)};
}

void World::setFamilyLastSavedFunds(std::uint32_t family, std::int32_t funds) { lastSavedFunds[family] = funds; }

std::vector<std::int16_t> World::familyTies(std::int16_t id, famt::TieType type) const {
    // The result is a copy, so a caller may change ties while going through it, as setFamilyTie
    // does.
    std::vector<std::int16_t> others;
    if (!neighborhood) return others;
    auto ties = neighborhood->familyTies.find(id);
    if (ties == neighborhood->familyTies.end()) return others;
    for (const famt::Tie& tie : ties->second)
        if (tie.type == type) others.push_back(tie.other);
    return others;
}

// Makes an empty list for an id without one. ownNeighborhood throws when no neighborhood is
// loaded, so callers test for that first.
std::vector<famt::Tie>& World::tiesOf(std::int16_t id) { return ownNeighborhood().familyTies[id]; }

void World::removeFamilyTie(std::int16_t a, std::int16_t b) {
    if (!neighborhood) return;
    std::vector<famt::Tie>& aTies = tiesOf(a);
    // The second call gets the copy the first one made, so both references lead into the same
    // record.
    std::vector<famt::Tie>& bTies = tiesOf(b);
    eraseFirstTo(aTies, b);
    eraseFirstTo(bTies, a);
}

bool World::setFamilyTie(std::int16_t a, std::int16_t b, famt::TieType type) {
    // Nobody can be tied to themselves. The test also ends the call before any tie is removed.
    if (a == b || !neighborhood) return false;
    // Whatever the type, the old tie between the two goes first.
    removeFamilyTie(a, b);
    switch (type) {
    case kFirstParent:
    case kSecondParent: {
        // Here a is the parent and b the child. Each other child of a becomes b's sibling, so a
        // parent with children 5 and 6 who gains 7 ties 7 to both. The call stands before && so
        // that it runs even if an earlier one failed.
        bool all = true;
        for (std::int16_t child : familyTies(a, kChild))
            if (child != b) all = setFamilyTie(b, child, kSibling) && all;
        std::vector<famt::Tie>& parentTies = tiesOf(a);
        if (!hasTie(parentTies, {kChild, b})) insertTie(parentTies, {kChild, b});
        // A parent it replaces keeps its own child tie.
        pointFirstOfType(tiesOf(b), type, a);
        return all;
    }
    case kPartner:
        // Both may have partners already, and those ties must go from both sides. If 1 is with 2
        // and 3 with 4, joining 1 and 3 first clears 1-2 and 3-4, leaving 2 and 4 without a
        // partner.
        for (std::int16_t each : {a, b}) {
            std::vector<famt::Tie>& ties = tiesOf(each);
            if (famt::Tie* partner = firstOfType(ties, kPartner)) removeFamilyTie(each, partner->other);
        }
        pointFirstOfType(tiesOf(a), kPartner, b);
        pointFirstOfType(tiesOf(b), kPartner, a);
        return true;
    // Only this pair is tied; the other siblings and the parents of the two are left alone.
    case kSibling: {
        std::vector<famt::Tie>& aTies = tiesOf(a);
        if (!hasTie(aTies, {kSibling, b})) insertTie(aTies, {kSibling, b});
        std::vector<famt::Tie>& bTies = tiesOf(b);
        if (!hasTie(bTies, {kSibling, a})) insertTie(bTies, {kSibling, a});
        return true;
    }
    case kChild: {
        // Here a is the child, so the call is turned round to make b the parent. If a has a first
        // parent already, b becomes the second; if neither place is free, nothing is added.
        const std::vector<famt::Tie>& ties = tiesOf(a);
        if (hasType(ties, kFirstParent) && hasType(ties, kSecondParent)) return false;
        return setFamilyTie(b, a, hasType(ties, kFirstParent) ? kSecondParent : kFirstParent);
    }
    default:
        // For an unknown type the earlier tie is already gone and no new one is made.
        return false;
    }
}

std::vector<std::int32_t> World::placedLotIds() const {
    std::vector<std::int32_t> lots;
    if (!neighborhood) return lots;
    lots.reserve(neighborhood->lotTypes.size());
    for (const auto& [lot, type] : neighborhood->lotTypes)
        lots.push_back(lot);
    return lots;
}

std::int16_t World::communityLotCount() const {
    if (!neighborhood) return 0;
    auto community = std::count_if(neighborhood->lotTypes.begin(), neighborhood->lotTypes.end(),
                                   [](const auto& entry) { return entry.second == kCommunityLot; });
    // The limit is applied before the cast, as a count above 32767 doesn't fit the result: 40000
    // is reported as 32767.
    return static_cast<std::int16_t>(std::min(static_cast<std::size_t>(community), kMostCounted));
}

std::optional<std::array<std::int32_t, 4>> World::neighborhoodLotRect(std::int32_t lot) const {
    if (!neighborhood) return std::nullopt;
    const auto& lotNeighborhoods = neighborhood->lotNeighborhoods;
    auto rect = neighborhood->lotRectangles.find(lot);
    auto owner = lotNeighborhoods.find(lot);
    if (rect == neighborhood->lotRectangles.end() || owner == lotNeighborhoods.end()) return std::nullopt;
    // A lot's rectangle is given only when it lies in the same neighborhood as the played lot. The
    // record's own id stands in only when no lot is played; a played lot with no entry gives no
    // value.
    std::optional<std::int32_t> played = neighborhood->neighborhoodId;
    if (currentLot) {
        auto current = lotNeighborhoods.find(*currentLot);
        played = current != lotNeighborhoods.end() ? std::optional(current->second) : std::nullopt;
    }
    if (!played || *played != owner->second) return std::nullopt;
    return rect->second;
}

std::vector<nhood::LotDescription::Tenant> World::lotApartments(std::int32_t lot) const {
    if (!neighborhood) return {};
    // An apartment is followed to its base lot, whose list is returned: lot 12 of type 9 with base
    // 4 of type 8 gives the list of lot 4. The step limit ends the walk if base lots point at each
    // other, and then the result is empty.
    for (int step = 0; step < kApartmentSteps; ++step) {
        auto type = neighborhood->lotTypes.find(lot);
        if (type == neighborhood->lotTypes.end()) return {};
        if (type->second == kApartmentBase) {
            auto apartments = neighborhood->lotApartments.find(lot);
            if (apartments == neighborhood->lotApartments.end()) return {};
            return apartments->second;
        }
        auto base = neighborhood->apartmentBaseLots.find(lot);
        if (type->second != kApartment || base == neighborhood->apartmentBaseLots.end()) return {};
        lot = base->second;
    }
    return {};
}

} // namespace wrn::sim

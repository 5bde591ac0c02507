#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/person_data.h"
#include "sim/core/selection.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"

// The Generic Zora Call's sub-calls on families, ties, the selection, family funds and unlinking a neighbor.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::size_t kNeighborData = 31;
constexpr std::size_t kFamilyData = 61;
constexpr std::size_t kFamilyChangeData = 67;
constexpr std::size_t kUnlinkHeldData = 165; // not 0: the neighbor stays linked
constexpr famt::TieType kCodeTie = 4;
constexpr std::int16_t kLowestFamily = -2;
constexpr std::uint32_t kLastFamilySearched = 31999;
constexpr std::int64_t kFundsSplit = 10000; // funds are kept as a high and a low cell of this base
constexpr float kPercent = 0.01f;           // single precision, as the game multiplies

// A family number as person data holds it.
std::uint32_t familyOf(std::int16_t value) { return static_cast<std::uint16_t>(value); }

// The first live person on the lot, in id order, with the GUID.
SimObject* livePersonWithGuid(const World& world, std::uint32_t guid) {
    return world.nextAfter(0, [guid](const SimObject& each) { return isPerson(each) && guidOf(each) == guid; });
}

// The neighbor's record and its person data, which the family calls need.
std::pair<const SavedNeighbor*, std::vector<std::int16_t>*> familyNeighbor(World& world, std::int16_t neighbor) {
    const SavedNeighbor* record = world.neighbor(neighbor);
    std::vector<std::int16_t>* data = record ? world.neighborPersonData(neighbor) : nullptr;
    if (!data) stop(Outcome::error, "missing neighbor for data access", std::to_string(neighbor));
    return {record, data};
}

// The family's first-made live member that may be selected, or 0.
std::int16_t firstSelectableMember(const World& world, std::uint32_t family) {
    const SimObject* chosen = nullptr;
    for (int id = 1; id <= world.highestId; ++id) {
        const SimObject* each = world.find(static_cast<std::int16_t>(id));
        if (!each || !isPerson(*each) || familyOf(personDataValue(*each, kFamilyData)) != family ||
            !isSelectable(*each))
            continue;
        if (!chosen || each->serialNumber < chosen->serialNumber) chosen = each;
    }
    return chosen ? chosen->id : std::int16_t{0};
}

// p % of an amount as the game works it out: in double with the float 0.01, kept as a float and rounded to the
// nearest whole number, halves to even.
std::int64_t percentOf(std::int64_t amount, std::int16_t percent) {
    const double product = static_cast<double>(percent) * static_cast<double>(amount) * static_cast<double>(kPercent);
    return static_cast<std::int64_t>(std::nearbyint(static_cast<float>(product)));
}

} // namespace

bool Execution::addToFamily() {
    World& lot = world();
    const std::int16_t neighbor = thread.frames.back().stackObject;
    auto [record, data] = familyNeighbor(lot, neighbor);
    std::uint32_t family = familyOf(thread.temps[0]);
    if (family == 0) {
        std::optional<std::uint32_t> household = lot.lotHousehold();
        if (!household) stop(Outcome::unsupported, "add to family: no household on the lot");
        family = *household;
    }
    const std::uint32_t current = familyOf((*data)[kFamilyData]);
    if (current == family) return false;
    if (current != 0)
        stop(Outcome::unsupported, "add to family: moving out of another family", std::to_string(current));

    const std::uint32_t guid = record->guid;
    lot.addFamily(family);
    thread.temps[0] = 0;
    (*data)[kFamilyData] = static_cast<std::int16_t>(family);
    (*data)[kFamilyChangeData] = 0;
    lot.addFamilyMember(family, guid);
    if (guid == 0) return true;
    if (SimObject* zora = livePersonWithGuid(lot, guid)) {
        PersonData& own = zora->ensurePersonData();
        own[kFamilyData] = static_cast<std::int16_t>(family);
        own[kFamilyChangeData] = 0;
    }
    return true;
}

bool Execution::removeFromFamily() {
    World& lot = world();
    const std::int16_t neighbor = thread.frames.back().stackObject;
    auto [record, data] = familyNeighbor(lot, neighbor);
    const std::uint32_t family = familyOf((*data)[kFamilyData]);
    const std::uint32_t guid = record->guid;
    if (family == 0 || !lot.neighborhood->familyLots.contains(family) || !lot.familyHasMember(family, guid))
        return false;

    if (SimObject* zora = livePersonWithGuid(lot, guid)) zora->ensurePersonData()[kFamilyData] = 0;
    (*data)[kFamilyData] = 0;
    lot.removeFamilyMember(family, guid);
    // The selection moves on when it was the Zora that left.
    std::int16_t& selected = vm.globals[global::kSelectedZora];
    const SimObject* current = lot.find(selected);
    if (current && isPerson(*current) && personDataValue(*current, kNeighborData) == neighbor)
        selected = firstSelectableMember(lot, family);
    return true;
}

bool Execution::familyTie(bool set) {
    World& lot = world();
    const std::int16_t first = thread.temps[0];
    const std::int16_t second = thread.temps[1];
    if (!lot.neighborhood) stop(Outcome::error, "neighbor not found", std::to_string(first));
    for (std::int16_t each : {first, second})
        if (!lot.neighborhood->neighborIds.contains(each))
            stop(Outcome::error, "neighbor not found", std::to_string(each));
    if (set)
        lot.setFamilyTie(first, second, kCodeTie);
    else
        lot.removeFamilyTie(first, second);
    return true;
}

bool Execution::setSelectedZora() {
    const std::int16_t id = thread.temps[0];
    std::int16_t& selected = vm.globals[global::kSelectedZora];
    if (id == 0) {
        selected = 0;
        return true;
    }
    const SimObject* zora = world().find(id);
    if (!zora) stop(Outcome::error, "reference to tree parameter when no parameter exists", std::to_string(id));
    if (!isPerson(*zora)) stop(Outcome::error, "object referred to must be a person", std::to_string(id));
    if (isSelectable(*zora) && !passedOver(*zora)) selected = id;
    return true;
}

bool Execution::familyFunds() {
    World& lot = world();
    std::array<std::int16_t, 8>& temps = thread.temps;
    const std::int16_t asked = temps[0];
    std::optional<std::uint32_t> family;
    if (lot.neighborhood && asked == kLowestFamily) {
        const auto& families = lot.neighborhood->familyLots;
        auto lowest = families.lower_bound(1);
        if (lowest != families.end() && lowest->first <= kLastFamilySearched) family = lowest->first;
    } else if (lot.neighborhood && asked >= 0 && lot.neighborhood->familyLots.contains(familyOf(asked))) {
        family = familyOf(asked);
    }
    if (!family) stop(Outcome::error, "Object Error running script!", std::to_string(asked));

    const bool household = lot.lotHousehold() == family;
    const std::int16_t percent = temps[4];
    if (temps[1] == 0) {
        std::int64_t held = 0;
        if (household) {
            held = funds(vm.globals);
        } else if (auto live = lot.liveFamilyFunds.find(*family); live != lot.liveFamilyFunds.end()) {
            held = live->second;
        } else if (auto stored = lot.neighborhood->familyFunds.find(*family);
                   stored != lot.neighborhood->familyFunds.end()) {
            held = static_cast<std::int32_t>(stored->second);
        }
        const std::int64_t share = percentOf(held, percent);
        temps[2] = static_cast<std::int16_t>(share / kFundsSplit);
        temps[3] = static_cast<std::int16_t>(share % kFundsSplit);
        return true;
    }
    // Behaviour can ask for any amount; what is kept stays within what the two funds cells can hold.
    const std::int64_t amount = std::int64_t{temps[2]} * kFundsSplit + temps[3];
    const std::int64_t kept = std::clamp<std::int64_t>(percentOf(amount, percent), 0, kMostFunds);
    if (household) setFunds(vm.globals, kept);
    lot.liveFamilyFunds[*family] = static_cast<std::int32_t>(kept);
    return true;
}

bool Execution::unlinkCharacter() {
    World& lot = world();
    const std::int16_t neighbor = thread.temps[0];
    const SavedNeighbor* record = neighbor > 0 ? lot.neighbor(neighbor) : nullptr;
    if (!record || !lot.mayUnlinkNeighbor || !lot.mayUnlinkNeighbor(neighbor)) return true;
    const std::vector<std::int16_t>* data = lot.livePersonData(neighbor);
    if (data && data->size() > kUnlinkHeldData && (*data)[kUnlinkHeldData] != 0) return true;

    // Objects without a GUID would all match a record without one; such a record takes none of them along.
    const std::uint32_t guid = record->guid;
    if (guid != 0) {
        auto holdsGuid = [guid](const SimObject& each) { return guidOf(each) == guid; };
        while (SimObject* object = lot.nextAfter(0, holdsGuid)) {
            takeOutOfWorld(*object);
            lot.remove(*object);
        }
    }
    lot.unlinkNeighbor(neighbor);
    return true;
}

} // namespace wrn::sim::vm_detail

#pragma once

#include "content/nhood/neighborhood.h"
#include "content/wants/wants.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhoodid.h"
#include "formats/nhood/swaf.h"
#include "sim/core/code_source.h"
#include "sim/core/data_value.h"
#include "sim/neighborhood/genome.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The neighborhood as a running lot sees it: made once from the neighborhood package when the lot is entered,
// keyed as the simulation looks things up, and shared read-only. The World keeps its changes in a copy of its
// own.
namespace wrn::sim {

// One Zora of the neighborhood.
struct SavedNeighbor {
    // How a Zora made on the lot was made.
    struct MadeAs {
        std::array<std::uint32_t, 4> values{}; // the fourth names the age data whose outfits the Zora wears
        bool operator==(const MadeAs&) const = default;
    };

    std::uint32_t guid = 0; // family member lists name their members by it
    std::vector<std::int16_t> personData;
    Genome genes; // empty when the neighborhood keeps no DNA for the Zora
    // The four made fields are set only for a Zora made or born on the lot.
    std::array<std::int16_t, 2> madeValues{};
    std::vector<std::pair<std::string, bool>> madeTexts;
    std::uint32_t madeNumber = 0;
    std::optional<MadeAs> madeAs;
    std::vector<std::uint32_t> relationshipTable; // in relationship order

    bool operator==(const SavedNeighbor&) const = default;
};

struct WantHistory {
    std::int32_t lastStamp = 0; // the greatest stamp given out so far; a history want's first value is its stamp
    std::int32_t stampedAt = 0; // the want clock when the last stamp was given; 0 as read
    std::map<std::uint32_t, std::vector<swaf::Want>> groups;

    bool operator==(const WantHistory&) const = default;
};

using NeighborhoodRecords = std::map<std::int32_t, nhoodid::NeighborhoodId>; // by id
using NeighborhoodsByName = std::map<std::string, std::vector<std::int32_t>>;

struct SavedNeighborhood {
    // Out of line: every unit that made, copied or dropped a neighborhood would compile its many maps' code.
    SavedNeighborhood();
    SavedNeighborhood(const SavedNeighborhood&);
    SavedNeighborhood(SavedNeighborhood&&) noexcept;
    SavedNeighborhood& operator=(const SavedNeighborhood&);
    SavedNeighborhood& operator=(SavedNeighborhood&&) noexcept;
    ~SavedNeighborhood();

    using FamilyValues = std::map<std::uint32_t, std::uint32_t>; // by family id

    std::set<std::int16_t> neighborIds; // a new neighbor takes an id not in it
    std::map<std::int16_t, SavedNeighbor> neighbors;
    std::set<std::int32_t> lotsWithPackages;
    std::map<std::int32_t, std::uint8_t> lotTypes;
    std::map<std::int32_t, std::int32_t> lotOwners;
    std::map<std::int32_t, std::int32_t> apartmentBaseLots;
    std::map<std::int32_t, std::vector<nhood::LotDescription::Tenant>> lotApartments;
    std::map<std::int32_t, std::map<std::int16_t, std::int16_t>> roomLightPercents; // percent by room
    std::map<std::int32_t, std::int32_t> lotNeighborhoods;
    std::map<std::int32_t, std::array<std::int32_t, 4>> lotRectangles; // x, y, x + width, y + depth
    FamilyValues familyLots;                                           // the lot each family lives on
    FamilyValues familyCurrentLots;
    FamilyValues familyVacationLots;
    FamilyValues familyFunds;
    FamilyValues familyLastSavedFunds;
    FamilyValues familyExtraValues;    // the value the family record keeps just before its member count
    FamilyValues familyHouseholdRanks; // the value before the funds; the greatest on the played lot is its household
    std::map<std::uint32_t, std::vector<std::uint32_t>> familyMembers; // by GUID, in stored order
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int32_t>> relationships;
    std::map<std::int16_t, std::vector<famt::Tie>> familyTies;
    std::map<std::int16_t, std::vector<swaf::Want>> neighborWants;
    std::map<std::int16_t, std::vector<swaf::Want>> neighborFears;
    std::map<std::int16_t, swaf::Slots> wantSlots;
    std::map<std::int16_t, WantHistory> wantHistories;
    std::map<std::int16_t, swaf::Want> lifetimeWants;
    std::shared_ptr<const ngbh::Neighborhood> inventories; // null when the package has no inventory record
    std::map<std::int16_t, std::map<std::uint32_t, DataTable>> dataTables;
    std::optional<std::int32_t> neighborhoodId;                     // the id of the neighborhood's own id record
    std::optional<std::int16_t> nextNeighborId;                     // only when the stored one is at least 1
    std::shared_ptr<const NeighborhoodRecords> neighborhoodRecords; // the save folder's, by id
    std::shared_ptr<const NeighborhoodsByName> neighborhoodsByName; // the main record of a name first
};

// The neighborhood a lot plays in. `records` are the save folder's neighborhood id records; `definitions`, which
// may be null, upgrade old wants. Neighbors that can't be played (no object type for the GUID, or a type that is
// neither a person nor kind 17) are dropped with their ties and relationships.
std::shared_ptr<const SavedNeighborhood> savedNeighborhood(const content::Neighborhood& neighborhood, CodeSource& code,
                                                           std::vector<nhoodid::NeighborhoodId> records,
                                                           const content::WantDefinitions* definitions);

// Brings a want stored in an older layout to the current one: three values, the doubled first value below version
// 4, the definition's score and influence where the old layout had none (0 without a definition). A want without
// values is left as stored.
void upgradeWant(swaf::Want& want, const content::WantDefinitions* definitions);

} // namespace wrn::sim

#pragma once

#include "formats/nhood/data_tables.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhoodid.h"
#include "formats/nhood/swaf.h"
#include "formats/nhood/weather.h"
#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A neighborhood package read whole for the lot simulation. One record that can't be read is one line of
// `problems`; only a package that can't be opened stops the read.
namespace wrn::content {

// A Zora of the neighborhood, from its description.
struct Neighbor {
    std::int32_t zoraId = 0;
    std::vector<std::int16_t> personData;
    std::vector<std::uint32_t> relationshipZora; // empty when the description is in a layout not kept whole
};

// A Zora's number is the low half of its records' instance; a lot's number is the whole instance.
struct Neighborhood {
    struct LotShape {
        std::int32_t width = 0; // tiles; swapped with depth when turn - side is odd
        std::int32_t depth = 0;
        std::optional<std::uint8_t> beachSide; // only for a lot flagged as a beach lot
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint8_t turn = 0;
        std::uint8_t side = 0;
        bool operator==(const LotShape&) const = default;
    };

    std::set<std::int16_t> neighborIds; // every description's, also those that can't be read
    std::map<std::int16_t, Neighbor> neighbors;
    std::set<std::int32_t> lotFiles; // lot packages in the "Lots" folder
    std::map<std::int32_t, std::uint8_t> lotKinds;
    std::map<std::int32_t, std::int32_t> lotNeighborhoods; // the id of the package holding the lot's description
    std::map<std::int32_t, std::int32_t> lotOwners;
    std::map<std::int32_t, std::int32_t> lotBaseLots; // apartment lots only
    std::map<std::int32_t, std::vector<nhood::LotDescription::Tenant>> lotApartments;
    std::map<std::int32_t, std::map<std::int16_t, std::int16_t>> lotRoomLights; // lots that list any
    std::map<std::int32_t, LotShape> lotShapes;
    std::map<std::uint32_t, fami::Family> families;
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int32_t>> relationships;
    std::uint64_t relationshipsWithExtraBytes = 0;
    std::map<std::int16_t, std::vector<famt::Tie>> familyTies;
    std::map<std::int16_t, swaf::WantsAndFears> wantsAndFears;
    std::map<std::int16_t, std::map<std::string, std::string>> dna;
    std::uint64_t wantsWithExtraBytes = 0;
    std::optional<ngbh::Neighborhood> neighborhoodRecord;
    std::map<std::int16_t, datatables::DataTables> dataTables;
    std::optional<nhoodid::NeighborhoodId> neighborhoodId;
    std::optional<std::uint16_t> nextNeighborId;
    std::optional<weather::Weather> weather;
    std::vector<std::string> problems; // in the order met
};

// Throws only the package reader's error for a package that can't be opened; logs nothing.
Neighborhood loadNeighborhood(const std::filesystem::path& path);

// The records of an opened neighborhood package, without its lot files and sub-neighborhoods.
void addPackageRecords(Neighborhood& neighborhood, dbpf::Package& package);

// One lot description; false, with a problem and nothing of the lot added, when it can't be read.
bool addLot(Neighborhood& neighborhood, dbpf::Package& package, const dbpf::IndexEntry& entry);

// The lots of the packages beside the neighborhood package whose names begin with its folder's name and "_";
// never throws.
void addSubNeighborhoodLots(Neighborhood& neighborhood, const std::filesystem::path& path);

} // namespace wrn::content

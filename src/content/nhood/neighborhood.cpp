/*
 * Gathers a neighborhood package and the packages around it into one Neighborhood value.
 * loadNeighborhood opens the main package, takes lot numbers from the file names in "Lots", sends
 * the main package's index entries to readers picked by resource type, and then adds the lots of
 * the sibling packages. The steps fill the same maps, keyed mostly by numbers taken from the
 * record's instance, so their order decides which record stays when two share a number. In the
 * main package a record that fails becomes a line in problems and the walk goes on. Lots get their
 * neighborhood id only after the package's whole index has been walked.
 */
#include "content/nhood/neighborhood.h"

#include "content/catalog/catalog_folders.h"
#include "content/nhood/neighborhood_folders.h"
#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/lot/lot_counters.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string_view>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint32_t kGenesType = 0xEBFEE33F;
constexpr std::uint32_t kBeachLotFlag = 0x80;

// The cast keeps the low 16 bits as a signed number: instance 0x00020005 gives 5, and 0x0000FFFF
// gives -1.
std::int16_t zoraNumber(const dbpf::ResourceKey& key) { return static_cast<std::int16_t>(key.instance & 0xFFFF); }

std::string numberText(const dbpf::ResourceKey& key) { return std::to_string(zoraNumber(key)); }

void readNeighbor(Neighborhood& hood, const dbpf::ResourceKey& key, Bytes bytes) {
    sdsc::ZoraDescription description = sdsc::parse(bytes);
    Neighbor& neighbor = hood.neighbors[zoraNumber(key)];
    // Assigning the whole struct empties relationshipZora, so a second description with the same
    // number can't keep the list of the first when the next line finds none.
    neighbor = {static_cast<std::int32_t>(description.zoraId), std::move(description.personData), {}};
    if (std::optional<sdsc::Record> whole = sdsc::readRecord(bytes)) neighbor.relationshipZora = std::move(whole->list);
}

void readFamily(Neighborhood& hood, const dbpf::ResourceKey& key, Bytes bytes) {
    hood.families.insert_or_assign(key.instance, fami::parse(bytes));
}

void readFamilyTies(Neighborhood& hood, const dbpf::ResourceKey&, Bytes bytes) {
    // One record carries the ties of many Zoras. A Zora's list is replaced as a whole, and Zoras
    // the record doesn't name keep what they had.
    for (famt::ZoraTies& zora : famt::parse(bytes).zora)
        hood.familyTies[zora.zora] = std::move(zora.ties);
}

void readRelationship(Neighborhood& hood, const dbpf::ResourceKey& key, Bytes bytes) {
    srel::Relationship relationship = srel::parse(bytes);
    // The key is directed, high half first: instance 0x00020005 fills {2, 5}, while the opposite
    // direction, {5, 2}, comes from a record of its own.
    std::vector<std::int32_t>& values =
        hood.relationships[{static_cast<std::int16_t>(key.instance >> 16), zoraNumber(key)}];
    values.assign(relationship.values.begin(), relationship.values.end());
    // Counts records, not bytes. The values read are kept even when bytes are left over.
    if (relationship.unreadBytes > 0) ++hood.relationshipsWithExtraBytes;
}

void readWants(Neighborhood& hood, const dbpf::ResourceKey& key, Bytes bytes) {
    swaf::WantsAndFears wants = swaf::parse(bytes);
    if (wants.unreadBytes > 0) ++hood.wantsWithExtraBytes;
    hood.wantsAndFears.insert_or_assign(zoraNumber(key), std::move(wants));
}

void readGenes(Neighborhood& hood, const dbpf::ResourceKey& key, Bytes bytes) {
    hood.dna.insert_or_assign(zoraNumber(key), propset::parse(bytes));
}

void readNeighborhoodRecord(Neighborhood& hood, const dbpf::ResourceKey&, Bytes bytes) {
    hood.neighborhoodRecord = ngbh::parse(bytes);
}

void readDataTables(Neighborhood& hood, const dbpf::ResourceKey& key, Bytes bytes) {
    hood.dataTables.insert_or_assign(zoraNumber(key), datatables::parse(bytes));
}

void readNeighborhoodId(Neighborhood& hood, const dbpf::ResourceKey&, Bytes bytes) {
    hood.neighborhoodId = nhoodid::parse(bytes);
}

// An unknown form gives no id, replacing any earlier one.
void readNextNeighborId(Neighborhood& hood, const dbpf::ResourceKey&, Bytes bytes) {
    hood.nextNeighborId = lotrecords::readShortRecord(bytes);
}

void readWeather(Neighborhood& hood, const dbpf::ResourceKey&, Bytes bytes) { hood.weather = weather::parse(bytes); }

// Each reader parses the whole record before it changes the neighborhood, so a record that fails leaves it as
// it was.
struct RecordKind {
    std::uint32_t type;
    std::string (*problem)(const dbpf::ResourceKey& key); // the line's start, before the reader's error
    void (*read)(Neighborhood& hood, const dbpf::ResourceKey& key, Bytes bytes);
};

// A record type is supported by adding a row here. The lambdas capture nothing, which lets them
// convert to plain function pointers, and the problem text is built only once a read has failed.
const RecordKind kRecordKinds[] = {
    {sdsc::kResourceType, [](const dbpf::ResourceKey& key) { return "neighbor " + numberText(key) + ": "; },
     readNeighbor},
    {fami::kResourceType, [](const dbpf::ResourceKey& key) { return "family " + std::to_string(key.instance) + ": "; },
     readFamily},
    {famt::kResourceType, [](const dbpf::ResourceKey&) { return std::string("family ties: "); }, readFamilyTies},
    {srel::kResourceType,
     [](const dbpf::ResourceKey& key) {
         return "relationship " + std::to_string(static_cast<std::int16_t>(key.instance >> 16)) + " -> " +
                numberText(key) + ": ";
     },
     readRelationship},
    {swaf::kResourceType, [](const dbpf::ResourceKey& key) { return "wants of " + numberText(key) + ": "; }, readWants},
    {kGenesType, [](const dbpf::ResourceKey& key) { return "DNA of " + numberText(key) + ": "; }, readGenes},
    {ngbh::kResourceType, [](const dbpf::ResourceKey&) { return std::string("neighborhood record: "); },
     readNeighborhoodRecord},
    {datatables::kResourceType, [](const dbpf::ResourceKey& key) { return "data tables of " + numberText(key) + ": "; },
     readDataTables},
    {nhoodid::kResourceType, [](const dbpf::ResourceKey&) { return std::string("neighborhood id: "); },
     readNeighborhoodId},
    {lotrecords::kNeighborCounterType, [](const dbpf::ResourceKey&) { return std::string("next neighbor id: "); },
     readNextNeighborId},
    {weather::kResourceType, [](const dbpf::ResourceKey&) { return std::string("weather: "); }, readWeather},
};

// The result points into the static table, so it stays valid for the program's life. Null means
// the type is skipped without a problem line; lot descriptions have no row because
// addPackageRecords handles them first.
const RecordKind* kindOf(std::uint32_t type) {
    auto found = std::find_if(std::begin(kRecordKinds), std::end(kRecordKinds),
                              [type](const RecordKind& kind) { return kind.type == type; });
    return found == std::end(kRecordKinds) ? nullptr : found;
}

Neighborhood::LotShape shapeOf(const nhood::LotDescription& lot) {
    Neighborhood::LotShape shape;
    shape.width = static_cast<std::int32_t>(lot.width);
    shape.depth = static_cast<std::int32_t>(lot.depth);
    // baseRotation is stored as side for every lot, but it names a beach side only when the flag
    // is set. Without the flag beachSide stays empty, which differs from side 0, a real direction.
    if (lot.infoWord & kBeachLotFlag) shape.beachSide = lot.baseRotation;
    shape.x = static_cast<std::int32_t>(lot.x);
    shape.y = static_cast<std::int32_t>(lot.y);
    shape.turn = lot.rotation;
    shape.side = lot.baseRotation;
    return shape;
}

// For a folder "N001" only stems starting with "N001_Lot" count, so "N001_Lot12.package" adds 12.
// The result is a set, so "N001_Lot7" and "N001_Lot007" give one entry. lotNumber takes at most
// nine digits, which also fit the signed key.
void addLotFiles(Neighborhood& hood, const fs::path& folder) {
    std::string prefix = diag::utf8(folder.filename()) + "_Lot";
    for (const fs::path& file : packageFiles(folder / "Lots")) {
        if (!diag::utf8(file.stem()).starts_with(prefix)) continue;
        if (std::optional<std::uint32_t> number = lotNumber(file))
            hood.lotFiles.insert(static_cast<std::int32_t>(*number));
    }
}

void setLotNeighborhood(Neighborhood& hood, const std::vector<std::int32_t>& lots, std::uint32_t id) {
    for (std::int32_t lot : lots)
        hood.lotNeighborhoods.insert_or_assign(lot, static_cast<std::int32_t>(id));
}

// The package's lots, and the id of its id record once the whole package has been read.
void addSubNeighborhood(Neighborhood& hood, const fs::path& path) {
    dbpf::Package package(path);
    std::vector<std::int32_t> lots;
    std::optional<std::uint32_t> id;
    // The id record may stand before or after the lots in the index, so lots are collected and the
    // id is applied after the loop. If reading the id record throws, the lots already added stay
    // but get no neighborhood id from this package.
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type == nhood::kLotDescriptionType && addLot(hood, package, entry))
            lots.push_back(static_cast<std::int32_t>(entry.key.instance));
        else if (entry.key.type == nhoodid::kResourceType)
            id = nhoodid::parse(package.read(entry)).id;
    }
    if (id) setLotNeighborhood(hood, lots, *id);
}

} // namespace

// Everything that can fail on a bad record happens before the first change to hood, which is what
// lets a false result promise that nothing of the lot was added.
bool addLot(Neighborhood& hood, dbpf::Package& package, const dbpf::IndexEntry& entry) {
    nhood::LotDescription lot;
    try {
        lot = nhood::parseLotDescription(package.read(entry));
    } catch (const std::exception& failure) {
        hood.problems.push_back("lot " + std::to_string(entry.key.instance) + ": " + failure.what());
        return false;
    }
    const std::int32_t number = static_cast<std::int32_t>(entry.key.instance);
    hood.lotKinds[number] = lot.lotType;
    // Descriptions below version 14 are given owner 0 whatever the parsed field holds.
    hood.lotOwners[number] = lot.version >= 14 ? static_cast<std::int32_t>(lot.owner) : 0;
    if (lot.apartmentBase != 0) hood.lotBaseLots[number] = static_cast<std::int32_t>(lot.apartmentBase);
    if (!lot.roomLights.empty()) hood.lotRoomLights[number] = lot.roomLights;
    // The lookup creates an entry even for a lot without tenants, so each lot read has a list
    // here, possibly empty. Tenants are appended, unlike the kind, owner and shape, which are
    // replaced.
    std::vector<nhood::LotDescription::Tenant>& apartments = hood.lotApartments[number];
    apartments.insert(apartments.end(), lot.tenants.begin(), lot.tenants.end());
    hood.lotShapes.insert_or_assign(number, shapeOf(lot));
    return true;
}

void addPackageRecords(Neighborhood& hood, dbpf::Package& package) {
    std::vector<std::int32_t> lots;
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type == nhood::kLotDescriptionType) {
            if (addLot(hood, package, entry)) lots.push_back(static_cast<std::int32_t>(entry.key.instance));
            continue;
        }
        const RecordKind* kind = kindOf(entry.key.type);
        if (!kind) continue;
        // Done before the read so that a description that fails still leaves its number in
        // neighborIds; neighbors then has no entry made from it.
        if (entry.key.type == sdsc::kResourceType) hood.neighborIds.insert(zoraNumber(entry.key));
        try {
            // The reader receives only a view of these bytes, so the vector has to outlive the
            // call and the reader must not keep the span.
            std::vector<std::uint8_t> bytes = package.read(entry);
            kind->read(hood, entry.key, bytes);
        } catch (const std::exception& failure) {
            hood.problems.push_back(kind->problem(entry.key) + failure.what());
        }
    }
    // Waits for the end of the loop because the id record can follow the lots. Without an id
    // record lotNeighborhoods gets nothing from here, and callers must expect lots missing from
    // that map.
    if (hood.neighborhoodId) setLotNeighborhood(hood, lots, hood.neighborhoodId->id);
}

void addSubNeighborhoodLots(Neighborhood& hood, const fs::path& path) {
    const fs::path folder = path.parent_path();
    const std::string prefix = diag::utf8(folder.filename()) + "_";
    std::vector<fs::path> packages;
    // With the main package "N001/N001_Neighborhood.package" the prefix is "N001_":
    // "N001_Suburb001.package" is taken, and the main package, which has the same prefix, is left
    // out so its lots aren't added twice.
    for (const fs::path& file : packageFiles(folder))
        if (diag::utf8(file.stem()).starts_with(prefix) && file.filename() != path.filename()) packages.push_back(file);
    // Fixes the order in which packages overwrite each other: when two describe the same lot
    // number, the kind, owner and shape of the later path stay.
    std::sort(packages.begin(), packages.end());
    for (const fs::path& package : packages) {
        try {
            addSubNeighborhood(hood, package);
        } catch (const std::exception& failure) {
            hood.problems.push_back(diag::utf8(package.filename()) + ": " + failure.what());
        }
    }
}

// The package is opened before anything else, so a failure to open it reaches the caller with no
// partial result. The main package goes before its siblings, whose lots then replace main lots of
// the same number; a sibling's id is applied to its lots only and leaves hood.neighborhoodId
// alone.
Neighborhood loadNeighborhood(const fs::path& path) {
    dbpf::Package package(path);
    Neighborhood hood;
    addLotFiles(hood, path.parent_path());
    addPackageRecords(hood, package);
    addSubNeighborhoodLots(hood, path);
    return hood;
}

} // namespace wrn::content

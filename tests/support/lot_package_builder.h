#pragma once

#include "content/lot/lot.h"
#include "formats/nhood/simi.h"
#include "formats/objects/object_map.h"
#include "formats/package/dbpf_package.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace wrn::test {

// The record types of a lot package.
namespace lottype {
inline constexpr std::uint32_t kWorldDb = 0x49FF7D76;
inline constexpr std::uint32_t kObjectTypes = 0x6F626A74;
inline constexpr std::uint32_t kObjectMap = 0x4F626A4D;
inline constexpr std::uint32_t kWallGraph = 0x0A284D0B;
inline constexpr std::uint32_t kWallLayer = 0x8A84D7B0;
inline constexpr std::uint32_t kStringMap = 0xCAC4FC40;
inline constexpr std::uint32_t kGrid = 0x2A51171B;
inline constexpr std::uint32_t kFlatGrid = 0x6B943B43;
inline constexpr std::uint32_t kTerrainTextures = 0x4B58975B;
inline constexpr std::uint32_t kFencePosts = 0xAB4BA572;
inline constexpr std::uint32_t kRoofs = 0xAB9406AA;
inline constexpr std::uint32_t kPoolCorners = 0x916DA14D;
inline constexpr std::uint32_t kDataTables = 0x3053CF74;
inline constexpr std::uint32_t kRelationship = 0xCC364C2A;
inline constexpr std::uint32_t kSimulator = 0x53494D49;
inline constexpr std::uint32_t kNeighborRemap = 0x6E9C59CF;
inline constexpr std::uint32_t kRemapMarker = 0x2DB5C0F4;
inline constexpr std::uint32_t kSceneObject = 0xFA1C39F7;
inline constexpr std::uint32_t kXobj = 0x584F424A;
inline constexpr std::uint32_t kXmto = 0x584D544F;
inline constexpr std::uint32_t kPers = 0x50455253;
} // namespace lottype

// One record as the builder stores it.
struct LotRecord {
    dbpf::ResourceKey key;
    std::vector<std::uint8_t> bytes; // before compression
    bool compress = false;           // stored as QFS data, listed in the compression directory
    bool badQfs = false;             // listed as compressed, but its stream stops halfway
};

// Lot packages from the project's record writers, records in the order added. The switches act on the record
// added last, so any record can be compressed, repeated or damaged.
class LotPackageBuilder {
public:
    static constexpr std::uint32_t kGroup = 0xFFFFFFFF;

    LotPackageBuilder& raw(std::uint32_t type, std::uint32_t instance, std::vector<std::uint8_t> bytes);

    LotPackageBuilder& worldBounds(const content::WorldBounds& bounds, std::string_view className = "cWorldDB");
    LotPackageBuilder& objectTypes(const objt::ObjectTypeTable& table, std::uint32_t instance = 0);
    LotPackageBuilder& objectMap(const objm::MapRecord& map);
    LotPackageBuilder& objectGroups(const objm::GroupsRecord& groups);
    LotPackageBuilder& wallGraph(std::uint32_t instance, const wallgraph::WallGraph& graph);
    LotPackageBuilder& wallLayer(std::uint32_t instance, const std::vector<walllayer::Entry>& entries);
    LotPackageBuilder& stringMap(std::uint32_t instance, const std::map<std::uint16_t, stringmap::Entry>& map);
    LotPackageBuilder& grid(std::uint32_t instance, const array3d::Array3D& grid);
    LotPackageBuilder& listGrid(std::uint32_t instance, const array3d::ListGrid& grid);
    LotPackageBuilder& flatGrid(std::uint32_t instance, const terrain::Array2D& grid);
    LotPackageBuilder& terrainTextures(const terrain::LotTexture& texture);
    LotPackageBuilder& fencePosts(const std::vector<fencepostlayer::Post>& posts);
    LotPackageBuilder& roofs(const std::vector<roofs::Roof>& roofs);
    // Rows of four words, the first of each unused by the lot.
    LotPackageBuilder& poolCorners(const std::vector<std::uint32_t>& words, std::uint32_t instance = 0);
    LotPackageBuilder& relationship(std::uint32_t instance, const std::vector<std::uint32_t>& values);
    LotPackageBuilder& simulator(const simi::Record& record);
    LotPackageBuilder& sceneObject(std::uint32_t instance, const cobject::Record& record);
    LotPackageBuilder& savedObject(std::uint32_t instance, const xobj::SavedObject& object, xobj::RecordKind kind);

    LotPackageBuilder& compressed();
    LotPackageBuilder& repeated();
    LotPackageBuilder& cut(std::size_t keep);
    LotPackageBuilder& badQfs();
    LotPackageBuilder& instanceHigh(std::uint32_t value);

    std::vector<std::uint8_t> build() const;
    void write(const std::filesystem::path& path) const;

    std::vector<LotRecord> records;
};

// Small valid records to build fixtures from.
wallgraph::WallGraph sampleWallGraph(std::int32_t lowestStorey, std::uint32_t storeys);
// One level of `cellSize`-byte cells, each byte its own index.
array3d::Array3D sampleGrid(std::uint32_t sizeX, std::uint32_t sizeY, std::uint32_t levels, std::size_t cellSize);
terrain::Array2D sampleFlatGrid(std::uint32_t width, std::uint32_t height);
// A wall graph with no points or walls: header words 2 to 5 hold the lowest storey, the size and the storeys.
wallgraph::WallGraph emptyWallGraph(std::int32_t lowestStorey, std::uint32_t sizeX, std::uint32_t sizeY,
                                    std::uint32_t storeys);
// A grid of zero cells at the version the grid writer stores.
array3d::Array3D emptyGrid(std::uint32_t levels, std::uint32_t sizeX, std::uint32_t sizeY, std::size_t cellSize);
// A type table entry: its id, kPersonKind for a person, and its flags (objt::kXmtoFlag for XMTO records).
objt::Entry sampleTypeEntry(std::uint16_t id, std::uint16_t kind = 0, std::uint32_t flags = 0);
// An object map listing (object instance, type entry id) pairs.
objm::MapRecord sampleObjectMap(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& objects);
// A version-216 saved object whose data field 0x0B holds `id`.
xobj::SavedObject sampleLotObject(std::uint16_t id, xobj::RecordKind kind);

} // namespace wrn::test

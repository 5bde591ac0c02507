#pragma once

#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhood_objects.h"
#include "formats/nhood/nhood_terrain.h"
#include "support/lot_package_builder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Neighborhood folders for the neighborhood scene tests: the package, written by the record writers in the order
// the records are added (so a test controls which terrain or objects record comes first), beside a "Lots" folder.
namespace wrn::test {

// A version-4 terrain of width x height vertices whose heights come from `heightAt(x, y)`; the header sizes
// (wordA, wordB) are the vertex counts less one.
nhood::TerrainRecord terrainRecord(std::uint32_t width, std::uint32_t height,
                                   const std::function<float(int x, int y)>& heightAt, float seaLevel = 0,
                                   const std::string& typeName = "Temperate");

// A plant or decoration at `position`, with its tint, angle (degrees) and object type.
nhood::PlacedRecord placedRecord(const std::array<float, 3>& position, std::uint32_t type, float angle = 0,
                                 const std::array<float, 4>& tint = {1, 1, 1, 1});
// A road tile at world (x, y) of the road texture id; its corners are (x, y) + (i, 2i, 3i) with uv (i, -i) for
// corner i unless given.
nhood::RoadRecord roadRecord(float x, float y, std::uint32_t roadId);
nhood::RoadRecord roadRecord(float x, float y, std::uint32_t roadId, const std::array<float, 20>& corners);
// A bridge piece whose road texture word carries `modelWord` (the model id in its low half).
nhood::BridgeRecord bridgeRecord(const std::array<float, 3>& position, std::uint32_t modelWord,
                                 const std::array<float, 4>& turn = {0, 0, 0, 1});

// The fields of a lot description a neighborhood build reads.
struct LotSpec {
    std::uint32_t number = 1;
    std::uint32_t x = 0; // cells
    std::uint32_t y = 0;
    std::uint32_t width = 1; // cells, unturned
    std::uint32_t depth = 1;
    std::uint8_t side = 0;     // the side byte; the turn counts from it
    std::uint8_t rotation = 0; // the orientation byte near the end (version 8 and later)
    std::uint32_t flags = 0;   // bit 4: no imposter, bit 7: a beach lot
    std::uint8_t lotType = 0;
    std::uint8_t sideFlags = 0; // bits 0 to 3 trim the effect tiles
    float elevation = 0;
    std::string groundTexture{};
    std::uint32_t apartmentBase = 0;
    std::vector<nhood::LotDescription::Tenant> tenants{};
    std::string name{};
    std::string description{};
    std::uint8_t apartments = 0; // the apartment count, then the two rent figures in record order
    std::uint32_t firstRent = 0;
    std::uint32_t secondRent = 0;
};

// A version-18 description through the record writer.
std::vector<std::uint8_t> lotDescriptionBytes(const LotSpec& lot);
// A version-7 description (sub-version 5) written field by field: it has no late orientation byte.
std::vector<std::uint8_t> olderLotDescriptionBytes(const LotSpec& lot);

// A saved camera record holding that view.
std::vector<std::uint8_t> savedCameraBytes(const nhood::SavedView& view);

class NeighborhoodFolder {
public:
    // The folder `parent` / `name`, made when written.
    NeighborhoodFolder(const std::filesystem::path& parent, std::string name = "N001");

    NeighborhoodFolder& terrain(const nhood::TerrainRecord& record);
    NeighborhoodFolder& objects(const nhood::ObjectsRecord& record);
    NeighborhoodFolder& lot(const LotSpec& lot);
    NeighborhoodFolder& olderLot(const LotSpec& lot);
    NeighborhoodFolder& camera(const nhood::SavedView& view);
    NeighborhoodFolder& raw(std::uint32_t type, std::uint32_t instance, std::vector<std::uint8_t> bytes);

    // Writes the package (and makes the "Lots" folder).
    void write() const;
    // "Lots" / (name + "_Lot" + number + ".package").
    std::filesystem::path lotPackage(std::uint32_t number) const;

    std::filesystem::path folder;
    std::string name;
    LotPackageBuilder package{};

private:
    std::uint32_t nextInstance = 1;
};

} // namespace wrn::test

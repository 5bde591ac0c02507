#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The neighborhood's terrain and its saved view.
namespace wrn::nhood {

constexpr std::uint32_t kTerrainType = 0xABCB5DA4;
constexpr std::uint32_t kSavedCameraType = 0xEC44BDDC;

struct Terrain {
    std::uint32_t version = 0;
    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
    float seaLevel = 0;              // corners below it are under water
    std::string typeName;            // looked up in the paint rules
    std::uint32_t width = 0;         // corners along x
    std::uint32_t height = 0;        // corners along y
    std::vector<float> heights;      // rows of x; a value that isn't finite reads as 0
    std::vector<std::uint8_t> cells; // the second grid, one byte a cell
};

// Kept whole for writing back: heights as their bits, the second grid with its own sizes.
struct TerrainRecord {
    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
    std::uint32_t seaLevelBits = 0;
    std::string typeName;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> heights;
    std::uint32_t cellWidth = 0;
    std::uint32_t cellHeight = 0;
    std::vector<std::uint8_t> cells;
};

struct SavedView {
    float distance = 0;
    float yaw = 0; // radians
    float x = 0;   // the point looked at
    float y = 0;
    float z = 0;
};

Terrain parseTerrain(std::span<const std::uint8_t> bytes);

// Version 4 only; nothing for anything it would not write back the same.
std::optional<TerrainRecord> readTerrainRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeTerrainRecord(const TerrainRecord& record);

// Nothing unless the record has its exact size and every value is finite.
std::optional<SavedView> parseSavedCamera(std::span<const std::uint8_t> bytes);

} // namespace wrn::nhood

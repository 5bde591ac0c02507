#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the neighborhood terrain is painted: per terrain type a paint map by height band, per paint its spread.
namespace wrn::nhood {

struct TerrainTypeInfo {
    std::uint8_t cliffPaint = 0; // where the slope is steeper than the cliff angles allow
    std::uint8_t beachPaint = 0;
    // Rows by height band above the sea (31 the lowest), columns by a 0-to-15 value of the surroundings.
    std::array<std::array<std::uint8_t, 16>, 32> paintMap{};
};

struct PaintInfo {
    float strength = 0; // scales the spread value
    std::string firstText;
    std::int32_t level = 1; // 1 to 100
    std::string secondText;
    std::vector<std::pair<float, float>> spread; // distance, value; in the order written
};

struct PaintRules {
    std::map<std::uint8_t, PaintInfo> paintInfos;
    std::map<std::string, TerrainTypeInfo> terrainTypes;
    float maxBeachAltitude = 4.0f;
    std::int32_t maxBeachWidthInCells = 2;
    float heightRangeForTemperatureDistribution = 500.0f;
    float cliffAngleMin = 52.0f;
    float cliffAngleMax = 56.0f;
    float waterDepthThresholdForPaint = 50.0f;
    std::int32_t maxRoadProximityValue = 20;
    std::int32_t textureVariantGridSize = 4;
};

// Never fails on content: a line it does not understand is passed over.
PaintRules parsePaintRules(std::string_view text);

// The spread curve's value at a distance, flat before the first point and after the last.
double spreadAt(const PaintInfo& info, float distance);

} // namespace wrn::nhood

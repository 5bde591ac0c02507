#pragma once

#include "support/raw_package.h"
#include "support/sample_install.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// Build mode's catalogs of the sample install: the base game's build scripts ("Catalog/Scripts": one wall style with
// one tool, the fireplace, a modular staircase, a foundation, the level tool, a raise brush and a fence) and pattern
// package
// ("Catalog/Patterns": two floor coverings and a wall covering), with their texts and the wall tool's picture in the
// UI package.
namespace wrn::test::sample {

inline constexpr const char* kBuildTextResource = "SampleBuildTexts"; // the texts' group name, hashed to its group
inline constexpr std::uint32_t kBuildTextTable = 0x100;
inline constexpr std::uint32_t kWallStyle = 7001;             // every wall of the sample lot has it
inline constexpr std::uint32_t kWallToolPicture = 0x5A0000F1; // in the lot UI's picture group 0x499DB772
inline constexpr std::uint16_t kWallToolPictureSide = 32;
inline constexpr std::array<std::uint8_t, 3> kWallToolColour{170, 60, 150};
inline constexpr std::int32_t kWallToolPrice = 70;
inline constexpr const char* kWallToolName = "Sample wall";
inline constexpr std::uint32_t kFence = 12;
// The fireplace's script names its object type by the type's definition name. Its catalog shows the type's own
// price and picture (no build-mode thumbnail is cached); neither object catalog lists the type.
inline constexpr std::int32_t kFireplace = 1;
inline constexpr std::uint32_t kFireplaceGuid = 0x5A00001B;
inline constexpr const char* kFireplaceObject = "sample-fireplace";
inline constexpr CatalogFacts kFireplaceFacts{
    kFireplaceGuid, 0, 0, 0, 0, 450, "Sample fireplace", "Warms the room it stands in.", {200, 90, 30}};
// The catalog staircase's pieces, none of them on the lot: a landing at its top and at its foot, a placeholder on
// each storey its run passes through, and steps, each kStaircaseStepPrice; every piece may stand over the open air
// between the storeys. The landings and the steps are drawn as flat boxes.
inline constexpr std::int32_t kCatalogStaircase = 1;
inline constexpr std::uint32_t kStairLandingGuid = 0x5A0000D1;
inline constexpr std::uint32_t kStairPlaceholderGuid = 0x5A0000D2;
inline constexpr std::uint32_t kStairStepGuid = 0x5A0000D3;
inline constexpr std::int32_t kStaircaseStepPrice = 900;
// The raise brush: its profile picture is in the base pack's "Terrain/terrain.package"; a dab lifts each corner the
// profile reaches by one step, and a unit of height raised costs kRaiseBrushPrice.
inline constexpr const char* kRaiseBrushName = "sample_raise";
inline constexpr std::uint32_t kRaiseProfile = 0x5A0000E1;
inline constexpr int kRaiseProfileSide = 32;
inline constexpr const char* kRaiseStrength = "0.0007";
inline constexpr std::int32_t kRaiseBrushPrice = 8;
// The deck, first in the platform list: kDeckPrice a tile, its sides in kWallStyle, its top in the sample boards.
inline constexpr std::int32_t kDeck = 2;
inline constexpr std::int32_t kDeckPrice = 25;
inline constexpr std::uint32_t kTileFloor = 0x5A0000C1;
inline constexpr std::uint32_t kWoodFloor = 0x5A0000C2;
inline constexpr std::uint32_t kPaintWall = 0x5A0000C3;

// A covering of the pattern package. Its entry names its material, a plain colour in the sample's models package, so
// that what the floor and paint tools lay is drawn in it.
struct SampleCovering {
    std::uint32_t guid = 0;
    const char* kind = "";
    const char* material = "";
    const char* subsort = "";
    const char* name = "";
    int cost = 0;
    std::array<std::uint8_t, 3> colour{};
};
inline constexpr std::array<SampleCovering, 3> kCoverings{{
    {kTileFloor, "floor", "floor_sample_tile", "tile", "Sample tile", 10, {226, 214, 186}},
    {kWoodFloor, "floor", "floor_sample_wood", "wood", "Sample boards", 12, {150, 98, 52}},
    {kPaintWall, "wall", "wall_sample_paint", "paint", "Sample paint", 4, {205, 172, 84}},
}};

// The scripts and the pattern package below the install's base pack.
void writeBuildCatalog(const std::filesystem::path& install);
// The texts' table and the wall tool's picture, for the UI package.
std::vector<RawEntry> buildCatalogUiEntries();

} // namespace wrn::test::sample

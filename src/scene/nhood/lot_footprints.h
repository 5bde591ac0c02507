#pragma once

#include "formats/nhood/nhood_lot.h"
#include "scene/nhood/painted_terrain.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// Where a lot lies in the neighborhood, read from its description. The description record keeps some of the
// fields the neighborhood view needs under other names; the helpers below say which.
namespace wrn::scene {

inline constexpr std::uint8_t kNoImposterFlag = 0x10; // of the lot's flags
inline constexpr std::uint8_t kBeachLotFlag = 0x80;
inline constexpr std::uint8_t kApartmentBaseLot = 8;
inline constexpr std::uint8_t kApartmentSubLot = 9;
inline constexpr float kEffectLift = 2; // a lot's effects stand this far above its top

// The lot's flags byte (bit 4: no imposter, bit 7: a beach lot).
std::uint8_t lotFlags(const nhood::LotDescription& lot);
// The side byte the lot was made facing; its turn counts from it.
std::uint8_t lotSideByte(const nhood::LotDescription& lot);
// The value a sub-lot's description stands for in the lot type 9 slot.
float subLotTypeValue(const nhood::LotDescription& lot);
// The first four bytes of each of an apartment base's 16-byte entries, read as a float.
std::vector<float> subLotValues(const nhood::LotDescription& lot);

// Quarter turns from the side byte to the lot's orientation, 0 to 3.
int lotQuarterTurns(const nhood::LotDescription& lot);
// The lot's size in cells along x and y as it lies, swapped for odd turns.
std::array<std::uint32_t, 2> lotExtent(const nhood::LotDescription& lot);

// The tiles a lot's effects cover: x from, y from, x to, y to ("to" exclusive). Each of bits 0 to 3 of the side
// flags trims one tile off the side it names, counted from the lot's turn.
std::array<std::int64_t, 4> effectTiles(const nhood::LotDescription& lot);

// The lot's package in its neighborhood folder: "Lots" / (the folder's name + "_Lot" + the number + ".package").
std::filesystem::path lotPackagePath(const std::filesystem::path& folder, std::uint32_t lotNumber);

// The lot's footprint before its imposter is known: no imposter, the top at its elevation.
LotFootprint lotFootprint(const nhood::LotDescription& lot);

} // namespace wrn::scene

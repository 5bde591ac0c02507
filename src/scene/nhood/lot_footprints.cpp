/*
 * Works out from a lot's description where the lot lies in the neighborhood and what its effects
 * cover. The quarter turns taken from lotPlacement decide both the extent and which side a road
 * bit trims, so the two agree about the lot's orientation. lotFootprint gathers the helpers'
 * results into one record, turning cells into world units on the way. The functions keep no state
 * between calls.
 */
#include "scene/nhood/lot_footprints.h"

#include "scene/imposter/imposters.h"

#include <bit>
#include <string>

namespace wrn::scene {

namespace {

constexpr float kCell = 10; // world units a neighborhood cell

} // namespace

std::uint8_t lotFlags(const nhood::LotDescription& lot) { return static_cast<std::uint8_t>(lot.infoWord); }

std::uint8_t lotSideByte(const nhood::LotDescription& lot) { return lot.baseRotation; }

float subLotTypeValue(const nhood::LotDescription& lot) { return float(lot.apartmentBase); }

std::vector<float> subLotValues(const nhood::LotDescription& lot) {
    std::vector<float> values;
    values.reserve(lot.tenants.size());
    // The field's bits are reinterpreted, not converted: a stored 0x3F800000 comes out as 1.0.
    for (const nhood::LotDescription::Tenant& tenant : lot.tenants)
        values.push_back(std::bit_cast<float>(tenant.lot));
    return values;
}

int lotQuarterTurns(const nhood::LotDescription& lot) { return lotPlacement(lot, 0).turns; }

std::array<std::uint32_t, 2> lotExtent(const nhood::LotDescription& lot) {
    if (lotQuarterTurns(lot) % 2 == 1) return {lot.depth, lot.width};
    return {lot.width, lot.depth};
}

// With one turn, a lot 3 wide and 4 deep at (10, 20) has extent {4, 3} and starts as {10, 20, 14,
// 23}. Road bit 0 then lands in case 1 and lowers the y end to 22.
std::array<std::int64_t, 4> effectTiles(const nhood::LotDescription& lot) {
    const std::array<std::uint32_t, 2> extent = lotExtent(lot);
    std::array<std::int64_t, 4> tiles{std::int64_t(lot.x), std::int64_t(lot.y), std::int64_t(lot.x) + extent[0],
                                      std::int64_t(lot.y) + extent[1]};
    const int turns = lotQuarterTurns(lot);
    for (int bit = 0; bit < 4; ++bit) {
        if ((lot.roads >> bit & 1) == 0) continue;
        switch ((turns + bit) % 4) {
        case 0:
            ++tiles[0];
            break;
        case 1:
            --tiles[3];
            break;
        case 2:
            --tiles[2];
            break;
        default:
            ++tiles[1];
            break;
        }
    }
    return tiles;
}

std::filesystem::path lotPackagePath(const std::filesystem::path& folder, std::uint32_t lotNumber) {
    return folder / "Lots" / (folder.filename().native() + "_Lot" + std::to_string(lotNumber) + ".package");
}

LotFootprint lotFootprint(const nhood::LotDescription& lot) {
    const std::array<std::uint32_t, 2> extent = lotExtent(lot);
    LotFootprint footprint;
    footprint.lotId = lot.lotNumber;
    footprint.fromX = float(lot.x) * kCell;
    footprint.fromY = float(lot.y) * kCell;
    // Summed in 64 bits before the conversion to float, so a large coordinate plus the extent
    // can't wrap.
    footprint.toX = float(std::uint64_t(lot.x) + extent[0]) * kCell;
    footprint.toY = float(std::uint64_t(lot.y) + extent[1]) * kCell;
    footprint.elevation = lot.elevation;
    footprint.topHeight = lot.elevation;
    footprint.placement = lotPlacement(lot, 0).transform(); // where the imposter puts the lot, unlifted
    footprint.groundTexture = lot.extraText;
    if (lotFlags(lot) & kBeachLotFlag) footprint.beachSide = lotSideByte(lot);
    const std::array<std::int64_t, 4> tiles = effectTiles(lot);
    // The middle of the trimmed tiles: x from 11 to 13 gives (11 + 13) * 10 * 0.5 = 120.
    footprint.effectPoint = {float(tiles[0] + tiles[2]) * kCell * 0.5f, float(tiles[1] + tiles[3]) * kCell * 0.5f,
                             lot.elevation + kEffectLift};
    if (lot.lotType == kApartmentBaseLot) footprint.subLotValues = subLotValues(lot);
    if (lot.lotType == kApartmentSubLot) footprint.typeValue = subLotTypeValue(lot);
    return footprint;
}

} // namespace wrn::scene

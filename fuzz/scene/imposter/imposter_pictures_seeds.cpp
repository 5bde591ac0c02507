/*
 * Packs two built lot packages and two placement bytes into each seed, in the order the target
 * cuts them apart. The package builders differ only in which pictures back their materials, and
 * the input function frames the three pieces one after another. The second package counts twice,
 * since the target adds it as lot 2 and again as lot 1's rebake.
 */
#include "seed_sink.h"
#include "support/imposter_package.h"

#include <cstdint>
#include <vector>

// Pairs of lot packages whose imposters share a page, light their ground with a map, name a page the package
// lacks, or hold a picture wider than the bound, with turns for their placement.
namespace {

using wrn::test::ImposterPackage;
using wrn::test::squareGroup;

// Mesh, shape and picture names start with the lot's name, but the material names are the same in
// every package, so two lit lots in one terrain share material names and differ in picture names.
ImposterPackage litLot(const std::string& lot) {
    ImposterPackage package;
    package
        .mesh(lot + "!imposter_gmdc", {squareGroup("walls", 0, 0, 3, 1, 2), squareGroup("roof", 0, 0, 3, 2, 3),
                                       squareGroup("ground", 0, 0, 3, 2)})
        .shape(lot + "!imposter_shpe", {{"walls", "wall"}, {"roof", "roof"}, {"ground", "ground"}})
        .material("wall_txmt", "ImposterWallMaterial", {{"page", "0"}})
        .material("roof_txmt", "ImposterRoofMaterial")
        .material("ground_txmt", "ImposterTerrainMaterial",
                  {{"includeLightMap", "1"}, {"lightMapTint", "(0.5, 0.25, 2)"}})
        .picture({.name = lot + "!walls_0_txtr", .width = 4, .height = 4})
        .picture({.name = lot + "!roofs_txtr", .width = 8, .height = 8})
        .picture({.name = lot + "!terrain_txtr", .width = 4, .height = 4})
        .picture({.name = lot + "!terrainLmap_txtr", .width = 2, .height = 2});
    return package;
}

// The wall material asks for page 7 and the package holds no picture at all.
ImposterPackage missingPage(const std::string& lot) {
    ImposterPackage package;
    package.mesh(lot + "!imposter_gmdc", {squareGroup("walls", 0, 0, 1, 1, 1)})
        .shape(lot + "!imposter_shpe", {{"walls", "wall"}})
        .material("wall_txmt", "ImposterWallMaterial", {{"page", "7"}});
    return package;
}

ImposterPackage widePicture(const std::string& lot) {
    ImposterPackage package;
    package.mesh(lot + "!imposter_gmdc", {squareGroup("walls", 0, 0, 1, 1, 1)})
        .shape(lot + "!imposter_shpe", {{"walls", "wall"}})
        .material("wall_txmt", "ImposterWallMaterial", {{"page", "0"}})
        .picture({.name = lot + "!walls_0_txtr", .width = 2049, .height = 1});
    return package;
}

// The length goes low byte first in 16 bits: a piece of 300 bytes starts with 44, 1. A piece must
// stay below 65536 bytes, or its prefix no longer tells where the next one begins.
void addPiece(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& piece) {
    bytes.push_back(static_cast<std::uint8_t>(piece.size()));
    bytes.push_back(static_cast<std::uint8_t>(piece.size() >> 8));
    bytes.insert(bytes.end(), piece.begin(), piece.end());
}

std::vector<std::uint8_t> input(const ImposterPackage& first, const ImposterPackage& second,
                                std::vector<std::uint8_t> placement) {
    std::vector<std::uint8_t> bytes;
    addPiece(bytes, first.build());
    addPiece(bytes, second.build());
    addPiece(bytes, placement);
    return bytes;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("two_lit_lots.bin", input(litLot("Lot1"), litLot("Lot2"), {0, 0}));
    seeds.add("turned_lots.bin", input(litLot("Lot1"), litLot("Lot2"), {3, 1}));
    // The placement bytes are the lot's rotation, then its base rotation, and both lots of a seed
    // get the same pair.
    seeds.add("missing_page.bin", input(litLot("Lot1"), missingPage("Lot2"), {1, 0}));
    // With the wide picture first, the rebake swaps lot 1 from that package to the lit one.
    seeds.add("wide_picture.bin", input(widePicture("Lot1"), litLot("Lot2"), {2, 0}));
}

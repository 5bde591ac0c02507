/*
 * Writes three inputs for the neighborhood target, each made by saving a neighborhood folder under
 * a temporary one, reading its package back and joining it with a lot package and the paint rules.
 * The pieces carry 16-bit length prefixes and must keep the order the target splits them in:
 * neighborhood, lot 1, rules.
 */
#include "seed_sink.h"
#include "support/imposter_package.h"
#include "support/neighborhood_package.h"
#include "support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Neighborhoods of a flat and a sloping terrain with a sea, roads, plants, lots (one with an imposter, one without)
// and a saved camera, each beside paint rules that paint by height.
namespace {

using namespace wrn::test;

constexpr const char* kRules = "[NHoodTerrainTunables]\nHeightRangeForTemperatureDistribution = 31\n"
                               "[PaintInfos]\n1 = 1, lottexture-grass, 1, detail, 0, 1, 1, 0\n"
                               "2 = 1, lottexture-sand, 2, detail\n"
                               "[PaintMapTable_Temperate]\n30 = 1,1,1,1\n31 = 2,2,2,2\n";

// A file that can't be opened gives an empty vector, not an error.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length goes low byte first, so 300 bytes start with 0x2C, 0x01. A piece has to stay below
// 65536 bytes to fit the two bytes.
void addPiece(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& piece) {
    bytes.push_back(static_cast<std::uint8_t>(piece.size()));
    bytes.push_back(static_cast<std::uint8_t>(piece.size() >> 8));
    bytes.insert(bytes.end(), piece.begin(), piece.end());
}

// The folder has to be written before its package is read back.
std::vector<std::uint8_t> input(const NeighborhoodFolder& folder, const std::vector<std::uint8_t>& lot) {
    folder.write();
    std::vector<std::uint8_t> bytes;
    addPiece(bytes, fileBytes(folder.folder / (folder.name + "_Neighborhood.package")));
    addPiece(bytes, lot);
    // The length stops before the terminating NUL, which stays out of the piece.
    addPiece(bytes, {kRules, kRules + std::char_traits<char>::length(kRules)});
    return bytes;
}

// Names tie the parts together: the shape maps the mesh groups "walls" and "ground" to the two
// materials, and the ground's material asks for a light map.
std::vector<std::uint8_t> wallImposter() {
    ImposterPackage package;
    package.mesh("Lot1!imposter_gmdc", {squareGroup("walls", 1, 1, 3, 2, 2), squareGroup("ground", 0, 0, 3, 3)})
        .shape("Lot1!imposter_shpe", {{"walls", "wall"}, {"ground", "ground"}})
        .material("wall_txmt", "ImposterWallMaterial", {{"page", "A"}})
        .material("ground_txmt", "ImposterTerrainMaterial", {{"includeLightMap", "1"}})
        .picture({.name = "Lot1!walls_A_txtr", .width = 4, .height = 4})
        .picture({.name = "Lot1!terrain_txtr", .width = 4, .height = 4});
    return package.build();
}

wrn::nhood::ObjectsRecord roadsAndPlants() {
    wrn::nhood::ObjectsRecord objects;
    objects.roads = {roadRecord(10, 10, 1), roadRecord(20, 10, 1), roadRecord(30, 10, 2)};
    objects.plants = {placedRecord({15, 25, 0}, 9), placedRecord({25, 25, 0}, 9, 45)};
    objects.decorations = {placedRecord({35, 35, 0}, 3)};
    return objects;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    TempFolder temp;
    NeighborhoodFolder flat(temp.path() / "flat");
    // The empty lot piece makes the target run without a package for lot 1.
    flat.terrain(terrainRecord(5, 5, [](int, int) { return 0.0f; }));
    seeds.add("flat.bin", input(flat, {}));

    NeighborhoodFolder sloping(temp.path() / "sloping");
    // Heights start at -4 and rise by 6 along x and by 1 along y: (1, 2) gives 4. Lot 2 has no
    // package in the input, which has room for lot 1's alone.
    sloping
        .terrain(terrainRecord(
            6, 5, [](int x, int y) { return float(x * 6 + y) - 4; }, -1))
        .objects(roadsAndPlants())
        .lot({.number = 1, .x = 1, .y = 1, .width = 3, .depth = 3, .elevation = 2})
        .lot({.number = 2, .x = 3, .y = 0, .width = 1, .depth = 2, .rotation = 1, .flags = 0x10})
        .camera({.distance = 120, .yaw = 0.5f, .x = 20, .y = 20});
    seeds.add("sloping_with_lots.bin", input(sloping, wallImposter()));

    NeighborhoodFolder turned(temp.path() / "turned");
    // A lot on another side and with another rotation than those above, over heights that change
    // along x alone.
    turned.terrain(terrainRecord(4, 4, [](int x, int) { return float(x); }))
        .lot({.number = 1, .x = 0, .y = 0, .width = 2, .depth = 1, .side = 1, .rotation = 3});
    seeds.add("turned_lot.bin", input(turned, wallImposter()));
}

#include "content/lot/lot_ground.h"

#include "formats/lot/array3d.h"
#include "formats/lot/lot_records.h"
#include "formats/lot/terrain_grid.h"
#include "formats/lot/wall_graph.h"
#include "formats/package/dbpf_package.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

namespace wrn::content {

namespace {

constexpr std::uint32_t kMainWallGraph = 5;
constexpr std::uint32_t kWaterHeights = 15222;

// The kinds of the ground records: a package opened for them lists no other resource.
constexpr std::array<std::uint32_t, 4> kGroundTypes{wallgraph::kClassId, lotrecords::kPoolCornersKind,
                                                    terrain::kArray2DClassId, array3d::kClassId};

bool isGroundGrid(std::uint32_t instance) { return instance == 0 || instance == 1 || instance == 21; }

// Reads the entry into the lot when it is one of the ground records.
void readGroundRecord(dbpf::Package& package, const dbpf::IndexEntry& entry, Lot& lot) {
    const dbpf::ResourceKey& key = entry.key;
    if (key.type == wallgraph::kClassId && key.instance == kMainWallGraph) {
        lot.wallGraph = wallgraph::parse(package.read(entry));
    } else if (key.type == lotrecords::kPoolCornersKind) {
        lot.curvedPoolCorners = curvedPoolCorners(package.read(entry));
    } else if (key.type == terrain::kArray2DClassId && key.instance == kWaterHeights) {
        // A later record of the instance is still read, so that its failure is seen; the first stays.
        lot.flatGrids.emplace(key.instance, terrain::parseArray2D(package.read(entry)));
    } else if (key.type == array3d::kClassId && isGroundGrid(key.instance)) {
        lot.grids.emplace(key.instance, array3d::parse(package.read(entry)));
    }
}

} // namespace

Lot loadLotGround(const std::filesystem::path& path) {
    dbpf::Package package = dbpf::Package::withTypes(path, kGroundTypes);
    return loadLotGround(package);
}

Lot loadLotGround(dbpf::Package& package) {
    Lot lot;
    for (const dbpf::IndexEntry& entry : package.entries) {
        try {
            readGroundRecord(package, entry, lot);
        } catch (const std::exception& error) {
            lot.problems.push_back({entry.key.instance, std::string("ground: ") + error.what()});
        }
    }
    return lot;
}

std::vector<CurvedPoolCorner> curvedPoolCorners(std::span<const std::uint8_t> bytes) {
    std::vector<CurvedPoolCorner> corners;
    try {
        std::optional<lotrecords::WordTable> table = lotrecords::readWordTable(bytes);
        if (!table || table->kind != lotrecords::kPoolCornersKind) return corners;
        const std::vector<std::uint32_t>& words = table->words;
        corners.reserve(std::min(words.size() / 4, kMaxCurvedPoolCorners));
        // Each row: a word the lot doesn't use, then x, y and the direction; a short last row is no row.
        for (std::size_t row = 0; row + 4 <= words.size() && corners.size() < kMaxCurvedPoolCorners; row += 4) {
            std::uint32_t x = words[row + 1];
            std::uint32_t y = words[row + 2];
            std::uint32_t direction = words[row + 3];
            bool onLot = x >= 1 && x <= 255 && y >= 1 && y <= 255;
            bool square = direction == 0 || direction == 2 || direction == 4 || direction == 6;
            if (onLot && square) corners.push_back({std::int32_t(x), std::int32_t(y), std::int32_t(direction)});
        }
    } catch (const std::exception&) {
        corners.clear();
    }
    return corners;
}

} // namespace wrn::content

/*
 * Puts the lot's build data back into a loaded package image in two phases. First the new bytes
 * are made aside: rewrittenBytes picks a writer for each stored resource by type and instance, and
 * addedRecords makes the records whose keys the image lacks. Only when all of that has succeeded
 * does putBuildRecords move the results into the image. Helpers return nothing for a resource that
 * should stay as loaded and throw to call off the whole write.
 */
#include "content/lot/build_records_writer.h"

#include "diag/log.h"
#include "formats/lot/lot_grid.h"
#include "formats/package/qfs.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace wrn::content {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The group of every added record, and also the group under which addedRecords looks for a record
// already there.
constexpr std::uint32_t kAddedGroup = 0xFFFFFFFF;
constexpr std::uint32_t kByteListGrid = 23790; // written by the terrain paint, never from the lot

namespace instance {
constexpr std::uint32_t kRoomLayer = 4;
constexpr std::uint32_t kArchLayer = 0x12;
constexpr std::uint32_t kStageLayer = 0x1D;
constexpr std::uint32_t kWallPatterns = 0x0D;
constexpr std::uint32_t kFloorPatterns = 0x0E;
constexpr std::uint32_t kStagePatterns = 0x1E;
// Having one of these two graphs in the lot is what lets addedRecords create the layer and pattern
// records that go with it.
constexpr std::uint32_t kArchGraph = 0x13;
constexpr std::uint32_t kStageGraph = 0x1C;
} // namespace instance

bool isWallLayerInstance(std::uint32_t value) {
    return std::find(kWallLayerInstances.begin(), kWallLayerInstances.end(), value) != kWallLayerInstances.end();
}

// The stored grid with its cells replaced by the lot's; nothing when the record isn't one the lot grid reader
// takes or its cells differ in length, so that record stays as loaded.
std::optional<Bytes> gridWith(const dbpf::StoredResource& stored, const std::vector<std::uint8_t>& cells) {
    std::optional<lotgrid::Grid> grid =
        stored.compressed ? lotgrid::readGrid(qfs::decompress(stored.bytes)) : lotgrid::readGrid(stored.bytes);
    // A stored grid with 400 bytes of cells against 380 in the lot gives nothing, since the new
    // cells wouldn't match the dimensions kept from the stored record.
    if (!grid || grid->cells.size() != cells.size()) return std::nullopt;
    // Only the cells come from the lot; the rest of the grid is written back as it was read.
    grid->cells = cells;
    return lotgrid::writeGrid(*grid);
}

template <typename Map> const typename Map::mapped_type* find(const Map& map, std::uint32_t key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

std::optional<Bytes> wallLayerBytes(const Lot& lot, std::uint32_t at) {
    switch (at) {
    case instance::kRoomLayer:
        return walllayer::write(lot.wallLayer);
    case instance::kArchLayer:
        return walllayer::write(lot.archWallLayer);
    case instance::kStageLayer:
        return walllayer::write(lot.stageWallLayer);
    default:
        return std::nullopt;
    }
}

std::optional<Bytes> stringMapBytes(const Lot& lot, std::uint32_t at) {
    switch (at) {
    case instance::kWallPatterns:
        return stringmap::write(lot.wallPatterns);
    case instance::kFloorPatterns:
        return stringmap::write(lot.floorPatterns);
    case instance::kStagePatterns:
        return stringmap::write(lot.stagePatterns);
    default:
        return std::nullopt;
    }
}

// What the resource is rewritten as, or nothing when the lot doesn't write it. Throws when it can't be written.
std::optional<Bytes> rewrittenBytes(const dbpf::StoredResource& stored, const Lot& lot) {
    std::uint32_t at = stored.key.instance;
    switch (stored.key.type) {
    case walllayer::kClassId:
        return wallLayerBytes(lot, at);
    case stringmap::kClassId:
        return stringMapBytes(lot, at);
    case fencepostlayer::kClassId:
        // The instance isn't looked at: any record of this type gets the lot's one list of posts.
        return fencepostlayer::write(lot.fencePosts);
    case wallgraph::kClassId:
        if (const wallgraph::WallGraph* graph = find(lot.wallGraphs, at)) return wallgraph::write(*graph);
        // A graph the wall manager edits but the lot doesn't hold stops the whole write, so new
        // wall layers aren't saved beside a graph left as loaded. For instance 0x18 the message
        // names wall graph 24. Other unknown graphs just stay as they are.
        if (isWallLayerInstance(at)) throw std::runtime_error("wall graph " + std::to_string(at) + " wasn't read");
        return std::nullopt;
    case array3d::kClassId:
        if (const array3d::Array3D* grid = find(lot.grids, at)) return gridWith(stored, grid->cells);
        return std::nullopt;
    case terrain::kArray2DClassId:
        if (at == kByteListGrid) return std::nullopt;
        if (const terrain::Array2D* grid = find(lot.flatGrids, at)) return gridWith(stored, grid->cells);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

struct KeyedBytes {
    dbpf::ResourceKey key;
    Bytes bytes;
};

std::vector<KeyedBytes> addedRecords(const dbpf::PackageImage& image, const Lot& lot) {
    std::unordered_set<dbpf::ResourceKey, dbpf::ResourceKeyHash> held;
    for (const dbpf::StoredResource& stored : image.resources)
        held.insert(stored.key);
    // Looks for the very key an added record would get, so no addition repeats a key the image
    // already holds.
    auto lacks = [&](std::uint32_t type, std::uint32_t at) { return !held.contains({type, kAddedGroup, at, 0}); };
    auto key = [](std::uint32_t type, std::uint32_t at) { return dbpf::ResourceKey{type, kAddedGroup, at, 0}; };

    std::vector<KeyedBytes> added;
    for (const auto& [at, graph] : lot.wallGraphs)
        if (lacks(wallgraph::kClassId, at)) added.push_back({key(wallgraph::kClassId, at), wallgraph::write(graph)});
    // An arch layer already in the image is rewritten with or without its graph, but a missing one
    // is created only when the lot has the graph. The same goes for the two stage records below.
    if (lot.wallGraphs.contains(instance::kArchGraph) && lacks(walllayer::kClassId, instance::kArchLayer))
        added.push_back({key(walllayer::kClassId, instance::kArchLayer), walllayer::write(lot.archWallLayer)});
    if (lot.wallGraphs.contains(instance::kStageGraph)) {
        if (lacks(walllayer::kClassId, instance::kStageLayer))
            added.push_back({key(walllayer::kClassId, instance::kStageLayer), walllayer::write(lot.stageWallLayer)});
        if (lacks(stringmap::kClassId, instance::kStagePatterns))
            added.push_back({key(stringmap::kClassId, instance::kStagePatterns), stringmap::write(lot.stagePatterns)});
    }
    return added;
}

} // namespace

std::uint32_t putBuildRecords(dbpf::PackageImage& image, const Lot& lot) {
    // Replacements are kept with their positions, which stay right because nothing is inserted or
    // removed before they are moved in.
    std::vector<std::pair<std::size_t, dbpf::StoredResource>> replacements;
    std::vector<dbpf::StoredResource> added;
    try {
        for (std::size_t at = 0; at < image.resources.size(); ++at) {
            const dbpf::StoredResource& stored = image.resources[at];
            if (std::optional<Bytes> bytes = rewrittenBytes(stored, lot))
                replacements.emplace_back(at, dbpf::storeResource(stored.key, *bytes));
        }
        for (const KeyedBytes& record : addedRecords(image, lot))
            added.push_back(dbpf::storeResource(record.key, record.bytes));
        // The room is made while a failed allocation can still be caught with the image's contents
        // unchanged; the push_back calls at the end then need no allocation.
        image.resources.reserve(image.resources.size() + added.size());
        image.dataOrder.reserve(image.dataOrder.size() + added.size());
    } catch (const std::exception& error) {
        diag::write(diag::Level::warning,
                    std::string("save: the lot's build data is kept as it was loaded: ") + error.what());
        return 0;
    }
    // Everything that can fail has run without touching the image; what follows only moves records in.
    for (auto& [at, replacement] : replacements)
        image.resources[at] = std::move(replacement);
    for (dbpf::StoredResource& record : added) {
        // The size before the push is the position the record is about to get: with 40 resources
        // the first addition is listed as 40, the next as 41. Replaced records keep their
        // positions, so their places in dataOrder still hold.
        image.dataOrder.push_back(image.resources.size());
        image.resources.push_back(std::move(record));
    }
    // A rewritten record counts even when its new bytes equal the old ones, as the two are never
    // compared.
    return static_cast<std::uint32_t>(replacements.size() + added.size());
}

} // namespace wrn::content

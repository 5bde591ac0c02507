/*
 * Loads a lot from the input, puts its build records into a copy of the package image and compares
 * the outcome with the start. When records were written, the saved image is loaded as a new lot
 * and its build members are compared with the first lot's. When none were, the two images must be
 * equal byte for byte. Runtime errors end the run quietly only while the input is being loaded;
 * later ones escape, except where a writer refuses a member of the first lot.
 */
#include "content/lot/build_records_writer.h"
#include "content/lot/lot_reader.h"
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/string_map.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>

namespace {

using Bytes = std::vector<std::uint8_t>;
using wrn::content::Lot;

// Build members compare by what their writers make of them, so a NaN a graph or a post keeps compares equal.
// A member its writer refuses was never written, so it isn't compared.
template <typename Member, typename Write> bool writesAlike(const Member& before, const Member& after, Write write) {
    std::optional<Bytes> expected;
    try {
        expected = write(before);
    } catch (const std::runtime_error&) {
        return true;
    }
    // This write stands outside the try, so a member that could be written before saving but is
    // refused after it ends the run with an exception.
    return write(after) == *expected;
}

// Each grid from before must be found under the same key with equal cells. The search runs one
// way, so a grid present only afterwards doesn't count as a difference.
template <typename Map> bool cellsAlike(const Map& before, const Map& after) {
    for (const auto& [at, grid] : before) {
        auto found = after.find(at);
        if (found == after.end() || found->second.cells != grid.cells) return false;
    }
    return true;
}

// Layers, patterns and posts go through writesAlike, wall graphs are compared by their written
// bytes directly, and grids by their cells.
void requireBuildMembersKept(const Lot& before, const Lot& after) {
    using wrn::fuzz::require;
    auto layer = [](const auto& entries) { return wrn::walllayer::write(entries); };
    auto patterns = [](const auto& map) { return wrn::stringmap::write(map); };
    require(writesAlike(before.wallLayer, after.wallLayer, layer), "the room wall layer changed on saving");
    require(writesAlike(before.stageWallLayer, after.stageWallLayer, layer), "the stage wall layer changed");
    require(writesAlike(before.archWallLayer, after.archWallLayer, layer), "the arch wall layer changed");
    require(writesAlike(before.wallPatterns, after.wallPatterns, patterns), "the wall patterns changed");
    require(writesAlike(before.floorPatterns, after.floorPatterns, patterns), "the floor patterns changed");
    require(writesAlike(before.stagePatterns, after.stagePatterns, patterns), "the stage patterns changed");
    require(writesAlike(before.fencePosts, after.fencePosts,
                        [](const auto& posts) { return wrn::fencepostlayer::write(posts); }),
            "the fence posts changed");
    for (const auto& [at, graph] : before.wallGraphs) {
        auto found = after.wallGraphs.find(at);
        // The graph must be known to exist before the next line reads through the iterator.
        require(found != after.wallGraphs.end(), "a wall graph was lost on saving");
        require(wrn::wallgraph::write(found->second) == wrn::wallgraph::write(graph), "a wall graph changed");
    }
    require(cellsAlike(before.grids, after.grids), "a grid's cells changed on saving");
    require(cellsAlike(before.flatGrids, after.flatGrids), "a flat grid's cells changed on saving");
}

} // namespace

// A lot saved unchanged: the save either writes its build records so that they read back as they were, or
// leaves the package image exactly as it was loaded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    Lot lot;
    wrn::dbpf::PackageImage loaded;
    Bytes before;
    try {
        wrn::dbpf::Package package(bytes);
        lot = wrn::content::loadLot(package);
        loaded = wrn::dbpf::readImage(bytes);
        // The image is written back right after loading, so the later comparison is between two
        // outputs of one writer. Comparing with the raw input would also report differences that
        // come only from rewriting the package.
        before = wrn::dbpf::writeImage(loaded);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // The save works on a copy of the loaded image, in which it replaces or adds the build
    // records.
    wrn::dbpf::PackageImage image = loaded;
    std::uint32_t written = wrn::content::putBuildRecords(image, lot);
    Bytes after = wrn::dbpf::writeImage(image);
    // Zero means the save put no records, and then even a small change to the image is an error.
    if (written == 0) {
        wrn::fuzz::require(after == before, "a save that wrote nothing changed the image");
        return 0;
    }
    // The saved bytes are opened as a package again, so the comparison covers the whole way
    // through the image writer, the package reader and the lot reader.
    wrn::dbpf::Package saved(after);
    requireBuildMembersKept(lot, wrn::content::loadLot(saved));
    return 0;
}

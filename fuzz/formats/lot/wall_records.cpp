/*
 * Runs the input through the readers and writers of five record kinds. A wall graph that parses is
 * also used to compare two ways of finding a point.
 */
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/roofs.h"
#include "formats/lot/string_map.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <stdexcept>

// The input as each of a lot's wall records; whatever reads must write back stably.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    fuzz::requireStableWriteBack(bytes, wallgraph::parse, wallgraph::write, "a wall graph does not write back");
    // The graph is parsed again here because the check above hands none back.
    try {
        wallgraph::WallGraph graph = wallgraph::parse(bytes);
        wallgraph::PointIndex index(graph);
        // The index must give the same answer as the graph's own lookup for each wall's start,
        // even where the wall names a point that the graph lacks.
        for (const wallgraph::Wall& wall : graph.walls)
            fuzz::require(index(wall.from) == graph.point(wall.from), "the point index and the search disagree");
    } catch (const std::runtime_error&) {
    }
    fuzz::requireStableWriteBack(bytes, walllayer::parse, walllayer::write, "a wall layer does not write back");
    fuzz::requireStableWriteBack(bytes, fencepostlayer::parse, fencepostlayer::write,
                                 "a fence post layer does not write back");
    fuzz::requireStableWriteBack(bytes, roofs::parse, roofs::write, "a roofs record does not write back");
    fuzz::requireStableWriteBack(bytes, stringmap::parse, stringmap::write, "a pattern map does not write back");
    return 0;
}

/*
 * Writes three starting inputs for the room map target, each a wall graph and a grid of saved
 * rooms turned into bytes by the project's own writers. The two test builders make the halves and
 * input joins them behind a length, by which the target cuts them apart again.
 */
#include "formats/lot/lot_grid.h"
#include "formats/lot/wall_graph.h"
#include "seed_sink.h"
#include "support/room_map_builder.h"

#include <vector>

namespace {

// The fuzz input: the graph's length, the graph, then the saved rooms.
std::vector<std::uint8_t> input(const wrn::wallgraph::WallGraph& graph, const wrn::array3d::Array3D& saved) {
    std::vector<std::uint8_t> graphBytes = wrn::wallgraph::write(graph);
    // Low byte first, as the target reads it: a 300-byte graph gives 44, 1. Two bytes hold at most
    // 65535, so a graph has to stay below 64 KiB.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(graphBytes.size()),
                                    static_cast<std::uint8_t>(graphBytes.size() >> 8)};
    bytes.insert(bytes.end(), graphBytes.begin(), graphBytes.end());
    std::vector<std::uint8_t> savedBytes =
        wrn::lotgrid::writeGrid({true, saved.sizeX, saved.sizeY, saved.levels, saved.cells});
    bytes.insert(bytes.end(), savedBytes.begin(), savedBytes.end());
    return bytes;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::SavedRoomsBuilder;
    using test::WallGraphBuilder;
    seeds.add("square", input(WallGraphBuilder(4, 4).rectangle(1, 1, 3, 3, 5, 9).build(),
                              SavedRoomsBuilder(1, 4, 4, 9).tile(0, 1, 1, 5).tile(0, 2, 2, 5).build()));
    seeds.add("diagonals-two-levels",
              input(WallGraphBuilder(3, 3, -1).wall(0, 0, 3, 3, 2, 3, -1).wall(0, 3, 3, 0, 4, 5, 0).build(),
                    SavedRoomsBuilder(2, 3, 3, -1).quarter(1, 1, 1, 2, 4).build()));
    // The first wall is neither straight nor at 45 degrees, and the second runs to 600 on a graph
    // built as 2 by 2.
    seeds.add("crooked-and-far", input(WallGraphBuilder(2, 2).wall(0, 0, 2, 1, 2, 3).wall(0, 0, 600, 0, 1, 2).build(),
                                       SavedRoomsBuilder(1, 2, 2, 0, 4).build()));
}

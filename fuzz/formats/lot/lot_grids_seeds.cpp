/*
 * Writes grids through lotgrid::writeGrid, with the true flag for the 3D seeds and false for the
 * 2D ones, and adds a texture record.
 */
#include "formats/lot/lot_grid.h"
#include "formats/lot/lot_texture.h"
#include "seed_sink.h"

// Grid records of both classes with the cell forms each reader takes, and a lot texture.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using lotgrid::Grid;
    using Bytes = std::vector<std::uint8_t>;
    // 2 * 3 * 1 cells share 24 bytes, so each has 4; the next seed has 8 cells of 2 bytes.
    seeds.add("3d-float-cells", lotgrid::writeGrid(Grid{true, 2, 3, 1, Bytes(24, 0x3F)}));
    seeds.add("3d-two-levels", lotgrid::writeGrid(Grid{true, 2, 2, 2, Bytes(16, 1)}));
    seeds.add("3d-empty", lotgrid::writeGrid(Grid{true, 4, 4, 0, {}}));
    seeds.add("3d-lists", lotgrid::writeGrid(Grid{true, 1, 2, 1, {2, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0}}));
    seeds.add("2d-float-cells", lotgrid::writeGrid(Grid{false, 3, 2, 1, Bytes(24, 0x40)}));
    // Four byte-counted lists, one per cell: {7, 9}, an empty one, {1, 2, 3} and {4}.
    seeds.add("2d-byte-lists", lotgrid::writeGrid(Grid{false, 2, 2, 1, {2, 7, 9, 0, 3, 1, 2, 3, 1, 4}}));
    seeds.add("lot-texture", terrain::writeLotTexture({7, 1, 2, "lttx_grass", {"lttx_dirt", "lttx_sand"}}));
}

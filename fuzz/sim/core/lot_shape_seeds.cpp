#include "seed_sink.h"
#include "support/lot_package_builder.h"

#include <cstring>

// Lot packages with what a lot's shape reads: walls with their layer, load-bearing rooms, roofs, bounds, and the
// floor, height, locked, kind, laid and filled grids, over a basement and without one.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::LotPackageBuilder;
    auto heights = [](std::uint32_t levels) {
        array3d::Array3D grid = test::sampleGrid(5, 5, levels, 4);
        for (std::size_t at = 0; at < grid.cells.size(); at += 4) {
            float height = float(at / (25 * 4)) * 3.0f;
            std::memcpy(grid.cells.data() + at, &height, 4);
        }
        return grid;
    };
    roofs::Roof roof;
    roof.x1 = 1, roof.y1 = 1, roof.x2 = 3, roof.y2 = 2, roof.shape = 1, roof.slope = 0.5f;
    for (std::int32_t lowest : {0, -1}) {
        const std::uint32_t levels = lowest < 0 ? 3 : 2;
        LotPackageBuilder build;
        build.worldBounds({0, 0, lowest, 3, 3, 1})
            .wallGraph(5, test::sampleWallGraph(lowest, levels))
            .wallGraph(6, test::sampleWallGraph(lowest, levels))
            .wallLayer(4, {{1, 2, 3, 4}, {2, 0x00010005, 0, 0}, {9, 6, 0, 0}})
            .grid(0, test::sampleGrid(4, 4, levels, 8))
            .grid(1, heights(levels))
            .grid(3, test::sampleGrid(4, 4, levels, 1))
            .grid(20, test::sampleGrid(4, 4, levels, 16))
            .grid(21, test::sampleGrid(4, 4, levels, 4))
            .grid(27, test::sampleGrid(4, 4, levels, 8))
            .roofs({roof});
        seeds.add(lowest < 0 ? "shape-over-a-basement.package" : "shape.package", build.build());
    }
}

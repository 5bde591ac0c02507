#include "seed_sink.h"
#include "support/lot_package_builder.h"
#include "support/route_lot_builder.h"

// Lot packages with what the route world reads: the main and stage wall graphs with walls, fences and a 45-degree
// run, the wall layer, floor patterns, fence posts, and the floor, height and covered grids and the water levels, on a
// ground-only lot and over a basement.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::RouteLotBuilder;
    for (int lowest : {0, -1}) {
        RouteLotBuilder route(6, 5, 3, lowest);
        route.pattern(1, "floor_tile").pattern(2, "road");
        for (int x = 0; x < 6; ++x)
            route.floor(0, x, 2).floor(1, x, 3, 2);
        route.covered(1, 2, 3).storeyHeight(1, 2.0f).water(0, 0, 1.0f).water(1, 1, 1.0f);
        route.wall(1, 0, {1, 1}, {4, 1}).wall(2, 0, {4, 1}, {4, 4}).wall(3, 1, {0, 0}, {3, 3});
        route.wall(4, 1, {1, 3}, {3, 3}, 0x10001).wall(5, 0, {1, 4}, {3, 4}, 0x10002);
        route.stageWall(6, 0, {0, 3}, {2, 3});
        route.fencePost(0, {2, 2}, 7).fencePost(1, {3, 3}, 8);
        content::Lot& lot = route.lot();
        for (auto& [instance, grid] : lot.grids)
            grid.version = 1;
        lot.flatGrids.at(RouteLotBuilder::kWaterGrid).version = 1;

        test::LotPackageBuilder build;
        build.wallGraph(5, *lot.wallGraph)
            .wallGraph(0x1C, *lot.stageWallGraph)
            .wallLayer(4, lot.roomWallCoverings)
            .stringMap(0x0E, lot.floorPatterns)
            .fencePosts(lot.fencePosts)
            .flatGrid(RouteLotBuilder::kWaterGrid, lot.flatGrids.at(RouteLotBuilder::kWaterGrid));
        for (const auto& [instance, grid] : lot.grids)
            build.grid(instance, grid);
        seeds.add(lowest < 0 ? "routes-over-a-basement.package" : "routes.package", build.build());
    }
}

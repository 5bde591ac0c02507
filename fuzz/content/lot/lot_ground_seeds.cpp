#include "seed_sink.h"
#include "support/lot_package_builder.h"

// Lot packages with each ground record, plain and compressed, beside records the ground reader passes over,
// and the pool corner record alone.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::LotPackageBuilder;
    LotPackageBuilder ground;
    ground.wallGraph(5, test::sampleWallGraph(-1, 2))
        .grid(0, test::sampleGrid(3, 3, 2, 2))
        .grid(1, test::sampleGrid(4, 4, 2, 4))
        .compressed()
        .grid(21, test::sampleGrid(3, 3, 2, 4))
        .flatGrid(15222, test::sampleFlatGrid(4, 4))
        .poolCorners({0, 3, 4, 2, 0, 5, 5, 6});
    seeds.add("ground.package", ground.build());

    LotPackageBuilder mixed;
    mixed.grid(2, test::sampleGrid(2, 2, 1, 1))
        .wallLayer(4, {{1, 2, 3, 4}})
        .grid(1, test::sampleGrid(2, 2, 1, 1))
        .repeated()
        .wallGraph(5, test::sampleWallGraph(0, 1))
        .compressed();
    seeds.add("mixed.package", mixed.build());

    seeds.add("corners.record", LotPackageBuilder{}.poolCorners({0, 1, 1, 0, 0, 255, 255, 4}).records.back().bytes);
}

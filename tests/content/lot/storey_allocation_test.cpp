#include "content/lot/storey_levels.h"

#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

// Counts what the storey helpers ask of the allocator, so this runs as a program of its own.
#include "support/allocation_watch.h"

namespace wrn::content {
namespace {

TEST(StoreyAllocation, helpersNeverAllocate) {
    Lot lot;
    lot.wallGraph = test::sampleWallGraph(-1, 3);
    for (std::uint32_t instance : {0u, 1u, 9u, 21u})
        lot.grids[instance] = test::sampleGrid(2, 2, 3, 1);
    lot.worldBounds = WorldBounds{0, 0, 0, 9, 9, 1};

    std::int64_t sum = 0;
    test::allocation::start();
    for (int storey = -3; storey <= 3; ++storey)
        sum += gridIndex(lot, storey) + gridLevel(lot, storey + 1) + groundGridLevel(lot) + topGridLevel(lot);
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    EXPECT_EQ(sum, 2 * 7 + 7 * (1 + 2)); // storeys -3..3 sit at indices -2..4
}

} // namespace
} // namespace wrn::content

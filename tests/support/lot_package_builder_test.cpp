/*
 * Builds one package with each switch used once, reads it back through dbpf::Package, and checks
 * that a switch changes just the record added before it.
 */
#include "support/lot_package_builder.h"

#include "formats/lot/wall_graph.h"
#include "formats/package/dbpf_package.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::test {
namespace {

TEST(LotPackageBuilder, writesRecordsInOrderWithTheirSwitches) {
    LotPackageBuilder builder;
    // The copy is made after compressed(), so it is compressed too. The chain yields five records:
    // wall graph 0 and 1, cut grid 2, damaged grid 3, raw record 4.
    builder.wallGraph(5, sampleWallGraph(-1, 2))
        .compressed()
        .repeated()
        .grid(1, sampleGrid(8, 8, 2, 4))
        .cut(70)
        .grid(0, sampleGrid(8, 8, 1, 4))
        .badQfs()
        .raw(0x1234, 9, {1, 2, 3})
        .instanceHigh(4);
    dbpf::Package package(builder.build());
    ASSERT_EQ(package.entries.size(), 6u); // the compression directory comes last
    EXPECT_EQ(package.entries[0].key, (dbpf::ResourceKey{lottype::kWallGraph, 0xFFFFFFFF, 5, 0}));
    EXPECT_TRUE(package.entries[0].compressed);
    EXPECT_TRUE(package.entries[1].compressed);
    EXPECT_EQ(package.read(package.entries[1]), wallgraph::write(sampleWallGraph(-1, 2)));
    EXPECT_EQ(package.read(package.entries[2]).size(), 70u);
    EXPECT_FALSE(package.entries[2].compressed);
    // The damage shows on reading the record; opening the package above still succeeds.
    EXPECT_NE(failureOf([&] { package.read(package.entries[3]); }), "(no failure)");
    EXPECT_EQ(package.entries[4].key.instanceHigh, 4u);
    EXPECT_EQ(package.read(package.entries[4]), (std::vector<std::uint8_t>{1, 2, 3}));
}

} // namespace
} // namespace wrn::test

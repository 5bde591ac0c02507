#include "content/lot/build_records_writer.h"

#include "content/lot/lot_reader.h"
#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

// Fails the allocator on purpose, so this runs as a program of its own.
#include "support/allocation_watch.h"

namespace wrn::content {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fails each allocation of a save in turn: every save either writes all it should or leaves the image as it was.
TEST(BuildRecordsAllocation, aFailedAllocationLeavesTheImageAsItWas) {
    test::LotPackageBuilder builder;
    builder.wallGraph(5, test::sampleWallGraph(0, 1))
        .wallLayer(4, {{1, 2, 3, 4}})
        .fencePosts({{0, 1, 1, 2}})
        .grid(1, test::sampleGrid(8, 8, 2, 4))
        .compressed();
    Bytes bytes = builder.build();
    dbpf::Package package(bytes);
    Lot lot = loadLot(package);
    lot.fencePosts.push_back({1, 1, 1, 1});
    lot.wallGraphs[0x1C] = test::sampleWallGraph(0, 1); // adds the graph, the stage layer and its patterns
    const dbpf::PackageImage loaded = dbpf::readImage(bytes);
    const Bytes before = dbpf::writeImage(loaded);

    dbpf::PackageImage whole = loaded;
    const std::uint32_t expected = putBuildRecords(whole, lot);
    ASSERT_EQ(expected, 7u); // layer 4, posts, graphs 5 and 0x1C, the grid, layer 0x12 and map 0x1E
    const Bytes saved = dbpf::writeImage(whole);

    std::size_t failed = 0;
    for (std::size_t failing = 1;; ++failing) {
        dbpf::PackageImage image = loaded;
        testing::internal::CaptureStderr();
        test::allocation::start(failing);
        std::uint32_t count = putBuildRecords(image, lot);
        bool reached = test::allocation::requests.load() >= failing;
        test::allocation::stop();
        std::string log = testing::internal::GetCapturedStderr();
        if (!reached) {
            EXPECT_EQ(count, expected);
            EXPECT_EQ(dbpf::writeImage(image), saved);
            break;
        }
        ++failed;
        EXPECT_EQ(count, 0u) << "allocation " << failing;
        EXPECT_EQ(dbpf::writeImage(image), before) << "allocation " << failing;
        EXPECT_NE(log.find("save: the lot's build data is kept as it was loaded: "), std::string::npos) << log;
    }
    EXPECT_GT(failed, 10u);
}

} // namespace
} // namespace wrn::content

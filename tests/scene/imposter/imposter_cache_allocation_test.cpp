#include "scene/imposter/imposter_cache.h"

#include "imposter_cache_fixtures.h"
#include "support/allocation_watch.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wrn::scene::cachetest {
namespace {

namespace watch = test::allocation;

// A 600-byte file that claims 512 pictures of 2048 x 2048, 4 MiB each.
std::vector<std::uint8_t> boastfulFile() {
    RawCache cache;
    cache.count = 512;
    RawPicture huge = rawPage("terrain", 4, 4, 1);
    huge.width = 2048;
    huge.height = 2048;
    huge.byteCount = 4u << 20;
    cache.pictures = {huge};
    std::vector<std::uint8_t> bytes = cache.bytes();
    bytes.resize(600, 0x5A);
    return bytes;
}

TEST(ImposterCacheAllocation, AFileAskingForMoreThanItHoldsIsRefusedWithoutReservingIt) {
    const std::vector<std::uint8_t> bytes = boastfulFile();
    test::TempFolder folder;
    test::writeFile(folder / "lot.zelimposter", bytes);

    watch::start();
    const bool fromBytes = readImposterCache(std::span<const std::uint8_t>(bytes), kKey).has_value();
    watch::stop();
    EXPECT_FALSE(fromBytes);
    EXPECT_LT(watch::largestRequest.load(), 600u);

    watch::start();
    const bool fromFile = readImposterCache(folder / "lot.zelimposter", kKey).has_value();
    watch::stop();
    EXPECT_FALSE(fromFile);
    EXPECT_LE(watch::largestRequest.load(), 600u); // the file's own bytes
}

} // namespace
} // namespace wrn::scene::cachetest

#include "scene/imposter/imposter_cache.h"

#include "imposter_cache_fixtures.h"
#include "support/allocation_watch.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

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

// The largest valid cache, worked out apart from the reader: the 32-byte head, then 512 pictures of 2048 x 2048
// (4 MiB each) under 64-byte names, each with its 81-byte head.
constexpr std::uint64_t kLargestValidCache = 32 + 512 * (81 + (std::uint64_t(4) << 20));

TEST(ImposterCacheAllocation, AFileLargerThanAnyValidCacheIsRefusedBeforeItsBytesAreAllocated) {
    EXPECT_EQ(kMaxImposterCacheBytes, kLargestValidCache);
    test::TempFolder folder;
    const std::filesystem::path file = folder / "lot.zelimposter";
    // Sparse: the files take no room on the disk, but a reader that sizes its buffer from them asks for it all.
    for (const std::uint64_t size : {std::uint64_t(1) << 40, kLargestValidCache + 1}) {
        SCOPED_TRACE(size);
        test::writeFile(file, boastfulFile());
        std::filesystem::resize_file(file, size);
        watch::start();
        const bool read = readImposterCache(file, kKey).has_value();
        watch::stop();
        EXPECT_FALSE(read);
        EXPECT_LT(watch::largestRequest.load(), 4096u);
    }
}

TEST(ImposterCacheAllocation, AFailedAllocationGivesNothing) {
    const std::vector<std::uint8_t> bytes = cachetest::twoPages().bytes();
    test::TempFolder folder;
    const std::filesystem::path file = folder / "lot.zelimposter";
    test::writeFile(file, bytes);
    for (std::size_t failing = 1; failing <= 12; ++failing) {
        SCOPED_TRACE(failing);
        std::optional<std::map<std::string, Image>> read;
        watch::start(failing);
        EXPECT_NO_THROW(read = readImposterCache(file, kKey));
        const bool failed = watch::requests.load() >= failing;
        watch::stop();
        if (failed) {
            EXPECT_FALSE(read);
        }
    }
}

} // namespace
} // namespace wrn::scene::cachetest

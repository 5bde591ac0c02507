#include "formats/qfs.h"

#include "support/allocation_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

// This program replaces the global allocator to watch what decompression asks for, so it runs apart from the
// other format tests.
namespace wrn::qfs {
namespace {

TEST(QfsAllocation, hugeDeclaredSizeAllocatesOnlyTheOutputAndFailsCleanly) {
    constexpr std::size_t kDeclared = 0xFFFFFF;
    std::vector<std::uint8_t> stream{0, 0, 0, 0, 0x10, 0xFB, 0xFF, 0xFF, 0xFF, 0xE0, 'a', 'b', 'c', 'd'};
    std::string message;
    test::allocation::start();
    try {
        decompress(stream);
    } catch (const std::runtime_error& error) {
        test::allocation::stop();
        message = error.what();
    }
    test::allocation::stop();
    EXPECT_EQ(message, "QFS: compressed data ends too early");
    EXPECT_EQ(test::allocation::largestRequest.load(), kDeclared);
    // The output, plus the little that the exception and its text need.
    EXPECT_LT(test::allocation::totalRequested.load(), kDeclared + 4096);
}

} // namespace
} // namespace wrn::qfs

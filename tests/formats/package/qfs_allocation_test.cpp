#include "formats/package/qfs.h"

#include "support/allocation_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// This program replaces the global allocator to watch what decompression asks for, so it runs apart from the
// other format tests.
namespace wrn::qfs {
namespace {

// Five command bytes can give at most 1285 bytes, so a claim of 16 MiB is refused before its output is made.
TEST(QfsAllocation, refusesAClaimPastWhatItsBytesCanGiveBeforeMakingItsOutput) {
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
    // Only the little that the exception and its text need.
    EXPECT_LT(test::allocation::totalRequested.load(), 4096u);
}

// A claim its bytes can meet is made once, at its size.
TEST(QfsAllocation, makesTheOutputOnceAtTheClaimedSize) {
    constexpr std::size_t kDeclared = 4113; // one literal and four 1028-byte copies
    std::vector<std::uint8_t> stream{0, 0, 0, 0, 0x10, 0xFB, 0x00, 0x10, 0x11, 0xCD, 0x00, 0x00, 0xFF, 'a'};
    for (int i = 0; i < 3; ++i)
        stream.insert(stream.end(), {0xCC, 0x00, 0x00, 0xFF});
    test::allocation::start();
    const std::vector<std::uint8_t> output = decompress(stream);
    test::allocation::stop();
    EXPECT_EQ(output, std::vector<std::uint8_t>(kDeclared, 'a'));
    EXPECT_EQ(test::allocation::requests.load(), 1u);
    EXPECT_EQ(test::allocation::largestRequest.load(), kDeclared);
}

} // namespace
} // namespace wrn::qfs

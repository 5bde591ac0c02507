#include "formats/qfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

// This program replaces the global allocator to watch what decompression asks for, so it runs apart from the
// other format tests.
namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largestRequest{0};
std::atomic<std::size_t> totalRequested{0};

} // namespace

void* operator new(std::size_t size) {
    if (watching.load()) {
        totalRequested += size;
        std::size_t largest = largestRequest.load();
        while (size > largest && !largestRequest.compare_exchange_weak(largest, size)) {
        }
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// The replacement new above takes its memory from malloc, so free is the matching release here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace wrn::qfs {
namespace {

TEST(QfsAllocation, hugeDeclaredSizeAllocatesOnlyTheOutputAndFailsCleanly) {
    constexpr std::size_t kDeclared = 0xFFFFFF;
    std::vector<std::uint8_t> stream{0, 0, 0, 0, 0x10, 0xFB, 0xFF, 0xFF, 0xFF, 0xE0, 'a', 'b', 'c', 'd'};
    std::string message;
    largestRequest = 0;
    totalRequested = 0;
    watching = true;
    try {
        decompress(stream);
    } catch (const std::runtime_error& error) {
        watching = false;
        message = error.what();
    }
    watching = false;
    EXPECT_EQ(message, "QFS: compressed data ends too early");
    EXPECT_EQ(largestRequest.load(), kDeclared);
    // The output, plus the little that the exception and its text need.
    EXPECT_LT(totalRequested.load(), kDeclared + 4096);
}

} // namespace
} // namespace wrn::qfs

#include "formats/code/bcon.h"
#include "formats/code/bhav.h"
#include "formats/code/fcns.h"
#include "formats/code/objf.h"
#include "formats/code/slot.h"
#include "formats/code/ttab.h"

#include "support/failure.h"
#include "support/object_code_builder.h"

#include "support/allocation_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// This program replaces the global allocator to see that a record whose counts promise more than its bytes hold
// is refused before any list is sized for them, so it runs apart from the other format tests.
namespace wrn {
namespace {

using test::Bytes;

// Room for the record's name, the error text and the like, far below what the stored counts ask for.
constexpr std::size_t kSmallRequest = 1024;

struct Watched {
    std::string message;
    std::size_t largest = 0;
};

Watched watch(const std::function<void()>& read) {
    test::allocation::start();
    std::string message = test::failureOf(read);
    test::allocation::stop();
    return {message, test::allocation::largestRequest.load()};
}

// The fixture with its count field number `index` set to `value`.
Bytes withCount(const test::CodeBytes& fixture, std::size_t index, std::uint32_t value) {
    Bytes bytes = fixture.bytes;
    const test::CodeBytes::Count& count = fixture.counts.at(index);
    for (int i = 0; i < count.width; ++i)
        bytes[count.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

struct Row {
    const char* name;
    Bytes bytes;
    std::function<void(std::span<const std::uint8_t>)> read;
    std::string message;
};

TEST(RecordAllocation, countsBeyondTheDataAreRefusedBeforeAnyListIsSized) {
    const std::string end = "BinaryReader: unexpected end of data";
    Row rows[] = {
        {"tree", test::bhavResource({.format = 0x8009, .nodes = {{}}, .count = 0xFFFF}).bytes,
         [](auto bytes) { bhav::parse(bytes); }, "BHAV: data too short for 65535 instructions"},
        {"constants", test::bconResource({.values = {1}, .count = 0x7FFF}).bytes,
         [](auto bytes) { bcon::parse(bytes); }, end},
        {"interactions", test::ttabResource({.interactions = {{}}, .count = 0xFFFF}).bytes,
         [](auto bytes) { ttab::parse(bytes); }, end},
        {"interaction entries", withCount(test::ttabResource({.version = 0x43, .interactions = {{}}}), 1, 65536),
         [](auto bytes) { ttab::parse(bytes); }, end},
        {"functions", test::objfResource({.count = 1024}).bytes, [](auto bytes) { objf::parse(bytes); }, end},
        {"slots", test::slotResource({.rawEntries = {{0, 0}}, .count = 4096}).bytes,
         [](auto bytes) { slot::parse(bytes); }, "slot: entries of unequal size"},
        {"tunings", test::fcnsResource({.values = {{"a", 1.0f}}, .count = 0xFFFFFFFF}).bytes,
         [](auto bytes) { fcns::parse(bytes); }, "BinaryReader: bad count 4294967295"},
        {"counted entries",
         withCount(test::ttabResource({.version = 0x54, .interactions = {{.groups = {{}}}}}), 2, 65536),
         [](auto bytes) { ttab::parse(bytes); }, end},
    };
    for (const Row& row : rows) {
        Watched watched = watch([&] { row.read(row.bytes); });
        EXPECT_EQ(watched.message, row.message) << row.name;
        EXPECT_LT(watched.largest, kSmallRequest) << row.name;
    }
}

} // namespace
} // namespace wrn

/*
 * Checks that KeyedStore finds values by 64-bit key, keeps them at fixed addresses while it grows,
 * and can be used again after clear().
 */
#include "sim/core/keyed_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::sim {
namespace {

// Keys as the code source makes them: a group in the high half and a 16-bit id, so most differ in few bits.
std::uint64_t keyOf(std::uint32_t n) { return std::uint64_t(0x7F000000 + n % 7) << 32 | n; }

TEST(KeyedStore, findsEveryStoredKeyAndNoOther) {
    KeyedStore<std::string> store;
    EXPECT_EQ(store.find(0), nullptr);
    std::vector<const std::string*> stored;
    for (std::uint32_t n = 0; n < 5000; ++n)
        stored.push_back(&store.insert(keyOf(n), std::to_string(n)));
    // Key 0 must work as an ordinary key. keyOf() can't produce it, since its high half is at
    // least 0x7F000000, so this insert makes 5001 entries.
    store.insert(0, "zero");
    EXPECT_EQ(store.size(), 5001u);
    for (std::uint32_t n = 0; n < 5000; ++n) {
        const std::string* found = store.find(keyOf(n));
        ASSERT_NE(found, nullptr) << n;
        EXPECT_EQ(*found, std::to_string(n));
        // Compares addresses, not values: a reference returned by insert() has to survive all
        // later inserts.
        EXPECT_EQ(found, stored[n]) << "a value moved when the table grew";
    }
    EXPECT_EQ(*store.find(0), "zero");
    EXPECT_EQ(store.find(keyOf(5000)), nullptr);
    EXPECT_EQ(store.find(~std::uint64_t(0)), nullptr);
}

TEST(KeyedStore, clearForgetsEverything) {
    KeyedStore<int> store;
    store.reserve(100);
    // These keys have a low half of 0 and differ in the high half alone.
    for (int n = 0; n < 100; ++n)
        store.insert(static_cast<std::uint64_t>(n) << 32, n);
    store.clear();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.find(0), nullptr);
    store.insert(5, 5);
    EXPECT_EQ(*store.find(5), 5);
    // This key was stored before clear(). It must not come back, nor be confused with the new key
    // 5, which has the same number in the other half.
    EXPECT_EQ(store.find(std::uint64_t(5) << 32), nullptr);
}

} // namespace
} // namespace wrn::sim

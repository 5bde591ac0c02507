#include "content/install/key_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <tuple>

namespace {

using wrn::content::KeyTable;
using wrn::dbpf::ResourceKey;

// Ordered by its words, so a std::map can serve as the model of the table.
struct KeyOrder {
    bool operator()(const ResourceKey& a, const ResourceKey& b) const {
        return std::tie(a.type, a.group, a.instance, a.instanceHigh) <
               std::tie(b.type, b.group, b.instance, b.instanceHigh);
    }
};

TEST(KeyTable, anEmptyTableHoldsNothing) {
    KeyTable table;
    EXPECT_EQ(table.find({}), std::nullopt);
    EXPECT_FALSE(table.erase({}));
    EXPECT_TRUE(table.empty());
}

TEST(KeyTable, keepsTheFirstSlotOfAKey) {
    KeyTable table;
    const ResourceKey key{1, 2, 3, 4};
    EXPECT_EQ(table.tryEmplace(key, 7), std::make_pair(KeyTable::Slot(7), true));
    EXPECT_EQ(table.tryEmplace(key, 9), std::make_pair(KeyTable::Slot(7), false));
    EXPECT_EQ(table.find(key), 7u);
    EXPECT_EQ(table.size(), 1u);
}

// Keys alike in all but one word, in each word in turn, with the all-zero key among them.
TEST(KeyTable, findsEveryKeyThroughManyGrowths) {
    KeyTable table;
    constexpr std::uint32_t kPerWord = 5000;
    auto keyOf = [](std::uint32_t number) {
        ResourceKey key;
        std::uint32_t* words[] = {&key.type, &key.group, &key.instance, &key.instanceHigh};
        *words[number % 4] = number / 4 * 0x10001;
        return key;
    };
    std::uint32_t slot = 0;
    for (std::uint32_t number = 0; number < 4 * kPerWord; ++number) {
        if (table.tryEmplace(keyOf(number), slot).second) ++slot;
    }
    // The four keys of value 0 are one key.
    EXPECT_EQ(table.size(), 4 * kPerWord - 3);
    EXPECT_EQ(slot, table.size());
    for (std::uint32_t number = 0; number < 4 * kPerWord; ++number) {
        ASSERT_TRUE(table.contains(keyOf(number))) << number;
    }
    EXPECT_FALSE(table.contains({1, 1, 0, 0}));
}

// A small table kept close to full, so runs wrap around its end and every erase has to move keys back.
TEST(KeyTable, matchesAMapThroughInsertsAndErases) {
    KeyTable table;
    std::map<ResourceKey, KeyTable::Slot, KeyOrder> model;
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::uint32_t> instance(0, 11); // 12 keys fill 16 buckets to three quarters
    for (KeyTable::Slot step = 0; step < 20000; ++step) {
        ResourceKey key{0x10, 0x20, instance(random), 0};
        if (random() % 2 == 0) {
            auto [slot, isNew] = table.tryEmplace(key, step);
            auto [place, modelNew] = model.try_emplace(key, step);
            ASSERT_EQ(isNew, modelNew);
            ASSERT_EQ(slot, place->second);
        } else {
            ASSERT_EQ(table.erase(key), model.erase(key) == 1);
        }
        ASSERT_EQ(table.size(), model.size());
        for (std::uint32_t other = 0; other < 16; ++other) {
            ResourceKey probe{0x10, 0x20, other, 0};
            auto held = model.find(probe);
            ASSERT_EQ(table.find(probe), held == model.end() ? std::nullopt : std::optional(held->second));
        }
    }
}

TEST(KeyTable, refusesASlotNumberItCannotHold) {
    KeyTable table;
    EXPECT_NO_THROW(table.tryEmplace({1, 0, 0, 0}, KeyTable::kMaxSlot));
    EXPECT_THROW(table.tryEmplace({2, 0, 0, 0}, KeyTable::kMaxSlot + 1), std::length_error);
    EXPECT_FALSE(table.contains({2, 0, 0, 0}));
}

} // namespace

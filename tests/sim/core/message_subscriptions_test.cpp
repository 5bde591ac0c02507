/*
 * Checks the table that records which object listens to which message and under what name. Entries
 * are grouped by message and then by object, and a separate total counts them across all messages.
 * The two must agree after every subscribe, rename and drop, because the total is held against the
 * limit. The last test goes through World, where purging an object has to clear its entries.
 */
#include "sim/core/message_subscriptions.h"
#include "sim/core/world.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace wrn::sim {
namespace {

using Listeners = std::map<std::int16_t, std::string>;
using ByMessage = std::map<std::uint32_t, Listeners>;

TEST(MessageSubscriptions, keepsOneEntryPerObjectAndMessageWithTheLaterName) {
    MessageSubscriptions subscriptions;
    EXPECT_TRUE(subscriptions.subscribe(7, 1, "First"));
    EXPECT_TRUE(subscriptions.subscribe(7, 2, "Other"));
    EXPECT_TRUE(subscriptions.subscribe(7, 1, "Later"));
    // Names are cut to 255 characters; the subscription itself still succeeds.
    EXPECT_TRUE(subscriptions.subscribe(9, 1, std::string(300, 'x')));
    EXPECT_EQ(subscriptions.byMessage,
              (ByMessage{{7, {{1, "Later"}, {2, "Other"}}}, {9, {{1, std::string(255, 'x')}}}}));
    // Four calls leave three entries, since the second one for message 7 and object 1 replaced the
    // name.
    EXPECT_EQ(subscriptions.total, 3u);
}

TEST(MessageSubscriptions, refusesTheEntryPastTheLimitButStillRenames) {
    MessageSubscriptions subscriptions;
    // Each message gets objects 1 to 4: i = 5 is message 1, object 2. The 65536 entries therefore
    // fill 16384 messages exactly.
    for (std::uint32_t i = 0; i < MessageSubscriptions::kMostEntries; ++i) {
        ASSERT_TRUE(subscriptions.subscribe(i / 4, static_cast<std::int16_t>(i % 4 + 1), "T"));
    }
    EXPECT_FALSE(subscriptions.subscribe(0, 5, "T"));     // a new object of a known message
    EXPECT_FALSE(subscriptions.subscribe(99999, 1, "T")); // a new message
    EXPECT_EQ(subscriptions.total, 65536u);
    EXPECT_EQ(subscriptions.byMessage.size(), 16384u);
    EXPECT_EQ(subscriptions.byMessage.at(0).size(), 4u);
    // The refused call must not leave an empty map behind for its new message.
    EXPECT_FALSE(subscriptions.byMessage.contains(99999));
    // Renaming adds no entry, so it works even when the table is full.
    EXPECT_TRUE(subscriptions.subscribe(0, 4, "Renamed"));
    EXPECT_EQ(subscriptions.byMessage.at(0).at(4), "Renamed");
    EXPECT_EQ(subscriptions.total, 65536u);
}

TEST(MessageSubscriptions, dropObjectLeavesNoEmptyMessage) {
    MessageSubscriptions subscriptions;
    subscriptions.subscribe(1, 3, "A");
    subscriptions.subscribe(1, 4, "B");
    subscriptions.subscribe(2, 3, "C");
    subscriptions.subscribe(5, 3, "D");
    subscriptions.dropObject(3);
    // Object 3 was the only listener of messages 2 and 5, so those keys go too; message 1 stays
    // for object 4. The total falls from 4 to 1.
    EXPECT_EQ(subscriptions.byMessage, (ByMessage{{1, {{4, "B"}}}}));
    EXPECT_EQ(subscriptions.total, 1u);
    subscriptions.dropObject(8); // listens to nothing
    EXPECT_EQ(subscriptions.total, 1u);
    subscriptions.dropObject(4);
    EXPECT_TRUE(subscriptions.byMessage.empty());
    EXPECT_EQ(subscriptions.total, 0u);
}

TEST(MessageSubscriptions, purgingAnObjectDropsItsSubscriptionsAndNoOthers) {
    World world;
    SimObject* kept = world.create(1, test::definitionOf({}), 0);
    SimObject* sold = world.create(1, test::definitionOf({}), 0);
    SimObject* gone = world.create(1, test::definitionOf({}), 0);
    for (SimObject* object : {kept, sold, gone}) {
        world.messageSubscriptions.subscribe(10, object->id, "Ten");
    }
    // The removed object listens to two messages, so the purge has to clear it from both, and
    // message 11 disappears with its last listener.
    world.messageSubscriptions.subscribe(11, gone->id, "Eleven");
    world.keepSold(*sold);
    world.remove(*gone);
    world.purge();
    EXPECT_EQ(world.messageSubscriptions.byMessage,
              (ByMessage{{10, {{kept->id, "Ten"}, {sold->id, "Ten"}}}})); // a kept object is not purged
    EXPECT_EQ(world.messageSubscriptions.total, 2u);
}

} // namespace
} // namespace wrn::sim

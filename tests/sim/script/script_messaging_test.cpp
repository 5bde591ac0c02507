/*
 * Runs Lua statements from nMessaging against a small lot and checks two results: how the
 * statement ended, through failureOf, and what it left in world.messageSubscriptions. That table
 * maps a message number to listeners, each an object id with a tree name, and keeps a running
 * total. Objects take their ids in the order they are added, starting at 1, so the numbers in the
 * statements depend on the add calls before them.
 */
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace wrn::sim {
namespace {

using test_lua::Failure;
using test_lua::failureOf;
using test_lua::kRanToItsEnd;
using test_lua::ScriptLot;

using Listeners = std::map<std::int16_t, std::string>;

constexpr std::uint32_t kLampGuid = 0x0000A11A;

// Two strings among the arguments after the first stop the call, but the last string of the fourth
// case is the sixth argument, beyond the range that is counted, so that call still runs to its
// end.
TEST(ScriptMessaging, postMessageAllowsOneStringAndDeliversNothing) {
    struct Case {
        const char* statement;
        Failure expected;
    };
    const Case cases[] = {
        {"nMessaging.PostMessage(1, 'a', 2, 'b')", {155, "Trying to set more than one string value in message!"}},
        {"nMessaging.PostMessage(1, 2, 3, 'a', 'b')", {155, "Trying to set more than one string value in message!"}},
        {"nMessaging.PostMessage(1, 'a', 2, 3, 4)", kRanToItsEnd},
        {"nMessaging.PostMessage(1, '5', 2, 3, 4, 'past the values')", kRanToItsEnd},
        {"nMessaging.PostMessage(1)", kRanToItsEnd},
    };
    ScriptLot lot;
    lot.add(kLampGuid);
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf(lot, c.statement), c.expected) << c.statement;
    }
    EXPECT_TRUE(lot.world.messageSubscriptions.byMessage.empty());
}

TEST(ScriptMessaging, subscribeAndUnsubscribeBothSubscribeALiveObject) {
    ScriptLot lot;
    lot.add(kLampGuid);
    lot.add(kLampGuid);
    // Longer than a stored tree name may be: the expected entry keeps the first 255 of the 300
    // characters.
    std::string longName(300, 'n');
    ASSERT_TRUE(lot.run("nMessaging.SubscribeMessage(1, 7, 'First') nMessaging.SubscribeMessage(2, 7, 'Other') "
                        "nMessaging.SubscribeMessage(1, 7, 'Later') nMessaging.UnsubscribeMessage(2, -1, 'Off') "
                        "nMessaging.SubscribeMessage(1, 8, string.rep('n', 300))"))
        << lot.call.message;
    const MessageSubscriptions& subscriptions = lot.world.messageSubscriptions;
    // Five calls leave four entries, since 'Later' replaces 'First' for object 1 and message 7.
    // UnsubscribeMessage adds an entry like its counterpart, and its message -1 is stored as the
    // unsigned 0xFFFFFFFF.
    EXPECT_EQ(subscriptions.byMessage,
              (std::map<std::uint32_t, Listeners>{
                  {7, {{1, "Later"}, {2, "Other"}}}, {8, {{1, longName.substr(0, 255)}}}, {0xFFFFFFFF, {{2, "Off"}}}}));
    EXPECT_EQ(subscriptions.total, 4u);
}

TEST(ScriptMessaging, subscribeRefusesMissingNamesAndObjects) {
    ScriptLot lot;
    lot.add(kLampGuid);
    // Uses up id 2 and removes its object at once, so the cases below can tell a removed object
    // from id 3, which was never given out.
    lot.world.remove(lot.add(kLampGuid));
    for (const char* statement : {"nMessaging.SubscribeMessage(1, 7)", "nMessaging.SubscribeMessage(1, 7, 12)"}) {
        EXPECT_FALSE(lot.run(statement)) << statement;
        EXPECT_EQ(lot.call.unsupportedName, "nMessaging.SubscribeMessage without a tree name") << statement;
    }
    struct Case {
        const char* statement;
        const char* message;
    };
    const Case cases[] = {
        {"nMessaging.SubscribeMessage(0, 7, 'T')", "Could not find object: 0"},
        {"nMessaging.SubscribeMessage(2, 7, 'T')", "Could not find object: 2"}, // removed
        {"nMessaging.SubscribeMessage(3, 7, 'T')", "Could not find object: 3"},
        {"nMessaging.SubscribeMessage(-1, 7, 'T')", "Could not find object: -1"},
        {"nMessaging.SubscribeMessage(65537, 7, 'T')", "Could not find object: 65537"}, // not taken as id 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf(lot, c.statement), (Failure{155, c.message})) << c.statement;
    }
    // Object 1 is still on the lot, yet a call without a world reports it as not found.
    lot.withWorld = false;
    EXPECT_EQ(failureOf(lot, "nMessaging.SubscribeMessage(1, 7, 'T')"), (Failure{155, "Could not find object: 1"}));
    EXPECT_TRUE(lot.world.messageSubscriptions.byMessage.empty());
    EXPECT_EQ(lot.world.messageSubscriptions.total, 0u);
}

TEST(ScriptMessaging, refusesTheSubscriptionPastTheLimit) {
    ScriptLot lot;
    lot.add(kLampGuid);
    MessageSubscriptions& subscriptions = lot.world.messageSubscriptions;
    // Fills the table directly with messages 0 to 65535 for object 1, which makes 70000 a new
    // entry and 5 an existing one.
    for (std::uint32_t message = 0; message < MessageSubscriptions::kMostEntries; ++message) {
        ASSERT_TRUE(subscriptions.subscribe(message, 1, "T"));
    }
    EXPECT_EQ(failureOf(lot, "nMessaging.SubscribeMessage(1, 70000, 'T')"),
              (Failure{155, "Too many message subscriptions."}));
    EXPECT_EQ(subscriptions.total, 65536u);
    EXPECT_FALSE(subscriptions.byMessage.contains(70000));
    // The limit applies to new entries: renaming the listener of message 5 leaves the total as it
    // is and still works on a full table.
    EXPECT_EQ(failureOf(lot, "nMessaging.SubscribeMessage(1, 5, 'Renamed')"), kRanToItsEnd);
    EXPECT_EQ(subscriptions.byMessage.at(5).at(1), "Renamed");
}

} // namespace
} // namespace wrn::sim

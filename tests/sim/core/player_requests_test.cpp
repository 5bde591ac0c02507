/*
 * Checks what the world shows to the player and asks of them: notifications, the naming queue, the
 * message, phone book, type picker and appearance requests, and the TV links. A request goes
 * through a queue that shows one entry at a time; an answer marks the shown entry and brings up
 * the next, and the asker later takes its answer, which removes the entry. Notifications live in a
 * capped list with wrapping ids and a common change stamp. The last tests remove an object and
 * expect its requests and its TV link to go with it.
 */
#include "sim/core/world.h"

#include "support/fake_tv_stations.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

namespace state = request_state;
namespace word = test::objd_word;

Notification notice(std::string text, std::int16_t kind = 0, std::array<std::uint8_t, 2> options = {}) {
    Notification notification;
    notification.text = std::move(text);
    notification.kind = kind;
    notification.options = options;
    return notification;
}

std::vector<std::string> texts(const World& world) {
    std::vector<std::string> shown;
    for (const Notification& notification : world.notifications)
        shown.push_back(notification.text);
    return shown;
}

TEST(PlayerRequests, aNewWorldShowsAndAsksNothing) {
    World world;
    EXPECT_FALSE(world.roomLights);
    EXPECT_EQ(world.roomLightVersion, 0u);
    EXPECT_TRUE(world.notifications.empty());
    EXPECT_EQ(world.lastNotificationId, 0);
    EXPECT_EQ(world.notificationStamp, 0);
    EXPECT_TRUE(world.nameRequests.empty());
    EXPECT_TRUE(world.messageRequests.entries.empty() && world.phoneBookRequests.entries.empty() &&
                world.typePickerRequests.entries.empty() && world.changeAppearanceRequests.entries.empty());
    EXPECT_EQ(world.babyNameDialogs + world.phoneBookDialogs + world.typePickerDialogs + world.messageDialogs +
                  world.groupDialogSwitch + world.changeAppearanceDialogs,
              0);
    EXPECT_FALSE(world.tvLinks.stationFor);
    EXPECT_TRUE(world.tvLinks.links.empty());
    EXPECT_EQ(world.tvLinks.changeCount, 0u);
}

// The list holds 64 entries, and a new one is accepted by dropping the front, not refused. Text i
// gets id i + 1, so once "64" arrives with id 65 the front is "1" with id 2.
TEST(Notifications, theSixtyFifthPushesTheOldestOut) {
    World world;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(world.showNotification(notice(std::to_string(i))), i + 1);
    EXPECT_EQ(world.showNotification(notice("64")), 65);
    ASSERT_EQ(world.notifications.size(), 64u);
    EXPECT_EQ(world.notifications.front().text, "1");
    EXPECT_EQ(world.notifications.front().id, 2);
    EXPECT_EQ(world.notifications.back().text, "64");
    EXPECT_EQ(world.notifications.back().id, 65);
}

// The id is a signed 16-bit number, so 32767 is the last one. The next is 1, not a negative number
// and not 0, which is what lastNotificationId holds before anything was shown.
TEST(Notifications, idsStartAgainAtOneAfterTheLast) {
    World world;
    world.lastNotificationId = 32766;
    EXPECT_EQ(world.showNotification(notice("a")), 32767);
    EXPECT_EQ(world.showNotification(notice("b")), 1);
    EXPECT_EQ(world.lastNotificationId, 1);
    EXPECT_EQ(world.notifications.back().id, 1);
}

// One counter serves all notifications: two shows take stamps 1 and 2, the two changes take 3 and
// 4. An entry stores the count of its own latest change, so comparing stamps tells which entry is
// newer.
TEST(Notifications, everyShowAndChangeGrowsTheStampAndStoresIt) {
    World world;
    std::int16_t first = world.showNotification(notice("a"));
    std::int16_t second = world.showNotification(notice("b"));
    EXPECT_EQ(world.notificationStamp, 2);
    EXPECT_EQ(world.notifications[0].stamp, 1);
    EXPECT_EQ(world.notifications[1].stamp, 2);
    EXPECT_TRUE(world.modifyNotification(first, "c", 0, 0, 0, false));
    EXPECT_EQ(world.notificationStamp, 3);
    EXPECT_EQ(world.notifications[0].stamp, 3);
    EXPECT_EQ(world.notifications[1].stamp, 2);
    EXPECT_TRUE(world.modifyNotification(second, "d", 0, 0, 0, false));
    EXPECT_EQ(world.notifications[1].stamp, 4);
}

TEST(Notifications, modifyAppendsOrReplacesTheTextAndKeepsKindAndOptions) {
    struct Case {
        const char* name;
        bool append;
        std::string text;
    };
    for (const Case& c : {Case{"append", true, "HelloWorld!"}, Case{"replace", false, "World!"}}) {
        World world;
        std::int16_t id = world.showNotification(notice("Hello", 2, {7, 9}));
        // Appending joins the texts with nothing between them, 5 + 6 = 11 characters. The picture
        // and subject are replaced in both modes, while kind and options keep what the first show
        // gave them.
        ASSERT_TRUE(world.modifyNotification(id, "World!", 31, 0x1234ABCD, 5, c.append)) << c.name;
        const Notification& changed = world.notifications.at(0);
        EXPECT_EQ(changed.text, c.text) << c.name;
        EXPECT_EQ(changed.text.size(), c.append ? 11u : 6u) << c.name;
        EXPECT_EQ(changed.pictureNeighbor, 31) << c.name;
        EXPECT_EQ(changed.pictureGuid, 0x1234ABCDu) << c.name;
        EXPECT_EQ(changed.subject, 5) << c.name;
        EXPECT_EQ(changed.kind, 2) << c.name;
        EXPECT_EQ(changed.options, (std::array<std::uint8_t, 2>{7, 9})) << c.name;
        EXPECT_EQ(changed.stamp, 2) << c.name;
        EXPECT_EQ(changed.id, id) << c.name;
    }
}

TEST(Notifications, modifyOfAnUnknownIdAnswersFalseAndChangesNothing) {
    World world;
    world.showNotification(notice("a"));
    EXPECT_FALSE(world.modifyNotification(2, "b", 0, 0, 0, true));
    EXPECT_EQ(texts(world), std::vector<std::string>{"a"});
    EXPECT_EQ(world.notificationStamp, 1);
}

TEST(Notifications, modifyChangesTheFirstOfTwoWithOneId) {
    World world;
    world.showNotification(notice("a"));
    world.lastNotificationId = 0; // as after the ids wrapped
    world.showNotification(notice("b"));
    EXPECT_TRUE(world.modifyNotification(1, "!", 0, 0, 0, true));
    EXPECT_EQ(texts(world), (std::vector<std::string>{"a!", "b"}));
}

// Ids can repeat, here 1 for both "a" and "c", and removal takes out all that match. The three
// shows bring the stamp to 3 and the removal adds a single step for both entries, giving 4; a
// removal that finds nothing adds none.
TEST(Notifications, removingAnIdErasesEveryNotificationWithIt) {
    World world;
    world.showNotification(notice("a"));
    world.showNotification(notice("b"));
    world.lastNotificationId = 0;
    world.showNotification(notice("c"));
    EXPECT_TRUE(world.removeNotification(1));
    EXPECT_EQ(texts(world), std::vector<std::string>{"b"});
    EXPECT_EQ(world.notificationStamp, 4);
    EXPECT_FALSE(world.removeNotification(1));
    EXPECT_FALSE(world.removeNotification(7));
    EXPECT_EQ(world.notificationStamp, 4);
}

std::vector<std::int16_t> askers(const std::vector<NameRequest>& requests) {
    std::vector<std::int16_t> ids;
    for (const NameRequest& request : requests)
        ids.push_back(request.asker);
    return ids;
}

// Asker 3 is shown at once because nothing else is, so 7 has to wait. While it waits its first
// request stands: the ids stay {12} and the later {13} is lost. A request that is already shown is
// replaced instead, as the next test checks.
TEST(NamingQueue, aSecondRequestWhileTheFirstWaitsIsDropped) {
    World world;
    world.askNames(3, {10});
    world.askNames(7, {12});
    world.askNames(7, {13});
    ASSERT_EQ(askers(world.nameRequests), (std::vector<std::int16_t>{3, 7}));
    EXPECT_EQ(world.nameRequests[0].state, state::kShown);
    EXPECT_EQ(world.nameRequests[1].state, state::kWaiting);
    EXPECT_EQ(world.nameRequests[1].ids, std::vector<std::int16_t>{12});
}

TEST(NamingQueue, aSecondRequestReplacesTheShownOne) {
    World world;
    world.askNames(7, {12});
    world.askNames(7, {14, 15});
    ASSERT_EQ(world.nameRequests.size(), 1u);
    EXPECT_EQ(world.namesAsked(), (std::vector<std::int16_t>{14, 15}));
}

TEST(NamingQueue, namesAskedAreTheShownRequestsIds) {
    World world;
    EXPECT_TRUE(world.namesAsked().empty());
    world.askNames(3, {10, 11});
    world.askNames(4, {12});
    EXPECT_EQ(world.namesAsked(), (std::vector<std::int16_t>{10, 11}));
    world.nameRequests[0].state = state::kWaiting; // as the screens leave none shown
    EXPECT_TRUE(world.namesAsked().empty());
    // showNextNames brings up the first waiting request, so 3 comes before 4 again and its ids are
    // unchanged.
    world.showNextNames();
    EXPECT_EQ(world.namesAsked(), (std::vector<std::int16_t>{10, 11}));
}

// Spaces and tabs are cut from both ends, and a name of nothing but spaces is still stored, as an
// empty one, so the version grows by 2 for two ids. Taking the answer removes the request; a
// second take finds none and gives false, not nullopt.
TEST(NamingQueue, answeredNamesAreTrimmedAndGivenOnce) {
    World world;
    world.askNames(7, {12, 13});
    std::uint32_t version = world.namesVersion;
    world.answerNames(true, {"  Ann\t", "   "});
    EXPECT_EQ(world.firstNames.at(12), "Ann");
    EXPECT_EQ(world.firstNames.at(13), "");
    EXPECT_EQ(world.namesVersion, version + 2);
    ASSERT_EQ(world.nameRequests.size(), 1u);
    EXPECT_EQ(world.nameRequests[0].state, state::kAnswered);
    EXPECT_EQ(world.takeNamesAnswer(7), std::optional<bool>(true));
    EXPECT_TRUE(world.nameRequests.empty());
    EXPECT_EQ(world.takeNamesAnswer(7), std::optional<bool>(false));
}

// Names pair with ids by position: "Bo" goes to 12, "Cy" falls on the id 0 and is skipped, and
// "Di" has no id left. One name is stored, so the version grows by 1, and the old name of 5 stays.
TEST(NamingQueue, namesPastTheIdsAndIdsOfZeroAreSkipped) {
    World world;
    world.firstNames[5] = "Old";
    world.askNames(7, {12, 0});
    std::uint32_t version = world.namesVersion;
    world.answerNames(true, {"Bo", "Cy", "Di"});
    EXPECT_EQ(world.firstNames, (std::map<std::int16_t, std::string>{{5, "Old"}, {12, "Bo"}}));
    EXPECT_EQ(world.namesVersion, version + 1);
}

TEST(NamingQueue, aRefusalNamesNobodyAndIsTakenAsFalse) {
    World world;
    world.askNames(7, {12});
    world.answerNames(false, {"Ann"});
    EXPECT_TRUE(world.firstNames.empty());
    ASSERT_EQ(world.nameRequests.size(), 1u);
    EXPECT_EQ(world.nameRequests[0].state, state::kRefused);
    EXPECT_EQ(world.takeNamesAnswer(7), std::optional<bool>(false));
    EXPECT_TRUE(world.nameRequests.empty());
}

TEST(NamingQueue, anAnswerWithoutAShownRequestIsIgnored) {
    World world;
    world.answerNames(true, {"Ann"});
    world.askNames(7, {12});
    world.nameRequests[0].state = state::kWaiting;
    world.answerNames(true, {"Ann"});
    EXPECT_TRUE(world.firstNames.empty());
    EXPECT_EQ(world.namesVersion, 0u);
    EXPECT_EQ(world.nameRequests[0].state, state::kWaiting);
}

// nullopt means the asker has to go on waiting; it must differ from false, which is a refusal or
// no request at all.
TEST(NamingQueue, nothingIsTakenBeforeTheAnswer) {
    World world;
    world.askNames(3, {10});
    world.askNames(7, {12});
    EXPECT_EQ(world.takeNamesAnswer(3), std::nullopt); // shown
    EXPECT_EQ(world.takeNamesAnswer(7), std::nullopt); // waiting
    EXPECT_EQ(world.nameRequests.size(), 2u);
}

// An answered or refused request stays in the list until its asker takes it, but no longer holds
// up the queue. The answers belong to their askers, so they can be taken in another order, here 7,
// 9, 3.
TEST(NamingQueue, theNextRequestIsShownAfterEachAnswer) {
    World world;
    world.askNames(3, {10});
    world.askNames(7, {12});
    world.askNames(9, {14});
    world.answerNames(true, {"Ann"});
    EXPECT_EQ(world.namesAsked(), std::vector<std::int16_t>{12});
    world.answerNames(false, {});
    EXPECT_EQ(world.namesAsked(), std::vector<std::int16_t>{14});
    world.answerNames(true, {"Cy"});
    EXPECT_TRUE(world.namesAsked().empty());
    EXPECT_EQ(world.takeNamesAnswer(7), std::optional<bool>(false));
    EXPECT_EQ(world.takeNamesAnswer(9), std::optional<bool>(true));
    EXPECT_EQ(world.takeNamesAnswer(3), std::optional<bool>(true));
}

TEST(MessageDialogs, askMessageQueuesTheRequestAndShowsIt) {
    World world;
    // The values are positional: asker, style, the two texts, the buttons, then the picture's
    // neighbor and GUID. A new field in the middle of the struct would shift them.
    World::MessageRequest request{4, 1, "Title", "Text", {"Yes", "No"}, 12, 0xABCD};
    world.askMessage(request);
    const World::MessageRequest* shown = world.messageRequests.shown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->asker, 4);
    EXPECT_EQ(shown->style, 1);
    EXPECT_EQ(shown->firstText, "Title");
    EXPECT_EQ(shown->secondText, "Text");
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(shown->pictureNeighbor, 12);
    EXPECT_EQ(shown->pictureGuid, 0xABCDu);

    request.firstText = "Again";
    world.askMessage(request); // replaces the shown one
    ASSERT_EQ(world.messageRequests.entries.size(), 1u);
    EXPECT_EQ(world.messageRequests.shown()->firstText, "Again");
    world.messageRequests.answerShown(1);
    EXPECT_EQ(world.messageRequests.take(4, 0), std::optional<unsigned char>(1));
}

// Two askers in every queue, the first one's request shown, and the first one tuned to a station.
class RemovedAsker : public testing::Test {
protected:
    // The first asker goes through all queues before the second, so its requests are shown and the
    // second's wait. Twelve attributes make index 11 the last one, which expectFirstForgotten
    // reads. The station lookup is set before tuning, which works by station name.
    void SetUp() override {
        first = world.create(0, test::definitionOf({{word::kAttributeCount, 12}}), 0);
        second = world.create(0, test::definitionOf({{word::kAttributeCount, 12}}), 0);
        for (SimObject* asker : {first, second}) {
            world.askNames(asker->id, {asker->id});
            World::MessageRequest message;
            message.asker = asker->id;
            world.askMessage(message);
            World::PhoneBookRequest phoneBook;
            phoneBook.asker = asker->id;
            world.phoneBookRequests.ask(phoneBook);
            World::TypePickerRequest typePicker;
            typePicker.asker = asker->id;
            world.typePickerRequests.ask(typePicker);
            world.changeAppearanceRequests.ask({asker->id});
        }
        world.tvLinks.stationFor = stations.lookup();
        world.tvLinks.tune(*first, "news");
    }

    // A template because the queues hold different request types that have an asker in common. The
    // size is an ASSERT so that entries[0] is not read from an empty queue; it leaves this helper
    // alone, and the caller goes on with its next check.
    template <typename Queue> void expectOnlySecondShown(const Queue& queue, const char* name) {
        ASSERT_EQ(queue.entries.size(), 1u) << name;
        EXPECT_EQ(queue.entries[0].request.asker, second->id) << name;
        EXPECT_EQ(queue.entries[0].state, state::kShown) << name;
    }

    // The second asker must have moved up to shown in all queues, since a removed entry that was
    // on screen would otherwise block those behind it. The object is still read through first, so
    // removal has to leave it in memory.
    void expectFirstForgotten() {
        ASSERT_EQ(askers(world.nameRequests), std::vector<std::int16_t>{second->id});
        EXPECT_EQ(world.nameRequests[0].state, state::kShown);
        expectOnlySecondShown(world.messageRequests, "message");
        expectOnlySecondShown(world.phoneBookRequests, "phone book");
        expectOnlySecondShown(world.typePickerRequests, "type picker");
        expectOnlySecondShown(world.changeAppearanceRequests, "change appearance");
        EXPECT_TRUE(world.tvLinks.links.empty());
        EXPECT_EQ(world.tvLinks.changeCount, 2u);
        EXPECT_EQ(first->attributes[11], 1); // a removed object hears nothing more
    }

    World world;
    test::FakeTvStations stations{{{"news"}}};
    SimObject* first = nullptr;
    SimObject* second = nullptr;
};

TEST_F(RemovedAsker, leavesEveryQueueAndItsTvLink) {
    world.removeOne(*first);
    expectFirstForgotten();
}

// The change count must end at 2 here too, as after a plain removal: keeping the object and then
// removing it may count the loss of its TV link once, not twice.
TEST_F(RemovedAsker, keptAndThenRemovedLeavesEveryQueueAndItsTvLink) {
    // Its id is free for a new object once purged: nothing of it may stay behind.
    world.keepSold(*first);
    world.removeOne(*first);
    expectFirstForgotten();
}

TEST_F(RemovedAsker, removingOnceMoreChangesNothing) {
    world.removeOne(*first);
    // A second removal does nothing, so this late request stays queued behind the second asker's.
    // If removeOne cleaned up again, the list would hold the second asker alone.
    world.askNames(first->id, {9}); // as if its behaviour still ran
    world.removeOne(*first);
    EXPECT_EQ(askers(world.nameRequests), (std::vector<std::int16_t>{second->id, first->id}));
}

} // namespace
} // namespace wrn::sim

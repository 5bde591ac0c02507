/*
 * Puts notifications in the live sample lot's world, runs the lot UI's bubble stack in
 * quarter-second frames until it rests, then compares the world's list, its removal stamp and the
 * screen's windows with what should be left. The world's list and the stack are separate state: a
 * notification reaches a bubble only through the frames, so the tests settle the stack before they
 * look for bubbles. A click is handled in two steps, one that records what was clicked and one
 * that later closes it in the world. The last two tests check the portraits, object pictures and
 * names that notifications and messages are given.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/target_pictures.h"
#include "content/ui/ui_pictures.h"
#include "live_lot_ui_fixture.h"
#include "support/notification_scripts.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using wrn::sim::Notification;

// Only red, blue and alpha are even. Green counts pixels modulo 251, which keeps neighbouring
// pixels apart and, at the widths used here, starts the next row at another value, so a scaled or
// shifted picture differs in its bytes.
wrn::tga::Pixels solid(std::uint32_t width, std::uint32_t height, std::uint8_t tone) {
    wrn::tga::Pixels made{width, height, {}};
    for (std::uint32_t k = 0; k < width * height; ++k)
        made.rgba.insert(made.rgba.end(), {tone, static_cast<std::uint8_t>(k % 251), 30, 255});
    return made;
}

// The sample lot's live lot under a lot UI whose package also holds the bubbles' layouts with the game's constants.
class LotUiNotifications : public LiveLotUiFixture {
protected:
    void SetUp() override {
        // The base goes first because the lines below use the lot life and the screen, which this
        // class does not make itself.
        LiveLotUiFixture::SetUp();
        ready({}, panels::noteResources(panels::noteLayoutsText(), panels::kGameNoteConstants));
        screen->screenSize = {kScreenWidth, kScreenHeight};
        // Starts from an empty list, so the ids a test reads back are those of its own
        // notifications.
        world().notifications.clear();
        // Timeouts do not run out while the game is paused, so the tests start with it running.
        life->setPaused(false);
    }

    wrn::sim::World& world() { return life->simulation->world(); }

    // The id is left unset here and comes back from the world; tests keep it to find the bubble
    // again. The second option is the timeout, where 0 leaves the notification standing until
    // something closes it.
    std::int16_t show(std::int16_t kind, std::uint8_t timeout, std::int16_t neighbor = 0) {
        Notification made;
        made.kind = kind;
        made.text = "The mail came.";
        made.pictureNeighbor = neighbor;
        made.options = {0, timeout};
        return world().showNotification(made);
    }

    // Ids come in the list's own order, so comparing them with the ids in the order shown checks
    // the order of the survivors as well.
    std::vector<std::int16_t> listed() {
        std::vector<std::int16_t> ids;
        for (const Notification& notification : world().notifications)
            ids.push_back(notification.id);
        return ids;
    }

    // Frames of a quarter second until the stack is still; false past a minute of them.
    bool settle() {
        // 240 frames of 0.25 make the 60 seconds.
        for (int k = 0; k < 240; ++k) {
            // The frame runs before the check, so even a stack at rest gets one frame. That lets
            // it notice a world list that was changed or emptied just before the call.
            lotUi->showNotifications(*life, 0.25);
            const NotificationStack& stack = lotUi->notifications;
            // All four must hold: between two steps a stack may have nothing moving while a bubble
            // is still due to come in or wait its turn.
            if (stack.phase == 0 && !stack.incoming && stack.waiting.empty() && !stack.moving()) return true;
        }
        return false;
    }

    // Returns -1 when no bubble shows the id. Bubbles hold ids unsigned and the world holds them
    // signed, so the id is cast before comparing.
    int bubbleControl(std::int16_t id, std::uint32_t control) const {
        for (const NotificationStack::Bubble& bubble : lotUi->notifications.shown)
            if (bubble.id == static_cast<std::uint16_t>(id)) return screen->find(bubble.window, control);
        return -1;
    }

    // A sample object placed on the lot.
    const wrn::test::SampleObject& placed(std::uint32_t guid) const {
        const std::vector<wrn::test::SampleObject>& all = shared->sample().objects();
        // The result is dereferenced without a look at the end, so the GUID must be that of an
        // object in the sample.
        return *std::find_if(all.begin(), all.end(), [guid](const auto& object) { return object.guid == guid; });
    }

    // The size in the key packs width and height into one word: side 40 gives 40 << 16 | 40, or
    // 0x00280028. The side must therefore fit in 16 bits. Indexing creates an empty entry when
    // there is none, which the caller then fills.
    LotUi::SharedPicture& cachedPicture(std::uint32_t guid, std::uint32_t side) {
        return lotUi->objectPictures[{guid, side << 16 | side, 0}];
    }
};

// Shows timeouts of 1, 2 and 0. Running, the first two leave and index 2 stays; paused, the same
// frames pass and all three stay.
TEST_F(LotUiNotifications, theIdsWhoseTimeIsUpLeaveTheWorldsListAndEachRemovalCounts) {
    const struct {
        const char* name;
        bool paused;
        std::vector<std::int16_t> kept; // indexes of `made`
    } cases[] = {{"running", false, {2}}, {"paused: no game time passes", true, {0, 1, 2}}};
    for (const auto& each : cases) {
        // Both are emptied, since the paused case leaves nothing behind but the running one leaves
        // a bubble and its notification.
        lotUi->notifications.clear(*screen);
        world().notifications.clear();
        life->setPaused(each.paused);
        const std::vector<std::int16_t> made{show(1, 1), show(2, 2), show(1, 0)};
        // Read after the three were shown, so the difference below counts removals alone.
        const std::int32_t before = world().notificationStamp;
        ASSERT_TRUE(settle()) << each.name;
        // The stack may come to rest before the timeouts are up. Twelve more frames of 0.25
        // outlast the longer one in the running case.
        for (int k = 0; k < 12; ++k) // three seconds
            lotUi->showNotifications(*life, 0.25);
        std::vector<std::int16_t> expected;
        for (const std::size_t index : each.kept)
            expected.push_back(made[index]);
        EXPECT_EQ(listed(), expected) << each.name;
        // Running, three made less one kept gives 2; paused, three less three gives 0.
        EXPECT_EQ(world().notificationStamp - before, static_cast<std::int32_t>(made.size() - expected.size()))
            << each.name << ": one count per removal";
        EXPECT_EQ(lotUi->notifications.shown.size(), expected.size()) << each.name;
    }
}

// Clicks four controls of a bubble in live and buy mode. The corner and the close button mark the
// notification for closing, the picture asks for its subject, and the plain button does nothing.
TEST_F(LotUiNotifications, aClickOnABubbleIsTakenBeforeAnyPanelAndItsCloseButtonsCloseItsNotification) {
    lotUi->hasFamily = true;
    const struct {
        std::uint32_t control;
        std::int32_t mode;
        Action action;
    } cases[] = {{kNoteCloseCorner, LotUi::live, Action::closeNotification},
                 {kNoteCloseButton, LotUi::buy, Action::closeNotification},
                 {kNotePicture, LotUi::live, Action::showSubject},
                 {kNoteButton, LotUi::buy, Action::none}};
    for (const auto& each : cases) {
        lotUi->setMode(each.mode);
        // Two bubbles with different subjects, 9 and 12, show that the click picks the one it
        // landed on and leaves its neighbour alone.
        const std::int16_t kept = show(1, 0, 9);
        const std::int16_t clicked = show(1, 0, 12);
        ASSERT_TRUE(settle());
        const int control = bubbleControl(clicked, each.control);
        ASSERT_GE(control, 0) << std::hex << each.control;
        EXPECT_EQ(lotUi->clicked(control), each.action) << std::hex << each.control;
        const bool closes = each.action == Action::closeNotification;
        // The click only raises a flag and notes the id; the world's list changes in
        // closeClickedNotification.
        EXPECT_EQ(lotUi->notificationClosing, closes);
        if (closes) {
            EXPECT_EQ(lotUi->clickedNotification, clicked);
        }
        if (each.action == Action::showSubject) {
            EXPECT_EQ(lotUi->clickedSubject, 12);
        }

        const std::int32_t before = world().notificationStamp;
        // Called twice on purpose: the first call lowers the flag, so the second must neither
        // remove nor count again. After a click that closes nothing, both calls leave the list as
        // it was.
        lotUi->closeClickedNotification(*life);
        lotUi->closeClickedNotification(*life);
        EXPECT_FALSE(lotUi->notificationClosing);
        const std::vector<std::int16_t> left =
            closes ? std::vector<std::int16_t>{kept} : std::vector<std::int16_t>{kept, clicked};
        EXPECT_EQ(listed(), left);
        EXPECT_EQ(world().notificationStamp - before, closes ? 1 : 0) << "closed once, counted once";
        // Settling after the clear takes the old bubbles off, so the next case finds only its own
        // two.
        world().notifications.clear();
        ASSERT_TRUE(settle());
    }
}

TEST_F(LotUiNotifications, closingTheLotUiTakesEveryBubbleOffTheScreen) {
    show(0, 0);
    show(2, 0);
    ASSERT_TRUE(settle());
    // Window numbers are noted before the close, because closing empties the list they are read
    // from.
    std::vector<int> windows;
    for (const NotificationStack::Bubble& bubble : lotUi->notifications.shown)
        windows.push_back(bubble.window);
    ASSERT_EQ(windows.size(), 2u);
    lotUi->close();
    EXPECT_TRUE(lotUi->notifications.shown.empty());
    for (const int window : windows)
        EXPECT_NE(std::find(screen->freeWindows.begin(), screen->freeWindows.end(), window), screen->freeWindows.end());
    EXPECT_EQ(listed().size(), 2u) << "closing the screen leaves the world's list alone";
}

// Asks each answer of the look directly, without running the stack.
TEST_F(LotUiNotifications, theStacksAnswersComeFromThePortraitSetsPicturesNamesAndWorld) {
    lotUi->showHousehold(members());
    // Ties neighbor 21 to the second member, whose portrait was just handed over. Neighbor 22 is
    // tied to nobody and so gets no portrait.
    fake.neighborIds[household[1]] = 21;
    const NotificationStack::Look look = lotUi->notificationLook(*life);

    const wrn::tga::Pixels& portrait = lotUi->householdPortraits.at(household[1]);
    // A side of 0 asks for the full-size portrait, any other side for one prepared at that size.
    const wrn::tga::Pixels* small = look.portraitOf(21, 40);
    const wrn::tga::Pixels* whole = look.portraitOf(21, 0);
    ASSERT_TRUE(small && whole);
    EXPECT_EQ(small->rgba, wrn::content::preparedPortrait(portrait, 40)->rgba);
    EXPECT_EQ(whole->rgba, portrait.rgba) << "the full-size set keeps the portrait as given";
    EXPECT_EQ(look.portraitOf(22, 40), nullptr);

    // An 80 × 80 drawing put in by hand, so the 64 asked for below has to be fitted from it.
    lotUi->drawnObjectPictures[wrn::test::sample::kMailboxGuid] = solid(80, 80, 90);
    const wrn::tga::Pixels* picture = look.pictureOf(wrn::test::sample::kMailboxGuid, 64);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 64u);
    // Two portraits and one object picture make three; the null answer for neighbor 22 adds
    // nothing. The look hands out plain pointers, so something must keep the pictures alive.
    EXPECT_EQ(lotUi->notificationHeld.size(), 3u) << "every picture handed out stays held for the frame";

    const std::int16_t zora = household[0];
    const std::int16_t neighbor = life->neighborId(zora);
    ASSERT_TRUE(life->neighborName(neighbor));
    const struct {
        const char* first;
        const char* last;
        const char* shown;
    } names[] = {{"Ann", "Lee", "Ann Lee"}, {"", "Lee", "Lee"}, {"Ann", "", "Ann"}};
    // The space stands only between two names that are both set: an empty first name gives
    // \"Lee\", not \" Lee\".
    for (const auto& name : names) {
        world().setNeighborFirstName(neighbor, name.first);
        world().setNeighborSurname(neighbor, name.last);
        EXPECT_EQ(look.neighborNameOf(neighbor), name.shown);
    }
    EXPECT_EQ(look.neighborNameOf(30000), "") << "an unknown neighbor has no name";
    EXPECT_EQ(look.objectNameOf(wrn::test::sample::kMailboxGuid), life->objectName(wrn::test::sample::kMailboxGuid));
    EXPECT_EQ(look.neighborOf(zora), neighbor);
    const wrn::test::SampleObject& mailbox = placed(wrn::test::sample::kMailboxGuid);
    EXPECT_EQ(look.neighborOf(mailbox.id), 0) << "an object that is no Zora";
    EXPECT_EQ(look.guidOf(mailbox.id), wrn::test::sample::kMailboxGuid);
    EXPECT_EQ(look.guidOf(32000), 0u) << "no such object";
}

// The Zora decides first: with a Zora given, the object's picture is not used even when that Zora
// has no portrait.
TEST_F(LotUiNotifications, aMessagePictureIsTheZorasSmallPortraitElseTheObjectsFittedToForty) {
    lotUi->showHousehold(members());
    fake.neighborIds[household[1]] = 21;
    constexpr std::uint32_t kSquare = 0x5A0000A1;
    constexpr std::uint32_t kWide = 0x5A0000A2;
    constexpr std::uint32_t kFlat = 0x5A0000A3;
    // Pictures go straight into the cache under side 40, so no object drawing is needed. The sizes
    // 64 × 32 and 0 × 40 test the message's own fitting, which must bring what it accepts to 40 ×
    // 40.
    cachedPicture(kSquare, 40) = std::make_shared<const wrn::tga::Pixels>(solid(40, 40, 11));
    cachedPicture(kWide, 40) = std::make_shared<const wrn::tga::Pixels>(solid(64, 32, 12));
    cachedPicture(kFlat, 40) = std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{0, 40, {}});
    const wrn::tga::Pixels zoraPortrait = *lotUi->targetPicture(lotUi->notificationSmallPortraits, *life, 21);
    const struct {
        const char* name;
        std::int16_t zora;
        std::uint32_t guid;
        std::optional<wrn::tga::Pixels> expected;
    } cases[] = {
        {"a Zora and a GUID: the Zora", 21, kSquare, zoraPortrait},
        {"a 40 × 40 picture is copied", 0, kSquare, solid(40, 40, 11)},
        {"a 64 × 32 one is scaled", 0, kWide, wrn::content::scaled(solid(64, 32, 12), 40, 40)},
        {"an empty picture", 0, kFlat, std::nullopt},
        {"a Zora without a portrait: not the object's", 22, kSquare, std::nullopt},
        {"neither", 0, 0, std::nullopt},
    };
    for (const auto& each : cases) {
        const std::optional<wrn::tga::Pixels> got = lotUi->messagePicture(*life, each.zora, each.guid);
        ASSERT_EQ(got.has_value(), each.expected.has_value()) << each.name;
        // Past the assertion above, an empty result means an empty one was expected, so there are
        // no pixels to compare.
        if (!got) continue;
        EXPECT_EQ(got->width, 40u) << each.name;
        EXPECT_EQ(got->height, 40u) << each.name;
        EXPECT_EQ(got->rgba, each.expected->rgba) << each.name;
    }
}

} // namespace
} // namespace app

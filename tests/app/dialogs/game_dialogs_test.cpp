/*
 * Checks how requests queued in the world become open dialogs and how answers travel back. The
 * tests on the fixture put a request in the world, call update so that the dialog can open and
 * pause the game, then answer it or move the clock, and read the queue entry, the window id and
 * the pause calls. The plain tests cover the helpers beneath that path: the queue's state changes,
 * the button captions, the answer time and the decision to change the look. Answered entries stay
 * in their queue, so a test that asks in several rounds empties it in between.
 */
#include "app/dialogs/change_appearance.h"
#include "app/dialogs/game_dialogs.h"

#include "game_dialogs_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using namespace wrn::sim::request_state;
using wrn::sim::DialogQueue;
using wrn::sim::MessageRequest;

// The states of a queue's entries before and after its shown entry is answered.
struct QueueCase {
    std::vector<std::int32_t> before;
    std::vector<std::int32_t> after;
    // An index into before and after, which have the same length.
    int answered; // the entry that gets the answer; -1 none
};

// In the second case entry 1 is answered and entry 0 becomes shown: the search for a waiting entry
// starts at the front, not after the answered one. In the third case two entries are shown; only
// the first gets the answer, and as the other is still shown, the waiting one has to wait on. In
// the fifth nothing is shown, so nothing is answered and no waiting entry moves up.
const std::vector<QueueCase> kQueueCases = {
    {{kShown, kWaiting}, {kAnswered, kShown}, 0},
    {{kWaiting, kShown, kWaiting}, {kShown, kAnswered, kWaiting}, 1},
    {{kShown, kShown, kWaiting}, {kAnswered, kShown, kWaiting}, 0},
    {{kAnswered, kShown}, {kAnswered, kAnswered}, 1},
    {{kWaiting, kWaiting}, {kWaiting, kWaiting}, -1},
    {{}, {}, -1},
};

// Runs the whole table for one kind of queue. The answer passed in must differ from Answer{}, or
// an entry that got it would look the same as one that did not.
template <class Request, class Answer> void checkQueue(Answer answer, const char* kind) {
    for (const QueueCase& c : kQueueCases) {
        DialogQueue<Request, Answer> queue;
        for (std::size_t k = 0; k < c.before.size(); ++k) {
            Request request{};
            request.asker = static_cast<std::int16_t>(k + 1);
            queue.entries.push_back({request, c.before[k], Answer{}});
        }
        answerShown(&queue, answer);
        ASSERT_EQ(queue.entries.size(), c.after.size()) << kind;
        for (std::size_t k = 0; k < c.after.size(); ++k) {
            EXPECT_EQ(queue.entries[k].state, c.after[k]) << kind << " entry " << k;
            // Entries other than the answered one must still hold the default answer. With
            // answered at -1 no index matches, so this then holds for the whole queue.
            EXPECT_EQ(queue.entries[k].answer, static_cast<int>(k) == c.answered ? answer : Answer{}) << kind << k;
        }
    }
    answerShown(static_cast<DialogQueue<Request, Answer>*>(nullptr), answer); // no live lot: nothing to answer
}

TEST(AnswerShown, answersTheShownEntryAndShowsTheFirstWaitingOneWhenNoneIsShownAnyMore) {
    checkQueue<MessageRequest, unsigned char>(2, "message");
    checkQueue<wrn::sim::PhoneBookRequest, short>(7, "phone book");
    checkQueue<wrn::sim::TypePickerRequest, unsigned int>(0x1234u, "type picker");
    checkQueue<wrn::sim::ChangeAppearanceRequest, bool>(true, "Change Appearance");
}

// Kind goes into the request's style. The default 1 gives a message that answers itself after a
// time, while 4 gives one that stays.
MessageRequest message(std::int16_t asker, std::string text, std::vector<std::string> buttons, std::int16_t kind = 1) {
    MessageRequest request;
    request.asker = asker;
    request.style = kind;
    request.firstText = "Title";
    request.secondText = std::move(text);
    request.buttons = std::move(buttons);
    return request;
}

// Control ids start at 2, so the text at index 0 belongs to button 2 and the one at index 2 to
// button 4; a fourth text gets no button. The game's own caption for an empty text depends on the
// place and on the number of texts: a lone empty one becomes text 1, while three empty ones become
// texts 3, 4 and 2.
TEST(MessageButtons, takeTheRequestsTextsOrTheGamesOwnForAnEmptyOne) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::pair<std::uint32_t, std::string>> buttons;
    };
    const std::vector<Case> cases = {
        {{"A"}, {{2, "A"}}},
        {{"", "B"}, {{2, "ui 3"}, {3, "B"}}},
        {{"", "", ""}, {{2, "ui 3"}, {3, "ui 4"}, {4, "ui 2"}}},
        {{""}, {{2, "ui 1"}}},
        {{}, {}},
        {{"A", "B", "C", "D"}, {{2, "A"}, {3, "B"}, {4, "C"}}},
    };
    for (const Case& c : cases) {
        // The lookup returns the number it was asked for, so the caption reveals which of the
        // game's texts was picked.
        const std::vector<DialogBox::Button> made =
            messageButtons(message(1, "m", c.texts), [](std::uint32_t n) { return "ui " + std::to_string(n); });
        std::vector<std::pair<std::uint32_t, std::string>> got;
        for (const DialogBox::Button& button : made)
            got.emplace_back(button.id, button.caption);
        EXPECT_EQ(got, c.buttons) << c.texts.size();
    }
}

// Four characters in five bytes give 4, and a three-byte sequence followed by a four-byte one
// gives 2. The literals are split after \xA9 because a hex escape takes in as many hex digits as
// follow, and a, b and c are hex digits.
TEST(MessageButtons, countCharactersAsUtf8Sequences) {
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(characterCount("abc"), 3u);
    EXPECT_EQ(characterCount("\xC3\xA9"
                             "abc"),
              4u);
    EXPECT_EQ(characterCount("\xE2\x82\xAC\xF0\x9F\x98\x80"), 2u);
    // The answer time is a point on the clock, not a duration: opened at 5 ns, the four-character
    // text is due 14 s later. For kind 4 the result is 0, which stands for no time limit.
    EXPECT_EQ(messageAnswerTime(message(1,
                                        "\xC3\xA9"
                                        "abc",
                                        {"A"}),
                                5),
              5 + 14'000'000'000ull);
    EXPECT_EQ(messageAnswerTime(message(1, "abc", {"A"}, 4), 5), 0u);
}

TEST_F(GameDialogsTest, aMessageOpensPausedWithItsButtonsAndAClickAnswersItAndGivesThePauseBack) {
    // Both starting values are needed: closing has to restore the earlier pause state, not simply
    // end the pause.
    for (const bool pausedBefore : {false, true}) {
        world.messageRequests = {};
        paused = pausedBefore;
        pauseCalls.clear();
        world.askMessage(message(3, "Hello", {"", "B"}));
        dialogs->update();
        ASSERT_GE(messageWindow, 0);
        EXPECT_TRUE(paused);
        EXPECT_EQ(buttonsOf(dialogs->messageBox),
                  (std::vector<std::pair<std::uint32_t, std::string>>{{2, "ui 3"}, {3, "B"}}));
        EXPECT_EQ(dialogs->messageButtonIds(), (std::vector<std::uint32_t>{2, 3}));
        // Answers go by button index, not control id: index 1 is the button with id 3.
        dialogs->answerMessage(1);
        EXPECT_EQ(messageWindow, -1);
        EXPECT_FALSE(dialogs->messageBox.isOpen());
        EXPECT_EQ(paused, pausedBefore);
        ASSERT_EQ(world.messageRequests.entries.size(), 1u);
        EXPECT_EQ(world.messageRequests.entries[0].state, kAnswered);
        EXPECT_EQ(world.messageRequests.entries[0].answer, 1);
    }
    // One drag ended for each of the two rounds, as the counter is not reset in the loop.
    EXPECT_EQ(dragsEnded, 2);
}

TEST_F(GameDialogsTest, aMessageLeftAloneAnswersItsLastButtonOnceItsTimeHasPassedButKindFourNever) {
    world.askMessage(message(3,
                             "\xC3\xA9"
                             "abc",
                             {"A", "B", "C"}));
    // The time limit counts from the update that opens the box, which sees this same clock value.
    const std::uint64_t opened = now;
    dialogs->update();
    ASSERT_GE(messageWindow, 0);
    now = opened + 13'990'000'000;
    dialogs->update();
    EXPECT_GE(messageWindow, 0) << "not yet at 13.99 s";
    now = opened + 14'000'000'000;
    dialogs->update();
    EXPECT_EQ(messageWindow, -1);
    // Index 2 is the last of the three buttons.
    EXPECT_EQ(world.messageRequests.entries[0].answer, 2);

    world.messageRequests = {};
    world.askMessage(message(4, "stays", {"A"}, 4));
    dialogs->update();
    // One hour, far beyond the 14 s that were enough for the first message.
    now += 3'600'000'000'000;
    dialogs->update();
    EXPECT_GE(messageWindow, 0);
    EXPECT_EQ(world.messageRequests.entries[0].state, kShown);
}

TEST_F(GameDialogsTest, aMessageReplacedByTheSameAskerWithAnotherTextIsReopenedInTheSameFrame) {
    world.askMessage(message(3, "first", {"A"}));
    dialogs->update();
    const std::vector<std::string> before = textsUnder(messageWindow);
    // The asker asks again while its message is shown: the new one replaces it.
    world.askMessage(message(3, "second", {"A"}));
    // A single update has to close the old box and open the new one, so there is no frame in which
    // the message is gone.
    dialogs->update();
    ASSERT_GE(messageWindow, 0);
    const std::vector<std::string> after = textsUnder(messageWindow);
    EXPECT_NE(std::find(before.begin(), before.end(), "first"), before.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "second"), after.end());
    EXPECT_EQ(dialogs->messageText, "second");
    EXPECT_TRUE(paused);
    EXPECT_FALSE(pauseCalls.empty());
}

// The wait is measured from the first update that sees the request. Until the box opens the game
// must not be paused, and after two seconds it opens without the picture.
TEST_F(GameDialogsTest, aMessagePictureThatIsNotReadyDelaysTheBoxAtMostTwoSeconds) {
    MessageRequest asked = message(3, "with a picture", {"A"});
    // A request that names a picture while messagePicture is empty counts as not ready.
    asked.pictureGuid = 0x1234;
    world.askMessage(asked);
    const std::uint64_t first = now;
    dialogs->update();
    EXPECT_EQ(messageWindow, -1);
    now = first + 1'999'000'000;
    dialogs->update();
    EXPECT_EQ(messageWindow, -1);
    EXPECT_FALSE(paused);
    now = first + 2'000'000'000;
    dialogs->update();
    ASSERT_GE(messageWindow, 0);
    EXPECT_EQ(dialogs->messageBox.topWindow, messageWindow);
    // There was no picture to frame when the wait ran out.
    EXPECT_EQ(framings, 0);

    // A ready picture is framed and the box opens at once.
    dialogs->answerMessage(0);
    world.messageRequests = {};
    messagePicture = wrn::test::dialogs::solid(8, 8, {1, 2, 3, 255});
    world.askMessage(asked);
    // The clock has not moved since the request, so one update is enough when the picture is
    // there.
    dialogs->update();
    EXPECT_GE(messageWindow, 0);
    EXPECT_EQ(framings, 1);
}

TEST_F(GameDialogsTest, withoutALiveLotAnAnswerOnlyClosesTheDialog) {
    world.askMessage(message(3, "m", {"A"}));
    dialogs->update();
    ASSERT_GE(messageWindow, 0);
    // From here on the services return null for the world, so the answer cannot reach the queue
    // and the entry stays shown. The test still reads the world directly.
    live = false;
    pauseCalls.clear();
    dialogs->answerMessage(0);
    EXPECT_EQ(messageWindow, -1);
    EXPECT_EQ(world.messageRequests.entries[0].state, kShown);
    EXPECT_TRUE(pauseCalls.empty()) << "no lot to give its pause back to";
}

TEST_F(GameDialogsTest, aDialogThatFailsToOpenDoesNotPause) {
    // Replaces the screen and the dialogs made by SetUp with ones whose package lacks the phone
    // book's script.
    openWith(wrn::test::dialogs::resourcesWithout(wrn::test::dialogs::kPhoneBookScript));
    world.phoneBookRequests.ask({9, {21, 22}, 0x7F000001, 0, 0});
    const std::string log = wrn::test::warned([&] { dialogs->update(); });
    EXPECT_TRUE(pauseCalls.empty());
    EXPECT_EQ(dragsEnded, 0);
    EXPECT_EQ(phoneWindow, -1);
    // The request is answered all the same, with 21 as the first of the two ids asked with; left
    // as shown, it would hold up the ones behind it.
    EXPECT_EQ(world.phoneBookRequests.entries[0].state, kAnswered);
    EXPECT_EQ(world.phoneBookRequests.entries[0].answer, 21);
    EXPECT_EQ(wrn::test::occurrences(log, "phone book: its UI script is missing, the first Zora is called"), 1u);
}

TEST_F(GameDialogsTest, leavingTheLotForgetsThePauseRecordsWithoutGivingThePauseBack) {
    world.askMessage(message(3, "m", {"A"}));
    dialogs->update();
    ASSERT_TRUE(paused);
    // Drops the call made on opening, so that what is recorded later can only come from leaving or
    // closing.
    pauseCalls.clear();
    dialogs->forgetLot();
    EXPECT_EQ(messageWindow, -1);
    EXPECT_FALSE(dialogs->messageBox.isOpen());
    EXPECT_TRUE(pauseCalls.empty());
    // The bits under 0xFF00 must be clear in each pause record, or a later close could act on a
    // pause from the lot that was left.
    for (const DialogPause pause : dialogs->pauses)
        EXPECT_EQ(pause & 0xFF00, 0);
    // A close after that has no pause to give back.
    dialogs->closeMessage();
    EXPECT_TRUE(pauseCalls.empty());
}

// Object errors come last in a frame: a message asked in the same frame opens first and the error waits for it.
TEST_F(GameDialogsTest, aFramesObjectErrorWaitsForTheMessageShownBeforeIt) {
    world.askMessage(message(3, "m", {"A"}));
    errors.push_back({40, 1, "bad", {}});
    dialogs->update();
    EXPECT_GE(messageWindow, 0);
    EXPECT_EQ(errorWindow, -1);
    dialogs->answerMessage(0);
    // The answer only closes the message; the held error is picked up by the next update.
    dialogs->update();
    EXPECT_GE(errorWindow, 0);
    EXPECT_TRUE(paused);
}

// Without its dialog, Change Appearance answers a shown request as for a missing script.
TEST_F(GameDialogsTest, changeAppearanceWithoutItsDialogAnswersFalseAtOnceAndWarnsOnce) {
    world.changeAppearanceRequests.ask({5});
    world.changeAppearanceRequests.ask({6});
    const std::string log = wrn::test::warned([&] {
        // Two updates with two requests give both the chance to be answered, and show that the
        // warning is not repeated.
        dialogs->update();
        dialogs->update();
    });
    ASSERT_EQ(world.changeAppearanceRequests.entries.size(), 2u);
    for (const auto& entry : world.changeAppearanceRequests.entries) {
        EXPECT_EQ(entry.state, kAnswered);
        EXPECT_FALSE(entry.answer);
    }
    EXPECT_TRUE(pauseCalls.empty());
    EXPECT_EQ(wrn::test::occurrences(log, "Change Appearance: its UI script is missing, the look is left as it is"),
              1u);
}

// No update runs here, so the answer arrives while no dialog is open. The queue entry takes the
// flag in both rounds, but the look stays untouched even when accepted, which is why the log must
// not speak of wearing.
TEST_F(GameDialogsTest, changeAppearanceAnswersWriteTheFlagAndTheCursorHiddenForTurningComesBack) {
    for (const bool accepted : {false, true}) {
        world.changeAppearanceRequests = {};
        world.changeAppearanceRequests.ask({5});
        dialogs->cursorHiddenForTurning = true;
        cursorsShown = 0;
        const std::string log = wrn::test::warned([&] { dialogs->answerChangeAppearance(accepted); });
        EXPECT_EQ(world.changeAppearanceRequests.entries[0].state, kAnswered);
        EXPECT_EQ(world.changeAppearanceRequests.entries[0].answer, accepted);
        EXPECT_EQ(cursorsShown, 1);
        EXPECT_FALSE(dialogs->appearanceShown);
        EXPECT_EQ(log.find("wearing"), std::string::npos);
    }
}

// The first row meets all conditions and each later row breaks exactly one, so a condition that is
// dropped fails its own row. In the last one the remembered id is 5 but the request asks for 6.
TEST(AppearanceAnswer, changesTheLookOnlyWhenAcceptedForTheShownZoraWhileOpen) {
    struct Case {
        bool accepted, open, shown;
        std::int16_t remembered, asked;
        bool wears;
    };
    const Case cases[] = {
        {true, true, true, 5, 5, true},   {false, true, true, 5, 5, false}, {true, false, true, 5, 5, false},
        {true, true, false, 5, 5, false}, {true, true, true, 5, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appearanceAnswerWears(c.accepted, c.open, c.shown, c.remembered, c.asked), c.wears)
            << c.accepted << c.open << c.shown << c.asked;
}

} // namespace
} // namespace app

/*
 * Checks which dialog kinds finish at once, which take one tick and which wait for the player, and
 * follows message dialogs from their operand bytes to the branch taken. A run either answers
 * directly or files a request with the world and sets the frame's pending mark; a later run reads
 * the answer, clears the mark and removes the request. Switches on the world, the byte 7 flags and
 * the frame's code group decide whether a dialog is put up at all. Requests sit in a shared list,
 * so the last test also covers how questions from two askers affect each other.
 */
#include "sim/primitives/dialogs/dialogs.h"

#include "sim/core/code_source.h"
#include "support/text_lot_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::StepAnswer;
using test::TextLot;
using Picture = vm_detail::Execution::TokenPicture;

constexpr std::int16_t kMiaObject = 1;
constexpr std::int16_t kLampObject = 2;
// Zero asks for another run. A finished answer carries 0x100, and its lowest bit selects the true
// branch.
constexpr std::int16_t kNotDone = 0;
constexpr std::int16_t kDoneFalse = 0x100;
constexpr std::int16_t kDoneTrue = 0x101;

// Operand bytes of a dialog: 5 the kind, 7 the flags, 8 the text flags, the rest as the kind reads them.
bhav::Instruction dialogOf(std::uint8_t kind, std::uint8_t flags = 0, std::uint8_t textFlags = 0,
                           std::array<std::uint8_t, 16> bytes = {}) {
    // These three bytes are written over the passed block, so whatever a caller puts at positions
    // 5, 7 and 8 is lost.
    bytes[5] = kind;
    bytes[7] = flags;
    bytes[8] = textFlags;
    bhav::Instruction instruction = test::instructionOf(36, {});
    instruction.operands = bytes;
    return instruction;
}

// TextLot with the lamp as the stack object holding one array, and the message texts 1 to 5.
struct DialogLot : TextLot {
    // The array is there because picker kinds stop with an error without one. Message text ids
    // count from 1, so id 1 is "Yes $Me" at index 0 and id 5 is "Body $Object" at index 4.
    DialogLot() {
        lamp->objectArrays = {{4, 5, 6}};
        lamp->arrayIterators = {0};
        setStack(kLampObject);
        code.texts[{kCodeGroup, 301}] = {"Yes $Me", "No", "Maybe", "Title $Neighbor", "Body $Object"};
    }
    // The instruction run again, as the thread step does on the next tick.
    StepAnswer again(const bhav::Instruction& instruction) { return run(instruction); }
};

// In none of these cases does a message request stay behind. Kinds finished at once take the true
// branch; the others pause for one tick even though nobody is asked, and then answer true, or
// false when the dialog is declined.
TEST(Dialogs, eachKindAnswersAtOnceOrAfterExactlyOneTick) {
    const struct {
        const char* name;
        std::uint8_t kind;
        std::uint8_t flags;
        bool messageSwitch;
        bool declined;
        // The answer of the first run: either already finished or kNotDone for the one tick of
        // waiting.
        std::int16_t first;
        std::int16_t second; // kNotDone: not run again
    } cases[] = {
        {"kind 22", 22, 0, true, false, kDoneTrue, kNotDone},
        {"kind 25", 25, 0, true, false, kDoneTrue, kNotDone},
        {"kind 57", 57, 0, true, false, kDoneTrue, kNotDone},
        {"answered at once by byte 7", 0, 0x01, true, false, kDoneTrue, kNotDone},
        {"kind 18", 18, 0, false, false, kDoneTrue, kNotDone},
        {"a kind no dialog answers", 3, 0, true, false, kNotDone, kDoneTrue},
        {"a message with its switch off", 0, 0, false, false, kNotDone, kDoneTrue},
        {"a one-button message with its switch off", 4, 0, false, false, kNotDone, kDoneTrue},
        {"a message that byte 7 keeps from its dialog", 1, 0x80, true, false, kNotDone, kDoneTrue},
        {"a declined message", 2, 0, true, true, kNotDone, kDoneFalse},
        {"a declined other kind", 3, 0, false, true, kNotDone, kDoneFalse},
        {"a phone book with its switch off", 6, 0, true, false, kNotDone, kDoneTrue},
        {"Change Appearance with its switch off", 21, 0, true, false, kNotDone, kDoneTrue},
        {"baby names with their switch off", 23, 0, true, false, kNotDone, kDoneTrue},
        {"a type picker with its switch off", 52, 0, true, false, kNotDone, kDoneTrue},
        {"another picker kind", 70, 0, true, false, kNotDone, kDoneTrue},
    };
    for (const auto& c : cases) {
        DialogLot lot;
        lot.world.messageDialogs = c.messageSwitch;
        // Declining is set up with both the world's switch and the frame running code of the
        // declined group.
        if (c.declined) {
            lot.world.groupDialogSwitch = 1;
            lot.frame().codeGroup = vm_detail::kDeclinedGroup;
        }
        const bhav::Instruction instruction = dialogOf(c.kind, c.flags);
        StepAnswer first = lot.run(instruction);
        ASSERT_FALSE(first.stopped) << c.name << ": " << first.message;
        EXPECT_EQ(first.value, c.first) << c.name;
        if (c.second != kNotDone) {
            EXPECT_EQ(lot.again(instruction).value, c.second) << c.name;
        }
        // Neither path may leave the pending mark set, or the next dialog in this frame would be
        // taken for one still waiting.
        EXPECT_EQ(lot.frame().dialogPending, 0) << c.name;
        EXPECT_TRUE(lot.world.messageRequests.entries.empty()) << c.name;
    }
}

// Goes through every picker kind with the phone book and type picker switches off and on. The
// error is the same each time, so the array is required even when no dialog would be shown. It
// also makes no difference whether the stack object is missing or just has no arrays.
TEST(Dialogs, pickerKindsNeedAStackObjectWithAnArray) {
    for (bool switches : {false, true}) {
        for (std::uint8_t kind : vm_detail::kPickerDialogs) {
            for (bool withObject : {false, true}) {
                DialogLot lot;
                lot.world.phoneBookDialogs = lot.world.typePickerDialogs = switches;
                if (withObject)
                    lot.lamp->objectArrays.clear();
                else
                    lot.setStack(0);
                StepAnswer answer = lot.run(dialogOf(kind));
                // The braces turn the byte into an int, which prints as a number and not as a
                // character.
                EXPECT_TRUE(answer.stopped) << int{kind};
                EXPECT_EQ(answer.outcome, Outcome::error) << int{kind};
                EXPECT_EQ(answer.message, "bad object array") << int{kind};
                EXPECT_EQ(answer.detail, "Dialog picker") << int{kind};
            }
        }
    }
}

TEST(Dialogs, kindsWithTheirSwitchOnGoToTheirDialogs) {
    DialogLot lot;
    lot.world.phoneBookDialogs = lot.world.typePickerDialogs = lot.world.changeAppearanceDialogs = 1;
    lot.world.babyNameDialogs = lot.world.messageDialogs = 1;
    // Baby names need at least one known neighbor in the first temps, or they would answer true at
    // once without a request.
    lot.thread.temps[0] = TextLot::kAnn;
    for (std::uint8_t kind : {6, 52, 21, 23, 1}) {
        // All kinds share one frame. Without the reset, the second kind would look like a dialog
        // waiting for its answer and would file no request.
        lot.frame().dialogPending = 0;
        StepAnswer answer = lot.run(dialogOf(kind));
        ASSERT_FALSE(answer.stopped) << int{kind} << ": " << answer.message;
        EXPECT_EQ(answer.value, kNotDone) << int{kind};
        EXPECT_EQ(lot.frame().dialogPending, 1) << int{kind};
    }
    EXPECT_EQ(lot.world.phoneBookRequests.entries.size(), 1u);
    EXPECT_EQ(lot.world.typePickerRequests.entries.size(), 1u);
    EXPECT_EQ(lot.world.changeAppearanceRequests.entries.size(), 1u);
    EXPECT_EQ(lot.world.nameRequests.size(), 1u);
    EXPECT_EQ(lot.world.messageRequests.entries.size(), 1u);
}

// The high four bits of byte 7 name the temp with the id: 6 << 4 selects temp 6, which holds 2.
// That removes "b", the second notification shown, and leaves "a" and "c".
TEST(Dialogs, kindNineRemovesTheNotificationsOfTheIdTemp) {
    DialogLot lot;
    for (const char* text : {"a", "b", "c"}) {
        Notification notification;
        notification.text = text;
        lot.world.showNotification(notification);
    }
    lot.thread.temps[6] = 2;
    EXPECT_EQ(lot.run(dialogOf(9, 6 << 4)).value, kDoneTrue);
    ASSERT_EQ(lot.world.notifications.size(), 2u);
    EXPECT_EQ(lot.world.notifications[1].text, "c");
    // The stamp is 4 after three notifications shown and one removed. The second run finds no such
    // id, answers false and leaves the stamp alone.
    EXPECT_EQ(lot.world.notificationStamp, 4);
    EXPECT_EQ(lot.run(dialogOf(9, 6 << 4)).value, kDoneFalse);
    EXPECT_EQ(lot.world.notificationStamp, 4);
}

// Button 1 from byte 3, button 2 from byte 4, button 3 from bytes 0 and 2, the title from byte 6, the text from
// bytes 13 and 14.
bhav::Instruction messageOf(std::uint8_t kind, std::uint8_t flags = 0, std::uint8_t textFlags = 0) {
    // The text ids follow the list of the lot: buttons 1, 2 and 3, title 4 and text 5. The zeros
    // at positions 5, 7 and 8 are placeholders which dialogOf fills.
    return dialogOf(kind, flags, textFlags, {3, 0, 0, 1, 2, 0, 4, 0, 0, 0, 0, 0, 0, 5, 0, 0});
}

// Kind 2 has three buttons. The title names a neighbor and the text names the lamp, and each could
// supply a picture; the request carries the one from the text, so the neighbor field is 0 and the
// GUID is the lamp's.
TEST(MessageDialog, readsAndExpandsButtonsTitleAndTextEachWithItsOwnPicture) {
    DialogLot lot;
    lot.world.messageDialogs = 1;
    StepAnswer answer = lot.run(messageOf(2));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(answer.value, kNotDone);
    EXPECT_EQ(lot.frame().dialogPending, 1);
    ASSERT_EQ(lot.world.messageRequests.entries.size(), 1u);
    const World::MessageRequest& request = lot.world.messageRequests.entries[0].request;
    EXPECT_EQ(request.asker, kMiaObject);
    EXPECT_EQ(request.style, 2);
    EXPECT_EQ(request.buttons, (std::vector<std::string>{"Yes Mia", "No", "Maybe"}));
    // Neighbor 2 is Mia, object 2 the lamp.
    EXPECT_EQ(request.firstText, "Title Mia");
    EXPECT_EQ(request.secondText, "Body Lamp");
    EXPECT_EQ((Picture{request.pictureNeighbor, request.pictureGuid}), (Picture{0, TextLot::kLampGuid}));
    // No other message is in the list, so the request is shown right away and does not wait.
    EXPECT_EQ(lot.world.messageRequests.entries[0].state, request_state::kShown);
}

TEST(MessageDialog, takesItsTextIdsFromTempsByByteEight) {
    DialogLot lot;
    lot.world.messageDialogs = 1;
    // With the bits of 0x3E set, temp 0 gives the text (2, "No"), temp 1 the first button (3,
    // "Maybe"), temp 2 the second button (1, "Yes Mia") and temp 3 the title (5, "Body Lamp").
    // Kind 1 has two buttons, and text 4 from temp 4 does not appear.
    lot.thread.temps = {2, 3, 1, 5, 4, 0, 0, 0};
    ASSERT_FALSE(lot.run(messageOf(1, 0, 0x3E)).stopped);
    const World::MessageRequest& request = lot.world.messageRequests.entries.at(0).request;
    EXPECT_EQ(request.buttons, (std::vector<std::string>{"Maybe", "Yes Mia"}));
    EXPECT_EQ(request.firstText, "Body Lamp");
    EXPECT_EQ(request.secondText, "No");
}

// The stack object's picture is only a fallback for a text that sets none. Flag 0x02 in byte 7
// turns the fallback off, and without a stack object there is nothing to show. The picture found
// in the title is not used in any of the cases.
TEST(MessageDialog, theStackObjectsPictureWhenTheTextSetsNone) {
    const struct {
        const char* name;
        std::uint8_t flags;
        std::int16_t stack;
        Picture picture;
    } cases[] = {
        {"the stack object's", 0, kLampObject, {0, TextLot::kLampGuid}},
        {"none by byte 7", 0x02, kLampObject, {}},
        {"none without a stack object", 0, 0, {}},
    };
    for (const auto& c : cases) {
        DialogLot lot;
        lot.world.messageDialogs = 1;
        lot.setStack(c.stack);
        // The title sets a picture, the text ("No") none.
        ASSERT_FALSE(lot.run(dialogOf(0, c.flags, 0, {0, 0, 0, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 2, 0, 0})).stopped);
        const World::MessageRequest& request = lot.world.messageRequests.entries.at(0).request;
        EXPECT_EQ((Picture{request.pictureNeighbor, request.pictureGuid}), c.picture) << c.name;
    }
}

// Button 0 takes the true branch and any other the false one. Only kind 2 writes the temp, because
// its two false buttons must be told apart: button 1 stores 0 and button 2 stores 1. Button 0
// leaves the temp as it was.
TEST(MessageDialog, theButtonChosenGivesTheBranchAndForThreeButtonsTheIdTemp) {
    const struct {
        std::uint8_t kind;
        unsigned char button;
        std::int16_t temp;
        std::int16_t answer;
    } cases[] = {
        {2, 2, 1, kDoneFalse}, {2, 1, 0, kDoneFalse}, {2, 0, 7, kDoneTrue},
        {1, 1, 7, kDoneFalse}, {1, 0, 7, kDoneTrue},  {0, 0, 7, kDoneTrue},
    };
    for (const auto& c : cases) {
        DialogLot lot;
        lot.world.messageDialogs = 1;
        // The 7 is a value no button stores, so finding it afterwards proves that the temp was not
        // written. 5 << 4 in byte 7 selects temp 5.
        lot.thread.temps[5] = 7;
        const bhav::Instruction instruction = messageOf(c.kind, 5 << 4);
        ASSERT_EQ(lot.run(instruction).value, kNotDone);
        // Still unanswered, so the run only waits.
        EXPECT_EQ(lot.again(instruction).value, kNotDone);
        lot.world.messageRequests.answerShown(c.button);
        EXPECT_EQ(lot.again(instruction).value, c.answer) << int{c.kind} << " " << int{c.button};
        EXPECT_EQ(lot.thread.temps[5], c.temp) << int{c.kind} << " " << int{c.button};
        EXPECT_EQ(lot.frame().dialogPending, 0);
        EXPECT_TRUE(lot.world.messageRequests.entries.empty());
    }
}

// A message that disappears counts as if its first button had been pressed, so the thread goes on
// along the true branch and the pending mark is cleared.
TEST(MessageDialog, anEntryThatWentAnswersTrue) {
    DialogLot lot;
    lot.world.messageDialogs = 1;
    const bhav::Instruction instruction = messageOf(2, 5 << 4);
    ASSERT_EQ(lot.run(instruction).value, kNotDone);
    lot.world.messageRequests.drop(kMiaObject);
    EXPECT_EQ(lot.again(instruction).value, kDoneTrue);
    EXPECT_EQ(lot.frame().dialogPending, 0);
}

TEST(MessageDialog, aSecondQuestionIsDroppedWhileTheFirstWaitsUnseenAndReplacesItWhileShown) {
    DialogLot lot;
    lot.world.messageDialogs = 1;
    // Clears the pending mark first, so each call files a new question and does not ask after the
    // previous one. Both askers use the same frame.
    auto askAs = [&](sim::SimObject& asker, std::uint8_t textId) {
        lot.setMe(asker);
        lot.frame().dialogPending = 0;
        lot.run(dialogOf(0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, textId, 0, 0}));
    };
    askAs(*lot.mia, 1);  // shown
    askAs(*lot.lamp, 2); // waits
    askAs(*lot.lamp, 3); // dropped
    askAs(*lot.mia, 4);  // replaces Mia's shown one, which lets the lamp's be shown
    // The lamp keeps its first question, text 2, since its second was dropped while that one
    // waited. Mia's new question, text 4, goes behind it and has to wait, although her earlier one
    // was already on screen.
    const auto& entries = lot.world.messageRequests.entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].request.asker, kLampObject);
    EXPECT_EQ(entries[0].request.secondText, "No");
    EXPECT_EQ(entries[0].state, request_state::kShown);
    EXPECT_EQ(entries[1].request.asker, kMiaObject);
    EXPECT_EQ(entries[1].request.secondText, "Title Mia");
    EXPECT_EQ(entries[1].state, request_state::kWaiting);
}

} // namespace
} // namespace wrn::sim

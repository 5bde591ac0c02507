/*
 * Drives the picker, appearance, baby name and camera instructions tick by tick, where each run of
 * an instruction stands for one tick. The first run files a request with the world and answers
 * that it is not done; the test then plays the player by answering or dropping the request, and
 * the next run turns this into a true or false branch. Results go back into the lamp's arrays or
 * the neighbors' names, while the camera talks through two globals and counts its steps in the
 * frame. A last test sends a dialog through the interpreter, where not done shows up as a sleeping
 * thread.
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

constexpr std::int16_t kMiaObject = 1;
constexpr std::int16_t kLampObject = 2;
// A result of 0 means the instruction must run again. In the other two 0x100 marks it as finished
// and the lowest bit is the branch, so 0x100 is false and 0x101 is true.
constexpr std::int16_t kNotDone = 0;
constexpr std::int16_t kDoneFalse = 0x100;
constexpr std::int16_t kDoneTrue = 0x101;

// Takes all sixteen operand bytes at once; bytes left out of a shorter list are zero.
bhav::Instruction dialogOf(std::array<std::uint8_t, 16> bytes) {
    bhav::Instruction instruction = test::instructionOf(36, {});
    instruction.operands = bytes;
    return instruction;
}

// TextLot with every dialog switch on and the lamp as the stack object.
struct PickerLot : TextLot {
    // A dialog whose switch is off files no request, so the tests need these switches before the
    // first run. The pickers take their choices from the stack object, here the lamp.
    PickerLot() {
        world.phoneBookDialogs = world.typePickerDialogs = world.changeAppearanceDialogs = world.babyNameDialogs = 1;
        setStack(kLampObject);
    }
    void arrays(std::vector<std::vector<std::int16_t>> values) {
        // The iterators, one for each array, are sized before the move, as the size of the
        // moved-from vector could not be relied on afterwards.
        lamp->arrayIterators.assign(values.size(), 0);
        lamp->objectArrays = std::move(values);
    }
};

// Byte 5 the kind 6, byte 6 the title 7, byte 8 the global group's texts, bytes 13 and 14 the text 0x0102.
const bhav::Instruction kPhoneBook = dialogOf({0, 0, 0, 0, 0, 6, 7, 0, 0x40, 0, 0, 0, 0, 0x02, 0x01, 0});
// Byte 5 the kind 52, byte 6 the title 7, byte 13 the text 8, byte 14 the extra 9.
const bhav::Instruction kTypePicker = dialogOf({0, 0, 0, 0, 0, 52, 7, 0, 0, 0, 0, 0, 0, 8, 9, 0});
// These two kinds need no operand but the kind in byte 5.
const bhav::Instruction kChangeAppearance = dialogOf({0, 0, 0, 0, 0, 21});
const bhav::Instruction kBabyNames = dialogOf({0, 0, 0, 0, 0, 23});

// Only the first array is offered, and the choice replaces all of it: {4, 5, 6} becomes {5}, while
// the second array keeps its 8.
TEST(PhoneBook, asksWithTheStackObjectsFirstArrayAndWritesTheChosenZoraBack) {
    PickerLot lot;
    lot.arrays({{4, 5, 6}, {8}});
    ASSERT_EQ(lot.run(kPhoneBook).value, kNotDone);
    ASSERT_EQ(lot.world.phoneBookRequests.entries.size(), 1u);
    const World::PhoneBookRequest& request = lot.world.phoneBookRequests.entries[0].request;
    EXPECT_EQ(request.asker, kMiaObject);
    EXPECT_EQ(request.choices, (std::vector<std::int16_t>{4, 5, 6}));
    EXPECT_EQ(request.group, kGlobalGroup);
    // Byte 13 is the low half and byte 14 the high half: 0x02 + 0x01 * 256 = 0x0102.
    EXPECT_EQ(request.textId, 0x0102);
    EXPECT_EQ(request.titleId, 7);
    // Running again without an answer just keeps waiting.
    EXPECT_EQ(lot.run(kPhoneBook).value, kNotDone);
    lot.world.phoneBookRequests.answerShown(5);
    EXPECT_EQ(lot.run(kPhoneBook).value, kDoneTrue);
    EXPECT_EQ(lot.lamp->objectArrays, (std::vector<std::vector<std::int16_t>>{{5}, {8}}));
    EXPECT_EQ(lot.frame().dialogPending, 0);
}

// An answer of 0 means that nobody was chosen, and the array stays whole, so the second question
// can be asked from it.
TEST(PhoneBook, noChoiceAnswersFalseAndAGoneArrayTrueWithoutWriting) {
    PickerLot lot;
    lot.arrays({{4, 5}});
    ASSERT_EQ(lot.run(kPhoneBook).value, kNotDone);
    lot.world.phoneBookRequests.answerShown(0);
    EXPECT_EQ(lot.run(kPhoneBook).value, kDoneFalse);
    EXPECT_EQ(lot.lamp->objectArrays[0], (std::vector<std::int16_t>{4, 5}));

    ASSERT_EQ(lot.run(kPhoneBook).value, kNotDone);
    lot.world.phoneBookRequests.answerShown(4);
    // The array disappears between question and answer. The choice still gives the true branch,
    // but no array is created to hold it.
    lot.lamp->objectArrays.clear();
    EXPECT_EQ(lot.run(kPhoneBook).value, kDoneTrue);
    EXPECT_TRUE(lot.lamp->objectArrays.empty());
}

// Two array values make one GUID, the low half first: 0x2222 and 0x1111 give 0x11112222, and
// 0x0001 with -1 gives 0xFFFF0001. The fifth value, 77, has no partner and is left out.
TEST(TypePicker, asksWithTheGuidsOfWholeValuePairsAndWritesTheChosenTypeBack) {
    PickerLot lot;
    lot.arrays({{0x2222, 0x1111, 0x0001, -1, 77}});
    ASSERT_EQ(lot.run(kTypePicker).value, kNotDone);
    const World::TypePickerRequest& request = lot.world.typePickerRequests.entries.at(0).request;
    EXPECT_EQ(request.asker, kMiaObject);
    EXPECT_EQ(request.choices, (std::vector<std::uint32_t>{0x11112222, 0xFFFF0001}));
    // Byte 8 is zero here, so the texts come from the code's own group and not from the global one
    // as for the phone book.
    EXPECT_EQ(request.group, PickerLot::kCodeGroup);
    EXPECT_EQ(request.titleId, 7);
    EXPECT_EQ(request.textId, 8);
    EXPECT_EQ(request.extra, 9);
    lot.world.typePickerRequests.answerShown(0xABCD1234);
    EXPECT_EQ(lot.run(kTypePicker).value, kDoneTrue);
    // The chosen GUID is split the same way, low half first. The cast is needed because 0xABCD
    // does not fit a signed 16-bit value and has to be stored as a negative one.
    EXPECT_EQ(lot.lamp->objectArrays[0], (std::vector<std::int16_t>{0x1234, static_cast<std::int16_t>(0xABCD)}));

    // The array now holds the pair just written, which is enough for another question. A GUID of 0
    // then means no choice.
    ASSERT_EQ(lot.run(kTypePicker).value, kNotDone);
    lot.world.typePickerRequests.answerShown(0);
    EXPECT_EQ(lot.run(kTypePicker).value, kDoneFalse);
}

// A dropped question counts as a refusal, so it gives the same false branch as an appearance that
// was not applied.
TEST(ChangeAppearance, answersWhatThePlayerChoseAndFalseWhenTheQuestionWent) {
    const struct {
        const char* name;
        int answer; // -1: the question is dropped
        std::int16_t result;
    } cases[] = {{"applied", 1, kDoneTrue}, {"not applied", 0, kDoneFalse}, {"gone", -1, kDoneFalse}};
    for (const auto& c : cases) {
        PickerLot lot;
        ASSERT_EQ(lot.run(kChangeAppearance).value, kNotDone);
        ASSERT_EQ(lot.world.changeAppearanceRequests.entries.size(), 1u);
        EXPECT_EQ(lot.world.changeAppearanceRequests.entries[0].request.asker, kMiaObject);
        EXPECT_EQ(lot.run(kChangeAppearance).value, kNotDone) << c.name;
        if (c.answer < 0)
            lot.world.changeAppearanceRequests.drop(kMiaObject);
        else
            lot.world.changeAppearanceRequests.answerShown(c.answer == 1);
        EXPECT_EQ(lot.run(kChangeAppearance).value, c.result) << c.name;
        EXPECT_EQ(lot.frame().dialogPending, 0) << c.name;
    }
}

// Only temps 0 to 3 hold neighbor ids. The ones that are not known, the negative one included, are
// set to zero, while the fives in temps 4 to 7 stay. With no id left there is nothing to ask, so
// no request is filed.
TEST(BabyNames, unknownNeighborsBecomeZeroAndNoneLeftAnswersTrueAtOnce) {
    PickerLot lot;
    lot.thread.temps = {TextLot::kUnknown, 8, 0, -3, 5, 5, 5, 5};
    EXPECT_EQ(lot.run(kBabyNames).value, kDoneTrue);
    EXPECT_EQ(lot.thread.temps, (std::array<std::int16_t, 8>{0, 0, 0, 0, 5, 5, 5, 5}));
    EXPECT_TRUE(lot.world.nameRequests.empty());
    EXPECT_EQ(lot.frame().dialogPending, 0);
}

// Unknown ids become zeros but keep their places, so names and ids match by position: "Tot" at
// index 3 belongs to Bo. When the player does not name them, the names passed along are ignored
// and Bo stays "Bo".
TEST(BabyNames, asksForTheKnownNeighborsAndAnswersWhetherThePlayerNamedThem) {
    for (bool named : {true, false}) {
        PickerLot lot;
        lot.thread.temps = {TextLot::kAnn, TextLot::kUnknown, 0, TextLot::kBo, 0, 0, 0, 0};
        ASSERT_EQ(lot.run(kBabyNames).value, kNotDone);
        ASSERT_EQ(lot.world.nameRequests.size(), 1u);
        EXPECT_EQ(lot.world.nameRequests[0].asker, kMiaObject);
        EXPECT_EQ(lot.world.nameRequests[0].ids, (std::vector<std::int16_t>{TextLot::kAnn, 0, 0, TextLot::kBo}));
        EXPECT_EQ(lot.run(kBabyNames).value, kNotDone);
        lot.world.answerNames(named, {"Kit", "", "", "Tot"});
        EXPECT_EQ(lot.run(kBabyNames).value, named ? kDoneTrue : kDoneFalse);
        EXPECT_EQ(lot.frame().dialogPending, 0);
        // Mia was not among the ids, so her name must not change.
        EXPECT_EQ(lot.execution().objectName(*lot.mia), "Mia");
        EXPECT_EQ(vm_detail::neighborNames(lot.world, lot.code, TextLot::kBo)->first, named ? "Tot" : "Bo");
    }
}

// Bytes 4 and 5 the object to show; byte 8 bit 5 takes it from temp 0 instead.
bhav::Instruction cameraOf(std::uint16_t object, std::uint8_t textFlags = 0) {
    // Splits the object id with its low byte in byte 4 and its high byte in byte 5. The casts are
    // needed since a braced list does not accept a narrowing conversion.
    return test::instructionOf(
        35, {0, 0, 0, 0, static_cast<std::uint8_t>(object), static_cast<std::uint8_t>(object >> 8), 0, 0, textFlags});
}

// Global 52 being nonzero means that a camera request is already out. The instruction then
// finishes in its first run and neither replaces the 4 nor sets global 11.
TEST(CameraControl, aRequestPendingAlreadyAnswersTrueAndLeavesTheGlobals) {
    PickerLot lot;
    lot.vm.globals[52] = 4;
    EXPECT_EQ(lot.run(cameraOf(kLampObject)).value, kDoneTrue);
    EXPECT_EQ(lot.vm.globals[52], 4);
    EXPECT_EQ(lot.vm.globals[11], 0);
    EXPECT_EQ(lot.frame().cameraStep, 0);
}

// A placed stack object costs one more waiting tick than one off the lot, so the answers need
// three runs instead of two.
TEST(CameraControl, asksThroughTheGlobalsAndWaitsATickMoreForAPlacedStackObject) {
    const struct {
        const char* name;
        std::uint8_t textFlags;
        bool placed;
        std::vector<std::int16_t> answers;
    } cases[] = {
        {"placed, from the instruction", 0, true, {kNotDone, kNotDone, kDoneTrue}},
        {"off the lot, from temp 0", 0x20, false, {kNotDone, kDoneTrue}},
    };
    for (const auto& c : cases) {
        PickerLot lot;
        // Set in both cases: the first must ignore it and show the lamp named by the operands,
        // while the second must take Mia from it.
        lot.thread.temps[0] = kMiaObject;
        if (c.placed) lot.lamp->x = lot.lamp->y = 3 << 16;
        const bhav::Instruction instruction = cameraOf(kLampObject, c.textFlags);
        std::vector<std::int16_t> answers;
        for (std::size_t tick = 0; tick < c.answers.size(); ++tick)
            answers.push_back(lot.run(instruction).value);
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(lot.vm.globals[52], c.textFlags ? kMiaObject : kLampObject) << c.name;
        EXPECT_EQ(lot.vm.globals[11], 1) << c.name;
        // The step is back at zero, so the same frame can start another request.
        EXPECT_EQ(lot.frame().cameraStep, 0) << c.name;
    }
}

// The first run does not need the stack object and moves to step 1; the second looks it up and
// stops. The step is reset even on this path, so a later run would start from the beginning.
TEST(CameraControl, aMissingStackObjectResetsTheStepAndStops) {
    PickerLot lot;
    lot.setStack(TextLot::kUnknown);
    ASSERT_EQ(lot.run(cameraOf(kLampObject)).value, kNotDone);
    EXPECT_EQ(lot.frame().cameraStep, 1);
    StepAnswer answer = lot.run(cameraOf(kLampObject));
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, "stack object does not exist");
    EXPECT_EQ(answer.detail, "9");
    EXPECT_EQ(lot.frame().cameraStep, 0);
}

// Through the interpreter's step: a dialog no player's side answers holds its thread for one tick.
TEST(DialogRuns, aThreadWaitsOneTickOnADialogAndThenFollowsItsAnswer) {
    PickerLot lot;
    bhav::Behavior tree;
    tree.name = "ask";
    tree.format = 0x8009;
    bhav::Instruction ask = dialogOf({0, 0, 0, 0, 0, 3});
    // The two targets return different results, so the outcome shows which branch was followed.
    ask.trueTarget = bhav::kReturnTrue;
    ask.falseTarget = bhav::kReturnFalse;
    tree.instructions = {ask};
    constexpr std::uint16_t kTree = 0x1000;
    lot.code.addBehavior(PickerLot::kCodeGroup, kTree, tree);
    sim::ThreadState thread;
    RunResult first = lot.vm.execute(thread, PickerLot::kCodeGroup, lot.mia, &kTree, {});
    EXPECT_EQ(first.outcome, Outcome::sleeping) << first.message;
    // Passing no tree continues the thread where it slept instead of starting the tree again.
    RunResult second = lot.vm.execute(thread, PickerLot::kCodeGroup, lot.mia, nullptr, {});
    EXPECT_EQ(second.outcome, Outcome::returnedTrue) << second.message;
}

} // namespace
} // namespace wrn::sim

/*
 * Routes the dialog instruction by its kind in operand byte 5 and holds the message dialog and the
 * text helpers shared with the other dialogs. Notifications and a few kinds finish within dialog
 * itself; the rest go to askPlayer, which uses a kind's own method if the World has that dialog
 * switched on and waitOnce if not. Both paths mark a waiting frame with frame.dialogPending and
 * must clear it before they answer, or the frame's next dialog would look for an answer instead of
 * asking. installDialogs puts the entry points into the hooks.
 */
#include "sim/primitives/dialogs/dialogs.h"

#include <algorithm>
#include <optional>
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"

// The dialog primitive (opcode 36): questions for the player go into the World's queues, the frame waits, and the
// instruction runs again each tick until the player's side has written the answer. A kind the player's side does
// not answer waits one tick and answers on its own.
namespace wrn::sim::vm_detail {

namespace {

// Dialog kinds.
constexpr std::uint8_t kShowNotification = 8;
constexpr std::uint8_t kRemoveNotification = 9;
constexpr std::uint8_t kChangeNotification = 10;
constexpr std::uint8_t kAddToNotification = 28;
constexpr std::uint8_t kPhoneBook = 6;
// Answers true on its first run in waitOnce, without the tick of waiting.
constexpr std::uint8_t kAnsweredAtOnce = 18;
constexpr std::uint8_t kChangeAppearance = 21;
constexpr std::uint8_t kBabyNames = 23;
constexpr std::uint8_t kTypePicker = 52;
constexpr std::uint8_t kThreeButtons = 2;

// Operand byte 7.
constexpr std::uint8_t kAnswerAtOnce = 0x01;
// Sends a message kind to waitOnce even where the World has message dialogs.
constexpr std::uint8_t kNoMessageDialog = 0x80;
// Operand byte 8.
constexpr std::uint8_t kSemiGlobalTexts = 0x01;
constexpr std::uint8_t kGlobalTexts = 0x40;

bool isMessage(std::uint8_t kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 4; }

bool isPicker(std::uint8_t kind) {
    return std::find(kPickerDialogs.begin(), kPickerDialogs.end(), kind) != kPickerDialogs.end();
}

// Kind 2 has three buttons and kind 1 two; the other message kinds, 0 and 4, have one.
std::size_t buttonCount(std::uint8_t kind) { return kind == kThreeButtons ? 3 : kind == 1 ? 2 : 1; }

// Without a player's side the kind waits one tick, then answers true unless it was declined.
std::uint16_t waitOnce(Execution& run, Frame& frame, std::uint8_t kind, bool declined) {
    if (frame.dialogPending) {
        frame.dialogPending = 0;
        return done(!declined);
    }
    if (kind == kAnsweredAtOnce) return done(true);
    // Called for its check alone: a picker without an object array stops with an error here just
    // as it would when really asking.
    if (isPicker(kind)) pickerStack(run, frame);
    frame.dialogPending = 1;
    return kNotDone;
}

std::uint16_t askPlayer(Execution& run, const bhav::Instruction& instruction, Frame& frame, std::int16_t& id) {
    const std::uint8_t kind = instruction.operands[5];
    const std::uint8_t flags = instruction.operands[7];
    World& world = run.world();
    // The route is worked out again on every run, so a waiting frame gets back to the method that
    // asked only while the World's switch stays as it was.
    if (kind == kPhoneBook && world.phoneBookDialogs) return run.phoneBookDialog(instruction, frame);
    if (kind == kChangeAppearance && world.changeAppearanceDialogs) return run.changeAppearanceDialog(frame);
    if (kind == kBabyNames && world.babyNameDialogs) return run.babyNameDialog(frame);
    if (kind == kTypePicker && world.typePickerDialogs) return run.typePickerDialog(instruction, frame);
    // Needs both the group and the switch. It reaches waitOnce for other kinds too, so any of them
    // that waits there answers false as well.
    const bool declined = frame.codeGroup == kDeclinedGroup && world.groupDialogSwitch;
    if (isMessage(kind) && world.messageDialogs && !(flags & kNoMessageDialog) && !declined)
        return run.messageDialog(instruction, frame, id);
    return waitOnce(run, frame, kind, declined);
}

std::uint16_t dialog(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t kind = instruction.operands[5];
    const std::uint8_t flags = instruction.operands[7];
    // Bits 4 to 6 of byte 7 choose the temp, 0 to 7: flags 0x30 give temp 3. It is a reference
    // because notifications keep their id in it and the three-button message writes its answer
    // there.
    std::int16_t& id = run.thread.temps[(flags >> 4) & 7];
    switch (kind) {
    case kShowNotification:
    case kChangeNotification:
    case kAddToNotification:
        return done(run.textNotification(instruction, frame, id));
    case 22:
    case 25:
    case 57:
        return done(true);
    case kRemoveNotification:
        return done(run.world().removeNotification(id));
    default:
        break;
    }
    // Tested after the switch, so this bit has no effect on notification kinds.
    if (flags & kAnswerAtOnce) return done(true);
    return askPlayer(run, instruction, frame, id);
}

} // namespace

std::uint32_t dialogTextGroup(CodeSource& code, const Frame& frame, std::uint8_t textFlags) {
    if (textFlags & kSemiGlobalTexts) return code.semiGlobalGroup(frame.codeGroup);
    if (textFlags & kGlobalTexts) return kGlobalGroup;
    return frame.codeGroup;
}

std::string dialogText(CodeSource& code, std::uint32_t group, std::int32_t id) {
    // Checked before the subtraction below, because 0 - 1 cast to std::size_t would become a huge
    // index. Id 1 reads entry 0.
    if (id < 1) return {};
    return code.string(group, kDialogTexts, static_cast<std::size_t>(id - 1)).value_or("");
}

SimObject& pickerStack(Execution& run, const Frame& frame) {
    // A null world ends in the same error as a missing object. The returned reference is to the
    // World's own object, so it should not be kept across ticks.
    SimObject* stack = run.worldOrNull ? run.worldOrNull->find(run.stackValue(frame)) : nullptr;
    if (!stack || stack->objectArrays.empty()) stop(Outcome::error, "bad object array", "Dialog picker");
    return *stack;
}

std::uint16_t Execution::messageDialog(const bhav::Instruction& instruction, Frame& frame, std::int16_t& id) {
    const auto& bytes = instruction.operands;
    const std::uint8_t kind = bytes[5];
    const std::int16_t asker = me().id;
    World& lot = world();
    if (frame.dialogPending) {
        // An entry that has gone answers as the first button does.
        std::optional<unsigned char> button = lot.messageRequests.take(asker, 0);
        // No value means the player hasn't answered yet; the frame stays pending and asks again
        // next tick.
        if (!button) return kNotDone;
        frame.dialogPending = 0;
        // The first button answers true and leaves the temp alone. The second and third both
        // answer false, and the temp tells them apart: 0 for the second, 1 for the third.
        if (kind == kThreeButtons && *button != 0) {
            if (*button == 1) id = 0;
            if (*button == 2) id = 1;
            return done(false);
        }
        return done(*button == 0);
    }

    const std::uint8_t textFlags = bytes[8];
    // The given bit of byte 8 decides whether a text id comes from a temp or from the operands. A
    // temp of 0 or less simply yields an empty text.
    auto textId = [&](std::uint8_t bit, std::size_t temp, std::int32_t written) {
        return textFlags & bit ? std::int32_t{thread.temps[temp]} : written;
    };
    // The third button's id is split over bytes 0 and 2, low byte first: 0x2C and 0x01 give 300.
    const std::array<std::int32_t, 3> buttonIds = {textId(0x04, 1, bytes[3]), textId(0x08, 2, bytes[4]),
                                                   textId(0x20, 4, bytes[0] | bytes[2] << 8)};
    const std::int32_t titleId = textId(0x10, 3, bytes[6]);
    const std::int32_t messageId = textId(0x02, 0, bytes[13] | bytes[14] << 8);

    // Each text starts with no picture, so the message's own tokens choose the one shown.
    const std::uint32_t group = dialogTextGroup(code, frame, textFlags);
    TokenPicture picture;
    auto expanded = [&](std::int32_t textIdValue) {
        picture = {};
        return expandTokens(dialogText(code, group, textIdValue), frame, picture);
    };
    World::MessageRequest request;
    request.asker = asker;
    request.style = kind;
    for (std::size_t button = 0; button < buttonCount(kind); ++button)
        request.buttons.push_back(expanded(buttonIds[button]));
    request.firstText = expanded(titleId);
    // Must be the last text expanded, because the picture it leaves behind is the one used below.
    request.secondText = expanded(messageId);
    // The stack object stands in only when bits 1 to 3 of byte 7 are 0 and no token chose a
    // picture. With other values, such as 0x02 in byte 7, a picture chosen by a token is still
    // kept.
    if (((bytes[7] >> 1) & 7) == 0 && picture == TokenPicture{})
        if (SimObject* stack = lot.find(stackValue(frame))) picture = pictureOf(*stack);
    request.pictureNeighbor = picture.neighbor;
    request.pictureGuid = picture.objectGuid;
    lot.askMessage(std::move(request));
    frame.dialogPending = 1;
    return kNotDone;
}

void installDialogs(VmHooks& hooks) {
    hooks.dialog = dialog;
    hooks.cameraControl = cameraControl;
}

} // namespace wrn::sim::vm_detail

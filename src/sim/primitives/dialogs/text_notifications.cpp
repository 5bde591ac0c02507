/*
 * Shows, changes or extends a text notification for the dialog instruction. The text is looked up
 * and its tokens expanded first, since a token may choose the picture; then operand byte 7 settles
 * the picture, byte 12 the style and subject, and the result is shown as new or merged into the
 * notification whose id the caller's temp holds. The options are applied last, when the id is
 * certain, and a failed show or change leaves them untouched.
 */
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/primitives/dialogs/dialogs.h"
#include "sim/vm/vm.h"

// Text notifications: dialog kinds 8 (show), 10 (change the text) and 28 (add to the text) of opcode 36.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::uint8_t kShow = 8;
constexpr std::uint8_t kAppend = 28;
constexpr std::uint8_t kPictureOfStack = 0;
constexpr std::uint8_t kPictureOfNeighbor = 2;
constexpr std::uint8_t kIndexFromTemp = 0x02; // of the text flags
constexpr std::uint8_t kHighestStyle = 2;
// Styles 4 and 5 exist only in the operand; both are turned into style 0 before the notification
// is made.
constexpr std::uint8_t kSubjectStyle = 4;        // takes the subject from temp 1, then counts as style 0
constexpr std::uint8_t kSubjectPictureStyle = 5; // also the picture's neighbor from temp 2

// Gathers what the steps below settle, as each may override the picture or subject left by an
// earlier one.
struct Shown {
    std::string text;
    Execution::TokenPicture picture;
    std::int16_t subject = 0;
    std::uint8_t style = 0;
};

// The options go to the notification; a change of either is a change of the notification.
void setOptions(World& world, std::int16_t id, std::array<std::uint8_t, 2> options) {
    for (Notification& notification : world.notifications)
        if (notification.id == id) {
            // Equal options return before the stamp moves, so that repeating the same instruction
            // doesn't count as a change. An id that matches no notification is ignored.
            if (notification.options == options) return;
            notification.options = options;
            notification.stamp = ++world.notificationStamp;
            return;
        }
}

} // namespace

bool Execution::textNotification(const bhav::Instruction& instruction, Frame& frame, std::int16_t& id) {
    const auto& bytes = instruction.operands;
    const std::uint8_t kind = bytes[5];
    const std::uint8_t textFlags = bytes[8];
    std::int32_t index = bytes[13] | bytes[14] << 8;
    // A negative temp 0 falls back to the operand's index. Zero is accepted and gives an empty
    // text, as ids start at 1.
    if ((textFlags & kIndexFromTemp) && thread.temps[0] >= 0) index = thread.temps[0];
    Shown shown;
    shown.text = expandTokens(dialogText(code, dialogTextGroup(code, frame, textFlags), index), frame, shown.picture);

    const std::int16_t stackId = stackValue(frame);
    switch ((bytes[7] >> 1) & 7) {
    case kPictureOfStack:
        // A picture chosen by a token wins, and then the subject isn't taken from the stack object
        // either.
        if (shown.picture == TokenPicture{})
            if (SimObject* stack = world().find(stackId)) {
                shown.picture = pictureOf(*stack);
                shown.subject = stack->id;
            }
        break;
    case kPictureOfNeighbor:
        if (!world().neighbor(stackId)) stop(Outcome::error, "neighbor not found", std::to_string(stackId));
        shown.picture = TokenPicture{stackId, 0};
        break;
    default:
        // The remaining modes show no picture, not even one a token chose.
        shown.picture = {};
        break;
    }

    shown.style = bytes[12];
    if (shown.style == kSubjectStyle || shown.style == kSubjectPictureStyle) {
        shown.subject = thread.temps[1];
        // An unknown neighbor in temp 2 leaves the picture settled above in place.
        if (shown.style == kSubjectPictureStyle && world().neighbor(thread.temps[2]))
            shown.picture.neighbor = thread.temps[2];
        shown.style = 0;
    }

    const std::array<std::uint8_t, 2> options = {bytes[9], bytes[10]};
    if (kind == kShow) {
        // Checked for new notifications only, because a change passes no style on. The id in the
        // temp isn't touched on this refusal.
        if (shown.style > kHighestStyle) return false;
        Notification notification;
        notification.kind = shown.style;
        notification.text = std::move(shown.text);
        notification.pictureNeighbor = shown.picture.neighbor;
        notification.pictureGuid = shown.picture.objectGuid;
        notification.subject = shown.subject;
        notification.options = options;
        // Writes the new id into the temp the instruction chose, from where later change, add and
        // remove instructions read it.
        id = world().showNotification(std::move(notification));
    } else if (!world().modifyNotification(id, std::move(shown.text), shown.picture.neighbor, shown.picture.objectGuid,
                                           shown.subject, kind == kAppend)) {
        return false;
    }
    setOptions(world(), id, options);
    return true;
}

} // namespace wrn::sim::vm_detail

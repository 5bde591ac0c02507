/*
 * Runs notification instructions through a NotificationLot and checks what lands in the World:
 * text, picture, subject, options, id and stamp. Each instruction is packed from Operands by
 * notification(). Kind 8 adds an entry and writes its id into a temp; kinds 10 and 28 read that
 * temp to find the entry again, so a show has to come first. The World's notificationStamp counts
 * changes, and the changed entry carries the new count.
 */
#include "sim/core/code_source.h"
#include "support/text_lot_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace wrn::sim {
namespace {

using test::StepAnswer;
using test::TextLot;
using Picture = vm_detail::Execution::TokenPicture;

// Object ids, which are a numbering apart from neighbor ids: Mia is object 1 but neighbor 2, and
// object 2 is the lamp.
constexpr std::int16_t kMiaObject = 1;
constexpr std::int16_t kLampObject = 2;
// Set in the answer of a step that ran to its end; bit 0 holds the result, so 0x101 is true and
// 0x100 false.
constexpr std::uint16_t kDone = 0x100;

struct Operands {
    // Goes into byte 5; the two options go into bytes 9 and 10.
    std::uint8_t kind = 8;
    std::uint8_t flags = 0;     // byte 7: bits 1-3 the picture source, bits 4-6 the id temp
    std::uint8_t textFlags = 0; // byte 8
    // Counts from 1: 1 is the table's first text, while 0 or a number past the end gives an empty
    // text.
    std::uint16_t index = 1;    // bytes 13-14
    std::uint8_t style = 0;     // byte 12
    std::uint8_t optionA = 0;
    std::uint8_t optionB = 0;
};

bhav::Instruction notification(const Operands& o) {
    return test::instructionOf(36, {0, 0, 0, 0, 0, o.kind, 0, o.flags, o.textFlags, o.optionA, o.optionB, 0, o.style,
                                    static_cast<std::uint8_t>(o.index), static_cast<std::uint8_t>(o.index >> 8)});
}

// TextLot with the notification texts of its own, semi-global and global groups.
struct NotificationLot : TextLot {
    NotificationLot() {
        code.texts[{kCodeGroup, 301}] = {"Hello $Me", "Second", "$Neighbor waves"};
        code.texts[{kSemiGlobalGroup, 301}] = {"semi one", "semi two"};
        code.texts[{kGlobalGroup, 301}] = {"global one"};
    }
    // Needs at least one notification, since back() on an empty vector is undefined.
    const Notification& last() const { return world.notifications.back(); }
};

TEST(TextNotifications, kindEightShowsTheExpandedTextAndPutsItsIdIntoTheTemp) {
    NotificationLot lot;
    lot.setStack(kLampObject);
    lot.thread.temps[3] = -5;
    StepAnswer answer = lot.run(notification({.flags = 3 << 4, .style = 1, .optionA = 7, .optionB = 9}));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(answer.value, kDone | 1);
    ASSERT_EQ(lot.world.notifications.size(), 1u);
    const Notification& shown = lot.last();
    EXPECT_EQ(shown.text, "Hello Mia");
    EXPECT_EQ(shown.kind, 1);
    EXPECT_EQ(shown.pictureNeighbor, 0);
    EXPECT_EQ(shown.pictureGuid, TextLot::kLampGuid);
    EXPECT_EQ(shown.subject, kLampObject);
    EXPECT_EQ(shown.options, (std::array<std::uint8_t, 2>{7, 9}));
    EXPECT_EQ(lot.thread.temps[3], shown.id);
    EXPECT_EQ(shown.id, 1);
    EXPECT_EQ(shown.stamp, 1);
    EXPECT_EQ(lot.world.notificationStamp, 1);
}

// Bit 0x01 picks the semi-global group and 0x40 the global one; with both set, 0x41, semi-global
// wins. Bit 0x02 takes the number from temp 0: 2 gives "Second" although the operand says 1, 0
// gives no text, and -1 gives text 1, the operand's own number. A missing text still makes a
// notification, an empty one.
TEST(TextNotifications, theTextComesFromTable301OfTheGroupByteEightChooses) {
    const struct {
        std::uint8_t textFlags;
        std::int16_t temp0;
        std::uint16_t index;
        const char* text;
    } cases[] = {
        {0x00, 3, 2, "Second"},     {0x01, 3, 2, "semi two"}, {0x40, 3, 1, "global one"},
        {0x41, 3, 1, "semi one"},   {0x02, 2, 1, "Second"},   {0x02, 0, 1, ""},
        {0x02, -1, 1, "Hello Mia"}, {0x00, 3, 0, ""},         {0x00, 3, 9, ""},
    };
    for (const auto& c : cases) {
        NotificationLot lot;
        lot.thread.temps[0] = c.temp0;
        // The id goes to temp 1, so it can't overwrite the text number in temp 0.
        StepAnswer answer = lot.run(notification({.flags = 1 << 4, .textFlags = c.textFlags, .index = c.index}));
        ASSERT_FALSE(answer.stopped) << answer.message;
        ASSERT_EQ(lot.world.notifications.size(), 1u);
        EXPECT_EQ(lot.last().text, c.text) << int{c.textFlags} << " " << c.temp0 << " " << c.index;
    }
}

TEST(TextNotifications, kindTenReplacesTwentyEightAppendsAndAnUnknownIdAnswersFalse) {
    NotificationLot lot;
    ASSERT_FALSE(lot.run(notification({.flags = 2 << 4, .index = 2})).stopped);
    const std::int16_t id = lot.thread.temps[2];
    lot.setStack(kMiaObject);
    StepAnswer changed = lot.run(notification({.kind = 10, .flags = 2 << 4, .index = 1}));
    EXPECT_EQ(changed.value, kDone | 1);
    EXPECT_EQ(lot.last().text, "Hello Mia");
    EXPECT_EQ(lot.last().pictureNeighbor, TextLot::kMia);
    EXPECT_EQ(lot.last().subject, kMiaObject);
    // Appending puts no separator between the old and the new text.
    StepAnswer added = lot.run(notification({.kind = 28, .flags = 2 << 4, .index = 2}));
    EXPECT_EQ(added.value, kDone | 1);
    EXPECT_EQ(lot.last().text, "Hello MiaSecond");
    EXPECT_EQ(lot.world.notificationStamp, 3);
    EXPECT_EQ(lot.thread.temps[2], id);

    // No entry has this id. Both kinds then answer false without stopping, and text and stamp stay
    // as they were.
    lot.thread.temps[2] = static_cast<std::int16_t>(id + 1);
    for (std::uint8_t kind : {10, 28}) {
        StepAnswer missing = lot.run(notification({.kind = kind, .flags = 2 << 4, .index = 1}));
        EXPECT_EQ(missing.value, kDone) << int{kind};
    }
    EXPECT_EQ(lot.last().text, "Hello MiaSecond");
    EXPECT_EQ(lot.world.notificationStamp, 3);
}

TEST(TextNotifications, optionsChangeTheStampOnlyWhenTheyChange) {
    NotificationLot lot;
    ASSERT_FALSE(lot.run(notification({.optionA = 7, .optionB = 9})).stopped);
    EXPECT_EQ(lot.world.notificationStamp, 1);
    lot.thread.temps[0] = lot.last().id;
    ASSERT_FALSE(lot.run(notification({.kind = 10, .optionA = 7, .optionB = 9})).stopped);
    EXPECT_EQ(lot.world.notificationStamp, 2);
    EXPECT_EQ(lot.last().stamp, 2);
    ASSERT_FALSE(lot.run(notification({.kind = 10, .optionA = 7, .optionB = 8})).stopped);
    // The replacement counts once for the text and once more for the changed option, so 2 becomes
    // 4; with equal options it went from 1 to 2.
    EXPECT_EQ(lot.world.notificationStamp, 4);
    EXPECT_EQ(lot.last().stamp, 4);
    EXPECT_EQ(lot.last().options, (std::array<std::uint8_t, 2>{7, 8}));
}

TEST(TextNotifications, thePictureSourceOfByteSeven) {
    const struct {
        const char* name;
        std::uint8_t source;
        // An object id for source 0 but a neighbor id for source 2.
        std::int16_t stack;
        std::uint16_t index;
        Picture picture;
        std::int16_t subject;
    } cases[] = {
        {"the stack object's", 0, kLampObject, 1, {0, TextLot::kLampGuid}, kLampObject},
        {"none without a stack object", 0, 0, 1, {}, 0},
        // Neighbor 2 is Mia, object 2 the lamp: the text's own picture stays and names no object.
        {"the text's own", 0, kLampObject, 3, {TextLot::kMia, 0}, 0},
        {"the stack value's neighbor", 2, TextLot::kAnn, 1, {TextLot::kAnn, 0}, 0},
        {"none from source 1", 1, kLampObject, 3, {}, 0},
        {"none from source 7", 7, kLampObject, 1, {}, 0},
    };
    for (const auto& c : cases) {
        NotificationLot lot;
        lot.setStack(c.stack);
        StepAnswer answer =
            lot.run(notification({.flags = static_cast<std::uint8_t>(c.source << 1), .index = c.index}));
        ASSERT_FALSE(answer.stopped) << c.name << ": " << answer.message;
        EXPECT_EQ((Picture{lot.last().pictureNeighbor, lot.last().pictureGuid}), c.picture) << c.name;
        EXPECT_EQ(lot.last().subject, c.subject) << c.name;
    }
}

TEST(TextNotifications, pictureSourceTwoNeedsANeighborTheNeighborhoodKnows) {
    NotificationLot lot;
    lot.setStack(TextLot::kUnknown);
    // The stack value is used as a neighbor id here; 9 belongs to nobody, and the step stops with
    // an error instead of answering false.
    StepAnswer answer = lot.run(notification({.flags = 2 << 1}));
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, "neighbor not found");
    EXPECT_EQ(answer.detail, "9");
    EXPECT_TRUE(lot.world.notifications.empty());
}

// Temp 1 names the subject, Mia, while the picture's GUID still comes from the stack object, the
// lamp. Style 5 adds the neighbor in temp 2; style 4 ignores it. An unknown neighbor leaves 0 here
// and doesn't stop the step, unlike picture source 2.
TEST(TextNotifications, stylesFourAndFiveTakeTheirObjectFromTempsAndCountAsStyleZero) {
    const struct {
        std::uint8_t style;
        std::int16_t temp2;
        Picture picture;
    } cases[] = {
        {4, TextLot::kBo, {0, TextLot::kLampGuid}},
        {5, TextLot::kBo, {TextLot::kBo, TextLot::kLampGuid}},
        {5, TextLot::kUnknown, {0, TextLot::kLampGuid}},
    };
    for (const auto& c : cases) {
        NotificationLot lot;
        lot.setStack(kLampObject);
        lot.thread.temps[1] = kMiaObject;
        lot.thread.temps[2] = c.temp2;
        StepAnswer answer = lot.run(notification({.flags = 3 << 4, .style = c.style}));
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_EQ(answer.value, kDone | 1);
        EXPECT_EQ(lot.last().kind, 0) << int{c.style};
        EXPECT_EQ(lot.last().subject, kMiaObject) << int{c.style};
        EXPECT_EQ((Picture{lot.last().pictureNeighbor, lot.last().pictureGuid}), c.picture) << int{c.style};
    }
}

TEST(TextNotifications, aStyleAboveTwoShowsNothingAndAnswersFalse) {
    for (std::uint8_t style : {3, 6, 255}) {
        NotificationLot lot;
        // The instruction names temp 1 for the id, so an untouched 11 shows that nothing was
        // written.
        lot.thread.temps[1] = 11;
        StepAnswer answer = lot.run(notification({.flags = 1 << 4, .style = style}));
        EXPECT_EQ(answer.value, kDone) << int{style};
        EXPECT_TRUE(lot.world.notifications.empty());
        EXPECT_EQ(lot.thread.temps[1], 11);
        EXPECT_EQ(lot.world.notificationStamp, 0);
    }
}

} // namespace
} // namespace wrn::sim

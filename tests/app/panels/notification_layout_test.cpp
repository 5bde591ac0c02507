/*
 * Checks how a notification bubble is filled: which pictures it asks for, how they are scaled, and
 * how the bubble grows around its text. Most tests call the stack's fill directly through filled
 * and measure the resulting windows; the test of late pictures adds notifications and runs frames
 * instead. Portraits, thumbnails and object owners come from maps the tests set, and asked records
 * the requests made. Expected sizes are derived from the template constants plus the growth, so
 * they hold for whatever font measurements the screen gives.
 */
#include "notification_stack_fixture.h"

#include "app/catalog/child_window.h"
#include "content/ui/ui_pictures.h"
#include "ui/script/parse.h"

#include <gmock/gmock.h>

namespace app::test {
namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;
using Bubble = NotificationStack::Bubble;

// Long enough to need more lines than the template's text window holds, even at the greatest
// width.
constexpr const char* kLongText =
    "Your Zora walked to the mailbox in the rain, sorted every letter by the colour of its stamp, and came back "
    "with a smile, a wage and a story about a cat that followed the postman all the way down the street.";

class NotificationLayoutTest : public NotificationStackFixture {
protected:
    // Fills a bubble outside the stack's queue, so no frame has to run and nothing waits or moves.
    Bubble filled(const Notification& notification) {
        Bubble bubble;
        stack.fill(*screen, bubble, notification, look);
        return bubble;
    }
    // The subject is the second object a notification is about; 0 means there is none.
    Notification note(int kind, std::int16_t neighbor = 0, std::uint32_t guid = 0, std::int16_t subject = 0,
                      std::string text = "Hello") {
        Notification made;
        made.id = 1;
        made.kind = static_cast<std::int16_t>(kind);
        made.text = std::move(text);
        made.pictureNeighbor = neighbor;
        made.pictureGuid = guid;
        made.subject = subject;
        made.stamp = 1;
        return made;
    }
    // Position relative to the outermost window, so it can be compared with the template wherever
    // the bubble stands on the screen.
    std::array<int, 4> areaOf(int h) const {
        const wrn::ui::Point at = screen->origin(h);
        const wrn::ui::Point root = screen->origin(topOf(h));
        return {at.x - root.x, at.y - root.y, screen->width(h), screen->height(h)};
    }
    int topOf(int h) const {
        while (screen->parent(h) >= 0)
            h = screen->parent(h);
        return h;
    }
    // A wrapped probe window in the text's font: whether the text fits h at that width, and its line starts.
    int probe(const std::string& text, int width) {
        const int h = screen->addWindows(
            wrn::ui::parse("<LEGACY iid=IGZWinText font=NotificationText area=(0,0,10,10)>"), 0, 0, -1);
        screen->setWrapped(h, true);
        screen->setText(h, text);
        screen->resize(h, width, 10);
        return h;
    }
    const panels::NotePlace& placeIn(int kind, std::uint32_t id) const {
        // Static, so the returned references stay valid and the places are built once for all
        // tests.
        static std::vector<panels::NotePlace> places[3] = {panels::noteRolePlaces(0), panels::noteRolePlaces(1),
                                                           panels::noteRolePlaces(2)};
        for (const panels::NotePlace& place : places[kind])
            if (place.id == id) return place;
        throw std::logic_error("no such window");
    }
};

TEST_F(NotificationLayoutTest, theMainPictureFollowsTheKindTheNeighborTheObjectAndTheSecondSubject) {
    openNotes();
    portraits[{21, 0}] = solid(100, 100);
    portraits[{21, 40}] = solid(30, 30);
    pictures[{500, 64}] = solid(50, 50);
    pictures[{500, 40}] = solid(30, 20);
    // An entry that exists but has no width, unlike portrait 23, which has no entry at all. The
    // first is treated as final and the second as still to come, so only the second leaves the
    // bubble pending.
    pictures[{501, 40}] = wrn::tga::Pixels{};
    objectNeighbors[7] = 21;
    objectNeighbors[8] = 22;
    // The second subject decides the size for kind 1: object 7 belongs to Zora 21, the one
    // pictured, so the 40-pixel portrait is used as it is. Object 8 belongs to Zora 22, so the
    // whole 100 × 100 portrait is scaled to 40. Kind 0 scales the whole portrait to 56 and is the
    // only one here with a shadow.
    const struct {
        const char* name;
        int kind;
        std::int16_t neighbor;
        std::uint32_t guid;
        std::int16_t subject;
        std::vector<std::string> asks;
        std::array<std::uint32_t, 2> size; // 0 × 0: 0x3000 hidden
        bool shadow;
        std::string tip;
        bool pending;
    } cases[] = {
        {"kind 0, a Zora: the whole portrait scaled", 0, 21, 0, 0, {"portrait 21 0"}, {56, 56}, true, "Zora 21", false},
        {"kind 1, the same Zora: 40 unscaled", 1, 21, 0, 7, {"portrait 21 40"}, {30, 30}, false, "Zora 21", false},
        {"kind 1, another Zora: whole and scaled", 1, 21, 0, 8, {"portrait 21 0"}, {40, 40}, false, "Zora 21", false},
        {"kind 0, an object: 64 unscaled", 0, 0, 500, 0, {"picture 500 64"}, {50, 50}, false, "Object 500", false},
        {"kind 2, an object: 40", 2, 0, 500, 0, {"picture 500 40"}, {30, 20}, false, "Object 500", false},
        {"no subject", 0, 0, 0, 0, {}, {0, 0}, false, "", false},
        {"a portrait not ready", 1, 23, 0, 0, {"portrait 23 40"}, {0, 0}, false, "", true},
        {"a picture without width", 1, 0, 501, 0, {"picture 501 40"}, {0, 0}, false, "", false},
    };
    for (const auto& each : cases) {
        // The record is emptied for each case, because the comparison below is exact and also
        // rules out extra requests, such as one for the second subject's picture.
        asked.clear();
        const Bubble bubble = filled(note(each.kind, each.neighbor, each.guid, each.subject));
        EXPECT_THAT(asked, ElementsAreArray(each.asks)) << each.name;
        EXPECT_EQ(bubble.pending, each.pending) << each.name;
        const int group = role(bubble, kNotePicture);
        const int holder = role(bubble, kNotePictureHolder);
        const int shadow = childWindow(*screen, holder, kNoteShadowWindow);
        EXPECT_EQ(screen->visible(group), each.size[0] != 0) << each.name;
        EXPECT_EQ(screen->visible(shadow), each.shadow) << each.name;
        // A hidden group has no picture to read, so the size and tip checks apply only to visible
        // ones.
        if (each.size[0] == 0) continue;
        const wrn::tga::Pixels shown = pictureOf(childWindow(*screen, holder, kNotePictureWindow));
        EXPECT_EQ((std::array{shown.width, shown.height}), each.size) << each.name;
        EXPECT_EQ(screen->tip(group), each.tip) << each.name;
        if (each.shadow) {
            EXPECT_EQ(pictureOf(shadow).width, 64u) << "scaled to the shadow window: " << each.name;
        }
    }
}

TEST_F(NotificationLayoutTest, theShadowIsTheSilhouetteOffsetByItsConstantsOrFiveAndFive) {
    // Transparent except for an opaque block off the centre, so the silhouette has edges and a
    // wrong offset changes the picture.
    wrn::tga::Pixels portrait{100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 0)};
    for (std::uint32_t y = 30; y < 70; ++y)
        for (std::uint32_t x = 20; x < 60; ++x)
            portrait.rgba[(y * 100 + x) * 4 + 3] = 255;
    portraits[{21, 0}] = portrait;
    // The offset is applied at the portrait's own size before scaling, so 5 pixels of 100 become
    // 3.2 in the 64-pixel shadow. Scaling first would move the shadow too far.
    const auto expected = [&](int dx, int dy) {
        return wrn::content::scaled(wrn::content::placed(wrn::content::portraitSilhouette(portrait), 100, 100, dx, dy),
                                    64, 64)
            .rgba;
    };
    const struct {
        std::vector<std::string> constants;
        int dx;
        int dy;
    } cases[] = {{{}, 5, 5}, {{"kShadowOffsetX=12", "kShadowOffsetY=-3"}, 12, -3}};
    for (const auto& each : cases) {
        openNotes(panels::noteResources(panels::noteLayoutsText(true, {"kMaxWidth=400"}, each.constants)));
        // Starts over with an empty stack, so nothing kept from the first case's layouts can
        // decide the second offset.
        stack = {};
        const Bubble bubble = filled(note(0, 21));
        const int shadow = childWindow(*screen, role(bubble, kNotePictureHolder), kNoteShadowWindow);
        EXPECT_EQ(pictureOf(shadow).rgba, expected(each.dx, each.dy)) << each.dx;
        // Guards the check above: if shifting made no difference to the pixels, any offset would
        // pass.
        EXPECT_NE(pictureOf(shadow).rgba, expected(each.dx + 4, each.dy)) << "the offset shows";
    }
}

TEST_F(NotificationLayoutTest, theSecondSubjectDiffersByItsZoraOrItsObject) {
    openNotes();
    // Objects 7 and 8 stand for Zoras 21 and 22. Object 9 has neither a Zora nor a guid, so it
    // never counts as a second subject, while 10 is a plain object with guid 600.
    objectNeighbors = {{7, 21}, {8, 22}};
    objectGuids = {{9, 0}, {10, 600}};
    const struct {
        const char* name;
        std::int16_t neighbor;
        std::uint32_t guid;
        std::int16_t subject;
        bool differs;
    } cases[] = {
        {"no second subject", 21, 0, 0, false},     {"another Zora", 21, 0, 8, true},
        {"the same Zora", 21, 0, 7, false},         {"a Zora beside an object", 0, 600, 8, true},
        {"no Zora and no object", 21, 0, 9, false}, {"an object beside a Zora", 21, 0, 10, true},
        {"another object", 0, 601, 10, true},       {"the same object", 0, 600, 10, false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(stack.extraDiffers(note(0, each.neighbor, each.guid, each.subject), look), each.differs) << each.name;
}

TEST_F(NotificationLayoutTest, kindZeroShowsTheSecondPictureOnlyWhenItDiffersAndIsThere) {
    openNotes();
    portraits[{21, 0}] = solid(100, 100);
    portraits[{22, 40}] = solid(24, 24);
    pictures[{600, 40}] = solid(20, 16);
    // Object 11 belongs to Zora 23, who has no portrait. The main picture is there in that case,
    // so the second one alone is enough to make the bubble pending.
    objectNeighbors = {{7, 21}, {8, 22}, {11, 23}};
    objectGuids = {{10, 600}};
    const struct {
        const char* name;
        std::int16_t subject;
        std::array<std::uint32_t, 2> size; // 0 × 0: hidden
        std::string tip;
        bool pending;
    } cases[] = {
        {"another Zora's 40-pixel portrait", 8, {24, 24}, "Zora 22", false},
        {"an object's 40-pixel thumbnail", 10, {20, 16}, "Object 600", false},
        {"the same Zora", 7, {0, 0}, "", false},
        {"a portrait not ready", 11, {0, 0}, "", true},
    };
    for (const auto& each : cases) {
        const Bubble bubble = filled(note(0, 21, 0, each.subject));
        const int group = role(bubble, kNoteSecondPicture);
        EXPECT_EQ(screen->visible(group), each.size[0] != 0) << each.name;
        EXPECT_EQ(bubble.pending, each.pending) << each.name;
        if (each.size[0] == 0) continue;
        const wrn::tga::Pixels shown =
            pictureOf(childWindow(*screen, role(bubble, kNoteSecondHolder), kNotePictureWindow));
        EXPECT_EQ((std::array{shown.width, shown.height}), each.size) << "unscaled: " << each.name;
        EXPECT_EQ(screen->tip(group), each.tip) << each.name;
    }
}

TEST_F(NotificationLayoutTest, aPendingBubbleWaitsTwoSecondsOrUntilItsPicturesCome) {
    openNotes();
    add(1, "late picture").pictureNeighbor = 21;
    frame();
    ASSERT_EQ(stack.waiting.size(), 1u);
    EXPECT_TRUE(stack.waiting[0].pending);
    const double made = stack.waiting[0].madeAt;
    // No portrait for 21 ever comes, so only the time limit can end the wait. The assertion inside
    // stops the loop should the bubble never be brought in.
    while (!stack.incoming) {
        frame();
        ASSERT_LT(stack.realClock, 10.0);
    }
    // The tiny allowance is for rounding in the summed frame times; the 0.05 seconds below allow
    // for the frame in which the limit is noticed.
    EXPECT_GE(stack.realClock - made, 2.0 - 1e-9);
    EXPECT_LT(stack.realClock - made, 2.0 + 0.05);
    EXPECT_FALSE(screen->visible(role(*stack.incoming, kNotePicture)));

    ASSERT_TRUE(settle());
    add(1, "picture on its way").pictureNeighbor = 22;
    frame();
    ASSERT_EQ(stack.waiting.size(), 1u);
    EXPECT_TRUE(stack.waiting[0].pending);
    // Remembered because the bubble is filled a second time when its portrait arrives, and that
    // must not change where it stands.
    const int place = screen->x(stack.waiting[0].window);
    portraits[{22, 40}] = solid(40, 40);
    frame();
    ASSERT_TRUE(stack.incoming) << "brought in as soon as the picture came";
    EXPECT_FALSE(stack.incoming->pending);
    EXPECT_TRUE(screen->visible(role(*stack.incoming, kNotePicture))) << "refilled";
    EXPECT_EQ(screen->x(stack.incoming->window), place);
}

TEST_F(NotificationLayoutTest, aShortTextKeepsTheTextWindowAndTheBubble) {
    openNotes();
    const Bubble bubble = filled(note(2, 0, 0, 0, "Hi"));
    const int text = role(bubble, kNoteText);
    EXPECT_EQ(areaOf(text), panels::kNoteText1);
    // The text needs 12 pixels beyond its own height, and the template window must already provide
    // them or the bubble would grow.
    EXPECT_LE(screen->textHeight(text) + 12, panels::kNoteText1[3]);
    EXPECT_EQ(screen->width(bubble.window), panels::kNoteWidth1);
    EXPECT_EQ(screen->height(bubble.window), panels::kNoteHeight1);
    EXPECT_FALSE(screen->visible(role(bubble, kNoteOverflowText)));
    EXPECT_EQ(areaOf(role(bubble, kNoteCloseCorner)), placeIn(2, kNoteCloseCorner).area);
}

TEST_F(NotificationLayoutTest, aLongerTextWidensFiveAtATimeAndTheBubbleWidensWithIt) {
    openNotes();
    const std::string words = "A text that takes two lines at first but fits one line when wider";
    const Bubble bubble = filled(note(2, 0, 0, 0, words));
    const int text = role(bubble, kNoteText);
    const int w0 = panels::kNoteText1[2];
    const int w = screen->width(text);
    // The text window grows by as much as the bubble does, so it may widen until the bubble is 400
    // wide. The last step can be shorter than 5, which is why this width is accepted as well.
    const int widest = 400 + w0 - panels::kNoteWidth1;
    ASSERT_GT(w, w0);
    EXPECT_TRUE((w - w0) % 5 == 0 || w == widest) << w;
    EXPECT_LE(screen->textHeight(text) + 12, panels::kNoteText1[3]) << "it fits";
    // A separate window 5 pixels narrower shows that widening stopped at the first step that fits.
    EXPECT_GT(screen->textHeight(probe(words, w - 5)) + 12, panels::kNoteText1[3]) << "and 5 less didn't";
    const int dw = w - w0;
    const auto grown = [&](std::uint32_t id) { return areaOf(role(bubble, id)); };
    EXPECT_EQ(screen->width(bubble.window), panels::kNoteWidth1 + dw);
    EXPECT_EQ(screen->height(bubble.window), panels::kNoteHeight1);
    EXPECT_EQ(grown(kNoteGrows)[2], panels::kNoteWidth1 - 8 + dw);
    EXPECT_EQ(grown(kNoteWidens)[2], placeIn(2, kNoteWidens).area[2] + dw);
    EXPECT_EQ(grown(kNoteCloseCorner)[0], placeIn(2, kNoteCloseCorner).area[0] + dw);
    // The buttons are 50 and 40 wide, and the space left over is split into three equal gaps. A
    // bubble 300 wide gives q = 70: the first button covers 70 to 120 and the second 190 to 230,
    // with 70 left at the right.
    const int q = (panels::kNoteWidth1 + dw - 50 - 40) / 3;
    EXPECT_EQ(grown(kNoteButton)[0], q);
    EXPECT_EQ(grown(kNoteCloseButton)[0], 50 + 2 * q);
    EXPECT_EQ(grown(kNoteButton)[1], placeIn(2, kNoteButton).area[1]);
}

TEST_F(NotificationLayoutTest, aTextTooHighAtTheWidestGrowsTheBubbleDown) {
    openNotes();
    portraits[{21, 0}] = solid(100, 100);
    const struct {
        int kind;
        std::int16_t neighbor;
    } cases[] = {{2, 0}, {0, 21}};
    // Kind 0 and kind 2 start from different templates, so both the text area and the bubble size
    // are picked by kind.
    for (const auto& each : cases) {
        const Bubble bubble = filled(note(each.kind, each.neighbor, 0, 0, kLongText));
        const std::array<int, 4> start = each.kind == 0 ? panels::kNoteText0 : panels::kNoteText1;
        const int bubbleWidth = each.kind == 0 ? panels::kNoteWidth0 : panels::kNoteWidth1;
        const int bubbleHeight = each.kind == 0 ? panels::kNoteHeight0 : panels::kNoteHeight1;
        const int text = role(bubble, kNoteText);
        EXPECT_EQ(screen->width(text), 400 + start[2] - bubbleWidth) << each.kind;
        // Widening comes first and height is added only at the greatest width. This one difference
        // is then added to the text window, the bubble and the position of everything below the
        // text.
        const int dh = screen->textHeight(text) + 12 - start[3];
        ASSERT_GT(dh, 0);
        EXPECT_EQ(screen->height(text), start[3] + dh);
        EXPECT_EQ(screen->height(bubble.window), bubbleHeight + dh);
        EXPECT_EQ(screen->width(bubble.window), 400) << "as wide as kMaxWidth";
        for (std::uint32_t id : {kNoteWidens, kNoteLowered, kNoteLoweredToo, kNoteCloseCorner, kNoteButton})
            EXPECT_EQ(areaOf(role(bubble, id))[1], placeIn(each.kind, id).area[1] + dh) << id;
        EXPECT_EQ(areaOf(role(bubble, kNoteGrows))[3], bubbleHeight - 8 + dh);
        // In kind 0 the picture belongs to the part that is lowered; in kind 2 its place at 8
        // doesn't depend on the text's height.
        EXPECT_EQ(areaOf(role(bubble, kNotePicture))[1], 8 + (each.kind == 0 ? dh : 0))
            << "kind 0's picture moves down";
    }
}

TEST_F(NotificationLayoutTest, pastTheSidePictureTheTextContinuesAcrossTheWholeWidth) {
    openNotes(panels::noteResources(panels::noteLayoutsText(true, {"kMaxWidth=240"})));
    portraits[{21, 40}] = solid(40, 40);
    const Bubble bubble = filled(note(1, 21, 0, 0, kLongText));
    const int text = role(bubble, kNoteText);
    const int overflow = role(bubble, kNoteOverflowText);
    // The side picture takes its width from the text, leaving this narrower column beside it.
    const int w = panels::kNoteText1[2] - panels::kNotePictureSide1;
    EXPECT_EQ(screen->width(text), w) << "kMaxWidth leaves no room to widen";
    const int step = screen->textLineStep(text);
    ASSERT_GE(step, 1);
    const int k = (panels::kNotePictureSide1 + step - 1) / step;
    const std::vector<std::size_t> starts = screen->wrappedLineStarts(probe(kLongText, w));
    // Line k must exist for the split, and one more makes sure the overflow holds at least two
    // lines.
    ASSERT_GE(starts.size(), static_cast<std::size_t>(k + 2));
    const std::string whole = kLongText;
    // Both windows are cut at the same line start, so together they hold the whole text with
    // nothing lost or repeated.
    EXPECT_EQ(screen->text(text), whole.substr(0, starts[k]));
    EXPECT_EQ(screen->height(text), step * k + 12);
    ASSERT_TRUE(screen->visible(overflow));
    EXPECT_EQ(screen->text(overflow), whole.substr(starts[k]));
    const int overflowHeight = screen->textHeight(overflow) + 12;
    // The overflow starts right after the k lines, not at the bottom of the text window, which is
    // 12 pixels lower. The two windows overlap by that margin, and the lines keep an even spacing.
    EXPECT_EQ(areaOf(overflow), (std::array{panels::kNoteText1[0], panels::kNoteText1[1] + step * k,
                                            panels::kNoteText1[2], overflowHeight}));
    // Growth is the distance from the bottom of the template's text area to the bottom of the
    // overflow.
    const int dh = panels::kNoteText1[1] + step * k + overflowHeight - (panels::kNoteText1[1] + panels::kNoteText1[3]);
    EXPECT_EQ(screen->height(bubble.window), panels::kNoteHeight1 + dh);
    EXPECT_EQ(areaOf(role(bubble, kNoteCloseButton))[1], placeIn(1, kNoteCloseButton).area[1] + dh);
    EXPECT_EQ(areaOf(role(bubble, kNotePicture))[0], panels::kNoteText1[0] + w) << "the side picture stays";
}

TEST_F(NotificationLayoutTest, withoutTheOptionalWindowsTheTextAndTheBubbleStillGrow) {
    openNotes(panels::noteResources(panels::noteLayoutsText(false)));
    portraits[{21, 40}] = solid(40, 40);
    const Bubble bubble = filled(note(1, 21, 0, 0, kLongText));
    const int text = role(bubble, kNoteText);
    // With no overflow window to continue in, the whole text stays beside the picture, and its
    // single window takes all the extra height.
    EXPECT_EQ(role(bubble, kNoteOverflowText), -1);
    const int dh = screen->textHeight(text) + 12 - panels::kNoteText1[3];
    ASSERT_GT(dh, 0);
    EXPECT_EQ(screen->height(text), panels::kNoteText1[3] + dh);
    EXPECT_EQ(screen->height(bubble.window), panels::kNoteHeight1 + dh);
}

TEST_F(NotificationLayoutTest, aHugeMaximumWidthEndsWithinTheScreen) {
    openNotes(panels::noteResources(panels::noteLayoutsText(true, {"kMaxWidth=2000000000"})));
    std::string words;
    // Eight copies keep the text from fitting early, so widening goes on until it meets the limit.
    for (int k = 0; k < 8; ++k)
        words += kLongText + std::string(" ");
    const Bubble bubble = filled(note(2, 0, 0, 0, words));
    // The script's limit is far beyond the screen, so the bubble stops at 1024, and the text
    // window keeps its usual distance from that width.
    EXPECT_EQ(screen->width(bubble.window), 1024);
    EXPECT_EQ(screen->width(role(bubble, kNoteText)), 1024 + panels::kNoteText1[2] - panels::kNoteWidth1);
}

} // namespace
} // namespace app::test

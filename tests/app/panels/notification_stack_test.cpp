/*
 * Steps the notification stack through its frames and checks where bubbles stand, which moves they
 * get and when they leave. A bubble goes from waiting to incoming to shown, and stack.phase tells
 * how far an entry has come: 1 while the shown bubbles are pushed down, 2 while the new one slides
 * in, 0 when neither is under way. Slides run on realClock and time-outs on gameClock, so a pause
 * holds up only the time-outs. Most expected places follow from the default distances: 8 from the
 * top, 10 from the right and 3 between.
 */
#include "notification_stack_fixture.h"

#include "support/captured_warnings.h"
#include "ui/script/parse.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace app::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Move = NotificationStack::Move;

constexpr const char* kMissing = "notifications: the layouts' UI script is missing, nothing is shown";

class NotificationStackTest : public NotificationStackFixture {};

// Where the moves put a window t seconds after they began, worked out move by move.
wrn::ui::Point expectedAt(wrn::ui::Point start, const std::vector<Move>& moves, double t) {
    // Sums are kept in doubles and rounded once at the end, so that no move adds a rounding error
    // of its own. From 1024 with moves of -220 in 0.3 s and 15 in 0.1 s, at t = 0.32 the first is
    // done, 0.02 s are left for the second, and x is 1024 - 220 + 3 = 807.
    double x = start.x;
    double y = start.y;
    for (const Move& move : moves) {
        const double done = std::clamp(t / move.seconds, 0.0, 1.0);
        x += move.dx * done;
        y += move.dy * done;
        if (done < 1) break;
        t -= move.seconds;
    }
    return {static_cast<int>(std::round(x)), static_cast<int>(std::round(y))};
}

TEST_F(NotificationStackTest, eachKindCopiesItsLayoutAtTheOriginAsATopWindow) {
    openNotes();
    // Kind 7 has no layout of its own and takes the one of kind 2.
    const struct {
        int kind;
        std::uint32_t layout;
    } cases[] = {{0, 0xA0000000}, {1, 0xB0000000}, {2, 0xC0000000}, {7, 0xC0000000}};
    for (const auto& each : cases) {
        const int h = stack.load(*screen, each.kind);
        ASSERT_GE(h, 0) << each.kind;
        EXPECT_EQ(screen->id(h), each.layout) << each.kind;
        EXPECT_EQ(screen->origin(h), (wrn::ui::Point{0, 0})) << each.kind;
        EXPECT_EQ(screen->parent(h), -1) << each.kind;
        EXPECT_NE(std::find(screen->topLevel.begin(), screen->topLevel.end(), h), screen->topLevel.end());
    }
    EXPECT_NE(stack.load(*screen, 0), stack.load(*screen, 0)) << "every bubble has a copy of its own";
}

TEST_F(NotificationStackTest, withoutTheLayoutOrItsScriptBubblesHaveNoWindowAndOneWarningSaysSo) {
    // Holds the layout of kind 0 only, so kinds 1 and 2 find a script but no layout in it.
    const std::string onlyKindZero =
        "<LEGACY iid=IGZWinGen id=0xA0000000 area=(0,0,10,10)>\n<LEGACY iid=IGZWinGen id=0x00000001 area=(0,0,4,4)>\n";
    const struct {
        const char* name;
        std::vector<wrn::test::RawEntry> resources;
    } cases[] = {
        {"no script", panels::notePictures()},
        {"no such layout", {wrn::test::scriptEntry(panels::kScriptGroup, panels::kNoteLayoutsScript, onlyKindZero)}}};
    for (const auto& each : cases) {
        wrn::diag::forgetWarnedSites();
        stack = {};
        list.clear();
        openNotes(each.resources);
        EXPECT_EQ(stack.load(*screen, 1), -1) << each.name;
        add(1, "one");
        add(2, "two");
        const std::vector<int> before = screen->topLevel;
        // Only warnings from these frames are counted, so the load above must not use up the one
        // that is due. Two notifications over many frames still give a single warning.
        const std::string said = wrn::test::warned([&] { EXPECT_TRUE(settle()) << each.name; });
        EXPECT_EQ(wrn::test::occurrences(said, kMissing), 1u) << each.name;
        EXPECT_EQ(screen->topLevel, before) << each.name;
        ASSERT_EQ(stack.shown.size(), 2u) << "they still come and go: " << each.name;
        EXPECT_EQ(stack.shown[0].window, -1);
        list.erase(list.begin());
        frame();
        EXPECT_EQ(stack.shown.size(), 1u) << each.name;
    }
}

TEST_F(NotificationStackTest, theConstantsAreReadOnceAndWithoutTheirScriptTheDefaultsHold) {
    openNotes(panels::noteResources(panels::noteLayoutsText(), panels::kGameNoteConstants));
    frame();
    EXPECT_EQ(stack.topOffset, 20);
    EXPECT_EQ(stack.rightOffset, 4);
    EXPECT_EQ(stack.margin, 6);
    // Written by hand between frames: a second reading of the script would put 20 back.
    stack.topOffset = 99;
    frame();
    EXPECT_EQ(stack.topOffset, 99) << "read on the first frame only";

    // A new stack has read nothing yet, so it looks for the constants again, now among resources
    // without them.
    stack = {};
    openNotes();
    frame();
    EXPECT_EQ(stack.topOffset, 8);
    EXPECT_EQ(stack.rightOffset, 10);
    EXPECT_EQ(stack.margin, 3);
}

TEST_F(NotificationStackTest, aBubbleSlidesInFromTheRightEdgeWithABounceAndEndsTenFromIt) {
    openNotes();
    add(1, "Paid");
    const int width = panels::kNoteWidth1;
    // The frame that brings it in puts it outside the right edge and starts the slide.
    for (int k = 0; k < 10 && stack.phase != 2; ++k)
        frame();
    ASSERT_EQ(stack.phase, 2);
    ASSERT_TRUE(stack.incoming);
    EXPECT_EQ(placeOf(1), (wrn::ui::Point{1024, 8}));
    // The slide goes 10 too far, comes back 15 and settles by 5. The left edge reaches 1004 -
    // width, then 1019 - width, and ends at 1014 - width, which is 10 clear of the right edge.
    const std::vector<Move> slide{{-(10 + width) - 10, 0, 0.3}, {15, 0, 0.1}, {-5, 0, 0.1}};
    EXPECT_EQ(stack.incoming->moves, slide);
    const double began = stack.incoming->movesStart;
    while (stack.incoming) {
        frame();
        // The frame may just have ended the slide and moved the bubble to shown, leaving no moves
        // to compare.
        if (stack.incoming) {
            EXPECT_EQ(placeOf(1), expectedAt({1024, 8}, slide, stack.realClock - began)) << stack.realClock - began;
        }
        ASSERT_LT(stack.realClock - began, 1.0);
    }
    EXPECT_THAT(shownIds(), ElementsAre(1));
    EXPECT_EQ(placeOf(1), (wrn::ui::Point{1014 - width, 8}));
    EXPECT_EQ(screen->x(bubbleOf(1)->window) + screen->width(bubbleOf(1)->window), 1014);
    EXPECT_GE(stack.realClock - began, 0.5 - 1e-9) << "the three moves take half a second";
}

TEST_F(NotificationStackTest, aSecondNotificationWaitsUntilTheFirstHasStoppedThenPushesItDown) {
    openNotes();
    add(1, "first");
    add(2, "second");
    frame();
    ASSERT_TRUE(stack.incoming);
    EXPECT_EQ(stack.incoming->id, 1u);
    EXPECT_EQ(stack.waiting.size(), 1u);
    bool pushed = false;
    for (int k = 0; k < 200 && stack.shown.size() < 2; ++k) {
        frame();
        // Moves on the shown bubble mark the first frame of the push down, the only one on which
        // they are compared.
        if (!pushed && !stack.shown.empty() && !stack.shown[0].moves.empty()) {
            pushed = true;
            // The room is the height of the new bubble plus the margin of 3. The bounce cancels
            // out, as room + 10 - 15 + 5 is room again.
            const int room = screen->height(bubbleOf(2)->window) + 3;
            EXPECT_THAT(stack.shown[0].moves, ElementsAre(Move{0, room + 10, 0.3}, Move{0, -15, 0.1}, Move{0, 5, 0.1}));
            EXPECT_EQ(stack.phase, 1);
            EXPECT_EQ(placeOf(1), (wrn::ui::Point{1014 - panels::kNoteWidth1, 8})) << "it had stopped";
        }
    }
    ASSERT_TRUE(pushed);
    ASSERT_TRUE(settle());
    EXPECT_THAT(shownIds(), ElementsAre(2, 1));
    EXPECT_EQ(placeOf(2), (wrn::ui::Point{1014 - panels::kNoteWidth1, 8}));
    EXPECT_EQ(placeOf(1), (wrn::ui::Point{1014 - panels::kNoteWidth1, 8 + panels::kNoteHeight1 + 3}));
}

TEST_F(NotificationStackTest, theSlideOfTheSecondBeginsOnlyAfterThePushDownEnded) {
    openNotes();
    add(1, "first");
    add(2, "second");
    double pushEnded = -1;
    double slideBegan = -1;
    for (int k = 0; k < 400 && slideBegan < 0; ++k) {
        // Taken before the frame, so that the frame on which the moves run out can be told from
        // those before the push.
        const bool wasPushing = stack.shown.size() == 1 && !stack.shown[0].moves.empty();
        frame();
        if (wasPushing && stack.shown[0].moves.empty()) pushEnded = stack.realClock;
        if (stack.phase == 2 && stack.incoming->id == 2) slideBegan = stack.incoming->movesStart;
    }
    // Both times start at -1, so a push or a slide that never came fails here or on the next line.
    ASSERT_GT(pushEnded, 0);
    EXPECT_GE(slideBegan, pushEnded);
}

TEST_F(NotificationStackTest, aHigherPriorityGoesFirstAndAnIncomingBubbleTakesTheTopWhateverItsPriority) {
    openNotes();
    add(2, "first", 1);
    frame();
    ASSERT_TRUE(stack.incoming);
    add(2, "three", 3);
    frame();
    add(2, "five", 5);
    frame();
    ASSERT_EQ(stack.waiting.size(), 2u);
    EXPECT_EQ(stack.waiting[0].id, 3u) << "priority 5 waits before priority 3";
    EXPECT_EQ(stack.waiting[1].id, 2u);
    ASSERT_TRUE(settle());
    // 1 was already coming in when the others were added; 3 then went above it, and 2 above both.
    // Priority decides who enters first, not where a new bubble lands.
    EXPECT_THAT(shownIds(), ElementsAre(2, 3, 1)) << "each came in at the top";

    list.erase(list.begin()); // the stack changes: it is sorted again
    ASSERT_TRUE(settle());
    EXPECT_THAT(shownIds(), ElementsAre(3, 2));
    EXPECT_EQ(placeOf(3).y, 8);
    EXPECT_EQ(placeOf(2).y, 8 + panels::kNoteHeight1 + 3);
}

TEST_F(NotificationStackTest, shownBubblesAreSortedStablyOnlyWhenTheStackOrTheWidthChanged) {
    openNotes();
    add(2, "a", 2);
    add(2, "b", 4);
    ASSERT_TRUE(settle());
    add(2, "c", 2);
    ASSERT_TRUE(settle());
    // 2 went first for its priority of 4, then 1 came in above it and 3 above both, so the order
    // is not yet by priority.
    EXPECT_THAT(shownIds(), ElementsAre(3, 1, 2)) << "nothing changed after the last came in";
    for (int k = 0; k < 20; ++k)
        frame();
    EXPECT_THAT(shownIds(), ElementsAre(3, 1, 2));

    screen->screenSize.width = 800;
    ASSERT_TRUE(settle());
    // The new width sorts the stack: 2 with priority 4 rises to the top, while 3 and 1, both with
    // priority 2, stay as they stood to each other.
    EXPECT_THAT(shownIds(), ElementsAre(2, 3, 1)) << "equal priorities keep their order";
    EXPECT_EQ(placeOf(2), (wrn::ui::Point{790 - panels::kNoteWidth1, 8})) << "laid out for the new width";
    EXPECT_EQ(placeOf(1).y, 8 + 2 * (panels::kNoteHeight1 + 3));
}

TEST_F(NotificationStackTest, theTimeOutCountsGameTimeStopsWhilePausedAndStartsAgainOnAChange) {
    openNotes();
    add(2, "Four seconds", 0, 4);
    // Steps of 0.25 add up exactly in binary, which lets the clocks be compared with EXPECT_EQ
    // below.
    ASSERT_TRUE(settle(0.25));
    const double shownAt = bubbleOf(1)->shownAt;
    EXPECT_EQ(shownAt, stack.gameClock);
    // 3.75 s of game time, then 2 s paused.
    for (int k = 0; k < 15; ++k)
        EXPECT_THAT(frame(0.25), IsEmpty());
    const double real = stack.realClock;
    for (int k = 0; k < 8; ++k)
        EXPECT_THAT(frame(0.25, true), IsEmpty());
    EXPECT_EQ(stack.gameClock - shownAt, 3.75);
    EXPECT_EQ(stack.realClock - real, 2.0);
    EXPECT_THAT(frame(0.25), ElementsAre(1)) << "at 4 s";

    const std::size_t windows = screen->topLevel.size();
    const wrn::ui::Point oldPlace = placeOf(1);
    list[0].text = "Changed";
    list[0].stamp = ++stamp;
    EXPECT_THAT(frame(0.25), IsEmpty()) << "the change restarts the count";
    EXPECT_EQ(screen->text(role(*bubbleOf(1), kNoteText)), "Changed") << "refilled";
    EXPECT_EQ(placeOf(1), oldPlace) << "in the old one's place";
    EXPECT_EQ(screen->topLevel.size(), windows) << "instead of the old one";
    // The count began on the frame that took up the change, so again 15 quiet steps make 3.75 s
    // and the 16th reaches 4 s.
    for (int k = 0; k < 15; ++k)
        EXPECT_THAT(frame(0.25), IsEmpty());
    EXPECT_THAT(frame(0.25), ElementsAre(1));
}

TEST_F(NotificationStackTest, aNotificationWithoutTimeOutStaysAndOnesGoneLoseTheirWindows) {
    openNotes();
    add(2, "stays");
    add(2, "goes");
    ASSERT_TRUE(settle(0.25));
    // 400 steps are 100 s of game time; a time-out of 0 must not read as one already over.
    for (int k = 0; k < 400; ++k)
        EXPECT_THAT(frame(0.25), IsEmpty());
    const int gone = bubbleOf(2)->window;
    list.pop_back();
    frame();
    EXPECT_THAT(shownIds(), ElementsAre(1));
    EXPECT_TRUE(removed(gone));
    ASSERT_TRUE(settle());

    add(2, "incoming");
    // One frame brings it in but leaves its entry unfinished, so the notification goes while the
    // stack is still making way for it.
    frame();
    ASSERT_TRUE(stack.incoming);
    const int incoming = stack.incoming->window;
    list.pop_back();
    frame();
    EXPECT_FALSE(stack.incoming);
    EXPECT_EQ(stack.phase, 0);
    EXPECT_TRUE(removed(incoming));
    ASSERT_TRUE(settle());
    EXPECT_EQ(placeOf(1).y, 8) << "the room made for it is given back";
}

TEST_F(NotificationStackTest, clicksNameTheNotificationToCloseOrItsZoraByTheClickedWindow) {
    openNotes();
    add(1, "with a Zora").pictureNeighbor = 21;
    portraits[{21, 40}] = solid(40, 40);
    add(2, "plain");
    ASSERT_TRUE(settle());
    // These references lead into stack.shown, so the cases are worked through before the next
    // frame can change it.
    const NotificationStack::Bubble& zora = *bubbleOf(1);
    const NotificationStack::Bubble& plain = *bubbleOf(2);
    using Click = NotificationStack::Click;
    const int other =
        screen->addWindows(wrn::ui::parse("<LEGACY iid=IGZWinGen id=0x00002000 area=(0,0,9,9)>"), 0, 0, -1);
    // A Click tells whether a bubble was hit, which notification to close and which neighbor was
    // clicked, with 0 for none.
    const struct {
        const char* name;
        int handle;
        Click click;
    } cases[] = {
        {"close corner", role(zora, kNoteCloseCorner), {true, 1, 0}},
        {"close button", role(plain, kNoteCloseButton), {true, 2, 0}},
        {"the picture", role(zora, kNotePicture), {true, 0, 21}},
        {"a picture without a Zora", role(plain, kNotePicture), {true, 0, 0}},
        {"the other button", role(zora, kNoteButton), {true, 0, 0}},
        {"the text", role(zora, kNoteText), {true, 0, 0}},
        {"the bubble itself", plain.window, {true, 0, 0}},
        {"a window of no bubble with a close id", other, {}},
        {"no window", -1, {}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(stack.clicked(*screen, each.handle), each.click) << each.name;

    add(2, "coming");
    frame();
    ASSERT_TRUE(stack.incoming);
    EXPECT_EQ(stack.clicked(*screen, role(*stack.incoming, kNoteCloseButton)), (Click{true, 3, 0}));
    add(2, "waiting");
    frame();
    ASSERT_EQ(stack.waiting.size(), 1u);
    // A waiting bubble already has a window with a close button, yet clicks on it count for
    // nothing until it is the incoming one.
    EXPECT_EQ(stack.clicked(*screen, role(stack.waiting[0], kNoteCloseButton)), Click{}) << "not on screen yet";
}

TEST_F(NotificationStackTest, clearLeavesNoBubbleWindowAndPhaseZero) {
    openNotes();
    const std::vector<int> before = screen->topLevel;
    add(0, "one");
    add(1, "two");
    add(2, "three");
    for (int k = 0; k < 20; ++k)
        frame();
    // 20 frames are 1 s and one slide alone takes 0.5 s, so clear meets bubbles that have not
    // arrived yet and not just shown ones.
    ASSERT_EQ(stack.phase != 0 || !stack.waiting.empty(), true) << "some still on their way";
    stack.clear(*screen);
    EXPECT_EQ(screen->topLevel, before);
    EXPECT_TRUE(stack.shown.empty());
    EXPECT_TRUE(stack.waiting.empty());
    EXPECT_FALSE(stack.incoming);
    EXPECT_EQ(stack.phase, 0);
}

} // namespace
} // namespace app::test

/*
 * Shows tips whose text names a popup and checks the windows the Screen builds for them. The tip
 * text is split at '|' into title, body, an optional extra text, two picture numbers and the
 * popup's id in hex, which picks a script stored under kPopupGroup. showTip loads the script,
 * fills its windows by their ids, grows the body to its text, places the popup and keeps its
 * handle in tipPopup, which is -1 without a popup. When the popup can't be loaded, the plain tip
 * texture is made instead.
 */
#include "ui/screen/tip_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace wrn::ui {
namespace {

// The tip texts below spell this id in hex without the 0x, as A99D0001, so the two have to change
// together.
constexpr std::uint32_t kPopup = 0xA99D0001;
// Its script is cut off inside the first tag: an entry that is found but gives no popup.
constexpr std::uint32_t kBadPopup = 0xA99D0002;

// A popup of 300 x 100: title (161) and body (162, 20 high at 30) with a hidden extra text (163) under it; beside
// them windows under the body that overlap it (0xB0) or not (0xB1), one above it (0xB2), the picture window (180)
// and the anchor (43690), whose text names the window the popup sits on.
constexpr const char* kPopupScript =
    "<LEGACY iid=IGZWinGen id=0x500 area=(0,0,300,100) winflag_visible=yes><CHILDREN>"
    "<LEGACY iid=IGZWinText id=0xA1 area=(10,5,290,25) winflag_visible=yes caption=\"old\">"
    "<LEGACY iid=IGZWinText id=0xA2 area=(10,30,290,50) winflag_visible=yes wrapped=yes gutters=(2,3,2,4)>"
    "<LEGACY iid=IGZWinText id=0xA3 area=(10,60,290,70)>"
    "<LEGACY iid=IGZWinGen id=0xB0 area=(20,50,60,75) winflag_visible=yes>"
    "<LEGACY iid=IGZWinGen id=0xB1 area=(292,55,299,75) winflag_visible=yes>"
    "<LEGACY iid=IGZWinGen id=0xB2 area=(20,0,60,4) winflag_visible=yes>"
    "<LEGACY iid=IGZWinGen id=0xB4 area=(0,0,5,5) winflag_visible=yes>"
    "<LEGACY iid=IGZWinText id=0xAAAA area=(250,0,260,10) caption=\"1F:anchor\">"
    "</CHILDREN>";

// It has to need more than 13 rows of text, the body's 20 less gutters of 3 and 4, or there would
// be nothing to grow.
const std::string kBody = "A body long enough to wrap onto several lines of the popup's body window, which has to "
                          "grow to hold them all.";

class TipPopupTest : public TipTest {
protected:
    void SetUp() override {
        TipTest::SetUp();
        open({test::scriptEntry(kPopupGroup, kPopup, kPopupScript),
              test::scriptEntry(kPopupGroup, kBadPopup, "<LEGACY iid=IGZWinGen")});
        screen->screenSize = {800, 600};
    }

    // The handles belong to one popup, so look them up again after the next showTip.
    int child(int popup, std::uint32_t id) const { return screen->find(popup, id); }
    Point place(int h) const { return screen->origin(h); }

    // A shown top-level window of the id at (x, y).
    int target(std::uint32_t id, int x, int y, bool visible) {
        // to_string writes the id in decimal, so 0x1F goes in as 31; the markup takes both forms.
        return addScript("<LEGACY iid=IGZWinGen id=" + std::to_string(id) + " area=(" + std::to_string(x) + "," +
                         std::to_string(y) + "," + std::to_string(x + 50) + "," + std::to_string(y + 50) + ")" +
                         (visible ? " winflag_visible=yes>" : ">"));
    }
};

TEST_F(TipPopupTest, fillsThePopupAndGrowsItsBodyToTheText) {
    const int h = tipped(0, 0, 40, 20, "Title|" + kBody + "|Extra words|0|0|A99D0001");
    screen->showTip(h);
    const int popup = screen->tipPopup;
    ASSERT_NE(popup, -1);
    EXPECT_EQ(screen->topLevel.back(), popup);
    EXPECT_EQ(at(h).tipTexture, -1) << "no plain tip beside a popup";
    EXPECT_TRUE(at(popup).passive);
    EXPECT_TRUE(at(child(popup, 0xA2)).passive);

    const int body = child(popup, 0xA2);
    EXPECT_EQ(screen->text(child(popup, 0xA1)), "Title");
    EXPECT_EQ(screen->text(body), kBody);
    const int textRows = static_cast<int>(textPicture(body).height);
    // The gutters take 3 rows above the text and 4 below it, and the script gives the body 20.
    // With 45 rows of text, grow would be 3 + 4 + 45 - 20 = 32, the body 52 high and the popup
    // 132.
    const int grow = 3 + 4 + textRows - 20;
    // With no growth the position checks below would also pass for a popup that moves nothing.
    ASSERT_GT(grow, 0);
    EXPECT_EQ(screen->height(body), 20 + grow);
    EXPECT_EQ(screen->height(popup), 100 + grow);
    // The body spans 10 to 290 across and ended at 50. 0xB0 lies within that span and starts at
    // 50, so it is pushed down; 0xB1 starts at 292 and stays.
    EXPECT_EQ(screen->y(child(popup, 0xB0)), 50 + grow) << "under the body and overlapping it";
    EXPECT_EQ(screen->y(child(popup, 0xB1)), 55) << "under the body beside it";
    EXPECT_EQ(screen->y(child(popup, 0xB2)), 0) << "above the body";
    EXPECT_EQ(screen->y(child(popup, 0xAAAA)), grow) << "the anchor always moves";

    const int extra = child(popup, 0xA3);
    EXPECT_EQ(screen->text(extra), "Extra words");
    EXPECT_TRUE(screen->visible(extra));
    // The extra text goes right under the grown body, at 50 + grow. The gap its scripted top of 60
    // left is not kept.
    EXPECT_EQ(screen->y(extra), 30 + 20 + grow);
    EXPECT_EQ(place(popup), (Point{0, 0})) << "no window 0x1F to sit on";
}

TEST_F(TipPopupTest, aShortBodyKeepsItsSizeAndNoExtraLeavesItsWindowHidden) {
    const int h = tipped(0, 0, 40, 20, "Title|Hi|0|0|A99D0001");
    screen->showTip(h);
    const int popup = screen->tipPopup;
    ASSERT_NE(popup, -1);
    // The scripted height is a minimum: a text that needs less doesn't shrink the body, so nothing
    // below it moves up.
    EXPECT_EQ(screen->height(child(popup, 0xA2)), 20);
    EXPECT_EQ(screen->height(popup), 100);
    EXPECT_EQ(screen->y(child(popup, 0xB0)), 50);
    // Five fields mean no extra text, so the "0" after the body is a picture number and must not
    // end up in 0xA3.
    EXPECT_FALSE(screen->visible(child(popup, 0xA3)));
    EXPECT_EQ(screen->text(child(popup, 0xA3)), "");
}

TEST_F(TipPopupTest, sitsOnTheShownTopLevelWindowTheAnchorNames) {
    // The anchor's text "1F:anchor" names the id in hex before the colon.
    target(0x1F, 400, 300, true);
    target(0x1F, 100, 100, false); // topmost, but hidden
    const int h = tipped(0, 0, 40, 20, "Title|Hi|0|0|A99D0001");
    screen->showTip(h);
    const int popup = screen->tipPopup;
    ASSERT_NE(popup, -1);
    EXPECT_EQ(place(child(popup, 0xAAAA)), (Point{400, 300}));
    // The anchor lands on the window's corner and the popup follows. The anchor sits at (250, 0)
    // inside the popup, which gives 400 - 250 = 150 and 300 - 0 = 300.
    EXPECT_EQ(place(popup), (Point{150, 300}));
}

TEST_F(TipPopupTest, reportsPicturesOnceAndDoesNotShowThem) {
    const int h = tipped(0, 0, 40, 20, "Title|Hi|1|0|A99D0001");
    const int other = tipped(50, 0, 40, 20, "Other|Hi|0|2|A99D0001");
    testing::internal::CaptureStderr();
    screen->showTip(h);
    screen->showTip(other);
    // Going to another tip and back shows this popup a second time, which must not repeat the
    // message.
    screen->showTip(h);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string message = "tips: a tip popup's pictures aren't shown yet";
    EXPECT_NE(log.find(message), std::string::npos) << log;
    // The first and the last position are equal only when the message occurs once.
    EXPECT_EQ(log.find(message), log.rfind(message)) << log;
    EXPECT_EQ(at(child(screen->tipPopup, 0xB4)).image, -1);
}

TEST_F(TipPopupTest, withoutItsPictureWindowsAPopupReportsNothing) {
    const int h = tipped(0, 0, 40, 20, "Title|Hi|0|2|A99D0001"); // a second picture, but no window 181
    testing::internal::CaptureStderr();
    screen->showTip(h);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("pictures"), std::string::npos);
}

TEST_F(TipPopupTest, aPopupThatDoesNotLoadDrawsThePlainTip) {
    // The first id has no stored entry, the second has the script that is cut off.
    for (const char* tip : {"Missing|Hi|0|0|A99D0009", "Broken|Hi|0|0|A99D0002"}) {
        const int h = tipped(0, 0, 40, 20, tip);
        // Counted after the tipped window was added, so an equal count later means that a popup
        // given up half way left no window behind.
        const std::size_t windows = screen->topLevel.size();
        testing::internal::CaptureStderr();
        screen->showTip(h);
        // gtest allows one capture of stderr at a time, so each round has to end its own before
        // the next begins.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(screen->tipPopup, -1) << tip;
        EXPECT_GE(at(h).tipTexture, 0) << tip;
        EXPECT_EQ(screen->topLevel.size(), windows) << tip;
    }
}

TEST_F(TipPopupTest, anotherTipOrNoneClosesThePopup) {
    const int h = tipped(0, 0, 40, 20, "Title|Hi|0|0|A99D0001");
    const int plain = tipped(100, 0, 40, 20, "Plain");
    screen->showTip(h);
    // Kept because tipPopup goes back to -1, and the old handle is needed to ask whether the
    // window is gone.
    const int first = screen->tipPopup;
    ASSERT_NE(first, -1);
    screen->showTip(-1);
    EXPECT_EQ(screen->tipPopup, -1);
    EXPECT_EQ(std::count(screen->topLevel.begin(), screen->topLevel.end(), first), 0);
    EXPECT_EQ(screen->find(first, 0xA1), -1) << "its windows are gone";

    screen->showTip(h);
    ASSERT_NE(screen->tipPopup, -1);
    const std::size_t withPopup = screen->topLevel.size();
    // Straight from a popup to a plain tip: the popup's window goes and the plain tip adds a
    // texture, not a window, hence one fewer.
    screen->showTip(plain);
    EXPECT_EQ(screen->tipPopup, -1);
    EXPECT_EQ(screen->topLevel.size(), withPopup - 1);
    EXPECT_GE(at(plain).tipTexture, 0);
}

TEST_F(TipPopupTest, thePopupShowsOnceTheMouseHasRestedAndHidesTheHoverTip) {
    const int h = tipped(0, 0, 40, 20, "Title|Hi|0|0|A99D0001");
    // The popup is built at once, but quads leaves it out until the mouse has rested, which takes
    // more than 0.3 and at most 0.45 here.
    screen->mouse(5, 5, false, 20.0);
    const int popup = screen->tipPopup;
    ASSERT_NE(popup, -1);
    // The title's texture slot tells the popup's quads from others.
    const int title = at(child(popup, 0xA1)).textTexture;
    auto titleShown = [&](double time) {
        const std::vector<Quad> quads = screen->quads(time);
        return std::any_of(quads.begin(), quads.end(), [&](const Quad& q) { return q.texture == title; });
    };
    EXPECT_FALSE(titleShown(20.3));
    EXPECT_TRUE(titleShown(20.45));
    EXPECT_TRUE(titleShown(30.0)) << "a popup does not time out";
    const std::vector<Quad> quads = screen->quads(20.45);
    EXPECT_EQ(
        std::count_if(quads.begin(), quads.end(), [&](const Quad& q) { return q.texture == screen->whiteTexture; }), 0)
        << "no tip box";
    screen->mouse(500, 500, false, 21.0);
    EXPECT_EQ(screen->tipPopup, -1);
    EXPECT_EQ(screen->tipWindow, -1);
    (void)h;
}

} // namespace
} // namespace wrn::ui

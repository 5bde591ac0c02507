/*
 * Drives a screen with a sequence of mouse samples and checks which window takes each one, what
 * states the buttons show and which click comes out. A sample gives the position, whether the
 * mouse button is down, and a time. The screen remembers the pressed window and the tip window
 * between samples, so the order of the calls within a test matters. Later tests ask the hit
 * queries directly, which follow different rules for disabled, passive, hidden and transparent
 * windows.
 */
#include "ui/screen/quad_matchers.h"
#include "ui/screen/screen_fixture.h"

#include <gmock/gmock.h>

namespace wrn::ui {
namespace {

using testing::ElementsAre;
using testing::Optional;

// A backdrop over the screen, then buttons A at (0, 0) and B at (30, 0), 20 × 20.
class ScreenMouse : public ScreenTest {
protected:
    // The backdrop is added first and so lies behind both buttons; it takes the points they leave
    // free. Windows that a test adds later come in front of all three.
    void SetUp() override {
        ScreenTest::SetUp();
        open();
        backdrop = addScript("<LEGACY iid=IGZWinGen area=(0,0,200,200) winflag_visible=yes>");
        a = addScript("<LEGACY iid=IGZWinBtn area=(0,0,20,20) winflag_visible=yes>");
        b = addScript("<LEGACY iid=IGZWinBtn area=(30,0,50,20) winflag_visible=yes>");
        // Called when a press begins, not on the click, so a press that ends elsewhere is still
        // recorded here.
        screen->onPress = [this](int h) { presses.push_back(h); };
    }

    // States of A and B: 0 normal, 1 hovered, 2 held, 3 disabled.
    std::pair<int, int> states() const { return {at(a).state, at(b).state}; }

    int backdrop = -1;
    int a = -1;
    int b = -1;
    std::vector<int> presses;
};

TEST_F(ScreenMouse, pressOnOneButtonAndReleaseOnAnotherClicksNothing) {
    EXPECT_EQ(screen->mouse(5, 5, false, 0), std::nullopt);
    EXPECT_EQ(states(), std::pair(1, 0));
    EXPECT_EQ(screen->mouse(5, 5, true, 0), std::nullopt);
    EXPECT_EQ(states(), std::pair(2, 0));
    EXPECT_TRUE(screen->held(a));
    // While A holds the press, B doesn't light up under the pointer, and A drops back to normal
    // because the pointer has left it.
    EXPECT_EQ(screen->mouse(35, 5, true, 0), std::nullopt);
    EXPECT_EQ(states(), std::pair(0, 0));
    // The release ends the press without a click, and the same sample already hovers B.
    EXPECT_EQ(screen->mouse(35, 5, false, 0), std::nullopt);
    EXPECT_EQ(states(), std::pair(0, 1));
    EXPECT_EQ(screen->pressedWindow, -1);
    EXPECT_THAT(presses, ElementsAre(a));
}

TEST_F(ScreenMouse, pressHeldOffAndBackOntoTheButtonClicksItOnRelease) {
    screen->mouse(5, 5, true, 0);
    // Leaving the button only changes how it looks. The press stays with A, so coming back shows
    // it held again without a second onPress.
    screen->mouse(100, 100, true, 0);
    EXPECT_EQ(states(), std::pair(0, 0));
    screen->mouse(6, 6, true, 0);
    EXPECT_EQ(states(), std::pair(2, 0));
    EXPECT_THAT(screen->mouse(6, 6, false, 0), Optional(a));
    EXPECT_EQ(states(), std::pair(1, 0));
    EXPECT_THAT(presses, ElementsAre(a)) << "once per press";
}

TEST_F(ScreenMouse, buttonsOfOneGroupHoverAndClickAsOne) {
    screen->setButtonGroup(a, 5);
    screen->setButtonGroup(b, 5);
    screen->mouse(5, 5, false, 0);
    EXPECT_EQ(states(), std::pair(1, 1));
    screen->mouse(5, 5, true, 0);
    EXPECT_EQ(states(), std::pair(2, 2));
    // B is in the group of the pressed button, so moving onto it keeps both held. The click then
    // names B, the window under the release, not A, where the press began.
    screen->mouse(35, 5, true, 0);
    EXPECT_EQ(states(), std::pair(2, 2));
    EXPECT_THAT(screen->mouse(35, 5, false, 0), Optional(b));
}

TEST_F(ScreenMouse, pressOnAnotherWindowRecordsNoneAndItsReleaseClicksNothing) {
    screen->mouse(100, 100, true, 0);
    EXPECT_EQ(screen->pressedWindow, -1);
    // The mouse button is still down from the backdrop, but no window holds that press, so sliding
    // onto A starts one there.
    screen->mouse(5, 5, true, 0);
    EXPECT_EQ(screen->pressedWindow, a) << "a press starts when none is held";
    screen->mouse(5, 5, false, 0);
    // This time the pointer reaches A only with the release, so no press was ever started on A and
    // there is nothing to click.
    screen->mouse(100, 100, true, 0);
    EXPECT_EQ(screen->mouse(5, 5, false, 0), std::nullopt);
    EXPECT_THAT(presses, ElementsAre(a));
}

TEST_F(ScreenMouse, disabledButtonLetsTheWindowBehindTakeTheMouseAndKeepsItsState) {
    // Lies exactly over A and in front of it, so A can be hit only if the disabled button is
    // passed over.
    const int front = addScript("<LEGACY iid=IGZWinBtn area=(0,0,20,20) winflag_visible=yes>");
    screen->setEnabled(front, false);
    EXPECT_THAT(screen->buttonAt(5, 5), Optional(a));
    screen->mouse(5, 5, true, 0);
    EXPECT_EQ(at(front).state, 3);
    EXPECT_EQ(at(a).state, 2);
    EXPECT_THAT(screen->mouse(5, 5, false, 0), Optional(a));
    EXPECT_EQ(at(front).state, 3);
    EXPECT_EQ(screen->buttonAt(100, 100), std::nullopt) << "the backdrop is no button";
    EXPECT_EQ(screen->mouseWindow(100, 100), backdrop);
}

TEST_F(ScreenMouse, modalWindowAloneTakesTheMouseAndGivesTipsUntilItIsHidden) {
    const int panel = addScript("<LEGACY iid=IGZWinGen area=(100,100,150,150) winflag_visible=yes><CHILDREN>"
                                "<LEGACY iid=IGZWinBtn area=(0,0,20,20) winflag_visible=yes tips=yes tiptext=In>"
                                "</CHILDREN>");
    // Child areas are relative to the parent: (0,0,20,20) in a panel at (100,100) covers 100 to
    // 120 on the screen, so (105,105) is inside.
    const int inside = screen->children(panel)[0];
    screen->windows[a].tip = "Out";
    screen->modal = panel;
    EXPECT_EQ(screen->mouseWindow(5, 5), -1);
    EXPECT_EQ(screen->tipWindowAt(5, 5, -1), -1);
    EXPECT_EQ(screen->mouseWindow(105, 105), inside);
    EXPECT_EQ(screen->tipWindowAt(105, 105, -1), inside);
    // The time passed with the sample becomes the moment the tip window was set.
    screen->mouse(105, 105, false, 2.5);
    EXPECT_EQ(screen->tipWindow, inside);
    EXPECT_DOUBLE_EQ(screen->tipShownAt, 2.5);
    // Hiding the modal window does not hand the mouse back: both points find no window until modal
    // is reset to -1.
    screen->setVisible(panel, false);
    EXPECT_EQ(screen->mouseWindow(105, 105), -1);
    EXPECT_EQ(screen->mouseWindow(5, 5), -1);
    screen->modal = -1;
    EXPECT_EQ(screen->mouseWindow(5, 5), a);
    EXPECT_EQ(screen->tipWindowAt(5, 5, -1), a);
}

TEST_F(ScreenMouse, pixelExactWindowIsHitOnlyOverOpaqueTexels) {
    const int h = addScript("<LEGACY iid=IGZWinGen area=(60,60,80,70) winflag_mousetrans=yes winflag_pbuff=yes "
                            "winflag_premulalpha=yes clsid=0x11111111 winflag_visible=yes>");
    ASSERT_TRUE(at(h).pixelHit);
    // Two texels stretched over a 20 × 10 window, the left one opaque and the right one with alpha
    // 0.
    tga::Pixels halves{2, 1, {9, 9, 9, 255, 9, 9, 9, 0}};
    screen->setImage(h, halves);
    // Sampled at the pixel's centre: column 9 of 20 lies in the opaque half, column 10 in the transparent one.
    EXPECT_EQ(screen->mouseWindow(69, 65), h);
    EXPECT_EQ(screen->mouseWindow(70, 65), backdrop);
    // Takes screen coordinates too: (60, 60) is the window's first pixel, (79, 69) its last, in
    // the transparent half.
    EXPECT_TRUE(screen->drawnAt(h, 60, 60));
    EXPECT_FALSE(screen->drawnAt(h, 79, 69));
    screen->setImageColor(h, {1, 1, 1, 0});
    EXPECT_EQ(screen->mouseWindow(69, 65), backdrop) << "an invisible quad is passed over";
}

TEST_F(ScreenMouse, containerIsHitOnlyWhereAShownChildIs) {
    // The children cover x from 100 to 110 and from 120 to 130, both in the top ten rows; (130,
    // 30) lies in the container but on neither of them.
    const int box = addScript("<LEGACY iid=IGZWinGen area=(100,0,160,60) winflag_container=yes winflag_visible=yes>"
                              "<CHILDREN><LEGACY iid=IGZWinGen area=(0,0,10,10) winflag_visible=yes>"
                              "<LEGACY iid=IGZWinGen area=(20,0,30,10) winflag_ignoremouse=yes winflag_visible=yes>"
                              "</CHILDREN>");
    const int child = screen->children(box)[0];
    EXPECT_EQ(screen->mouseWindow(130, 30), backdrop);
    EXPECT_EQ(screen->mouseWindow(105, 5), child);
    EXPECT_EQ(screen->mouseWindow(125, 5), box) << "an ignoring child holds the point for its container";
    screen->setVisible(child, false);
    EXPECT_EQ(screen->mouseWindow(105, 5), backdrop);
}

TEST_F(ScreenMouse, overIsTrueOnShownButtonsAndPicturesOnly) {
    const int picture = addScript("<LEGACY iid=IGZWinGen area=(60,60,80,80) winflag_visible=yes>");
    screen->setImage(picture, flatPicture(1, 1, {1, 2, 3, 255}));
    EXPECT_TRUE(screen->over(5, 5));
    EXPECT_TRUE(screen->over(65, 65));
    EXPECT_FALSE(screen->over(100, 100)) << "a plain generic window";
    screen->setEnabled(a, false);
    EXPECT_TRUE(screen->over(5, 5)) << "mouse rules don't apply";
    // With A passive, only the plain backdrop is left under the point, and that doesn't count.
    screen->setPassive(a);
    EXPECT_FALSE(screen->over(5, 5));
    screen->setVisible(backdrop, false);
    screen->setVisible(picture, false);
    EXPECT_FALSE(screen->over(65, 65));
}

TEST_F(ScreenMouse, tipWindowIsTheLastDrawnWithATipUnderThePointInsideTheGivenWindow) {
    // The children cover 100 to 120 and 110 to 130 both ways, so (115, 115) is in both and (105,
    // 105) in the first only.
    const int panel = addScript("<LEGACY iid=IGZWinGen area=(100,100,150,150) winflag_visible=yes><CHILDREN>"
                                "<LEGACY iid=IGZWinGen area=(0,0,20,20) winflag_visible=yes>"
                                "<LEGACY iid=IGZWinGen area=(10,10,30,30) winflag_visible=yes></CHILDREN>");
    const int first = screen->children(panel)[0];
    const int second = screen->children(panel)[1];
    screen->windows[first].tip = "first";
    screen->windows[second].tip = "second";
    screen->windows[backdrop].tip = "backdrop";
    EXPECT_EQ(screen->tipWindowAt(115, 115, -1), second);
    EXPECT_EQ(screen->tipWindowAt(105, 105, -1), first);
    EXPECT_EQ(screen->tipWindowAt(105, 105, panel), first);
    // The point is outside the panel, so limiting the search to the panel's subtree finds nothing,
    // although the backdrop has a tip there.
    EXPECT_EQ(screen->tipWindowAt(5, 150, panel), -1);
    EXPECT_EQ(screen->tipWindowAt(5, 150, -1), backdrop);
    screen->setPassive(second);
    EXPECT_EQ(screen->tipWindowAt(115, 115, -1), second) << "mouse rules don't apply";
    screen->setVisible(panel, false);
    EXPECT_EQ(screen->tipWindowAt(115, 115, -1), backdrop);

    // Over a button without a tip, the tip comes from its parent's subtree.
    screen->setVisible(panel, true);
    screen->windows[second].passive = false;
    // Placed relative to its parent, the button covers 110 to 120, so (111, 111) hits it in front
    // of both tipped windows.
    const int button = addScript("<LEGACY iid=IGZWinBtn area=(0,0,10,10) winflag_visible=yes>", second);
    screen->mouse(111, 111, false, 4);
    EXPECT_EQ(screen->tipWindow, second);
    screen->mouse(111, 111, false, 5);
    EXPECT_DOUBLE_EQ(screen->tipShownAt, 4) << "the same tip window keeps its time";
    screen->windows[button].tip = "own";
    screen->mouse(111, 111, false, 6);
    EXPECT_EQ(screen->tipWindow, button);
}

} // namespace
} // namespace wrn::ui

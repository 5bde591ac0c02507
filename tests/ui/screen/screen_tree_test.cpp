/*
 * Drives a Screen's window tree directly: builds small trees from markup, then checks searching,
 * visibility, stacking, detaching and button state through the handles the calls return. A handle
 * is an index into screen->windows, and -1 stands for no window, both as an answer and as an
 * argument. topLevel and a window's children run from back to front, which is what the stacking
 * tests compare. The fixture tests call open() before they add windows; the test of constantOf
 * needs no Screen.
 */
#include "ui/screen/screen_fixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace wrn::ui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Window 1 at (10, 20) holds a hidden 2 at (5, 5) and a shown 3, each holding a shown 7.
constexpr const char* kTree = "<LEGACY id=1 winflag_visible=yes area=(10,20,200,200)>\n"
                              "<CHILDREN>\n"
                              "  <LEGACY id=2 iid=IGZWinText caption=two area=(5,5,50,50)>\n"
                              "  <CHILDREN><LEGACY id=7 winflag_visible=yes></CHILDREN>\n"
                              "  <LEGACY id=3 winflag_visible=yes iid=IGZWinText caption=three>\n"
                              "  <CHILDREN><LEGACY id=7 winflag_visible=yes></CHILDREN>\n"
                              "</CHILDREN>\n";

TEST_F(ScreenTest, findsWindowsDepthFirstShownOnlyOrFrontMostAtTheTop) {
    open();
    const int root = addScript(kTree);
    const int two = screen->find(root, 2);
    const int three = screen->find(root, 3);
    EXPECT_THAT(screen->children(root), ElementsAre(two, three));
    EXPECT_EQ(screen->find(root, 1), root);
    // Both 2 and 3 hold a 7. The depth-first search enters 2 first and takes its 7 although 2 is
    // hidden, while findShown passes over 2 with its subtree and takes the 7 in 3.
    EXPECT_EQ(screen->find(root, 7), screen->children(two).at(0));
    EXPECT_EQ(screen->findShown(root, 7), screen->children(three).at(0));
    EXPECT_EQ(screen->find(root, 99), -1);
    // Hiding the window the search starts from hides its subtree too, though 3 keeps its own
    // visible flag.
    screen->setVisible(root, false);
    EXPECT_EQ(screen->findShown(root, 3), -1);

    // This tree repeats the ids of the first, so findTop has two windows of id 1 to choose from:
    // the later one is in front until raise moves the first over it.
    const int again = addScript(kTree);
    EXPECT_EQ(screen->findTop(1), again);
    screen->raise(root);
    EXPECT_EQ(screen->findTop(1), root);
    EXPECT_EQ(screen->findTop(2), -1) << "only top-level windows";
    EXPECT_THAT(screen->childTexts(root), ElementsAre("two", "three"));
}

TEST_F(ScreenTest, answersShownInsideAndOriginUpTheParentChain) {
    open();
    const int root = addScript(kTree);
    const int two = screen->find(root, 2);
    const int seven = screen->children(two).at(0);
    // visible reads the window's own flag, shown also needs those of its ancestors, so 7 becomes
    // shown when 2 does without being touched itself.
    EXPECT_FALSE(screen->shown(seven)) << "its parent is hidden";
    EXPECT_TRUE(screen->visible(seven));
    screen->setVisible(two, true);
    EXPECT_TRUE(screen->shown(seven));
    EXPECT_TRUE(screen->inside(seven, root));
    EXPECT_TRUE(screen->inside(root, root));
    EXPECT_FALSE(screen->inside(root, seven));
    // 7 has no area and adds nothing: 10 + 5 across and 20 + 5 down, from windows 1 and 2.
    EXPECT_EQ(screen->origin(seven), (Point{15, 25}));
}

TEST_F(ScreenTest, placeUnderReordersSiblingsButNotTopLevelWindows) {
    open();
    const int a = addScript(kTree);
    const int b = addScript(kTree);
    // b is already in front of a. Putting it under a would give b, a, so the unchanged order shows
    // that the call leaves top-level windows alone.
    screen->placeUnder(b, a);
    EXPECT_THAT(screen->topLevel, ElementsAre(a, b));
    const int two = screen->find(a, 2);
    const int three = screen->find(a, 3);
    screen->placeUnder(three, two);
    EXPECT_THAT(screen->children(a), ElementsAre(three, two));
    // With -1 in place of a sibling the window goes to the end of the list, which is the front.
    screen->placeUnder(three, -1);
    EXPECT_THAT(screen->children(a), ElementsAre(two, three));
    screen->placeUnder(three, screen->find(b, 2));
    EXPECT_THAT(screen->children(a), ElementsAre(two, three)) << "another parent's child";
}

TEST_F(ScreenTest, detachMakesAChildTopLevelAtItsScreenPositionBeforeTheGivenWindow) {
    open();
    const int a = addScript(kTree);
    const int b = addScript(kTree);
    const int two = screen->find(a, 2);
    // The position of 2 was relative to window 1. It is rewritten to 10 + 5 and 20 + 5, so the
    // window stays put on the screen when it loses its parent.
    screen->detach(two, b);
    EXPECT_THAT(screen->topLevel, ElementsAre(a, two, b));
    EXPECT_THAT(screen->children(a), ElementsAre(screen->find(a, 3)));
    EXPECT_EQ(screen->parent(two), -1);
    EXPECT_EQ(std::pair(screen->x(two), screen->y(two)), std::pair(15, 25));
    // A window that is already top level is restacked, not listed twice, and -1 puts it in front.
    screen->detach(a, -1);
    EXPECT_THAT(screen->topLevel, ElementsAre(two, b, a));
    // Going before itself must leave the list as it was, with a neither lost nor doubled.
    screen->detach(a, a);
    EXPECT_THAT(screen->topLevel, ElementsAre(two, b, a));
}

TEST_F(ScreenTest, keepsButtonStatesAndGroups) {
    open();
    const int root = addScript(kTree);
    const int button = screen->find(root, 2);
    const int other = screen->find(root, 3);
    // The state is set by hand, as no mouse event has run. Leaving the disabled state 3 further
    // down gives 0, not the 1 the button had before it was disabled.
    screen->windows[static_cast<std::size_t>(button)].state = 1;
    screen->setEnabled(button, true);
    EXPECT_EQ(at(button).state, 1) << "a hovered button stays hovered";
    screen->setEnabled(button, false);
    EXPECT_EQ(at(button).state, 3);
    screen->setEnabled(button, true);
    EXPECT_EQ(at(button).state, 0);

    screen->setChecked(button, true);
    EXPECT_TRUE(screen->checked(button));
    EXPECT_TRUE(screen->sameButton(button, button));
    EXPECT_FALSE(screen->sameButton(button, other)) << "both in group -1";
    screen->setButtonGroup(button, 5);
    screen->setButtonGroup(other, 5);
    // Far past the end of the windows, so the call has to be dropped before it indexes them.
    screen->setButtonGroup(12345, 5);
    EXPECT_TRUE(screen->sameButton(button, other));
    EXPECT_FALSE(screen->sameButton(button, -1));
    // The first index past the end, which a bounds check that is off by one would let through.
    EXPECT_FALSE(screen->sameButton(button, static_cast<int>(screen->windows.size())));

    screen->setPassive(root);
    for (int h : {root, button, other, screen->children(button).at(0)})
        EXPECT_TRUE(at(h).passive) << h;
}

TEST(ScreenConstants, readTheNumberAfterTheFirstMatchingLine) {
    struct Row {
        std::vector<std::string> lines;
        int expected;
    };
    // A line matches when it begins with exactly the key and '=', otherwise the fallback 7 comes
    // back. Blanks after the '=' are skipped and the digits end at the first other character, so
    // "a= -3x" gives -3. Without digits the answer is 0, and "a=x" still ends the search before
    // "a=4". A number too large for int becomes 2147483647.
    const Row rows[] = {
        {{"ab=1", "a= -3x"}, -3},
        {{"ab=1"}, 7},
        {{"a="}, 0},
        {{"a=x", "a=4"}, 0},
        {{"a=+12"}, 12},
        {{"a=\t5"}, 5},
        {{"b=1", "a=2"}, 2},
        {{"a=99999999999"}, 2147483647},
        {{"A=1"}, 7},
        {{" a=1"}, 7},
        {{"a"}, 7},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Screen::constantOf(row.lines, "a", 7), row.expected) << testing::PrintToString(row.lines);
}

TEST_F(ScreenTest, everyMemberAnswersNeutrallyForNoWindow) {
    open();
    Screen& s = *screen;
    const std::size_t windows = s.windows.size();
    // Each row is true when its member gives the neutral answer. Two are easy to get wrong: shown
    // is true for no window although visible is false, and visibleLines is 1, not 0.
    const std::vector<std::pair<const char*, std::function<bool()>>> rows = {
        {"parent", [&] { return s.parent(-1) == -1; }},
        {"children", [&] { return s.children(-1).empty(); }},
        {"place", [&] { return s.x(-1) == 0 && s.y(-1) == 0 && s.width(-1) == 0 && s.height(-1) == 0; }},
        {"id", [&] { return s.id(-1) == 0; }},
        {"text", [&] { return s.text(-1).empty(); }},
        {"clickSound", [&] { return s.clickSound(-1) == 0; }},
        {"visible", [&] { return !s.visible(-1); }},
        {"shown", [&] { return s.shown(-1); }},
        {"checked", [&] { return !s.checked(-1); }},
        {"sameButton", [&] { return !s.sameButton(-1, -1); }},
        {"imageSize", [&] { return s.imageSize(-1) == Size{}; }},
        {"inside", [&] { return !s.inside(-1, -1); }},
        {"childTexts", [&] { return s.childTexts(-1).empty(); }},
        {"find", [&] { return s.find(-1, 0) == -1 && s.findShown(-1, 0) == -1 && s.findTop(0) == -1; }},
        {"topLine", [&] { return s.topLine(-1) == 0 && s.lineCount(-1) == 0 && s.lineHeight(-1) == 0; }},
        {"lineStarts", [&] { return s.lineStarts(-1).empty() && s.wrappedLineStarts(-1).empty(); }},
        {"visibleLines", [&] { return s.visibleLines(-1) == 1; }},
        {"origin", [&] { return s.origin(-1) == Point{}; }},
        {"textIndexAt", [&] { return s.textIndexAt(-1, 5) == 0 && s.textIndexAt(-1, 5, 5) == 0; }},
        {"measures", [&] { return s.textWidth(-1) == 0 && s.textHeight(-1) == 0 && s.textLineStep(-1) == 0; }},
        {"wrap", [&] { return s.wrapLines(-1, FontStyle{}).empty(); }},
        {"wrapStarts", [&] { return s.wrapStarts(-1, FontStyle{}).empty(); }},
        {"setters",
         [&] {
             // The setters give nothing back, so the row runs them and then checks that no window
             // was added, listed or freed.
             s.move(-1, 1, 1);
             s.resize(-1, 1, 1);
             s.setVisible(-1, true);
             s.setEnabled(-1, false);
             s.setPassive(-1);
             s.setChecked(-1, true);
             s.setButtonGroup(-1, 1);
             s.raise(-1);
             s.placeUnder(-1, -1);
             s.detach(-1, -1);
             s.remove(-1);
             s.showTip(-1);
             s.layoutText(-1);
             s.setText(-1, "x");
             s.setTextColor(-1, {0, 0, 0, 0});
             s.setWrapped(-1, true);
             s.setSelection(-1, 1, 2);
             s.setCaret(-1, 1);
             s.setTopLine(-1, 3);
             s.fitHeightToText(-1);
             s.fitToText(-1);
             s.replaceTexture(-1, {});
             return s.windows.size() == windows && s.topLevel.empty() && s.freeWindows.empty();
         }},
    };
    for (const auto& [name, check] : rows)
        EXPECT_TRUE(check()) << name;
}

} // namespace
} // namespace wrn::ui

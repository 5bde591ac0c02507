/*
 * Drives a MemoriesPage through clicks, mouse positions and new lists, and checks the windows it
 * leaves on a simulated screen. The page has a small view of six thumbnails and a large view of
 * 24, which share one page number and one selection; a click on a thumbnail turns its place on the
 * page into an index in the list and opens a popup sized to the text. Most tests begin with attach
 * and then show, because the page ignores lists given to it before it is attached.
 */
#include "app/panels/memories_page.h"

#include "support/panel_screen.h"
#include "support/relationship_scripts.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace app {
namespace {

namespace relations = wrn::test::relations;
using Memory = MemoriesPage::Memory;
using Thumbnail = MemoriesPage::Thumbnail;

// The number in each text is the index in the list, so a test can tell from a thumbnail's text
// which memory the paging put there. Subject, flag and pictures are left empty for tests to fill
// in.
std::vector<Memory> memories(int count) {
    std::vector<Memory> list;
    for (int k = 0; k < count; ++k)
        list.push_back(
            Memory{"Memory " + std::to_string(k), "What happened " + std::to_string(k), "", false, nullptr, nullptr});
    return list;
}

class MemoriesPageTest : public wrn::test::PanelScreen {
protected:
    // The order matters: the resources must be open before the script is added, and the page needs
    // the script's window to attach to. Tests pass other resources to leave out the thumbnail or
    // popup script.
    void attach(std::vector<wrn::test::RawEntry> resources = relations::memoryResources()) {
        open(std::move(resources));
        holder = addScript(relations::memoriesPageText());
        page.attach(*screen, holder);
    }

    // Looks inside one view only, 0x2000 for the large and 0x1000 for the small.
    int inView(bool large, std::uint32_t id) const {
        return screen->find(screen->find(holder, large ? 0x2000 : 0x1000), id);
    }
    // The child that takes the click, carries the tip and shows the check; the thumbnail's other
    // windows do not take clicks.
    int button(const Thumbnail& thumbnail) const { return screen->find(thumbnail.window, 13); }
    int inPopup(std::uint32_t id) const { return screen->find(page.popup, id); }
    // Counts visible windows rather than list entries, since unused thumbnails stay in the list
    // and are merely hidden.
    int shownCount(const std::vector<Thumbnail>& list) const {
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [&](const Thumbnail& t) { return screen->visible(t.window); }));
    }
    int bottom(int window) const { return screen->y(window) + screen->height(window); }

    int holder = -1;
    MemoriesPage page;
};

TEST_F(MemoriesPageTest, theGridsAreCentredColumnsOf54AndRowsOf52) {
    attach();
    ASSERT_EQ(page.smallThumbnails.size(), 6u);
    ASSERT_EQ(page.largeThumbnails.size(), 24u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(screen->x(page.smallThumbnails[i].window), 39 + 54 * static_cast<int>(i));
        EXPECT_EQ(screen->y(page.smallThumbnails[i].window), 0);
        EXPECT_EQ(screen->parent(page.smallThumbnails[i].window), inView(false, 0x1006));
    }
    for (std::size_t i = 0; i < 24; ++i) {
        // Six columns to a row, so thumbnail 7 stands in column 1 of row 1, at x 39 + 54 = 93 and
        // y 52.
        EXPECT_EQ(screen->x(page.largeThumbnails[i].window), 39 + 54 * static_cast<int>(i % 6));
        EXPECT_EQ(screen->y(page.largeThumbnails[i].window), 52 * static_cast<int>(i / 6));
        // No memories have been shown yet, so the thumbnails exist but stay hidden.
        EXPECT_FALSE(screen->visible(page.largeThumbnails[i].window));
    }
    EXPECT_FALSE(screen->visible(inView(false, 0x1008)));
    EXPECT_FALSE(screen->visible(inView(true, 0x2008)));
}

TEST_F(MemoriesPageTest, anAreaNarrowerThanTheGridStartsLeftOfItRoundingDown) {
    open(relations::memoryResources());
    holder = addScript(relations::memoriesPageText());
    const int area = addScript("<LEGACY iid=IGZWinGen id=0x00000777 area=(0,0,301,52)>\n", 0, 0, holder);
    std::vector<Thumbnail> list;
    page.attach(*screen, holder);
    page.makeThumbnails(area, 1, list);
    ASSERT_EQ(list.size(), 6u);
    // Plain integer division would round -21 / 2 towards zero and give -10, so this pins the
    // rounding for negative margins.
    EXPECT_EQ(screen->x(list[0].window), -11) << "(301 - 322) / 2 rounded down";
    // A missing area leaves the list as it was, neither cleared nor added to.
    page.makeThumbnails(-1, 1, list);
    EXPECT_EQ(list.size(), 6u);
}

// With no thumbnails to count, a page holds one memory, so three memories make pages 0 to 2.
// Window 0x1005 goes forward and 0x1004 back, and each is hidden when there is nowhere to go.
TEST_F(MemoriesPageTest, withoutTheThumbnailScriptThePagePagesOneMemoryAtATime) {
    attach(relations::memoryResources(false));
    EXPECT_THAT(page.smallThumbnails, testing::IsEmpty());
    page.show(memories(3));
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(page.pageNumber, step);
        EXPECT_EQ(screen->visible(inView(false, 0x1005)), step < 2);
        EXPECT_EQ(screen->visible(inView(false, 0x1004)), step > 0);
        // On the last pass this clicks the hidden forward button, so its result is not checked.
        page.clicked(inView(false, 0x1005));
    }
}

TEST_F(MemoriesPageTest, pagingFollowsTheMemoriesAndTheView) {
    attach();
    // Seven memories fill page 0 with six and leave memory 6 alone on page 1.
    page.show(memories(7));
    EXPECT_EQ(shownCount(page.smallThumbnails), 6);
    EXPECT_FALSE(screen->visible(inView(false, 0x1004)));
    EXPECT_TRUE(screen->visible(inView(false, 0x1005)));

    ASSERT_TRUE(page.clicked(inView(false, 0x1005)));
    EXPECT_EQ(page.pageNumber, 1);
    EXPECT_EQ(shownCount(page.smallThumbnails), 1);
    EXPECT_EQ(page.smallThumbnails[0].memory->text, "Memory 6");
    EXPECT_TRUE(screen->visible(inView(false, 0x1004)));
    EXPECT_FALSE(screen->visible(inView(false, 0x1005)));

    // Page 1 would begin at index 6, past the end of a list of two, so the page number has to come
    // back.
    page.show(memories(2));
    EXPECT_EQ(page.pageNumber, 0) << "two memories fit page 0";
    EXPECT_EQ(shownCount(page.smallThumbnails), 2);
    page.show({});
    EXPECT_EQ(page.pageNumber, 0);
    EXPECT_EQ(shownCount(page.smallThumbnails), 0);
    EXPECT_FALSE(screen->visible(inView(false, 0x1005)));

    // The large view's page 1 (from 24) becomes the small view's page 1 (from 6).
    page.show(memories(30));
    ASSERT_TRUE(page.clicked(inView(false, 0x1009)));
    EXPECT_TRUE(screen->visible(screen->find(holder, 0x2000)));
    EXPECT_FALSE(screen->visible(screen->find(holder, 0x1000)));
    ASSERT_TRUE(page.clicked(inView(true, 0x2005)));
    EXPECT_EQ(page.pageNumber, 1);
    EXPECT_EQ(page.largeThumbnails[0].memory->text, "Memory 24");
    // Memories 24 to 29 are left for the second large page.
    EXPECT_EQ(shownCount(page.largeThumbnails), 6);
    // Changing view keeps the page number, not the first memory in sight: the same page 1 now
    // starts at 6 instead of 24.
    ASSERT_TRUE(page.clicked(inView(true, 0x2009)));
    EXPECT_EQ(page.pageNumber, 1);
    EXPECT_EQ(page.smallThumbnails[0].memory->text, "Memory 6");
    ASSERT_TRUE(page.clicked(inView(false, 0x1004)));
    // Already on page 0, the click is still taken but the number must not go below zero.
    ASSERT_TRUE(page.clicked(inView(false, 0x1004)));
    EXPECT_EQ(page.pageNumber, 0);
}

TEST_F(MemoriesPageTest, setMaximizedShowsOneOfEachViewsPair) {
    attach();
    // Each call must set the pair in both views, whichever of them is showing. Going to true and
    // back proves that neither window stays on.
    for (bool maximized : {true, false}) {
        page.setMaximized(maximized);
        EXPECT_EQ(screen->visible(inView(false, 161)), maximized);
        EXPECT_EQ(screen->visible(inView(false, 162)), !maximized);
        EXPECT_EQ(screen->visible(inView(true, 177)), maximized);
        EXPECT_EQ(screen->visible(inView(true, 178)), !maximized);
    }
}

TEST_F(MemoriesPageTest, aThumbnailShowsItsFlagWindowIconAndTip) {
    attach();
    const auto icon =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{10, 6, std::vector<std::uint8_t>(10 * 6 * 4, 255)});
    std::vector<Memory> list = memories(2);
    // Only the first memory gets a flag and an icon, so the second shows the opposite case: window
    // 10 in place of 11, and the icon window 12 hidden.
    list[0].flag = true, list[0].icon = icon;
    page.show(list);
    const Thumbnail& first = page.smallThumbnails[0];
    const Thumbnail& second = page.smallThumbnails[1];
    EXPECT_TRUE(screen->visible(screen->find(first.window, 11)));
    EXPECT_FALSE(screen->visible(screen->find(first.window, 10)));
    EXPECT_FALSE(screen->visible(screen->find(second.window, 11)));
    EXPECT_TRUE(screen->visible(screen->find(second.window, 10)));
    EXPECT_FALSE(screen->visible(screen->find(second.window, 12)));
    EXPECT_EQ(screen->tip(button(first)), "Memory 0");

    const int place = screen->find(first.window, 12);
    ASSERT_TRUE(screen->visible(place));
    EXPECT_EQ(screen->imageSize(place), (wrn::ui::Size{20, 20}));
    const std::vector<std::uint8_t>& rgba = screen->textures.at(static_cast<std::size_t>(at(place).image)).rgba;
    // The alpha is the fourth byte of a pixel in rows of 20. The 10 × 6 icon covers x 5 to 14 and
    // y 7 to 12, and the pixels just outside must stay transparent.
    const auto alpha = [&](int x, int y) { return rgba[static_cast<std::size_t>((y * 20 + x) * 4 + 3)]; };
    EXPECT_EQ(alpha(5, 7), 255) << "the icon's first pixel at ((20 - 10) / 2, (20 - 6) / 2)";
    EXPECT_EQ(alpha(14, 12), 255);
    EXPECT_EQ(alpha(4, 7), 0);
    EXPECT_EQ(alpha(15, 12), 0);
    EXPECT_EQ(alpha(5, 13), 0);
}

TEST_F(MemoriesPageTest, anEqualListRedrawsNothingAndAPictureChangeKeepsThePageAndPopup) {
    attach();
    const auto one =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{4, 4, std::vector<std::uint8_t>(64, 255)});
    // Holds the same bytes as the first picture but is a separate object, so replacing one with
    // the other counts as a change although nothing looks different.
    const auto other =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{4, 4, std::vector<std::uint8_t>(64, 255)});
    std::vector<Memory> list = memories(8);
    for (Memory& memory : list)
        memory.icon = one;
    page.show(list);
    ASSERT_TRUE(page.clicked(inView(false, 0x1005)));
    ASSERT_TRUE(page.clicked(button(page.smallThumbnails[1])));
    // Empties the record of changed textures, so that the next check sees only what the repeated
    // show does.
    screen->takeChangedTextures();
    page.show(list);
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty());

    // Entry 7 is the selected one: page 1 starts at 6 and thumbnail 1 was clicked.
    list[7].subjectPicture = other;
    list[7].icon = other;
    page.show(list);
    EXPECT_THAT(screen->takeChangedTextures(), testing::Not(testing::IsEmpty()));
    EXPECT_EQ(page.smallThumbnails[1].memory->icon, other);
    EXPECT_EQ(page.pageNumber, 1);
    EXPECT_TRUE(page.selected);
    EXPECT_TRUE(screen->visible(page.popup));
    // The subject picture arrived while the popup was open, and the popup must take it up without
    // being opened again.
    EXPECT_TRUE(screen->visible(inPopup(164)));

    // A change of text, unlike a change of picture, drops the selection and closes the popup. The
    // page number stays because eight memories still reach page 1.
    list[7].description = "Something else";
    page.show(list);
    EXPECT_FALSE(page.selected);
    EXPECT_FALSE(screen->visible(page.popup));
    EXPECT_FALSE(screen->checked(button(page.smallThumbnails[1])));
    EXPECT_EQ(page.pageNumber, 1);
}

TEST_F(MemoriesPageTest, aClickSelectsChecksAndOpensThePopupUnderThePage) {
    attach();
    std::vector<Memory> list = memories(9);
    list[7].subjectName = "Ann";
    page.show(list);
    ASSERT_TRUE(page.clicked(inView(false, 0x1005)));
    ASSERT_TRUE(page.clicked(button(page.smallThumbnails[1])));
    // Thumbnail 1 on page 1 is memory 6 + 1.
    EXPECT_EQ(page.selectedIndex, 7u);
    EXPECT_TRUE(screen->checked(button(page.smallThumbnails[1])));
    EXPECT_FALSE(screen->checked(button(page.smallThumbnails[0])));
    ASSERT_GE(page.popup, 0);
    EXPECT_EQ(screen->parent(page.popup), holder);
    EXPECT_EQ(screen->text(inPopup(161)), "Memory 7");
    EXPECT_TRUE(screen->visible(inPopup(162)));
    EXPECT_EQ(screen->text(inPopup(162)), "About Ann");
    // The subject line pushes the description and window 165 down to its lower edge; without a
    // subject the description starts at 64, as checked below.
    EXPECT_EQ(screen->y(inPopup(163)), relations::kSubjectLineBottom);
    EXPECT_EQ(screen->y(inPopup(165)), relations::kSubjectLineBottom);
    EXPECT_EQ(screen->text(inPopup(163)), "What happened 7");
    EXPECT_FALSE(screen->visible(inPopup(164))) << "no subject picture";

    // A short text: G is 128; the popup 171 high, its bottom on the line's (284), centred on the anchor (230, 40).
    EXPECT_EQ(screen->height(page.popup), 171);
    EXPECT_EQ(screen->width(page.popup), relations::kMemoryPopupWidth);
    EXPECT_EQ(screen->x(page.popup), 230 - (240 - 40) / 2);
    EXPECT_EQ(screen->y(page.popup), 284 - 171);
    EXPECT_EQ(screen->width(inPopup(1)), 240);
    EXPECT_EQ(screen->height(inPopup(1)), 128 + 26);
    // Window 2 is as wide as the anchor, 40, and centred in the 240 of window 1: (240 - 40) / 2 =
    // 100. At y 153 it overlaps the last row of window 1, which is 154 high.
    EXPECT_EQ(screen->x(inPopup(2)), 100);
    EXPECT_EQ(screen->y(inPopup(2)), 128 + 25);
    EXPECT_EQ(screen->width(inPopup(2)), 40);
    EXPECT_EQ(screen->height(inPopup(2)), 10);

    // An equal count after a second click shows that the popup's windows are reused.
    const std::size_t windows = screen->windows.size();
    ASSERT_TRUE(page.clicked(button(page.smallThumbnails[0])));
    EXPECT_EQ(page.selectedIndex, 6u);
    EXPECT_EQ(screen->windows.size(), windows) << "the popup is loaded once";
    EXPECT_FALSE(screen->visible(inPopup(162)));
    EXPECT_EQ(screen->y(inPopup(163)), 64);
    EXPECT_FALSE(screen->checked(button(page.smallThumbnails[1])));
}

TEST_F(MemoriesPageTest, aLongDescriptionGrowsThePopupInTheLargeView) {
    attach();
    std::vector<Memory> list = memories(3);
    std::string longText;
    // Sixty words wrap over enough lines to push the description's bottom below 128, the height a
    // short text gets.
    for (int k = 0; k < 60; ++k)
        longText += "word" + std::to_string(k) + " ";
    list[2].description = longText;
    list[2].subjectPicture =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)});
    page.show(list);
    ASSERT_TRUE(page.clicked(inView(false, 0x1009)));
    ASSERT_TRUE(page.clicked(button(page.largeThumbnails[2])));
    const int description = inPopup(163);
    const int grown = bottom(description);
    ASSERT_GT(grown, 128);
    EXPECT_TRUE(screen->visible(inPopup(164)));
    // Here the text's own bottom replaces 128 in the sums. The large view also has its own anchor,
    // at 180 and 60 wide, and its own line at 294, so the popup stands at x 180 - 90 = 90.
    EXPECT_EQ(screen->height(page.popup), grown + 43);
    EXPECT_EQ(screen->x(page.popup), 180 - (240 - 60) / 2);
    EXPECT_EQ(screen->y(page.popup), 294 - grown - 43);
    EXPECT_EQ(screen->y(inPopup(2)), grown + 25);
    EXPECT_EQ(screen->width(inPopup(2)), 60);
}

TEST_F(MemoriesPageTest, leavingTheGridHidesThePopupButKeepsTheCheck) {
    attach();
    page.show(memories(3));
    ASSERT_TRUE(page.clicked(button(page.smallThumbnails[2])));
    ASSERT_TRUE(screen->visible(page.popup));
    // The grid runs from the first thumbnail (50 + 39, 20) to the sixth's far corner, hidden ones included.
    const wrn::ui::Point from = screen->origin(page.smallThumbnails[0].window);
    EXPECT_EQ(from, (wrn::ui::Point{89, 20}));
    // Five steps of 54 and a last width of 50 put the edge at 89 + 270 + 50 = 409, which is itself
    // outside: 408 keeps the popup and 409 hides it.
    const int right = from.x + 5 * 54 + 50;
    // The third point lies over the fourth thumbnail, which is hidden because only three memories
    // are shown, and still counts as inside.
    for (auto [x, y] : {std::pair{from.x, from.y}, {right - 1, from.y + 49}, {from.x + 200, from.y + 10}}) {
        page.mouseAt(x, y);
        EXPECT_TRUE(screen->visible(page.popup)) << x << "," << y;
    }
    page.mouseAt(right, from.y + 10);
    EXPECT_FALSE(screen->visible(page.popup));
    EXPECT_TRUE(page.selected);
    EXPECT_TRUE(screen->checked(button(page.smallThumbnails[2])));
    page.mouseAt(from.x + 5, from.y + 5);
    EXPECT_FALSE(screen->visible(page.popup)) << "coming back does not reopen it";
    // An equal list must not bring back a popup that the mouse has closed; only a new click does.
    page.show(memories(3));
    EXPECT_FALSE(screen->visible(page.popup));
    ASSERT_TRUE(page.clicked(button(page.smallThumbnails[0])));
    EXPECT_TRUE(screen->visible(page.popup));
    page.mouseAt(from.x, from.y - 1);
    EXPECT_FALSE(screen->visible(page.popup));
}

TEST_F(MemoriesPageTest, withoutThePopupScriptAClickStillSelects) {
    attach(relations::memoryResources(true, false));
    page.show(memories(2));
    ASSERT_TRUE(page.clicked(button(page.smallThumbnails[1])));
    EXPECT_TRUE(page.selected);
    EXPECT_TRUE(screen->checked(button(page.smallThumbnails[1])));
    EXPECT_EQ(page.popup, -1);
    // The point lies outside the grid, yet popupOpen stays true: with no popup window there is
    // nothing for leaving the grid to close.
    page.mouseAt(0, 0);
    EXPECT_TRUE(page.popupOpen);
}

TEST_F(MemoriesPageTest, clicksOutsideThePageOrBeforeAttachAreNotTaken) {
    open(relations::memoryResources());
    holder = addScript(relations::memoriesPageText());
    EXPECT_FALSE(page.clicked(holder));
    // The list is dropped, not kept for a later attach.
    page.show(memories(2));
    EXPECT_TRUE(page.memories.empty());
    page.attach(*screen, holder);
    // A second copy of the same script has the same ids, so the page must tell its own windows
    // apart by handle.
    const int elsewhere = addScript(relations::memoriesPageText());
    EXPECT_FALSE(page.clicked(screen->find(elsewhere, 0x1005)));
    EXPECT_FALSE(page.clicked(-1));
    EXPECT_FALSE(page.clicked(holder));
    EXPECT_FALSE(page.clicked(screen->find(page.smallThumbnails[0].window, 12)));
}

} // namespace
} // namespace app

/*
 * Exercises the pie menu from its data to its windows: parsing icon captions, turning
 * slash-separated names into a tree, paging, placing the pieces of an item, and the mouse. Most
 * tests get a menu from the fixture, open it with a list of choices and then compare its public
 * state with the windows on the screen. Opening builds a root window and the current level's items
 * under it; choosing an item either goes one level down or returns the choice and closes. The
 * layout and the shown items are replaced when the level or page changes, so tests copy an item
 * before a call that may do that.
 */
#include "pie_menu_fixture.h"

#include "app/panels/panel_style.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;
namespace pie = wrn::ui::pie;
using PieInput = PieMenuUi::Mouse; // not `Mouse`: app::Mouse is the window recipes'
using Node = PieMenuUi::Node;

class PieMenuTest : public PieMenuFixture {};

TEST_F(PieMenuTest, iconCaptionsUnderTheIconWindowSetOnlyWellFormedEntries) {
    struct Case {
        const char* caption;
        std::optional<std::size_t> entry;
        std::uint32_t id;
    };
    // An entry needs a decimal index from 0 to 15, then =0x, then hex digits that fit 32 bits,
    // with nothing extra between. So 15 with 0xFFFFFFFF is the largest that passes, 16 and the
    // nine-digit 0x1FFFFFFFF fail, and lower-case digits are accepted.
    const Case cases[] = {
        {"kIcon3=0x99000002", 3, 0x99000002},
        {"kIcon15=0xFFFFFFFF", 15, 0xFFFFFFFF},
        {"kIcon16=0x1", {}, 0},
        {"kIcon3x=0x1", {}, 0},
        {"kIcon=0x1", {}, 0},
        {"kIcon3=1A", {}, 0},
        {"kIcon3=0x", {}, 0},
        {"kIcon3=0x1FFFFFFFF", {}, 0},
        {"kIco", {}, 0},
        {"kIcon3", {}, 0},
        {"kIcon0=0xab", 0, 0xAB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::vector<wrn::test::RawEntry> resources{panels::pieScript({c.caption}), panels::pieMoreText()};
        open(resources);
        // Taken after the screen is opened but before the menu is built, since the constructor is
        // what brings the script's windows in and takes them out again.
        const std::vector<int> before = screen->topLevel;
        PieMenuUi menu(*screen, *data);
        // Starts as all zeros, so a rejected caption must leave the whole table untouched, not
        // just its own entry.
        std::array<std::uint32_t, kPieIcons> want{};
        if (c.entry) want[*c.entry] = c.id;
        EXPECT_EQ(menu.iconIds, want);
        EXPECT_EQ(screen->topLevel, before) << "the script's windows are removed again";
        EXPECT_EQ(menu.moreText, panels::kPieMoreText);
        // Calls the parser directly as well; the table alone could not tell a rejected caption
        // from one that stores zero.
        EXPECT_EQ(pieIconConstant(c.caption).has_value(), c.entry.has_value());
    }
}

// With no resources the menu must still construct: the ids stay zero, the paging text is empty and
// no window is left behind.
TEST_F(PieMenuTest, aMissingScriptLeavesEveryIconIdZero) {
    PieMenuUi& shown = menu({});
    EXPECT_EQ(shown.iconIds, (std::array<std::uint32_t, kPieIcons>{}));
    EXPECT_EQ(shown.moreText, "");
    EXPECT_TRUE(screen->topLevel.empty());
}

TEST_F(PieMenuTest, theTreeSplitsNamesAtSlashesInTheOrderFirstGiven) {
    // In these nodes the second value is the position in the given list, not the choice's own
    // index, which is 0 for all three here. The third is the greyed flag, true for any nonzero
    // value such as 7, and the last two are the mark and the icon bits.
    Node leafB{"B", 0, false, {}, false, 1};
    Node leafC{"C", 1, true, {}, true, 4};
    // A sub-menu has no choice of its own and joins its children's icon bits: 1 | 4 = 5. The plain
    // choice "A" stays a separate leaf next to the sub-menu of the same name.
    Node subA{"A", std::nullopt, false, {leafB, leafC}, false, 5};
    Node leafA{"A", 2, false, {}, false, 0};
    EXPECT_EQ(pieTree({choice("A/B", 0, 0, 1), choice("A/C", 0, 7, 4, true), choice("A")}),
              (std::vector<Node>{subA, leafA}));

    // The sub-menu takes its mark from the choice that made it, its icons from every choice through it.
    const std::vector<Node> marked = pieTree({choice("M/x", 0, 0, 2, true), choice("M/y", 0, 0, 8)});
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_TRUE(marked[0].marked);
    EXPECT_EQ(marked[0].iconBits, 10);

    // Two slashes in a row make a level with an empty name; it is kept, not skipped.
    const std::vector<Node> empties = pieTree({choice("A//B")});
    ASSERT_EQ(empties.size(), 1u);
    EXPECT_EQ(empties[0].name, "A");
    ASSERT_EQ(empties[0].children.size(), 1u);
    EXPECT_EQ(empties[0].children[0].name, "");
    ASSERT_EQ(empties[0].children[0].children.size(), 1u);
    EXPECT_EQ(empties[0].children[0].children[0].name, "B");

    // Equal leaf names are not merged, as each must still lead to its own choice.
    const std::vector<Node> twins = pieTree({choice("Same"), choice("Same")});
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0].choice, 0u);
    EXPECT_EQ(twins[1].choice, 1u);
}

TEST_F(PieMenuTest, aNameOfNineSegmentsNestsEightDeepKeepingTheRestInTheLast) {
    // The first seven segments become nested sub-menus. The eighth level is a leaf that takes the
    // rest of the name, slash included, and so carries the choice.
    const std::vector<Node> tree = pieTree({choice("1/2/3/4/5/6/7/8/9")});
    const std::vector<Node>* list = &tree;
    for (int depth = 1; depth <= 7; ++depth) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->front().name, std::to_string(depth));
        EXPECT_FALSE(list->front().choice);
        list = &list->front().children;
    }
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().name, "8/9");
    EXPECT_EQ(list->front().choice, 0u);
}

// Twelve items are the most a page shows. With thirteen entries item 0 becomes the paging item and
// eleven entries follow, so on the first page item k stands for entry k - 1. The second page holds
// the paging item and entries 11 and 12, which makes item 2 entry 12.
TEST_F(PieMenuTest, twelveEntriesShowOnOnePageAndThirteenPageByElevenWithTabAndTheMoreItem) {
    PieMenuUi& shown = menu();
    shown.open(numbered(12), 400, 300, 800, 600);
    EXPECT_EQ(shown.shownItems.size(), 12u);
    EXPECT_FALSE(shown.page.paged);
    EXPECT_EQ(screen->text(shown.shownItems[0].text), "Entry 0");
    shown.tab();
    EXPECT_FALSE(shown.isOpen()) << "Tab on an unpaged level closes";

    shown.open(numbered(13), 400, 300, 800, 600);
    ASSERT_EQ(shown.shownItems.size(), 12u);
    EXPECT_EQ(screen->text(shown.shownItems[0].text), panels::kPieMoreText);
    EXPECT_EQ(screen->text(shown.shownItems[1].text), "Entry 0");
    EXPECT_EQ(screen->text(shown.shownItems[11].text), "Entry 10");
    EXPECT_EQ(shown.entryOf(0), std::nullopt);
    EXPECT_EQ(shown.entryOf(1), 0u);
    // The paging item stands for no entry, so choosing it gives no choice.
    EXPECT_EQ(shown.choose(0), std::nullopt);

    shown.tab();
    ASSERT_EQ(shown.shownItems.size(), 3u);
    EXPECT_EQ(screen->text(shown.shownItems[0].text), panels::kPieMoreText);
    EXPECT_EQ(screen->text(shown.shownItems[2].text), "Entry 12");
    EXPECT_EQ(shown.entryOf(2), 12u);

    // A press and release on the paging item turns back to the first page.
    const wrn::ui::Point more = onItem(shown.layout.items[0]);
    shown.mouse(more.x, more.y, PieInput::press);
    EXPECT_EQ(shown.mouse(more.x, more.y, PieInput::release), std::nullopt);
    ASSERT_TRUE(shown.isOpen());
    ASSERT_EQ(shown.shownItems.size(), 12u);
    EXPECT_EQ(screen->text(shown.shownItems[1].text), "Entry 0");
}

// The pieces of one item, left to right, as (x, y, width, height, picture, visible).
struct Piece {
    int x, y, width, height;
    std::uint32_t picture;
    bool visible;

    // Lets the matchers compare whole pieces, so a wrong picture or visibility fails just like a
    // wrong position.
    bool operator==(const Piece&) const = default;
};

// GoogleTest finds this operator through Piece's namespace and prints readable pieces on a
// failure. The picture id is in hex to match the tables below, and the stream goes back to decimal
// for whatever is printed next.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "(" << p.x << "," << p.y << " " << p.width << "x" << p.height << " " << std::hex << p.picture
               << std::dec << (p.visible ? "" : " hidden") << ")";
}

class PieItemTest : public PieMenuTest {
protected:
    // The windows addItem adds under the root for the item, the text window last.
    std::vector<Piece> pieces(const pie::Item& item, std::uint32_t base, bool disabled,
                              const std::vector<std::uint32_t>& icons, PieMenuUi::Shown& shown) {
        // Items pile up under the same root from one case to the next, so only the children added
        // after this count belong to the item under test.
        const std::size_t before = screen->children(pie->window).size();
        const int text = pie->addItem(item, 40, base, "Item", disabled, icons, shown);
        EXPECT_EQ(text, shown.text);
        const std::vector<int>& all = screen->children(pie->window);
        std::vector<Piece> list;
        // Stops one short of the end, because the last child is the text window, which is checked
        // apart from the pieces.
        for (std::size_t k = before; k + 1 < all.size(); ++k) {
            const int h = all[k];
            list.push_back(
                {screen->x(h), screen->y(h), screen->width(h), screen->height(h), pictureOf(h), screen->visible(h)});
        }
        EXPECT_EQ(all.back(), text);
        return list;
    }

    // An item box with fixed offsets, so expected places can be worked out by hand: text at (10 +
    // 16, 20 + 12) = (26, 32) and the first icon at x 10 + 20 = 30. The height stays 42 for top
    // and bottom items too, although their connector is 68 high.
    static pie::Item box(pie::Shape shape, int width) {
        pie::Item item;
        item.shape = shape;
        item.left = 10;
        item.top = 20;
        item.width = width;
        item.height = 42;
        item.textX = 16;
        item.textY = 12;
        item.iconX = 20;
        return item;
    }
};

TEST_F(PieItemTest, everyShapeClassPutsItsPiecesWhereTheItemBoxSays) {
    // addItem puts its windows under the menu's root, so a menu must be open first; the "Root"
    // item itself is not examined.
    menu().open({choice("Root")}, 400, 300, 800, 600);
    using S = pie::Shape;
    struct Case {
        S shape;
        int width;
        std::uint32_t base;
        bool disabled;
        std::vector<Piece> want;
    };
    // Caps are 16 wide and sit at the ends, and the stretched runs fill what is left. A top item
    // of 100 has 100 - 32 - 35 = 33 around its connector, halved and rounded down to 16 a side,
    // with the right cap measured from the right edge at 94. At 67 the caps and connector use it
    // all, so no run is made. Bottom items push caps and runs down by 26, leaving the connector at
    // the box top. Side items have the 38-wide connector in place of one cap, giving a run of 90 -
    // 38 - 16 = 36.
    const std::vector<Case> cases{
        {S::top,
         100,
         0x98000000,
         false,
         {{10, 20, 16, 42, 0x98000100, true},
          {26, 20, 16, 42, 0x98010000, true},
          {42, 20, 35, 68, 0x98000001, true},
          {42, 20, 35, 68, 0x98100001, false},
          {77, 20, 16, 42, 0x98010000, true},
          {94, 20, 16, 42, 0x98000200, true}}},
        {S::bottom,
         100,
         0x96000000,
         false,
         {{10, 46, 16, 42, 0x96000100, true},
          {26, 46, 16, 42, 0x96010000, true},
          {42, 20, 35, 68, 0x96000002, true},
          {42, 20, 35, 68, 0x96100002, false},
          {77, 46, 16, 42, 0x96010000, true},
          {94, 46, 16, 42, 0x96000200, true}}},
        {S::top,
         67,
         0x98000000,
         false,
         {{10, 20, 16, 42, 0x98000100, true},
          {26, 20, 35, 68, 0x98000001, true},
          {26, 20, 35, 68, 0x98100001, false},
          {61, 20, 16, 42, 0x98000200, true}}},
        {S::upperRight,
         90,
         0x98000000,
         true,
         {{10, 20, 38, 42, 0x76000010, true},
          {10, 20, 38, 42, 0x76100010, false},
          {48, 20, 36, 42, 0x76010000, true},
          {84, 20, 16, 42, 0x76000200, true}}},
        {S::left,
         90,
         0x96000000,
         false,
         {{10, 20, 16, 42, 0x96000100, true},
          {26, 20, 36, 42, 0x96010000, true},
          {62, 20, 38, 42, 0x96000004, true},
          {62, 20, 38, 42, 0x96100004, false}}},
        {S::centre,
         80,
         0x98000000,
         false,
         {{10, 20, 16, 42, 0x98000100, true}, {26, 20, 48, 42, 0x98010000, true}, {74, 20, 16, 42, 0x98000200, true}}},
    };
    const wrn::ui::Size text = screen->textSize(kFont, "Item");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        SCOPED_TRACE(c.width);
        PieMenuUi::Shown shown;
        EXPECT_THAT(pieces(box(c.shape, c.width), c.base, c.disabled, {}, shown), testing::ElementsAreArray(c.want));
        EXPECT_EQ(shown.disabled, c.disabled);
        // A disabled item differs in two ways: its text colour, and its pieces, which come from
        // the disabled base whatever base was passed in.
        EXPECT_EQ(at(shown.text).textColor, c.disabled ? kTextDisabled : kTextNormal);
        EXPECT_EQ(screen->x(shown.text), 26);
        EXPECT_EQ(screen->y(shown.text), 32);
        // The text window is two units larger than the text in both directions: 40 was passed as
        // the width, so 42 is expected.
        EXPECT_EQ(screen->width(shown.text), 42);
        EXPECT_EQ(screen->height(shown.text), text.height + 2);
        EXPECT_EQ(at(shown.text).font, kFont);
        if (c.shape == S::centre) {
            // A centre item has no connector, so there is no lit twin to compare either.
            EXPECT_EQ(shown.connector, -1);
        } else {
            EXPECT_EQ(pictureOf(shown.connector), (c.disabled ? kPieDisabledBase : c.base) + pieConnector(c.shape));
            // The hidden twin lies at the same place as the connector, and its picture id is the
            // connector's plus a fixed offset: 0x98000001 gives 0x98100001.
            EXPECT_EQ(pictureOf(shown.litConnector), pictureOf(shown.connector) + kPieLitTwin);
        }
    }
}

TEST_F(PieItemTest, iconsStandSideBySideFromTheIconOffsetAndOnesThatDontDecodeAreLeftOut) {
    menu().open({choice("Root")}, 400, 300, 800, 600);
    PieMenuUi::Shown shown;
    const std::vector<Piece> list = pieces(box(pie::Shape::centre, 80), kPieTopBase, false,
                                           {panels::kPieIconIds[1], 0x12345678, kPieMarkedIcon}, shown);
    // Three body pieces and two icons. The id without a picture takes up no room, so the marked
    // icon starts right where the first icon ends, and iconsWidth leaves it out in the same way.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3], (Piece{30, 20, panels::kPieIconWidth, 16, panels::kPieIconIds[1], true}));
    EXPECT_EQ(list[4], (Piece{30 + panels::kPieIconWidth, 20, panels::kPieMarkedIconWidth, 16, kPieMarkedIcon, true}));
    EXPECT_EQ(pie->iconsWidth({panels::kPieIconIds[1], 0x12345678, kPieMarkedIcon}),
              panels::kPieIconWidth + panels::kPieMarkedIconWidth);
}

TEST_F(PieMenuTest, iconsOfANodeFollowItsBitsAndMarkAndOnlyTheMarkShowsWithoutIds) {
    // Bits 0 and 2 are set, so the first and third icon ids are expected, with the mark's icon
    // after them.
    Node node{"N", 0, false, {}, true, 0b101};
    PieMenuUi& withIds = menu();
    EXPECT_EQ(withIds.iconsOf(&node),
              (std::vector<std::uint32_t>{panels::kPieIconIds[0], panels::kPieIconIds[2], kPieMarkedIcon}));
    EXPECT_TRUE(withIds.iconsOf(nullptr).empty());
    std::vector<wrn::test::RawEntry> noScript = panels::piePictures();
    // Pictures are present but the script with the ids is not, so the bits find no id while the
    // mark has a fixed one. menu() destroys the earlier menu, so withIds must not be used from
    // here on.
    PieMenuUi& withoutIds = menu(noScript);
    EXPECT_EQ(withoutIds.iconsOf(&node), (std::vector<std::uint32_t>{kPieMarkedIcon}));
    node.marked = false;
    EXPECT_TRUE(withoutIds.iconsOf(&node).empty());
}

TEST_F(PieMenuTest, theRootCoversTheScreenAndTheItemsFollowTheLayout) {
    PieMenuUi& shown = menu();
    const std::vector<int> before = screen->topLevel;
    shown.open({choice("One"), choice("Two", 1, 0, 1), choice("Three")}, 400, 300, 800, 600);
    ASSERT_NE(shown.window, -1);
    EXPECT_EQ(at(shown.window).kind, wrn::ui::Screen::kGeneric);
    EXPECT_EQ(screen->x(shown.window), 0);
    EXPECT_EQ(screen->y(shown.window), 0);
    EXPECT_EQ(screen->width(shown.window), 800);
    EXPECT_EQ(screen->height(shown.window), 600);
    ASSERT_EQ(shown.layout.items.size(), 3u);
    EXPECT_EQ(shown.layout.items[0].shape, pie::Shape::top);
    for (std::size_t k = 0; k < 3; ++k) {
        const pie::Item& item = shown.layout.items[k];
        EXPECT_EQ(screen->x(shown.shownItems[k].text), item.left + item.textX);
        EXPECT_EQ(screen->y(shown.shownItems[k].text), item.top + item.textY);
    }
    // The second item's icon bit 0 shows the first icon picture at its icon offset.
    const pie::Item& second = shown.layout.items[1];
    std::vector<int> icons;
    // Looks through all the root's children by picture, so an icon drawn for a wrong item would
    // raise the count above one.
    for (int h : screen->children(shown.window))
        if (pictureOf(h) == panels::kPieIconIds[0]) icons.push_back(h);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(screen->x(icons[0]), second.left + second.iconX);
    EXPECT_EQ(screen->y(icons[0]), second.top);
    shown.close();
    EXPECT_EQ(screen->topLevel, before);
    EXPECT_EQ(shown.window, -1);
    EXPECT_TRUE(shown.levels.empty());
    EXPECT_TRUE(shown.shownItems.empty());

    // An empty list must not open anything, not even the bare root window.
    shown.open({}, 400, 300, 800, 600);
    EXPECT_FALSE(shown.isOpen());
    EXPECT_EQ(screen->topLevel, before);
}

// Opens a four-item menu whose third item is greyed. The choices' own indexes start at 10, so they
// cannot be confused with item positions, and the list is kept to compare a returned choice as a
// whole.
class PieMouseTest : public PieMenuTest {
protected:
    void SetUp() override {
        PieMenuTest::SetUp();
        given = {choice("Zero", 10), choice("One", 11), choice("Grey", 12, 1), choice("Three", 13)};
        menu().open(given, 400, 300, 800, 600);
    }
    wrn::ui::Point item(std::size_t k) const { return onItem(pie->layout.items.at(k)); }
    std::optional<wrn::sim::PieChoice> mouse(wrn::ui::Point at, PieInput kind) { return pie->mouse(at.x, at.y, kind); }

    std::vector<wrn::sim::PieChoice> given;
};

TEST_F(PieMouseTest, movingOverAnItemLightsItAndMovingOffPutsItBackButADisabledItemNeverLights) {
    // Held by reference across the moves: highlighting changes the windows behind the item but
    // does not rebuild the list.
    const PieMenuUi::Shown& one = pie->shownItems[1];
    mouse(item(1), PieInput::move);
    EXPECT_FALSE(screen->visible(one.connector));
    EXPECT_TRUE(screen->visible(one.litConnector));
    EXPECT_EQ(at(one.text).textColor, kTextHighlighted);
    EXPECT_EQ(pie->highlighted, 1u);

    mouse(item(3), PieInput::move);
    EXPECT_TRUE(screen->visible(one.connector));
    EXPECT_FALSE(screen->visible(one.litConnector));
    EXPECT_EQ(at(one.text).textColor, kTextNormal);

    const PieMenuUi::Shown& grey = pie->shownItems[2];
    mouse(item(2), PieInput::move);
    // The disabled item still becomes the highlighted one; just its windows stay as they were.
    EXPECT_EQ(pie->highlighted, 2u);
    EXPECT_TRUE(screen->visible(grey.connector));
    EXPECT_FALSE(screen->visible(grey.litConnector));
    EXPECT_EQ(at(grey.text).textColor, kTextDisabled);
}

TEST_F(PieMouseTest, aPressNearTheTopLevelsHeadClosesTheMenuAndOneJustOutsideDoesNot) {
    const int x = pie->layout.headX;
    const int y = pie->layout.headY;
    // The limit includes its edge: 35 * 35 = 1225 closes, while one unit down makes 1225 + 1 =
    // 1226 and stays open. The menu is opened again in between because the first press closed it.
    pie->mouse(x + 35, y, PieInput::press); // squared distance 1225
    EXPECT_FALSE(pie->isOpen());

    pie->open(given, 400, 300, 800, 600);
    pie->mouse(pie->layout.headX + 35, pie->layout.headY + 1, PieInput::press); // 1226
    EXPECT_TRUE(pie->isOpen());
    EXPECT_TRUE(pie->pressed);
}

TEST_F(PieMouseTest, aPressOnOneItemAndAReleaseOnAnotherChoosesTheSecond) {
    // A press only arms the menu; the item under the release is the one chosen, so dragging from
    // one item to another is allowed.
    EXPECT_EQ(mouse(item(0), PieInput::press), std::nullopt);
    const std::optional<wrn::sim::PieChoice> chosen = mouse(item(3), PieInput::release);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, given[3]);
    EXPECT_FALSE(pie->isOpen());
}

TEST_F(PieMouseTest, releasesWithoutAPressOnADisabledItemOrFarOutsideAndTheCancel) {
    EXPECT_EQ(mouse(item(1), PieInput::release), std::nullopt);
    EXPECT_TRUE(pie->isOpen()) << "a release without a press does nothing";

    mouse(item(1), PieInput::press);
    EXPECT_EQ(mouse(item(2), PieInput::release), std::nullopt);
    EXPECT_TRUE(pie->isOpen()) << "a release on a disabled item keeps the menu";
    // The refused release still ends the press, so a new press is needed before the next release
    // counts.
    EXPECT_FALSE(pie->pressed);

    const pie::Box& bounds = pie->layout.bounds;
    mouse(item(1), PieInput::press);
    // One unit past the margin of 30 to the right of the bounds, level with their top, so just the
    // horizontal distance decides.
    pie->mouse(bounds.left + bounds.width + 31, bounds.top, PieInput::release);
    EXPECT_FALSE(pie->isOpen()) << "a release more than 30 units outside closes";

    pie->open(given, 400, 300, 800, 600);
    mouse(item(1), PieInput::cancel);
    EXPECT_FALSE(pie->isOpen());
}

TEST_F(PieMenuTest, aSubMenuShowsAroundItsItemsTextWithItsTitleAndTheTitleGoesBack) {
    PieMenuUi& shown = menu();
    const std::vector<int> before = screen->topLevel;
    const std::vector<wrn::sim::PieChoice> given{choice("Play/Chess", 1), choice("Play/Cards", 2), choice("Sit", 3)};
    shown.open(given, 400, 300, 800, 600);
    // A copy, because choosing the item replaces the layout with the sub-menu's, and the item's
    // old place is needed to work out the new centre.
    const pie::Item top = shown.layout.items[0];
    const wrn::ui::Size text = screen->textSize(kFont, "Play");
    // Choosing a sub-menu goes down a level and returns nothing, since no final choice has been
    // made.
    EXPECT_EQ(shown.choose(0), std::nullopt);
    ASSERT_EQ(shown.levels.size(), 2u);
    // The new level is centred on the middle of the text just chosen, not on the middle of the
    // item box or the old centre.
    EXPECT_EQ(shown.levels[1].x, top.left + top.textX + text.width / 2);
    EXPECT_EQ(shown.levels[1].y, top.top + top.textY + text.height / 2);
    ASSERT_EQ(shown.shownItems.size(), 2u);
    EXPECT_EQ(screen->text(shown.shownItems[1].text), "Cards");
    ASSERT_TRUE(shown.centre);
    EXPECT_EQ(screen->text(shown.centreShown.text), "Play");
    EXPECT_EQ(shown.centreShown.connector, -1);
    // Sub-level items take their own base, the title the top level's.
    const std::vector<int>& all = screen->children(shown.window);
    EXPECT_EQ(pictureOf(all.front()), 0x96000100u);
    // The title is added last and has a left cap, a run, a right cap and its text, four windows,
    // so the fourth from the end is its left cap.
    EXPECT_EQ(pictureOf(all[all.size() - 4]), 0x98000100u) << "the title's left cap";

    // Copied as well, since going back clears the centre item. Two units in from its corner is
    // inside the box, and the press and the release must both land there to go back.
    const pie::Item title = *shown.centre;
    shown.mouse(title.left + 2, title.top + 2, PieInput::press);
    EXPECT_TRUE(shown.overCentre);
    shown.mouse(title.left + 2, title.top + 2, PieInput::release);
    ASSERT_EQ(shown.levels.size(), 1u);
    EXPECT_FALSE(shown.centre);
    EXPECT_EQ(screen->text(shown.shownItems[0].text), "Play");

    // Goes down again and takes the second entry. The result must be the full choice as given,
    // "Play/Cards" with index 2, not the short name on show.
    shown.choose(0);
    const std::optional<wrn::sim::PieChoice> chosen = shown.choose(1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, given[1]);
    EXPECT_EQ(screen->topLevel, before) << "no window of the menu is left";
}

} // namespace
} // namespace app

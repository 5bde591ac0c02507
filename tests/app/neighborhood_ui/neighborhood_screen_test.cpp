/*
 * Drives the neighborhood screen through opening, resizing, clicking, hiding and closing, and
 * reads the resulting windows back from the test screen. Tables of rows cover the choice among
 * repeated controls, the widths of the picture strips, the codes that clicks give and the answers
 * about a lot. Most tests use HoodScreen, which makes the ui and leaves the opening to the test,
 * while two make a ui of their own on the bare panel fixture. Handles come from the probe or from
 * a search by id under a parent, and must be read again after a new opening.
 */
#include "app/neighborhood_ui/neighborhood_screen_fixture.h"

#include "support/captured_warnings.h"
#include "support/live_panel_scripts.h"
#include "support/options_scripts.h"
#include "support/panel_scripts.h"
#include "support/temp_folder.h"

#include <fstream>
#include <functional>
#include <set>

namespace app::test {
namespace {

namespace fs = std::filesystem;
using Bin = NeighborhoodUi::Bin;

// The live windows of the screen and its top-level order.
struct WindowTable {
    // Kept as a vector because the order of the top-level windows is part of what closing has to
    // restore.
    std::vector<int> topLevel;
    std::set<int> live;
    bool operator==(const WindowTable&) const = default;
};

// A handle is an index into screen.windows, and removed windows stay in that list with their index
// in freeWindows. With five entries of which 1 and 3 are free, the live set is 0, 2 and 4. Two
// tables can therefore be equal although the window list has grown in between.
WindowTable tableOf(const wrn::ui::Screen& screen) {
    WindowTable table{screen.topLevel, {}};
    const std::set<int> free(screen.freeWindows.begin(), screen.freeWindows.end());
    for (int h = 0; h < static_cast<int>(screen.windows.size()); ++h)
        if (!free.contains(h)) table.live.insert(h);
    return table;
}

TEST_F(HoodScreen, opensTheRootBarNameBinsAndOptionsBoxInTheirPlaces) {
    // Taken before the opening, so that the end of the test can show that closing gives back every
    // window.
    const WindowTable before = tableOf(*screen);
    openHood({}, "Pleasant Valley");
    const NeighborhoodUiProbe p = probe();
    ASSERT_NE(p.root(), -1);
    EXPECT_EQ(screen->x(p.root()), 0);
    EXPECT_EQ(screen->y(p.root()), 0);
    EXPECT_EQ(screen->width(p.root()), 1280);
    EXPECT_EQ(screen->height(p.root()), 800);
    EXPECT_EQ(screen->topLevel.back(), p.root()) << "the root is raised to the top";
    ASSERT_EQ(p.bar(), in(p.root(), hood_ui::kBar));
    EXPECT_EQ(screen->x(p.bar()), 0);
    EXPECT_EQ(screen->y(p.bar()), 800 - hood_ui::kBarHeight);

    // The name goes to the first shown label 3, not the hidden one before it; its frame spans the name.
    const int label = screen->findShown(p.root(), 3);
    ASSERT_NE(label, -1);
    EXPECT_EQ(screen->parent(label), in(p.bar(), hood_ui::kNamePanel));
    EXPECT_EQ(screen->text(label), "Pleasant Valley");
    EXPECT_EQ(screen->text(in(p.root(), 3)), "") << "the hidden label";
    const int frame = in(screen->parent(label), 1);
    // The frame's width is the label's offset, the measured text and 25 more, so a longer name
    // gives a wider frame.
    EXPECT_EQ(screen->width(frame), hood_ui::kLabelX + screen->textWidth(label) - 0 + 25);
    // Guards the width check above, which would say little about the name if the text measured
    // next to nothing.
    EXPECT_GT(screen->textWidth(label), 20);
    EXPECT_EQ(screen->height(frame), 30);

    for (int bin : {p.familiesBin(), p.lotsBin()}) {
        ASSERT_NE(bin, -1);
        EXPECT_EQ(screen->x(bin), 112);
        // Both bins share one place, 33 above the top of the bar, which works because at most one
        // of them is open at a time.
        EXPECT_EQ(screen->y(bin), 800 - hood_ui::kBarHeight - 33);
        EXPECT_FALSE(screen->visible(bin));
    }
    const std::vector<int> copies = neighborhood_ui_detail::childrenWithId(*screen, p.familiesBin(), 0x8EA600A9);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_TRUE(screen->visible(copies[0]));
    EXPECT_FALSE(screen->visible(copies[1]));
    EXPECT_FALSE(screen->visible(copies[2]));
    // State 3 is the greyed state, so the double negative asks for each copy to be greyed, the
    // shown one as well as the hidden two.
    for (int copy : copies)
        EXPECT_FALSE(screen->windows[static_cast<std::size_t>(copy)].state != 3);
    // A fixed id: its first child shown, though it was hidden.
    const std::vector<int> fixed = neighborhood_ui_detail::childrenWithId(*screen, p.familiesBin(), 0x6D13DDA1);
    // The second child is hidden in turn, so the id still ends up with a single visible window.
    EXPECT_TRUE(screen->visible(fixed[0]));
    EXPECT_FALSE(screen->visible(fixed[1]));
    EXPECT_FALSE(screen->visible(in(in(p.familiesBin(), 0xB), 0x2000)));

    // The lots bin: the first 0xC200 shown, the others hidden, its panel shown and checked.
    const std::vector<int> firsts = neighborhood_ui_detail::childrenWithId(*screen, p.lotsBin(), 0xC200);
    EXPECT_TRUE(screen->visible(firsts[0]));
    EXPECT_FALSE(screen->visible(firsts[1]));
    for (std::uint32_t hidden : {0xD200u, 0xD000u, 0x1111D000u, 0xF000u})
        EXPECT_FALSE(screen->visible(in(p.lotsBin(), hidden))) << std::hex << hidden;
    EXPECT_TRUE(screen->visible(in(p.lotsBin(), 0xC000)));
    EXPECT_TRUE(screen->checked(in(p.lotsBin(), 0xC100)));
    EXPECT_TRUE(screen->checked(in(p.lotsBin(), 0xC600)));
    EXPECT_FALSE(screen->visible(in(in(p.lotsBin(), 0xC300), 0x2000)));
    // The strip's window is looked up inside 0xC300 and not from the bin.
    EXPECT_EQ(p.lotsStrip().window, in(in(p.lotsBin(), 0xC300), 0x1000));

    // The options box: its ":bl" anchor lands on the options button, its width from 0xA200, hidden.
    ASSERT_NE(p.optionsBox(), -1);
    const int anchor = neighborhood_ui_detail::anchorMark(*screen, p.optionsBox());
    ASSERT_NE(anchor, -1);
    EXPECT_EQ(place(anchor), place(in(p.bar(), hood_ui::kOptionsButton)));
    // Follows from the two anchors meeting: the button's place on the screen, less the anchor's
    // height within the box. The box itself is therefore placed by its mark and not by its top
    // left corner.
    EXPECT_EQ(place(p.optionsBox()), (std::array<std::int32_t, 2>{hood_ui::kOptionsButtonX,
                                                                  800 - hood_ui::kBarHeight + hood_ui::kOptionsButtonY -
                                                                      hood_ui::kOptionsAnchorY}));
    EXPECT_EQ(screen->width(p.optionsBox()), hood_ui::kOptionsFrameX + hood_ui::kOptionsFrameWidth);
    EXPECT_EQ(screen->height(p.optionsBox()), 200);
    EXPECT_FALSE(screen->visible(p.optionsBox()));
    // The family text is looked up within the card's family part. It takes up to 1000 characters
    // over several lines.
    EXPECT_EQ(ui->familyText.window, in(inCard(0xA000), 0xA009));
    EXPECT_EQ(ui->familyText.maxLength, 1000u);
    EXPECT_FALSE(ui->familyText.singleLine);

    // The card and both glows: made, hidden, the glows passive.
    EXPECT_FALSE(screen->visible(p.card()));
    // The parts for the different kinds of lots start out hidden one by one, not just through the
    // hidden card, so that showing the card later doesn't bring up a part that wasn't asked for.
    for (int part : screen->children(p.card()))
        EXPECT_FALSE(screen->visible(part));
    for (int glow : {p.cardGlow(), p.pointerGlow()}) {
        EXPECT_FALSE(screen->visible(glow));
        // Both glows are passive windows, like the lot tag.
        EXPECT_TRUE(screen->windows[static_cast<std::size_t>(glow)].passive);
    }
    EXPECT_EQ(ui->bin, Bin::none);

    ui->close();
    // Equal tables mean that no window is left over and that the top-level order is as it was. The
    // handles must go back to -1 too, so that nothing points at a window index that may be given
    // out again.
    EXPECT_EQ(tableOf(*screen), before);
    EXPECT_EQ(probe().root(), -1);
    EXPECT_EQ(probe().bar(), -1);
}

TEST_F(HoodScreen, opensAgainOverItsOwnWindowsAndKeepsTheTableOfOneOpening) {
    openHood();
    const WindowTable once = tableOf(*screen);
    openHood();
    // Only the counts are compared, since the second opening may be given other handles than the
    // first. A window left over from the first opening would raise the live count.
    EXPECT_EQ(tableOf(*screen).live.size(), once.live.size());
    EXPECT_EQ(tableOf(*screen).topLevel.size(), once.topLevel.size());
}

TEST_F(HoodScreen, theBarAndItsShownPanelsKeepOneVersionOfEachRepeatedControl) {
    openHood();
    const int bar = probe().bar();
    // Control 6 is Downtown's, and N001 holds no Downtown package: the second copy.
    const std::vector<int> downtown = neighborhood_ui_detail::childrenWithId(*screen, bar, hood_ui::kDowntownControl);
    EXPECT_FALSE(screen->visible(downtown[0]));
    // Without the file the second copy is the one to keep, which is the reverse of the families
    // button below, where the first stays.
    EXPECT_TRUE(screen->visible(downtown[1]));
    const std::vector<int> families = neighborhood_ui_detail::childrenWithId(*screen, bar, hood_ui::kFamiliesButton);
    EXPECT_TRUE(screen->visible(families[0]));
    EXPECT_FALSE(screen->visible(families[1]));
    const std::vector<int> panels = neighborhood_ui_detail::childrenWithId(*screen, probe().root(), hood_ui::kBarPanel);
    ASSERT_EQ(panels.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::vector<int> repeated =
            neighborhood_ui_detail::childrenWithId(*screen, panels[k], hood_ui::kRepeatedControl);
        EXPECT_TRUE(screen->visible(repeated[0]));
        // In the second panel both copies are still shown, because the choice isn't carried into a
        // panel that is hidden itself.
        EXPECT_EQ(screen->visible(repeated[1]), k == 1) << "only the shown panel is chosen in";
    }
}

// Children are created in the order listed, and shownAfter gives their expected visibility in the
// same order. The fixed ids are those whose first child is shown whatever its state was before.
struct VersionRow {
    const char* name;
    std::vector<std::pair<std::uint32_t, bool>> children; // id and shown
    std::vector<std::string> files;                       // in the neighborhood folder N001
    std::vector<std::uint32_t> fixed;
    std::vector<bool> shownAfter;
};

// The rows trace the rules for children that share an id. An id tied to a sub-neighborhood keeps
// its first shown copy when a matching package exists and its second when none does: two copies of
// id 6 give true, false with N001_Downtown.package and false, true without it. Other repeated ids
// keep the first shown copy, fixed ids their first child even if it was hidden, and id 0 and
// single children stay as they are.
TEST_F(HoodScreen, chooseVersionsKeepsOneCopyByTheSubNeighborhoodFilesOrTheFixedIds) {
    const std::vector<VersionRow> rows{
        {"Downtown's file: the first shown copy", {{6, true}, {6, true}}, {"N001_Downtown.package"}, {}, {true, false}},
        {"no Downtown file: the second", {{6, true}, {6, true}}, {}, {}, {false, true}},
        {"a file of another extension counts for none",
         {{6, true}, {6, true}},
         {"N001_Downtown.txt"},
         {},
         {false, true}},
        {"a longer name with the prefix counts", {{6, true}, {6, true}}, {"N001_Downtown2.package"}, {}, {true, false}},
        {"University's file", {{4, true}, {4, true}}, {"N001_University.package"}, {}, {true, false}},
        {"another neighborhood's file", {{4, true}, {4, true}}, {"N002_University.package"}, {}, {false, true}},
        {"an id outside the table: the first shown", {{0x30, true}, {0x30, true}}, {}, {}, {true, false}},
        {"a hidden copy stays hidden", {{0x30, false}, {0x30, true}, {0x30, true}}, {}, {}, {false, true, false}},
        {"a single shown candidate of a table id", {{6, false}, {6, true}}, {}, {}, {false, true}},
        {"fixed ids: the first child", {{0xA, false}, {0xA, true}, {0xA, true}}, {}, {0xA}, {true, false, false}},
        {"id 0 and single children untouched", {{0, false}, {0, true}, {0x40, false}}, {}, {}, {false, true, false}},
        {"groups in id order, each on its own",
         {{0x31, true}, {0x30, true}, {0x31, true}, {0x30, true}},
         {},
         {},
         {true, true, false, false}},
    };
    for (const VersionRow& row : rows) {
        SCOPED_TRACE(row.name);
        wrn::test::TempFolder scratchFolder;
        // The file names are matched against the folder's own name, so it must be N001 here for
        // the N002 row to count as another neighborhood's.
        const fs::path hood = scratchFolder / "N001";
        fs::create_directories(hood);
        // One byte of content is enough, as these rows depend on the files' names alone.
        for (const std::string& file : row.files)
            std::ofstream(hood / file) << "x";
        const int parent = addScript("<LEGACY iid=IGZWinGen id=0x99 area=(0,0,10,10) winflag_visible=yes>");
        std::vector<int> children;
        for (const auto& [id, shown] : row.children) {
            children.push_back(addScript("<LEGACY iid=IGZWinGen id=" + std::to_string(id) + " area=(0,0,1,1)" +
                                             (shown ? " winflag_visible=yes>" : ">"),
                                         0, 0, parent));
        }
        neighborhood_ui_detail::chooseVersions(*screen, parent, hood, row.fixed);
        for (std::size_t k = 0; k < children.size(); ++k)
            EXPECT_EQ(screen->visible(children[k]), row.shownAfter[k]) << k;
        // The parent goes with each row, so the children of one row are not left on the screen for
        // the next.
        screen->remove(parent);
    }
}

// The slots set the strip's width and the items are the slots really made. They differ when there
// are fewer than four pictures, because the strip keeps a width of four.
struct StripRow {
    const char* name;
    std::int32_t screenWidth;
    std::vector<std::uint32_t> pictureWidths;
    int slots;
    std::size_t items;
    bool arrows;
};

// The width in slots is the number of pictures, held to what fits on the screen but never below
// four. Ten pictures on a 900 wide screen give 6 slots, five give 5, and three on a wide screen
// give 4 with only 3 items. Arrows show when pictures are left over, as with ten for 6 slots or
// six for 4.
TEST_F(HoodScreen, layoutStripSizesTheStripForItsSlotsAndShowsArrowsOnlyWhenPicturesAreLeftOver) {
    const std::vector<StripRow> rows{
        {"no pictures: four slots' width, no slot", 1280, {}, 4, 0, false},
        {"three pictures in a strip for four", 1280, {4, 4, 4}, 4, 3, false},
        {"ten pictures where six fit", 900, std::vector<std::uint32_t>(10, 4), 6, 6, true},
        {"five pictures where six fit", 900, std::vector<std::uint32_t>(5, 4), 5, 5, false},
        {"ten pictures where ten fit", 1280, std::vector<std::uint32_t>(10, 4), 10, 10, false},
        {"a narrow screen still gives four", 300, std::vector<std::uint32_t>(6, 4), 4, 4, true},
        {"a picture of width 0 makes a slot without one", 1280, {4, 0, 4}, 4, 3, false},
    };
    for (const StripRow& row : rows) {
        SCOPED_TRACE(row.name);
        // How many slots fit depends on the screen's width, so each row needs a ui made for its
        // own width.
        make(row.screenWidth, 800);
        NeighborhoodUi::Content content;
        for (std::uint32_t w : row.pictureWidths)
            content.familyPictures.push_back(w ? flatPixels(w, 3) : wrn::tga::Pixels{});
        openHood(std::move(content));
        const NeighborhoodUi::Strip& strip = probe().familiesStrip();
        ASSERT_NE(strip.window, -1);
        ASSERT_EQ(place(strip.window)[0], 112);
        // Each slot is 95 wide. Six slots give w = 570, so the strip is 673 wide and the part
        // 0x1002 is 618.
        const int w = row.slots * 95;
        auto part = [&](std::uint32_t id) { return in(strip.window, id); };
        EXPECT_EQ(screen->width(strip.window), w + 103);
        EXPECT_EQ(screen->height(strip.window), 90);
        EXPECT_EQ(screen->width(part(0x1002)), w + 48);
        EXPECT_EQ(screen->height(part(0x1002)), 90);
        EXPECT_EQ(screen->x(part(0x1003)), w + 78);
        EXPECT_EQ(screen->y(part(0x1003)), 0);
        EXPECT_FALSE(screen->visible(part(0x1004)));
        EXPECT_FALSE(screen->visible(part(0x1006)));
        EXPECT_EQ(screen->x(part(0x1005)), w + 53);
        EXPECT_EQ(screen->y(part(0x1005)), 30);
        EXPECT_EQ(screen->x(part(0x1009)), w + 72);
        EXPECT_EQ(screen->x(part(0x100A)), w + 59);
        // The arrows inside 0x100A are expected greyed in every row, including those where
        // pictures are left over.
        for (int arrow : screen->children(part(0x100A)))
            EXPECT_FALSE(screen->windows[static_cast<std::size_t>(arrow)].state != 3);
        for (std::uint32_t arrow : {0x1005u, 0x1008u, 0x1009u})
            EXPECT_EQ(screen->visible(part(arrow)), row.arrows) << std::hex << arrow;
        ASSERT_EQ(strip.items.size(), row.items);
        for (std::size_t j = 0; j < strip.items.size(); ++j) {
            EXPECT_EQ(screen->parent(strip.items[j]), strip.window);
            // The first item starts at 52 and the next ones follow at 147, 242 and so on, 95
            // apart.
            EXPECT_EQ(screen->x(strip.items[j]), static_cast<int>(j) * 95 + 52);
            EXPECT_EQ(screen->y(strip.items[j]), 9);
            const wrn::ui::Size image = screen->imageSize(in(strip.items[j], 2));
            // Comparing widths shows that each picture landed in its own slot. The empty picture
            // in the last row must read as width 0.
            EXPECT_EQ(image.width, static_cast<int>(row.pictureWidths[j])) << j;
        }
    }
}

TEST_F(HoodScreen, theLotsStripShowsTheCatalogPictures) {
    NeighborhoodUi::Content content;
    content.catalogPictures = {flatPixels(5, 4), flatPixels(6, 4)};
    openHood(std::move(content));
    const NeighborhoodUi::Strip& strip = probe().lotsStrip();
    ASSERT_EQ(strip.items.size(), 2u);
    EXPECT_EQ(screen->imageSize(in(strip.items[1], 2)).width, 6);
    // Two pictures still give a strip of four slots: 380 + 103 = 483.
    EXPECT_EQ(screen->width(strip.window), 4 * 95 + 103);
}

// One row of the click table: the state before, the window clicked, the code and what the click did.
struct ClickRow {
    // The window is a function and not a handle, so that it is looked up after the row's before
    // step has put the screen in its state. The functions take HoodScreen because the fixture with
    // the click helpers is only declared further down.
    const char* name;
    std::function<void(HoodScreen&)> before;
    std::function<int(HoodScreen&)> window;
    std::int32_t code;
    std::function<void(HoodScreen&)> after;
};

class HoodClicks : public HoodScreen {
protected:
    void SetUp() override {
        HoodScreen::SetUp();
        NeighborhoodUi::Cards cards;
        cards[1] = familyCard("Pleasant", "Home", 20000, "A family");
        cards[2] = forSaleCard("Empty lot", 975, 975);
        // The building has four apartments and three records: a tenant at home, an empty apartment
        // and a tenant who is away. That gives the rows one apartment for each case, with the
        // fourth lying past the records.
        cards[3] = apartmentCard({tenant("Ash", 10, true, 31), std::nullopt, tenant("Birch", 20, false, 33)}, 4);
        openCards(std::move(cards));
    }

public:
    // These helpers are public because the rows call them through a reference to HoodClicks.
    // Protected members can't be reached that way from the test's own derived class.
    int barButton(std::uint32_t id) { return in(probe().bar(), id); }
    int boxPart(std::uint32_t id) { return in(probe().optionsBox(), id); }
    // Searches within one part of the card, so the id is only matched inside that part.
    int cardPart(std::uint32_t part, std::uint32_t id) { return in(inCard(part), id); }
    bool shown(int h) { return screen->visible(h); }
    bool checked(int h) { return screen->checked(h); }
    NeighborhoodUi& hood() { return *ui; }
    std::int32_t box() { return probe().optionsBox(); }
    std::int32_t families() { return probe().familiesBin(); }
    std::int32_t lots() { return probe().lotsBin(); }
    // Apartments count from 1 and their buttons' ids lie 256 apart: apartment 1 is 0xD0122 and
    // apartment 3 is 0xD0322.
    int apartmentButton(int k) { return cardPart(0xD0000, 0xD0122 + 256 * static_cast<std::uint32_t>(k - 1)); }
};

// A click gives a code for the caller and may change the screen itself. In these rows 1 asks for
// the neighborhood chooser, 2 for entering a lot, 3 for quitting and 7 goes with the night button.
// Code 0 covers both the clicks the screen deals with alone, such as opening a bin, and those that
// do nothing. An enter button gives 2 only if there is a lot to enter, so without a shown card it
// gives 0.
TEST_F(HoodClicks, eachClickRuleInOrderGivesItsCodeAndEffect) {
    auto nothing = [](HoodScreen&) {};
    // The cast is valid because this test's fixture is a HoodClicks, so the object behind each
    // HoodScreen reference is one too.
    auto self = [](HoodScreen& s) -> HoodClicks& { return static_cast<HoodClicks&>(s); };
    const std::vector<ClickRow> rows{
        {"id 2: the neighborhood chooser", nothing, [&](HoodScreen& s) { return self(s).boxPart(2); }, 1, nothing},
        {"the options button opens the box and closes the bin",
         [&](HoodScreen& s) { self(s).hood().showBin(Bin::lots); },
         [&](HoodScreen& s) { return self(s).barButton(hood_ui::kOptionsButton); }, 0,
         [&](HoodScreen& s) {
             HoodClicks& c = self(s);
             EXPECT_TRUE(c.shown(c.box()));
             EXPECT_TRUE(c.checked(c.barButton(hood_ui::kOptionsButton)));
             // The options box and the bins exclude each other: opening the box closes the bin,
             // and a later row checks the other direction.
             EXPECT_EQ(c.hood().bin, Bin::none);
             EXPECT_FALSE(c.shown(c.lots()));
         }},
        {"the options button closes the box and the menu", [&](HoodScreen& s) { self(s).hood().showOptions(true); },
         [&](HoodScreen& s) { return self(s).barButton(hood_ui::kOptionsButton); }, 0,
         [&](HoodScreen& s) {
             HoodClicks& c = self(s);
             EXPECT_FALSE(c.shown(c.box()));
             EXPECT_FALSE(c.checked(c.barButton(hood_ui::kOptionsButton)));
         }},
        {"the night button", nothing, [&](HoodScreen& s) { return self(s).barButton(hood_ui::kNightButton); }, 7,
         nothing},
        {"the quit button", nothing, [&](HoodScreen& s) { return self(s).boxPart(0xA220); }, 3, nothing},
        {"the chooser button", nothing, [&](HoodScreen& s) { return self(s).boxPart(0xA221); }, 1, nothing},
        {"the families button opens its bin and closes the box",
         [&](HoodScreen& s) { self(s).hood().showOptions(true); },
         [&](HoodScreen& s) { return self(s).barButton(hood_ui::kFamiliesButton); }, 0,
         [&](HoodScreen& s) {
             HoodClicks& c = self(s);
             EXPECT_EQ(c.hood().bin, Bin::families);
             EXPECT_TRUE(c.shown(c.families()));
             EXPECT_FALSE(c.shown(c.lots()));
             EXPECT_FALSE(c.shown(c.box()));
             EXPECT_FALSE(c.checked(c.barButton(hood_ui::kOptionsButton)));
             // The hidden second copy of the button has to be checked as well, so that the state
             // is right whichever copy is the one shown.
             for (int button :
                  neighborhood_ui_detail::childrenWithId(c.scr(), c.probe().bar(), hood_ui::kFamiliesButton))
                 EXPECT_TRUE(c.checked(button));
             EXPECT_FALSE(c.checked(c.barButton(hood_ui::kLotsButton)));
         }},
        {"the families button closes its open bin", [&](HoodScreen& s) { self(s).hood().showBin(Bin::families); },
         [&](HoodScreen& s) { return self(s).barButton(hood_ui::kFamiliesButton); }, 0,
         [&](HoodScreen& s) {
             HoodClicks& c = self(s);
             EXPECT_EQ(c.hood().bin, Bin::none);
             EXPECT_FALSE(c.shown(c.families()));
             EXPECT_FALSE(c.checked(c.barButton(hood_ui::kFamiliesButton)));
         }},
        {"the lots button opens its bin over the families'",
         [&](HoodScreen& s) { self(s).hood().showBin(Bin::families); },
         [&](HoodScreen& s) { return self(s).barButton(hood_ui::kLotsButton); }, 0,
         [&](HoodScreen& s) {
             HoodClicks& c = self(s);
             EXPECT_EQ(c.hood().bin, Bin::lots);
             EXPECT_TRUE(c.shown(c.lots()));
             // The open bin gives way directly, without a click to close it first, and its button
             // loses its check mark.
             EXPECT_FALSE(c.shown(c.families()));
             EXPECT_TRUE(c.checked(c.barButton(hood_ui::kLotsButton)));
             EXPECT_FALSE(c.checked(c.barButton(hood_ui::kFamiliesButton)));
         }},
        {"the lots button closes its bin", [&](HoodScreen& s) { self(s).hood().showBin(Bin::lots); },
         [&](HoodScreen& s) { return self(s).barButton(hood_ui::kLotsButton); }, 0,
         [&](HoodScreen& s) {
             EXPECT_EQ(self(s).hood().bin, Bin::none);
             EXPECT_FALSE(self(s).shown(self(s).lots()));
         }},
        {"the family part's close button", [&](HoodScreen& s) { self(s).hood().showCard(1, 100, 100); },
         [&](HoodScreen& s) { return self(s).cardPart(0xA000, 0xA00A); }, 0,
         [&](HoodScreen& s) {
             // A shownLot of 0 means that no card is shown. The community row after this one opens
             // a family's card and still expects the community part's close button to close it.
             EXPECT_EQ(self(s).hood().shownLot, 0u);
             EXPECT_FALSE(self(s).shown(self(s).probe().card()));
         }},
        {"the community part's close button", [&](HoodScreen& s) { self(s).hood().showCard(1, 100, 100); },
         [&](HoodScreen& s) { return self(s).cardPart(0xE000, 0xE007); }, 0,
         [&](HoodScreen& s) { EXPECT_EQ(self(s).hood().shownLot, 0u); }},
        {"the apartments part's close button", [&](HoodScreen& s) { self(s).hood().showCard(3, 100, 100); },
         [&](HoodScreen& s) { return self(s).cardPart(0xD0000, 0xD000A); }, 0,
         [&](HoodScreen& s) { EXPECT_EQ(self(s).hood().shownLot, 0u); }},
        {"the for-sale part's enter button", [&](HoodScreen& s) { self(s).hood().showCard(2, 100, 100); },
         [&](HoodScreen& s) { return self(s).cardPart(0xD000, 0xD005); }, 2,
         [&](HoodScreen& s) { EXPECT_EQ(self(s).hood().lotToEnter(), 2u); }},
        {"the for-sale enter button with no card shown", nothing,
         [&](HoodScreen& s) { return self(s).cardPart(0xD000, 0xD005); }, 0, nothing},
        {"the for-sale part's close button", [&](HoodScreen& s) { self(s).hood().showCard(2, 100, 100); },
         [&](HoodScreen& s) { return self(s).cardPart(0xD000, 0xD007); }, 0,
         [&](HoodScreen& s) { EXPECT_EQ(self(s).hood().shownLot, 0u); }},
        {"an apartment with a tenant is chosen", [&](HoodScreen& s) { self(s).hood().showCard(3, 100, 100); },
         [&](HoodScreen& s) { return self(s).apartmentButton(3); }, 0,
         [&](HoodScreen& s) {
             HoodClicks& c = self(s);
             // The chosen apartment is the number counted from 1, so 3 is the third record.
             // Showing the card chooses apartment 1, which is why the rows with a refused click
             // expect 1 to remain.
             EXPECT_EQ(c.probe().chosenApartment(), 3);
             EXPECT_TRUE(c.checked(c.apartmentButton(3)));
             EXPECT_FALSE(c.checked(c.apartmentButton(1)));
         }},
        {"an apartment without a tenant is not", [&](HoodScreen& s) { self(s).hood().showCard(3, 100, 100); },
         [&](HoodScreen& s) { return self(s).apartmentButton(2); }, 0,
         [&](HoodScreen& s) { EXPECT_EQ(self(s).probe().chosenApartment(), 1); }},
        {"an apartment past the records is not", [&](HoodScreen& s) { self(s).hood().showCard(3, 100, 100); },
         [&](HoodScreen& s) { return self(s).apartmentButton(4); }, 0,
         [&](HoodScreen& s) { EXPECT_EQ(self(s).probe().chosenApartment(), 1); }},
        {"the apartments' enter button with a tenant at home",
         [&](HoodScreen& s) { self(s).hood().showCard(3, 100, 100); },
         [&](HoodScreen& s) { return self(s).cardPart(0xD0000, 0xD0002); }, 2,
         [&](HoodScreen& s) { EXPECT_EQ(self(s).hood().lotToEnter(), 31u); }},
        {"the apartments' enter button with the chosen tenant away",
         [&](HoodScreen& s) {
             // The card has to be shown first, as that sets the choice to apartment 1. Choosing 3
             // afterwards picks the tenant who is away, so there is no lot to enter even though
             // that tenant has lot 33.
             self(s).hood().showCard(3, 100, 100);
             self(s).hood().chooseApartment(3);
         },
         [&](HoodScreen& s) { return self(s).cardPart(0xD0000, 0xD0002); }, 0,
         [&](HoodScreen& s) { EXPECT_EQ(self(s).hood().lotToEnter(), 0u); }},
        {"the family part's enter button", [&](HoodScreen& s) { self(s).hood().showCard(1, 100, 100); },
         [&](HoodScreen& s) { return self(s).cardPart(0xA000, 0xA002); }, 2, nothing},
        {"the family enter button with no card shown", nothing,
         [&](HoodScreen& s) { return self(s).cardPart(0xA000, 0xA002); }, 0, nothing},
        {"any other window", nothing, [&](HoodScreen& s) { return self(s).probe().root(); }, 0, nothing},
        {"no window", nothing, [](HoodScreen&) { return -1; }, 0, nothing},
    };
    for (const ClickRow& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one opened screen, so the card, the bin and the options box are put away
        // first. Without this a row with no before step, such as an enter button without a card,
        // would depend on the row above it.
        ui->hideCard();
        ui->showBin(Bin::none);
        ui->showOptions(false);
        row.before(*this);
        // Looked up before the click and after the row's before step, since that step may have
        // changed the state the lookup depends on.
        const int window = row.window(*this);
        EXPECT_EQ(ui->clicked(window), row.code);
        row.after(*this);
    }
}

TEST_F(HoodScreen, clickableAndForSaleAnswerByTheLotsCard) {
    NeighborhoodUi::Cards cards;
    cards[2] = forSaleCard("Empty lot", 975, 975);
    Card building = apartmentCard({}, 2);
    // A for-sale mark on an apartment building must not make forSale true, so the mark is set by
    // hand on a card that is otherwise a plain building.
    building.markedForSale = true;
    cards[3] = building;
    cards[4] = communityCard("Park", "");
    cards[5] = familyCard("Pleasant", "Home", 10, "");
    openCards(std::move(cards));
    const struct {
        const char* name;
        std::uint32_t lot;
        // The open bin only matters to the community rows: such a lot is clickable while the lots
        // bin is open, and not with the families bin or with none.
        Bin bin;
        bool clickable;
        bool forSale;
    } rows[] = {
        {"no card", 9, Bin::none, false, false},
        {"for sale", 2, Bin::none, true, true},
        {"an apartment building for sale", 3, Bin::none, false, false},
        {"community, no bin", 4, Bin::none, false, false},
        {"community, the families bin", 4, Bin::families, false, false},
        {"community, the lots bin", 4, Bin::lots, true, false},
        {"a family's lot", 5, Bin::none, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The answers depend on the open bin as well as on the card, so the bin has to be set
        // before asking.
        ui->showBin(row.bin);
        EXPECT_EQ(ui->clickable(row.lot), row.clickable);
        EXPECT_EQ(ui->forSale(row.lot), row.forSale);
    }
}

TEST_F(HoodScreen, heldCameraButtonAnswersTheFirstHeldOfTheFour) {
    // The question may come before the opening, when there is no bar to search, and must then give
    // 0.
    EXPECT_EQ(ui->heldCameraButton(), 0) << "no bar";
    openHood();
    EXPECT_EQ(ui->heldCameraButton(), 0);
    for (std::size_t k = 0; k < hood_ui::kCameraButtons.size(); ++k) {
        SCOPED_TRACE(k);
        const int button = in(probe().bar(), hood_ui::kCameraButtons[k]);
        const std::array<std::int32_t, 2> at = place(button);
        // The pointer first moves onto the button with the mouse up and is pressed in a second
        // call, so the press begins on the button. The offset of 5 keeps it inside the button's
        // edge.
        screen->mouse(at[0] + 5, at[1] + 5, false, 0);
        screen->mouse(at[0] + 5, at[1] + 5, true, 0.1);
        ASSERT_TRUE(screen->held(button));
        // The answer counts from 1 because 0 means that no button is held.
        EXPECT_EQ(ui->heldCameraButton(), static_cast<std::int32_t>(k + 1));
        screen->mouse(at[0] + 5, at[1] + 5, false, 0.2);
        // The release is checked too, and it leaves no button held for the next round, where an
        // earlier button would be answered first.
        EXPECT_EQ(ui->heldCameraButton(), 0);
    }
}

TEST_F(HoodScreen, setSizeMovesTheBarBinsAndBoxDownByTheNewHeight) {
    // The screen isn't open yet, so there are no windows to move. The size has to be remembered
    // for the opening.
    ui->setSize(1280, 900);
    openHood();
    EXPECT_EQ(screen->y(probe().bar()), 900 - hood_ui::kBarHeight) << "a size before opening holds";
    // Starts again with a ui of height 800, so that the second half resizes windows that are
    // already open.
    make(1280, 800);
    openHood();
    const NeighborhoodUiProbe p = probe();
    const std::array<int, 4> windows{p.bar(), p.familiesBin(), p.lotsBin(), p.optionsBox()};
    std::array<std::array<int, 2>, 4> before{};
    for (std::size_t k = 0; k < 4; ++k)
        before[k] = {screen->x(windows[k]), screen->y(windows[k])};
    ui->setSize(1280, 900);
    EXPECT_EQ(screen->width(p.root()), 1280);
    EXPECT_EQ(screen->height(p.root()), 900);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(screen->x(windows[k]), before[k][0]) << k;
        // The windows hang from the bottom edge, so they move by the difference in height, 900 -
        // 800 = 100. The width is unchanged and x with it.
        EXPECT_EQ(screen->y(windows[k]), before[k][1] + 100) << k;
    }
}

// The second hiding finds everything hidden already. If it recorded that state, the way back would
// leave all the windows hidden, so only the first hiding may record it.
TEST_F(HoodScreen, hideAllTwiceThenBackRestoresTheVisibilityOfTheFirstHiding) {
    NeighborhoodUi::Cards cards;
    cards[1] = familyCard("Pleasant", "Home", 20000, "");
    openCards(std::move(cards));
    ui->showBin(Bin::lots);
    ui->showCard(1, 100, 100);
    ui->showTag(1, 300, 300);
    const NeighborhoodUiProbe p = probe();
    const std::array<int, 8> windows{p.root(),        p.familiesBin(), p.lotsBin(), p.cardGlow(),
                                     p.pointerGlow(), p.card(),        p.tag(),     p.optionsBox()};
    std::array<bool, 8> before{};
    for (std::size_t k = 0; k < 8; ++k)
        before[k] = screen->visible(windows[k]);
    // The state must hold shown and hidden windows alike. Otherwise simply showing everything on
    // the way back would pass as a restored state.
    EXPECT_TRUE(before[0] && before[2] && before[5] && before[6]);
    EXPECT_FALSE(before[1] || before[7]);
    ui->hideAll(true);
    for (int window : windows)
        EXPECT_FALSE(screen->visible(window));
    ui->hideAll(true);
    // One call brings the windows back although two hid them, so the hidings aren't counted.
    ui->hideAll(false);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(screen->visible(windows[k]), before[k]) << k;
}

class HoodFamilyText : public wrn::test::PanelScreen {};

// The card's family text is the screen's own, shown with the card and gone when it hides.
TEST_F(HoodFamilyText, theCardShowsItsFamilysStory) {
    // This fixture has no ui of its own, so the test opens the resources and makes one as a local,
    // which it closes before the end.
    open(hood_ui::resources());
    NeighborhoodUi hood(*screen, *data, 1280, 800);
    NeighborhoodUi::Cards cards;
    cards[1] = familyCard("Pleasant", "Home", 1, "Their story");
    // Opened once without cards and then again with them, so the text has to work in the windows
    // of the second opening.
    hood.open(scratch / "N001", "Hood", {});
    // The fields are filled by position: the first three parts of the content stay empty and the
    // cards come last.
    hood.open(scratch / "N001", "Hood", {{}, {}, {}, std::move(cards)});
    hood.showCard(1, 10, 10);
    ASSERT_TRUE(hood.familyTextShown);
    int text = -1;
    for (int top : screen->topLevel)
        if (screen->find(top, 0xA009) != -1) text = screen->find(top, 0xA009);
    EXPECT_EQ(screen->text(text), "Their story");
    hood.hideCard();
    EXPECT_FALSE(hood.familyTextShown);
    hood.close();
}

class HoodOptionsPages : public wrn::test::PanelScreen {};

// The three pages load into the options box in the neighborhood's place; the game page's change gives its code,
// the graphics page takes its clicks and leaves its changes to the frame.
TEST_F(HoodOptionsPages, thePagesLoadIntoTheBoxAndAnswerTheirClicks) {
    // The pages' scripts come from other resource sets than the neighborhood's, so the three are
    // joined into one package before it is opened.
    std::vector<wrn::test::RawEntry> all = hood_ui::resources();
    for (wrn::test::RawEntry& entry : wrn::test::panels::resources())
        all.push_back(std::move(entry));
    for (wrn::test::RawEntry& entry : wrn::test::options::resources())
        all.push_back(std::move(entry));
    open(std::move(all));
    NeighborhoodUi hood(*screen, *data, 1280, 800);
    std::filesystem::create_directories(scratch / "Install");
    hood.gameOptions.readSettings(scratch / "Install", scratch / "Save"); // the game page saves at once
    hood.open(scratch / "N001", "Hood", {});
    const int box = hood.optionsMenu.menuWindow;
    ASSERT_NE(box, -1);
    for (const int page : {hood.graphicsOptions.page, hood.gameOptions.page, hood.audioOptions.page}) {
        ASSERT_NE(page, -1);
        // The parent is checked as well as the handle, since a page that loaded elsewhere wouldn't
        // move or hide with the box.
        EXPECT_EQ(screen->parent(page), box);
    }
    const int graphics = hood.graphicsOptions.page;
    const int shadows = screen->find(screen->find(graphics, 0x90), 0x91);
    EXPECT_EQ(screen->windows.at(static_cast<std::size_t>(shadows)).state, 3) << "greyed in the neighborhood";
    const int light = screen->find(screen->find(graphics, 0x80), 0x81);
    // The click is dealt with by the page itself: the check mark changes while the caller gets
    // nothing to do.
    EXPECT_EQ(hood.clicked(light), NeighborhoodUi::kNothing);
    EXPECT_TRUE(screen->checked(light));
    // The button is looked up under its caption 160, as the id 1 alone would say too little about
    // which one is meant.
    const int caption = screen->find(hood.gameOptions.page, 160);
    EXPECT_EQ(hood.clicked(screen->find(caption, 1)), NeighborhoodUi::kGameOptionsChanged);
    hood.close();
    // Closing has to clear the page's handle too, or it would go on naming a window that is gone.
    EXPECT_EQ(hood.graphicsOptions.page, -1);
}

TEST_F(HoodScreen, theOptionsBoxIsTheMenusWindowAndHidingItOrABinClosesTheOpenPage) {
    openHood();
    const std::int32_t box = probe().optionsBox();
    ASSERT_NE(box, -1);
    EXPECT_EQ(ui->optionsMenu.menuWindow, box);
    EXPECT_EQ(ui->optionsMenu.openPage, -1);
    // The page is added by hand under the box, which is enough here because the test only needs a
    // window that the menu can open.
    const int page = screen->addWindows(wrn::ui::parse(wrn::test::panels::optionsPageText(50, 20)), 0, 0, box);
    // Three ways out of an open page. Closing the whole screen must come last, because the box and
    // the page in it don't outlast it.
    const std::function<void()> closers[] = {[&] { ui->showOptions(false); }, [&] { ui->showBin(Bin::families); },
                                             [&] { ui->close(); }};
    for (const std::function<void()>& closeIt : closers) {
        // The box is shown again in every round, since the round before has hidden it.
        ui->showOptions(true);
        ui->optionsMenu.open(page, OptionsMenu::kAudioButton);
        ASSERT_EQ(ui->optionsMenu.openPage, page);
        closeIt();
        EXPECT_EQ(ui->optionsMenu.openPage, -1);
    }
    EXPECT_EQ(ui->optionsMenu.menuWindow, -1) << "the box is gone with the neighborhood";
}

} // namespace
} // namespace app::test

/*
 * Drives a PhoneBookDialog on a test screen and checks what it leaves there: texts, visibility,
 * positions, pixels and the answers to clicks. The fixture sets up the screen, lends the dialog a
 * name maker and wraps opening and clicking, so a test feeds in entries, clicks window handles and
 * reads both the dialog's fields and the screen's windows. The dialog's entries, cells and row
 * windows are parallel: one index means the same person in all three, and a sort moves them
 * together. Handles are looked up from the open dialog's window, so they have to be fetched after
 * opening and before closing.
 */
#include "app/dialogs/phone_book_dialog.h"

#include "app/dialogs/list_dialog_rows.h"
#include "app/widgets/window_recipes.h"
#include "support/comma_locale.h"
#include "support/dialog_scripts.h"
#include "support/fake_full_name.h"
#include "support/panel_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

namespace dialogs = wrn::test::dialogs;
using Entry = PhoneBookDialog::Entry;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Only %s is to be replaced by the picked name. The braces and the bare percent sign would upset a
// formatter, so they must come out unchanged, as in "Call Ann Lee? {} 100%".
constexpr const char* kCaption = "Call %s? {} 100%";

// Turns a colour into the same vector type that firstPixel and pixelOf are compared with, so that
// a mismatch prints as bytes.
std::vector<std::uint8_t> bookColourBytes(const dialogs::Colour& colour) { return {colour.begin(), colour.end()}; }

// The picture is held as a bare pointer and not owned, so the pixels behind it must live as long
// as the entry is in use. Null stands for no picture.
Entry zora(std::int16_t id, std::string first, std::string last = "", const wrn::tga::Pixels* picture = nullptr) {
    Entry entry;
    entry.id = id;
    entry.firstName = std::move(first);
    entry.lastName = std::move(last);
    entry.picture = picture;
    return entry;
}

// Ids count up from 100 and names run ZoraA, ZoraB and so on, so the order by name is also the
// order by id and entry k has id 100 + k. The suffix is a single letter, which holds for up to 26
// entries.
std::vector<Entry> named(std::size_t count) {
    std::vector<Entry> made;
    for (std::size_t k = 0; k < count; ++k)
        made.push_back(zora(static_cast<std::int16_t>(100 + k), "Zora" + std::string(1, static_cast<char>('A' + k))));
    return made;
}

class PhoneBookDialogTest : public wrn::test::PanelScreen {
protected:
    // The base class comes first, then the screen is opened over the full set of resources. The
    // name maker is passed with std::ref so that the dialog calls the fixture's own object and not
    // a copy.
    void SetUp() override {
        PanelScreen::SetUp();
        open(dialogs::resources());
        dialog.fullName = std::ref(names);
    }

    // Also used on a dialog that is already open, where it replaces the entries. The caption is a
    // template, filled in with the picked entry's full name.
    bool openWith(std::vector<Entry> entries) {
        return dialog.open(*screen, kWidth, kHeight, "Phone book", kCaption, std::move(entries));
    }

    int control(std::uint32_t id) const { return screen->find(dialog.window, id); }
    // The first argument is an index into the cells in their current order, not an id; at() throws
    // when it is out of range. In a cell, child 1 is the portrait, 2 the pick button and 3 to 6
    // the marks.
    int cellChild(std::size_t entry, std::uint32_t child) const { return screen->find(dialog.cells.at(entry), child); }

    // Reads the ids in the dialog's present order, which is how the sort tests see the result.
    std::vector<std::int16_t> shownIds() const {
        std::vector<std::int16_t> ids;
        for (const Entry& entry : dialog.entries)
            ids.push_back(entry.id);
        return ids;
    }

    // The four bytes of the window's picture at (x, y).
    std::vector<std::uint8_t> pixelOf(int h, std::uint32_t x, std::uint32_t y) const {
        // A negative image index turns into a huge unsigned one here, so at() throws instead of
        // reading a wrong texture.
        const wrn::tga::Pixels& picture = screen->textures.at(static_cast<std::size_t>(at(h).image));
        // Pixels lie row by row with four bytes each. In a picture 8 wide, (7, 7) starts at (7 * 8
        // + 7) * 4 = 252, the last four of its 256 bytes.
        const std::size_t from = (std::size_t{y} * picture.width + x) * 4;
        return {picture.rgba.begin() + static_cast<std::ptrdiff_t>(from),
                picture.rgba.begin() + static_cast<std::ptrdiff_t>(from + 4)};
    }

    // The answer starts at 999 so that three outcomes can be told apart: still 999 when the dialog
    // left it alone, nullopt when it answered with nothing, and otherwise the id. No test entry
    // may therefore use 999 as its id. The return value goes into finished, which the next click
    // overwrites, so check it straight away.
    std::optional<short> click(int h) {
        std::optional<short> answer = 999;
        finished = dialog.clicked(*screen, h, answer);
        return answer;
    }

    // Defined further down because it needs the table of order cases, which is declared after the
    // class.
    void expectOrders();
    // A new screen over these resources and a dialog that never saw the old one.
    void reopen(std::vector<wrn::test::RawEntry> resources) {
        open(std::move(resources));
        // The old dialog's handles belong to the replaced screen, so it is reset without being
        // closed. The reset also drops the name maker, which has to be lent again before the next
        // opening.
        dialog = PhoneBookDialog{};
        dialog.fullName = std::ref(names);
    }

    PhoneBookDialog dialog;
    wrn::test::FakeFullName names;
    // What the latest click returned: true once the dialog is done and the caller should take the
    // answer.
    bool finished = false;
};

TEST_F(PhoneBookDialogTest, opensWithTheTitleAnEmptyTextAHiddenWindowAndTheFillsInThePictureView) {
    // Another window is made modal first, so that the test can see the dialog take over the modal
    // place and remember who had it.
    const int before = screen->addWindows({holder(4, 4)}, 0, 0, -1);
    screen->modal = before;
    ASSERT_TRUE(openWith(named(3)));
    EXPECT_EQ(screen->text(control(PhoneBookDialog::kTitle)), "Phone book");
    EXPECT_EQ(screen->text(control(PhoneBookDialog::kEmptiedText)), "");
    EXPECT_FALSE(screen->visible(control(PhoneBookDialog::kHidden)));
    EXPECT_EQ(firstPixel(screen->children(dialog.window).front()), bookColourBytes(dialogs::kPhoneBookFill));
    EXPECT_EQ(screen->x(dialog.window), (kWidth - dialogs::kPhoneBookWidth) / 2);
    EXPECT_EQ(screen->y(dialog.window), (kHeight - dialogs::kPhoneBookHeight) / 2);
    EXPECT_EQ(screen->topLevel.back(), dialog.window);
    EXPECT_EQ(screen->modal, dialog.window);
    EXPECT_EQ(dialog.savedModal, before);

    EXPECT_TRUE(dialog.pictureView);
    EXPECT_TRUE(screen->visible(control(PhoneBookDialog::kPictureViewWindow)));
    EXPECT_TRUE(screen->visible(control(PhoneBookDialog::kCellArea)));
    EXPECT_FALSE(screen->visible(control(PhoneBookDialog::kList)));
    EXPECT_TRUE(screen->checked(control(PhoneBookDialog::kPictureViewButton)));
    EXPECT_FALSE(screen->checked(control(PhoneBookDialog::kListViewButton)));
    EXPECT_TRUE(screen->checked(control(PhoneBookDialog::kByNameButton)));
    EXPECT_FALSE(screen->checked(control(PhoneBookDialog::kByRelationshipButton)));
    EXPECT_EQ(dialog.page, 0u);
    // Opening picks the first entry in name order, here ZoraA with id 100.
    EXPECT_EQ(dialog.picked(), 100);
    ASSERT_EQ(dialog.cells.size(), 3u);
    for (const int cell : dialog.cells)
        EXPECT_EQ(screen->parent(cell), control(PhoneBookDialog::kCellArea));
}

// One sort to try: the entries as handed to the dialog, and the ids in the order they should end
// up in. The name only labels a failure.
struct OrderCase {
    const char* name;
    PhoneBookDialog::Sort sort;
    std::vector<Entry> entries;
    std::vector<std::int16_t> expected;
};

// The chemistry defaults to 0, so the relationship cases tie on it and cannot pass by being
// ordered on the wrong value.
Entry related(std::int16_t id, std::string first, bool c, bool d, int relationship, int chemistry = 0) {
    Entry entry = zora(id, std::move(first));
    entry.flagC = c;
    entry.flagD = d;
    entry.relationship = relationship;
    entry.chemistry = chemistry;
    return entry;
}

// The name case holds only if letter case is ignored: "ann" precedes "Anna" as its prefix, and
// "bee" precedes "Zed", while plain byte order would put the capitals first. The two people called
// Cy are given as 6 then 5 and must stay so, which shows that ids do not break ties.
std::vector<OrderCase> orderCases() {
    using S = PhoneBookDialog::Sort;
    // By relationship, 3, 5 and 2 lead because they have flag C or D, even though 2 has only -50.
    // Among them 3 and 5 tie at 10 and go by name. The rest follow as 6 with 100, then 1 and 4
    // with 90 each, again by name. By chemistry the flag and the relationship of 50 do not help
    // entry 4, whose -2 puts it last.
    return {
        {"by name: a prefix first, then by last name, equal names as given",
         S::byName,
         {zora(1, "Bob", "A"), zora(2, "Anna", "Zed"), zora(3, "ann", "Quill"), zora(4, "Anna", "bee"), zora(6, "Cy"),
          zora(5, "Cy")},
         {3, 4, 2, 1, 6, 5}},
        {"by relationship: flags C or D first, then higher values, then names",
         S::byRelationship,
         {related(1, "Al", false, false, 90), related(2, "Bo", false, true, -50), related(3, "Cy", true, false, 10),
          related(4, "Di", false, false, 90), related(5, "Ed", true, true, 10), related(6, "Fa", false, false, 100)},
         {3, 5, 2, 6, 1, 4}},
        {"by chemistry: higher first, then names",
         S::byChemistry,
         {related(1, "Bo", false, false, 0, 5), related(2, "Al", false, false, 0, 5),
          related(3, "Cy", false, false, 0, 9), related(4, "Di", true, false, 50, -2)},
         {3, 2, 1, 4}},
    };
}

void PhoneBookDialogTest::expectOrders() {
    for (const OrderCase& c : orderCases()) {
        SCOPED_TRACE(c.name);
        // Each round opens over the dialog of the round before. A failed assertion here leaves
        // only this helper, so the remaining cases are skipped while the calling test runs on.
        ASSERT_TRUE(openWith(c.entries));
        dialog.sortEntries(*screen, c.sort);
        EXPECT_EQ(shownIds(), c.expected);
        EXPECT_EQ(dialog.sort, c.sort);
    }
}

TEST_F(PhoneBookDialogTest, sortsByNameRelationshipAndChemistry) { expectOrders(); }

TEST_F(PhoneBookDialogTest, sortsAlikeUnderAnotherLocale) {
    // The object stays in scope while the orders are checked. Where the locale cannot be had, the
    // test is skipped with the reason instead of passing without having tried anything.
    wrn::test::CommaDecimalLocale locale;
    if (!locale.active()) GTEST_SKIP() << locale.why();
    expectOrders();
}

TEST_F(PhoneBookDialogTest, aSortKeepsThePickedZoraAndGoesBackToPageOneAndTheListsTop) {
    // Fourteen entries fill more than one page of eight cells and more than the ten rows the list
    // shows, so both the page and the top row can be moved away from zero.
    std::vector<Entry> entries = named(14);
    entries[11].flagC = true; // ZoraL comes first by relationship
    ASSERT_TRUE(openWith(entries));
    click(control(PhoneBookDialog::kNextPage));
    ASSERT_EQ(dialog.page, 1u);
    // The row is clicked while the picture view is showing; the dialog goes by the window handle,
    // not by what is visible. Row 9 is ZoraJ, id 109.
    click(dialog.rowWindows[9]);
    ASSERT_EQ(dialog.picked(), 109);
    const wrn::ui::Point list = screen->origin(control(PhoneBookDialog::kList));
    click(control(PhoneBookDialog::kListViewButton));
    // The wheel takes screen coordinates, so the point is set just inside the list's origin. A
    // turn of -1 moves the rows down by one.
    ASSERT_TRUE(dialog.rows.wheel(list.x + 5, list.y + 5, -1));
    ASSERT_EQ(dialog.rows.top, 1);
    click(control(PhoneBookDialog::kPictureViewButton));
    click(control(PhoneBookDialog::kNextPage));

    // Name order comes last because the dialog opens with it: clicking it first would change
    // nothing. It also makes the relationship click after the loop a real change of order.
    const std::array<std::pair<std::uint32_t, PhoneBookDialog::Sort>, 3> buttons{
        {{PhoneBookDialog::kByRelationshipButton, PhoneBookDialog::byRelationship},
         {PhoneBookDialog::kByChemistryButton, PhoneBookDialog::byChemistry},
         {PhoneBookDialog::kByNameButton, PhoneBookDialog::byName}}};
    for (const auto& [button, sort] : buttons) {
        SCOPED_TRACE(button);
        click(control(button));
        EXPECT_FALSE(finished);
        EXPECT_EQ(dialog.sort, sort);
        EXPECT_EQ(dialog.picked(), 109);
        // The picked entry is kept as an index, which has to follow the person through a sort. By
        // relationship ZoraL moves to the front and pushes ZoraJ from 9 to 10; by chemistry all
        // tie at 0, names decide, and ZoraJ is back at 9. The cell and the row are then read at
        // the same index.
        EXPECT_EQ(dialog.entries[dialog.pickedEntry].firstName, "ZoraJ");
        EXPECT_EQ(dialog.page, 0u);
        EXPECT_EQ(dialog.rows.top, 0);
        EXPECT_TRUE(screen->visible(dialog.cells.front()));
        EXPECT_TRUE(screen->checked(cellChild(dialog.pickedEntry, 2)));
        EXPECT_EQ(at(dialog.rowWindows[dialog.pickedEntry]).textColor, kPickedRowColor);
        // The sort buttons work as a group: the one in force is checked and the other two are not.
        for (const auto& [other, otherSort] : buttons)
            EXPECT_EQ(screen->checked(control(other)), otherSort == sort) << other;
    }
    click(control(PhoneBookDialog::kByRelationshipButton));
    EXPECT_EQ(dialog.entries.front().id, 111);
    EXPECT_EQ(screen->y(dialog.rowWindows.front()), 0) << "the rows follow the entries";
    EXPECT_EQ(screen->x(dialog.cells.front()), 0);
    EXPECT_EQ(screen->y(dialog.cells.front()), 0);
}

TEST_F(PhoneBookDialogTest, cellPortraitsAreScaledToTheMaskAndCutByItOrLeftWholeWithoutOne) {
    // The picture is smaller than the mask on purpose, so that scaled and unscaled portraits
    // differ in size.
    const wrn::tga::Pixels red = dialogs::solid(8, 8, {220, 30, 30, 255});
    for (const bool withMask : {true, false}) {
        SCOPED_TRACE(withMask);
        if (!withMask) reopen(dialogs::resourcesWithout(dialogs::kCellMask));
        ASSERT_TRUE(openWith({zora(1, "Ann", "", &red), zora(2, "Bob")}));
        const int portrait = cellChild(0, 1);
        EXPECT_TRUE(screen->visible(portrait));
        EXPECT_FALSE(screen->visible(cellChild(1, 1))) << "no picture yet";
        if (withMask) {
            EXPECT_EQ(screen->imageSize(portrait), (wrn::ui::Size{dialogs::kCellMaskSide, dialogs::kCellMaskSide}));
            EXPECT_EQ(pixelOf(portrait, 0, 0), (std::vector<std::uint8_t>{220, 30, 30, 255}));
            // Columns 19 and 20 lie on either side of the mask's edge, so a cut that is off by one
            // pixel shows up. Only the alpha byte is compared, since the cut is about
            // transparency.
            EXPECT_EQ(pixelOf(portrait, 19, 39)[3], 255);
            EXPECT_EQ(pixelOf(portrait, 20, 0)[3], 0) << "cut where the mask is clear";
            EXPECT_EQ(pixelOf(portrait, 39, 39)[3], 0);
        } else {
            EXPECT_EQ(screen->imageSize(portrait), (wrn::ui::Size{8, 8}));
            EXPECT_EQ(pixelOf(portrait, 7, 7), (std::vector<std::uint8_t>{220, 30, 30, 255}));
        }
    }
}

TEST_F(PhoneBookDialogTest, theFourFlagsShowTheCellMarksAndRowIcons) {
    struct Case {
        std::array<bool, 4> flags; // A, B, C, D
        std::array<bool, 4> marks; // children 3 to 6
        std::uint32_t firstIcon;   // at x 359, 0 for none
        std::uint32_t secondIcon;  // at x 375
    };
    // The flags work in two pairs, and the first of a pair wins: A hides B, and C hides D. The
    // pairs do not affect each other, so all four flags together give marks 3 and 5, icon C at 359
    // and icon A at 375.
    const Case cases[] = {
        {{false, false, false, false}, {false, false, false, false}, 0, 0},
        {{true, false, false, false}, {true, false, false, false}, 0, dialogs::kIconA},
        {{false, true, false, false}, {false, true, false, false}, 0, dialogs::kIconB},
        {{true, true, false, false}, {true, false, false, false}, 0, dialogs::kIconA},
        {{false, false, true, false}, {false, false, true, false}, dialogs::kIconC, 0},
        {{false, false, false, true}, {false, false, false, true}, dialogs::kIconD, 0},
        {{false, false, true, true}, {false, false, true, false}, dialogs::kIconC, 0},
        {{true, true, true, true}, {true, false, true, false}, dialogs::kIconC, dialogs::kIconA},
        {{false, true, false, true}, {false, true, false, true}, dialogs::kIconD, dialogs::kIconB},
    };
    std::vector<Entry> entries;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // The dialog sorts by name, so the names must sort in table order for index k to match its
        // case. That works for Z0 to Z9; with an eleventh case "Z10" would land before "Z2", and
        // the id assertion below would stop the test.
        Entry entry = zora(static_cast<std::int16_t>(k + 1), "Z" + std::to_string(k));
        entry.flagA = cases[k].flags[0];
        entry.flagB = cases[k].flags[1];
        entry.flagC = cases[k].flags[2];
        entry.flagD = cases[k].flags[3];
        entries.push_back(entry);
    }
    ASSERT_TRUE(openWith(entries));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(dialog.entries[k].id, k + 1);
        for (std::uint32_t mark = 0; mark < 4; ++mark)
            EXPECT_EQ(screen->visible(cellChild(k, mark + 3)), cases[k].marks[mark]) << mark + 3;
        const int row = dialog.rowWindows[k];
        // Icons are recognised by the colour of their first pixel and filed by x position. One
        // with an unknown colour, or two at the same x, would be lost from the map, which is why
        // the number of children is compared as well.
        std::map<int, std::uint32_t> icons;
        for (const int icon : screen->children(row)) {
            EXPECT_EQ(screen->y(icon), 5);
            EXPECT_EQ(screen->width(icon), 10);
            EXPECT_EQ(screen->height(icon), 10);
            EXPECT_EQ(screen->imageSize(icon), (wrn::ui::Size{20, 10}));
            EXPECT_EQ(at(icon).imagePart, (wrn::ui::Edges{0, 0, 10, 10})) << "only the left square";
            for (const std::uint32_t instance : {dialogs::kIconA, dialogs::kIconB, dialogs::kIconC, dialogs::kIconD})
                if (firstPixel(icon) == bookColourBytes(dialogs::iconColour(instance)))
                    icons[screen->x(icon)] = instance;
        }
        std::map<int, std::uint32_t> expected;
        if (cases[k].firstIcon) expected[359] = cases[k].firstIcon;
        if (cases[k].secondIcon) expected[375] = cases[k].secondIcon;
        EXPECT_EQ(icons, expected);
        EXPECT_EQ(screen->children(row).size(), expected.size());
    }
}

TEST_F(PhoneBookDialogTest, rowsAreTwentyHighListButtonsWithTheFullNames) {
    ASSERT_TRUE(openWith({zora(7, "Bob", "Lee"), zora(8, "Ann", ""), zora(9, "", "Solo")}));
    // The entry without a first name sorts ahead of Ann. An empty first or last name also leaves
    // no stray space in the full name.
    const std::vector<std::string> texts{"Solo", "Ann", "Bob Lee"};
    const int list = control(PhoneBookDialog::kList);
    ASSERT_EQ(dialog.rowWindows.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const int row = dialog.rowWindows[k];
        EXPECT_EQ(screen->parent(row), list);
        EXPECT_EQ(screen->text(row), texts[k]);
        EXPECT_EQ(screen->height(row), 20);
        EXPECT_EQ(screen->width(row), dialogs::kListWidth) << "as wide as the list before its bar";
        EXPECT_EQ(screen->y(row), 20 * static_cast<int>(k));
        EXPECT_EQ(at(row).font, "PhoneBooksListBox");
        EXPECT_EQ(at(row).textColor, k == 0 ? kPickedRowColor : kRowColor);
    }
    // Ids follow the order the rows were made in: by name, before any other sort.
    EXPECT_EQ(screen->id(dialog.rowWindows[0]), 0x00C00000u);
    EXPECT_EQ(screen->id(dialog.rowWindows[2]), 0x00C00002u);
}

TEST_F(PhoneBookDialogTest, thePickedZoraIsGreenNamedInTheCaptionAndShownCutByItsMask) {
    const wrn::tga::Pixels blue = dialogs::solid(6, 6, {20, 40, 230, 255});
    ASSERT_TRUE(openWith({zora(1, "Ann", "Lee", &blue), zora(2, "Bob", "Ray")}));
    const int caption = control(PhoneBookDialog::kPickedCaption);
    const int portrait = control(PhoneBookDialog::kPickedPicture);
    EXPECT_EQ(screen->text(caption), "Call Ann Lee? {} 100%") << "the template is no format string";
    EXPECT_TRUE(screen->visible(portrait));
    EXPECT_EQ(screen->imageSize(portrait), (wrn::ui::Size{dialogs::kPickedMaskSide, dialogs::kPickedMaskSide}));
    // Here the sampled pixels differ along y, opaque in row 29 and clear in row 30, whereas the
    // cell mask is cut along x. Using one mask in place of the other would therefore be noticed.
    EXPECT_EQ(pixelOf(portrait, 59, 29), (std::vector<std::uint8_t>{20, 40, 230, 255}));
    EXPECT_EQ(pixelOf(portrait, 0, 30)[3], 0) << "cut where the mask is clear";
    EXPECT_TRUE(screen->checked(cellChild(0, 2)));
    EXPECT_FALSE(screen->checked(cellChild(1, 2)));

    // One click on a row has to bring the caption, the large portrait, both row colours and both
    // cell buttons into line, so the old pick is checked as well as the new one.
    click(dialog.rowWindows[1]);
    EXPECT_FALSE(finished);
    EXPECT_EQ(dialog.picked(), 2);
    EXPECT_EQ(screen->text(caption), "Call Bob Ray? {} 100%");
    EXPECT_FALSE(screen->visible(portrait)) << "Bob has no portrait";
    EXPECT_EQ(at(dialog.rowWindows[1]).textColor, kPickedRowColor);
    EXPECT_EQ(at(dialog.rowWindows[0]).textColor, kRowColor);
    EXPECT_TRUE(screen->checked(cellChild(1, 2)));
    EXPECT_FALSE(screen->checked(cellChild(0, 2)));

    reopen(dialogs::resourcesWithout(dialogs::kPickedMask));
    ASSERT_TRUE(openWith({zora(1, "Ann", "Lee", &blue)}));
    EXPECT_EQ(screen->imageSize(control(PhoneBookDialog::kPickedPicture)), (wrn::ui::Size{6, 6})) << "uncut";
}

TEST_F(PhoneBookDialogTest, withoutEntriesTheCaptionIsEmptyAndOkAnswersNothing) {
    ASSERT_TRUE(openWith({}));
    EXPECT_EQ(screen->text(control(PhoneBookDialog::kPickedCaption)), "");
    EXPECT_FALSE(screen->visible(control(PhoneBookDialog::kPickedPicture)));
    // With nothing picked the id reads as 0. OK still finishes the dialog, but it answers with
    // nullopt rather than with that 0.
    EXPECT_EQ(dialog.picked(), 0);
    EXPECT_FALSE(screen->visible(control(PhoneBookDialog::kNextPage)));
    EXPECT_EQ(click(control(PhoneBookDialog::kOk)), std::nullopt);
    EXPECT_TRUE(finished);
}

TEST_F(PhoneBookDialogTest, theCellAreaCutsTheCellsIntoPages) {
    struct Case {
        int width;
        int height;
        std::size_t entries;
        std::size_t pageSize;
        bool next;
    };
    // An area holds width / 52 columns and height / 52 rows, but at least one of each. So 104 x
    // 104 gives 2 * 2 = 4 cells a page, 208 x 104 gives 4 * 2 = 8, and 100 x 40 still gives 1
    // although 40 / 52 is 0. A page that is exactly full offers no next page.
    const Case cases[] = {
        {100, 40, 1, 1, false}, {100, 40, 2, 1, true},   {104, 104, 4, 4, false},
        {104, 104, 5, 4, true}, {208, 104, 8, 8, false}, {20, 20, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.entries << " cells");
        reopen(dialogs::resourcesWith({c.width, c.height, true, true}));
        ASSERT_TRUE(openWith(named(c.entries)));
        const auto columns = static_cast<std::size_t>(std::max(c.width / 52, 1));
        for (std::size_t k = 0; k < c.entries; ++k) {
            EXPECT_EQ(screen->visible(dialog.cells[k]), k < c.pageSize) << k;
            // Cells on later pages are hidden but already placed as if their page were showing. In
            // the 104 x 104 area entry 4 has place 0 and stands at (0, 0), the same spot as entry
            // 0.
            const std::size_t place = k % c.pageSize;
            EXPECT_EQ(screen->x(dialog.cells[k]), static_cast<int>(place % columns) * 52) << k;
            EXPECT_EQ(screen->y(dialog.cells[k]), static_cast<int>(place / columns) * 52) << k;
        }
        EXPECT_EQ(screen->visible(control(PhoneBookDialog::kNextPage)), c.next);
        EXPECT_FALSE(screen->visible(control(PhoneBookDialog::kPreviousPage)));
    }
}

TEST_F(PhoneBookDialogTest, pageButtonsStepThroughThePicturesAndHideInTheListView) {
    ASSERT_TRUE(openWith(named(10)));
    const int previous = control(PhoneBookDialog::kPreviousPage);
    const int next = control(PhoneBookDialog::kNextPage);
    // The button is hidden on the first page, yet a click on it still reaches the dialog and must
    // not take the page below zero.
    click(previous);
    EXPECT_FALSE(finished);
    EXPECT_EQ(dialog.page, 0u) << "nothing before the first page";
    click(next);
    EXPECT_EQ(dialog.page, 1u);
    EXPECT_FALSE(screen->visible(dialog.cells[7]));
    EXPECT_TRUE(screen->visible(dialog.cells[8]));
    // With eight cells a page, cell 9 is the second one on the second page, hence one cell width
    // of 52 from the left.
    EXPECT_EQ(screen->x(dialog.cells[9]), 52);
    EXPECT_EQ(screen->y(dialog.cells[9]), 0);
    EXPECT_TRUE(screen->visible(previous));
    EXPECT_FALSE(screen->visible(next)) << "the last page";

    click(control(PhoneBookDialog::kListViewButton));
    EXPECT_FALSE(dialog.pictureView);
    EXPECT_FALSE(screen->visible(previous));
    EXPECT_FALSE(screen->visible(next));
    EXPECT_FALSE(screen->visible(control(PhoneBookDialog::kCellArea)));
    EXPECT_FALSE(screen->visible(control(PhoneBookDialog::kPictureViewWindow)));
    EXPECT_TRUE(screen->visible(control(PhoneBookDialog::kList)));
    EXPECT_TRUE(screen->checked(control(PhoneBookDialog::kListViewButton)));
    EXPECT_FALSE(screen->checked(control(PhoneBookDialog::kPictureViewButton)));
    // The hidden button still turns the page back from 1 to 0. That is why the picture view comes
    // back with only the next button showing.
    click(previous);
    EXPECT_EQ(dialog.page, 0u);
    click(control(PhoneBookDialog::kPictureViewButton));
    EXPECT_FALSE(screen->visible(previous));
    EXPECT_TRUE(screen->visible(next));
}

TEST_F(PhoneBookDialogTest, clicksPickFinishOrDoNothingByTheWindow) {
    // Bob has id 0 to show that OK gives no answer for such an entry, just as if nothing were
    // picked.
    ASSERT_TRUE(openWith({zora(5, "Ann"), zora(0, "Bob"), zora(7, "Cy")}));
    struct Case {
        const char* name;
        // A function and not a handle, so that the window is looked up when its turn comes, after
        // the earlier clicks have been handled.
        std::function<int()> window;
        bool finishes;
        std::optional<short> answer; // 999 when left alone
        std::int16_t picked;
    };
    // The cases share one open dialog and depend on their order: the pick made by the third row is
    // what the mark and portrait cases find unchanged. The sort in the first case moves nobody,
    // since all chemistry values are 0 and names decide. Finishing does not close the dialog, so
    // clicks go on working after OK and cancel.
    const Case cases[] = {
        {"a sort button", [&] { return control(PhoneBookDialog::kByChemistryButton); }, false, 999, 5},
        {"a view button", [&] { return control(PhoneBookDialog::kListViewButton); }, false, 999, 5},
        {"a page button", [&] { return control(PhoneBookDialog::kNextPage); }, false, 999, 5},
        {"OK", [&] { return control(PhoneBookDialog::kOk); }, true, 5, 5},
        {"the third row", [&] { return dialog.rowWindows[2]; }, false, 999, 7},
        {"a mark of the first cell", [&] { return cellChild(0, 3); }, false, 999, 7},
        {"the first cell's portrait", [&] { return cellChild(0, 1); }, false, 999, 7},
        {"the first cell's pick button", [&] { return cellChild(0, 2); }, false, 999, 5},
        {"the title", [&] { return control(PhoneBookDialog::kTitle); }, false, 999, 5},
        {"no window", [] { return -1; }, false, 999, 5},
        {"cancel", [&] { return control(PhoneBookDialog::kCancel); }, true, std::nullopt, 5},
        {"Bob's pick button", [&] { return cellChild(1, 2); }, false, 999, 0},
        {"OK for a Zora of id 0", [&] { return control(PhoneBookDialog::kOk); }, true, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(click(c.window()), c.answer);
        EXPECT_EQ(finished, c.finishes);
        EXPECT_EQ(dialog.picked(), c.picked);
    }
    // The handle is fetched before closing, because the lookup goes through the dialog's window.
    const int ok = control(PhoneBookDialog::kOk);
    dialog.close(*screen);
    EXPECT_EQ(click(ok), 999) << "closed";
    EXPECT_FALSE(finished);
}

TEST_F(PhoneBookDialogTest, newPortraitsUpdateTheirCellAndThePickedPictureOnlyWhenTheyChange) {
    const wrn::tga::Pixels first = dialogs::solid(4, 4, {200, 10, 10, 255});
    const wrn::tga::Pixels second = dialogs::solid(4, 4, {10, 200, 10, 255});
    ASSERT_TRUE(openWith({zora(1, "Ann"), zora(2, "Bob")}));
    const int picked = control(PhoneBookDialog::kPickedPicture);
    std::map<std::int16_t, const wrn::tga::Pixels*> loaded;
    // The map is captured by reference, so entries added or erased later are seen by the next
    // update. An id that is not in it gives null, which means no portrait.
    const PhoneBookDialog::PictureOf lookup = [&](std::int16_t id) {
        const auto found = loaded.find(id);
        return found == loaded.end() ? nullptr : found->second;
    };

    loaded[2] = &first;
    dialog.updatePictures(*screen, lookup);
    EXPECT_TRUE(screen->visible(cellChild(1, 1)));
    EXPECT_EQ(pixelOf(cellChild(1, 1), 0, 0), (std::vector<std::uint8_t>{200, 10, 10, 255}));
    EXPECT_FALSE(screen->visible(cellChild(0, 1)));
    EXPECT_FALSE(screen->visible(picked)) << "another Zora's portrait leaves the picked one";

    loaded[1] = &second;
    dialog.updatePictures(*screen, lookup);
    EXPECT_TRUE(screen->visible(cellChild(0, 1)));
    EXPECT_EQ(pixelOf(cellChild(0, 1), 0, 0), (std::vector<std::uint8_t>{10, 200, 10, 255}));
    EXPECT_TRUE(screen->visible(picked));
    EXPECT_EQ(pixelOf(picked, 0, 0), (std::vector<std::uint8_t>{10, 200, 10, 255}));

    // Empties the list of changed textures left by the updates above, so that the next call
    // reports only what the repeated update did.
    screen->takeChangedTextures();
    dialog.updatePictures(*screen, lookup);
    EXPECT_TRUE(screen->takeChangedTextures().empty()) << "the same pointers change nothing";

    // A portrait can also go away again: null from the lookup hides both pictures and clears the
    // pointer in the entry.
    loaded.erase(1);
    dialog.updatePictures(*screen, lookup);
    EXPECT_FALSE(screen->visible(cellChild(0, 1)));
    EXPECT_FALSE(screen->visible(picked));
    EXPECT_EQ(dialog.entries[0].picture, nullptr);

    dialog.close(*screen);
    int asked = 0;
    dialog.updatePictures(*screen, [&](std::int16_t) -> const wrn::tga::Pixels* {
        ++asked;
        return &first;
    });
    EXPECT_EQ(asked, 0) << "only while open";
}

TEST_F(PhoneBookDialogTest, aMissingCellScriptLeavesRowsThatCanStillBePicked) {
    // The dialog has not been opened yet, so replacing the screen is enough and the name maker
    // from the set-up still holds.
    open(dialogs::resourcesWithout(dialogs::kCellScript));
    ASSERT_TRUE(openWith({zora(1, "Ann"), zora(2, "Bob")}));
    // Each entry keeps a place with -1 in it, so that the cells stay parallel to the entries and
    // rows and an index still means the same person.
    EXPECT_EQ(dialog.cells, (std::vector<int>{-1, -1}));
    EXPECT_FALSE(screen->visible(control(PhoneBookDialog::kNextPage)));
    click(control(PhoneBookDialog::kListViewButton));
    click(dialog.rowWindows[1]);
    EXPECT_EQ(dialog.picked(), 2);
    EXPECT_EQ(click(control(PhoneBookDialog::kOk)), 2);
}

TEST_F(PhoneBookDialogTest, withoutACellAreaOrListNoCellOrRowIsLeftOnTheScreenAfterClosing) {
    // The two false values leave out the cell area and the list, which would be the parents of the
    // cells and rows.
    open(dialogs::resourcesWith({208, 104, false, false}));
    ASSERT_TRUE(openWith(named(3)));
    EXPECT_EQ(dialog.cells, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(dialog.rowWindows, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(screen->topLevel, std::vector<int>{dialog.window});
    // A sort places and recolours cells and rows, so it has to cope with every handle being -1 and
    // still keep the pick.
    click(control(PhoneBookDialog::kByChemistryButton));
    EXPECT_EQ(dialog.picked(), 100);
    dialog.close(*screen);
    EXPECT_TRUE(screen->topLevel.empty());
    // Every window slot is free again, so nothing made while opening was left behind.
    EXPECT_EQ(screen->freeWindows.size(), screen->windows.size());
}

TEST_F(PhoneBookDialogTest, aMissingScriptAnswersFalseAndOpensNothing) {
    open(dialogs::resourcesWithout(dialogs::kPhoneBookScript));
    // Just a value to recognise afterwards: a failed opening must not touch the modal window.
    screen->modal = 4;
    EXPECT_FALSE(openWith(named(2)));
    EXPECT_EQ(dialog.window, -1);
    EXPECT_TRUE(screen->topLevel.empty());
    EXPECT_EQ(screen->modal, 4);
}

TEST_F(PhoneBookDialogTest, closeAndOpeningAgainPutTheModalWindowBack) {
    const int before = screen->addWindows({holder(4, 4)}, 0, 0, -1);
    screen->modal = before;
    ASSERT_TRUE(openWith(named(3)));
    click(control(PhoneBookDialog::kNextPage));
    // Opened again without being closed. The dialog must keep the window saved at first, not its
    // own earlier one, or closing would make a window modal that is no longer there.
    ASSERT_TRUE(openWith(named(2)));
    EXPECT_EQ(dialog.savedModal, before);
    EXPECT_EQ(dialog.entries.size(), 2u);
    EXPECT_EQ(dialog.page, 0u);
    EXPECT_EQ(screen->topLevel, (std::vector<int>{before, dialog.window}));
    dialog.close(*screen);
    EXPECT_EQ(screen->modal, before);
    EXPECT_EQ(dialog.window, -1);
    EXPECT_EQ(dialog.savedModal, -1);
    EXPECT_TRUE(dialog.entries.empty());
    EXPECT_TRUE(dialog.cells.empty());
    EXPECT_TRUE(dialog.rowWindows.empty());
    EXPECT_EQ(screen->topLevel, std::vector<int>{before});
    EXPECT_FALSE(dialog.rows.wheel(0, 0, 1)) << "the closed rows take nothing";
}

TEST_F(PhoneBookDialogTest, theWheelAndTheThumbScrollTheListRows) {
    ASSERT_TRUE(openWith(named(25)));
    click(control(PhoneBookDialog::kListViewButton));
    ASSERT_EQ(dialog.rows.visibleRows, 10);
    const wrn::ui::Point list = screen->origin(control(PhoneBookDialog::kList));
    EXPECT_TRUE(dialog.rows.wheel(list.x + 5, list.y + 5, -1));
    EXPECT_TRUE(dialog.rows.wheel(list.x + 5, list.y + 5, -1));
    EXPECT_EQ(dialog.rows.top, 2);
    EXPECT_EQ(screen->y(dialog.rowWindows[2]), 0);
    EXPECT_FALSE(screen->visible(dialog.rowWindows[1]));

    const wrn::ui::Point bar = screen->origin(dialog.rows.barHolder);
    EXPECT_EQ(bar.x, list.x + dialogs::kListWidth + 3);
    const int thumbY = bar.y + dialog.rows.bar.thumbPosition + 2;
    ASSERT_TRUE(dialog.rows.mouseDown(bar.x + 2, thumbY, 1000));
    // The drag goes far past the end of the track and stops at the last full view: 25 rows with 10
    // visible leave 15 as the highest top row, which shows rows 15 to 24.
    dialog.rows.mouseMove(bar.x + 2, thumbY + dialogs::kListHeight);
    dialog.rows.mouseUp(bar.x + 2, thumbY + dialogs::kListHeight);
    EXPECT_EQ(dialog.rows.top, 15);
    EXPECT_TRUE(screen->visible(dialog.rowWindows[24]));
}

} // namespace
} // namespace app

/*
 * Feeds RelationshipsPanel rows of people and checks which it keeps, in what order, and what its
 * thumbnails then display. The fixture opens the resources, adds the page script and attaches the
 * panel to it; show() then filters, sorts and draws the rows, while clicked() changes the filter,
 * the page or the view. Small and large views live side by side under one page and reuse some
 * window ids, so lookups go through the view first. Thumbnails remember what they last drew, which
 * lets the tests check that equal rows cause no repainting.
 */
#include "app/panels/relationships_panel.h"

#include "content/ui/ui_meters.h"
#include "support/panel_screen.h"
#include "support/relationship_scripts.h"

#include <gmock/gmock.h>

#include <tuple>

namespace app {
namespace {

namespace relations = wrn::test::relations;
using Person = RelationshipsPanel::Person;
using Thumbnail = RelationshipsPanel::Thumbnail;

constexpr int kDisabledState = 3; // a button's look while it takes no clicks

// Sets kMayShow because a row without it is dropped whatever the filter, so tests add their flags
// with |= to keep it.
Person person(std::int16_t id) {
    Person row;
    row.id = id;
    row.flags = kMayShow;
    row.name = "Zora " + std::to_string(id);
    return row;
}

// Ids run from 1 in order, so the person with id n sits at index n - 1 and the expected lists can
// be read as ids.
std::vector<Person> people(int count) {
    std::vector<Person> rows;
    for (int k = 1; k <= count; ++k)
        rows.push_back(person(static_cast<std::int16_t>(k)));
    return rows;
}

// Turns the fixed-size colour into the vector form that firstPixel() results are compared with.
std::vector<std::uint8_t> relationBytesOf(const relations::Colour& colour) { return {colour.begin(), colour.end()}; }

class RelationshipsPanelTest : public wrn::test::PanelScreen {
protected:
    // The page has to exist before the panel is attached, since attach() is handed its window. The
    // scripts and pictures come from the resources opened first.
    void attach(std::vector<wrn::test::RawEntry> resources = relations::relationshipResources()) {
        open(std::move(resources));
        holder = addScript(relations::relationshipsPageText());
        panel.attach(*screen, holder);
    }

    int view(bool large) const { return screen->find(holder, large ? 0x2000 : 0x1000); }
    // Searches inside one view, because the filter buttons carry the same ids in both and a search
    // from the page couldn't tell them apart.
    int inView(bool large, std::uint32_t id) const { return screen->find(view(large), id); }
    int in(const Thumbnail& thumbnail, std::uint32_t id) const { return screen->find(thumbnail.window, id); }
    bool seen(const Thumbnail& thumbnail, std::uint32_t id) const { return screen->visible(in(thumbnail, id)); }
    // Filters count from 1 and the button array from 0. A failed ASSERT here leaves this helper
    // only, so the calling test goes on.
    void pickFilter(int filter) {
        ASSERT_TRUE(panel.clicked(inView(false, kRelationshipFilterButtons[static_cast<std::size_t>(filter - 1)])));
    }
    // Reads the rows the panel kept after filtering and sorting, including those on pages not in
    // view.
    std::vector<int> shownIds() const {
        std::vector<int> ids;
        for (const Person& row : panel.rows)
            ids.push_back(row.id);
        return ids;
    }
    // The ids among `ids` whose windows show in the first small thumbnail.
    std::vector<std::uint32_t> shownOf(std::initializer_list<std::uint32_t> ids) const {
        std::vector<std::uint32_t> shown;
        for (std::uint32_t id : ids)
            if (seen(panel.smallThumbnails.at(0), id)) shown.push_back(id);
        return shown;
    }

    int holder = -1;
    RelationshipsPanel panel;
};

// One set of 16 rows serves all five filters. Rows 2 and 3 would pass some filters, but 2 lacks
// the may-show flag and 3 is left out, so neither may turn up anywhere.
TEST_F(RelationshipsPanelTest, eachFilterKeepsItsRowsInItsOrder) {
    attach();
    std::vector<Person> rows = people(16);
    // Hides the fixture's at() within this test and finds a row by its id. It hands out references
    // into rows, so the vector must not grow while they are in use.
    auto at = [&](int id) -> Person& { return rows[static_cast<std::size_t>(id - 1)]; };
    const auto keys = [](Person& row, std::int32_t group, std::int32_t lifetime, std::string one, std::string two) {
        row.group = group, row.lifetime = lifetime, row.sortText1 = std::move(one), row.sortText2 = std::move(two);
    };
    // Rows 1 and 13 have equal sort keys, so their order in the results shows that ties keep the
    // order of the input.
    keys(at(1), 1, 10, "b", "a"), at(1).household = true;
    at(2).flags = 0, at(2).household = true;
    at(3).leftOut = true, at(3).household = true, at(3).familyTie = true;
    keys(at(4), 0, 5, "", ""), at(4).familyTie = true;
    keys(at(5), 1, 10, "a", "z"), at(5).flags |= 0x0010;
    keys(at(6), 1, 50, "", ""), at(6).flags |= 0x0020;
    keys(at(7), 2, -10, "a", "b"), at(7).fractionB = 0.5f;
    // Row 8 has a fraction of 0.001, too small to count for filter 3, while row 7 with 0.5 gets
    // in.
    keys(at(8), 2, -10, "a", "a"), at(8).fractionB = 0.001f, at(8).familyTie = true;
    // Filter 4 keeps levels from 5 up and puts the highest rank first: 10 with rank 9, then 9 and
    // 12, tied at 3, in input order. Row 11 has the best rank of all, 100, but level 4 keeps it
    // out.
    for (auto [id, level, rank] : {std::tuple{9, 5, 3}, {10, 7, 9}, {11, 4, 100}, {12, 6, 3}})
        keys(at(id), 4, 0, "", ""), at(id).level = level, at(id).rank = rank;
    keys(at(13), 1, 10, "b", "a"), at(13).household = true;
    // The two bytes of an accented e in UTF-8. Texts compare as unsigned bytes, so 0xC3 sorts
    // after z (0x7A) and row 14 follows 16 and 15; a signed comparison would put it first.
    keys(at(14), 3, 0, "\xC3\xA9", "");
    keys(at(15), 3, 0, "zz", ""), at(15).household = true;
    keys(at(16), 3, 0, "z", "");

    // Filter 5 keeps all permitted rows and shows the full order: group ascending, then lifetime
    // descending, then the first text, then the second. In group 1 that gives 6 with 50, then 5
    // before 1 on the first text; in group 2 row 8 comes before 7 on the second.
    const struct {
        int filter;
        std::vector<int> ids;
    } cases[] = {
        {1, {1, 13, 15}},
        {2, {4, 8}},
        {3, {6, 5, 7}},
        {4, {10, 9, 12}},
        {5, {4, 6, 5, 1, 13, 8, 7, 16, 15, 14, 9, 10, 11, 12}},
    };
    for (const auto& c : cases) {
        pickFilter(c.filter);
        panel.show(rows, 0);
        EXPECT_EQ(shownIds(), c.ids) << "filter " << c.filter;
        // Both views have to agree on the checked button although one of them is hidden, so
        // switching views needs no further update.
        for (std::size_t k = 0; k < kRelationshipFilterButtons.size(); ++k)
            for (bool large : {false, true})
                EXPECT_EQ(screen->checked(inView(large, kRelationshipFilterButtons[k])),
                          static_cast<int>(k) + 1 == c.filter);
    }
}

// Seven rows make two small pages, so there is a page to leave. The click changes the filter and
// the page but can't filter, as the rows come in with show(); until then all seven stay.
TEST_F(RelationshipsPanelTest, aFilterClickGoesToPageZeroAndKeepsTheRowsUntilTheNextShow) {
    attach();
    std::vector<Person> rows = people(7);
    rows[2].household = true;
    panel.show(rows, 0);
    ASSERT_TRUE(panel.clicked(inView(false, 0x1005)));
    EXPECT_EQ(panel.pageNumber, 1);
    pickFilter(1);
    EXPECT_EQ(panel.filter, 1);
    EXPECT_EQ(panel.pageNumber, 0);
    EXPECT_EQ(panel.rows.size(), 7u);
    EXPECT_TRUE(screen->visible(panel.smallThumbnails[5].window));
    panel.show(rows, 0);
    EXPECT_EQ(shownIds(), std::vector<int>{3});
}

TEST_F(RelationshipsPanelTest, aNewRowCountGoesBackToPageZero) {
    attach();
    std::vector<Person> rows = people(8);
    panel.show(rows, 0);
    ASSERT_TRUE(panel.clicked(inView(false, 0x1005)));
    // A changed value must not throw the reader back to the first page; only a different number of
    // rows does.
    rows[7].daily = 40;
    panel.show(rows, 0);
    EXPECT_EQ(panel.pageNumber, 1) << "the same count keeps the page";
    // Seven rows still fill a second page, so page 1 would remain valid. The return to 0 therefore
    // comes from the changed count and not from a page that ran out of rows.
    rows.pop_back();
    panel.show(rows, 0);
    EXPECT_EQ(panel.pageNumber, 0);
}

TEST_F(RelationshipsPanelTest, thePetPanelsSpeciesDisablesTheLevelFilterInBothViews) {
    attach();
    const int small = inView(false, kRelationshipFilterButtons[3]);
    const int large = inView(true, kRelationshipFilterButtons[3]);
    // Species 2 and 3 switch the button off. Going from 3 to 0 also proves that it is switched on
    // again, not just left alone.
    for (auto [species, enabled] : {std::pair<std::int16_t, bool>{2, false}, {3, false}, {0, true}, {1, false}}) {
        panel.show(people(1), species);
        EXPECT_EQ(at(small).state != kDisabledState, enabled) << species;
        EXPECT_EQ(at(large).state != kDisabledState, enabled) << species;
        EXPECT_EQ(panel.species, species);
    }
}

// The ordinary icons appear when neither side is a pet. Flag 0x0001 lights window 165 in the last
// case, with species 0 and a row that isn't a pet, but not in the first case, where the panel's
// own species is 1.
TEST_F(RelationshipsPanelTest, petSidesShowOnlyThePetWindowsTheirFlagsAndSpeciesAsk) {
    attach();
    const auto row = [](std::uint16_t flags, bool pet, bool detail, bool tie) {
        Person one = person(1);
        one.flags |= flags, one.pet = pet, one.petDetail = detail, one.familyTie = tie;
        return one;
    };
    // Some flags depend on the panel's species as well: 0x0800 shows window 203 for species 3 and
    // nothing for species 1. The pet's detail flag matters too, turning 200, 201 and 205 into 202
    // for the same row flags.
    const struct {
        Person row;
        std::int16_t species;
        std::vector<std::uint32_t> shown;
    } cases[] = {
        {row(0x0201, false, false, true), 1, {197}},
        {row(0x0201, false, false, false), 2, {197}},
        {row(0x0200, false, false, false), 3, {}},
        {row(0x0800, false, false, false), 3, {203}},
        {row(0x0800, false, false, false), 1, {}},
        {row(0x1000 | 0x2000, true, false, false), 0, {200, 201, 205}},
        {row(0x1000 | 0x2000, true, true, false), 1, {202}},
        {row(0x0400 | 0x0080, true, true, true), 2, {198, 199, 202, 204}},
        {row(0x0001 | 0x0400, false, false, true), 0, {165, 171}},
    };
    for (const auto& c : cases) {
        panel.show({c.row}, c.species);
        // The list handed to shownOf() names the ordinary windows as well as the pet ones, so a
        // window that shows by mistake fails the case as surely as one that is absent.
        EXPECT_EQ(shownOf({165, 166, 167, 168, 171, 197, 198, 199, 200, 201, 202, 203, 204, 205}), c.shown)
            << std::hex << c.row.flags << " species " << c.species;
    }
}

TEST_F(RelationshipsPanelTest, theMetersNumbersAndPortraitShowTheRow) {
    attach();
    const auto portrait =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{80, 80, std::vector<std::uint8_t>(80 * 80 * 4, 200)});
    Person row = person(1);
    // The two ends of the meter's range: -100 must pick palette row 0 and 100 the last row,
    // kPaletteRows - 1, not one past it.
    row.daily = -100, row.lifetime = 100, row.portrait = portrait;
    // Checked beforehand, so that the unchecked state found later is the work of show() and not
    // just the starting state.
    screen->setChecked(in(panel.smallThumbnails[0], 164), true);
    panel.show({row}, 0);
    const Thumbnail& thumbnail = panel.smallThumbnails[0];
    EXPECT_EQ(firstPixel(thumbnail.dailyBar), relationBytesOf(relations::paletteRowColour(0)));
    EXPECT_EQ(firstPixel(thumbnail.lifetimeBar),
              relationBytesOf(relations::paletteRowColour(relations::kPaletteRows - 1)));
    EXPECT_EQ(screen->text(in(thumbnail, 169)), "-100");
    EXPECT_EQ(screen->text(in(thumbnail, 170)), "100");
    const int picture = in(thumbnail, 163);
    ASSERT_TRUE(screen->visible(picture));
    // The portrait goes in at 80 by 80 and comes out at the side length of the frame.
    EXPECT_EQ(screen->imageSize(picture), (wrn::ui::Size{relations::kPortraitSide, relations::kPortraitSide}));
    const std::vector<std::uint8_t>& rgba = screen->textures.at(static_cast<std::size_t>(at(picture).image)).rgba;
    EXPECT_EQ(rgba[3], 200) << "the frame's opaque half keeps the portrait";
    EXPECT_EQ(rgba[(relations::kPortraitSide - 1) * 4 + 3], 0) << "its clear half cuts it away";
    EXPECT_FALSE(screen->checked(in(thumbnail, 164)));
    EXPECT_EQ(screen->tip(in(thumbnail, 164)), "Zora 1");

    // A thumbnail is used again for other rows, so a row without a portrait has to hide the
    // picture left by the one before.
    row.portrait = nullptr;
    panel.show({row}, 0);
    EXPECT_FALSE(screen->visible(picture));
}

TEST_F(RelationshipsPanelTest, withoutAFrameThePortraitShowsUnchangedAndWithoutAPaletteNoMeterIsPainted) {
    // These resources lack the portrait frame and a usable palette. The panel still shows rows:
    // the portrait keeps its own 8 by 6 size, and the bar gets neither an image nor a palette row,
    // both staying at -1.
    std::vector<wrn::test::RawEntry> resources = relations::relationshipResources(true, false, 0xA9300047);
    attach(std::move(resources));
    EXPECT_EQ(panel.portraitFrame.width, 0u);
    const auto portrait =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 90)});
    Person row = person(1);
    row.portrait = portrait;
    panel.show({row}, 0);
    const Thumbnail& thumbnail = panel.smallThumbnails[0];
    EXPECT_EQ(screen->imageSize(in(thumbnail, 163)), (wrn::ui::Size{8, 6}));
    EXPECT_EQ(at(thumbnail.dailyBar).image, -1);
    EXPECT_EQ(thumbnail.dailyRow, -1);
}

// Each of the four windows picks its frame from a group of flags. In window 167, 0x0002 gives
// frame 0, with 0x0040 added it gives 10, and 0x0004 with 0x0040 gives 6. In window 168, 0x0080
// alone gives 8 and together with 0x0020 gives 9.
TEST_F(RelationshipsPanelTest, eachIconTakesItsFrameOfTheStrip) {
    attach();
    const struct {
        std::uint16_t flags;
        bool mark;
        float fractionB;
        std::array<int, 4> frames; // windows 165 to 168; -1 hidden
    } cases[] = {
        {0x0001, false, 0, {1, -1, -1, -1}},    {0x0010, false, 0, {-1, 7, -1, -1}},
        {0x0000, false, 0.5f, {-1, 7, -1, -1}}, {0x000C, false, 0, {-1, -1, 5, -1}},
        {0x0044, false, 0, {-1, -1, 6, -1}},    {0x0042, false, 0, {-1, -1, 10, -1}},
        {0x0002, false, 0, {-1, -1, 0, -1}},    {0x0020, true, 0, {-1, -1, -1, 11}},
        {0x00A0, false, 0, {-1, -1, -1, 9}},    {0x0080, false, 0, {-1, -1, -1, 8}},
    };
    for (const auto& c : cases) {
        Person row = person(1);
        row.flags |= c.flags, row.mark = c.mark, row.fractionB = c.fractionB;
        panel.show({row}, 0);
        for (std::uint32_t k = 0; k < 4; ++k) {
            const int window = in(panel.smallThumbnails[0], 165 + k);
            const int frame = c.frames[k];
            EXPECT_EQ(screen->visible(window), frame >= 0) << std::hex << c.flags << " window " << std::dec << 165 + k;
            // A hidden window may hold an image from an earlier case, so its pixel says nothing
            // and isn't compared.
            if (frame >= 0) {
                EXPECT_EQ(firstPixel(window), relationBytesOf(relations::iconFrameColour(frame))) << 165 + k;
            }
        }
    }
}

// Both strips have 24 frames, from full at 0 to nearly empty at 23. The expected values fit (1 -
// fraction) * 24 cut to a whole number: 0.5 gives 12, and 0.01 gives 23.76, so 23. A fraction of
// 0.001 counts as none, and window 240 takes precedence over 250 when both have a value.
TEST_F(RelationshipsPanelTest, theFractionsPickAStripFrameAndAHidesB) {
    attach();
    const struct {
        float a, b;
        int frameA, frameB; // -1 hidden
    } cases[] = {
        {1.0f, 0, 0, -1}, {0.01f, 0, 23, -1}, {0.5f, 0.5f, 12, -1}, {0, 1.0f, -1, 0}, {0.001f, 0.001f, -1, -1},
    };
    for (const auto& c : cases) {
        Person row = person(1);
        row.fractionA = c.a, row.fractionB = c.b;
        panel.show({row}, 0);
        const Thumbnail& thumbnail = panel.smallThumbnails[0];
        EXPECT_EQ(seen(thumbnail, 240), c.frameA >= 0) << c.a;
        EXPECT_EQ(seen(thumbnail, 250), c.frameB >= 0) << c.b;
        if (c.frameA >= 0) {
            EXPECT_EQ(firstPixel(in(thumbnail, 240)), relationBytesOf(relations::stripAColour(c.frameA)));
        }
        if (c.frameB >= 0) {
            EXPECT_EQ(firstPixel(in(thumbnail, 250)), relationBytesOf(relations::stripBColour(c.frameB)));
        }
    }
    // Out-of-range fractions stop at the end frames. 1e30 checks that the limit is applied before
    // the conversion to int, since converting a float that doesn't fit is undefined in C++.
    for (auto [fraction, frame] : {std::pair{2.0f, 0}, {-1.0f, 23}, {1e30f, 0}, {-1e30f, 23}, {0.96f, 0}})
        EXPECT_EQ(fractionFrame(fraction), frame) << fraction;
}

// Levels 1 and 2 share window 192, and 4 to 7 have one each from 193 to 196. Levels 0 and 8 lie
// outside the range and show none, even under filter 5.
TEST_F(RelationshipsPanelTest, theLevelWindowsShowOnlyUnderFiltersFourAndFive) {
    attach();
    const struct {
        int filter;
        std::int32_t level;
        std::vector<std::uint32_t> shown;
    } cases[] = {
        {5, 2, {192}}, {5, 1, {192}}, {5, 4, {193}}, {5, 5, {194}}, {5, 6, {195}}, {5, 7, {196}},
        {5, 8, {}},    {5, 0, {}},    {4, 7, {196}}, {1, 2, {}},    {2, 6, {}},    {3, 7, {}},
    };
    for (const auto& c : cases) {
        Person row = person(1);
        // The row meets the conditions of filters 1, 2 and 3 at once, so it survives them. The
        // size check below makes sure that an empty result means no level window, not a row that
        // was filtered out.
        row.level = c.level, row.household = true, row.familyTie = true, row.flags |= 0x0010;
        pickFilter(c.filter);
        panel.show({row}, 0);
        ASSERT_EQ(panel.rows.size(), 1u) << c.filter;
        EXPECT_EQ(shownOf({192, 193, 194, 195, 196}), c.shown) << "filter " << c.filter << " level " << c.level;
    }
}

TEST_F(RelationshipsPanelTest, anEqualRowWithTheSameFilterAndSpeciesRedrawsNothing) {
    attach();
    const auto portrait =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)});
    std::vector<Person> rows = people(3);
    for (Person& row : rows)
        row.portrait = portrait, row.flags |= 0x0011, row.fractionA = 0.5f, row.daily = 20;
    panel.show(rows, 0);
    // Drops the textures of the first drawing, so the second show() is judged by itself.
    screen->takeChangedTextures();
    panel.show(rows, 0);
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty());

    rows[1].daily = 90;
    panel.show(rows, 0);
    EXPECT_THAT(screen->takeChangedTextures(), testing::Not(testing::IsEmpty()));
    EXPECT_EQ(panel.smallThumbnails[1].dailyRow, wrn::content::meterRow(90, -100, 100, relations::kPaletteRows));
    EXPECT_EQ(screen->text(in(panel.smallThumbnails[1], 169)), "90");
    // The rows are the same as before, so the species alone must make the thumbnail draw again.
    panel.show(rows, 1);
    EXPECT_EQ(panel.smallThumbnails[0].drawn->species, 1) << "a new species redraws";
}

// A small page holds 6 thumbnails and a large one 12, so 7 rows need two small pages but a single
// large one.
TEST_F(RelationshipsPanelTest, sevenRowsPageInTheSmallViewAndFitTheLargeOne) {
    attach();
    panel.show(people(7), 0);
    const auto shownThumbnails = [&](const std::vector<Thumbnail>& list) {
        int count = 0;
        for (const Thumbnail& thumbnail : list)
            count += screen->visible(thumbnail.window) ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(screen->visible(view(false)));
    EXPECT_FALSE(screen->visible(view(true)));
    EXPECT_EQ(shownThumbnails(panel.smallThumbnails), 6);
    EXPECT_FALSE(screen->visible(inView(false, 0x1004)));
    EXPECT_TRUE(screen->visible(inView(false, 0x1005)));
    ASSERT_TRUE(panel.clicked(inView(false, 0x1005)));
    EXPECT_EQ(shownThumbnails(panel.smallThumbnails), 1);
    EXPECT_EQ(panel.smallThumbnails[0].drawn->person.id, 7);
    EXPECT_TRUE(screen->visible(inView(false, 0x1004)));
    EXPECT_FALSE(screen->visible(inView(false, 0x1005)));
    // The next button is hidden by now, yet clicked() still takes its handle; the page number is
    // what has to stay in range.
    ASSERT_TRUE(panel.clicked(inView(false, 0x1005)));
    EXPECT_EQ(panel.pageNumber, 1) << "next past the last page comes back";

    // Changing to the large view returns to page 0, because page 1 of the small view would be past
    // the end there.
    ASSERT_TRUE(panel.clicked(inView(false, 0x1009)));
    EXPECT_TRUE(panel.large);
    EXPECT_FALSE(screen->visible(view(false)));
    EXPECT_TRUE(screen->visible(view(true)));
    EXPECT_EQ(panel.pageNumber, 0);
    EXPECT_EQ(shownThumbnails(panel.largeThumbnails), 7);
    EXPECT_FALSE(screen->visible(inView(true, 0x2004)));
    EXPECT_FALSE(screen->visible(inView(true, 0x2005)));
    ASSERT_TRUE(panel.clicked(inView(true, 0x2004)));
    EXPECT_EQ(panel.pageNumber, 0);
    ASSERT_TRUE(panel.clicked(inView(true, 0x2009)));
    EXPECT_FALSE(panel.large);
}

// The twelve large thumbnails fill two rows of six. Number 7, for example, is in column 1 of row 1
// and stands at 62, 108. They are there from attach() on and stay hidden until rows arrive.
TEST_F(RelationshipsPanelTest, theThumbnailsStandInColumnsOf62AndRowsOf108) {
    attach();
    ASSERT_EQ(panel.smallThumbnails.size(), 6u);
    ASSERT_EQ(panel.largeThumbnails.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        const int window = panel.largeThumbnails[i].window;
        EXPECT_EQ(screen->parent(window), inView(true, 0x2006));
        EXPECT_EQ(screen->x(window), static_cast<int>(i % 6) * 62) << i;
        EXPECT_EQ(screen->y(window), static_cast<int>(i / 6) * 108) << i;
        EXPECT_FALSE(screen->visible(window));
    }
    EXPECT_EQ(screen->x(panel.smallThumbnails[5].window), 310);
    // The bar is the second child of its meter window.
    EXPECT_EQ(panel.smallThumbnails[0].dailyBar, screen->children(in(panel.smallThumbnails[0], 161)).at(1));
    EXPECT_EQ(panel.smallThumbnails[0].lifetimeBar, screen->children(in(panel.smallThumbnails[0], 162)).at(1));
    EXPECT_EQ(panel.portraitFrame.width, static_cast<std::uint32_t>(relations::kPortraitSide));
}

// Without thumbnails a page still counts as one row, so three rows give pages 0 to 2. The third
// click finds no further page and leaves the number at 2.
TEST_F(RelationshipsPanelTest, withoutTheThumbnailScriptTheRowsPageOneAtATime) {
    attach(relations::relationshipResources(false));
    EXPECT_THAT(panel.smallThumbnails, testing::IsEmpty());
    EXPECT_EQ(panel.portraitFrame.width, 0u);
    panel.show(people(3), 0);
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(panel.pageNumber, step);
        EXPECT_EQ(screen->visible(inView(false, 0x1005)), step < 2);
        panel.clicked(inView(false, 0x1005));
    }
    EXPECT_EQ(panel.pageNumber, 2);
}

// In each pair one window shows while maximised and the other while not. Going back to false
// proves that the swap is undone, in the hidden large view too.
TEST_F(RelationshipsPanelTest, setMaximizedSwapsTheFourPairs) {
    attach();
    for (bool maximized : {true, false}) {
        panel.setMaximized(maximized);
        for (auto [big, plain] :
             {std::pair{0x10A1u, 0x1001u}, {0x10A3u, 0x1003u}, {0x20A1u, 0x2001u}, {0x20A3u, 0x2003u}}) {
            EXPECT_EQ(screen->visible(screen->find(holder, big)), maximized) << std::hex << big;
            EXPECT_EQ(screen->visible(screen->find(holder, plain)), !maximized) << std::hex << plain;
        }
    }
}

TEST_F(RelationshipsPanelTest, clicksOutsideThePageOrOnOtherWindowsAreNotTaken) {
    open(relations::relationshipResources());
    holder = addScript(relations::relationshipsPageText());
    EXPECT_FALSE(panel.clicked(holder)) << "before attach";
    panel.show(people(2), 0);
    EXPECT_TRUE(panel.rows.empty());
    panel.attach(*screen, holder);
    // A second copy of the page has the same ids, so a click must be matched by where its window
    // stands and not by id alone.
    const int elsewhere = addScript(relations::relationshipsPageText());
    EXPECT_FALSE(panel.clicked(screen->find(elsewhere, 0x1005)));
    EXPECT_FALSE(panel.clicked(-1));
    EXPECT_FALSE(panel.clicked(in(panel.smallThumbnails[0], 164)));
    EXPECT_FALSE(panel.clicked(holder));
    EXPECT_EQ(panel.pageNumber, 0);
}

} // namespace
} // namespace app

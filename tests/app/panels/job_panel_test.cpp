/*
 * Checks how a JobPanel picks its sub-page from a Zora's data cells and fills it with texts,
 * meters, markers, bars and pictures. A typical test adds the job and school resources, calls show
 * with a vector of cells and reads the windows back from the screen. The fixture's panel is
 * already attached and lives through the whole test, so a second show also checks what is kept,
 * skipped or cleared after the first. A click on a teen or retirement tab only records a choice,
 * which the next show draws. Vectors that end early stand for cells that do not exist and must
 * lead to a default.
 */
#include "job_panel_fixture.h"

#include "content/ui/ui_meters.h"
#include "content/ui/ui_text.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;

class JobPanelTest : public JobPanelFixture {};

// The sub-pages that exclude one another. Testing the whole list in each case also catches a wrong
// page shown beside the right one. 166 to 168 are left out because they follow rules of their own:
// 167, for instance, is the meter that stands beside several of these pages.
constexpr std::array<std::uint32_t, 8> kSubPages{161, 162, 163, 164, 165, 169, 170, 171};

// Each row gives the cells that decide the page. Cell 58 holds the age, 175 and 173 choose between
// the two college pages, and 123 above zero makes a 55-year-old retired, while the same age with a
// job and no pension stays on 164. A level in cell 57 does not suffice: with 7 in cell 89 no job
// is found, and the page is 165.
TEST_F(JobPanelTest, theSubPageFollowsTheAgeAndSituation) {
    addJob();
    addSchool();
    const struct {
        const char* who;
        std::vector<std::int16_t> data;
        std::uint32_t page; // 0 for none
        bool skills;
    } cases[] = {
        {"toddler", zora(2), 161, true},
        {"school age", zora(8), 162, true},
        {"teen", zora(17), 163, true},
        {"at college", zora(22, {{175, 1}}), 170, true},
        {"at college, second page", zora(22, {{175, 1}, {173, 0x40}}), 171, true},
        {"adult with a job", zora(30, working(3)), 164, true},
        {"adult without one", zora(30), 165, true},
        {"retired", zora(55, {{123, 1}}), 169, true},
        {"above 50 with a job, no pension", zora(55, working(2)), 164, true},
        {"a job level but no such job", zora(30, {{57, 2}, {89, 7}}), 165, true},
        {"baby", zora(1), 0, false},
        {"pet", zora(30, {{186, 1}}, 187), 0, false},
    };
    for (const auto& c : cases) {
        // A page of its own: a panel takes the bar sizes the page has when it attaches.
        holder = addScript(panels::jobPageScriptText());
        JobPanel fresh;
        fresh.attach(*screen, holder);
        std::vector<std::int16_t> data = c.data;
        // 500 is five whole points of 10 pixels each, hence the length of 50 expected below. The
        // cell is set after the copy because the case table is const.
        data[10] = 500; // row 0x4BDEFF01's skill
        const std::vector<std::int16_t> globals(40, 0);
        fresh.show(data, globals, code);
        for (std::uint32_t page : kSubPages)
            EXPECT_EQ(visible(w(page)), page == c.page) << c.who << ": " << page;
        // A length of -1 means that no bar was drawn: the baby and the pet get neither a sub-page
        // nor skills.
        EXPECT_EQ(fresh.skillBars[0].shownLength, c.skills ? 50 : -1) << c.who;
    }
}

// Without a job the teen page uses window 177 for the school alone. 178 and 179 are the school and
// job views that go with the tab buttons 180 and 181, so these four stay hidden together.
TEST_F(JobPanelTest, aTeenWithoutAJobSeesTheSchoolAndNoTabs) {
    addJob();
    addSchool();
    show(zora(17, {{56, 5}}));
    EXPECT_TRUE(visible(in(163, 177)));
    EXPECT_FALSE(visible(in(163, 178)));
    EXPECT_FALSE(visible(in(163, 179)));
    EXPECT_FALSE(visible(in(163, 180)));
    EXPECT_FALSE(visible(in(163, 181)));
    EXPECT_EQ(textOf(177, 0x0DB4B9D5), "Hill School");
    EXPECT_EQ(textOf(177, 0xEC2D3BBA), "Grade 14");
    EXPECT_TRUE(visible(w(167))) << "the grade's meter";
}

TEST_F(JobPanelTest, aTeenWithAJobSwitchesTabsByClickAndTheChoiceCarriesToTheNextTeen) {
    addJob();
    addSchool();
    show(zora(17, working(1)));
    EXPECT_TRUE(visible(in(163, 178)));
    EXPECT_FALSE(visible(in(163, 179)));
    ASSERT_TRUE(visible(in(163, 180)));
    ASSERT_TRUE(visible(in(163, 181)));
    EXPECT_TRUE(screen->checked(in(163, 180)));
    EXPECT_FALSE(screen->checked(in(163, 181)));
    EXPECT_EQ(firstPixel(in(163, 180)), rgba(kSchoolTabColour));
    EXPECT_EQ(firstPixel(in(163, 181)), rgba(kJobTabColour));

    // 0xb5 is 181, the id of the job tab's button. The panel must therefore check where a clicked
    // window sits and not its id alone.
    const int stray = addScript("<LEGACY iid=IGZWinGen id=0x000000b5 area=(0,0,10,10) winflag_visible=yes>\n");
    EXPECT_FALSE(panel.clicked(stray)) << "a 181 outside the teen page";
    EXPECT_TRUE(panel.clicked(in(163, 181)));
    EXPECT_FALSE(visible(in(163, 179))) << "the tab shows at the next refresh";
    // The age changes from 17 to 16 to stand for another teen. The tab choice belongs to the panel
    // and not to the Zora shown, so the job view opens at once.
    show(zora(16, working(1, {{63, 50}})));
    EXPECT_TRUE(visible(in(163, 179)));
    EXPECT_FALSE(visible(in(163, 178)));
    EXPECT_TRUE(screen->checked(in(163, 181)));
    EXPECT_EQ(textOf(179, 0x77E74B47), "Title 1");
    EXPECT_TRUE(visible(w(167)));
    // The expected column comes from the same function that the content code offers: value 50 on a
    // scale from -100 to 100 in 10 columns. Cell 63 carries that value.
    const int column = wrn::content::meterRow(50, -100, 100, 10);
    EXPECT_EQ(panel.paintedColumn, column);
    EXPECT_EQ(firstPixel(in(167, 3)), rgba(panels::paletteColour(column)));
    EXPECT_TRUE(panel.clicked(in(163, 180)));
    show(zora(16, working(1)));
    EXPECT_TRUE(visible(in(163, 178)));
}

// The retirement page works like the teen page: 194 and 195 are the pension and job views behind
// the tabs 196 and 197, and 193 is the pension alone. Cell 123 is the amount shown. The meter goes
// with the job view only.
TEST_F(JobPanelTest, aRetiredZoraWithAJobHasBothTabsAndWithoutOneOnlyThePension) {
    addJob();
    show(zora(60, working(2, {{123, 1500}})));
    EXPECT_TRUE(visible(in(169, 194)));
    EXPECT_TRUE(visible(in(169, 196)));
    EXPECT_TRUE(visible(in(169, 197)));
    EXPECT_TRUE(screen->checked(in(169, 196)));
    EXPECT_FALSE(visible(w(167))) << "no meter on the retirement tab";
    EXPECT_EQ(textOf(194, 0x2D0A50A6), wrn::content::moneyText(1500));
    EXPECT_TRUE(panel.clicked(in(169, 197)));
    show(zora(60, working(2, {{123, 1500}})));
    EXPECT_TRUE(visible(in(169, 195)));
    EXPECT_FALSE(visible(in(169, 194)));
    EXPECT_TRUE(screen->checked(in(169, 197)));
    EXPECT_TRUE(visible(w(167)));
    EXPECT_EQ(textOf(195, 0x77E74B47), "Title 3");

    // The job tab is still the recorded choice here, yet with no job there is nothing to choose
    // between. The panel must fall back to 193 and hide both tabs and the meter.
    show(zora(60, {{123, 700}}));
    EXPECT_TRUE(visible(in(169, 193)));
    EXPECT_FALSE(visible(in(169, 195)));
    EXPECT_FALSE(visible(in(169, 196)));
    EXPECT_FALSE(visible(in(169, 197)));
    EXPECT_FALSE(visible(w(167)));
    EXPECT_EQ(textOf(193, 0x2D0A50A6), wrn::content::moneyText(700));
}

// Level 3 reads title 5, as level 1 read title 1 and level 2 title 3 in the tab tests: 2 * level -
// 1. Cell 65 moves that to 25, which is 20 further on. Hourly pay is the wage in cell 196 times
// the hours of the working day, so 15 * 8 = 120 for 9 am to 5 pm. With 196 cells the wage cell is
// past the end and counts as 0.
TEST_F(JobPanelTest, theJobsTitlePayAndNumberComeFromItsLevel) {
    addJob();
    const struct {
        const char* what;
        std::vector<std::int16_t> data;
        std::string title;
        std::string pay;
        bool numberShown;
        std::string number;
    } cases[] = {
        {"level 3", zora(30, working(3, {{69, 250}})), "Title 5", wrn::content::moneyText(334), true, "Mood 2"},
        {"alternative titles", zora(30, working(3, {{65, 1}})), "Title 25", wrn::content::moneyText(334), true,
         "Mood 0"},
        {"level 0 reads title 0", zora(30, working(0, {{57, 0}})), "", "", true, ""},
        {"paid by the hour", zora(30, working(3, {{195, 1}, {196, 15}, {69, -250}}), 197), "Title 5",
         wrn::content::moneyText(120), false, "Mood 0"},
        {"paid by the hour, no wage cell", zora(30, working(3, {{195, 1}}), 196), "Title 5", wrn::content::moneyText(0),
         false, "Mood 0"},
    };
    for (const auto& c : cases) {
        show(c.data);
        // Level 0 counts as having no job. Page 165 shows in place of 164, so there are no texts
        // on 164 to compare.
        if (c.data[57] == 0) {
            EXPECT_TRUE(visible(w(165))) << c.what;
            continue;
        }
        EXPECT_EQ(textOf(164, 0x77E74B47), c.title) << c.what;
        EXPECT_EQ(textOf(164, 0x47E74B6D), c.pay) << c.what;
        // Paid by the hour, the number's window is hidden but its text is still set. Cell 69 is
        // cut to whole hundreds, 250 giving 2, and a negative value gives 0.
        EXPECT_EQ(visible(in(164, 0xEC2CFCFD)), c.numberShown) << c.what;
        EXPECT_EQ(textOf(164, 0xEC2CFCFD), c.number) << c.what;
        EXPECT_EQ(textOf(164, 0x27E74B64), "9 am to 5 pm") << c.what;
        EXPECT_EQ(screen->tip(in(164, 0x27E74B64)), "Work 9 am-5 pm, up at 8 am") << c.what;
    }
}

TEST_F(JobPanelTest, aTextThatIsUnchangedIsNotSetAgain) {
    addJob();
    show(zora(30, working(3)));
    const int title = in(164, 0x77E74B47);
    screen->setText(title, "changed elsewhere");
    panel.setText(w(164), 0x77E74B47, "changed elsewhere");
    EXPECT_EQ(screen->text(title), "changed elsewhere");
    // The texture number serves as the witness: had the text been set again, it would have been
    // drawn into a new texture. The last show proves the other half, that a text which differs is
    // still replaced.
    const int textures = at(title).textTexture;
    panel.setText(w(164), 0x77E74B47, "changed elsewhere");
    EXPECT_EQ(at(title).textTexture, textures);
    show(zora(30, working(3)));
    EXPECT_EQ(screen->text(title), "Title 5");
}

// A need becomes an x of (need / 100 - 1) * 10 with the division cut to a whole number: 1000 gives
// 90, and both 100 and 199 give 0. Below 100 there is no whole point to mark, and 1100 lies beyond
// the ten points of the bar, so those markers are hidden.
TEST_F(JobPanelTest, markersStandAtTheNextLevelsNeeds) {
    addJob();
    std::vector<std::int16_t> needs(11, 0);
    const struct {
        std::uint16_t constant;
        int need;
        std::optional<int> x; // none: hidden
    } rows[] = {{0x1004, 1000, 90}, {0x1005, 500, 40}, {0x1007, 0, std::nullopt}, {0x1006, 1100, std::nullopt},
                {0x1009, 100, 0},   {0x1008, 199, 0},  {0x100B, 99, std::nullopt}};
    for (const auto& row : rows) {
        // The Zora shown has level 3, so the needs are read at index 4, the next level. The rows
        // stand in the order of panel.markers, which is not the numeric order of the constants.
        needs[4] = static_cast<std::int16_t>(row.need);
        setConstants(kJobGroup, row.constant, needs);
    }
    show(zora(30, working(3)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const int marker = panel.markers[i];
        EXPECT_EQ(visible(marker), rows[i].x.has_value()) << i;
        if (rows[i].x) {
            EXPECT_EQ(screen->x(marker), *rows[i].x) << i;
            EXPECT_EQ(screen->y(marker), 2) << i;
        }
    }
    // The three reasons for no markers: level 10 has no next level, there is no job, or the page
    // is the teen's. The markers are shown again before each one, as otherwise they would still be
    // hidden from the case before.
    for (const auto& hidden : {zora(30, working(10)), zora(30), zora(17, working(3))}) {
        show(zora(30, working(3)));
        show(hidden);
        for (int marker : panel.markers)
            EXPECT_FALSE(visible(marker));
    }
}

TEST_F(JobPanelTest, skillBarsGrowInWholePointsAndRedrawOnlyWhenTheirWidthChanges) {
    // Cells count hundredths of a point. 250 is two whole points and so 20 pixels, 99 is less than
    // one point and hides the bar, and 1000 gives 99, one pixel short of the full width of 100.
    show(zora(30, {{10, 250}, {12, 99}, {9, 1000}}));
    const int bar = in(0x4BDEFF01, 3);
    EXPECT_TRUE(visible(bar));
    EXPECT_EQ(screen->width(bar), 20);
    EXPECT_EQ(screen->imageSize(bar), (wrn::ui::Size{20, 8}));
    EXPECT_EQ(firstPixel(bar), rgba(panels::kSkillBarColour));
    EXPECT_FALSE(visible(in(0x4BDEFF02, 3)));
    EXPECT_EQ(screen->width(in(0x4BDEFF07, 3)), 99);
    // Taking the changed textures empties the list, so what the next call returns comes from the
    // second show alone. 299 is still two points and must not redraw the bar.
    screen->takeChangedTextures();
    show(zora(30, {{10, 299}, {12, 99}, {9, 1000}}));
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty());
}

TEST_F(JobPanelTest, thePerformanceMeterPaintsOnlyANewColumnAndHidesWithoutAValue) {
    addJob();
    // The test rests on -99 and -100 falling in the same column. This check stops it early if the
    // scale changes, before the later expectation could fail for a misleading reason.
    ASSERT_EQ(wrn::content::meterRow(-99, -100, 100, 10), wrn::content::meterRow(-100, -100, 100, 10));
    show(zora(30, working(3, {{63, -100}})));
    EXPECT_TRUE(visible(w(167)));
    EXPECT_EQ(panel.paintedColumn, wrn::content::meterRow(-100, -100, 100, 10));
    EXPECT_EQ(screen->imageSize(in(167, 3)), (wrn::ui::Size{40, 8}));
    EXPECT_EQ(firstPixel(in(167, 3)), rgba(panels::paletteColour(panel.paintedColumn)));
    screen->takeChangedTextures();
    show(zora(30, working(3, {{63, -99}})));
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty()) << "the same column";
    show(zora(30, working(3, {{63, 100}})));
    EXPECT_EQ(firstPixel(in(167, 3)), rgba(panels::paletteColour(wrn::content::meterRow(100, -100, 100, 10))));
    show(zora(30));
    EXPECT_FALSE(visible(w(167)));
}

TEST_F(JobPanelTest, theWorkingDaysAreEnabledByTheMaskAndTodayIsMarked) {
    addJob();
    // The mask has bits 0, 2 and 6 set. Windows 0x0C1FC412 to 0x0C1FC417 stand for bits 0 to 5 and
    // 0x0C1FC411 for bit 6. The mask is repeated for all 11 levels, so the result does not depend
    // on which one is read.
    std::vector<std::int16_t> days(11, 0b1000101);
    setConstants(kJobGroup, 0x101A, days);
    std::vector<std::int16_t> globals(35, 0);
    globals[34] = 2;
    show(zora(30, working(3)), globals);
    const int row = in(164, 0x47E74B6E);
    const std::map<std::uint32_t, bool> enabled{{0x0C1FC411, true}, {0x0C1FC412, true},  {0x0C1FC413, false},
                                                {0x0C1FC414, true}, {0x0C1FC415, false}, {0x0C1FC416, false},
                                                {0x0C1FC417, false}};
    for (auto [id, on] : enabled)
        EXPECT_EQ(at(screen->find(row, id)).state != 3, on) << std::hex << id; // 3: disabled
    const int mark = screen->find(row, 0x0C1FC421);
    EXPECT_TRUE(visible(mark));
    EXPECT_EQ(screen->x(mark), 2 * panels::kDayWidth + (panels::kDayWidth - panels::kTodayMarkWidth) / 2);
    EXPECT_EQ(screen->y(mark), 2);
    globals[34] = 6;
    show(zora(30, working(3)), globals);
    EXPECT_EQ(screen->x(mark), 6 * panels::kDayWidth + 5) << "0x0C1FC411 stands for bit 6";
    // Today's number is read from global 34. A vector of 34 values ends at index 33, so the day is
    // unknown and the mark is hidden, just as for 7, since days run from 0 to 6.
    show(zora(30, working(3)), std::vector<std::int16_t>(34, 2));
    EXPECT_FALSE(visible(mark));
    globals[34] = 7;
    show(zora(30, working(3)), globals);
    EXPECT_FALSE(visible(mark)) << "no such day";
}

// Semesters are limited to 1 to 8 and go in pairs, and the text's number is the first semester of
// the pair. 6 belongs to 5 and 6 and reads "Year 5", 0 counts as 1, and 12 counts as 8 and reads
// "Year 7".
TEST_F(JobPanelTest, theCollegeYearFollowsTheSemester) {
    const struct {
        int semester;
        std::string year;
    } cases[] = {{0, "Year 1"}, {1, "Year 1"}, {2, "Year 1"}, {3, "Year 3"},
                 {6, "Year 5"}, {8, "Year 7"}, {12, "Year 7"}};
    for (const auto& c : cases) {
        show(zora(22, {{175, 1}, {174, c.semester}}));
        EXPECT_EQ(textOf(170, 0x2EA70172), c.year) << c.semester;
        EXPECT_TRUE(visible(in(170, 0x2EA70172)));
    }
    show(zora(22, {{175, 1}, {174, 3}, {173, 0x40}}));
    EXPECT_FALSE(visible(in(171, 0x2EA70172)));
    EXPECT_FALSE(visible(w(167)));
    for (std::uint32_t page : {170u, 171u})
        for (std::uint32_t id : {0x2EA70170u, 0x2EA70176u, 0x2EA70180u})
            EXPECT_FALSE(visible(in(page, id))) << std::hex << id;
}

TEST_F(JobPanelTest, anObjectPictureIsReadOnceAndAMissingOneHidesItsWindowForGood) {
    addJob();
    addSchool();
    // Switching between the adult and the retired page makes each refresh fill a page anew. The
    // count of one read per picture therefore shows that the panel keeps the result, and the
    // school below shows that it keeps a failed read too.
    for (int refresh = 0; refresh < 3; ++refresh) {
        show(zora(30, working(3)));
        show(zora(60, working(3, {{123, 1}})));
    }
    EXPECT_EQ((code.imageReads[{kJobGroup, 1}]), 1);
    EXPECT_EQ((code.imageReads[{kJobGroup, 2}]), 1);
    EXPECT_TRUE(visible(in(164, 0x4C2D86DF)));
    EXPECT_EQ(firstPixel(in(164, 0x4C2D86DF)), rgba(kJobIconColour));
    for (int refresh = 0; refresh < 3; ++refresh)
        show(zora(8, {{56, 3}}));
    EXPECT_FALSE(visible(in(162, 0x0DB4B9D6))) << "the school has no picture 1";
    EXPECT_EQ((code.imageReads[{kSchoolGroup, 1}]), 1);
}

TEST_F(JobPanelTest, badgesShowByAgeAndCountAndTheSwitchSwapsTheSubPages) {
    const struct {
        std::vector<std::int16_t> data;
        int count;
        bool young, none, many;
    } cases[] = {{zora(30, {}, 58), 5, true, false, false},
                 {zora(2), 5, true, false, false},
                 {zora(30), 0, false, true, false},
                 {zora(30), 3, false, false, false},
                 {zora(30), 4, false, false, true}};
    for (const auto& c : cases) {
        panel.showBadges(c.data, c.count);
        EXPECT_EQ(visible(in(174, 0xF0AEAB42)), c.young) << c.count;
        EXPECT_EQ(visible(in(174, 0xF0AEAB43)), c.none) << c.count;
        EXPECT_EQ(visible(in(174, 0x1005)), c.many) << c.count;
        EXPECT_FALSE(visible(in(174, 0x1004)));
    }
    // The last case of the loop was the same adult with 4 badges. Showing 0x1004 behind the
    // panel's back reveals whether the repeated call does any work, since a full update would hide
    // it again. Changing the order of the cases would break this step.
    screen->setVisible(in(174, 0x1004), true);
    panel.showBadges(zora(30), 4);
    EXPECT_TRUE(visible(in(174, 0x1004))) << "the same pair again changes nothing";

    EXPECT_TRUE(visible(w(166)));
    EXPECT_FALSE(visible(w(174)));
    // Unlike the teen and retirement tabs, this switch acts on the click itself, with no show in
    // between.
    EXPECT_TRUE(panel.clicked(w(0x506E0941)));
    EXPECT_FALSE(visible(w(166)));
    EXPECT_TRUE(visible(w(174)));
    EXPECT_TRUE(screen->checked(w(0x506E0941)));
    EXPECT_FALSE(screen->checked(w(0x506E0940)));
    EXPECT_TRUE(panel.clicked(w(0x506E0940)));
    EXPECT_TRUE(visible(w(166)));
    EXPECT_TRUE(screen->checked(w(0x506E0940)));
    EXPECT_FALSE(panel.clicked(w(166)));
    EXPECT_FALSE(panel.clicked(-1));
}

TEST_F(JobPanelTest, expandingSwapsTheThreePairs) {
    for (bool expanded : {true, false}) {
        panel.setExpanded(expanded);
        for (std::uint32_t id : {0x8CB609ABu, 0xD06E0E91u, 0x306E0EF1u})
            EXPECT_EQ(visible(w(id)), expanded);
        for (std::uint32_t id : {0x8CB609ACu, 0xD06E0E90u, 0x306E0EF0u})
            EXPECT_EQ(visible(w(id)), !expanded);
    }
}

TEST_F(JobPanelTest, attachHidesTheMarkersAndWindow168AndNothingHappensBefore) {
    EXPECT_FALSE(visible(w(168)));
    for (int marker : panel.markers)
        EXPECT_FALSE(visible(marker));
    EXPECT_EQ(panel.fullBarWidth, 100);
    EXPECT_EQ(panel.barHeight, 8);
    EXPECT_EQ(panel.rowWidth, panels::kSkillRowWidth);
    // A panel that was never attached has no screen, so its calls must do nothing and its clicks
    // must be refused. Window 166 belongs to the fixture's own panel and shows that nothing was
    // touched.
    JobPanel unattached;
    const std::vector<std::int16_t> data = zora(30);
    unattached.show(data, {}, code);
    unattached.showBadges(data, 3);
    EXPECT_FALSE(unattached.clicked(w(0x506E0940)));
    EXPECT_TRUE(visible(w(166)));
}

} // namespace
} // namespace app

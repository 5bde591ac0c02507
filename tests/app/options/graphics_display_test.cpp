/*
 * Exercises how the display choices travel between two property files, the rows of the Graphics
 * page and the set in effect. A test writes the files, opens a page built from test scripts and
 * then loads it; the files have to be there before the load, because that is when they are read.
 * Clicked rows change nothing in effect until Apply moves them into panel->current and opens a
 * countdown box. From there keep() writes the files, while putting back or letting the time run
 * out restores the earlier set. Two lookups, savedDisplay and terrainTiles, are checked without
 * opening a page.
 */
#include "app/options/graphics_options_panel.h"

#include "support/captured_warnings.h"
#include "support/options_page_fixture.h"
#include "support/options_scripts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
namespace optionScripts = wrn::test::options;
using Props = std::map<std::string, std::string>;
using Page = GraphicsOptionsPanel;
using Display = GraphicsOptionsPanel::Display;
using Modes = std::vector<wrn::platform::DisplayMode>;

// The helpers look windows up by id at the time of the call instead of storing them, so they stay
// right after a test loads the page again and its windows are rebuilt.
class GraphicsDisplayTest : public wrn::test::OptionsPageFixture<GraphicsOptionsPanel> {
protected:
    // With the default modes the size list has 800x600 at index 0, 1024x768 at 1 and 1280x800 at
    // 2. Tests click and compare these rows by index, so changing the default list or its order
    // shifts their expectations.
    void openGraphics(Modes modes = {{800, 600}, {1024, 768}, {1280, 800}}) {
        std::vector<wrn::test::RawEntry> pages = optionScripts::resources();
        for (wrn::test::RawEntry& entry : optionScripts::confirmationTexts())
            pages.push_back(std::move(entry));
        openPage(std::move(pages));
        screen->screenSize = {800, 600};
        // The lambda keeps its own copy of the modes, since the panel calls it after this method
        // has returned and the parameter is gone.
        panel->displayModes = [modes] { return modes; };
    }
    // Reads the two property files first and builds the page second, so that the rows can show
    // what was saved. A file written after this call has no effect until the next loadPage.
    void loadPage() {
        panel->readSettings(screen->data(), install.install(), install.save());
        panel->load(Page::lot);
    }
    // This file carries the screen size, as activeDeviceDisplayMode, and the quality levels. The
    // remaining display choices belong to the file writeOwn writes, and a key put in the wrong one
    // of the two is ignored.
    void writeUser(const Props& values) {
        wrn::test::writeFile(config() / "userProps.xml", optionScripts::propsFileText(values));
    }
    void writeOwn(const Props& values) {
        wrn::test::writeFile(config() / "wrenholdProps.xml", optionScripts::propsFileText(values));
    }
    std::string ownText() const {
        const std::vector<std::uint8_t> bytes = wrn::test::readFile(config() / "wrenholdProps.xml");
        return {bytes.begin(), bytes.end()};
    }

    int control(std::uint32_t id) const { return screen->find(panel->page, id); }
    // Searches inside the group's window and not the whole page, because row ids repeat: the sky
    // and water groups both have a kRealisticRow.
    int row(std::uint32_t group, std::uint32_t id) const { return screen->find(control(group), id); }
    int smoothRow(std::size_t i) const { return screen->find(control(Page::kSmoothBox), Page::kSmoothRows[i]); }
    bool disabled(int window) const { return at(window).state == 3; }
    // Keeps the list's own order, so index i here is the row at rowWindows[i] and can be compared
    // with picked.
    std::vector<std::string> rowTexts(const OptionsList& list) const {
        std::vector<std::string> texts;
        for (const int each : list.rowWindows)
            texts.push_back(screen->text(each));
        return texts;
    }
    // A UI size other than the current one, applied: the box opens.
    void applyAnotherUiSize() {
        // Chooses 125% (0xD9), or 100% (0xD8) when 125% is already in effect. The choice must
        // differ from the current one, because Apply with nothing changed opens no box.
        panel->clicked(row(Page::kUiSizeGroup, panel->current.uiScale == 125 ? 0xD8 : 0xD9));
        panel->clicked(control(Page::kApply));
    }
    // Looks inside the box's own top window, so it is meaningful only while the box is open.
    int keepButton() const { return screen->find(panel->box.topWindow, Page::kKeep); }
};

// A value that the key's rule refuses leaves that field at its default, so the expected result of
// a refused row is a plain Display{}.
TEST_F(GraphicsDisplayTest, savedDisplayReadsEachKeyAsItsTableAccepts) {
    struct Row {
        const char* name;
        Props user;
        Props own;
        Display expected;
    };
    // Starts from the defaults and alters only the named fields, so a row also proves that the
    // other fields were left alone.
    const auto with = [](auto change) {
        Display display;
        change(display);
        return display;
    };
    // Sizes run from 800x600 to 16384x16384, and width and height are taken together or not at
    // all: "1024x" has a readable width, yet both stay at their defaults. The parts after the
    // height may be missing. Frame limits and UI sizes must be among those offered. The sea and
    // pond keys turn water on when realisticWater is absent, but an explicit "false" there wins
    // over them.
    const Row rows[] = {
        {"nothing saved", {}, {}, Display{}},
        {"a size", {{"activeDeviceDisplayMode", "1024x768x32x0"}}, {}, with([](Display& d) {
             d.width = 1024, d.height = 768;
         })},
        {"a size below 800 x 600", {{"activeDeviceDisplayMode", "640x480x32x0"}}, {}, Display{}},
        {"a size 800 wide but lower than 600", {{"activeDeviceDisplayMode", "800x599x32x0"}}, {}, Display{}},
        {"the largest side", {{"activeDeviceDisplayMode", "16384x16384"}}, {}, with([](Display& d) {
             d.width = 16384, d.height = 16384;
         })},
        {"a side past the largest", {{"activeDeviceDisplayMode", "100000x100000x32x0"}}, {}, Display{}},
        {"digits past 32 bits", {{"activeDeviceDisplayMode", "99999999999999999999x768"}}, {}, Display{}},
        {"no height", {{"activeDeviceDisplayMode", "1024x"}}, {}, Display{}},
        {"a sign", {{"activeDeviceDisplayMode", "-1024x768"}}, {}, Display{}},
        {"every second refresh", {}, {{"frameLimit", "-2"}}, with([](Display& d) { d.frameLimit = -2; })},
        {"a limit below -3", {}, {{"frameLimit", "-4"}}, Display{}},
        {"a rate not offered", {}, {{"frameLimit", "45"}}, Display{}},
        {"a limit that isn't whole", {}, {{"frameLimit", "60x"}}, Display{}},
        {"a fixed rate", {}, {{"frameLimit", "144"}}, with([](Display& d) { d.frameLimit = 144; })},
        {"smooth edges 3", {}, {{"smoothEdges", "3"}}, Display{}},
        {"smooth edges 8", {}, {{"smoothEdges", "8"}}, with([](Display& d) { d.smoothEdges = 8; })},
        {"ambient occlusion 7", {}, {{"ambientOcclusion", "7"}}, Display{}},
        {"ambient occlusion 3 at half size",
         {},
         {{"ambientOcclusion", "3"}, {"ambientOcclusionHalfSize", "true"}},
         with([](Display& d) { d.ambientOcclusion = 3, d.ambientOcclusionHalfSize = true; })},
        {"a UI size not offered", {}, {{"uiScale", "130"}}, Display{}},
        {"a UI size", {}, {{"uiScale", "175"}}, with([](Display& d) { d.uiScale = 175; })},
        {"water from the sea", {}, {{"realisticSea", "true"}}, with([](Display& d) { d.realisticWater = true; })},
        {"water from the ponds", {}, {{"realisticPonds", "true"}}, with([](Display& d) { d.realisticWater = true; })},
        {"water off over the sea", {}, {{"realisticWater", "false"}, {"realisticSea", "true"}}, Display{}},
        {"water neither true nor false", {}, {{"realisticWater", "yes"}}, Display{}},
        {"sky and full screen", {}, {{"realisticSky", "true"}, {"fullscreen", "true"}}, with([](Display& d) {
             d.realisticSky = true, d.fullscreen = true;
         })},
        {"full screen that isn't true", {}, {{"fullscreen", "yes"}}, Display{}},
        {"terrain detail 2", {}, {{"terrainDetail", "2"}}, with([](Display& d) { d.terrainDetail = 2; })},
        {"terrain detail 3", {}, {{"terrainDetail", "3"}}, Display{}},
        {"the display keys in the wrong file",
         {{"uiScale", "150"}},
         {{"activeDeviceDisplayMode", "1024x768"}},
         Display{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both files are written for every row, even when its map is empty, so that no key from
        // the row before is still on disk.
        writeUser(row.user);
        writeOwn(row.own);
        EXPECT_EQ(Page::savedDisplay(install.save()), row.expected);
    }
}

TEST_F(GraphicsDisplayTest, terrainTilesFollowTheirTable) {
    // Details 1 and 2 have their own tile counts; anything outside the table, such as 5 or -1,
    // gives 0.0 just as detail 0 does. The values compare exactly because 9.0 and 6.5 have exact
    // binary forms.
    const std::pair<std::int32_t, double> rows[] = {{0, 0.0}, {1, 9.0}, {2, 6.5}, {5, 0.0}, {-1, 0.0}};
    for (const auto& [detail, tiles] : rows)
        EXPECT_EQ(Page::terrainTiles(detail), tiles) << detail;
}

TEST_F(GraphicsDisplayTest, theFrameRateRowsFollowTheScreensRefreshRate) {
    struct Row {
        double hertz;
        std::vector<std::string> texts;
    };
    // The first three rows are the screen's rate, its half and its third, rounded to whole
    // numbers: 75 Hz gives 75, 38 (from 37.5) and 25. A fixed rate follows only if it is below the
    // screen's rate and not already shown, so 120 Hz drops 60 (its half) but keeps 30 and 90. At 0
    // the rate is unknown, so the first three carry no number and the five fixed rates all appear.
    const Row rows[] = {
        {0, {"Screen", "Half", "Third", "30 fps", "60 fps", "90 fps", "120 fps", "144 fps", "Unlimited"}},
        {60, {"Screen 60 fps", "Half 30 fps", "Third 20 fps", "Unlimited"}},
        {120, {"Screen 120 fps", "Half 60 fps", "Third 40 fps", "30 fps", "90 fps", "Unlimited"}},
        {59.94, {"Screen 60 fps", "Half 30 fps", "Third 20 fps", "Unlimited"}},
        {75, {"Screen 75 fps", "Half 38 fps", "Third 25 fps", "30 fps", "60 fps", "Unlimited"}},
    };
    openGraphics();
    loadPage();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hertz);
        panel->setScreenRefreshRate(row.hertz);
        EXPECT_EQ(rowTexts(panel->rateList), row.texts);
        // rateValues runs parallel to the rows, and a clicked row is turned into a limit by its
        // index. The last entry, -1, belongs to "Unlimited".
        EXPECT_EQ(panel->rateValues.size(), row.texts.size());
        EXPECT_EQ(panel->rateValues.back(), -1);
    }
}

TEST_F(GraphicsDisplayTest, aSavedFrameLimitPicksTheRowThatShowsIt) {
    struct Row {
        std::string saved;
        double hertz;
        std::string picked; // empty: none
    };
    // Zero and the negative limits name a row by its meaning: 0 is the screen's rate, -1 unlimited
    // and -3 a third. A positive limit is matched by the rate a row shows, so 60 picks "Screen" at
    // 60 Hz, "Half" at 120 Hz and its own row at 144 Hz, where half is 72 and a third is 48. At 60
    // Hz no row shows 90, so none is picked.
    const Row rows[] = {
        {"60", 60, "Screen 60 fps"}, {"60", 120, "Half 60 fps"}, {"60", 144, "60 fps"},    {"90", 60, ""},
        {"-3", 60, "Third 20 fps"},  {"0", 0, "Screen"},         {"-1", 120, "Unlimited"}, {"30", 90, "Third 30 fps"},
    };
    openGraphics();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.saved + " at " + std::to_string(row.hertz));
        writeOwn({{"frameLimit", row.saved}});
        // Clears the rate left by the preceding row, so the load starts from an unknown rate and
        // the row's own rate arrives afterwards.
        panel->refreshRate = 0;
        loadPage();
        panel->setScreenRefreshRate(row.hertz);
        const int picked = panel->rateList.picked;
        // A negative pick means no row. It has to be caught before the cast, which would turn -1
        // into a huge index and make at() throw.
        EXPECT_EQ(picked < 0 ? std::string()
                             : screen->text(panel->rateList.rowWindows.at(static_cast<std::size_t>(picked))),
                  row.picked);
    }
    // A limit no row shows stays through an Apply of something else.
    writeOwn({{"frameLimit", "90"}});
    panel->refreshRate = 0;
    loadPage();
    panel->setScreenRefreshRate(60);
    // Apply gathers the whole set of choices, not just the one clicked. With no rate row picked,
    // the limit must come from the current set and not from the list.
    applyAnotherUiSize();
    EXPECT_EQ(panel->current.frameLimit, 90);
    EXPECT_EQ(panel->current.uiScale, 125);
}

TEST_F(GraphicsDisplayTest, theScreenSizeRowsAreTheWideModesAndPickTheCurrentSavedOrNextLarger) {
    // Two of these modes must not get a row: 640x480 is below the smallest size, and 1080x1920 is
    // taller than it is wide. That leaves 800x600 at index 0 and 1024x768 at index 1.
    openGraphics({{640, 480}, {800, 600}, {1024, 768}, {1080, 1920}});
    writeUser({{"activeDeviceDisplayMode", "1024x768x32x0"}});
    loadPage();
    EXPECT_EQ(rowTexts(panel->sizeList), (std::vector<std::string>{"800x600", "1024x768"}));
    struct Row {
        std::int32_t width, height;
        int picked;
    };
    const Row rows[] = {{800, 600, 0}, {1024, 768, 1}, {900, 700, 1} /* the saved size */};
    for (const Row& row : rows) {
        // setWindowSize records the size of the window, and showDisplay then picks the row to
        // match it.
        panel->setWindowSize(row.width, row.height);
        panel->showDisplay();
        EXPECT_EQ(panel->sizeList.picked, row.picked) << row.width;
    }
    // Forgetting the saved size leaves the last choice, the next larger mode. A window of 820x610
    // is too big for 800x600 and so gets 1024x768, while 2000x1000 exceeds both modes and gets no
    // row.
    panel->savedSize = {0, 0};
    panel->setWindowSize(820, 610);
    panel->showDisplay();
    EXPECT_EQ(panel->sizeList.picked, 1) << "the first at least as large";
    panel->setWindowSize(2000, 1000);
    panel->showDisplay();
    EXPECT_EQ(panel->sizeList.picked, -1);

    EXPECT_FALSE(disabled(panel->sizeList.rowWindows[0]));
    // Switching between full screen and windowed enables or disables the size rows at once, before
    // any Apply.
    panel->clicked(control(Page::kFullscreen));
    EXPECT_TRUE(disabled(panel->sizeList.rowWindows[0])) << "only while windowed";
    panel->clicked(control(Page::kWindowed));
    EXPECT_FALSE(disabled(panel->sizeList.rowWindows[1]));
}

// The renderer's limit affects what is shown, not what is stored. A saved 8 therefore comes back
// if the page is later used with a renderer that can do it.
TEST_F(GraphicsDisplayTest, smoothEdgesBeyondTheRenderersMostShowItsHighestRowAndStayThroughApply) {
    openGraphics();
    writeOwn({{"smoothEdges", "8"}});
    loadPage();
    panel->setMostSmoothEdges(4);
    // The rows stand for none, 2x, 4x and 8x. With a most of 4, the saved 8 is shown on the 4x row
    // at index 2, and the 8x row at index 3 is disabled.
    const std::vector<bool> checked{false, false, true, false};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(screen->checked(smoothRow(i)), checked[i]) << i;
        EXPECT_EQ(disabled(smoothRow(i)), i == 3) << i;
    }
    applyAnotherUiSize();
    EXPECT_EQ(panel->current.smoothEdges, 8);
    panel->keep();
    EXPECT_EQ(Page::savedDisplay(install.save()).smoothEdges, 8);

    // Checking a different row is a real choice and replaces the saved 8. Index 1 is the 2x row,
    // hence 2 in effect.
    panel->clicked(smoothRow(1));
    panel->clicked(control(Page::kApply));
    EXPECT_EQ(panel->current.smoothEdges, 2) << "another row checked";
}

TEST_F(GraphicsDisplayTest, applyWithNothingChangedOpensNoBoxAndSetsNoFlag) {
    openGraphics();
    writeOwn({{"uiScale", "150"}, {"frameLimit", "60"}, {"terrainDetail", "1"}});
    loadPage();
    panel->setScreenRefreshRate(60);
    // The picked row means "follow the screen", whose stored value is 0, while the saved limit is
    // 60. Apply must see that the pick did not move and leave 60 alone instead of replacing it
    // with 0.
    ASSERT_EQ(panel->rateList.picked, 0) << "60 shows as the screen's rate";
    panel->clicked(control(Page::kApply));
    EXPECT_FALSE(panel->box.isOpen());
    EXPECT_FALSE(panel->takeChanged());
    EXPECT_FALSE(panel->takeDisplayChanged());
    EXPECT_EQ(panel->current.frameLimit, 60);
    // Checking a quality group's saved level again changes nothing either.
    panel->clicked(screen->find(control(0x90), 0x93));
    panel->clicked(control(Page::kApply));
    EXPECT_FALSE(panel->box.isOpen());
    // A window whose size is no screen mode shows the next larger one, and keeps its own size.
    panel->setWindowSize(1100, 700);
    panel->showDisplay();
    // The window is 1100 wide, so 1024x768 is too narrow and 1280x800 at index 2 is shown. That
    // row was picked for display and not by the user, so Apply must not resize the window to it.
    ASSERT_EQ(panel->sizeList.picked, 2);
    panel->clicked(control(Page::kApply));
    EXPECT_FALSE(panel->box.isOpen());
    // Now one choice does change, so the set is really applied. The width must still be 1100 and
    // not the 1280 of the row on show.
    panel->clicked(row(Page::kTerrainGroup, 0xF2));
    panel->clicked(control(Page::kApply));
    EXPECT_EQ(panel->current.width, 1100) << "only the terrain detail changed";
    EXPECT_EQ(panel->current.terrainDetail, 2);
}

TEST_F(GraphicsDisplayTest, applyOpensTheCountdownBoxAndSilenceBringsThePreviousSetBack) {
    openGraphics();
    loadPage();
    // Another window is modal before the box opens, so the test can tell that closing the box
    // restores the earlier modal window and doesn't merely clear it.
    const int modalBefore = screen->addWindows(wrn::ui::parse("<LEGACY iid=IGZWinGen area=(0,0,5,5)>\n"), 0, 0, -1);
    screen->modal = modalBefore;
    // Gives the panel a clock value before Apply, so the countdown is measured from exactly 50,000
    // ms.
    panel->tick(50'000);
    // A quality level is changed along with the UI size, so both change flags are set and the
    // rollback has to restore both kinds of choice.
    panel->clicked(screen->find(control(0x90), 0x91));
    applyAnotherUiSize();
    ASSERT_TRUE(panel->box.isOpen());
    const int top = panel->box.topWindow;
    EXPECT_EQ(screen->modal, top);
    EXPECT_GE(screen->x(top), 0);
    EXPECT_GE(screen->y(top), 0);
    EXPECT_LE(screen->x(top) + screen->width(top), 800);
    EXPECT_LE(screen->y(top) + screen->height(top), 600);
    EXPECT_EQ(screen->text(panel->box.bodyWindow), std::string(optionScripts::kConfirmMessage) + "\n16");
    EXPECT_EQ(screen->text(keepButton()), optionScripts::kKeepText);
    EXPECT_EQ(screen->text(screen->find(top, Page::kPutBack)), optionScripts::kPutBackText);
    // The title is searched for among the texts of the box's children, wherever it stands among
    // them.
    std::vector<std::string> texts;
    for (int child : screen->children(top))
        texts.push_back(screen->text(child));
    EXPECT_NE(std::find(texts.begin(), texts.end(), optionScripts::kConfirmTitle), texts.end());
    EXPECT_TRUE(panel->takeChanged());
    EXPECT_TRUE(panel->takeDisplayChanged());
    // Reading a flag clears it, so the caller reacts to one change once.
    EXPECT_FALSE(panel->takeChanged()) << "once";
    EXPECT_FALSE(panel->takeDisplayChanged());
    EXPECT_EQ(panel->current.uiScale, 125);
    EXPECT_EQ(panel->setting(0), 1) << "in effect at once";

    // While it is open only its buttons count.
    EXPECT_FALSE(panel->clicked(control(Page::kDefaults)));
    EXPECT_FALSE(panel->clicked(screen->find(box, OptionsMenu::kGraphicsButton)));
    EXPECT_FALSE(panel->mouseDown(screen->x(top) + 1, screen->y(top) + 1));

    // Checks both sides of each second's boundary. For second 1 the box still shows 16 at 50,999
    // ms and 15 at 51,000 ms; for second 15 it shows 1 at 65,000 ms.
    for (int second = 1; second <= 15; ++second) {
        panel->tick(50'000 + 1000 * static_cast<std::uint64_t>(second) - 1);
        EXPECT_EQ(screen->text(panel->box.bodyWindow),
                  fmt::format("{}\n{}", optionScripts::kConfirmMessage, 17 - second))
            << "not yet";
        panel->tick(50'000 + 1000 * static_cast<std::uint64_t>(second));
        EXPECT_EQ(screen->text(panel->box.bodyWindow),
                  fmt::format("{}\n{}", optionScripts::kConfirmMessage, 16 - second));
    }
    // Counting down changes the text alone. The flags stay clear until the choices themselves
    // change again.
    EXPECT_FALSE(panel->takeChanged());
    // Sixteen seconds after Apply the time is up and the box puts the previous set back by itself.
    // The flags are raised again, because the caller has to bring the restored choices into effect
    // too.
    panel->tick(66'000);
    EXPECT_FALSE(panel->box.isOpen());
    EXPECT_EQ(screen->modal, modalBefore);
    EXPECT_TRUE(panel->takeChanged());
    EXPECT_TRUE(panel->takeDisplayChanged());
    EXPECT_EQ(panel->current.uiScale, 100);
    EXPECT_EQ(panel->setting(0), 3);
    EXPECT_TRUE(screen->checked(screen->find(control(0x90), 0x93))) << "the rows show it";
    EXPECT_TRUE(screen->checked(row(Page::kUiSizeGroup, 0xD8)));
    EXPECT_FALSE(fs::exists(config() / "wrenholdProps.xml")) << "nothing saved";
}

// Covers three ways out of the box other than Keep: its own button, loading the page again and
// removing the page. No window was modal beforehand, so the modal window must return to -1; a
// leftover index would point at a window that is gone.
TEST_F(GraphicsDisplayTest, putBackAndRemovalCloseTheBoxAndGiveTheModalWindowBack) {
    openGraphics();
    loadPage();
    applyAnotherUiSize();
    EXPECT_TRUE(panel->clicked(screen->find(panel->box.topWindow, Page::kPutBack)));
    EXPECT_FALSE(panel->box.isOpen());
    EXPECT_EQ(screen->modal, -1);
    EXPECT_EQ(panel->current.uiScale, 100);
    applyAnotherUiSize();
    panel->load(Page::lot);
    EXPECT_FALSE(panel->box.isOpen());
    EXPECT_EQ(screen->modal, -1);
    applyAnotherUiSize();
    panel->remove();
    EXPECT_EQ(screen->modal, -1);
}

TEST_F(GraphicsDisplayTest, keepAfterAQualityGroupSavesOnlyThatGroupsLevel) {
    openGraphics();
    writeUser({{"optionReflection", "0"}, {"other", "5"}});
    loadPage();
    panel->clicked(screen->find(control(0x90), 0x92));
    panel->clicked(control(Page::kApply));
    ASSERT_TRUE(panel->box.isOpen());
    // The shadows level is not a display choice, so the display flag stays clear although the box
    // opened.
    EXPECT_FALSE(panel->takeDisplayChanged());
    const std::string before = userText();
    EXPECT_TRUE(panel->clicked(keepButton()));
    EXPECT_FALSE(panel->box.isOpen());
    // The save merges into the existing file: optionShadows is added, while the saved reflection
    // level and the unrelated key keep their values.
    EXPECT_EQ(wrn::content::readUserProps(install.save()).values,
              (std::map<std::string, std::string>{{"optionReflection", "0"}, {"optionShadows", "2"}, {"other", "5"}}));
    EXPECT_EQ(optionScripts::elementOf(userText(), "optionShadows"), "AnyUint32");
    EXPECT_FALSE(fs::exists(config() / "wrenholdProps.xml"));
    EXPECT_NE(before, userText());
}

TEST_F(GraphicsDisplayTest, keepSavesAnotherScreenSizeOnlyWhileWindowed) {
    openGraphics();
    loadPage();
    // Tells the panel that the window is 800x600, so the row at index 1 is a change of size.
    panel->setWindowSize(800, 600);
    panel->clicked(panel->sizeList.rowWindows.at(1));
    panel->clicked(control(Page::kApply));
    EXPECT_EQ(panel->current.width, 1024);
    EXPECT_TRUE(panel->takeDisplayChanged());
    panel->keep();
    EXPECT_EQ(wrn::content::readUserProps(install.save()).values.at("activeDeviceDisplayMode"), "1024x768x32x0");
    EXPECT_FALSE(fs::exists(config() / "wrenholdProps.xml")) << "no other display choice changed";

    // Removes the file written by the first half, so that a screen size found below could come
    // only from the second Keep.
    fs::remove(config() / "userProps.xml");
    panel->setWindowSize(1024, 768);
    panel->clicked(panel->sizeList.rowWindows.at(2));
    // Another size and full screen go into the same Apply. Full screen is saved with the other
    // display choices, but the picked size isn't written.
    panel->clicked(control(Page::kFullscreen));
    panel->clicked(control(Page::kApply));
    panel->keep();
    EXPECT_FALSE(wrn::content::readUserProps(install.save()).values.contains("activeDeviceDisplayMode"));
    EXPECT_EQ(Page::savedDisplay(install.save()).fullscreen, true);
}

TEST_F(GraphicsDisplayTest, keepAfterADisplayChangeSavesAllNineDisplayKeys) {
    openGraphics();
    loadPage();
    // Two choices change, yet the file receives the full set of nine, with the rest at the values
    // in effect. Later reads therefore don't depend on the defaults for a choice the user has seen
    // and kept.
    panel->clicked(row(Page::kWaterGroup, Page::kRealisticRow));
    panel->clicked(row(Page::kTerrainGroup, 0xF2));
    panel->clicked(control(Page::kApply));
    panel->keep();
    const std::map<std::string, std::string> saved = wrn::content::readZelProps(install.save()).values;
    EXPECT_EQ(saved, (std::map<std::string, std::string>{{"ambientOcclusion", "0"},
                                                         {"ambientOcclusionHalfSize", "false"},
                                                         {"frameLimit", "0"},
                                                         {"fullscreen", "false"},
                                                         {"realisticSky", "false"},
                                                         {"realisticWater", "true"},
                                                         {"smoothEdges", "1"},
                                                         {"terrainDetail", "2"},
                                                         {"uiScale", "100"}}));
    // The element name carries the value's type: true/false choices are written as booleans and
    // levels as unsigned integers.
    EXPECT_EQ(optionScripts::elementOf(ownText(), "realisticWater"), "AnyBoolean");
    EXPECT_EQ(optionScripts::elementOf(ownText(), "terrainDetail"), "AnyUint32");
    EXPECT_FALSE(fs::exists(config() / "userProps.xml"));
}

TEST_F(GraphicsDisplayTest, everyFrameLimitRowSurvivesKeepAndIsReadBack) {
    openGraphics();
    loadPage();
    // An unknown rate gives the longest list, nine rows, which covers the special limits as well
    // as the five fixed ones.
    panel->setScreenRefreshRate(0);
    // Copied up front, so the expected values hold even if the list is rebuilt while rows are
    // applied.
    const std::vector<std::int32_t> values = panel->rateValues;
    ASSERT_EQ(values.size(), 9u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        panel->clicked(panel->rateList.rowWindows.at(i));
        panel->clicked(control(Page::kApply));
        // The first row is limit 0, which is already in effect, so its Apply opens no box and
        // there is nothing to keep. Reading back still gives 0, the default for a missing key.
        if (panel->box.isOpen()) panel->keep();
        EXPECT_EQ(Page::savedDisplay(install.save()).frameLimit, values[i]);
    }
}

TEST_F(GraphicsDisplayTest, anUnwritableConfigKeepsTheChoicesInEffectAndWarnsOncePerSave) {
    openGraphics();
    loadPage();
    // A file where the folder should be: no save can write, whoever runs the test.
    fs::remove_all(config());
    wrn::test::writeFile(config(), "not a folder");
    const std::string warnings = wrn::test::warned([&] {
        // Two rounds, each changing a quality level, the screen size and the UI size, so that
        // keep() attempts all three kinds of save both times. The rounds use different values,
        // since an unchanged choice would not be saved.
        for (const std::uint32_t row : {0xD9u, 0xDAu}) {
            // Puts the window back to 800x600, so picking 1024x768 and then 1280x800 is a change
            // of size in both rounds.
            panel->setWindowSize(800, 600);
            panel->clicked(screen->find(control(0x90), row == 0xD9u ? 0x91 : 0x92));
            panel->clicked(panel->sizeList.rowWindows.at(row == 0xD9u ? 1 : 2));
            // The loop variable hides the helper of the same name, so the helper needs this->.
            panel->clicked(this->row(Page::kUiSizeGroup, row));
            panel->clicked(control(Page::kApply));
            panel->keep();
        }
    });
    // Counted over both rounds: two failed attempts give one line of each kind.
    for (const char* line : {"graphics options: the choices could not be saved to userProps.xml",
                             "graphics options: the screen size could not be saved to userProps.xml",
                             "graphics options: the display choices could not be saved"})
        EXPECT_EQ(wrn::test::occurrences(warnings, line), 1u) << line;
    // The second round's choices are in effect although nothing could be written: 150%, shadows
    // level 2 and a width of 1280.
    EXPECT_EQ(panel->current.uiScale, 150);
    EXPECT_EQ(panel->setting(0), 2);
    EXPECT_EQ(panel->current.width, 1280);
}

TEST_F(GraphicsDisplayTest, takeSettingsCopiesTheChoicesAndShowsThem) {
    openGraphics();
    writeUser({{"optionShadows", "1"}});
    writeOwn({{"uiScale", "200"}});
    loadPage();
    panel->setMostSmoothEdges(8);
    // A second panel on the same screen and menu that never loads a page. What it knows afterwards
    // can only have come from takeSettings.
    GraphicsOptionsPanel other(*screen, *menu);
    other.takeSettings(*panel);
    EXPECT_EQ(other.current, panel->current);
    EXPECT_EQ(other.setting(0), 1);
    EXPECT_EQ(other.mostSmoothEdges, 8);
    EXPECT_EQ(other.saveFolder, install.save());
    EXPECT_EQ(other.boxTitle, optionScripts::kConfirmTitle);
    EXPECT_EQ(other.page, -1) << "not loaded, nothing shown";
}

} // namespace
} // namespace app

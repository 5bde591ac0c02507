/*
 * Exercises the Graphics page itself: the windows it adds to the script's layout, the quality
 * groups, and how it opens and closes through the menu. The fixture installs a small rules file
 * and a page script; loading then reads settings and rules, builds the extra groups below their
 * anchors and enlarges the page to hold them. The quality tests work from the kGraphicsGroups
 * table, which ties an option's name to its buttons, tip and default level. Clicks are checked to
 * stay on the page until Apply.
 */
#include "app/options/graphics_options_panel.h"

#include "support/captured_warnings.h"
#include "support/options_page_fixture.h"
#include "support/options_scripts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

namespace optionScripts = wrn::test::options;
using Props = std::map<std::string, std::string>;
using Page = GraphicsOptionsPanel;
using wrn::content::kGraphicsGroups;

// Made so that single lookups hit, miss or fail. Shadows has no setting 2, and its settings 1 and
// 3 name different properties. EffectsQuality has a proper number at setting 2 and the unreadable
// "many" at setting 3, which is the level in effect when nothing is saved.
constexpr const char* kRules = "option Shadows\n"
                               "   setting 1\n"
                               "      boolProp zoraShadows false\n"
                               "   setting 3\n"
                               "      boolProp objectShadows false\n"
                               "      boolProp guob true\n"
                               "end\n"
                               "option EffectsQuality\n"
                               "   setting 2\n"
                               "      uintProp maxParticlesTarget 2500\n"
                               "   setting 3\n"
                               "      uintProp maxParticlesTarget many\n"
                               "end\n";

// Windows are found by group and button index through kGraphicsGroups, so index 0 is the Shadows
// group throughout these tests.
class GraphicsOptionsPanelTest : public wrn::test::OptionsPageFixture<GraphicsOptionsPanel> {
protected:
    // The rules must be on disk before the first loadPage, whose readSettings call is given the
    // install folder.
    void SetUp() override {
        OptionsPageFixture::SetUp();
        wrn::test::writeFile(install.addRes("The Zora 2") / "Config" / "Graphics Rules.sgr", kRules);
    }

    // Takes the script entries as a parameter so that a test can pass none, or an altered page.
    // The texts of the confirmation box are added in either case.
    void openGraphics(std::vector<wrn::test::RawEntry> pages = optionScripts::resources()) {
        for (wrn::test::RawEntry& entry : optionScripts::confirmationTexts())
            pages.push_back(std::move(entry));
        openPage(std::move(pages));
        screen->screenSize = {800, 600};
        panel->displayModes = [] { return std::vector<wrn::platform::DisplayMode>{{800, 600}, {1024, 768}}; };
    }
    // The place decides which controls are enabled, so it is handed to load() and not to
    // readSettings().
    void loadPage(Page::Place place = Page::lot) {
        panel->readSettings(screen->data(), install.install(), install.save());
        panel->load(place);
    }
    void writeUser(const Props& values) {
        wrn::test::writeFile(config() / "userProps.xml", optionScripts::propsFileText(values));
    }

    int control(std::uint32_t id) const { return screen->find(panel->page, id); }
    int row(std::uint32_t group, std::uint32_t id) const { return screen->find(control(group), id); }
    // Goes through the group's own window, because a button's id is looked up within its group.
    int qualityButton(std::size_t group, std::size_t i) const {
        return row(kGraphicsGroups[group].control, kGraphicsGroups[group].buttons[i].control);
    }
    bool disabled(int window) const { return at(window).state == 3; }
    // Gives the left, top, right and bottom edges, not width and height. They are relative to the
    // window's parent, so a row's numbers count from its group's corner.
    std::string area(int window) const {
        return fmt::format("({},{},{},{})", screen->x(window), screen->y(window),
                           screen->x(window) + screen->width(window), screen->y(window) + screen->height(window));
    }
    // One entry per button, in the table's order. More than one true would mean that a group lost
    // its one-choice rule, and none means that the level has no button.
    std::vector<bool> checks(std::size_t group) const {
        std::vector<bool> on;
        for (std::size_t i = 0; i < kGraphicsGroups[group].buttonCount; ++i)
            on.push_back(screen->checked(qualityButton(group, i)));
        return on;
    }
};

TEST_F(GraphicsOptionsPanelTest, aMissingScriptWarnsOnceAndLeavesThePageInert) {
    openGraphics({});
    // The page is loaded twice on purpose: the warning must appear once however often the page is
    // loaded.
    const std::string warnings = wrn::test::warned([&] {
        loadPage();
        loadPage();
    });
    EXPECT_EQ(
        wrn::test::occurrences(warnings, "graphics options: the panel's script is missing, so Graphics opens nothing"),
        1u);
    // With no page window the input handlers have to decline, so that clicks pass on to others,
    // and show() must not make the menu open window -1.
    EXPECT_EQ(panel->page, -1);
    EXPECT_FALSE(panel->clicked(screen->find(box, OptionsMenu::kGraphicsButton)));
    EXPECT_FALSE(panel->mouseDown(10, 10));
    EXPECT_FALSE(panel->wheel(10, 10, 1));
    panel->show(true);
    EXPECT_EQ(menu->openPage, -1);
}

TEST_F(GraphicsOptionsPanelTest, theShadowsButtonsAndTheirNeighbourAreEnabledOnlyOnTheLot) {
    openGraphics();
    // The neighborhood comes first, so the second pass also proves that loading on the lot enables
    // the buttons again.
    for (const auto place : {Page::neighborhood, Page::lot}) {
        SCOPED_TRACE(place);
        loadPage(place);
        ASSERT_NE(panel->page, -1);
        const bool inLot = place == Page::lot;
        EXPECT_EQ(disabled(control(Page::kLotOnly)), !inLot);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(disabled(qualityButton(0, i)), !inLot);
        EXPECT_FALSE(disabled(qualityButton(1, 0))) << "the other groups stay enabled";
    }
}

TEST_F(GraphicsOptionsPanelTest, loadNamesItsTitlesWidensTheFrameRateListAndBuildsTheSmoothEdgeRows) {
    openGraphics();
    loadPage();
    ASSERT_NE(panel->page, -1);
    EXPECT_EQ(screen->text(control(Page::kRateTitle)), "Frame Rate");
    // The box's title has no id of its own, so it is reached by its position among the children.
    const std::vector<int>& fullscreenParts = screen->children(control(Page::kFullscreenBox));
    EXPECT_EQ(screen->text(fullscreenParts.at(0)), "Fullscreen");
    EXPECT_NE(screen->text(control(Page::kWindowed)), "Fullscreen") << "only children of id 0";

    // The list and its twin take the size list's width; the holder grows by what no longer fits.
    EXPECT_EQ(screen->width(control(optionScripts::kRateTwin)), optionScripts::kSizeListWidth);
    EXPECT_EQ(screen->width(control(optionScripts::kRateHolder)), optionScripts::kSizeListWidth);

    // The smooth-edge rows are built inside a box that belongs to the script. Its original parts
    // stay in place but are hidden, so they neither show through nor have to be removed.
    const int smooth = control(Page::kSmoothBox);
    EXPECT_EQ(screen->width(smooth), 163);
    EXPECT_EQ(screen->height(smooth), 86);
    for (const std::uint32_t hidden : Page::kSmoothBoxHidden)
        EXPECT_FALSE(screen->visible(screen->find(smooth, hidden)));
    const std::string texts[4] = {optionScripts::kNoneText, "2x", "4x", "8x"};
    for (std::size_t i = 0; i < 4; ++i) {
        const int each = screen->find(smooth, Page::kSmoothRows[i]);
        ASSERT_GE(each, 0);
        EXPECT_EQ(screen->parent(each), smooth);
        // Rows are 16 high and start at 15: the first is (0,15,83,31) and the fourth (0,63,83,79),
        // which ends inside the box's height of 86.
        EXPECT_EQ(area(each), fmt::format("(0,{},83,{})", 15 + 16 * i, 31 + 16 * i));
        EXPECT_EQ(screen->text(each), texts[i]);
    }
}

TEST_F(GraphicsOptionsPanelTest, theOwnGroupsStandBelowTheirAnchorsWithTitlesRowsAndTips) {
    struct Row {
        std::uint32_t group;
        std::uint32_t anchor; // 0: the group stands below the one before it
        std::vector<std::string> texts;
    };
    // Groups form chains, because an anchor can itself be one of the added groups: sky stands
    // below the smooth-edge box, water below sky and terrain below water. A parent in such a chain
    // has to be built before the group that hangs from it.
    const Row rows[] = {
        {Page::kUiSizeGroup, Page::kRateList, {"100%", "125%", "150%", "175%", "200%"}},
        {Page::kOcclusionGroup,
         Page::kSizeList,
         {optionScripts::kNoneText, "Light", optionScripts::kMediumText, "Dark"}},
        {Page::kHalfSizeGroup, Page::kOcclusionGroup, {"Full Size", "Half Size"}},
        {Page::kSkyGroup, Page::kSmoothBox, {"Classic", "Realistic"}},
        {Page::kWaterGroup, Page::kSkyGroup, {"Classic", "Realistic"}},
        {Page::kTerrainGroup, Page::kWaterGroup, {"Classic", "Fine", "Finer"}},
    };
    openGraphics();
    loadPage();
    // Adds up the offsets from a window to the page, since an anchor may sit inside another window
    // while the groups are placed in page coordinates. The walk ends when it meets the page, so
    // the window passed in must lie within it.
    const auto inPage = [&](int window) {
        int x = 0, y = 0;
        for (int each = window; each != panel->page; each = screen->parent(each)) {
            x += screen->x(each);
            y += screen->y(each);
        }
        return std::pair{x, y};
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("0x{:x}", row.group));
        const int group = control(row.group);
        ASSERT_GE(group, 0);
        EXPECT_TRUE(panel->ownGroup(group));
        const int anchor = control(row.anchor);
        const auto [x, y] = inPage(anchor);
        EXPECT_EQ(screen->x(group), x);
        // The moved windows below y 300 are script windows; the groups keep their place.
        EXPECT_EQ(screen->y(group), y + screen->height(anchor) + 4);
        const std::size_t n = row.texts.size();
        EXPECT_EQ(screen->width(group), 163);
        // A title area of 24 plus 16 for each row: three rows make 72 and five make 104.
        EXPECT_EQ(screen->height(group), 16 * static_cast<int>(n) + 24);
        const std::vector<int>& parts = screen->children(group);
        // The title is the first child and the rows follow in order, which is why row i is parts[i
        // + 1] below.
        ASSERT_EQ(parts.size(), n + 1);
        EXPECT_EQ(area(parts[0]), "(0,0,155,30)");
        // The title is 30 high but the first row begins at 24, so they overlap by 6. The title has
        // to ignore the mouse, or it would take clicks meant for the top of that row.
        EXPECT_TRUE(at(parts[0]).ignoreMouse);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(area(parts[i + 1]), fmt::format("(0,{},83,{})", 16 * i + 24, 16 * i + 40));
            EXPECT_EQ(screen->text(parts[i + 1]), row.texts[i]);
        }
    }
    EXPECT_EQ(screen->text(screen->children(control(Page::kOcclusionGroup))[0]), "Ambient Occlusion");
    EXPECT_EQ(screen->text(screen->children(control(Page::kUiSizeGroup))[0]), "UI Size");
    // ownGroup is true for the added groups alone; the script's own boxes, such as the smooth
    // edges and the quality groups, must not be mistaken for them.
    EXPECT_FALSE(panel->ownGroup(control(Page::kSmoothBox)));
    EXPECT_FALSE(panel->ownGroup(control(kGraphicsGroups[0].control)));

    // The classic choice needs no explanation and has an empty tip, while the choices that alter
    // the picture say how.
    EXPECT_EQ(screen->tip(row(Page::kSkyGroup, Page::kClassicRow)), "");
    EXPECT_NE(screen->tip(row(Page::kSkyGroup, Page::kRealisticRow)).find("skies recoloured"), std::string::npos);
    EXPECT_NE(screen->tip(row(Page::kWaterGroup, Page::kRealisticRow)).find("drawn like pools"), std::string::npos);
    EXPECT_EQ(screen->tip(row(Page::kTerrainGroup, 0xF0)), "");
    for (const std::uint32_t id : {0xF1u, 0xF2u})
        EXPECT_NE(screen->tip(row(Page::kTerrainGroup, id)).find("ground pictures are drawn smaller"),
                  std::string::npos);
}

TEST_F(GraphicsOptionsPanelTest, aGroupWhoseAnchorIsMissingIsNotBuiltNorTheGroupsBelowIt) {
    std::string script = optionScripts::graphicsPageText();
    const std::size_t at = script.find("id=0x000000c0");
    ASSERT_NE(at, std::string::npos);
    // Renames the box that the sky group hangs from. The new id is as long as the old one, 13
    // characters, so the rest of the script doesn't move.
    script.replace(at, 13, "id=0x000000c7");
    std::vector<wrn::test::RawEntry> pages = optionScripts::resources();
    // Only the page's own script is swapped; the other entries stay as they were.
    for (wrn::test::RawEntry& entry : pages)
        if (entry.instance == optionScripts::kGraphicsPage)
            entry = wrn::test::scriptEntry(0xA99D8A11, entry.instance, script);
    openGraphics(std::move(pages));
    loadPage();
    ASSERT_NE(panel->page, -1);
    // Sky has lost its anchor, and water and terrain fall with it because they stand below it in
    // turn. The other three groups hang from the lists and are still built.
    for (const std::uint32_t id : {Page::kSkyGroup, Page::kWaterGroup, Page::kTerrainGroup})
        EXPECT_EQ(control(id), -1);
    for (const std::uint32_t id : {Page::kUiSizeGroup, Page::kOcclusionGroup, Page::kHalfSizeGroup})
        EXPECT_GE(control(id), 0);
}

TEST_F(GraphicsOptionsPanelTest, thePageGrowsOverItsOwnGroupsAndTheBackgroundStripStretches) {
    openGraphics();
    loadPage();
    // The own groups end at 360 and the script's lower windows start at 320: everything below moves by 44.
    EXPECT_EQ(screen->height(panel->page), optionScripts::kGraphicsPageHeight + 44);
    EXPECT_EQ(screen->y(control(Page::kDefaults)), optionScripts::kBelowTop + 44);
    // Apply started 10 below the Defaults button and keeps that distance, since the lower windows
    // move together.
    EXPECT_EQ(screen->y(control(Page::kApply)), optionScripts::kBelowTop + 10 + 44);
    const std::vector<int>& children = screen->children(panel->page);
    // The background is cut at 300 so that it can grow without distorting its picture. The part
    // above the cut keeps its place and is drawn at its own size.
    EXPECT_EQ(area(children[0]), "(0,0,681,300)");
    EXPECT_EQ(at(children[0]).imagePart, (wrn::ui::Edges{0, 0, 681, 300}));
    // The two strips stand right behind the background, ahead of the script's second window.
    ASSERT_GE(children.size(), 4u);
    // This strip takes up the growth: two picture rows, 301 to 303, are stretched over 48. The
    // remaining strip is 126 high both on the page and in the picture, so the lower edge is drawn
    // unstretched.
    EXPECT_EQ(area(children[1]), "(0,300,681,348)");
    EXPECT_EQ(at(children[1]).imagePart, (wrn::ui::Edges{0, 301, 681, 303}));
    EXPECT_EQ(area(children[2]), "(0,348,681,474)");
    EXPECT_EQ(at(children[2]).imagePart, (wrn::ui::Edges{0, 304, 681, 430}));
    EXPECT_EQ(screen->id(children[3]), Page::kFullscreenBox);
}

TEST_F(GraphicsOptionsPanelTest, theQualityGroupsButtonsTipsFollowTheirTable) {
    openGraphics();
    loadPage();
    for (std::size_t g = 0; g < kGraphicsGroups.size(); ++g) {
        SCOPED_TRACE(kGraphicsGroups[g].option);
        const char* tip = kGraphicsGroups[g].tip;
        // A group without a tip has a null pointer in the table, and its buttons must then have an
        // empty tip.
        for (std::size_t i = 0; i < kGraphicsGroups[g].buttonCount; ++i)
            EXPECT_EQ(screen->tip(qualityButton(g, i)), tip ? tip : "");
    }
    // Comparing with a std::string compares the characters; two char pointers would be compared by
    // address.
    EXPECT_EQ(kGraphicsGroups[3].tip,
              std::string("Not working in Wrenhold yet. The choice is saved, but changes nothing."));
    EXPECT_EQ(kGraphicsGroups[6].tip,
              std::string("In Wrenhold this only changes bump maps so far. The rest of it is not working yet."));
}

TEST_F(GraphicsOptionsPanelTest, eachGroupShowsItsSavedLevelElseItsDefault) {
    struct Row {
        const char* name;
        Props user;
        std::vector<bool> shadows;
    };
    // A missing level and an unreadable one both fall back to the default, 3 for shadows. A whole
    // number that no button stands for is different: 7 is kept as the level and no button is
    // checked.
    const Row rows[] = {
        {"nothing saved", {}, {false, false, true}},
        {"level 1", {{"optionShadows", "1"}}, {true, false, false}},
        {"not a whole number", {{"optionShadows", "x"}}, {false, false, true}},
        {"a level no button has", {{"optionShadows", "7"}}, {false, false, false}},
    };
    openGraphics();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeUser(row.user);
        loadPage();
        EXPECT_EQ(checks(0), row.shadows);
    }
    // Still the state left by the last row of the table, where the saved level is 7.
    EXPECT_EQ(panel->setting(0), 7);
    EXPECT_EQ(checks(4), (std::vector<bool>{true, false})) << "ObjectHiding's default 0";
    EXPECT_EQ(checks(8), (std::vector<bool>{false, true})) << "OpaqueUI's default 0 is its second button";
}

TEST_F(GraphicsOptionsPanelTest, defaultsChecksEveryGroupsDefaultAndLeavesTheDisplayRowsAlone) {
    openGraphics();
    writeUser({{"optionShadows", "1"}, {"optionReflection", "0"}});
    loadPage();
    // Checked but not applied, to see that Defaults doesn't reset a pending display choice.
    panel->clicked(row(Page::kUiSizeGroup, 0xDA));
    panel->clicked(control(Page::kDefaults));
    for (std::size_t g = 0; g < kGraphicsGroups.size(); ++g) {
        SCOPED_TRACE(kGraphicsGroups[g].option);
        // checkedSetting reads the buttons as they stand on the page, while setting reads the
        // level in effect. After Defaults they differ until Apply.
        EXPECT_EQ(panel->checkedSetting(g), kGraphicsGroups[g].defaultLevel);
    }
    EXPECT_TRUE(screen->checked(row(Page::kUiSizeGroup, 0xDA)));
    EXPECT_EQ(panel->setting(0), 1) << "nothing applied";
    EXPECT_FALSE(panel->takeChanged());
}

TEST_F(GraphicsOptionsPanelTest, propOnAndPropNumberReadTheGroupsCurrentLevel) {
    openGraphics();
    loadPage();
    // Nothing is saved, so both options are at level 3 here. A property counts as on unless the
    // current level says otherwise, and a number falls back to the value the caller passes in.
    EXPECT_FALSE(panel->propOn("Shadows", "objectShadows")) << "level 3 says false";
    EXPECT_TRUE(panel->propOn("Shadows", "guob"));
    EXPECT_TRUE(panel->propOn("Shadows", "zoraShadows")) << "level 3 says nothing";
    EXPECT_TRUE(panel->propOn("Unknown", "x"));
    EXPECT_EQ(panel->propNumber("EffectsQuality", "maxParticlesTarget", 10000), 10000) << "not a whole number";
    EXPECT_EQ(panel->propNumber("EffectsQuality", "effectPriorityLevel", 3), 3) << "missing";
    EXPECT_EQ(panel->propNumber("Unknown", "x", 7), 7);
    // The levels are changed directly, without loading again, which shows that a lookup uses the
    // level of the moment. At level 1 the answers swap: zoraShadows is false there, and
    // objectShadows isn't mentioned and so counts as on.
    panel->user.values["optionShadows"] = "1";
    panel->user.values["optionEffectsQuality"] = "2";
    EXPECT_FALSE(panel->propOn("Shadows", "zoraShadows"));
    EXPECT_TRUE(panel->propOn("Shadows", "objectShadows"));
    EXPECT_EQ(panel->propNumber("EffectsQuality", "maxParticlesTarget", 10000), 2500);
}

TEST_F(GraphicsOptionsPanelTest, clicksCheckWithinTheirGroupAndApplyNothing) {
    openGraphics();
    loadPage();
    EXPECT_TRUE(panel->clicked(qualityButton(0, 0)));
    EXPECT_EQ(checks(0), (std::vector<bool>{true, false, false}));
    // The button moved but the level in effect did not: it is still the default 3.
    EXPECT_EQ(panel->setting(0), 3);

    const int smooth = control(Page::kSmoothBox);
    EXPECT_TRUE(panel->clicked(screen->find(smooth, 0xCA)));
    // Goes through the four rows to see that the clicked one is checked and the others are
    // cleared.
    for (const std::uint32_t id : Page::kSmoothRows)
        EXPECT_EQ(screen->checked(screen->find(smooth, id)), id == 0xCA);

    EXPECT_TRUE(panel->clicked(row(Page::kSkyGroup, Page::kRealisticRow)));
    EXPECT_FALSE(screen->checked(row(Page::kSkyGroup, Page::kClassicRow)));
    EXPECT_FALSE(screen->checked(row(Page::kWaterGroup, Page::kRealisticRow))) << "a row of the same id elsewhere";

    // Full screen and windowed exclude each other although they are separate controls, and the
    // size rows follow at once.
    EXPECT_TRUE(panel->clicked(control(Page::kFullscreen)));
    EXPECT_TRUE(screen->checked(control(Page::kFullscreen)));
    EXPECT_FALSE(screen->checked(control(Page::kWindowed)));
    EXPECT_TRUE(disabled(panel->sizeList.rowWindows.at(0)));

    EXPECT_TRUE(panel->clicked(panel->sizeList.rowWindows.at(1)));
    EXPECT_EQ(panel->sizeList.picked, 1);
    EXPECT_TRUE(panel->clicked(control(Page::kLotOnly))) << "any other window of the page";
    EXPECT_FALSE(panel->clicked(box)) << "outside the page";
    // After clicks in several groups neither flag is set, because that is Apply's task.
    EXPECT_FALSE(panel->takeChanged());
    EXPECT_FALSE(panel->takeDisplayChanged());
}

TEST_F(GraphicsOptionsPanelTest, theMenusGraphicsButtonOpensAndClosesThePageShowingTheSavedChoices) {
    openGraphics();
    loadPage();
    // Loading builds the page hidden; it takes the menu's button or show() to bring it up.
    EXPECT_FALSE(screen->visible(panel->page));
    panel->clicked(qualityButton(0, 0)); // not applied: opening shows the saved level again
    const int graphics = screen->find(box, OptionsMenu::kGraphicsButton);
    EXPECT_TRUE(panel->clicked(graphics));
    EXPECT_EQ(menu->openPage, panel->page);
    EXPECT_TRUE(screen->visible(panel->page));
    EXPECT_EQ(checks(0), (std::vector<bool>{false, false, true}));
    // The same button toggles, so a second click closes the page and clears the menu's record of
    // what is open.
    EXPECT_TRUE(panel->clicked(graphics));
    EXPECT_EQ(menu->openPage, -1);
    panel->show(true);
    EXPECT_EQ(menu->openPage, panel->page);
    // Removed while open, the page has to tell the menu as well, or openPage would keep the number
    // of a window that no longer exists.
    panel->remove();
    EXPECT_EQ(menu->openPage, -1);
    EXPECT_EQ(panel->page, -1);
}

} // namespace
} // namespace app

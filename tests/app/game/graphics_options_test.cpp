/*
 * Checks how graphics settings travel from the lot's and the neighborhood's options pages to the
 * renderer, the lot light, the water, the sky, the window and the frame pacer. A test writes page
 * state directly, raises the page's change flags where the apply step depends on them, and then
 * runs one apply or tick through GameTestAccess. Results are read from the fixture's renderer,
 * from the game's own fields and from log, the list of lines the fixture records. The later tests
 * pace single frames against scripted time and a chosen refresh rate.
 */
#include "app/game/game.h"
#include "app/lot_light/lot_daylight.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/options/graphics_options_panel.h"
#include "scene/assets/assets.h"

#include "game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using Display = GraphicsOptionsPanel::Display;

// Level 1 of each group turns its properties off; the default levels say nothing, so everything is on.
constexpr const char* kRules = "option MaterialDetail\n"
                               "   setting 1\n"
                               "      boolProp bumpMapping false\n"
                               "end\n"
                               "option LightingQuality\n"
                               "   setting 1\n"
                               "      boolProp floorAndWallNormalMapping false\n"
                               "      boolProp specHighlights false\n"
                               "      boolProp portalLighting false\n"
                               "end\n"
                               "option Shadows\n"
                               "   setting 1\n"
                               "      boolProp zoraShadows false\n"
                               "      boolProp guob false\n"
                               "      boolProp heightMapShadows false\n"
                               "end\n"
                               "option Reflection\n"
                               "   setting 0\n"
                               "      boolProp reflectionWithExtraViewer false\n"
                               "end\n"
                               "option EffectsQuality\n"
                               "   setting 1\n"
                               "      uintProp effectPriorityLevel -2\n"
                               "      uintProp maxParticlesTarget -5\n"
                               "   setting 2\n"
                               "      uintProp effectPriorityLevel 1\n"
                               "      uintProp maxParticlesTarget 2500\n"
                               "end\n";

// Builds the game on first use, so a test can set command line options or write a settings file
// before the game reads them. Both pages get kRules in place of their own rules, which makes the
// outcome of a level depend only on the text above.
class GraphicsOptionsTest : public gametest::GameTest {
protected:
    ~GraphicsOptionsTest() override {
        game.reset();
        setLotLightOptions(LotLightOptions{}); // process-wide: the next test starts with both on
    }

    // Later calls return the same game until game is reset. The loop goes through pages(), which
    // calls made() again; that inner call returns at once only because makeGame has filled game by
    // then, so the rules can't be set before it.
    Game& made() {
        if (!game) {
            makeGame();
            for (GraphicsOptionsPanel* page : pages())
                page->rules = kRules;
        }
        return *game;
    }
    GraphicsOptionsPanel& lotPage() { return GameTestAccess::lotUi(made())->graphicsOptions; }
    GraphicsOptionsPanel& hoodPage() { return GameTestAccess::hoodUi(made()).graphicsOptions; }
    std::vector<GraphicsOptionsPanel*> pages() { return {&lotPage(), &hoodPage()}; }
    // Writes to the lot's page only and adds to what is there: a level chosen earlier in a test
    // stays in force until it is overwritten or the game is rebuilt. The group name gets the
    // prefix the settings use, so {"Shadows", "1"} is stored as optionShadows = 1.
    void choose(const std::map<std::string, std::string>& levels) {
        for (const auto& [option, level] : levels)
            lotPage().user.values["option" + option] = level;
    }
    // Counts whole lines, not prefixes: "delay 18" doesn't count as "delay 1".
    long logged(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
};

// A feature is drawn only if both the rules and the command line leave it on; soft skin light is
// the exception, off unless the command line asks for it. Each row changes one source, so a
// failure shows which one was lost.
TEST_F(GraphicsOptionsTest, theRenderersLookFollowsTheGraphicsRulesAndTheCommandLine) {
    const struct {
        const char* name;
        std::map<std::string, std::string> levels;
        bool bumpsOff = false;
        bool wallBumpsOff = false;
        bool softSkin = false;
        std::array<bool, 8> on; // bumps, wall normals, highlights, soft skin, 3 shadow options, reflections
    } rows[] = {
        {"the default levels", {}, false, false, false, {true, true, true, false, true, true, true, true}},
        {"every group at its lowest",
         {{"MaterialDetail", "1"}, {"LightingQuality", "1"}, {"Shadows", "1"}, {"Reflection", "0"}},
         false,
         false,
         false,
         {false, false, false, false, false, true, false, false}},
        {"\"--bumps off\"", {}, true, false, false, {false, true, true, false, true, true, true, true}},
        {"\"--wall-bumps off\"", {}, false, true, false, {true, false, true, false, true, true, true, true}},
        {"\"--soft-skin-light\"", {}, false, false, true, {true, true, true, true, true, true, true, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's flags say "off" while the options say "on", hence the negation. The options
        // are set before the game is rebuilt, and the rebuild keeps the levels of one row out of
        // the next, since choose() doesn't clear anything.
        options.bumpMapping = !row.bumpsOff;
        options.floorAndWallNormalMapping = !row.wallBumpsOff;
        options.softSkinLight = row.softSkin;
        game.reset();
        Game& g = made();
        choose(row.levels);
        GameTestAccess::applyGraphicsOptions(g);
        // The order must match the rows' on array, as the two are compared whole. Entry 5,
        // objectShadows, stays true at the lowest levels because no rule in kRules names it.
        const std::array<bool, 8> on{renderer.bumpMapping,
                                     renderer.floorAndWallNormalMapping,
                                     renderer.specularHighlights,
                                     renderer.softSkinLight,
                                     renderer.shadowOptions.zoraShadows,
                                     renderer.shadowOptions.objectShadows,
                                     renderer.shadowOptions.guob,
                                     renderer.reflections};
        EXPECT_EQ(on, row.on);
    }
}

// Portal lighting and height-map shadows are the lot light's: a change reaches it once and relights the shown
// lot; the same levels again change nothing.
TEST_F(GraphicsOptionsTest, aChangedLotLightSwitchRelightsTheShownLotOnce) {
    Game& g = made();
    // Drops the task it is given and returns a future that is already complete, so waiting on it
    // can't block and no light is worked out. The test needs only the request, relightAsked.
    const TaskStarter undone = [](std::function<void()>) {
        std::promise<void> done;
        done.set_value();
        return done.get_future();
    };
    // The daylight and the shown flag are put into the game by hand, in place of opening a lot.
    GameTestAccess::lotDaylight(g) =
        makePart<LotDaylight>(nullptr, "day", std::array<float, 3>{1, 1, 1}, wrn::scene::Transform{}, undone);
    LotDaylight& daylight = *GameTestAccess::lotDaylight(g);
    GameTestAccess::lotShown(g) = true;

    GameTestAccess::applyGraphicsOptions(g);
    EXPECT_FALSE(daylight.relightAsked) << "both were on already";

    // Level 1 of Shadows turns heightMapShadows off. LightingQuality is still at its default, so
    // portalLighting must stay on.
    choose({{"Shadows", "1"}});
    GameTestAccess::applyGraphicsOptions(g);
    EXPECT_FALSE(lotLightOptions().heightMapShadows);
    EXPECT_TRUE(lotLightOptions().portalLighting);
    EXPECT_TRUE(daylight.relightAsked);

    // Cleared by hand so that a second request would show; the levels are the same as in the last
    // apply.
    daylight.relightAsked = false;
    GameTestAccess::applyGraphicsOptions(g);
    EXPECT_FALSE(daylight.relightAsked);

    // Shadows is still at 1 from before, so portalLighting is the only switch that changes here.
    // The option must be stored even with no lot shown, while the relight is skipped.
    choose({{"LightingQuality", "1"}});
    GameTestAccess::lotShown(g) = false;
    GameTestAccess::applyGraphicsOptions(g);
    EXPECT_FALSE(lotLightOptions().portalLighting);
    EXPECT_FALSE(daylight.relightAsked) << "no lot is shown";
    // Ends the life of the object behind the daylight reference, so nothing may use that reference
    // after this.
    GameTestAccess::lotDaylight(g).reset();
}

// The lot's page changed: the neighborhood's takes its settings and both applies run; then the other way round.
TEST_F(GraphicsOptionsTest, aChangeOnEitherPageReachesTheOtherPageAndTheRenderer) {
    Game& g = made();
    // Copies the whole display and changes one value, so the other settings reach the renderer as
    // they were.
    Display display = lotPage().current;
    display.smoothEdges = 4;
    lotPage().current = display;
    // Both flags are raised by hand because the values are written straight into the page, without
    // its controls: one for the rule levels, the other for the display.
    lotPage().changed = true;
    lotPage().displayChanged = true;
    choose({{"Reflection", "0"}});
    GameTestAccess::tickGraphicsOptions(g, 5000);
    EXPECT_EQ(hoodPage().current.smoothEdges, 4);
    EXPECT_EQ(hoodPage().user.values["optionReflection"], "0");
    EXPECT_EQ(renderer.smoothEdges, 4);
    EXPECT_FALSE(renderer.reflections);
    EXPECT_EQ(lotPage().lastTickMs, 5000u);
    EXPECT_EQ(hoodPage().lastTickMs, 5000u);

    hoodPage().current.smoothEdges = 2;
    // Erasing, not setting another level, checks that a removal travels too: if the settings were
    // merged into the other page, its old "0" would survive and reflections would stay off.
    hoodPage().user.values.erase("optionReflection");
    hoodPage().changed = true;
    hoodPage().displayChanged = true;
    GameTestAccess::tickGraphicsOptions(g, 6000);
    EXPECT_EQ(lotPage().current.smoothEdges, 2);
    EXPECT_FALSE(lotPage().user.values.contains("optionReflection"));
    EXPECT_EQ(renderer.smoothEdges, 2);
    EXPECT_TRUE(renderer.reflections);

    // A value that differs from both pages' 2, so a needless apply would show by writing 2 back.
    renderer.smoothEdges = 0;
    GameTestAccess::tickGraphicsOptions(g, 7000);
    EXPECT_EQ(renderer.smoothEdges, 0) << "nothing changed";
}

// One game serves all rows, so each row sets both pages, both flags and the water afresh. If both
// pages changed, the lot's display is used, yet both flags must be cleared, or the neighborhood's
// older choice would be applied next time.
TEST_F(GraphicsOptionsTest, displayOptionsReachTheWindowTheWaterTheSkyAndTheRenderer) {
    Game& g = made();
    const auto assets = GameTestAccess::assets(g).get();
    const struct {
        const char* name;
        bool lotChanged;
        bool hoodChanged;
        bool poolPonds;
        bool poolSea;
        Display lot;
        Display hood;
        std::vector<std::string> window;
        // Each is 1 if the display asks for realistic water or its own command line option is set.
        // The third row has realisticWater false and poolStyleSea true, which gives {0, 1}.
        std::pair<std::uint8_t, std::uint8_t> water; // ponds, sea
        float occlusion;
    } rows[] = {
        {"the lot's page, windowed",
         true,
         false,
         false,
         false,
         {.width = 1024, .height = 768, .ambientOcclusion = 1, .realisticSky = true, .terrainDetail = 1},
         {},
         {"windowed", "resize 1024 768"},
         {0, 0},
         0.6f},
        {"both pages: the lot's wins",
         true,
         true,
         false,
         false,
         {.fullscreen = true, .ambientOcclusion = 2, .realisticWater = true, .terrainDetail = 2},
         {.width = 640, .height = 480, .ambientOcclusion = 3},
         {"full screen"},
         {1, 1},
         1.4f},
        {"the neighborhood's page",
         false,
         true,
         false,
         true,
         {},
         {.width = 800, .height = 600, .ambientOcclusion = 3, .realisticWater = false},
         {"windowed", "resize 800 600"},
         {0, 1},
         2.0f},
        {"classic water without \"--pool-style-sea\", no saved size",
         true,
         false,
         true,
         false,
         {.ambientOcclusion = 0},
         {},
         {"windowed"},
         {1, 0},
         0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        options.poolStylePonds = row.poolPonds;
        options.poolStyleSea = row.poolSea;
        // Starting both at 1 means that an expected 0 can only come from this apply.
        GameTestAccess::poolStylePonds(g) = 1;
        GameTestAccess::poolStyleSea(g) = 1;
        lotPage().current = row.lot;
        hoodPage().current = row.hood;
        lotPage().displayChanged = row.lotChanged;
        hoodPage().displayChanged = row.hoodChanged;
        log.clear();
        GameTestAccess::applyDisplayOptions(g);
        EXPECT_FALSE(lotPage().displayChanged) << "both pages are asked";
        EXPECT_FALSE(hoodPage().displayChanged);
        // Follows the same precedence as the rows' names; it relies on at least one page being
        // changed in each row.
        const Display& shown = row.lotChanged ? row.lot : row.hood;
        std::vector<std::string> window;
        // Keeps only the window's lines, in order, as the apply may log others. Full screen
        // expects no resize, and neither does a windowed display without a size.
        std::copy_if(log.begin(), log.end(), std::back_inserter(window), [](const std::string& line) {
            return line.starts_with("resize") || line.ends_with("screen") || line == "windowed";
        });
        EXPECT_EQ(window, row.window);
        EXPECT_EQ(std::pair(GameTestAccess::poolStylePonds(g), GameTestAccess::poolStyleSea(g)), row.water);
        EXPECT_EQ(GameTestAccess::realisticSky(g), shown.realisticSky ? 1 : 0);
        EXPECT_EQ(assets->realisticSky.load(std::memory_order_acquire), shown.realisticSky);
        EXPECT_FLOAT_EQ(renderer.occlusion, row.occlusion);
        EXPECT_FLOAT_EQ(renderer.terrainTiles,
                        static_cast<float>(GraphicsOptionsPanel::terrainTiles(shown.terrainDetail)));
        EXPECT_EQ(GameTestAccess::frameLimit(g), shown.frameLimit);
    }

    // No occlusion level in the rows gives -1, and the last apply cleared both flags, so the value
    // must survive.
    renderer.occlusion = -1;
    GameTestAccess::applyDisplayOptions(g);
    EXPECT_EQ(renderer.occlusion, -1) << "neither page changed";
}

// The saved display is drawn with from the start, and its water is the neighborhood's.
TEST_F(GraphicsOptionsTest, theSavedDisplayIsDrawnWithFromTheStart) {
    // Must be written before made(), as the game takes its saved display while it is being built;
    // no apply is called in this test.
    wrn::test::writeFile(install.save() / "Config" / "wrenholdProps.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cGZPropertySetString>\n"
                         "<AnyString key=\"ambientOcclusion\">3</AnyString>\n"
                         "<AnyString key=\"terrainDetail\">2</AnyString>\n"
                         "<AnyString key=\"frameLimit\">-2</AnyString>\n"
                         "<AnyBoolean key=\"realisticWater\">true</AnyBoolean>\n"
                         "</cGZPropertySetString>\n");
    Game& g = made();
    EXPECT_FLOAT_EQ(renderer.occlusion, 2.0f);
    EXPECT_FLOAT_EQ(renderer.terrainTiles, static_cast<float>(GraphicsOptionsPanel::terrainTiles(2)));
    EXPECT_EQ(GameTestAccess::poolStylePonds(g), 1);
    EXPECT_EQ(GameTestAccess::poolStyleSea(g), 1);
    EXPECT_EQ(GameTestAccess::frameLimit(g), -2);
    EXPECT_EQ(GameTestAccess::pacingRate(g), 30) << "the frame limit is applied as the game starts";
}

// A new frame limit from the page reaches the pacer; the screen's rate goes to both pages.
TEST_F(GraphicsOptionsTest, theFrameLimitIsAppliedWithTheScreensRefreshRate) {
    Game& g = made();
    // At 120 refreshes a second, a limit of 60 holds a frame for 120 / 60 = 2 refreshes. Only the
    // lot's page is marked changed, but both must learn the rate.
    renderer.refreshRate = 120;
    lotPage().current.frameLimit = 60;
    lotPage().displayChanged = true;
    GameTestAccess::applyDisplayOptions(g);
    EXPECT_EQ(GameTestAccess::keepCount(g), 2);
    EXPECT_EQ(GameTestAccess::pacingRate(g), 60);
    EXPECT_TRUE(renderer.waitsForScreen);
    EXPECT_TRUE(renderer.keepsFrames);
    EXPECT_EQ(lotPage().refreshRate, 120);
    EXPECT_EQ(hoodPage().refreshRate, 120);
}

class FramePacingTest : public GraphicsOptionsTest {
protected:
    // Sets the limit directly, without the pages. The refresh rate has to be in place before
    // applyFrameLimit, which derives the keep count from it, and the log is cleared last so that
    // it holds only what the paced frame does. Calls within one test share a game, so a deadline
    // left by one carries over to the next.
    Game& pacedAt(std::int32_t limit, double refresh) {
        Game& g = made();
        renderer.refreshRate = refresh;
        GameTestAccess::frameLimit(g) = limit;
        GameTestAccess::applyFrameLimit(g);
        log.clear();
        return g;
    }
};

TEST_F(FramePacingTest, limitsZeroAndMinusOneLeaveTheFrameAlone) {
    for (const std::int32_t limit : {0, -1}) {
        Game& g = pacedAt(limit, 60);
        // An arbitrary mark: a frame paced by the screen would reset it to 0 and one paced by the
        // clock would move it on.
        GameTestAccess::nextDeadline(g) = 77;
        GameTestAccess::paceFrame(g);
        EXPECT_TRUE(log.empty()) << limit;
        EXPECT_EQ(GameTestAccess::nextDeadline(g), 77u);
    }
}

// A frame the screen holds for n refreshes is presented n - 1 times more and drops the clock's deadline.
TEST_F(FramePacingTest, theScreenHoldsAFrameForItsKeepCount) {
    // The keep counts are 1, 2 and 3. A limit of 59 is close enough to 60 to count as one refresh,
    // 60 at 120 takes two, and -3 asks for three refreshes whatever the rate.
    const struct {
        std::int32_t limit;
        double refresh;
        long presents;
    } rows[] = {{59, 60, 0}, {60, 120, 1}, {-3, 60, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.limit);
        Game& g = pacedAt(row.limit, row.refresh);
        GameTestAccess::nextDeadline(g) = 77;
        GameTestAccess::paceFrame(g);
        EXPECT_EQ(logged("showAgain"), row.presents);
        EXPECT_EQ(logged("delay 0") + logged("delay 1"), 0);
        EXPECT_EQ(GameTestAccess::nextDeadline(g), 0u);
    }
}

TEST_F(FramePacingTest, aFailedPresentFallsBackToTheClockForThatFrame) {
    Game& g = pacedAt(-3, 60);
    // Two further presents are due for a keep count of 3; the first succeeds and the second fails,
    // which hands the frame to the clock.
    renderer.showAgainAnswers = {true, false};
    GameTestAccess::paceFrame(g);
    EXPECT_EQ(logged("showAgain"), 2);
    // Three refreshes at 60 a second make 20 frames a second, so the deadline lies 50,000,000 ns
    // ahead.
    EXPECT_EQ(GameTestAccess::nextDeadline(g), scripted.now + 1'000'000'000 / 20) << "a first deadline counts from now";
}

// The ticks advance 1 ms a reading: a deadline 20 ms away is slept to within a millisecond, then spun to.
TEST_F(FramePacingTest, theClockPacesWhatTheScreenCannot) {
    // 144 / 60 is 2.4, not a whole number of refreshes, so the screen can't hold this rate and the
    // clock has to.
    Game& g = pacedAt(60, 144);
    const std::uint64_t deadline = scripted.now + 20'000'000;
    GameTestAccess::nextDeadline(g) = deadline;
    GameTestAccess::paceFrame(g);
    // One reading leaves 19 ms of the 20, and the last millisecond is kept for spinning, hence 18.
    // Comparing the whole log also shows that no frame was presented again.
    EXPECT_EQ(log, std::vector<std::string>{"delay 18"});
    EXPECT_GE(scripted.now, deadline);
    // Counted from the old deadline, not from the current time, so a frame that ends slightly late
    // doesn't push back the ones after it.
    EXPECT_EQ(GameTestAccess::nextDeadline(g), deadline + 1'000'000'000 / 60);
}

// At 144 the clock paces; at 120 a frame fits two refreshes. The test doesn't call applyFrameLimit
// after the change, so paceFrame must notice the new rate itself, and the one extra present shows
// that this same frame already uses it.
TEST_F(FramePacingTest, aNewRefreshRateIsAppliedBeforeTheFrameIsPaced) {
    Game& g = pacedAt(60, 144);
    renderer.refreshRate = 120;
    GameTestAccess::paceFrame(g);
    EXPECT_EQ(GameTestAccess::screenRefreshRate(g), 120);
    EXPECT_EQ(GameTestAccess::keepCount(g), 2);
    EXPECT_EQ(logged("showAgain"), 1);
}

} // namespace
} // namespace app

/*
 * Drives the game options page and checks how its choices travel between props files, the panel's
 * own values and the buttons on screen. Settings come from three places: the user's file, the
 * newest pack's defaults, and a separate file for the lot imposters. Loading makes one group for
 * each usable caption of the script, and showChoices then checks buttons from the values held. A
 * click changes the held value, saves it at once and raises the flag that takeChanged clears; free
 * will goes another way, as a pending change handed over once.
 */
#include "app/options/game_options_panel.h"

#include "support/captured_warnings.h"
#include "support/live_panel_scripts.h"
#include "support/options_page_fixture.h"
#include "support/options_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>

namespace app {
namespace {

namespace fs = std::filesystem;
namespace panels = wrn::test::panels;
namespace optionScripts = wrn::test::options;
using Props = std::map<std::string, std::string>;
using LotImposters = GameOptionsPanel::LotImposters;

class GameOptionsPanelTest : public wrn::test::OptionsPageFixture<GameOptionsPanel> {
protected:
    // Reads first and loads second, so the buttons start from what the files hold. Tests that
    // write files for the page do so before this call.
    void loadPage(GameOptionsPanel::Place place = GameOptionsPanel::lot) {
        panel->readSettings(install.install(), save());
        panel->load(place);
    }

    fs::path save() const { return install.save(); }
    void writeUser(const Props& values) {
        wrn::test::writeFile(config() / "userProps.xml", optionScripts::propsFileText(values));
    }
    // The lot imposter choice lives in this file, apart from userProps.xml, and is read back
    // through readZelProps.
    void writeOwn(const Props& values) {
        wrn::test::writeFile(config() / "wrenholdProps.xml", optionScripts::propsFileText(values));
    }
    // Defaults belong to a pack, so a test can write two packs' files and see which one counts.
    void writeGlobal(const Props& values, const char* pack = "The Zora 2") {
        wrn::test::writeFile(install.addRes(pack) / "Config" / "globalProps.xml", optionScripts::propsFileText(values));
    }

    int control(std::uint32_t id) const { return screen->find(panel->page, id); }
    // Button i of a caption control.
    int button(std::uint32_t control, std::uint32_t i) const { return screen->find(this->control(control), i); }
    // Child 0 of the group is its title, so 1 to 3 are Original, High and Real Houses. A wrong
    // index throws instead of reading past the end.
    int imposterButton(std::uint32_t i) const { return screen->children(panel->imposterGroup).at(i); }
    // Button ids in a caption control count from 1, so element 0 of the result is button 1.
    std::vector<bool> checks(std::uint32_t control, std::uint32_t count) const {
        std::vector<bool> on;
        for (std::uint32_t i = 1; i <= count; ++i)
            on.push_back(screen->checked(button(control, i)));
        return on;
    }
    // State 3 is how a window is marked as disabled.
    bool disabled(int window) const { return at(window).state == 3; }
};

TEST_F(GameOptionsPanelTest, readSettingsTakesTheImposterChoiceTheNewestDefaultsAndFreeWill) {
    struct Row {
        const char* name;
        Props own;
        LotImposters expected;
    };
    // Two flags code three choices: real houses wins when both are set, and a text that isn't a
    // boolean counts as unset.
    const Row rows[] = {
        {"both true", {{"lotRealHouses", "true"}, {"lotHighImposters", "true"}}, LotImposters::realHouses},
        {"only high", {{"lotHighImposters", "true"}}, LotImposters::high},
        {"a value that isn't a boolean",
         {{"lotRealHouses", "yes"}, {"lotHighImposters", "yes"}},
         LotImposters::original},
        {"none", {}, LotImposters::original},
    };
    openPage();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeOwn(row.own);
        panel->readSettings(install.install(), save());
        EXPECT_EQ(panel->imposters, row.expected);
    }

    EXPECT_TRUE(panel->freeWill) << "on without any file";
    // The newest file replaces the older one as a whole, not key by key: Nightfall's lacks
    // simInBackground, and The Zora 2's true for it must not show through.
    writeGlobal({{"freeWill", "true"}, {"simInBackground", "true"}});
    writeGlobal({{"freeWill", "false"}}, "Nightfall");
    panel->readSettings(install.install(), save());
    EXPECT_FALSE(panel->freeWill) << "the newest pack's defaults";
    EXPECT_FALSE(panel->flag("simInBackground", false)) << "the older pack's file isn't read";
    writeUser({{"freeWill", "true"}});
    panel->readSettings(install.install(), save());
    EXPECT_TRUE(panel->freeWill) << "the user's own value first";
    EXPECT_EQ(panel->saveFolder, save());
}

// The first file that has the key decides. A user value of "yes" therefore gives off, though the
// default is true and the fallback is true as well. Only the exact text "true" is on, so "TRUE" is
// off.
TEST_F(GameOptionsPanelTest, flagFollowsTheUserFileThenTheDefaultsThenTheFallbackAndOnlyTrueIsOn) {
    struct Row {
        const char* name;
        Props user;
        Props global;
        bool fallback;
        bool expected;
    };
    const Row rows[] = {
        {"user true", {{"simInBackground", "true"}}, {{"simInBackground", "false"}}, false, true},
        {"user yes is off, the default isn't asked",
         {{"simInBackground", "yes"}},
         {{"simInBackground", "true"}},
         true,
         false},
        {"the game's default", {}, {{"simInBackground", "true"}}, false, true},
        {"the fallback", {}, {}, true, true},
        {"a default that isn't true", {}, {{"simInBackground", "TRUE"}}, true, false},
    };
    openPage();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set straight into the panel, so the lookup is tested without reading files; an empty set
        // stands for a file without the key.
        panel->user = {row.user};
        panel->global = {row.global};
        EXPECT_EQ(panel->flag("simInBackground", row.fallback), row.expected);
    }
}

TEST_F(GameOptionsPanelTest, aMissingScriptWarnsOnceAndLeavesThePageInert) {
    // No scripts are given to the screen, so load finds no panel to build. The second load must
    // stay silent.
    openPage({});
    const std::string warnings = wrn::test::warned([&] {
        loadPage();
        loadPage();
    });
    EXPECT_EQ(
        wrn::test::occurrences(warnings, "game options: the panel's script is missing, so Game Options opens nothing"),
        1u);
    EXPECT_EQ(panel->page, -1);
    EXPECT_FALSE(panel->clicked(screen->find(box, OptionsMenu::kGameButton)));
    panel->show(true);
    EXPECT_EQ(menu->openPage, -1);
}

TEST_F(GameOptionsPanelTest, loadMakesAGroupOfEveryGoodCaptionAndTellsWhichChoicesDoNothing) {
    openPage();
    loadPage();
    ASSERT_NE(panel->page, -1);
    std::vector<std::string> keys;
    for (const GameOptionsPanel::Group& group : panel->groups)
        keys.push_back(group.option.name);
    // Captions that can't become a group are left out without stopping the ones after them, so
    // cameraSpeed is still found at the end.
    EXPECT_EQ(keys, (std::vector<std::string>{"rotateCameraZora1Mode", "simInBackground", "LotSkirtSizeIncrease",
                                              "neighborhoodPropFadeDistance", "edgeScrolling",
                                              "EnableLotImpostersInLot", "cameraSpeed"}))
        << "no group for 17 values or a caption that doesn't parse";

    const std::string nothing = "Not working in Wrenhold yet. The choice is saved, but changes nothing.";
    // Both controls have buttons 1 and 2; the third button of 168 is checked after the loop.
    for (const std::uint32_t id : {164u, 168u})
        for (std::uint32_t i = 1; i <= 2; ++i)
            EXPECT_EQ(screen->tip(button(id, i)), nothing) << id;
    EXPECT_EQ(screen->tip(button(168, 3)), nothing);
    for (const std::uint32_t id : {160u, 161u, 162u, 163u, 167u})
        EXPECT_EQ(screen->tip(button(id, 1)), "") << "a key the game acts on keeps its own tip";
    EXPECT_EQ(screen->tip(button(165, 1)), "") << "no group, no tip";
    for (const std::uint32_t id : GameOptionsPanel::kDoingNothing)
        EXPECT_EQ(screen->tip(control(id)), "Not working in Wrenhold yet.");
    for (const std::uint32_t id : GameOptionsPanel::kAlwaysDisabled)
        EXPECT_TRUE(disabled(control(id)));

    EXPECT_FALSE(screen->visible(panel->page));
    EXPECT_EQ(screen->parent(panel->page), box);
    EXPECT_EQ(screen->x(panel->page), panels::kOptionsOwnPartX);
    const std::vector<int>& parts = screen->children(box);
    // Position among the box's children. The page has to come directly before the kPagesUnder
    // window. A page missing from the list would give the list's size, and the sum below could
    // then match no place.
    const auto place = [&](int window) { return std::find(parts.begin(), parts.end(), window) - parts.begin(); };
    EXPECT_EQ(place(panel->page) + 1, place(screen->find(box, OptionsMenu::kPagesUnder)));
}

TEST_F(GameOptionsPanelTest, eachPlaceShowsOnlyItsOwnPart) {
    openPage();
    // The panel is loaded again for each place without remove in between, so the second load has
    // to replace the first. control looks in the page that is current at the time.
    for (const auto place : {GameOptionsPanel::lot, GameOptionsPanel::neighborhood}) {
        loadPage(place);
        EXPECT_EQ(screen->visible(control(GameOptionsPanel::kLotOnly)), place == GameOptionsPanel::lot);
        EXPECT_EQ(screen->visible(control(GameOptionsPanel::kNeighborhoodOnly)),
                  place == GameOptionsPanel::neighborhood);
    }
}

TEST_F(GameOptionsPanelTest, theLotImpostersGroupStandsUnderItsControlsParentWithItsTitleButtonsAndTips) {
    // The script has no such group: the panel builds it, so its place, sizes and looks are checked
    // here in full.
    openPage();
    loadPage();
    const int group = panel->imposterGroup;
    ASSERT_NE(group, -1);
    EXPECT_EQ(screen->parent(group), control(optionScripts::kImposterHolder));
    EXPECT_EQ((std::array{screen->x(group), screen->y(group), screen->width(group), screen->height(group)}),
              (std::array{118, 76, 170, 68}));
    const std::vector<int>& parts = screen->children(group);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(screen->text(parts[0]), "Lot Imposters");
    EXPECT_TRUE(at(parts[0]).ignoreMouse);
    const char* texts[] = {"Original", "High", "Real Houses"};
    for (std::uint32_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const int b = parts[i];
        EXPECT_EQ(screen->id(b), i);
        EXPECT_EQ(screen->text(b), texts[i - 1]);
        // The tops are 18, 34 and 50, 16 apart with buttons 15 high. The last one ends at 65,
        // inside the group's height of 68.
        EXPECT_EQ((std::array{screen->x(b), screen->y(b), screen->width(b), screen->height(b)}),
                  (std::array{0, static_cast<int>(16 * i + 2), 110, 15}));
        EXPECT_TRUE(at(b).radioCheck);
        EXPECT_EQ(at(b).font, "OptionsText");
        // The sound id has its top bit set, so as an int it is negative; the cast makes both sides
        // the same type and value.
        EXPECT_EQ(at(b).clickSound, static_cast<int>(0xff391ba9u));
        EXPECT_EQ(at(b).alignX, 1);
        EXPECT_TRUE(at(b).hasDisabledColor);
        EXPECT_NE(at(b).image, -1);
    }
    EXPECT_EQ(screen->tip(parts[1]), "");
    EXPECT_NE(screen->tip(parts[2]).find("four times sharper"), std::string::npos);
    EXPECT_NE(screen->tip(parts[3]).find("Only with the Extra Large View Distance."), std::string::npos);
}

// Three kinds of option are covered. A radio option looks in the user's file and then in the
// defaults; a Graphics Rules option looks for "option" + key in the user's file alone; a slider
// looks for its plain key there alone.
TEST_F(GameOptionsPanelTest, showChoicesChecksWhatTheFilesHold) {
    struct Row {
        const char* name;
        Props user;
        Props global;
        std::uint32_t control;
        std::vector<bool> expected;
    };
    // Buttons stand for values, not for positions: true is value 1 and so the second button of
    // 160, the saved 2 is the third button of 162 because its values start at 0, and 100 is the
    // second button of 163. With no value found, no button is checked.
    const Row rows[] = {
        {"a boolean radio saved true checks the button of value 1",
         {{"rotateCameraZora1Mode", "true"}},
         {},
         160,
         {false, true}},
        {"... saved false the one of value 0", {{"rotateCameraZora1Mode", "false"}}, {}, 160, {true, false}},
        {"a radio option missing from the user file takes the default under its key",
         {},
         {{"simInBackground", "true"}},
         161,
         {false, true}},
        {"a number radio compares whole numbers",
         {{"neighborhoodPropFadeDistance", "100"}},
         {},
         163,
         {false, true, false}},
        {"a Graphics Rules option takes option + key",
         {{"optionLotSkirtSizeIncrease", "2"}},
         {},
         162,
         {false, false, true, false}},
        {"... and never the defaults",
         {},
         {{"LotSkirtSizeIncrease", "2"}, {"optionLotSkirtSizeIncrease", "2"}},
         162,
         {false, false, false, false}},
        {"neither: no button", {}, {}, 160, {false, false}},
        {"a slider takes its key from the user only", {{"cameraSpeed", "3"}}, {}, 168, {false, false, true}},
    };
    openPage();
    loadPage();
    // The page is loaded once for all rows, so showChoices also has to clear what the row before
    // had checked.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        panel->user = {row.user};
        panel->global = {row.global};
        panel->showChoices();
        EXPECT_EQ(checks(row.control, static_cast<std::uint32_t>(row.expected.size())), row.expected);
    }
}

// Real houses are allowed only with optionLotSkirtSizeIncrease at 3. At 2 the choice is kept in
// imposters, but the group shows High and the fade buttons work again; they are disabled only
// while real houses are both chosen and allowed.
TEST_F(GameOptionsPanelTest, realHousesDisableTheFadeButtonsOnlyWhileAllowedAndShowAsHighOtherwise) {
    struct Row {
        const char* name;
        LotImposters choice;
        const char* skirt;
        bool fadeEnabled;
        std::vector<bool> shown; // Original, High, Real Houses checked
        bool realHousesEnabled;
    };
    const Row rows[] = {
        {"real houses at the largest view", LotImposters::realHouses, "3", false, {false, false, true}, true},
        {"real houses at a smaller view show as high",
         LotImposters::realHouses,
         "2",
         true,
         {false, true, false},
         false},
        {"high at the largest view", LotImposters::high, "3", true, {false, true, false}, true},
        {"original", LotImposters::original, "1", true, {true, false, false}, false},
    };
    openPage();
    loadPage();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        panel->user = {{{"optionLotSkirtSizeIncrease", row.skirt}}};
        panel->imposters = row.choice;
        panel->showChoices();
        for (std::uint32_t i = 1; i <= 3; ++i)
            EXPECT_EQ(disabled(button(163, i)), !row.fadeEnabled);
        EXPECT_EQ((std::vector<bool>{screen->checked(imposterButton(1)), screen->checked(imposterButton(2)),
                                     screen->checked(imposterButton(3))}),
                  row.shown);
        EXPECT_EQ(disabled(imposterButton(3)), !row.realHousesEnabled);
    }
}

TEST_F(GameOptionsPanelTest, aClickSavesThatOneChoiceAtOnceInItsFormAndAnEqualOneSavesNothing) {
    openPage();
    // A key the page knows nothing of; it has to survive the rewriting of the file.
    writeUser({{"keep", "1"}});
    loadPage();
    // Button 1 of 160 stands for value 0, which a boolean option saves as "false".
    EXPECT_TRUE(panel->clicked(button(160, 1)));
    EXPECT_TRUE(panel->takeChanged());
    EXPECT_FALSE(panel->takeChanged()) << "taken once";
    EXPECT_EQ(wrn::content::readUserProps(save()).values, (Props{{"keep", "1"}, {"rotateCameraZora1Mode", "false"}}));
    EXPECT_EQ(optionScripts::elementOf(userText(), "rotateCameraZora1Mode"), "AnyBoolean");
    EXPECT_EQ(checks(160, 2), (std::vector<bool>{true, false}));

    // Button 3 stands for value 2. The file gets the key with "option" in front, as a number.
    EXPECT_TRUE(panel->clicked(button(162, 3)));
    EXPECT_EQ(optionScripts::elementOf(userText(), "optionLotSkirtSizeIncrease"), "AnyUint32");
    EXPECT_EQ(wrn::content::readUserProps(save()).values.at("optionLotSkirtSizeIncrease"), "2");
    EXPECT_TRUE(panel->clicked(button(163, 3)));
    EXPECT_EQ(optionScripts::elementOf(userText(), "neighborhoodPropFadeDistance"), "AnyUint32") << "a number radio";
    // Takes the changes of both clicks above together, so the flag is down before the check of an
    // equal choice.
    EXPECT_TRUE(panel->takeChanged());

    // With the file gone, a save would create it again, so its absence afterwards shows that
    // nothing was written.
    fs::remove(config() / "userProps.xml");
    EXPECT_TRUE(panel->clicked(button(160, 1)));
    EXPECT_FALSE(fs::exists(config() / "userProps.xml")) << "the same value saves nothing";
    EXPECT_FALSE(panel->takeChanged());
    EXPECT_TRUE(panel->clicked(control(160))) << "the control itself is the page's";
}

// The two clicks are on different options but share one warning. The panel keeps both choices, so
// the page goes on showing them.
TEST_F(GameOptionsPanelTest, aChoiceThatCannotBeSavedIsKeptAndWarnsOnce) {
    openPage();
    loadPage();
    // A plain file where the config folder belongs, so the save has to fail.
    wrn::test::writeFile(config(), "not a folder");
    const std::string warnings = wrn::test::warned([&] {
        EXPECT_TRUE(panel->clicked(button(160, 2)));
        EXPECT_TRUE(panel->clicked(button(161, 2)));
    });
    EXPECT_EQ(wrn::test::occurrences(warnings, "game options: a choice could not be saved to userProps.xml"), 1u);
    EXPECT_TRUE(panel->takeChanged());
    EXPECT_EQ(panel->user.values.at("rotateCameraZora1Mode"), "true");
    EXPECT_EQ(checks(161, 2), (std::vector<bool>{false, true}));
}

TEST_F(GameOptionsPanelTest, theImposterButtonsChooseAndSaveBothFlagsButRealHousesOnlyWhileAllowed) {
    openPage();
    loadPage();
    // No skirt size is saved yet, so real houses aren't allowed. The click still counts as taken,
    // which tells the caller not to pass it on.
    EXPECT_TRUE(panel->clicked(imposterButton(3)));
    EXPECT_EQ(panel->imposters, LotImposters::original) << "not allowed: taken, nothing changes";
    EXPECT_FALSE(panel->takeChanged());
    EXPECT_FALSE(fs::exists(config() / "wrenholdProps.xml"));

    EXPECT_TRUE(panel->clicked(imposterButton(2)));
    EXPECT_EQ(panel->imposters, LotImposters::high);
    EXPECT_TRUE(panel->takeChanged());
    // Both flags are written each time, the unchosen one as "false". Otherwise an old "true" for
    // real houses would win at the next reading.
    EXPECT_EQ(wrn::content::readZelProps(save()).values,
              (Props{{"lotHighImposters", "true"}, {"lotRealHouses", "false"}}));
    EXPECT_TRUE(screen->checked(imposterButton(2)));

    panel->chooseImposters(LotImposters::high);
    EXPECT_FALSE(panel->takeChanged()) << "the same choice";
    // Button 4 saves skirt size 3, which allows real houses from the next click on, without
    // loading the page again.
    EXPECT_TRUE(panel->clicked(button(162, 4)));
    EXPECT_TRUE(panel->clicked(imposterButton(3)));
    EXPECT_EQ(panel->imposters, LotImposters::realHouses);
    EXPECT_EQ(wrn::content::readZelProps(save()).values,
              (Props{{"lotHighImposters", "false"}, {"lotRealHouses", "true"}}));
    EXPECT_TRUE(panel->clicked(panel->imposterGroup)) << "the group itself";
}

// The page changes its free-will check at once but leaves the saving to whoever calls
// takeFreeWill. The first call gives the new value, the second gives nothing.
TEST_F(GameOptionsPanelTest, freeWillIsAPendingChangeTakenOnceAndNotCopiedBetweenPages) {
    openPage();
    loadPage();
    EXPECT_TRUE(screen->checked(control(GameOptionsPanel::kFreeWillOn)));
    EXPECT_TRUE(panel->clicked(control(GameOptionsPanel::kFreeWillOff)));
    EXPECT_TRUE(panel->takeChanged());
    EXPECT_FALSE(screen->checked(control(GameOptionsPanel::kFreeWillOn)));
    EXPECT_TRUE(screen->checked(control(GameOptionsPanel::kFreeWillOff)));
    EXPECT_EQ(panel->takeFreeWill(), std::optional<bool>(false));
    EXPECT_EQ(panel->takeFreeWill(), std::nullopt);
    EXPECT_FALSE(fs::exists(config() / "userProps.xml")) << "free will isn't saved by the page";

    // The values are set by hand to differ from a new panel's, so each one found in the other
    // panel must have been copied.
    panel->user = {{{"rotateCameraZora1Mode", "true"}}};
    panel->global = {{{"simInBackground", "true"}}};
    panel->rules = "rules";
    panel->imposters = LotImposters::high;
    GameOptionsPanel other(*screen, *menu);
    other.takeSettings(*panel);
    EXPECT_EQ(other.saveFolder, save());
    EXPECT_EQ(other.user.values, panel->user.values);
    EXPECT_EQ(other.global.values, panel->global.values);
    EXPECT_EQ(other.rules, "rules");
    EXPECT_EQ(other.imposters, LotImposters::high);
    // The first panel's free will is off by now, so on here is the second panel's own starting
    // state.
    EXPECT_TRUE(other.freeWill) << "the free-will state stays the page's own";
    EXPECT_EQ(other.takeFreeWill(), std::nullopt);
}

TEST_F(GameOptionsPanelTest, theMenusGameButtonOpensAndClosesThePageAndOtherWindowsAreNotTaken) {
    openPage();
    loadPage();
    const int gameButton = screen->find(box, OptionsMenu::kGameButton);
    // Changed after load without showChoices, so the buttons are out of date until the page is
    // opened.
    panel->user = {{{"rotateCameraZora1Mode", "true"}}};
    EXPECT_TRUE(panel->clicked(gameButton));
    EXPECT_EQ(menu->openPage, panel->page);
    EXPECT_TRUE(screen->visible(panel->page));
    EXPECT_EQ(checks(160, 2), (std::vector<bool>{false, true})) << "the choices shown afresh";
    EXPECT_TRUE(panel->clicked(gameButton));
    EXPECT_EQ(menu->openPage, -1);

    // show sets a state where the menu's button toggles one, so a second show(true) leaves the
    // page open.
    panel->show(true);
    EXPECT_EQ(menu->openPage, panel->page);
    panel->show(true);
    EXPECT_EQ(menu->openPage, panel->page);
    panel->show(false);
    EXPECT_EQ(menu->openPage, -1);

    // The page is closed at this point, and a window that belongs to it is still taken, unlike on
    // the audio page. Windows outside it and -1, no window, are not.
    EXPECT_TRUE(panel->clicked(control(0xEDFA259B))) << "inside the page";
    EXPECT_FALSE(panel->clicked(screen->find(box, OptionsMenu::kAudioButton)));
    EXPECT_FALSE(panel->clicked(-1));

    // Opened again first, so remove has an open page to close; afterwards the menu's button isn't
    // taken either, as there is nothing to open.
    panel->show(true);
    panel->remove();
    EXPECT_EQ(menu->openPage, -1) << "removing the open page closes the menu";
    EXPECT_EQ(panel->page, -1);
    EXPECT_TRUE(panel->groups.empty());
    EXPECT_FALSE(panel->clicked(gameButton));
}

} // namespace
} // namespace app

/*
 * Runs a whole game over a small live lot and checks how questions and errors from the simulation
 * become dialogs on the screen. A test puts a request into the world, or lets an object's
 * behaviour do so, and steps the lot frame, which opens the box and pauses the lot. A key or a
 * click then answers it, and the test looks at the simulation to see the answer arrive and the lot
 * run on. LotDialogsTest feeds requests in by hand; SampleQuestions gets them from objects of the
 * sample through their pie menus.
 */
#include "../game/game_events_fixture.h"
#include "../game/played_lot.h"

#include "app/dialogs/cheat_console.h"
#include "app/live_lot/lot_life.h"
#include "app/start/version.h"
#include "sim/core/world.h"
#include "support/live_lot_fixture.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using gametest::keyDown;
using wrn::platform::Key;
using namespace wrn::sim::request_state;

// The game over the sample's live lot, running, with the lot screens loaded: the behaviour code's questions reach
// the screen through the lot frame and are answered by the game's keys and clicks.
class LotDialogsTest : public gametest::GameTest {
protected:
    explicit LotDialogsTest(const wrn::test::SampleInstallOptions& sampleOptions = {}) : lot(sampleOptions) {
        writeMenuAndLotUi();
        makeGame();
        gametest::loadLotScreens(*game);
        life = gametest::playLiveLot(*game, lot);
        life->setPaused(false);
    }
    // A derived class's members are destroyed before its base's, so without this reset the game
    // would outlive lot.
    ~LotDialogsTest() override { game.reset(); } // the live lot's assets are the fixture's

    // One step of 20 ms on a clock the test owns, in nanoseconds. lastFrame is written after the
    // update, so during the update it still holds its earlier value and the frame's length can be
    // taken from the two.
    void frame() {
        now += 20'000'000;
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    wrn::sim::World& world() { return life->simulation->world(); }
    void askMessage(std::vector<std::string> buttons) {
        wrn::sim::MessageRequest request;
        request.asker = 77;
        request.style = 4; // stays until answered
        request.firstText = "Sign";
        request.secondText = "Read me";
        request.buttons = std::move(buttons);
        world().askMessage(request);
    }
    // The first shown button window with this caption; -1 for none.
    int buttonCaptioned(const std::string& caption) {
        // The result is an index into screen.windows, the form windowClicked takes. Hidden windows
        // are passed over, so -1 also means that the button exists but its box is closed.
        const wrn::ui::Screen& screen = GameTestAccess::screen(*game);
        for (std::size_t h = 0; h < screen.windows.size(); ++h)
            if (screen.windows[h].kind == wrn::ui::Screen::kButton && screen.windows[h].text == caption &&
                screen.visible(static_cast<int>(h)))
                return static_cast<int>(h);
        return -1;
    }

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr;
    std::uint64_t now = 5'000'000'000;
};

TEST_F(LotDialogsTest, theLotFrameShowsAMessagePausedAndReturnOrEscapeAnswerIt) {
    // Return takes the first button, answer 0 for "Yes"; Escape takes the last of the three,
    // answer 2 for "Later".
    const std::pair<Key, unsigned char> keys[] = {{Key::Return, 0}, {Key::Escape, 2}};
    for (const auto& [key, answer] : keys) {
        // The first round's answered request is still in the list; without clearing it the second
        // round would find two entries and look at the old one.
        world().messageRequests = {};
        askMessage({"Yes", "No", "Later"});
        frame();
        ASSERT_TRUE(game->dialogOpen());
        EXPECT_TRUE(life->paused());
        EXPECT_GE(buttonCaptioned("Later"), 0);
        game->handleEvent(keyDown(Key::Return, true)); // a repeat answers nothing
        EXPECT_TRUE(game->dialogOpen());
        game->handleEvent(keyDown(key));
        EXPECT_FALSE(game->dialogOpen());
        EXPECT_FALSE(life->paused());
        // Answering marks the entry and leaves it in the list, where the asker can find the
        // answer.
        ASSERT_EQ(world().messageRequests.entries.size(), 1u);
        EXPECT_EQ(world().messageRequests.entries[0].state, kAnswered);
        EXPECT_EQ(world().messageRequests.entries[0].answer, answer);
    }
}

TEST_F(LotDialogsTest, anObjectErrorOpensItsBoxAndItsResetButtonAnswersTheSimulation) {
    // The folder's last part, N001, goes into the name of the error report, together with the
    // tick: ObjectError_N001_t42.txt.
    GameTestAccess::hoodFolder(*game) = options.saveFolder / "Neighborhoods" / "N001";
    wrn::sim::ObjectError error;
    error.object = 900; // no such object
    error.tick = 42;
    error.text = "bad";
    // The error is put straight into the held list, so no behaviour code has to fail here; the
    // next frame finds it and opens the box.
    life->simulation->errors().held.push_back(error);
    frame();
    ASSERT_TRUE(game->dialogOpen());
    EXPECT_TRUE(life->paused());
    EXPECT_TRUE(std::filesystem::exists(options.saveFolder / "Logs" / "ObjectError_N001_t42.txt"));
    const int reset = buttonCaptioned("Reset");
    ASSERT_GE(reset, 0);
    GameTestAccess::windowClicked(*game, reset);
    EXPECT_FALSE(game->dialogOpen());
    EXPECT_FALSE(life->paused());
    // The button has to clear the held error even though object 900 does not exist. An error left
    // in the list would still be waiting after the box has closed.
    EXPECT_TRUE(life->simulation->errors().held.empty());
}

TEST_F(LotDialogsTest, leavingTheLotClosesTheMessageBox) {
    askMessage({"OK"});
    frame();
    ASSERT_TRUE(game->dialogOpen());
    GameTestAccess::leaveLot(*game);
    EXPECT_FALSE(game->dialogOpen());
    EXPECT_EQ(buttonCaptioned("OK"), -1);
    // Leaving may have started work that frees the lot. It is waited for here, so it has ended
    // before the fixture's own lot goes; valid() is asked first because there may be nothing to
    // wait for.
    if (GameTestAccess::lotFreeing(*game).valid()) GameTestAccess::lotFreeing(*game).wait();
}

namespace sample = wrn::test::sample;

// The sample with its sign and fault, and a household whose first Zora is selected: the player's choices on them
// run on that Zora, as a click in the pie menu would start them.
class SampleQuestions : public LotDialogsTest {
protected:
    SampleQuestions() : LotDialogsTest({.selectableHousehold = true, .signAndFault = true}) {
        // reports() searches by this name, so it has to be set before an error is raised.
        GameTestAccess::hoodFolder(*game) = options.saveFolder / "Neighborhoods" / "N001";
        world().messageDialogs = 1; // as the game's start of a lot's life leaves it
    }

    // The object's one choice taken for the selected Zora.
    void choose(std::uint32_t guid, const char* interaction) {
        // An assertion that fails in this helper returns from the helper alone, and the test
        // carries on; its next wait for a result then fails too.
        const std::int16_t object = lot.sample().firstOf(guid);
        const std::vector<wrn::sim::PieChoice> menu = life->pieMenu(static_cast<std::uint32_t>(object), false);
        ASSERT_EQ(menu.size(), 1u) << interaction;
        EXPECT_EQ(menu[0].name, interaction);
        life->choose(static_cast<std::uint32_t>(object), menu[0]);
    }
    // Lot frames, at most a minute of them, until `done` holds; whether it did.
    bool framesUntil(const std::function<bool()>& done) {
        // 3000 frames of 20 ms make the minute. The condition is asked before each frame, so one
        // that already holds costs no frame, and once more after the last.
        for (int n = 0; n < 3000; ++n) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // What the console does with the line, typed as the player types it.
    void typeCheat(const std::string& line) {
        // Control, Shift and C open the console, and the same keys are pressed again after the
        // line has been entered.
        game->handleEvent(gametest::withCtrl(gametest::withShift(keyDown(Key::C))));
        ASSERT_TRUE(GameTestAccess::cheatConsole(*game)->open);
        game->handleEvent(gametest::text(line));
        game->handleEvent(keyDown(Key::Return));
        game->handleEvent(gametest::withCtrl(gametest::withShift(keyDown(Key::C))));
    }
    std::vector<std::filesystem::path> reports() const {
        std::vector<std::filesystem::path> found;
        const std::filesystem::path logs = options.saveFolder / "Logs";
        // Without this check the directory iterator would throw, as the folder may not exist
        // before the first report is written.
        if (!std::filesystem::exists(logs)) return found;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // test for the prefix.
        for (const auto& entry : std::filesystem::directory_iterator(logs))
            if (entry.path().filename().string().rfind("ObjectError_N001_t", 0) == 0) found.push_back(entry.path());
        return found;
    }
    bool textShown(const std::string& text) {
        // Looks at windows of whatever kind, while buttonCaptioned accepts buttons alone.
        const wrn::ui::Screen& screen = GameTestAccess::screen(*game);
        for (std::size_t h = 0; h < screen.windows.size(); ++h)
            if (screen.windows[h].text == text && screen.visible(static_cast<int>(h))) return true;
        return false;
    }
};

TEST_F(SampleQuestions, theSignsMessageStopsTheLotUntilReturnAnswersItsFirstButton) {
    choose(sample::kSignGuid, sample::kSignInteraction);
    ASSERT_TRUE(framesUntil([this] { return game->dialogOpen(); }));
    EXPECT_TRUE(life->paused());
    EXPECT_TRUE(textShown(sample::kSignTitle));
    EXPECT_TRUE(textShown(sample::kSignText));
    ASSERT_EQ(world().messageRequests.entries.size(), 1u);
    // The asker is the Zora who carries out the choice, not the sign it was taken on.
    EXPECT_EQ(world().messageRequests.entries[0].request.asker, lot.sample().zora().front());
    EXPECT_GE(buttonCaptioned(sample::kSignButtons[0]), 0);
    EXPECT_GE(buttonCaptioned(sample::kSignButtons[1]), 0);
    game->handleEvent(keyDown(Key::Return));
    EXPECT_FALSE(game->dialogOpen());
    EXPECT_FALSE(life->paused());
    // The entry goes once the sign's behaviour has picked up the answer. That takes further
    // frames, so the lot must be running again by now.
    EXPECT_TRUE(framesUntil([this] { return world().messageRequests.entries.empty(); }))
        << "the sign's tree took the answer";
}

TEST_F(SampleQuestions, theFaultsErrorOpensItsBoxAndLeavesItsReportOnlyWithTestingCheatsOn) {
    choose(sample::kFaultGuid, sample::kFaultInteraction);
    // The error is raised some frames after the choice, when the Zora gets to it, so the test
    // waits for the reset count to rise.
    ASSERT_TRUE(framesUntil([this] { return life->simulation->errors().resetCount > 0; }))
        << "without testing cheats the Zora is reset";
    EXPECT_FALSE(game->dialogOpen());
    EXPECT_TRUE(reports().empty());

    typeCheat("boolProp testingCheatsEnabled true");
    choose(sample::kFaultGuid, sample::kFaultInteraction);
    // The reset count is already above zero from the first round and can't be waited for again;
    // the dialog is the sign of the second error.
    ASSERT_TRUE(framesUntil([this] { return game->dialogOpen(); }));
    EXPECT_TRUE(life->paused());
    const std::vector<std::filesystem::path> written = reports();
    // The first round left no report, so the one found here belongs to the second error.
    ASSERT_EQ(written.size(), 1u);
    std::ifstream file(written[0]);
    std::stringstream text;
    text << file.rdbuf();
    // The report has to begin with the build line; the two checks after it accept their text at
    // whatever position it stands.
    EXPECT_EQ(text.str().rfind(std::string("Build: ") + buildVersion() + "\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("Error: division by zero"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(std::string("name '") + sample::kFaultTree + "'"), std::string::npos) << text.str();
    const int reset = buttonCaptioned("Reset");
    ASSERT_GE(reset, 0);
    GameTestAccess::windowClicked(*game, reset);
    EXPECT_FALSE(game->dialogOpen());
    EXPECT_FALSE(life->paused());
}

} // namespace
} // namespace app

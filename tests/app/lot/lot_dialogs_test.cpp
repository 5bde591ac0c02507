#include "../game/game_events_fixture.h"
#include "../game/played_lot.h"

#include "app/live_lot/lot_life.h"
#include "sim/core/world.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    LotDialogsTest() {
        writeMenuAndLotUi();
        makeGame();
        gametest::loadLotScreens(*game);
        life = gametest::playLiveLot(*game, lot);
        life->setPaused(false);
    }
    ~LotDialogsTest() override { game.reset(); } // the live lot's assets are the fixture's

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
    const std::pair<Key, unsigned char> keys[] = {{Key::Return, 0}, {Key::Escape, 2}};
    for (const auto& [key, answer] : keys) {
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
        ASSERT_EQ(world().messageRequests.entries.size(), 1u);
        EXPECT_EQ(world().messageRequests.entries[0].state, kAnswered);
        EXPECT_EQ(world().messageRequests.entries[0].answer, answer);
    }
}

TEST_F(LotDialogsTest, anObjectErrorOpensItsBoxAndItsResetButtonAnswersTheSimulation) {
    GameTestAccess::hoodFolder(*game) = options.saveFolder / "Neighborhoods" / "N001";
    wrn::sim::ObjectError error;
    error.object = 900; // no such object
    error.tick = 42;
    error.text = "bad";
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
    EXPECT_TRUE(life->simulation->errors().held.empty());
}

TEST_F(LotDialogsTest, leavingTheLotClosesTheMessageBox) {
    askMessage({"OK"});
    frame();
    ASSERT_TRUE(game->dialogOpen());
    GameTestAccess::leaveLot(*game);
    EXPECT_FALSE(game->dialogOpen());
    EXPECT_EQ(buttonCaptioned("OK"), -1);
    if (GameTestAccess::lotFreeing(*game).valid()) GameTestAccess::lotFreeing(*game).wait();
}

} // namespace
} // namespace app

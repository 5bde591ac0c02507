#include "app/game/game.h"

#include "app/game/game_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// The game with its sound through a recording port, or without sound.
class GameSoundTest : public gametest::GameTest {};

TEST_F(GameSoundTest, noAudioMakesNoSoundAndPlaysNothing) {
    Game& made = makeGame();
    GameTestAccess::ensureAudio(made);
    EXPECT_EQ(GameTestAccess::sound(made), nullptr);
    EXPECT_FALSE(made.hasAudio());
    EXPECT_EQ(made.playUiSound("ui_error"), std::nullopt);
    EXPECT_EQ(made.playUiSoundId(7), std::nullopt);
}

TEST_F(GameSoundTest, theSoundIsMadeOnceWithTheInstallTheMusicFolderAndTheMuteOption) {
    for (const bool mute : {false, true}) {
        SCOPED_TRACE(mute);
        soundRecord = {};
        options.mute = mute;
        recordSound();
        Game& made = makeGame();
        GameTestAccess::ensureAudio(made);
        ASSERT_NE(GameTestAccess::sound(made), nullptr);
        const std::vector<std::string> expected = {
            "addInstall " + install.install().generic_string(),
            "setMusicFolder " + (install.save() / "Music").generic_string(),
            std::string("setMuted ") + (mute ? "true" : "false"),
        };
        EXPECT_EQ(soundRecord.callsOf("add"), std::vector<std::string>{expected[0]});
        EXPECT_EQ(soundRecord.callsOf("setMusicFolder"), std::vector<std::string>{expected[1]});
        EXPECT_EQ(soundRecord.callsOf("setMuted"), std::vector<std::string>{expected[2]});
        game.reset();
    }
}

TEST_F(GameSoundTest, uiSoundsGoToThePortByNameAndById) {
    recordSound();
    Game& made = makeGame();
    soundRecord.calls.clear();
    soundRecord.nextId = 41;
    EXPECT_EQ(made.playUiSound("ui_object_buy"), 41u);
    EXPECT_EQ(made.playUiSoundId(0x1234), 42u);
    EXPECT_EQ(soundRecord.calls, (std::vector<std::string>{"playUi ui_object_buy", "playUiId 4660"}));
}

} // namespace
} // namespace app
